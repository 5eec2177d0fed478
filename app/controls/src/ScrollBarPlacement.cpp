// Showing one scroll bar of a scrolling layout.
#include "ScrollBarPlacement.h"

#include <algorithm>

namespace appcontrols {

// Sends range, page and position in one call, even to a bar about to be hidden; a negative page
// becomes 0 because nPage is unsigned, and a hidden bar keeps its old rectangle.
void PlaceScrollBar(CScrollBar& bar, int nMax, int nPage, int nPos, const RECT& rect, bool bShown)
{
    if (!bar.GetSafeHwnd())
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = nMax;
    info.nPage = static_cast<UINT>(std::max(0, nPage));
    info.nPos = nPos;
    bar.SetScrollInfo(&info);
    if (bShown)
        bar.MoveWindow(&rect);
    bar.ShowWindow(bShown ? SW_SHOW : SW_HIDE);
}

} // namespace appcontrols
