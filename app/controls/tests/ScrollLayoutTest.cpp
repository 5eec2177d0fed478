// The scrolling layout of the thumbnail pane (16-pixel bars) and the picture preview (17):
// centring, the bars content needs, the usable area, the kept offset and the scroll steps.
#include "ScrollLayout.h"

#include "win32/controls.h"

#include <gtest/gtest.h>

namespace {

using namespace appcontrols;

// Checks the scrolling arithmetic on plain numbers, without a window. LayoutScroll turns client
// size, content size, bar thickness and the previous offset into bars, centring, usable area and a
// corrected offset; ScrollOffset turns one scroll code into the next offset. Both keep an offset
// between 0 and the content size less the usable size. A bar on one side takes room from the
// other, which is why the cases sit just at and just over that limit: with 16-pixel bars a height
// of 184 fits beside a horizontal bar in 200, and 185 does not.
TEST(ScrollLayout, BarsAndCentringOverSizes)
{
    struct Case {
        const char* what;
        int bar;
        SIZE client, content;
        bool horizontal, vertical;
        // Half the free space of the whole client, rounded down and not reduced by the bars: 185
        // in 200 gives 7. It is 0 where the content is larger.
        POINT centre;
        SIZE usable;
    };
    const Case cases[] = {
        {"smaller: centred, no bar",
         16,
         {300, 200},
         {100, 120},
         false,
         false,
         {100, 40},
         {300, 200}},
        {"odd free space", 16, {301, 200}, {100, 119}, false, false, {100, 40}, {301, 200}},
        {"wider, low: one bar", 16, {300, 200}, {600, 150}, true, false, {0, 25}, {300, 184}},
        {"wider, high enough to need the other",
         16,
         {300, 200},
         {600, 185},
         true,
         true,
         {0, 7},
         {284, 184}},
        {"just fits the height left", 16, {300, 200}, {600, 184}, true, false, {0, 8}, {300, 184}},
        {"taller, narrow", 16, {300, 200}, {100, 400}, false, true, {100, 0}, {284, 200}},
        {"taller, wide enough to need the other",
         16,
         {300, 200},
         {290, 400},
         true,
         true,
         {5, 0},
         {284, 184}},
        {"both larger", 17, {200, 200}, {300, 300}, true, true, {0, 0}, {183, 183}},
        {"preview: wider, just too high",
         17,
         {200, 200},
         {300, 190},
         true,
         true,
         {0, 5},
         {183, 183}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollLayoutInput input;
        input.client = c.client;
        input.content = c.content;
        input.barSize = c.bar;
        const ScrollLayout layout = LayoutScroll(input);
        EXPECT_EQ(layout.horizontalBar, c.horizontal);
        EXPECT_EQ(layout.verticalBar, c.vertical);
        EXPECT_EQ(layout.centre.x, c.centre.x);
        EXPECT_EQ(layout.centre.y, c.centre.y);
        EXPECT_EQ(layout.usable.right, c.usable.cx);
        EXPECT_EQ(layout.usable.bottom, c.usable.cy);
        EXPECT_EQ(layout.horizontalPage, c.usable.cx);
        EXPECT_EQ(layout.verticalPage, c.usable.cy);
        // A bar's rectangle is checked only when the bar is shown. Each ends where the usable area
        // ends, so with both bars the corner between them stays free.
        if (c.vertical) {
            EXPECT_EQ(layout.verticalBarRect.left, c.usable.cx);
            EXPECT_EQ(layout.verticalBarRect.right, c.usable.cx + c.bar);
            EXPECT_EQ(layout.verticalBarRect.bottom, c.usable.cy);
        }
        if (c.horizontal) {
            EXPECT_EQ(layout.horizontalBarRect.top, c.usable.cy);
            EXPECT_EQ(layout.horizontalBarRect.right, c.usable.cx);
        }
    }
}

// Growth is measured against lastUsable: from 300 to 350 columns an offset of 300 drops by 50 to
// 250, and 20 would become -30 and stops at 0. A narrower client takes nothing off.
TEST(ScrollLayout, TheOffsetIsKeptAndAGrowthScrollsBack)
{
    struct Case {
        const char* what;
        POINT offset;
        SIZE lastUsable;
        SIZE client;
        POINT kept;
    };
    // 600 x 150 content: only the horizontal bar.
    const Case cases[] = {
        {"same size keeps it", {120, 0}, {300, 184}, {300, 200}, {120, 0}},
        {"at the end, 50 wider: back by the growth", {300, 0}, {300, 184}, {350, 200}, {250, 0}},
        {"narrower: kept", {120, 0}, {300, 184}, {250, 200}, {120, 0}},
        {"never below 0", {20, 0}, {300, 184}, {350, 200}, {0, 0}},
        {"an offset without its bar is 0", {0, 30}, {300, 184}, {300, 200}, {0, 0}},
        {"never past the content", {900, 0}, {300, 184}, {300, 200}, {300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollLayoutInput input;
        input.client = c.client;
        input.content = SIZE{600, 150};
        input.barSize = 16;
        input.offset = c.offset;
        input.lastUsable = c.lastUsable;
        const ScrollLayout layout = LayoutScroll(input);
        EXPECT_EQ(layout.offset.x, c.kept.x);
        EXPECT_EQ(layout.offset.y, c.kept.y);
    }
}

// Only SB_THUMBTRACK reads the track value, so SB_THUMBPOSITION with 20 leaves 140 as it is. A
// line is 5 pixels, cut at the ends: 298 + 5 becomes 300.
TEST(ScrollLayout, ScrollStepsMoveByLinesAndStopAtTheEnds)
{
    struct Case {
        UINT code;
        int offset, track;
        int expected;
    };
    // 600 pixels of content, 300 usable: offsets 0..300.
    const Case cases[] = {
        {SB_LINEDOWN, 100, 0, 105},
        {SB_LINEUP, 100, 0, 95},
        {SB_LINEUP, 3, 0, 0},
        {SB_LINEDOWN, 298, 0, 300},
        {SB_THUMBTRACK, 100, 250, 250},
        {SB_THUMBTRACK, 0, 999, 300},
        {SB_TOP, 140, 0, 0},
        {SB_BOTTOM, 140, 0, 300},
        {SB_PAGEDOWN, 140, 0, 140},
        {SB_THUMBPOSITION, 140, 20, 140},
        {SB_ENDSCROLL, 140, 0, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.offset);
        EXPECT_EQ(ScrollOffset(c.offset, c.code, c.track, 600, 300), c.expected);
    }
    // The end would be 200 - 300 = -100 here, so the limit at 0 has to win.
    EXPECT_EQ(ScrollOffset(0, SB_BOTTOM, 0, 200, 300), 0) << "content that fits does not scroll";
}

} // namespace
