// The FPGA family root: the twelve interpolation variants in the family's phase against a plain
// reading of their layouts, uniform frames, the enhanced mode's border fill, the fast demosaic
// row, the exposure conversion, the blanking limits and the [MT500C] colour section.
#include "ModelTestSupport.h"

#include "models/CQM500cfDevice.h"
#include "models/CQM500cfsmall.h"
#include "models/FpgaBayerSteps.h"

#include "pipeline/SensorColorFile.h"

#include "PythonCheck.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace pixlynx::models::test {
namespace {

namespace pp = pixlynx::pipeline;

using Family = Exposed<CQM500cfDevice>;

// The values also index the three sums in Reference, so they must stay 0, 1 and 2.
enum Site { kG, kR, kB };

// The site of raw sample (row, column) in the family's phase: green, red / blue, green.
Site FamilySite(int row, int column)
{
    // Only the lowest bit of each coordinate counts: sample (3, 2) reads kCell[1][0], a blue one.
    // Any 2 x 2 window therefore holds one red, one blue and two green samples, wherever it
    // starts.
    static constexpr Site kCell[2][2] = {{kG, kR}, {kB, kG}};
    return kCell[row & 1][column & 1];
}

// Where the picture row made from raw row y goes: h-1-y for kFlipped, y for kStraight, y+1 for
// kHigh. With h = 8 the windows start at rows 0..5, so these fill rows 7..2, 0..5 and 1..6. The
// two rows left over are the ones the row copies supply.
enum Map { kFlipped, kStraight, kHigh };

// One row of the family's variant table. Pixel and row numbers below 0 count from the end
// (-1 is w-1 or h-1).
struct VariantRow {
    // Index into the interpolate table that the test calls.
    int variant;
    // Set 0 writes one grey byte per pixel, set 1 the same grey three times, and set 2 blue,
    // green, red.
    int set; // 0 A, 1 B, 2 C
    Map map;
    bool mirrored;
    // Pixels fillFirst to fillLast, both included, take the value of pixel fillSource in the same
    // row. With w = 10, -3, -1, -4 means that pixels 7..9 copy pixel 6.
    int fillFirst, fillLast, fillSource;
    std::vector<std::pair<int, int>> rowCopies;
};

// Four variants for each of the three sets. Within a row, no copy reads a line that another copy
// writes, so the order of the copies doesn't affect the result; variants 3 and 7 list theirs in
// opposite orders.
const std::vector<VariantRow>& Table()
{
    static const std::vector<VariantRow> rows = {
        {0, 0, kFlipped, false, -3, -1, -4, {{1, 2}, {0, 2}}},
        {1, 0, kStraight, false, -4, -1, -5, {{-2, -3}, {-1, -3}}},
        {2, 0, kFlipped, true, 0, 3, 4, {{1, 2}, {0, 2}}},
        {3, 0, kHigh, true, 0, 2, 3, {{-1, -2}, {0, 1}}},
        {4, 1, kFlipped, false, -3, -1, -4, {{1, 2}, {0, 2}}},
        {5, 1, kStraight, false, -4, -1, -5, {{-2, -3}, {-1, -3}}},
        {6, 1, kFlipped, true, 0, 3, 4, {{1, 2}, {0, 2}}},
        {7, 1, kHigh, true, 0, 2, 3, {{0, 1}, {-1, -2}}},
        {8, 2, kFlipped, false, -4, -1, -5, {{1, 2}, {0, 2}}},
        {9, 2, kFlipped, true, 0, 3, 4, {{1, 2}, {0, 2}}},
        {10, 2, kStraight, false, -4, -1, -5, {{-2, -3}, {-1, -3}}},
        {11, 2, kStraight, true, 0, 2, 3, {{-2, -3}, {-1, -3}}},
    };
    return rows;
}

// With size 10, -1 gives 9 and -4 gives 6; zero and above pass unchanged.
int FromEnd(int value, int size)
{
    return value < 0 ? size + value : value;
}

// The variant as its table row reads: every window of row pairs 0 .. h/2-2, then the pixel fill
// of every row, then the row copies.
Frame Reference(const VariantRow& v, const Frame& raw, int w, int h)
{
    const int bytes = v.set == 0 ? 1 : 3;
    // 0xEE marks bytes that nothing has written, so a gap in the layout shows up as a difference
    // and not as a plausible black.
    Frame out(static_cast<size_t>(w) * h * bytes, 0xEE);
    // The windows slide by one row and one column. The last starts at row h-3 for an even h, so
    // raw row h-1 is never read.
    for (int y = 0; y < 2 * (h / 2 - 1); ++y) {
        const int row = v.map == kFlipped ? h - 1 - y : v.map == kStraight ? y : y + 1;
        for (int x = 0; x < 2 * (w / 2); ++x) {
            int sums[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // At x = w-1 the right-hand samples are the first ones of the next raw row.
                    // They are still inside the buffer, because y + dy stays below h-1, and the
                    // pixel made from them lies in the range the fill replaces: the last column,
                    // or column 0 when mirrored.
                    sums[FamilySite(y + dy, x + dx)] +=
                        raw[static_cast<size_t>(y + dy) * w + x + dx];
                }
            }
            BYTE* pixel =
                &out[(static_cast<size_t>(row) * w + (v.mirrored ? w - 1 - x : x)) * bytes];
            if (v.set == 2) {
                // Red and blue are single samples and the two greens add up to at most 510, so
                // after halving each value fits a byte.
                pixel[0] = static_cast<BYTE>(sums[kB]);
                pixel[1] = static_cast<BYTE>(sums[kG] >> 1);
                pixel[2] = static_cast<BYTE>(sums[kR]);
            } else {
                // The green sum holds two samples, so the weights are 3 for red, 6 for green and 1
                // for blue, ten in all. Red 100, greens 200 and 200, blue 50 give (3 x 500 + 50) /
                // 10 = 155.
                std::fill_n(pixel, bytes,
                            static_cast<BYTE>((3 * (sums[kR] + sums[kG]) + sums[kB]) / 10));
            }
        }
    }
    const size_t rowBytes = static_cast<size_t>(w) * bytes;
    // The fill also runs over the two rows that still hold 0xEE; the row copies below replace
    // them.
    for (int y = 0; y < h; ++y) {
        BYTE* line = &out[y * rowBytes];
        // The source pixel lies outside the filled range in each table row, so it keeps its value
        // while the range is written.
        for (int x = FromEnd(v.fillFirst, w); x <= FromEnd(v.fillLast, w); ++x) {
            std::copy_n(line + FromEnd(v.fillSource, w) * bytes, bytes, line + x * bytes);
        }
    }
    for (auto [dst, src] : v.rowCopies) {
        std::copy_n(out.begin() + FromEnd(src, h) * rowBytes, rowBytes,
                    out.begin() + FromEnd(dst, h) * rowBytes);
    }
    return out;
}

