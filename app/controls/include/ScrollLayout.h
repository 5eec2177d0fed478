// The scrolling layout that the thumbnail pane and the picture preview share, as pure
// functions: centring content smaller than the window, the scroll bars content larger than the
// window needs, the usable area they leave, and a scroll position kept sensible across layouts.
//
// A bar is needed along an axis when the content is larger than the client area; a bar along
// one axis also needs the other when it makes the other axis too small. Offsets are how far
// the content is shifted left and up, 0 .. content less usable size.
#pragma once

#include "win32/window.h"

namespace appcontrols {

struct ScrollLayoutInput {
    SIZE client{};
    SIZE content{};
    int barSize = 16;
    POINT offset{};    // the scroll position of the last layout
    SIZE lastUsable{}; // the usable size of the last layout (0 x 0 before the first)
};

struct ScrollLayout {
    bool horizontalBar = false;
    bool verticalBar = false;
    POINT centre{}; // where content smaller than the client area starts
    RECT usable{};  // the client area less the shown bars
    POINT offset{}; // the kept scroll position
    RECT horizontalBarRect{};
    RECT verticalBarRect{};
    int horizontalPage = 0; // the bars' pages; their ranges are 0 .. content size
    int verticalPage = 0;
};

ScrollLayout LayoutScroll(const ScrollLayoutInput& input);

// A scroll request (SB_LINEUP .. SB_ENDSCROLL) on an offset: lines of 5 pixels, the tracked
// thumb, the ends; page steps and the final thumb position change nothing. Clamped to
// 0 .. content - usable.
int ScrollOffset(int offset, UINT nSBCode, int nTrackPos, int content, int usable);

} // namespace appcontrols
