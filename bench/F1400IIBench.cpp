// The second F-series 1400 camera's frame steps against OpenCV's (bench/FrameStepRounds.h):
// - its colour interpolation of flip mode 2 (top-down rows, unmirrored: the layout nearest to
//   OpenCV's) on cells of blue, green / green, red, against cvtColor with OpenCV's BayerRG code
//   (OpenCV names a layout by the second row's samples at columns 1 and 2);
// - the common frame turn of flip mode 4 (through the scratch buffer and back into the frame).
#include "FrameStepRounds.h"

#include "models/BggrBayer.h"

namespace {

constexpr int kFlipTwoColourVariant = 10;

const bench::FrameStepCase kCase{
    "F1400CFII demosaic", pixlynx::models::BggrBayerSteps().interpolate[kFlipTwoColourVariant],
    "OpenCV RG",          cv::COLOR_BayerRG2BGR,
    "common turn",        pixlynx::pipeline::RotationForm::Base};

using bench::RunFrameStepRounds;

BENCHMARK_CAPTURE(RunFrameStepRounds, F1400II, kCase)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunFrameStepMain(argc, argv, "second 1400 camera", kCase);
}
