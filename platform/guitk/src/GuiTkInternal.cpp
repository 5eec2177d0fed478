// Internal helpers of the kit: window class, font, bar painting.
#include "GuiTkInternal.h"

#include "mfc/CDC.h"
#include "mfc/CWindowDCs.h"

#include "win32/input.h"

// Supplies the window class, font and painting routine the kit's windows have in common, so that
// they look and behave alike.
Q_LOGGING_CATEGORY(lcGuiTk, "platform.guitk")

LPCWSTR platform::guitk::KitWndClass()
{
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
}

HFONT platform::guitk::KitFont()
{
    // A stock object: callers select it but need not delete it.
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void platform::guitk::PaintBar(CControlBar* pBar, COLORREF clrFace)
{
    CPaintDC dc(pBar);
    CRect rect;
    pBar->GetClientRect(&rect);
    dc.FillSolidRect(&rect, clrFace);
    pBar->DrawBorders(&dc, rect);
    pBar->DrawGripper(&dc, rect);
    pBar->DoPaint(&dc);
}
