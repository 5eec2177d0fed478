// Showing one scroll bar of a scrolling layout (see ScrollLayout.h).
#pragma once

#include "mfc/CControls.h"

namespace appcontrols {

// Gives the bar the range 0 .. nMax, the page and the position; moves it to rect and shows it
// when bShown, else hides it. A bar without a window is left alone.
void PlaceScrollBar(CScrollBar& bar, int nMax, int nPage, int nPos, const RECT& rect, bool bShown);

} // namespace appcontrols
