// Anchoring controls to a client area, as pure functions: a control's top-left corner follows
// one anchor point and its bottom-right corner another, each given in percent of the client
// width and height, and keeps the distance it had to its point when it was anchored. All
// divisions by 100 truncate toward zero.
#pragma once

#include "win32/window.h"

struct AnchorPoint {
    int x; // percent of the client width, -1 for none
    int y; // percent of the client height, -1 for none

    friend bool operator==(const AnchorPoint&, const AnchorPoint&) = default;
};

inline constexpr AnchorPoint ANCHOR_TOP_LEFT{0, 0};
inline constexpr AnchorPoint ANCHOR_TOP_CENTER{50, 0};
inline constexpr AnchorPoint ANCHOR_TOP_RIGHT{100, 0};
inline constexpr AnchorPoint ANCHOR_MIDDLE_LEFT{0, 50};
inline constexpr AnchorPoint ANCHOR_MIDDLE_CENTER{50, 50};
inline constexpr AnchorPoint ANCHOR_MIDDLE_RIGHT{100, 50};
inline constexpr AnchorPoint ANCHOR_BOTTOM_LEFT{0, 100};
inline constexpr AnchorPoint ANCHOR_BOTTOM_CENTER{50, 100};
inline constexpr AnchorPoint ANCHOR_BOTTOM_RIGHT{100, 100};
// As the bottom-right anchor: the top-left one, so the control keeps its size.
inline constexpr AnchorPoint ANCHOR_NONE{-1, -1};

// One anchored control, in the field order of the dialog's anchor record.
struct ControlAnchor {
    HWND window = nullptr;
    int isListBox = 0;
    int needsRepaint = 0;
    int topLeftX = 0;
    int topLeftY = 0;
    int topLeftDx = 0;
    int topLeftDy = 0;
    int bottomRightX = 0;
    int bottomRightY = 0;
    int bottomRightDx = 0;
    int bottomRightDy = 0;
};

namespace appcontrols {

// The record of a control at rect (client coordinates) in a client area of size client.
ControlAnchor MakeAnchor(HWND window, const RECT& rect, SIZE client, AnchorPoint topLeft,
                         AnchorPoint bottomRight);
// Where the record puts its control in a client area of size client.
RECT AnchoredRect(const ControlAnchor& anchor, SIZE client);

} // namespace appcontrols
