// The whole frame pipeline at default settings, run as the capture thread runs it (the frame
// copied in from the driver's ring, then every step), on three 2592 x 1944 Bayer frames: a
// smooth scene, a textured scene and random samples. On one core, in interleaved rounds with
// memcpy of the frame as the floor, with the frame rate and megapixels per second of each
// frame and of the worst. Then a 5184 x 3888 (20 MP) frame of the textured scene with the
// strips over four threads against one thread, and the scalar paths for reference.
#include "BenchFrames.h"
#include "BenchSupport.h"
#include "DefaultPipeline.h"

#include "pipeline/PixelPaths.h"
#include "pipeline/StripPool.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace pp = pixlynx::pipeline;

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr int kLargeWidth = 5184;
constexpr int kLargeHeight = 3888;
constexpr int kStripThreads = 4;

const std::vector<BYTE>& Frame(int scene)
{
    static const std::vector<BYTE> frames[3] = {bench::MakeBayerFrame(0, kWidth, kHeight),
                                                bench::MakeBayerFrame(1, kWidth, kHeight),
                                                bench::MakeBayerFrame(2, kWidth, kHeight)};
    return frames[scene];
}

const std::vector<BYTE>& LargeFrame()
{
    static const std::vector<BYTE> frame = bench::MakeBayerFrame(1, kLargeWidth, kLargeHeight);
    return frame;
}

// Three pipelines on one core, one per scene, and memcpy of a frame, round after round.
void BM_PipelineOneCore(benchmark::State& state)
{
    pp::SetPixelPathLimit(state.range(0) != 0 ? pp::PixelPathLevel::Avx2
                                              : pp::PixelPathLevel::Scalar);
    std::vector<std::unique_ptr<bench::DefaultPipeline>> pipelines;
    std::vector<bench::Contender> contenders;
    for (int scene = 0; scene < 3; ++scene) {
        pipelines.push_back(std::make_unique<bench::DefaultPipeline>());
        bench::DefaultPipeline* pipeline = pipelines.back().get();
        if (!pipeline->Allocate(kWidth, kHeight)) {
            state.SkipWithError("the pipeline buffers cannot be allocated");
            return;
        }
        contenders.push_back({bench::kSceneNames[scene], [pipeline, scene] {
                                  benchmark::DoNotOptimize(pipeline->Run(Frame(scene).data()));
                              }});
    }
    std::vector<BYTE> copy(Frame(0).size());
    contenders.push_back({"memcpy", [&copy] {
                              std::memcpy(copy.data(), Frame(1).data(), copy.size());
                              benchmark::DoNotOptimize(copy.data());
                          }});
    bench::RunRounds(state, contenders);
    pp::SetFastPixelPaths(true);
}

// The 20 MP frame on the strips of four threads and on one thread, round after round.
void BM_LargeFrameStrips(benchmark::State& state)
{
    pp::StripPool strips(kStripThreads);
    bench::DefaultPipeline four(&strips);
    bench::DefaultPipeline one;
    if (!four.Allocate(kLargeWidth, kLargeHeight) || !one.Allocate(kLargeWidth, kLargeHeight)) {
        state.SkipWithError("the pipeline buffers cannot be allocated");
        return;
    }
    bench::RunRounds(
        state, {{"strips", [&] { benchmark::DoNotOptimize(four.Run(LargeFrame().data())); }},
                {"one_thread", [&] { benchmark::DoNotOptimize(one.Run(LargeFrame().data())); }}});
    state.counters["strip_threads"] = strips.Threads();
}

BENCHMARK(BM_PipelineOneCore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LargeFrameStrips)->Unit(benchmark::kMillisecond)->MinTime(3.0);

double MegapixelsPerSecond(int width, int height, double seconds)
{
    return seconds > 0 ? width * static_cast<double>(height) / seconds / 1e6 : 0;
}

void PrintOneCore(const char* title, const bench::Figures& s)
{
    std::printf("%s, %dx%d on one core (median of interleaved rounds):\n", title, kWidth, kHeight);
    double worst = 0;
    const char* worstScene = "";
    for (const char* scene : bench::kSceneNames) {
        const auto it = s.find(scene);
        if (it == s.end()) {
            return;
        }
        const double rate = MegapixelsPerSecond(kWidth, kHeight, it->second);
        std::printf("  %-8s %6.2f ms  %6.1f MP/s  %5.1f frames per second\n", scene,
                    it->second * 1e3, rate, 1.0 / it->second);
        if (worst == 0 || rate < worst) {
            worst = rate;
            worstScene = scene;
        }
    }
    if (s.count("memcpy") != 0) {
        std::printf("  memcpy of the frame %.3f ms\n", s.at("memcpy") * 1e3);
    }
    std::printf("  worst: %.1f MP/s (%s frame; aim at least 300)\n", worst, worstScene);
}

void PrintSummary(const std::map<std::string, bench::Figures>& runs)
{
    const auto fast = runs.find("BM_PipelineOneCore/1");
    if (fast != runs.end()) {
        PrintOneCore("pipeline, fastest pixel paths", fast->second);
    }
    const auto scalar = runs.find("BM_PipelineOneCore/0");
    if (scalar != runs.end()) {
        PrintOneCore("pipeline, scalar pixel paths (for reference)", scalar->second);
    }
    const auto large = runs.find("BM_LargeFrameStrips");
    if (large != runs.end() && large->second.count("strips") != 0 &&
        large->second.count("one_thread") != 0) {
        const bench::Figures& l = large->second;
        std::printf("pipeline, %dx%d (%.1f MP): strips over %d threads %.2f ms (aim within 33), "
                    "one thread %.2f ms, speed-up %.2f\n",
                    kLargeWidth, kLargeHeight, kLargeWidth * double{kLargeHeight} / 1e6,
                    kStripThreads, l.at("strips") * 1e3, l.at("one_thread") * 1e3,
                    l.at("one_thread") / l.at("strips"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The median seconds of every contender, by benchmark run.
    std::map<std::string, bench::Figures> runs;
    return bench::RunBenchmarks(
        argc, argv,
        [&runs](const bench::Run& run) {
            if (bench::IsTimedRun(run) && !run.error_occurred) {
                const std::string& args = run.run_name.args;
                bench::KeepRoundMedians(
                    run, runs[run.run_name.function_name + (args.empty() ? "" : "/" + args)]);
            }
        },
        [&runs] { PrintSummary(runs); });
}
