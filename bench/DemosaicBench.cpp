// Bayer demosaic of a 2592 x 1944 frame (the textured scene) on one thread: the four colour
// interpolations of Pixlynx (set C: the 2x2-window interpolation of flip modes 0 to 3) against
// OpenCV's bilinear Bayer-to-BGR conversion (cvtColor, one thread) of the same frame, in
// interleaved rounds, with the ratio of each. Equal work: every one reads the whole raw frame
// and writes a whole frame of blue-green-red pixels. InterpolateBayer10 is the variant nearest
// to OpenCV's 3x3 bilinear conversion: top-down rows in memory, not mirrored, blue-green-red;
// the others differ in where the rows and pixels go (bottom-up, mirrored).
#include "BenchFrames.h"
#include "BenchSupport.h"

#include "pipeline/BayerInterpolation.h"
#include "pipeline/PixelPaths.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace pp = pixlynx::pipeline;

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr const char* kNearest = "InterpolateBayer10";

struct Variant {
    const char* name;
    void (*run)(int width, int height, BYTE* output, const BYTE* raw);
};

constexpr Variant kVariants[] = {{"InterpolateBayer8", pp::InterpolateBayer8},
                                 {"InterpolateBayer9", pp::InterpolateBayer9},
                                 {kNearest, pp::InterpolateBayer10},
                                 {"InterpolateBayer11", pp::InterpolateBayer11}};

const std::vector<BYTE>& RawFrame()
{
    static const std::vector<BYTE> frame =
        bench::MakeBayerFrame(bench::kTexturedScene, kWidth, kHeight);
    return frame;
}

// Each iteration is one round: every variant of ours once, then OpenCV once.
void BM_DemosaicRounds(benchmark::State& state)
{
    pp::SetPixelPathLimit(state.range(0) != 0 ? pp::PixelPathLevel::Avx2
                                              : pp::PixelPathLevel::Scalar);
    const std::vector<BYTE>& raw = RawFrame();
    // Each contender writes its own output, so every one finds its output as a round ago.
    std::vector<std::vector<BYTE>> ours(
        std::size(kVariants), std::vector<BYTE>(static_cast<size_t>(kWidth) * kHeight * 3));
    // The sensor's red sample is at row 0, column 0; OpenCV names that layout by the second
    // row's blue-green pair.
    const cv::Mat source(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(raw.data()));
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    std::vector<bench::Contender> contenders;
    for (size_t i = 0; i < std::size(kVariants); ++i) {
        contenders.push_back({kVariants[i].name, [&, i] {
                                  kVariants[i].run(kWidth, kHeight, ours[i].data(), raw.data());
                                  benchmark::DoNotOptimize(ours[i].data());
                              }});
    }
    contenders.push_back({"OpenCV", [&] {
                              cv::cvtColor(source, bgr, cv::COLOR_BayerBG2BGR);
                              benchmark::DoNotOptimize(bgr.data);
                          }});
    bench::RunRounds(state, contenders);
    pp::SetFastPixelPaths(true);
}

BENCHMARK(BM_DemosaicRounds)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void PrintRatios(const char* title, const bench::Figures& s)
{
    if (s.count("OpenCV") == 0) {
        return;
    }
    std::printf("demosaic %dx%d on one thread, %s (median of interleaved rounds): OpenCV "
                "cvtColor BayerBG2BGR %.2f ms\n",
                kWidth, kHeight, title, s.at("OpenCV") * 1e3);
    for (const Variant& v : kVariants) {
        double ratio = 0;
        if (!bench::Ratio(s, "OpenCV", v.name, &ratio)) {
            continue;
        }
        const bool nearest = std::string(v.name) == kNearest;
        std::printf("  %-19s %.2f ms, OpenCV / ours = %.2f%s\n", v.name, s.at(v.name) * 1e3, ratio,
                    nearest ? " (the variant nearest to OpenCV's: top-down, unmirrored; aim at "
                              "least 1.5)"
                            : "");
    }
}

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    // The median seconds of every contender, by the level of our pixel paths.
    bench::Figures fast;
    bench::Figures scalar;
    return bench::RunBenchmarks(
        argc, argv,
        [&](const bench::Run& run) {
            if (bench::IsTimedRun(run) && !run.error_occurred) {
                bench::KeepRoundMedians(run, run.run_name.args == "1" ? fast : scalar);
            }
        },
        [&] {
            PrintRatios("fastest pixel paths", fast);
            PrintRatios("scalar pixel paths (for reference)", scalar);
        });
}
