// The computed luma/chroma stage against its table form over every blue, green and red value,
// in each of its forms (scalar, SSE2, AVX2), for several colour matrices and curves, and the
// sets it must leave to the tables.
#include "FusedKernels.h"
#include "LumaChromaKernels.h"
#include "pipeline/ColorMatrixTables.h"
#include "pipeline/ColorToneState.h"
#include "pipeline/PixelPaths.h"
#include "pipeline/ToneCurves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pp = pixlynx::pipeline;
namespace detail = pixlynx::pipeline::detail;

namespace {

using Frame = std::vector<BYTE>;

constexpr size_t kAllColours = size_t{1} << 24;

// Every colour once: pixel i has blue i & 255, green (i >> 8) & 255 and red i >> 16.
const Frame& AllColours()
{
    static const Frame frame = [] {
        Frame f(kAllColours * 3);
        for (size_t i = 0; i < kAllColours; ++i) {
            f[3 * i] = static_cast<BYTE>(i);
            f[3 * i + 1] = static_cast<BYTE>(i >> 8);
            f[3 * i + 2] = static_cast<BYTE>(i >> 16);
        }
        return f;
    }();
    return frame;
}

// The index of the first pixel where the frames differ, as text for the failure message.
std::string FirstDifference(const Frame& got, const Frame& expected)
{
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i]) {
            const size_t pixel = i / 3;
            return "pixel " + std::to_string(pixel) + " (blue " + std::to_string(pixel & 255) +
                   ", green " + std::to_string((pixel >> 8) & 255) + ", red " +
                   std::to_string(pixel >> 16) + ") byte " + std::to_string(i % 3) + ": " +
                   std::to_string(got[i]) + " instead of " + std::to_string(expected[i]);
        }
    }
    return "none";
}

struct ToneCase {
    const char* name;
    void (*set)(pp::ColorToneState&);
};

class LumaChromaAllInputs : public ::testing::TestWithParam<ToneCase> {
protected:
    void TearDown() override { pp::SetFastPixelPaths(true); }
};

