// The second USB3 1400 camera's frame steps against OpenCV's (bench/FrameStepRounds.h):
// - its own colour interpolation of flip mode 2 (top-down rows, unmirrored: the layout nearest
//   to OpenCV's) on cells of green, blue / red, green, against cvtColor with OpenCV's BayerGR
//   code (OpenCV names a layout by the second row's samples at columns 1 and 2);
// - the FPGA family's frame turn of flip mode 4 (through the scratch buffer and back into the
//   frame, refilling the bottom row).
#include "FrameStepRounds.h"

#include "models/U31400Bayer.h"

namespace {

const bench::FrameStepCase kCase{"U31400CII demosaic", pixlynx::models::u31400::InterpolateBayer10,
                                 "OpenCV GR",          cv::COLOR_BayerGR2BGR,
                                 "FPGA turn",          pixlynx::pipeline::RotationForm::Fpga};

using bench::RunFrameStepRounds;

BENCHMARK_CAPTURE(RunFrameStepRounds, U31400II, kCase)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunFrameStepMain(argc, argv, "second USB3 1400 camera", kCase);
}
