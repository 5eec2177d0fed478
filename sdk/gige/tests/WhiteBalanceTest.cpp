// The software white balance of CImageAlgorithm: the measurement by statistics phase and
// window, the gain tables, their use on frames, and the values in "QMGE.ini" written, damaged
// and read back.
#include "CImageAlgorithm.h"
#include "ImageAlgorithmCameraDouble.h"

#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace netlynx {
namespace {

using testing::ImageAlgorithmCameraDouble;

// The fixture's camera reports this type id. The file tests rely on it mapping to the section
// CCD140C_AWB, so the two have to change together.
constexpr DWORD kCcd140c = 0x00014000;

// Returns the values in the order red, green, blue. The call's result is checked with EXPECT, so a
// failing call is reported and the test still goes on with what the array holds, zeros where
// nothing was written.
std::array<int, 3> Values(const CImageAlgorithm& algorithm)
{
    std::array<int, 3> v{};
    EXPECT_EQ(algorithm.GetWhiteBalanceValues(&v[0], &v[1], &v[2]), kOk);
    return v;
}

pixels::ByteTable Identity()
{
    pixels::ByteTable t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<BYTE>(i);
    return t;
}

// The expected gain table: level i becomes i x numerator / denominator. Multiplying first keeps
// the fraction until the final truncation, and the cap at 255 comes before the cast, which would
// otherwise wrap. With Scaled(200, 40), level 51 gives 255 and level 52 gives 260, capped to 255.
// The denominator must not be zero.
pixels::ByteTable Scaled(int numerator, int denominator)
{
    pixels::ByteTable t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<BYTE>(std::min(255, i * numerator / denominator));
    return t;
}

// A frame whose RGGB sites (raw (0, 0) red) hold red, green and blue.
std::vector<BYTE> Mosaic(int width, int height, int red, int green, int blue)
{
    std::vector<BYTE> frame(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame[static_cast<size_t>(y) * width + x] = static_cast<BYTE>(
                y % 2 == 0 ? (x % 2 == 0 ? red : green) : (x % 2 == 0 ? green : blue));
    return frame;
}

// Google Test builds a new fixture for each test, so each one starts with its own folder, camera
// and algorithm, and no "QMGE.ini" is carried from one test to the next.
class WhiteBalanceTest : public ::testing::Test {
protected:
    WhiteBalanceTest() : algorithm(folder.WideFolder())
    {
        camera.typeId = kCcd140c;
        algorithm.SetCamera(&camera);
        // Kinds 1 and 2 refuse white balance with kNotSupported; kind 0 lets the request in
        // Measure succeed.
        algorithm.SetSensorKind(0);
    }

    // Requests a measurement, then passes one frame through the step that carries it out. The
    // first argument stays 0, so the gain tables are not switched on for that frame. A failed
    // ASSERT leaves this helper but not the calling test.
    void Measure(int width, int height, std::vector<BYTE>& frame)
    {
        ASSERT_EQ(algorithm.SetWhiteBalance(0, 1, 0, 0), kOk);
        algorithm.WhiteBalanceStep(width, height, frame.data());
    }

    // Declared before the algorithm because members are built in this order and destroyed in
    // reverse: the algorithm takes its folder path from here and holds a pointer to the camera, so
    // both must outlive it.
    testsupport::TempDir folder;
    ImageAlgorithmCameraDouble camera;
    CImageAlgorithm algorithm;
};

TEST_F(WhiteBalanceTest, UniformGreyGivesEqualValuesAndABlueTableSixLevelsLower)
{
    std::vector<BYTE> grey(64 * 64, 128);
    Measure(64, 64, grey);
    EXPECT_EQ(Values(algorithm), (std::array<int, 3>{128, 128, 128}));
    const auto tables = algorithm.GainTables();
    EXPECT_EQ(tables[0], Identity());
    EXPECT_EQ(tables[1], Identity());
    // The blue table aims six below the largest value, 128 - 6 = 122, so a blue level of 128
    // becomes 122 while red and green stay as they are.
    EXPECT_EQ(tables[2], Scaled(122, 128));
}

TEST_F(WhiteBalanceTest, SitesFollowTheStatisticsPhase)
{
    // In phases 2 and 4 the red and blue means both come from green sites and read 100, while the
    // green mean mixes the other two: (200 + 40) / 2 = 120.
    struct Case {
        int phase;
        std::array<int, 3> values;
    };
    // The RGGB mosaic of red 200, green 100, blue 40 read in each phase: phases 2 and 4 see
    // greens where the mosaic has red and blue, and the means of 4 x sum / N count them so.
    for (const Case& c : {Case{3, {200, 100, 40}}, Case{1, {40, 100, 200}},
                          Case{2, {100, 120, 100}}, Case{4, {100, 120, 100}}}) {
        algorithm.SetStatisticsPhase(c.phase);
        std::vector<BYTE> frame = Mosaic(16, 8, 200, 100, 40);
        Measure(16, 8, frame);
        EXPECT_EQ(Values(algorithm), c.values) << "phase " << c.phase;
    }
    // Red 200, green 100, blue 40: red and green tables scale to 200, blue to 194.
    algorithm.SetStatisticsPhase(3);
    std::vector<BYTE> frame = Mosaic(16, 8, 200, 100, 40);
    Measure(16, 8, frame);
    const auto tables = algorithm.GainTables();
    EXPECT_EQ(tables[0], Scaled(200, 200));
    EXPECT_EQ(tables[1], Scaled(200, 100));
    // Blue level 40 becomes 194, level 52 becomes 252, and level 53 would be 257 and is capped at
    // 255.
    EXPECT_EQ(tables[2], Scaled(194, 40));
}

TEST_F(WhiteBalanceTest, RegionNeedsAllValuesAboveZeroAndIsClippedAndUsedOnce)
{
    // Top-left quadrant 50, the rest 128: the whole frame reads (50 + 3 x 128) / 4 = 108.
    std::vector<BYTE> frame(64 * 64, 128);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            frame[static_cast<size_t>(y) * 64 + x] = 50;
    struct Case {
        int region[4];
        int value;
    };
    // The four numbers are two corners. The first case has zeros and the last negatives, so both
    // fall back to the whole frame, as does a region starting at 70, outside the 64 pixels. The
    // third is cut to the frame's edge and sees just the 128 area.
    for (const Case& c :
         {Case{{0, 0, 32, 32}, 108}, Case{{2, 2, 32, 32}, 50}, Case{{40, 40, 1000, 1000}, 128},
          Case{{70, 70, 90, 90}, 108}, Case{{-1, -1, -1, -1}, 108}}) {
        algorithm.SetRegion(c.region[0], c.region[1], c.region[2], c.region[3]);
        Measure(64, 64, frame);
        EXPECT_EQ(Values(algorithm)[1], c.value) << c.region[0] << "," << c.region[1];
    }
    // The region is consumed by the measurement, and a request measures one frame only.
    algorithm.SetRegion(2, 2, 32, 32);
    Measure(64, 64, frame);
    EXPECT_EQ(Values(algorithm)[0], 50);
    Measure(64, 64, frame);
    EXPECT_EQ(Values(algorithm)[0], 108);
    // No new request precedes this frame; had it been measured, the values would drop to 10.
    std::vector<BYTE> dark(64 * 64, 10);
    algorithm.WhiteBalanceStep(64, 64, dark.data());
    EXPECT_EQ(Values(algorithm)[0], 108);
}

// Counting zero as one keeps the division in the gain table defined. Red then gets a gain of 90:
// level 1 becomes 90, 2 becomes 180, and 3 is capped at 255. No phase is set, so the default has
// to read raw (0, 0) as red.
TEST_F(WhiteBalanceTest, AMeanOfZeroCountsAsOne)
{
    std::vector<BYTE> frame = Mosaic(8, 8, 0, 90, 30);
    Measure(8, 8, frame);
    EXPECT_EQ(Values(algorithm), (std::array<int, 3>{1, 90, 30}));
    EXPECT_EQ(algorithm.GainTables()[0], Scaled(90, 1));
}

TEST_F(WhiteBalanceTest, AppliedTablesMakeTheMosaicNeutral)
{
    // Values set by hand give tables without the blue offset: 100 x 200 / 200, 50 x 200 / 100 and
    // 25 x 200 / 50 are all 100. With a blue target of 194 the last would be 97.
    algorithm.SetWhiteBalanceValues(200, 100, 50);
    ASSERT_EQ(algorithm.SetWhiteBalance(1, 0, 0, 0), kOk);
    // 9 x 3: an odd last column and row as well.
    std::vector<BYTE> frame = Mosaic(9, 3, 100, 50, 25);
    algorithm.WhiteBalanceStep(9, 3, frame.data());
    EXPECT_EQ(frame, std::vector<BYTE>(27, 100));
    // Switched off, frames pass unchanged.
    ASSERT_EQ(algorithm.SetWhiteBalance(0, 0, 0, 0), kOk);
    std::vector<BYTE> again = Mosaic(9, 3, 100, 50, 25);
    algorithm.WhiteBalanceStep(9, 3, again.data());
    EXPECT_EQ(again, Mosaic(9, 3, 100, 50, 25));
}

TEST_F(WhiteBalanceTest, ValuesOutsideTwoTo255AreIgnored)
{
    algorithm.SetWhiteBalanceValues(2, 255, 128);
    EXPECT_EQ(Values(algorithm), (std::array<int, 3>{2, 255, 128}));
    // Each triple has one value out of range and two valid ones. The earlier triple must survive
    // whole, so a bad value rejects all three together.
    for (const std::array<int, 3>& bad :
         {std::array<int, 3>{1, 128, 128}, std::array<int, 3>{128, 256, 128},
          std::array<int, 3>{128, 128, -5}}) {
        algorithm.SetWhiteBalanceValues(bad[0], bad[1], bad[2]);
        EXPECT_EQ(Values(algorithm), (std::array<int, 3>{2, 255, 128}));
    }
    int r = 0, g = 0;
    EXPECT_EQ(algorithm.GetWhiteBalanceValues(&r, &g, nullptr), kNullPointer);
}

TEST_F(WhiteBalanceTest, MonochromeSensorsHaveNoWhiteBalance)
{
    for (int kind : {1, 2}) {
        algorithm.SetSensorKind(kind);
        EXPECT_EQ(algorithm.SetWhiteBalance(1, 1, 0, 0), kNotSupported) << kind;
    }
    algorithm.SetSensorKind(3);
    EXPECT_EQ(algorithm.SetWhiteBalance(1, 1, 0, 0), kOk);
}

// The ids 0x00014001 and 0x10003601 differ by one from ids that have their own section, yet get
// the shared "AWB": a near match is not enough.
TEST(WhiteBalanceSectionTest, ModelsThatKeepAWhiteBalanceHaveTheirOwnSection)
{
    struct Case {
        DWORD typeId;
        const wchar_t* section;
    };
    for (const Case& c : {Case{0x10003600, L"CMOS36C_AWB"}, Case{0x000140B0, L"CCD140HC_AWB"},
                          Case{0x00020002, L"CCD200CII_AWB"}, Case{0x100E0000, L"CMOS1400_AWB"},
                          Case{0x100130B2, L"CMOS130CG_AWB"}, Case{0x100200B2, L"CMOS200CG_AWB"},
                          Case{0x00014001, L"AWB"}, Case{0x10003601, L"AWB"}, Case{0, L"AWB"}}) {
        EXPECT_EQ(WhiteBalanceSectionOf(c.typeId), c.section) << std::hex << c.typeId;
    }
    // With no camera set the section name is empty, which is different from the "AWB" of an
    // unlisted model.
    CImageAlgorithm detached(L"/nonexistent");
    EXPECT_EQ(detached.WhiteBalanceSection(), L"");
}

TEST_F(WhiteBalanceTest, FileIsWrittenByAMeasurementAndReadBack)
{
    std::vector<BYTE> frame = Mosaic(16, 8, 200, 100, 40);
    Measure(16, 8, frame);
    // Nothing here asks for a save: the measurement itself has to write the file.
    const std::string text = folder.ReadFile("QMGE.ini");
    EXPECT_NE(text.find("[CCD140C_AWB]"), std::string::npos) << text;
    for (const char* line : {"RValue=200", "GValue=100", "BValue=40"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;

    // A new camera object loads them, with tables that have no blue offset.
    CImageAlgorithm reloaded(folder.WideFolder());
    reloaded.SetCamera(&camera);
    ASSERT_EQ(reloaded.LoadWhiteBalance(), 1);
    EXPECT_EQ(Values(reloaded), (std::array<int, 3>{200, 100, 40}));
    // Blue now scales to 200 instead of the 194 used right after measuring, so level 40 becomes
    // 200.
    EXPECT_EQ(reloaded.GainTables()[2], Scaled(200, 40));

    // Another model's section is not there: every value is missing.
    ImageAlgorithmCameraDouble other;
    other.typeId = 0x10050000;
    CImageAlgorithm otherModel(folder.WideFolder());
    otherModel.SetCamera(&other);
    // The file exists, so loading still reports 1 although the section is absent; the missing
    // values become 1, not 0.
    ASSERT_EQ(otherModel.LoadWhiteBalance(), 1);
    EXPECT_EQ(Values(otherModel), (std::array<int, 3>{1, 1, 1}));
}

TEST_F(WhiteBalanceTest, DamagedValuesCountAsMissing)
{
    struct Case {
        const char* body;
        std::array<int, 3> values;
    };
    // Zero, text and negative numbers become 1, and "60x" keeps its leading digits. Loading
    // applies no upper limit: 100000 is accepted here, though SetWhiteBalanceValues ignores
    // anything above 255.
    for (const Case& c :
         {Case{"RValue=0\nGValue=abc\nBValue=-7\n", {1, 1, 1}}, Case{"RValue=40\n", {40, 1, 1}},
          Case{"RValue=90\nGValue=60x\nBValue=\n", {90, 60, 1}},
          Case{"RValue=100000\nGValue=3\nBValue=3\n", {100000, 3, 3}}}) {
        folder.WriteFile("QMGE.ini", std::string("[CCD140C_AWB]\n") + c.body);
        ASSERT_EQ(algorithm.LoadWhiteBalance(), 1);
        EXPECT_EQ(Values(algorithm), c.values) << c.body;
        // The largest loaded value is the target for all three channels, blue included. For 40, 1,
        // 1 the green table turns level 1 into 40 and caps from level 7, where 280 exceeds 255.
        const int largest = std::max({c.values[0], c.values[1], c.values[2]});
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(algorithm.GainTables()[channel], Scaled(largest, c.values[channel]))
                << c.body << " channel " << channel;
    }
}

TEST_F(WhiteBalanceTest, MissingFileLeavesTheIdentityUntilAValueIsSaved)
{
    // Without a file the load returns 0 and leaves the zeros of a new object, unlike a missing
    // section, which yields ones. It must not create the file either; setting values does that.
    ASSERT_EQ(algorithm.LoadWhiteBalance(), 0);
    EXPECT_EQ(Values(algorithm), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(algorithm.GainTables()[2], Identity());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "QMGE.ini"));
    algorithm.SetWhiteBalanceValues(30, 60, 90);
    EXPECT_NE(folder.ReadFile("QMGE.ini").find("BValue=90"), std::string::npos);

    // The folder does not exist, and saving reports 0 rather than creating it.
    CImageAlgorithm nowhere(folder.WidePath("no/such/folder"));
    nowhere.SetCamera(&camera);
    EXPECT_EQ(nowhere.SaveWhiteBalance(), 0);
    EXPECT_EQ(nowhere.LoadWhiteBalance(), 0);
}

// Both objects lack a camera and so use the same empty section name, which is why the second finds
// what the first wrote when its values were set.
TEST(WhiteBalanceDetachedTest, WithoutACameraTheSectionIsEmptyButTheValuesRoundTrip)
{
    testsupport::TempDir folder;
    CImageAlgorithm detached(folder.WideFolder());
    detached.SetWhiteBalanceValues(11, 22, 33);
    CImageAlgorithm reloaded(folder.WideFolder());
    ASSERT_EQ(reloaded.LoadWhiteBalance(), 1);
    EXPECT_EQ(Values(reloaded), (std::array<int, 3>{11, 22, 33}));
}

} // namespace
} // namespace netlynx