TEST_P(LumaChromaAllInputs, EveryFormEqualsTheTablesForEveryColour)
{
    pp::ColorToneState state;
    GetParam().set(state);
    const auto tables = state.Tables();
    detail::LumaChromaConstants k{};
    ASSERT_TRUE(detail::ComputeLumaChromaConstants(*tables, &k));

    Frame ycc = AllColours();
    pp::RgbToYccMatrix(*tables->matrix, ycc.data(), 4096, 4096);
    pp::ApplyLumaChromaCurves(ycc.data(), 4096, 4096, tables->lumaCurve, tables->chromaCurve);
    Frame bgr = ycc;
    pp::YccToRgb(bgr.data(), 4096, 4096);

    bool allLevels = true;
    for (pp::PixelPathLevel level :
         {pp::PixelPathLevel::Scalar, pp::PixelPathLevel::Sse2, pp::PixelPathLevel::Avx2}) {
        pp::SetPixelPathLimit(level);
        if (pp::ActivePixelPathLevel() != level) {
            allLevels = false;
            continue;
        }
        for (auto output : {detail::LumaChromaOutput::Ycc, detail::LumaChromaOutput::Bgr}) {
            const Frame& expected = output == detail::LumaChromaOutput::Ycc ? ycc : bgr;
            Frame got = AllColours();
            detail::LumaChromaComputed(k, got.data(), kAllColours, output);
            ASSERT_TRUE(got == expected)
                << "level " << static_cast<int>(level) << " output " << static_cast<int>(output)
                << ": " << FirstDifference(got, expected);
        }
    }
    if (!allLevels) {
        GTEST_SKIP() << "the processor or PIXLYNX_SCALAR_PIXELS / PIXLYNX_SSE2_PIXELS leaves out "
                        "some forms; the others were checked";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tones, LumaChromaAllInputs,
    ::testing::Values(
        ToneCase{"Defaults", [](pp::ColorToneState&) {}},
        ToneCase{"IdentityMatrixHighContrastLowSaturation",
                 [](pp::ColorToneState& s) {
                     ASSERT_EQ(s.SetParams({256, 0, 0, 256, 0, 0, 16}), 0);
                     s.SetContrastValue(32, 0); // knee byte 255: the whole curve is steepened
                     s.SetSaturation(1);
                 }},
        ToneCase{"StrongMatrixFlatLumaFullSaturation",
                 [](pp::ColorToneState& s) {
                     ASSERT_EQ(s.SetParams({382, -139, -119, 378, -41, -170, 0}), 0);
                     s.BuildLumaCurve(16, 40); // a slope below 1 that lifts the shadows
                     s.SetSaturation(16);
                 }},
        ToneCase{"WeightsAtTheEdgeOfSixteenBits",
                 [](pp::ColorToneState& s) {
                     // aR = 0.299 x 32767 + 0.587 x 16000 + 0.114 x 8000, and Cr / Cb weights
                     // of the same size with both signs: the stages saturate and clamp.
                     ASSERT_EQ(s.SetParams({32767, -20000, 16000, -16000, 8000, 300, 0}), 0);
                     s.BuildLumaCurve(63, 10);
                     s.SetSaturation(12);
                 }}),
    [](const ::testing::TestParamInfo<ToneCase>& param) { return std::string(param.param.name); });

TEST(LumaChromaConstants, SetsOutsideTheComputedFormStayWithTheTables)
{
    detail::LumaChromaConstants k{};
    {
        pp::ColorToneState s;
        pp::ByteLut own{};
        for (int i = 0; i < 256; ++i) {
            own[i] = static_cast<BYTE>(255 - i);
        }
        s.SetLumaCurve(own);
        EXPECT_FALSE(detail::ComputeLumaChromaConstants(*s.Tables(), &k))
            << "a model's own luma curve is looked up";
        s.SetContrastValue(16, 0);
        EXPECT_TRUE(detail::ComputeLumaChromaConstants(*s.Tables(), &k))
            << "a rebuilt curve is computed again";
    }
    {
        pp::ColorToneState s;
        // Rb = Gb = Bb = 256 + 65536: the blue weight of luma is 65792.
        ASSERT_EQ(s.SetParams({-32768, -32768, -32768, -32768, -32768, -32768, 0}), 0);
        EXPECT_FALSE(detail::ComputeLumaChromaConstants(*s.Tables(), &k))
            << "weights beyond 16 bits are looked up";
    }
}

// The fused stage takes the computed form where it can and the fused tables where it cannot;
// both give the bytes of the steps one by one on a random picture.
TEST(FusedLumaChroma, ComputedAndTableFormsAgreeWithTheSteps)
{
    const auto makeOwnCurve = [](pp::ColorToneState& s) {
        pp::ByteLut own{};
        for (int i = 0; i < 256; ++i) {
            own[i] = static_cast<BYTE>((i * 7) & 0xFF);
        }
        s.SetLumaCurve(own);
    };
    for (bool own : {false, true}) {
        pp::ColorToneState s;
        if (own) {
            makeOwnCurve(s);
        }
        const auto tables = s.Tables();
        detail::FusedLumaChroma fused;
        fused.Reserve();
        ASSERT_TRUE(fused.Prepare(tables));
        EXPECT_EQ(fused.Computed(), !own);
        Frame picture(AllColours().begin(), AllColours().begin() + 3 * 1000003);
        Frame expected = picture;
        pp::RgbToYccMatrix(*tables->matrix, expected.data(), 1000003, 1);
        pp::ApplyLumaChromaCurves(expected.data(), 1000003, 1, tables->lumaCurve,
                                  tables->chromaCurve);
        Frame ycc = picture;
        fused.MatrixAndCurves(ycc.data(), 1000003);
        EXPECT_TRUE(ycc == expected) << "own curve " << own;
        pp::YccToRgb(expected.data(), 1000003, 1);
        fused.WholeStage(picture.data(), 1000003);
        EXPECT_TRUE(picture == expected) << "own curve " << own;
    }
}

} // namespace
