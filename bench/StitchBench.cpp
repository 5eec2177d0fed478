// Stitching a row of four 1280 x 1024 tiles cut from one textured scene (overlaps of 300, 250
// and 200 pixels, a few rows of vertical offset, BMP files), one thread, in interleaved rounds:
// the stitching component from its paths to the stitched picture, against OpenCV's own
// stitcher in scan mode reading the same files. It prints OpenCV's time over ours.
#include "BenchSupport.h"
#include "StitchScene.h"

#include "seamkit/CImageStitching.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/stitching.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Cuts four tiles from a generated scene into a temporary folder, stitches those files in two ways
// in the same rounds and prints the ratio of their times. Tiles() writes the files on its first
// call, which BM_StitchRowOfFour makes before the rounds start. The contender lambdas leave their
// last result in locals of that function, which become counters after RunRounds. The names "ours"
// and "OpenCV" are also the keys that main looks up, so both places must change together.
constexpr int kTileWidth = 1280;
constexpr int kTileHeight = 1024;
constexpr int kTiles = 4;
// Each overlap is a tile's right edge minus the next corner: 0 + 1280 - 980 = 300, 980 + 1280 -
// 2010 = 250, 2010 + 1280 - 3090 = 200.
constexpr int kCornersX[kTiles] = {0, 980, 2010, 3090};
constexpr int kCornersY[kTiles] = {12, 6, 18, 9};

// The tiles as files in a folder of the benchmark's own, removed at exit.
struct TileFiles {
    TileFiles()
    {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        folder =
            std::filesystem::temp_directory_path() / ("stitch-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The scene is 3090 + 1280 = 4370 by 1054 pixels; the lowest tile ends at row 18 + 1024 =
        // 1042, so every cut lies inside it.
        const CxImage scene =
            seamtest::MakeScene(kCornersX[kTiles - 1] + kTileWidth, kTileHeight + 30, 2024);
        for (int i = 0; i < kTiles; ++i) {
            const std::filesystem::path file = folder / ("tile" + std::to_string(i) + ".bmp");
            seamtest::SaveTile(scene, kCornersX[i], kCornersY[i], kTileWidth, kTileHeight,
                               file.wstring(), CXIMAGE_FORMAT_BMP);
            wide.push_back(file.wstring());
            narrow.push_back(file.string());
        }
        // Taken once wide is full: a push_back that reallocates moves the strings and can
        // invalidate earlier c_str() results.
        for (const std::wstring& w : wide)
            pointers.push_back(w.c_str());
    }
    ~TileFiles() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::vector<std::wstring> wide;
    std::vector<std::string> narrow;
    std::vector<const wchar_t*> pointers;
};

const TileFiles& Tiles()
{
    static const TileFiles tiles;
    return tiles;
}

void BM_StitchRowOfFour(benchmark::State& state)
{
    const TileFiles& tiles = Tiles();
    const wchar_t* const* rows[1] = {tiles.pointers.data()};
    // Stays 0 x 0 until a run has started and finished, which the check after the rounds relies
    // on.
    SIZE ours{0, 0};
    cv::Mat theirs;
    // -1 is none of the stitcher's status codes, so it shows that the lambda never got a status; 0
    // is success.
    int theirStatus = -1;
    const std::vector<bench::Contender> contenders = {
        {"ours",
         [&] {
             CImageStitching stitching(rows, kTiles, 1);
             if (stitching.startProgressing() && stitching.waitForFinish(600000))
                 benchmark::DoNotOptimize(stitching.getDstImage(ours));
         }},
        {"OpenCV",
         [&] {
             std::vector<cv::Mat> pictures;
             for (const std::string& file : tiles.narrow)
                 pictures.push_back(cv::imread(file, cv::IMREAD_COLOR));
             cv::Ptr<cv::Stitcher> stitcher = cv::Stitcher::create(cv::Stitcher::SCANS);
             theirStatus = static_cast<int>(stitcher->stitch(pictures, theirs));
             benchmark::DoNotOptimize(theirs.data);
         }},
    };
    bench::RunRounds(state, contenders);
    state.counters["ours_width"] = static_cast<double>(ours.cx);
    state.counters["ours_height"] = static_cast<double>(ours.cy);
    state.counters["opencv_width"] = theirs.cols;
    state.counters["opencv_status"] = theirStatus;
    if (ours.cx == 0)
        state.SkipWithError("the stitching component gave no result");
}

BENCHMARK(BM_StitchRowOfFour)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    return bench::RunRoundBenchmarks(argc, argv, [](const bench::Figures& seconds) {
        double ratio = 0;
        // A ratio above 1 means ours was faster: 900 ms against 300 ms prints 3.00.
        if (!bench::Ratio(seconds, "OpenCV", "ours", &ratio))
            return;
        std::printf("row of %d tiles of %dx%d, one thread (median of interleaved rounds): "
                    "ours %.0f ms, OpenCV scan stitcher %.0f ms, OpenCV / ours = %.2f\n",
                    kTiles, kTileWidth, kTileHeight, seconds.at("ours") * 1e3,
                    seconds.at("OpenCV") * 1e3, ratio);
    });
}