// The plain reading in Reference stands as the expected result, and every byte it produces has to
// match. Random samples make a wrong site, row or column show up.
TEST(FpgaFamilyTest, TwelveVariantsFollowTheirLayoutsInTheFamilysPhase)
{
    for (const auto& [w, h] : {std::pair{10, 8}, std::pair{12, 6}}) {
        const Frame raw = RandomBytes(static_cast<size_t>(w) * h, 11);
        for (const VariantRow& v : Table()) {
            SCOPED_TRACE(testing::Message() << "variant " << v.variant << " " << w << "x" << h);
            // Room for three bytes per pixel whatever the set. Variants 0..3 give one byte per
            // pixel, so the comparison covers only the length of the expected frame.
            Frame out(static_cast<size_t>(w) * h * 3, 0xEE);
            FpgaBayerSteps().interpolate[v.variant](w, h, out.data(), raw.data());
            const Frame expected = Reference(v, raw, w, h);
            EXPECT_EQ(Frame(out.begin(), out.begin() + expected.size()), expected);
        }
    }
}

// The weights of each path must add up to one, and no border may stay unwritten: the output starts
// at 0, so every byte has to be set to 77. Mode 1 isn't in the list; its borders have a test of
// their own below.
TEST(FpgaFamilyTest, UniformFrameGivesItsValueInEveryModeAndFlip)
{
    constexpr int kW = 16;
    constexpr int kH = 10;
    Family device;
    for (int mode : {0, 2, 3, 5}) {
        for (int flip = 0; flip <= 5; ++flip) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " flip " << flip);
            device.m_nColorMode = mode;
            device.m_nFlipMode = flip;
            Frame raw(kW * kH, 77);
            Frame rgb(kW * kH * 3, 0);
            ASSERT_EQ(device.RawToRgb(kW, kH, rgb.data(), raw.data(), 16, 0), 0);
            // Mode 3 gives one byte per pixel, 160 here, and the others three, 480.
            const size_t bytes = static_cast<size_t>(kW) * kH * (mode == 3 ? 1 : 3);
            EXPECT_EQ(std::count(rgb.begin(), rgb.begin() + bytes, 77), static_cast<long>(bytes));
        }
    }
    Frame raw(kW * 4, 77);
    Frame rgb(kW * 4 * 3, 0);
    // The loop leaves mode 5 behind, so the mode is set again; the flip mode stays at 5.
    device.m_nColorMode = 0;
    ASSERT_EQ(device.RawToRgb(kW, 4, rgb.data(), raw.data(), 16, 0), 0);
    EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 77), kW * 4 * 3)
        << "a frame of height 4 is interpolated like any other";
    EXPECT_EQ(device.RawToRgb(kW, kH, nullptr, raw.data(), 16, 0), device::kBadArgument);
}

