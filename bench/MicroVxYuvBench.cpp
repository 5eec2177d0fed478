// The microscope family's YUV 4:2:2 conversion (groups V, Y, U, Y) on a 2000 x 1500 frame, on
// one thread, against OpenCV's UYVY-to-BGR conversion (cvtColor, one thread) of the same bytes,
// in interleaved rounds, with the ratio. Equal work: UYVY has the same layout of chroma and luma
// bytes (only which chroma is which differs), so both read every group and write the whole
// frame of blue-green-red pixels, rows in order; ours also in its mirrored and its clockwise flip
// modes.
#include "BenchFrames.h"
#include "BenchSupport.h"

#include "models/MicroVxFrames.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <vector>

namespace {

namespace mvx = pixlynx::models::mvx;

constexpr int kWidth = 2000;
constexpr int kHeight = 1500;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

// The textured scene's samples in pairs as 16-bit YUV samples: chroma and luma that vary from
// pixel to pixel, the worst case for any shortcut.
const std::vector<BYTE>& YuvFrame()
{
    static const std::vector<BYTE> frame = [] {
        const std::vector<BYTE> raw = bench::MakeBayerFrame(bench::kTexturedScene, kWidth, kHeight);
        std::vector<BYTE> out(2 * kPixels);
        for (size_t i = 0; i < kPixels; ++i) {
            out[2 * i] = raw[(i * 7 + 3) % kPixels];
            out[2 * i + 1] = raw[i];
        }
        return out;
    }();
    return frame;
}

void BM_MicroVxYuvRounds(benchmark::State& state)
{
    const std::vector<BYTE>& frame = YuvFrame();
    const mvx::YuvTables tables;
    std::vector<BYTE> ours(3 * kPixels);
    const cv::Mat source(kHeight, kWidth, CV_8UC2, const_cast<BYTE*>(frame.data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    const auto convert = [&](int flipMode) {
        int width = kWidth;
        int height = kHeight;
        mvx::ConvertYuv(tables, frame.data(), width, height, ours.data(), flipMode);
        benchmark::DoNotOptimize(ours.data());
    };
    std::vector<bench::Contender> contenders = {
        {"VYUY to BGR", [&] { convert(0); }},
        {"VYUY to BGR mirrored", [&] { convert(1); }},
        {"VYUY to BGR turned", [&] { convert(4); }},
        {"OpenCV UYVY",
         [&] {
             cv::cvtColor(source, bgr, cv::COLOR_YUV2BGR_UYVY);
             benchmark::DoNotOptimize(bgr.data);
         }},
    };
    bench::RunRounds(state, contenders);
}

BENCHMARK(BM_MicroVxYuvRounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    return bench::RunRoundBenchmarks(argc, argv, [](const bench::Figures& seconds) {
        std::printf("microscope YUV conversion %dx%d on one thread (median of interleaved "
                    "rounds):\n",
                    kWidth, kHeight);
        bench::PrintOpenCvRatio(seconds, "OpenCV UYVY", "VYUY to BGR", 24);
        bench::PrintOpenCvRatio(seconds, "OpenCV UYVY", "VYUY to BGR mirrored", 24);
        bench::PrintOpenCvRatio(seconds, "OpenCV UYVY", "VYUY to BGR turned", 24);
    });
}
