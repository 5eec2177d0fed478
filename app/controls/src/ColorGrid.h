// The colour popup's grid as pure functions: the 40 named colours, the popup's layout, the cell
// under a point, the cell of a colour and the keyboard's cycle through the cells and boxes.
//
// Cells are numbered 0..39 row by row, 8 per row; kCustomBox is the more-colours box below the
// grid, kDefaultBox the automatic box above it, kNoCell nothing highlighted. Rectangles are in
// the popup's client coordinates unless named otherwise.
#pragma once

#include "win32/gdi_types.h"
#include "win32/window.h"

#include <optional>

namespace appcontrols {

inline constexpr int kColorCount = 40;
inline constexpr int kGridColumns = 8;
inline constexpr int kGridRows = (kColorCount + kGridColumns - 1) / kGridColumns;
inline constexpr int kNoCell = -1;
inline constexpr int kCustomBox = -2;
inline constexpr int kDefaultBox = -3;
// CLR_DEFAULT: the automatic colour.
inline constexpr COLORREF kAutomaticColor = 0xFF000000;

struct NamedColor {
    const wchar_t* name; // the cell's tool tip, in English whatever the language
    COLORREF color;
};

const NamedColor& ColorCell(int nCell);

// What the layout starts from: the popup's origin (screen), the opening button's height, the
// screen size, the cell side and margin, and the extents of the two box texts (an empty text
// leaves its box out).
struct ColorGridInput {
    POINT origin{};
    int buttonHeight = 0;
    SIZE screen{};
    int cellSize = 18;
    int margin = 2;
    bool hasDefault = false;
    bool hasCustom = false;
    SIZE defaultText{};
    SIZE customText{};
};

struct ColorGridLayout {
    RECT window{}; // screen coordinates
    RECT defaultBox{};
    RECT customBox{};
    bool hasDefault = false;
    bool hasCustom = false;
    int cellSize = 18;
    int margin = 2;

    RECT CellRect(int nCell) const;
    // The cell or box under a client point; nullopt when the point lies in none.
    std::optional<int> HitTest(POINT point) const;
};

// The cell side for a margin: 18, but at least 2 x margin + 7.
int ColorCellSize(int margin);
ColorGridLayout LayoutColorGrid(const ColorGridInput& input);
// The cell shown sunken for the colour the popup opens with.
int FindChosenCell(COLORREF color, bool hasDefault, bool hasCustom);
// The cell an arrow key moves to from current; current itself for other keys.
int NextCell(int current, UINT vk, bool hasDefault, bool hasCustom);

} // namespace appcontrols