// The enhanced mode's fill by flip mode (while white balance runs, so the picture is the
// interpolation and the fill alone): rows copied whole, then two edge pixels of every row.
TEST(FpgaFamilyTest, EnhancedModeFillsItsBordersByFlipMode)
{
    constexpr int kW = 12;
    constexpr int kH = 10;
    // firstPixel is the left one of the two edge pixels, and both take the colour of sourcePixel.
    struct Fill {
        int flip;
        std::vector<std::pair<int, int>> rows; // (row, its source)
        int firstPixel;
        int sourcePixel;
    };
    // Flips 0, 1 and 4 fill three rows at the start and two at the end, flips 2 and 3 two and
    // three. The edge pair is on the left, pixels 0 and 1 from 2, for flips 0, 2 and 4, and on the
    // right, pixels 10 and 11 from 9, for flips 1 and 3.
    const std::vector<Fill> fills = {
        {0, {{0, 3}, {1, 3}, {2, 3}, {kH - 2, kH - 3}, {kH - 1, kH - 3}}, 0, 2},
        {4, {{0, 3}, {1, 3}, {2, 3}, {kH - 2, kH - 3}, {kH - 1, kH - 3}}, 0, 2},
        {1, {{0, 3}, {1, 3}, {2, 3}, {kH - 2, kH - 3}, {kH - 1, kH - 3}}, kW - 2, kW - 3},
        {2, {{0, 2}, {1, 2}, {kH - 3, kH - 4}, {kH - 2, kH - 4}, {kH - 1, kH - 4}}, 0, 2},
        {3, {{0, 2}, {1, 2}, {kH - 3, kH - 4}, {kH - 2, kH - 4}, {kH - 1, kH - 4}}, kW - 2, kW - 3},
    };
    Family device;
    device.m_nColorMode = 1;
    device.m_bAWBRunning = 1;
    for (const Fill& f : fills) {
        SCOPED_TRACE(f.flip);
        device.m_nFlipMode = f.flip;
        Frame raw = RandomBytes(kW * kH, 5);
        Frame rgb(kW * kH * 3, 0);
        ASSERT_EQ(device.RawToRgb(kW, kH, rgb.data(), raw.data(), 16, 0), 0);
        const auto pixel = [&](int y, int x) {
            return Frame(rgb.begin() + (y * kW + x) * 3, rgb.begin() + (y * kW + x) * 3 + 3);
        };
        const auto row = [&](int y) {
            return Frame(rgb.begin() + y * kW * 3, rgb.begin() + (y + 1) * kW * 3);
        };
        for (auto [y, source] : f.rows) {
            EXPECT_EQ(row(y), row(source)) << "row " << y;
        }
        // Copied rows are included, so they must carry the filled edge pixels too.
        for (int y = 0; y < kH; ++y) {
            EXPECT_EQ(pixel(y, f.firstPixel), pixel(y, f.sourcePixel)) << "row " << y;
            EXPECT_EQ(pixel(y, f.firstPixel + 1), pixel(y, f.sourcePixel)) << "row " << y;
        }
        // Rows 5 and 6 are filled in none of the cases. If they were equal, the picture could be
        // flat and the comparisons above would prove nothing.
        EXPECT_NE(row(kH / 2), row(kH / 2 + 1)) << "the fixture's inner rows differ";
    }
}

