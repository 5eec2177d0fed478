// The VX-series frame steps: the monochrome conversions of every slot and the border repair of
// every colour type and flip mode.
#include "models/VxFrameSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixlynx::models::vxframe {
namespace {

using Frame = std::vector<BYTE>;

TEST(VxFrameStepsTest, MonoConversionsPlaceRowsAndSamplesBySlot)
{
    const Frame raw = {1, 2, 3, 4, 5, 6}; // 3 x 2
    const Frame expected[4] = {
        {4, 5, 6, 1, 2, 3}, // rows in reverse order
        {1, 2, 3, 4, 5, 6}, // plain copy
        {6, 5, 4, 3, 2, 1}, // the whole frame reversed
        {3, 2, 1, 6, 5, 4}, // each row reversed
    };
    for (size_t slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        const size_t bytes = slot < 4 ? 1 : 3;
        Frame out(raw.size() * bytes, 0xEE);
        MonoConversions()[slot](3, 2, out.data(), raw.data());
        Frame want;
        for (BYTE v : expected[slot % 4]) {
            want.insert(want.end(), bytes, v);
        }
        EXPECT_EQ(out, want);
    }
}

// A frame whose every byte names its pixel (row x 16 + column); the repair copies pixels, so each
// byte afterwards names the pixel it came from.
Frame Named(int width, int height, size_t bytes)
{
    Frame frame;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            frame.insert(frame.end(), bytes, static_cast<BYTE>(r * 16 + c));
        }
    }
    return frame;
}

TEST(VxFrameStepsTest, BorderRepairCopiesTheTablesRowsAndPixels)
{
    constexpr int kW = 8;
    constexpr int kH = 6;
    const std::string rowsAll = "012345";
    const std::string rowsBoth = "222333";
    const std::string rowsBottom = "012333";
    const std::string colsAll = "01234567";
    struct Case {
        int colourType;
        int flipMode;
        std::string rows;    // the source row of every row
        std::string columns; // the source pixel of every pixel (of the copied row)
        bool firstRowKept;   // the first row keeps its columns
    };
    const Case cases[] = {
        {0, 0, rowsBoth, "22234444", false}, {1, 4, rowsBoth, "22234444", false},
        {5, 5, rowsBoth, "22234444", false}, {0, 2, rowsBoth, "22234444", false},
        {0, 1, rowsBoth, "23234567", true},  {0, 3, rowsBoth, "22234567", false},
        {2, 0, rowsAll, colsAll, false},     {2, 4, rowsBottom, colsAll, false},
        {2, 5, rowsAll, "22234567", false},  {2, 1, rowsBoth, "22234567", false},
        {2, 3, rowsBoth, "22234567", false}, {2, 2, rowsBoth, "01234444", false},
        {3, 0, rowsAll, colsAll, false},     {3, 4, rowsBottom, colsAll, false},
        {3, 5, rowsAll, "22234567", false},  {3, 1, rowsBoth, "22234567", false},
        {3, 2, rowsBoth, "01234566", false}, {3, 3, rowsAll, "22234567", false},
        {4, 1, rowsAll, colsAll, false},     {0, 6, rowsAll, colsAll, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.colourType << ", flip " << c.flipMode);
        const size_t bytes = c.colourType == 3 ? 1 : 3;
        Frame frame = Named(kW, kH, bytes);
        RepairBorders(c.colourType, c.flipMode, frame.data(), kW, kH);
        for (int r = 0; r < kH; ++r) {
            for (int x = 0; x < kW; ++x) {
                const int fromRow = c.rows[static_cast<size_t>(r)] - '0';
                const int fromColumn =
                    r == 0 && c.firstRowKept ? x : c.columns[static_cast<size_t>(x)] - '0';
                const BYTE want = static_cast<BYTE>(fromRow * 16 + fromColumn);
                for (size_t b = 0; b < bytes; ++b) {
                    ASSERT_EQ(frame[(static_cast<size_t>(r) * kW + x) * bytes + b], want)
                        << "row " << r << ", pixel " << x;
                }
            }
        }
    }
}

TEST(VxFrameStepsTest, BorderRepairLeavesTooSmallFramesAlone)
{
    for (const auto& [w, h] : {std::pair{3, 6}, std::pair{8, 2}}) {
        Frame frame = Named(w, h, 3);
        const Frame before = frame;
        RepairBorders(0, 0, frame.data(), w, h);
        EXPECT_EQ(frame, before) << w << "x" << h;
    }
    RepairBorders(0, 0, nullptr, 8, 6);
}

// The monochrome 8-bit conversion of flip mode 1 and its repair: the raw frame reversed byte for
// byte, samples 0 and 1 of every row repeating sample 2, the first and last two rows repeating
// their inner neighbours.
TEST(VxFrameStepsTest, MonoFlipOneIsTheReversedFrameWithItsBordersRepaired)
{
    constexpr int kW = 6;
    constexpr int kH = 6;
    Frame raw(kW * kH);
    for (size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<BYTE>(i + 1);
    }
    Frame out(raw.size());
    MonoConversions()[2](kW, kH, out.data(), raw.data());
    RepairBorders(3, 1, out.data(), kW, kH);
    // Reversed, rows 2 and 3 are 24 .. 19 and 18 .. 13.
    const Frame rowTwo = {22, 22, 22, 21, 20, 19};
    const Frame rowThree = {16, 16, 16, 15, 14, 13};
    Frame expected;
    for (const Frame* row : {&rowTwo, &rowTwo, &rowTwo, &rowThree, &rowThree, &rowThree}) {
        expected.insert(expected.end(), row->begin(), row->end());
    }
    EXPECT_EQ(out, expected);
}

} // namespace
} // namespace pixlynx::models::vxframe
