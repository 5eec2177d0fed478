// The Bayer steps of a camera model: a table of its own replaces the base steps wherever the
// pipeline runs them (the base conversion's variants, Bayer filters and fast demosaic, and the
// frame pipeline's colour gains on the fast and the scalar paths); a null table is the base.
#include "pipeline/BayerSteps.h"
#include "PipelineDevice.h"
#include "pipeline/FramePipeline.h"
#include "pipeline/PixelPaths.h"
#include "pipeline/RawConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pp = pixlynx::pipeline;

namespace {

using pipelinetest::Frame;
using pipelinetest::RandomBytes;

// Marks of the replaced steps: each writes its own value, so the picture names the step that
// made it.
constexpr BYTE kVariantMark = 0x40;
constexpr BYTE kRowMark = 0x41;
constexpr BYTE kSharpenMark = 0x42;
constexpr BYTE kGainsMark = 0x43;

template <int Variant>
void MarkVariant(int width, int height, BYTE* output, const BYTE* /*raw*/)
{
    std::fill_n(output, static_cast<size_t>(width) * height * 3, BYTE(kVariantMark + Variant));
}

void MarkRow(int width, int /*height*/, BYTE* outputRow, const BYTE* /*raw*/)
{
    std::fill_n(outputRow, static_cast<size_t>(width) * 3, kRowMark);
}

void MarkSharpen(int width, int height, BYTE* raw)
{
    std::fill_n(raw, static_cast<size_t>(width) * height, kSharpenMark);
}

void MarkGains(int width, int height, BYTE* raw, const pp::BayerGainTables& /*gains*/)
{
    std::fill_n(raw, static_cast<size_t>(width) * height, kGainsMark);
}

// The base steps with variants 0 (set A, flip 0), 8 (set C, flip 0) and 11 (set C, flip 3), the
// fast row, the sharpening and the gains replaced.
pp::BayerSteps ModelSteps()
{
    pp::BayerSteps steps = pp::BaseBayerSteps();
    steps.interpolate[0] = MarkVariant<0>;
    steps.interpolate[8] = MarkVariant<8>;
    steps.interpolate[11] = MarkVariant<11>;
    steps.fastDemosaicRow = MarkRow;
    steps.sharpen = MarkSharpen;
    steps.applyGains = MarkGains;
    return steps;
}

TEST(BayerStepsTest, BaseConversionRunsTheModelsVariantsFiltersAndFastRow)
{
    const pp::BayerSteps steps = ModelSteps();
    constexpr int kW = 16;
    constexpr int kH = 8;
    struct Case {
        int colorMode;
        int flipMode;
        int height;
        BYTE mark;
    };
    const Case cases[] = {
        {0, 0, kH, kVariantMark + 8},
        {5, 3, kH, kVariantMark + 11},
        {3, 4, kH, kVariantMark},
        {0, 0, 4, kRowMark},
        {2, 0, kH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colorMode << " " << c.flipMode << " " << c.height);
        pp::ConversionSettings s;
        s.steps = &steps;
        s.colorMode = c.colorMode;
        s.flipMode = c.flipMode;
        pp::BayerSettings bayer;
        Frame raw = RandomBytes(kW * kH, 3);
        Frame rgb(kW * kH * 3, 0);
        ASSERT_EQ(pp::RawToRgbBase(s, bayer, kW, c.height, rgb.data(), raw.data()), 0);
        const size_t bytes = static_cast<size_t>(kW) * c.height * (c.colorMode == 3 ? 1 : 3);
        if (c.mark != 0) {
            // The fast row leaves the last pixel of each row pair's first row to the copy.
            const auto marked = std::count(rgb.begin(), rgb.begin() + bytes, c.mark);
            EXPECT_GE(marked, static_cast<long>(bytes) - 3 * c.height / 2);
            continue;
        }
        // Variant 4 is the base's: the base and the model's conversions agree.
        Frame baseRgb(rgb.size(), 0);
        Frame baseRaw = RandomBytes(kW * kH, 3);
        s.steps = nullptr;
        ASSERT_EQ(pp::RawToRgbBase(s, bayer, kW, kH, baseRgb.data(), baseRaw.data()), 0);
        EXPECT_EQ(rgb, baseRgb);
    }
    // The Bayer filter of kind 1 is the model's sharpening.
    Frame raw(kW * kH, 7);
    pp::BayerSettings bayer;
    pp::ApplyBayerFilter(kW, kH, raw.data(), nullptr, 16, 1, bayer, &steps);
    EXPECT_EQ(std::count(raw.begin(), raw.end(), kSharpenMark), kW * kH);
}

TEST(BayerStepsTest, FramePipelineRunsTheModelsGainsOnEveryPath)
{
    const pp::BayerSteps steps = ModelSteps();
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast);
        pp::SetFastPixelPaths(fast);
        pipelinetest::PipelineDevice device(16, 8);
        pp::FrameSettings s;
        s.steps = &steps;
        s.colorMode = 4; // the raw bytes, as the steps left them
        s.bitCount = 8;
        const pp::FrameResult r =
            device.pipeline.Run(s, device.Tables(), {}, device.Buffers(), 16, 8);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(std::count(device.rgb.begin(), device.rgb.begin() + 16 * 8, kGainsMark), 16 * 8);
    }
    pp::SetFastPixelPaths(true);
}

} // namespace