// Each green is half of one sample from either row, halved before adding: 71 / 2 + 11 / 2 is 35 +
// 5 = 40, while halving the sum would give 41. Column 4 has no right neighbour and must keep its
// 0xAB.
TEST(FpgaFamilyTest, FastDemosaicRowReadsTheFamilysCellsAndLeavesTheLastPixel)
{
    // Two raw rows of five samples, 11..51 and 60..100. The greens are odd numbers, so the
    // truncation of each half is visible.
    const BYTE pair[10] = {11, 20, 31, 40, 51, 60, 71, 80, 91, 100};
    Frame out(5 * 3, 0xAB);
    FpgaFastDemosaicRow(5, 2, out.data(), pair);
    // Blue, green (halves truncated first), red for columns 0..3.
    const Frame expected = {60,
                            71 / 2 + 11 / 2,
                            20,
                            80,
                            71 / 2 + 31 / 2,
                            20,
                            80,
                            91 / 2 + 31 / 2,
                            40,
                            100,
                            91 / 2 + 51 / 2,
                            40,
                            0xAB,
                            0xAB,
                            0xAB};
    EXPECT_EQ(out, expected);
}

// The line lengths expected here and in the blanking test fit the width plus the larger of 900 and
// twice the horizontal blanking: 3492 with none, 3592 with 500. The time is lines x length / clock
// in MHz.
TEST(FpgaFamilyTest, ExposureFollowsTheLineLengthAndSpeedMode)
{
    Family device;
    device.m_nOutWidth = 2592;
    EXPECT_EQ(device.ExposureToTime(1000), 145500) << "1000 x (2592 + 900) / 24";
    EXPECT_EQ(device.ExposureFromTime(145500), 1000);
    device.m_nHBlank = 500;
    // 3592000 / 24 is 149666.67, so the integer division plus one is the rounded value, 149667.
    EXPECT_EQ(device.ExposureToTime(1000), 1000 * 3592 / 24 + 1) << "rounded";
    device.m_nHBlank = 0;
    device.m_CapInfo.Control = 0x10; // speed mode 0: 12 MHz
    EXPECT_EQ(device.ExposureToTime(1000), 291000);
    device.m_CapInfo.Control = 0x30; // speed mode 2: 48 MHz
    EXPECT_EQ(device.ExposureToTime(1000), 72750);
    // A time of 0 still gives one line, the lowest exposure.
    EXPECT_EQ(device.ExposureFromTime(0), 1);
    // At 48 MHz this would be about 14.8 million lines and is cut to 65535. The product 2^30 x 48
    // doesn't fit 32 bits, so the conversion needs a wider intermediate.
    EXPECT_EQ(device.ExposureFromTime(1 << 30), 65535);
}

// Values out of range are limited, not refused: the setters return 0 and store the nearest limit,
// 8..2047 for vertical and 0..4095 for horizontal blanking.
TEST(FpgaFamilyTest, BlankingIsLimitedAndATimedExposureFollowsTheLine)
{
    Family device;
    const std::pair<int, int> vertical[] = {{3, 8}, {5000, 2047}, {100, 100}};
    for (auto [value, stored] : vertical) {
        EXPECT_EQ(device.SetVBlank(value), 0);
        EXPECT_EQ(device.m_nVBlank, stored) << value;
    }
    const std::pair<int, int> horizontal[] = {{-1, 0}, {5000, 4095}, {700, 700}};
    for (auto [value, stored] : horizontal) {
        EXPECT_EQ(device.SetHBlank(value), 0);
        EXPECT_EQ(device.m_nHBlank, stored) << value;
    }
    // With the exposure held as a time, the lines follow the new line length.
    device.m_nOutWidth = 2592;
    device.m_nExposureUnit = 1;
    device.m_nExposureTime = 145500;
    // The loop left a blanking of 700, so this call changes the line back to 3492 and the held
    // time gives 145500 x 24 / 3492 = 1000 lines.
    ASSERT_EQ(device.SetHBlank(0), 0);
    EXPECT_EQ(device.m_CapInfo.Exposure, 1000u);
    ASSERT_EQ(device.SetHBlank(1296), 0);
    // 3492000 / 5184 is 673.6. Truncation would give 673, so this also fixes the rounding.
    EXPECT_EQ(device.m_CapInfo.Exposure, 674u) << "145500 x 24 / (2592 + 2592), rounded";
}

