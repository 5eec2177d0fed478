// The picture commands' two pixel kernels on a 2592 x 1944 grey picture (the textured scene)
// on one thread, in interleaved rounds against OpenCV on the same picture: the edge detector
// against OpenCV's Canny (3 x 3 Sobel, thresholds 50 and 150), and the 3 x 3 blur
// 1 1 1 / 1 8 1 / 1 1 1 over 16 of the picture kit's Filter against OpenCV's filter2D with the
// same kernel and replicated borders. The kit filters in place, so its later rounds blur an
// already blurred picture: the same work on the same number of pixels.
#include "BenchFrames.h"
#include "BenchSupport.h"

#include "CannyEdgeDetector.h"
#include "cximage/CxImage.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr long kBlurKernel[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};

const std::vector<BYTE>& GreyPicture()
{
    static const std::vector<BYTE> picture =
        bench::MakeBayerFrame(bench::kTexturedScene, kWidth, kHeight);
    return picture;
}

void BM_PictureFilterRounds(benchmark::State& state)
{
    const std::vector<BYTE>& grey = GreyPicture();
    std::vector<BYTE> edges(grey.size());
    const cv::Mat source(kHeight, kWidth, CV_8UC1, const_cast<BYTE*>(grey.data()));
    cv::Mat cvEdges(kHeight, kWidth, CV_8UC1);
    cv::Mat cvBlurred(kHeight, kWidth, CV_8UC1);
    cv::Mat kernel(3, 3, CV_32F);
    for (int i = 0; i < 9; ++i)
        kernel.at<float>(i / 3, i % 3) = static_cast<float>(kBlurKernel[i]) / 16.0f;
    CxImage picture;
    picture.CreateFromArray(grey.data(), kWidth, kHeight, 8, kWidth, false);
    const std::vector<bench::Contender> contenders = {
        {"Canny",
         [&] {
             CannyEdgeDetector(grey.data(), kWidth, kHeight, 0.1, 0.9, 0.76, edges.data());
             benchmark::DoNotOptimize(edges.data());
         }},
        {"OpenCV Canny",
         [&] {
             cv::Canny(source, cvEdges, 50, 150, 3, false);
             benchmark::DoNotOptimize(cvEdges.data);
         }},
        {"Blur",
         [&] {
             picture.Filter(kBlurKernel, 3, 16, 0);
             benchmark::DoNotOptimize(picture.GetBits());
         }},
        {"OpenCV filter2D",
         [&] {
             cv::filter2D(source, cvBlurred, -1, kernel, cv::Point(-1, -1), 0,
                          cv::BORDER_REPLICATE);
             benchmark::DoNotOptimize(cvBlurred.data);
         }},
    };
    bench::RunRounds(state, contenders);
}

BENCHMARK(BM_PictureFilterRounds)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void PrintRatio(const bench::Figures& s, const char* ours, const char* theirs, const char* aim)
{
    double ratio = 0;
    if (!bench::Ratio(s, theirs, ours, &ratio))
        return;
    std::printf("  %-6s %.2f ms, %s %.2f ms, %s / ours = %.2f (aim: %s)\n", ours, s.at(ours) * 1e3,
                theirs, s.at(theirs) * 1e3, theirs, ratio, aim);
}

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    return bench::RunRoundBenchmarks(argc, argv, [](const bench::Figures& seconds) {
        std::printf("picture filters on a %dx%d grey picture, one thread (median of "
                    "interleaved rounds):\n",
                    kWidth, kHeight);
        PrintRatio(seconds, "Canny", "OpenCV Canny", "at least 0.5");
        PrintRatio(seconds, "Blur", "OpenCV filter2D", "at least 1");
    });
}
