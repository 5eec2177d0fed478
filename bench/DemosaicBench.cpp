// Bayer demosaic of a 2592 x 1944 frame: our 2x2 colour interpolation (vectorised and scalar)
// against OpenCV's Bayer-to-BGR conversion of the same frame, on one core, with the ratio.
#include "BenchSupport.h"

#include "pipeline/BayerInterpolation.h"
#include "pipeline/PixelPaths.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;

const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame = [] {
        std::vector<BYTE> raw(static_cast<size_t>(kWidth) * kHeight);
        std::mt19937 random(7);
        for (auto& sample : raw) {
            sample = static_cast<BYTE>(random());
        }
        return raw;
    }();
    return frame;
}

void RunOurs(benchmark::State& state, bool fast)
{
    pixlynx::pipeline::SetFastPixelPaths(fast);
    const auto& raw = RawFrame();
    std::vector<BYTE> rgb(static_cast<size_t>(kWidth) * (kHeight + 2) * 3);
    for (auto _ : state) {
        pixlynx::pipeline::InterpolateBayer8(kWidth, kHeight, rgb.data(), raw.data());
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    pixlynx::pipeline::SetFastPixelPaths(true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_PixlynxDemosaic(benchmark::State& state)
{
    RunOurs(state, true);
}

void BM_PixlynxDemosaicScalar(benchmark::State& state)
{
    RunOurs(state, false);
}

// The sensor's red sample is at row 0, column 0; OpenCV names that layout by the second row's
// blue-green pair.
void BM_OpenCvBayerBG2BGR(benchmark::State& state)
{
    const auto& raw = RawFrame();
    const cv::Mat source(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(raw.data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    for (auto _ : state) {
        cv::cvtColor(source, bgr, cv::COLOR_BayerBG2BGR);
        benchmark::DoNotOptimize(bgr.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

BENCHMARK(BM_PixlynxDemosaic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixlynxDemosaicScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvBayerBG2BGR)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    // The real time per iteration of every run, for the ratio.
    bench::Figures times;
    return bench::RunBenchmarks(
        argc, argv,
        [&times](const bench::Run& run) {
            if (bench::IsTimedRun(run)) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        },
        [&times] {
            double ratio = 0;
            if (bench::Ratio(times, "BM_OpenCvBayerBG2BGR", "BM_PixlynxDemosaic", &ratio)) {
                std::printf(
                    "demosaic %dx%d on one core: OpenCV / ours = %.2f (above 1: ours is faster)\n",
                    kWidth, kHeight, ratio);
            }
        });
}
