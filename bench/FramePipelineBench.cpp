// The whole frame pipeline at default settings on a 2592 x 1944 Bayer frame (vectorised and
// scalar pixel paths) against memcpy of the frame, on one core, with the ratio and the frame rate.
#include "BenchSupport.h"
#include "DefaultPipeline.h"

#include "pipeline/PixelPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

namespace pp = pixlynx::pipeline;

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr size_t kSamples = static_cast<size_t>(kWidth) * kHeight;

// A smooth scene with noise, mosaicked, so that the lookups see realistic values.
const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame = [] {
        std::vector<BYTE> raw(kSamples);
        std::mt19937 random(11);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int base = (x * 255 / kWidth + y * 255 / kHeight) / 2;
                const int site = (y & 1) * 2 + (x & 1);
                const int value = base + site * 20 + static_cast<int>(random() % 16);
                raw[static_cast<size_t>(y) * kWidth + x] = static_cast<BYTE>(value & 0xFF);
            }
        }
        return raw;
    }();
    return frame;
}

// Every iteration refreshes the raw frame (the pipeline works in place), as the driver's ring
// hands over a new frame; the refresh is one memcpy of the frame and is included.
void RunPipeline(benchmark::State& state, bool fast)
{
    pp::SetFastPixelPaths(fast);
    bench::DefaultPipeline pipeline;
    if (!pipeline.Allocate(kWidth, kHeight)) {
        state.SkipWithError("the pipeline buffers cannot be allocated");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(pipeline.Run(RawFrame().data()));
        benchmark::ClobberMemory();
    }
    pp::SetFastPixelPaths(true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}

void BM_FramePipeline(benchmark::State& state)
{
    RunPipeline(state, true);
}

void BM_FramePipelineScalar(benchmark::State& state)
{
    RunPipeline(state, false);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    bench::CopyEveryIteration(state, RawFrame().data(), kSamples);
}

BENCHMARK(BM_FramePipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePipelineScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

// The frame rate of each pipeline run and its time against memcpy's.
void PrintSummary(const bench::Figures& seconds)
{
    for (const char* name : {"BM_FramePipeline", "BM_FramePipelineScalar"}) {
        double ratio = 0;
        if (!bench::Ratio(seconds, name, "BM_MemcpyFrame", &ratio) || seconds.at(name) <= 0) {
            continue;
        }
        std::printf("%s %dx%d on one core: %.1f frames per second, pipeline / memcpy = %.1f\n",
                    name, kWidth, kHeight, 1.0 / seconds.at(name), ratio);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The real time per iteration of every run, in seconds.
    bench::Figures seconds;
    return bench::RunBenchmarks(
        argc, argv,
        [&seconds](const bench::Run& run) {
            if (bench::IsTimedRun(run)) {
                seconds[run.benchmark_name()] = bench::RealSecondsPerIteration(run);
            }
        },
        [&seconds] { PrintSummary(seconds); });
}
