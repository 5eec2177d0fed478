// The pixel conversions of the settings-record and YUV cameras on a 2592 x 1944 frame, on one
// thread: RGB565 to BGR against OpenCV's BGR565-to-BGR conversion, the YUV camera's 4:2:2 pairs
// (Y0, Cr, Y1, Cb) against OpenCV's YVYU-to-BGR conversion, and the four GBRG interpolations
// against OpenCV's bilinear GBRG-to-BGR conversion (cvtColor, one thread), in interleaved
// rounds, with the ratio of each. Equal work: every contender reads the whole frame and writes
// a whole frame of blue-green-red pixels; OpenCV's 565 layout (blue in the low bits) is the
// cameras' own, so both conversions give the same bytes.
#include "BenchFrames.h"
#include "BenchSupport.h"

#include "models/GbrgBayer.h"
#include "models/Rgb565.h"
#include "models/Yuv422.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <vector>

namespace {

namespace gbrg = pixlynx::models::gbrg;

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

struct Variant {
    const char* name;
    void (*run)(int width, int height, BYTE* output, const BYTE* raw);
};

constexpr Variant kVariants[] = {{"GBRG InterpolateBayer8", gbrg::InterpolateBayer8},
                                 {"GBRG InterpolateBayer9", gbrg::InterpolateBayer9},
                                 {"GBRG InterpolateBayer10", gbrg::InterpolateBayer10},
                                 {"GBRG InterpolateBayer11", gbrg::InterpolateBayer11}};

// The textured scene as a Bayer frame; read as GBRG it is a frame of the same statistics.
const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame =
        bench::MakeBayerFrame(bench::kTexturedScene, kWidth, kHeight);
    return frame;
}

// The textured scene's samples in pairs as 16-bit RGB565 pixels.
const std::vector<BYTE>& Rgb565Frame()
{
    static const std::vector<BYTE> frame = [] {
        const std::vector<BYTE>& raw = RawFrame();
        std::vector<BYTE> out(2 * kPixels);
        for (size_t i = 0; i < kPixels; ++i) {
            out[2 * i] = raw[i];
            out[2 * i + 1] = raw[(i * 7 + 3) % kPixels];
        }
        return out;
    }();
    return frame;
}

void BM_Rgb565Rounds(benchmark::State& state)
{
    const std::vector<BYTE>& frame = Rgb565Frame();
    std::vector<BYTE> ours(3 * kPixels);
    const cv::Mat source(kHeight, kWidth, CV_8UC2, const_cast<BYTE*>(frame.data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    std::vector<bench::Contender> contenders = {
        {"RGB565 to BGR",
         [&] {
             pixlynx::models::Rgb565ToBgr(frame.data(), frame.size(), kWidth, kHeight, ours.data(),
                                          ours.size());
             benchmark::DoNotOptimize(ours.data());
         }},
        {"OpenCV 565",
         [&] {
             cv::cvtColor(source, bgr, cv::COLOR_BGR5652BGR);
             benchmark::DoNotOptimize(bgr.data);
         }},
    };
    bench::RunRounds(state, contenders);
}

// The same textured bytes read as YUV 4:2:2 pairs: both conversions read every pair and write
// the whole frame of blue-green-red pixels, rows in order.
void BM_YuvRounds(benchmark::State& state)
{
    const std::vector<BYTE>& frame = Rgb565Frame();
    std::vector<BYTE> ours(3 * kPixels);
    const cv::Mat source(kHeight, kWidth, CV_8UC2, const_cast<BYTE*>(frame.data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    std::vector<bench::Contender> contenders = {
        {"YUV 4:2:2 to BGR",
         [&] {
             int width = kWidth;
             int height = kHeight;
             pixlynx::models::ConvertYuvToBgr(frame.data(), width, height, ours.data(), 2);
             benchmark::DoNotOptimize(ours.data());
         }},
        {"OpenCV YVYU",
         [&] {
             cv::cvtColor(source, bgr, cv::COLOR_YUV2BGR_YVYU);
             benchmark::DoNotOptimize(bgr.data);
         }},
    };
    bench::RunRounds(state, contenders);
}

void BM_GbrgRounds(benchmark::State& state)
{
    const std::vector<BYTE>& raw = RawFrame();
    std::vector<std::vector<BYTE>> ours(std::size(kVariants), std::vector<BYTE>(3 * kPixels));
    // OpenCV names a layout by the second row's pair from its second column: GBRG is "GR".
    const cv::Mat source(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(raw.data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    std::vector<bench::Contender> contenders;
    for (size_t i = 0; i < std::size(kVariants); ++i) {
        contenders.push_back({kVariants[i].name, [&, i] {
                                  kVariants[i].run(kWidth, kHeight, ours[i].data(), raw.data());
                                  benchmark::DoNotOptimize(ours[i].data());
                              }});
    }
    contenders.push_back({"OpenCV GBRG", [&] {
                              cv::cvtColor(source, bgr, cv::COLOR_BayerGR2BGR);
                              benchmark::DoNotOptimize(bgr.data);
                          }});
    bench::RunRounds(state, contenders);
}

BENCHMARK(BM_Rgb565Rounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_YuvRounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GbrgRounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    return bench::RunRoundBenchmarks(argc, argv, [](const bench::Figures& seconds) {
        std::printf("model pixel conversions %dx%d on one thread (median of interleaved "
                    "rounds):\n",
                    kWidth, kHeight);
        bench::PrintOpenCvRatio(seconds, "OpenCV 565", "RGB565 to BGR", 24);
        bench::PrintOpenCvRatio(seconds, "OpenCV YVYU", "YUV 4:2:2 to BGR", 24);
        for (const Variant& v : kVariants) {
            bench::PrintOpenCvRatio(seconds, "OpenCV GBRG", v.name, 24);
        }
    });
}
