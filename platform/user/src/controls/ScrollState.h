// The state of one scroll bar (a scroll bar control, or a window's own bar) and the Windows
// rules for changing it. Not thread-safe: the owner guards it.
#pragma once

#include "win32/controls.h"

namespace platform::user {

struct ScrollState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;
    UINT arrows = ESB_ENABLE_BOTH; // ESB_DISABLE_* bits

    // The largest position the range and page allow.
    int MaxPos() const { return max - (page > 0 ? static_cast<int>(page) - 1 : 0); }
    // Whether there is anything to scroll.
    bool Scrollable() const { return min < MaxPos(); }

    // What SetScrollInfo did: the bar's visibility and enabling may have to follow.
    struct Change {
        bool paramsChanged = false; // range or page
        bool hide = false;
        bool show = false;
    };
    Change Set(const SCROLLINFO& info);
    void Get(SCROLLINFO* info) const;
};

// The scroll code (SB_*) a user's action on a scroll bar widget sends; action is a
// QAbstractSlider::SliderAction. Moves of the thumb are SB_THUMBTRACK.
WORD CodeOfAction(int action);

} // namespace platform::user
