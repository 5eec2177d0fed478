// The GigE library's colour conversion of a 2592 x 1944 Bayer frame: colour mode 0 with the
// window and the bilinear demosaic against OpenCV's Bayer-to-BGR conversion of the same frame,
// and the whole conversion chain with contrast, gamma, saturation and sharpening on against
// memcpy of the frame; one core, rounds interleaved, with the ratios and the chain's frame rate.
#include "BenchSupport.h"

#include "CImageAlgorithm.h"
#include "FastPixels.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr size_t kSamples = static_cast<size_t>(kWidth) * kHeight;
constexpr int kRgbPhase = 3; // red at row 0, column 0

// A smooth scene with noise, mosaicked, so that every step sees realistic values.
const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame = [] {
        std::vector<BYTE> raw(kSamples);
        std::mt19937 random(17);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int base = (x * 255 / kWidth + y * 255 / kHeight) / 2;
                const int site = (y & 1) * 2 + (x & 1);
                raw[static_cast<size_t>(y) * kWidth + x] =
                    static_cast<BYTE>((base + site * 25 + static_cast<int>(random() % 16)) & 0xFF);
            }
        }
        return raw;
    }();
    return frame;
}

void RunDemosaic(benchmark::State& state, int quality, bool fast)
{
    netlynx::pixels::SetFastPixelPaths(fast);
    netlynx::CImageAlgorithm algorithm(L".");
    algorithm.SetSensorKind(0);
    algorithm.SetDemosaicPhase(kRgbPhase);
    algorithm.SetDemosaicQuality(quality);
    std::vector<BYTE> bgr(kSamples * 3);
    for (auto _ : state) {
        algorithm.ConvertRaw(kWidth, kHeight, bgr.data(), RawFrame().data(), 0);
        benchmark::DoNotOptimize(bgr.data());
        benchmark::ClobberMemory();
    }
    netlynx::pixels::SetFastPixelPaths(true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}

void BM_WindowDemosaic(benchmark::State& state)
{
    RunDemosaic(state, 0, true);
}

void BM_WindowDemosaicScalar(benchmark::State& state)
{
    RunDemosaic(state, 0, false);
}

void BM_BilinearDemosaic(benchmark::State& state)
{
    RunDemosaic(state, 2, true);
}

// OpenCV names the layout with red at row 0, column 0 by the second row's blue-green pair.
void BM_OpenCvBayerToBgr(benchmark::State& state)
{
    const cv::Mat source(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(RawFrame().data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    for (auto _ : state) {
        cv::cvtColor(source, bgr, cv::COLOR_BayerBG2BGR);
        benchmark::DoNotOptimize(bgr.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}

// The camera's frame conversion in its order, on a fresh copy of the raw frame each time (the
// steps work in place, and the network hands over a new frame): contrast, white balance and
// auto exposure (off), Bayer correction (off), gamma, the flip into the spare buffer,
// colour mode 0, saturation and sharpening.
void BM_ConversionChain(benchmark::State& state)
{
    netlynx::CImageAlgorithm algorithm(L".");
    algorithm.SetSensorKind(0);
    algorithm.SetDemosaicPhase(kRgbPhase);
    algorithm.SetStatisticsPhase(kRgbPhase);
    algorithm.SetGamma(20);
    constexpr int kContrast = 40, kSaturation = 12, kSharpness = 3;
    std::vector<BYTE> raw(kSamples), spare(kSamples), out(kSamples * 3);
    std::vector<BYTE> planes[3] = {std::vector<BYTE>(kSamples), std::vector<BYTE>(kSamples),
                                   std::vector<BYTE>(kSamples)};
    for (auto _ : state) {
        std::memcpy(raw.data(), RawFrame().data(), kSamples);
        algorithm.ApplyContrast(raw.data(), kWidth, kHeight, kContrast, 0);
        algorithm.WhiteBalanceStep(kWidth, kHeight, raw.data());
        algorithm.AutoExposureStep(kWidth, kHeight, raw.data());
        algorithm.CorrectBayer(raw.data(), kWidth, kHeight);
        algorithm.ApplyGamma(kWidth, kHeight, raw.data());
        algorithm.FlipRaw(spare.data(), raw.data(), kWidth, kHeight, 0);
        algorithm.ConvertRaw(kWidth, kHeight, out.data(), spare.data(), 0);
        algorithm.ApplySaturation(out.data(), kWidth, kHeight, kSaturation);
        algorithm.Sharpen(out.data(), planes[0].data(), planes[1].data(), planes[2].data(), kWidth,
                          kHeight, kSharpness, 24);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    bench::CopyEveryIteration(state, RawFrame().data(), kSamples);
}

BENCHMARK(BM_WindowDemosaic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowDemosaicScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearDemosaic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvBayerToBgr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversionChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

void PrintSummary(const bench::Figures& seconds)
{
    double ratio = 0;
    for (const char* ours : {"BM_WindowDemosaic", "BM_BilinearDemosaic"}) {
        if (bench::Ratio(seconds, "BM_OpenCvBayerToBgr", ours, &ratio))
            std::printf("%s %dx%d on one core: OpenCV / ours = %.2f (aim for the window "
                        "demosaic: at least 1)\n",
                        ours, kWidth, kHeight, ratio);
    }
    if (bench::Ratio(seconds, "BM_ConversionChain", "BM_MemcpyFrame", &ratio))
        std::printf("conversion chain %dx%d on one core: %.1f frames per second (aim: 30), "
                    "chain / memcpy = %.1f\n",
                    kWidth, kHeight, 1.0 / seconds.at("BM_ConversionChain"), ratio);
}

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    // Rounds of every benchmark interleaved in random order unless the command line says
    // otherwise; the ratios use each benchmark's median round.
    return bench::RunMedianBenchmarks(argc, argv, 5, PrintSummary);
}
