// Cell counting on a 2592 x 1944 picture of about 4000 cells (discs of radius 5 to 13, some
// touching, on a noisy background), one thread, in interleaved rounds:
//   labelling with statistics: the engine's list (8-connected labels, area, bounds, centroid
//   and grey statistics) from its segmentation, against OpenCV's connectedComponentsWithStats
//   (8-connected: labels, area, bounds, centroid) on the same mask;
//   a whole automatic count: the engine's automatic segmentation (histogram, Otsu window, mask,
//   list), against OpenCV's Otsu threshold followed by connectedComponentsWithStats.
// It prints OpenCV's time over ours for each (aim: 1.0 or better for the labelling).
#include "BenchSupport.h"

#include "tallykit/CIMGCount.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr int kCells = 4000;

// The grey picture, 8 bits, rows of 2592 bytes (a multiple of 4: packed and padded alike).
const std::vector<BYTE>& Cells()
{
    static const std::vector<BYTE> grey = [] {
        std::mt19937 random(2024);
        std::normal_distribution<double> noise(0.0, 12.0);
        std::vector<BYTE> g(static_cast<size_t>(kWidth) * kHeight);
        for (BYTE& v : g)
            v = static_cast<BYTE>(std::clamp(static_cast<int>(60 + noise(random)), 0, 255));
        std::uniform_int_distribution<int> px(0, kWidth - 1);
        std::uniform_int_distribution<int> py(0, kHeight - 1);
        std::uniform_int_distribution<int> pr(5, 13);
        for (int c = 0; c < kCells; ++c) {
            const int cx = px(random);
            const int cy = py(random);
            const int r = pr(random);
            for (int y = std::max(cy - r, 0); y <= std::min(cy + r, kHeight - 1); ++y)
                for (int x = std::max(cx - r, 0); x <= std::min(cx + r, kWidth - 1); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                        g[static_cast<size_t>(y) * kWidth + x] = static_cast<BYTE>(
                            std::clamp(static_cast<int>(190 + noise(random)), 0, 255));
        }
        return g;
    }();
    return grey;
}

void BM_Labelling(benchmark::State& state)
{
    CIMGCount counter;
    counter.Initialize(Cells().data(), kWidth, kHeight, 8);
    counter.creatEdgeImg(0, 0, 1);
    const cv::Mat mask(kHeight, kWidth, CV_8UC1, counter.GetEdgeBits());
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    int theirs = 0;
    const std::vector<bench::Contender> contenders = {
        {"ours", [&] { counter.RefCountsResultList(); }},
        {"OpenCV",
         [&] {
             theirs =
                 cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S) - 1;
             benchmark::DoNotOptimize(stats.data);
         }},
    };
    bench::RunRounds(state, contenders);
    state.counters["objects"] = counter.getObjCounts();
    state.counters["objects_opencv"] = theirs;
}

void BM_AutomaticCount(benchmark::State& state)
{
    CIMGCount counter;
    counter.Initialize(Cells().data(), kWidth, kHeight, 8);
    counter.creatGrayImg(CIMGCount::kChannelGrey);
    const cv::Mat grey(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(Cells().data()));
    cv::Mat mask;
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const std::vector<bench::Contender> contenders = {
        {"ours", [&] { counter.creatEdgeImg(0, 0, 1); }},
        {"OpenCV",
         [&] {
             cv::threshold(grey, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
             cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
             benchmark::DoNotOptimize(stats.data);
         }},
    };
    bench::RunRounds(state, contenders);
    state.counters["objects"] = counter.getObjCounts();
}

BENCHMARK(BM_Labelling)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AutomaticCount)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void Print(const char* what, const bench::Figures& s, const char* aim)
{
    double ratio = 0;
    if (!bench::Ratio(s, "OpenCV", "ours", &ratio))
        return;
    std::printf("%s on %dx%d, one thread (median of interleaved rounds): ours %.2f ms, OpenCV "
                "%.2f ms, OpenCV / ours = %.2f%s\n",
                what, kWidth, kHeight, s.at("ours") * 1e3, s.at("OpenCV") * 1e3, ratio, aim);
}

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    bench::Figures labelling;
    bench::Figures automatic;
    return bench::RunBenchmarks(
        argc, argv,
        [&](const bench::Run& run) {
            if (!bench::IsTimedRun(run) || run.error_occurred)
                return;
            bench::KeepRoundMedians(run, run.run_name.function_name == "BM_Labelling" ? labelling
                                                                                      : automatic);
        },
        [&] {
            Print("labelling with statistics", labelling, " (aim at least 1.0)");
            Print("whole automatic count", automatic, "");
        });
}
