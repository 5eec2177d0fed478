// A camera model's colour interpolation and frame turn on its full 4608 x 3288 frame (the
// textured scene) on one thread, each against OpenCV (one thread) on the same frame, in
// interleaved rounds: the interpolation against cvtColor with the Bayer code of the same layout,
// the turn of flip mode 4 against OpenCV's rotate by 90 degrees clockwise into a second image.
// Equal work: the demosaics read the whole raw frame and write a whole frame of blue-green-red
// pixels; the turns read every sample once and write the turned frame (each after the same copy
// of the raw frame).
#pragma once

#include "BenchFrames.h"
#include "BenchSupport.h"

#include "pipeline/BayerSteps.h"
#include "pipeline/FrameRotation.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {

inline constexpr int kFrameStepWidth = 4608;
inline constexpr int kFrameStepHeight = 3288;

struct FrameStepCase {
    const char* demosaicName;
    pixlynx::pipeline::InterpolationFn demosaic;
    const char* openCvName;
    int openCvCode; // cv::COLOR_Bayer..2BGR of the same layout
    const char* turnName;
    pixlynx::pipeline::RotationForm turn;
};

inline const std::vector<BYTE>& FrameStepRaw()
{
    static const std::vector<BYTE> frame =
        MakeBayerFrame(kTexturedScene, kFrameStepWidth, kFrameStepHeight);
    return frame;
}

// Each iteration is one round: each contender once.
inline void RunFrameStepRounds(benchmark::State& state, const FrameStepCase& c)
{
    constexpr int kW = kFrameStepWidth;
    constexpr int kH = kFrameStepHeight;
    constexpr int kTurnFlipMode = 4;
    const std::vector<BYTE>& raw = FrameStepRaw();
    const size_t pixels = static_cast<size_t>(kW) * kH;
    std::vector<BYTE> rgb(pixels * 3);
    std::vector<BYTE> turned(raw);
    std::vector<BYTE> scratch(pixels);
    const cv::Mat source(kH, kW, CV_8UC1, const_cast<BYTE*>(raw.data()));
    cv::Mat bgr(kH, kW, CV_8UC3);
    cv::Mat rotated(kW, kH, CV_8UC1);
    const std::vector<Contender> contenders = {
        {c.demosaicName,
         [&] {
             c.demosaic(kW, kH, rgb.data(), raw.data());
             benchmark::DoNotOptimize(rgb.data());
         }},
        {c.openCvName,
         [&] {
             cv::cvtColor(source, bgr, c.openCvCode);
             benchmark::DoNotOptimize(bgr.data);
         }},
        {c.turnName,
         [&] {
             int width = kW;
             int height = kH;
             std::memcpy(turned.data(), raw.data(), pixels);
             pixlynx::pipeline::RotateRawFrame(c.turn, kTurnFlipMode, width, height, scratch.data(),
                                               scratch.size(), turned.data());
             benchmark::DoNotOptimize(turned.data());
         }},
        {"OpenCV rotate",
         [&] {
             std::memcpy(turned.data(), raw.data(), pixels);
             cv::rotate(source, rotated, cv::ROTATE_90_CLOCKWISE);
             benchmark::DoNotOptimize(rotated.data);
         }},
    };
    RunRounds(state, contenders);
}

// Runs the registered rounds and prints both ratios under the title.
inline int RunFrameStepMain(int argc, char** argv, const char* title, const FrameStepCase& c)
{
    cv::setNumThreads(1);
    return RunRoundBenchmarks(argc, argv, [&](const Figures& seconds) {
        std::printf("%s %dx%d on one thread (median of interleaved rounds):\n", title,
                    kFrameStepWidth, kFrameStepHeight);
        PrintOpenCvRatio(seconds, c.openCvName, c.demosaicName, 20);
        PrintOpenCvRatio(seconds, "OpenCV rotate", c.turnName, 20);
    });
}

} // namespace bench
