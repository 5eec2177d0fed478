// The second F-series 1400 camera's frame steps on its full 4608 x 3288 frame (the textured
// scene) on one thread, each against OpenCV (one thread) on the same frame, in interleaved
// rounds, with both ratios:
// - its colour interpolation of flip mode 2 (top-down rows, unmirrored: the layout nearest to
//   OpenCV's) on cells of blue, green / green, red, against cvtColor with OpenCV's BayerRG code
//   (OpenCV names a layout by the second row's samples at columns 1 and 2);
// - the common frame turn of flip mode 4 (through the scratch buffer and back into the frame)
//   against OpenCV's rotate by 90 degrees clockwise into a second image.
// Equal work: the demosaics read the whole raw frame and write a whole frame of blue-green-red
// pixels; the turns read every sample once and write the turned frame.
#include "BenchFrames.h"
#include "BenchSupport.h"

#include "models/BggrBayer.h"
#include "pipeline/FrameRotation.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 4608;
constexpr int kHeight = 3288;
constexpr int kFlipTwoColourVariant = 10;
constexpr int kTurnFlipMode = 4;

const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame =
        bench::MakeBayerFrame(bench::kTexturedScene, kWidth, kHeight);
    return frame;
}

// Each iteration is one round: each contender once.
void BM_F1400IIRounds(benchmark::State& state)
{
    const std::vector<BYTE>& raw = RawFrame();
    const size_t pixels = static_cast<size_t>(kWidth) * kHeight;
    std::vector<BYTE> rgb(pixels * 3);
    std::vector<BYTE> turned(raw);
    std::vector<BYTE> scratch(pixels);
    const cv::Mat source(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(raw.data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    cv::Mat rotated(kWidth, kHeight, CV_8UC1);
    const std::vector<bench::Contender> contenders = {
        {"F1400CFII demosaic",
         [&] {
             pixlynx::models::BggrBayerSteps().interpolate[kFlipTwoColourVariant](
                 kWidth, kHeight, rgb.data(), raw.data());
             benchmark::DoNotOptimize(rgb.data());
         }},
        {"OpenCV RG",
         [&] {
             cv::cvtColor(source, bgr, cv::COLOR_BayerRG2BGR);
             benchmark::DoNotOptimize(bgr.data);
         }},
        {"common turn",
         [&] {
             int width = kWidth;
             int height = kHeight;
             std::memcpy(turned.data(), raw.data(), pixels);
             pixlynx::pipeline::RotateRawFrame(pixlynx::pipeline::RotationForm::Base, kTurnFlipMode,
                                               width, height, scratch.data(), scratch.size(),
                                               turned.data());
             benchmark::DoNotOptimize(turned.data());
         }},
        {"OpenCV rotate",
         [&] {
             std::memcpy(turned.data(), raw.data(), pixels);
             cv::rotate(source, rotated, cv::ROTATE_90_CLOCKWISE);
             benchmark::DoNotOptimize(rotated.data);
         }},
    };
    bench::RunRounds(state, contenders);
}

BENCHMARK(BM_F1400IIRounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    return bench::RunRoundBenchmarks(argc, argv, [](const bench::Figures& seconds) {
        std::printf("second 1400 camera %dx%d on one thread (median of interleaved rounds):\n",
                    kWidth, kHeight);
        bench::PrintOpenCvRatio(seconds, "OpenCV RG", "F1400CFII demosaic", 20);
        bench::PrintOpenCvRatio(seconds, "OpenCV rotate", "common turn", 20);
    });
}
