// The colour popup's grid as pure functions: the cell of the opening colour, the arrow keys'
// cycle through cells and boxes, the layout with its screen edges, and the hit test.
#include "ColorGrid.h"

#include "win32/input.h"

#include <gtest/gtest.h>

using namespace appcontrols;

namespace {

// Checks the colour popup's geometry and key handling as plain calculations, without creating a
// window. Tables of cases go through one function at a time, and a SCOPED_TRACE names the case
// that fails. The layout and hit tests build their input with Input, pass it to LayoutColorGrid
// and question the layout that comes back, so their numbers rest on the sizes fixed there. Cells
// are indexes from 0 to 39, row by row with eight to a row; the boxes and "no cell" are special
// values used in place of an index.
constexpr COLORREF kNotInTable = RGB(1, 2, 3);

// A cell's index is also its place in the grid, so these spot checks pin the table's order. A
// colour inserted in the middle would shift later indexes here and in the tests below.
TEST(ColorGrid, TheTableHoldsTheFortyNamedColoursInRows)
{
    EXPECT_STREQ(ColorCell(0).name, L"Black");
    EXPECT_EQ(ColorCell(9).color, RGB(255, 104, 32));
    EXPECT_STREQ(ColorCell(35).name, L"Pale green ") << "with its trailing blank";
    EXPECT_EQ(ColorCell(39).color, RGB(255, 255, 255));
    EXPECT_EQ(kGridRows, 5);
}

// With eight to a row, pure blue at 13 is row 1, column 5. A colour outside the table falls to the
// custom box, or to kNoCell when there is none.
TEST(ColorGrid, TheChosenCellOfTheOpeningColour)
{
    struct Case {
        COLORREF color;
        bool hasDefault, hasCustom;
        int chosen;
    };
    const Case cases[] = {
        {kAutomaticColor, true, true, kDefaultBox},
        {kAutomaticColor, false, true, kCustomBox}, // no automatic box: not in the table
        {RGB(0, 0, 255), true, true, 13},
        {RGB(0, 0, 0), false, false, 0},
        {kNotInTable, true, true, kCustomBox},
        {kNotInTable, true, false, kNoCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.color << " " << c.hasDefault << c.hasCustom);
        EXPECT_EQ(FindChosenCell(c.color, c.hasDefault, c.hasCustom), c.chosen);
    }
}

// Forward the cycle runs through the cells, the custom box, the default box and back to cell 0,
// skipping an absent box. Up and down step by eight, but leaving the grid forgets the column:
// without boxes, down from 35 gives 0 and up from 4 gives 39. From kNoCell a forward key acts as
// from cell 39, a backward key as from cell 0.
TEST(ColorGrid, TheArrowKeysWalkOneCycleThroughTheBoxesAndCells)
{
    struct Case {
        int from;
        UINT vk;
        bool hasDefault, hasCustom;
        int to;
    };
    const Case cases[] = {
        {5, VK_RIGHT, true, true, 6},
        {7, VK_RIGHT, true, true, 8}, // a row's end wraps to the next row
        {8, VK_LEFT, true, true, 7},
        {3, VK_DOWN, true, true, 11},
        {11, VK_UP, true, true, 3},
        {39, VK_RIGHT, true, true, kCustomBox},
        {39, VK_RIGHT, true, false, kDefaultBox},
        {39, VK_RIGHT, false, false, 0},
        {35, VK_DOWN, true, true, kCustomBox},
        {35, VK_DOWN, false, false, 0},
        {0, VK_LEFT, true, true, kDefaultBox},
        {0, VK_LEFT, false, true, kCustomBox},
        {0, VK_LEFT, false, false, 39},
        {4, VK_UP, true, true, kDefaultBox},
        {4, VK_UP, false, false, 39},
        {kDefaultBox, VK_DOWN, true, true, 0},
        {kDefaultBox, VK_RIGHT, true, true, 0},
        {kDefaultBox, VK_UP, true, true, kCustomBox},
        {kDefaultBox, VK_LEFT, true, false, 39},
        {kCustomBox, VK_DOWN, true, true, kDefaultBox},
        {kCustomBox, VK_RIGHT, false, true, 0},
        {kCustomBox, VK_UP, true, true, 39},
        {kNoCell, VK_DOWN, true, true, kCustomBox},
        {kNoCell, VK_RIGHT, true, false, kDefaultBox},
        {kNoCell, VK_RIGHT, false, false, 0},
        {kNoCell, VK_UP, true, true, kDefaultBox},
        {kNoCell, VK_LEFT, false, true, kCustomBox},
        {kNoCell, VK_LEFT, false, false, 39},
        {12, 'A', true, true, 12}, // other keys move nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from << " key " << c.vk << " " << c.hasDefault << c.hasCustom);
        EXPECT_EQ(NextCell(c.from, c.vk, c.hasDefault, c.hasCustom), c.to);
    }
}

ColorGridInput Input(POINT origin, bool hasDefault, bool hasCustom)
{
    ColorGridInput input;
    input.origin = origin;
    input.buttonHeight = 24;
    input.screen = SIZE{1024, 768};
    input.margin = 2;
    // Derived from the same margin as above; changing one alone would upset the sums in the tests.
    input.cellSize = ColorCellSize(2);
    input.hasDefault = hasDefault;
    input.hasCustom = hasCustom;
    input.defaultText = SIZE{60, 13};
    input.customText = SIZE{200, 13};
    return input;
}

// The wider text sets the width even when its box is absent: the automatic box alone has a
// 60-pixel text, yet the window is 200 + 2 * 2 = 204 wide.
TEST(ColorGrid, TheLayoutSizesTheGridAndTheBoxes)
{
    EXPECT_EQ(ColorCellSize(2), 18);
    EXPECT_EQ(ColorCellSize(6), 19) << "at least twice the margin and 7";
    struct Case {
        const char* what;
        bool hasDefault, hasCustom;
        SIZE window;
        RECT firstCell;
    };
    // m = 2, s = 18; boxes: text width 200 + 2m, height 13 + 4m + 2 = 23, each adds 23 + 3m.
    const Case cases[] = {
        {"grid only", false, false, {8 * 18 + 4, 5 * 18 + 4}, {2, 2, 20, 20}},
        {"automatic box", true, false, {204, 5 * 18 + 4 + 29}, {2, 2 + 25 + 2, 20, 47}},
        {"more-colours box", false, true, {204, 5 * 18 + 4 + 29}, {2, 2, 20, 20}},
        {"both boxes", true, true, {204, 5 * 18 + 4 + 58}, {2, 29, 20, 47}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ColorGridLayout layout = LayoutColorGrid(Input({100, 50}, c.hasDefault, c.hasCustom));
        EXPECT_EQ(layout.window.left, 100);
        EXPECT_EQ(layout.window.top, 50);
        EXPECT_EQ(layout.window.right - layout.window.left, c.window.cx);
        EXPECT_EQ(layout.window.bottom - layout.window.top, c.window.cy);
        const RECT first = layout.CellRect(0);
        EXPECT_EQ(first.left, c.firstCell.left);
        EXPECT_EQ(first.top, c.firstCell.top);
        EXPECT_EQ(first.right, c.firstCell.right);
        EXPECT_EQ(first.bottom, c.firstCell.bottom);
        // Cell 39 is row 4, column 7, so it lies 72 pixels below the first cell wherever a default
        // box has pushed that one.
        const RECT last = layout.CellRect(39);
        EXPECT_EQ(last.left, 7 * 18 + 2);
        EXPECT_EQ(last.top, first.top + 4 * 18);
    }
    const ColorGridLayout both = LayoutColorGrid(Input({0, 0}, true, true));
    EXPECT_EQ(both.defaultBox.left, 2);
    EXPECT_EQ(both.defaultBox.top, 2);
    EXPECT_EQ(both.defaultBox.right, 202);
    EXPECT_EQ(both.defaultBox.bottom, 27);
    EXPECT_EQ(both.customBox.top, 29 + 5 * 18 + 4) << "under the grid and two margins";
    EXPECT_EQ(both.customBox.bottom, both.customBox.top + 2 + 23);
}

// The window is 148 x 94. From y 700 it would end at 794, past 768, so it moves up by its own
// height and the button's 24 to 582. Sideways it is only shifted, from 1000 to 876.
TEST(ColorGrid, ThePopupStaysOnTheScreen)
{
    struct Case {
        const char* where;
        POINT origin;
        POINT expected;
    };
    const SIZE size{8 * 18 + 4, 5 * 18 + 4};
    const Case cases[] = {
        {"in the middle", {300, 300}, {300, 300}},
        {"near the right edge", {1000, 300}, {1024 - size.cx, 300}},
        {"left of the screen", {-30, 300}, {0, 300}},
        {"near the bottom: above the button", {300, 700}, {300, 700 - size.cy - 24}},
        {"in the lower right corner", {1010, 760}, {1024 - size.cx, 760 - size.cy - 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const ColorGridLayout layout = LayoutColorGrid(Input(c.origin, false, false));
        EXPECT_EQ(layout.window.left, c.expected.x);
        EXPECT_EQ(layout.window.top, c.expected.y);
        EXPECT_EQ(layout.window.right - layout.window.left, size.cx);
    }
}

TEST(ColorGrid, TheHitTestFindsBoxesAndCellsAndNothingBeside)
{
    const ColorGridLayout layout = LayoutColorGrid(Input({0, 0}, true, true));
    struct Case {
        POINT point;
        std::optional<int> hit;
    };
    // Cells begin at (2, 29), so x 145 is column 143 / 18 = 7 and y 48 is row 19 / 18 = 1. The
    // cells end before x 146, while the boxes reach x 202.
    const Case cases[] = {
        {{10, 10}, kDefaultBox},
        {{3, 30}, 0},
        {{145, 30}, 7},
        {{3, 30 + 18}, 8},
        {{145, 29 + 5 * 18 - 1}, 39},
        {{10, layout.customBox.top + 5}, kCustomBox},
        {{1, 30}, std::nullopt},   // the margin left of the grid
        {{170, 30}, std::nullopt}, // right of the grid, where the boxes are wider
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(layout.HitTest(c.point), c.hit);
    }
}

} // namespace
