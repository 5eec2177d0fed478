// The colour popup's table, layout, hit test and keyboard cycle.
#include "ColorGrid.h"

#include "win32/input.h"

#include <algorithm>

namespace appcontrols {

namespace {

// Holds the colours of a popup and computes its geometry and navigation without drawing anything.
// LayoutColorGrid turns text and cell sizes into a window rectangle, with an optional default box
// above the grid and an optional custom box below it. CellRect and HitTest then convert between
// cells and points on that layout. FindChosenCell and NextCell work on the same numbering, in
// which the boxes have special values beside the cell indices.
const NamedColor kColors[kColorCount] = {
    {L"Black", RGB(0, 0, 0)},
    {L"Brown", RGB(165, 42, 0)},
    {L"Dark Olive Green", RGB(0, 64, 64)},
    {L"Dark Green", RGB(0, 85, 0)},
    {L"Dark Teal", RGB(0, 0, 94)},
    {L"Dark blue", RGB(0, 0, 139)},
    {L"Indigo", RGB(75, 0, 130)},
    {L"Dark grey", RGB(40, 40, 40)},
    {L"Dark red", RGB(139, 0, 0)},
    {L"Orange", RGB(255, 104, 32)},
    {L"Dark yellow", RGB(139, 139, 0)},
    {L"Green", RGB(0, 147, 0)},
    {L"Teal", RGB(56, 142, 142)},
    {L"Blue", RGB(0, 0, 255)},
    {L"Blue-grey", RGB(123, 123, 192)},
    {L"Grey - 40", RGB(102, 102, 102)},
    {L"Red", RGB(255, 0, 0)},
    {L"Light orange", RGB(255, 173, 91)},
    {L"Lime", RGB(50, 205, 50)},
    {L"Sea green", RGB(60, 179, 113)},
    {L"Aqua", RGB(127, 255, 212)},
    {L"Light blue", RGB(125, 158, 192)},
    {L"Violet", RGB(128, 0, 128)},
    {L"Grey - 50", RGB(127, 127, 127)},
    {L"Pink", RGB(255, 192, 203)},
    {L"Gold", RGB(255, 215, 0)},
    {L"Yellow", RGB(255, 255, 0)},
    {L"Bright green", RGB(0, 255, 0)},
    {L"Turquoise", RGB(64, 224, 208)},
    {L"Skyblue", RGB(192, 255, 255)},
    {L"Plum", RGB(72, 0, 72)},
    {L"Light grey", RGB(192, 192, 192)},
    {L"Rose", RGB(255, 228, 225)},
    {L"Tan", RGB(210, 180, 140)},
    {L"Light yellow", RGB(255, 255, 224)},
    {L"Pale green ", RGB(152, 251, 152)},
    {L"Pale turquoise", RGB(175, 238, 238)},
    {L"Pale blue", RGB(104, 131, 139)},
    {L"Lavender", RGB(230, 230, 250)},
    {L"White", RGB(255, 255, 255)},
};

constexpr int kLastCell = kColorCount - 1;

// The box after the grid's end (or before its start), falling back as the cycle does.
int AfterGrid(bool hasDefault, bool hasCustom)
{
    return hasCustom ? kCustomBox : hasDefault ? kDefaultBox : 0;
}

int BeforeGrid(bool hasDefault, bool hasCustom)
{
    // Without either box the grid wraps round to its own last cell.
    return hasDefault ? kDefaultBox : hasCustom ? kCustomBox : kLastCell;
}

} // namespace

const NamedColor& ColorCell(int nCell)
{
    // An index outside the table gives the first or last colour, so the special box values can be
    // passed without reading past its end.
    return kColors[std::clamp(nCell, 0, kLastCell)];
}

int ColorCellSize(int margin)
{
    // The minimum wins up to a margin of 5 (2 * 5 + 7 = 17, so 18); a margin of 6 gives 19.
    return std::max(18, 2 * margin + 7);
}

RECT ColorGridLayout::CellRect(int nCell) const
{
    const int left = (nCell % kGridColumns) * cellSize + margin;
    int top = (nCell / kGridColumns) * cellSize + margin;
    // The default box starts one margin down and the grid one margin below it. With margin 2 and a
    // box from 2 to 30, the first cell starts at 2 + 28 + 2 = 32.
    if (hasDefault)
        top += (defaultBox.bottom - defaultBox.top) + margin;
    return RECT{left, top, left + cellSize, top + cellSize};
}

std::optional<int> ColorGridLayout::HitTest(POINT point) const
{
    if (hasCustom && PtInRect(&customBox, point))
        return kCustomBox;
    if (hasDefault && PtInRect(&defaultBox, point))
        return kDefaultBox;
    const RECT first = CellRect(0);
    // This must come before the division, which rounds towards zero: a point 5 pixels left of the
    // grid would otherwise land in column 0.
    if (point.x < first.left || point.y < first.top)
        return std::nullopt;
    const int column = (point.x - first.left) / cellSize;
    const int row = (point.y - first.top) / cellSize;
    if (column >= kGridColumns || row >= kGridRows)
        return std::nullopt;
    const int cell = row * kGridColumns + column;
    // The last row need not be full, so a valid row and column can still lie past the last colour.
    if (cell > kLastCell)
        return std::nullopt;
    return cell;
}

ColorGridLayout LayoutColorGrid(const ColorGridInput& in)
{
    ColorGridLayout layout;
    const int m = in.margin;
    const int s = in.cellSize;
    layout.margin = m;
    layout.cellSize = s;
    layout.hasDefault = in.hasDefault;
    layout.hasCustom = in.hasCustom;
    int textWidth = 0;
    int boxHeight = 0;
    if (in.hasDefault || in.hasCustom) {
        // Both texts count towards the size, so the two boxes come out equally wide and high, and
        // adding the custom box cannot widen the window after the default box was set.
        textWidth = std::max(in.defaultText.cx, in.customText.cx) + 2 * m;
        boxHeight = std::max(in.defaultText.cy, in.customText.cy) + 4 * m + 2;
    }
    int width = kGridColumns * s + 2 * m;
    int height = kGridRows * s + 2 * m;
    if (in.hasDefault) {
        width = std::max(width, textWidth);
        layout.defaultBox = RECT{m, m, width - m, boxHeight + 2 * m};
        height += boxHeight + 3 * m;
    }
    if (in.hasCustom) {
        width = std::max(width, textWidth);
        // At this point height covers the default box and the grid, so the custom box lands below
        // them.
        layout.customBox = RECT{m, height, width - m, height + m + boxHeight};
        height += boxHeight + 3 * m;
    }
    RECT window{in.origin.x, in.origin.y, in.origin.x + width, in.origin.y + height};
    if (window.right > in.screen.cx)
        OffsetRect(&window, in.screen.cx - window.right, 0);
    // Checked after the right edge, so a popup wider than the screen keeps its left side visible.
    if (window.left < 0)
        OffsetRect(&window, -window.left, 0);
    if (window.bottom > in.screen.cy)
        OffsetRect(&window, 0, -(height + in.buttonHeight));
    layout.window = window;
    return layout;
}

int FindChosenCell(COLORREF color, bool hasDefault, bool hasCustom)
{
    // Without a default box the automatic colour is looked up like any other.
    if (color == kAutomaticColor && hasDefault)
        return kDefaultBox;
    for (int i = 0; i < kColorCount; ++i) {
        if (kColors[i].color == color)
            return i;
    }
    // A colour not in the table is taken as a custom one if that box exists.
    return hasCustom ? kCustomBox : kNoCell;
}

int NextCell(int current, UINT vk, bool hasDefault, bool hasCustom)
{
    const bool forward = vk == VK_RIGHT || vk == VK_DOWN;
    const bool backward = vk == VK_LEFT || vk == VK_UP;
    if (!forward && !backward)
        return current;
    const bool byRow = vk == VK_UP || vk == VK_DOWN;
    switch (current) {
    case kNoCell:
        // With nothing chosen, moving forward starts at the box after the grid, not at the first
        // cell.
        return forward ? AfterGrid(hasDefault, hasCustom) : BeforeGrid(hasDefault, hasCustom);
    case kDefaultBox:
        return forward ? 0 : (hasCustom ? kCustomBox : kLastCell);
    case kCustomBox:
        return forward ? (hasDefault ? kDefaultBox : 0) : kLastCell;
    default:
        break;
    }
    const int step = byRow ? kGridColumns : 1;
    // The cycle is default box, cells, custom box and back. Up and down move a whole row, and a
    // step that leaves the grid goes to a box whatever the column: up from cell 0 gives a negative
    // index and so BeforeGrid.
    const int next = forward ? current + step : current - step;
    if (next > kLastCell)
        return AfterGrid(hasDefault, hasCustom);
    if (next < 0)
        return BeforeGrid(hasDefault, hasCustom);
    return next;
}

} // namespace appcontrols
