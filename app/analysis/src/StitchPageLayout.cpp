// The stitching pages' host box.
#include "StitchPageLayout.h"

#include "win32/gdi.h"

namespace stitchpage {

// Gets the window rectangle in screen coordinates and converts it to the page's own. The other
// three functions place everything by this result.
CRect BoxRect(CWnd& page, int nBox)
{
    CRect box(0, 0, 0, 0);
    if (CWnd* pBox = page.GetDlgItem(nBox)) {
        pBox->GetWindowRect(&box);
        page.ScreenToClient(&box);
    }
    return box;
}

CRect StretchBox(CWnd& page, int nBox, int cx, int cy)
{
    CRect client(0, 0, 0, 0);
    CWnd* pBox = page.GetDlgItem(nBox);
    if (!pBox)
        return client;
    const CRect box = BoxRect(page, nBox);
    // The box keeps its top-left corner. With the box at (10, 40), a page of 300 x 200 makes it
    // 290 x 160. A page that ends at or before that corner would give a zero or negative size, so
    // the box is then not moved.
    if (cx > box.left && cy > box.top)
        pBox->MoveWindow(box.left, box.top, cx - box.left, cy - box.top);
    // Read after the move, so the caller gets the new size.
    pBox->GetClientRect(&client);
    return client;
}

void PaintBoxLine(CWnd& page, CDC& dc, int nBox)
{
    const CRect box = BoxRect(page, nBox);
    // The line lies one row above the box, in the area EraseAroundBox fills, so it has to be
    // painted after the erase.
    if (!box.IsRectEmpty())
        dc.FillSolidRect(box.left, box.top - 1, box.Width(), 1, ::GetSysColor(COLOR_BTNSHADOW));
}

void EraseAroundBox(CWnd& page, CDC& dc, int nBox)
{
    CRect client;
    page.GetClientRect(&client);
    const CRect box = BoxRect(page, nBox);
    if (!box.IsRectEmpty())
        dc.ExcludeClipRect(&box);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

} // namespace stitchpage