TEST(FpgaFamilyTest, ConstructionSetsTheFamilyDefaults)
{
    for (const bool small : {false, true}) {
        Exposed<CQM500cfsmall> smallDevice;
        Family device;
        // A generic lambda, since the two devices are unrelated types to the test and share only
        // the member names.
        const auto check = [](auto& d) {
            EXPECT_EQ(d.m_nReadModeDefault, 0x4006);
            EXPECT_EQ(d.m_nVBlank, 25);
            EXPECT_EQ(d.m_nVBlankDefault, 25);
            EXPECT_EQ(d.m_nHBlank, 0);
            EXPECT_EQ(d.m_nMirrorRight, 2);
            // Compares addresses: the device must use the family's one table, not a table with
            // equal contents.
            EXPECT_EQ(&d.BayerStepTable(), &FpgaBayerSteps());
        };
        if (small) {
            check(smallDevice);
            BYTE data[240] = {};
            // The small model refuses all four EEPROM calls, whole or by byte, although the buffer
            // is valid.
            EXPECT_EQ(smallDevice.EEProm_Set(data), device::kNotSupported);
            EXPECT_EQ(smallDevice.EEProm_Get(data), device::kNotSupported);
            EXPECT_EQ(smallDevice.EEProm_SetByte(0, 1, data), device::kNotSupported);
            EXPECT_EQ(smallDevice.EEProm_GetByte(0, 1, data), device::kNotSupported);
        } else {
            check(device);
        }
    }
}

// The software white balance reads the family's sites: red at even rows and odd columns, blue
// at odd rows and even columns; each channel's table lifts its mean to the largest.
TEST(FpgaFamilyTest, WhiteBalanceStatisticsReadTheFamilysSites)
{
    constexpr int kW = 16;
    constexpr int kH = 8;
    // The three means differ, so a statistic that reads the wrong site gives a different gain.
    const int values[3] = {100, 200, 50}; // red, green, blue
    Frame raw(kW * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Site site = FamilySite(y, x);
            raw[size_t(y) * kW + x] = static_cast<BYTE>(site == kR   ? values[0]
                                                        : site == kB ? values[2]
                                                                     : values[1]);
        }
    }
    Family device;
    device.ComputeRegionStatistics(raw.data(), kW, kH);
    // The largest mean is green's 200, which makes the factors 2 for red, 1 for green and 4 for
    // blue. GainTable is indexed red, green, blue.
    EXPECT_EQ(device.GainTable(0)[100], 200) << "red 100 lifted to green's 200";
    EXPECT_EQ(device.GainTable(1)[100], 100) << "green keeps its table";
    EXPECT_EQ(device.GainTable(2)[50], 200) << "blue 50 lifted to 200";
}

// The colour section in the process's current folder: missing, it gives the family's defaults;
// saved, another reader finds them under [MT500C].
TEST(FpgaFamilyTest, ColourSectionDefaultsAndWhatItSaves)
{
    testsupport::TempDir folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    {
        Family device;
        const pp::SensorColorParams p = device.ColorTone().Params();
        EXPECT_EQ(p.m_nRr, 367);
        EXPECT_EQ(p.m_nRg, -80);
        EXPECT_EQ(p.m_nGr, -34);
        EXPECT_EQ(p.m_nGg, 332);
        EXPECT_EQ(p.m_nBr, 21);
        EXPECT_EQ(p.m_nBg, -100);
        EXPECT_EQ(p.m_nBlkOffset, 10);
        // Returns the block offset, 10, the same value as m_nBlkOffset above.
        EXPECT_EQ(device.LoadParamFromIni(), 10);
        EXPECT_EQ(device.SaveParamToIni(), 0);
    }
    // A separate reader checks the file, so an error shared by the saving and loading code can't
    // hide. optionxform=str keeps the case of the key names, which configparser would otherwise
    // turn to lower case.
    const auto read = pipelinetest::RunPython(
        "import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str; "
        "c.read(sys.argv[1]); s=c[\"MT500C\"]; "
        "print(\" \".join(s[k] for k in "
        "(\"Rr\",\"Rg\",\"Gr\",\"Gg\",\"Br\",\"Bg\",\"BlkOffset\")))",
        (folder.Path() / "DllCfgFile.ini").string());
    // Restored before the skip below, which returns from the test, and before the temporary folder
    // is destroyed.
    std::filesystem::current_path(previous);
    if (!read) {
        GTEST_SKIP() << "python3 is missing";
    }
    EXPECT_EQ(*read, "367 -80 -34 332 21 -100 10\n");
}

} // namespace
} // namespace pixlynx::models::test
