// The anchor arithmetic.
#include "AnchorLayout.h"

namespace appcontrols {

// Stores each corner as a percentage of the client size plus a pixel remainder, and rebuilds the
// rectangle from them for another client size; both directions truncate alike, so an unchanged
// size gives back the exact rectangle.
ControlAnchor MakeAnchor(HWND window, const RECT& rect, SIZE client, AnchorPoint topLeft,
                         AnchorPoint bottomRight)
{
    if (bottomRight == ANCHOR_NONE)
        bottomRight = topLeft;
    ControlAnchor anchor;
    anchor.window = window;
    anchor.topLeftX = topLeft.x;
    anchor.topLeftY = topLeft.y;
    // In a client 400 wide, a left edge at 310 with percentage 100 leaves -90; at 500 wide
    // AnchoredRect returns 410.
    anchor.topLeftDx = rect.left - topLeft.x * client.cx / 100;
    anchor.topLeftDy = rect.top - topLeft.y * client.cy / 100;
    anchor.bottomRightX = bottomRight.x;
    anchor.bottomRightY = bottomRight.y;
    anchor.bottomRightDx = rect.right - bottomRight.x * client.cx / 100;
    anchor.bottomRightDy = rect.bottom - bottomRight.y * client.cy / 100;
    return anchor;
}

RECT AnchoredRect(const ControlAnchor& a, SIZE client)
{
    return RECT{a.topLeftX * client.cx / 100 + a.topLeftDx,
                a.topLeftY * client.cy / 100 + a.topLeftDy,
                a.bottomRightX * client.cx / 100 + a.bottomRightDx,
                a.bottomRightY * client.cy / 100 + a.bottomRightDy};
}

} // namespace appcontrols
