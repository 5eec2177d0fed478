// The GigE library's wide-pixel frame path on a 1600 x 1200 frame of 10-bit samples: a
// CMOS200 camera in colour mode 4 converting the raw frame into its 16-bit output and making
// the window's 8-bit copy, against OpenCV copying the same frame and converting it to 8 bits
// with convertTo; one core, rounds interleaved, with the ratio.
#include "BenchSupport.h"

#include "Cmos200Models.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr size_t kSamples = static_cast<size_t>(kWidth) * kHeight;
constexpr int kSampleBits = 10;

// A smooth scene over the whole 10-bit range with noise, as the sensor sends it: two bytes a
// sample, low byte first.
const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame = [] {
        std::vector<BYTE> raw(kSamples * 2);
        std::mt19937 random(23);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int base = (x * 1023 / kWidth + y * 1023 / kHeight) / 2;
                const int sample = (base + static_cast<int>(random() % 64)) & 0x3FF;
                const size_t at = (static_cast<size_t>(y) * kWidth + x) * 2;
                raw[at] = static_cast<BYTE>(sample & 0xFF);
                raw[at + 1] = static_cast<BYTE>(sample >> 8);
            }
        }
        return raw;
    }();
    return frame;
}

// The camera without a network: its buffers, colour mode 4, no window.
class WideCamera : public netlynx::CQMGigE_CMOS200CG {
public:
    WideCamera() : CQMGigE_CMOS200CG(nullptr, Record())
    {
        AllocBuffers();
        SetupDisplay(nullptr);
        SetColorMode(4);
    }

private:
    static std::array<BYTE, netlynx::kDiscoveryRecordSize> Record() { return {}; }
};

// What the read thread does with each frame of a live camera: the conversion on a fresh copy
// of the raw frame (the network hands over a new frame each time), then the delivery, which
// makes the window's 8-bit copy.
void BM_WideFramePath(benchmark::State& state)
{
    WideCamera camera;
    std::vector<BYTE> raw(kSamples * 2), out(kSamples * 2), scratch(kSamples * 2);
    for (auto _ : state) {
        std::memcpy(raw.data(), RawFrame().data(), raw.size());
        camera.ConvertFrame(raw.data(), kWidth, kHeight, out.data(), scratch.data());
        camera.DeliverFrame(out.data(), kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples * 2);
}

// The same work with OpenCV: the frame copied twice (the fresh raw frame and the 16-bit
// output) and converted to 8 bits by the sample depth's shift.
void BM_OpenCvConvertTo(benchmark::State& state)
{
    const cv::Mat source(kHeight, kWidth, CV_16UC1, const_cast<BYTE*>(RawFrame().data()));
    cv::Mat raw(kHeight, kWidth, CV_16UC1), out(kHeight, kWidth, CV_16UC1);
    cv::Mat shown(kHeight, kWidth, CV_8UC1);
    for (auto _ : state) {
        source.copyTo(raw);
        raw.copyTo(out);
        out.convertTo(shown, CV_8U, 1.0 / (1 << (kSampleBits - 8)));
        benchmark::DoNotOptimize(shown.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples * 2);
}

BENCHMARK(BM_WideFramePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvConvertTo)->Unit(benchmark::kMillisecond);

void PrintSummary(const bench::Figures& seconds)
{
    double ratio = 0;
    if (bench::Ratio(seconds, "BM_OpenCvConvertTo", "BM_WideFramePath", &ratio)) {
        std::printf("wide frame path %dx%d, %d-bit samples, on one core: OpenCV / ours = %.2f "
                    "(%.0f frames per second)\n",
                    kWidth, kHeight, kSampleBits, ratio, 1.0 / seconds.at("BM_WideFramePath"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    // Rounds of both benchmarks interleaved in random order unless the command line says
    // otherwise; the ratio uses each benchmark's median round.
    return bench::RunMedianBenchmarks(argc, argv, 5, PrintSummary);
}
