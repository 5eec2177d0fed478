// What both pages of the stitching dialog do with the box that hosts their pane or preview:
// stretch it to the page's right and bottom edges, paint a one-pixel line in the button-shadow
// colour along its top edge, and erase the page's background around it.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDC.h"
#include "mfc/CWnd.h"

namespace stitchpage {

// The box in the page's client coordinates; empty when the page has no such box.
CRect BoxRect(CWnd& page, int nBox);
// Moves the box to reach (cx, cy) and returns its client area, in its own coordinates.
CRect StretchBox(CWnd& page, int nBox, int cx, int cy);
void PaintBoxLine(CWnd& page, CDC& dc, int nBox);
void EraseAroundBox(CWnd& page, CDC& dc, int nBox);

} // namespace stitchpage
