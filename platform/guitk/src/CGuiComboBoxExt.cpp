// CGuiComboBoxExt: the kit's combo box: background colour, mouse-over state, flat frame.
#include "guitk/CGuiComboBoxExt.h"

#include "guitk/GuiDrawLayer.h"

#include "mfc/CDC.h"
#include "mfc/CWindowDCs.h"

#include "win32/input.h"

// Lets the system combo box paint itself in the kit's colours and then draws a flat frame over its
// border. CtlColor supplies the background while the control paints; OnPaint adds the frame
// through DrawCombo. The mouse handlers keep m_bOverCombo, which picks the frame's colours, and
// ask for a repaint when it changes.
IMPLEMENT_DYNAMIC(CGuiComboBoxExt, CComboBox)

BEGIN_MESSAGE_MAP(CGuiComboBoxExt, CComboBox)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CGuiComboBoxExt::CGuiComboBoxExt() : m_clrBack(GuiDrawLayer::GetRGBColorFace(GuiDrawLayer::m_Style))
{}

CGuiComboBoxExt::~CGuiComboBoxExt() = default;

void CGuiComboBoxExt::SetColor(COLORREF clrBack)
{
    // OnPaint calls this on every paint; without the early return each paint would request
    // another.
    if (clrBack == m_clrBack)
        return;
    m_clrBack = clrBack;
    // CtlColor builds the brush again in the new colour when next asked.
    m_brushBack.DeleteObject();
    if (m_hWnd)
        Invalidate();
}

HBRUSH CGuiComboBoxExt::CtlColor(CDC* pDC, UINT)
{
    if (!m_brushBack.GetSafeHandle())
        m_brushBack.CreateSolidBrush(m_clrBack);
    pDC->SetBkColor(m_clrBack);
    return static_cast<HBRUSH>(m_brushBack.GetSafeHandle());
}

void CGuiComboBoxExt::DrawCombo(int nShow, CDC* pDC)
{
    if (!pDC || !m_hWnd)
        return;
    CRect rect;
    GetClientRect(&rect);
    if (rect.IsRectEmpty())
        return;
    const DWORD dwStyle = GuiDrawLayer::m_Style;
    COLORREF clrFrame = GuiDrawLayer::GetRGBColorShadow(dwStyle);
    COLORREF clrInner = m_clrBack;
    if (nShow == CM_SELECTED || nShow == CM_PRESSED) {
        clrFrame = GuiDrawLayer::GetRGBColorHot();
        clrInner = nShow == CM_PRESSED ? GuiDrawLayer::GetRGBColorHot()
                                       : GuiDrawLayer::GetRGBColorHotFill();
    }
    pDC->Draw3dRect(&rect, clrFrame, clrFrame);
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, clrInner, clrInner);
}

void CGuiComboBoxExt::OnPaint()
{
    // Must come before Default, which asks CtlColor for the colour and also paints the area
    // SetColor has just invalidated.
    SetColor(GuiDrawLayer::GetRGBColorFace(GuiDrawLayer::m_Style));
    Default();
    CClientDC dc(this);
    DrawCombo(m_bOverCombo ? CM_SELECTED : CM_NORMAL, &dc);
}

void CGuiComboBoxExt::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bOverCombo) {
        m_bOverCombo = TRUE;
        // Windows reports one leave per request, so tracking is requested again at each entry.
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        Invalidate(FALSE);
    }
    CComboBox::OnMouseMove(nFlags, point);
}

void CGuiComboBoxExt::OnMouseLeave()
{
    m_bOverCombo = FALSE;
    Invalidate(FALSE);
    CComboBox::OnMouseLeave();
}
