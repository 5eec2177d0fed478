// The demosaics of two camera models on a 2592 x 1944 frame (the textured scene) on one thread,
// each against OpenCV's bilinear Bayer-to-BGR conversion (cvtColor, one thread) of the same
// frame in the model's phase, in interleaved rounds, with both ratios:
// - the FPGA family's set-C interpolation (flip mode 2: top-down rows, unmirrored, the layout
//   nearest to OpenCV's) on cells of green, red / blue, green, against OpenCV's BayerGB;
// - the 200cf camera's BayerToRgbMmx0 (the contrast pre-pass and the interpolation) on cells of
//   green, blue / red, green, against OpenCV's BayerGR.
// OpenCV names a layout by the second row's samples at columns 1 and 2.
// Equal work: every contender reads the whole raw frame and writes a whole frame of
// blue-green-red pixels. The 200cf conversion changes its raw frame in place, so each of its
// runs starts from a fresh copy of the frame, and OpenCV's run is given the same copy.
#include "BenchFrames.h"
#include "BenchSupport.h"

#include "models/CQM200cfDevice.h"
#include "models/FpgaBayerSteps.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr int kFlipTwoColourVariant = 10;

const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame =
        bench::MakeBayerFrame(bench::kTexturedScene, kWidth, kHeight);
    return frame;
}

// Each iteration is one round: each of ours once, and OpenCV once for each phase.
void BM_ModelDemosaicRounds(benchmark::State& state)
{
    const std::vector<BYTE>& raw = RawFrame();
    const size_t pixels = static_cast<size_t>(kWidth) * kHeight;
    std::vector<BYTE> fpga(pixels * 3);
    std::vector<BYTE> greenBlue(pixels * 3);
    std::vector<BYTE> scratch(raw);
    CQM200cfDevice camera;
    const cv::Mat source(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(raw.data()));
    const cv::Mat copy(kHeight, kWidth, CV_8UC1, scratch.data());
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    const std::vector<bench::Contender> contenders = {
        {"FPGA set C",
         [&] {
             pixlynx::models::FpgaBayerSteps().interpolate[kFlipTwoColourVariant](
                 kWidth, kHeight, fpga.data(), raw.data());
             benchmark::DoNotOptimize(fpga.data());
         }},
        {"OpenCV GB",
         [&] {
             cv::cvtColor(source, bgr, cv::COLOR_BayerGB2BGR);
             benchmark::DoNotOptimize(bgr.data);
         }},
        {"BayerToRgbMmx0",
         [&] {
             std::memcpy(scratch.data(), raw.data(), pixels);
             camera.BayerToRgbMmx0(kWidth, kHeight, greenBlue.data(), scratch.data(), 16);
             benchmark::DoNotOptimize(greenBlue.data());
         }},
        {"OpenCV GR",
         [&] {
             std::memcpy(scratch.data(), raw.data(), pixels);
             cv::cvtColor(copy, bgr, cv::COLOR_BayerGR2BGR);
             benchmark::DoNotOptimize(bgr.data);
         }},
    };
    bench::RunRounds(state, contenders);
}

BENCHMARK(BM_ModelDemosaicRounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    return bench::RunRoundBenchmarks(argc, argv, [](const bench::Figures& seconds) {
        std::printf("model demosaics %dx%d on one thread (median of interleaved rounds):\n", kWidth,
                    kHeight);
        bench::PrintOpenCvRatio(seconds, "OpenCV GB", "FPGA set C", 15);
        bench::PrintOpenCvRatio(seconds, "OpenCV GR", "BayerToRgbMmx0", 15);
    });
}
