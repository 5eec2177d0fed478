// The scroll bar rules: the page fits the range, the position fits range and page.
#include "controls/ScrollState.h"

#include <QAbstractSlider>

#include <algorithm>

namespace platform::user {

// Keeps one scroll bar's numbers consistent and translates slider actions to scroll codes. Set
// takes the fields named in fMask, then fits page and position again even if neither was passed,
// because a new range can invalidate both. Its Change result tells the caller whether to show or
// hide the bar; Get reads the fitted values back.
ScrollState::Change ScrollState::Set(const SCROLLINFO& info)
{
    Change change;
    if (info.fMask & SIF_RANGE) {
        int newMin = info.nMin, newMax = info.nMax;
        // An inverted or too wide range leaves nothing to scroll.
        if (newMin > newMax || static_cast<unsigned>(newMax - newMin) >= 0x80000000u)
            newMin = newMax = 0;
        change.paramsChanged = newMin != min || newMax != max;
        min = newMin;
        max = newMax;
    }
    if (info.fMask & SIF_PAGE) {
        change.paramsChanged = change.paramsChanged || info.nPage != page;
        page = info.nPage;
    }
    // Unsigned, because the range 0 to 0x7FFFFFFF holds 0x80000000 positions, one more than an int
    // can count.
    UINT span = static_cast<UINT>(max - min) + 1;
    if (page > span)
        page = span;
    if (info.fMask & SIF_POS)
        pos = info.nPos;
    // With range 0 to 100 and page 10, MaxPos is 91, so a requested 95 becomes 91.
    pos = std::clamp(pos, min, std::max(min, MaxPos()));
    if (info.fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
        if (!Scrollable()) {
            if (info.fMask & SIF_DISABLENOSCROLL)
                arrows = ESB_DISABLE_BOTH;
            else if (change.paramsChanged)
                change.hide = true;
        } else if (info.fMask != SIF_PAGE) {
            // A call that sets only the page neither enables the arrows nor asks to show the bar.
            arrows = ESB_ENABLE_BOTH;
            change.show = change.paramsChanged || (info.fMask & SIF_DISABLENOSCROLL);
        }
    }
    return change;
}

void ScrollState::Get(SCROLLINFO* info) const
{
    if (info->fMask & SIF_RANGE) {
        info->nMin = min;
        info->nMax = max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = page;
    if (info->fMask & SIF_POS)
        info->nPos = pos;
    // Outside a thumb drag the track position reads as the normal position.
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = tracking ? trackPos : pos;
}

WORD CodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_THUMBTRACK;
    }
}

} // namespace platform::user
