// The FPGA camera core's conversion of a 2592 x 1944 frame on one thread, in flip modes 0 and 3,
// against OpenCV's bilinear GRBG-to-BGR conversion followed by the flip that gives the same
// memory layout (cvtColor, then flip: around the vertical axis for flip mode 0, the horizontal
// one for flip mode 3), in interleaved rounds, with the ratio of each. Equal work: each
// contender reads the whole raw frame and writes a whole frame of blue-green-red pixels in the
// bottom-up order the conversion hands on.
#include "BenchFrames.h"
#include "BenchSupport.h"

#include "models/CQM300C_FPGA.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

class BenchCore : public CQM300C_FPGA {
public:
    void SetFlip(int flip) { m_nFlipMode = flip; }
};

const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame =
        bench::MakeBayerFrame(bench::kTexturedScene, kWidth, kHeight);
    return frame;
}

void BM_FpgaCoreRounds(benchmark::State& state)
{
    const std::vector<BYTE>& raw = RawFrame();
    BenchCore flip0;
    BenchCore flip3;
    flip0.SetFlip(0);
    flip3.SetFlip(3);
    // The conversion filters the raw frame in place; each round starts from the same frame.
    std::vector<BYTE> work0 = raw;
    std::vector<BYTE> work3 = raw;
    std::vector<BYTE> out0(3 * kPixels + 3 * kWidth);
    std::vector<BYTE> out3(out0.size());
    // OpenCV names a layout by the second row's pair from its second column: GRBG is "GB".
    const cv::Mat source(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(raw.data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    cv::Mat flipped(kHeight, kWidth, CV_8UC3);
    std::vector<bench::Contender> contenders = {
        {"core flip 0",
         [&] {
             std::copy(raw.begin(), raw.end(), work0.begin());
             flip0.RawToRgb(kWidth, kHeight, out0.data(), work0.data(), 16, 0);
             benchmark::DoNotOptimize(out0.data());
         }},
        {"core flip 3",
         [&] {
             std::copy(raw.begin(), raw.end(), work3.begin());
             flip3.RawToRgb(kWidth, kHeight, out3.data(), work3.data(), 16, 0);
             benchmark::DoNotOptimize(out3.data());
         }},
        {"OpenCV GRBG + flip 1",
         [&] {
             cv::cvtColor(source, bgr, cv::COLOR_BayerGB2BGR);
             cv::flip(bgr, flipped, 1);
             benchmark::DoNotOptimize(flipped.data);
         }},
        {"OpenCV GRBG + flip 0",
         [&] {
             cv::cvtColor(source, bgr, cv::COLOR_BayerGB2BGR);
             cv::flip(bgr, flipped, 0);
             benchmark::DoNotOptimize(flipped.data);
         }},
    };
    bench::RunRounds(state, contenders);
}

BENCHMARK(BM_FpgaCoreRounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    return bench::RunRoundBenchmarks(argc, argv, [](const bench::Figures& seconds) {
        std::printf("FPGA core conversion %dx%d on one thread (median of interleaved rounds):\n",
                    kWidth, kHeight);
        bench::PrintOpenCvRatio(seconds, "OpenCV GRBG + flip 1", "core flip 0", 12);
        bench::PrintOpenCvRatio(seconds, "OpenCV GRBG + flip 0", "core flip 3", 12);
    });
}
