// The 16-bit sensor camera's reduction of a 1280 x 1024 frame of 16-bit samples to 8 bits (the
// high byte of every sample, as its frame request and display step do it) against OpenCV's
// convertTo from 16 to 8 bits on the same frame; one core, rounds interleaved, with the ratio.
#include "BenchSupport.h"

#include "models/SixteenBitReduction.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr size_t kSamples = static_cast<size_t>(kWidth) * kHeight;

// A smooth scene over the whole 16-bit range with noise in both bytes, low byte first as the
// camera sends it.
const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame = [] {
        std::vector<BYTE> raw(kSamples * 2);
        std::mt19937 random(29);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const unsigned base = (x * 65535u / kWidth + y * 65535u / kHeight) / 2;
                const unsigned sample = (base + random() % 4096) & 0xFFFF;
                const size_t at = (static_cast<size_t>(y) * kWidth + x) * 2;
                raw[at] = static_cast<BYTE>(sample & 0xFF);
                raw[at + 1] = static_cast<BYTE>(sample >> 8);
            }
        }
        return raw;
    }();
    return frame;
}

void BM_NewChipReduction(benchmark::State& state)
{
    std::vector<BYTE> out(kSamples);
    for (auto _ : state) {
        pixlynx::models::ReduceSixteenBit(RawFrame().data(), out.data(), kWidth, kHeight,
                                          pixlynx::models::SampleByte::High);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples * 2);
}

// The same reduction with OpenCV: the samples scaled by 1/256 into 8 bits.
void BM_OpenCvConvertTo(benchmark::State& state)
{
    const cv::Mat source(kHeight, kWidth, CV_16UC1, const_cast<BYTE*>(RawFrame().data()));
    cv::Mat out(kHeight, kWidth, CV_8UC1);
    for (auto _ : state) {
        source.convertTo(out, CV_8U, 1.0 / 256);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples * 2);
}

BENCHMARK(BM_NewChipReduction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCvConvertTo)->Unit(benchmark::kMicrosecond);

void PrintSummary(const bench::Figures& seconds)
{
    double ratio = 0;
    if (bench::Ratio(seconds, "BM_OpenCvConvertTo", "BM_NewChipReduction", &ratio)) {
        std::printf("16-to-8-bit reduction %dx%d on one core: OpenCV / ours = %.2f (%.0f frames "
                    "per second)\n",
                    kWidth, kHeight, ratio, 1.0 / seconds.at("BM_NewChipReduction"));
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
