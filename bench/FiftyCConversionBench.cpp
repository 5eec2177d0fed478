// The conversion of the camera that halves a double-size window (a 2592 x 1944 raw frame: the
// display step's raw steps, the family root's conversion, the 2:1 halving and the saturation
// step) on one thread, against OpenCV's bilinear GRBG-to-BGR conversion followed by a nearest-
// neighbour resize to half size (cvtColor, then resize with INTER_NEAREST), in interleaved
// rounds, with the ratio. Equal work: each contender reads the whole raw frame and leaves a
// 1296 x 972 picture of blue-green-red pixels.
#include "BenchFrames.h"
#include "BenchSupport.h"

#include "models/CQM50C.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

class BenchFiftyC : public CQM50C {
public:
    void Convert(BYTE* raw, BYTE* rgb)
    {
        int width = kWidth;
        int height = kHeight;
        ConvertHalved(raw, width, height, rgb, false);
    }
};

const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame =
        bench::MakeBayerFrame(bench::kTexturedScene, kWidth, kHeight);
    return frame;
}

void BM_FiftyCRounds(benchmark::State& state)
{
    const std::vector<BYTE>& raw = RawFrame();
    BenchFiftyC camera;
    // The raw steps work in place; each round starts from the same frame.
    std::vector<BYTE> work = raw;
    std::vector<BYTE> out(3 * kPixels + 6 * kWidth);
    // OpenCV names a layout by the second row's pair from its second column: GRBG is "GB".
    const cv::Mat source(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(raw.data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    cv::Mat half(kHeight / 2, kWidth / 2, CV_8UC3);
    std::vector<bench::Contender> contenders = {
        {"50C conversion with halving",
         [&] {
             std::copy(raw.begin(), raw.end(), work.begin());
             camera.Convert(work.data(), out.data());
             benchmark::DoNotOptimize(out.data());
         }},
        {"OpenCV GRBG + nearest half",
         [&] {
             cv::cvtColor(source, bgr, cv::COLOR_BayerGB2BGR);
             cv::resize(bgr, half, half.size(), 0, 0, cv::INTER_NEAREST);
             benchmark::DoNotOptimize(half.data);
         }},
    };
    bench::RunRounds(state, contenders);
}

BENCHMARK(BM_FiftyCRounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    return bench::RunRoundBenchmarks(argc, argv, [](const bench::Figures& seconds) {
        std::printf("50C conversion with halving %dx%d on one thread (median of interleaved "
                    "rounds):\n",
                    kWidth, kHeight);
        bench::PrintOpenCvRatio(seconds, "OpenCV GRBG + nearest half",
                                "50C conversion with halving", 27);
    });
}
