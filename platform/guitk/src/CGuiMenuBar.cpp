// CGuiMenuBar: the frame's menu bar in the kit's colours.
#include "guitk/CGuiMenuBar.h"

#include "GuiTkInternal.h"

// Holds a display style of its own, first taken from GuiDrawLayer's shared one, and paints through
// PaintBar in that style's face colour; a new style repaints an existing window.
IMPLEMENT_DYNAMIC(CGuiMenuBar, CMenuBar)

BEGIN_MESSAGE_MAP(CGuiMenuBar, CMenuBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

CGuiMenuBar::CGuiMenuBar() : m_StyleDisplay(GuiDrawLayer::m_Style) {}

CGuiMenuBar::~CGuiMenuBar() = default;

void CGuiMenuBar::StyleDispl(DWORD dwDsp)
{
    m_StyleDisplay = dwDsp;
    if (m_hWnd)
        Invalidate();
}

void CGuiMenuBar::OnPaint()
{
    platform::guitk::PaintBar(this, GuiDrawLayer::GetRGBColorFace(m_StyleDisplay));
}
