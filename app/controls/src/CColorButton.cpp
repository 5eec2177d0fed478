// The colour button: its face, the popup it opens and the messages it passes on.
#include "CColorButton.h"

#include "CColorGridPopup.h"
#include "LumivueMessages.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

#include "win32/syscolor.h"

// Draws an owner-drawn button with a colour swatch and a small arrow, and opens a colour popup on
// a click. The popup answers with messages to the button, whose handlers update m_color and pass
// the news to the parent through TellParent. m_bPopupOpen stays set from the click until one of
// the two end messages arrives, and DrawItem shows the button pressed meanwhile. DDX_ColorButton
// connects the colour to dialog data exchange.
IMPLEMENT_DYNCREATE(CColorButton, CButton)

BEGIN_MESSAGE_MAP(CColorButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, &CColorButton::OnClicked)
ON_MESSAGE(WM_COLORBUTTON_SELCHANGE, &CColorButton::OnSelChange)
ON_MESSAGE(WM_COLORBUTTON_SELENDOK, &CColorButton::OnSelEndOK)
ON_MESSAGE(WM_COLORBUTTON_SELENDCANCEL, &CColorButton::OnSelEndCancel)
END_MESSAGE_MAP()

CColorButton::CColorButton()
    : m_color(kAutomatic), m_defaultColor(::GetSysColor(COLOR_APPWORKSPACE)),
      m_strDefaultText(L"Automatic"), m_strCustomText(L"More Colors...")
{}

CColorButton::~CColorButton() = default;

void CColorButton::SetColor(COLORREF color)
{
    // The colour is stored even without a window, so it can be set before creation; only the
    // redraw needs a handle.
    m_color = color;
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CColorButton::SetAutomaticText(LPCTSTR lpszText)
{
    // Null becomes an empty text, and the popup leaves out a box whose text is empty.
    m_strDefaultText = lpszText ? lpszText : L"";
}

void CColorButton::SetMoreColorsText(LPCTSTR lpszText)
{
    m_strCustomText = lpszText ? lpszText : L"";
}

void CColorButton::PreSubclassWindow()
{
    // Windows asks for drawing, and so DrawItem runs, only with this style. Setting it here covers
    // created and subclassed buttons alike.
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CColorButton::TellParent(UINT message, COLORREF color) const
{
    // SendMessage returns only after the parent has handled the message, so the notifications
    // reach it strictly in the order of the calls.
    CWnd* pParent = GetParent();
    if (pParent && ::IsWindow(pParent->m_hWnd))
        pParent->SendMessage(message, color, GetDlgCtrlID());
}

BOOL CColorButton::OnClicked()
{
    m_bPopupOpen = TRUE;
    Invalidate();
    CRect rect;
    GetWindowRect(&rect);
    auto* pPopup = new CColorGridPopup;
    if (!pPopup->Create(CPoint(rect.left, rect.bottom), m_color, this, rect.Height(),
                        m_strDefaultText, m_strCustomText)) {
        delete pPopup;
        m_bPopupOpen = FALSE;
        Invalidate();
        return FALSE;
    }
    // Create returns as soon as the popup is visible, not when a colour is picked. The result
    // comes later through OnSelEndOK or OnSelEndCancel.
    TellParent(WM_COLORBUTTON_POPUPOPEN, m_color);
    return FALSE; // the parent sees the click as well
}

LRESULT CColorButton::OnSelChange(WPARAM wParam, LPARAM /*lParam*/)
{
    const auto color = static_cast<COLORREF>(wParam);
    // Without tracking, the swatch keeps its colour while the highlight moves and only the parent
    // hears of it.
    if (m_nTrackSelection)
        SetColor(color);
    TellParent(WM_COLORBUTTON_SELCHANGE, color);
    return TRUE;
}

LRESULT CColorButton::OnSelEndOK(WPARAM wParam, LPARAM /*lParam*/)
{
    // Must be read before SetColor. With tracking on it is the last highlighted colour, so picking
    // that one sends no further SELCHANGE.
    const COLORREF oldColor = m_color;
    const auto color = static_cast<COLORREF>(wParam);
    m_bPopupOpen = FALSE;
    SetColor(color);
    TellParent(WM_COLORBUTTON_POPUPCLOSED, color);
    TellParent(WM_COLORBUTTON_SELENDOK, color);
    if (color != oldColor)
        TellParent(WM_COLORBUTTON_SELCHANGE, color);
    return TRUE;
}

LRESULT CColorButton::OnSelEndCancel(WPARAM wParam, LPARAM /*lParam*/)
{
    const auto color = static_cast<COLORREF>(wParam);
    m_bPopupOpen = FALSE;
    // The popup sends its initial colour on cancel, so this undoes what tracking changed.
    SetColor(color);
    TellParent(WM_COLORBUTTON_POPUPCLOSED, color);
    TellParent(WM_COLORBUTTON_SELENDCANCEL, color);
    return TRUE;
}

void CColorButton::DrawArrow(CDC* pDC, CRect& rect, BOOL bDisabled)
{
    const int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    CRect arrow;
    // With an edge width of 2 and rect.right at 50, the arrow spans 45 to 49, the separator's
    // rectangle ends at 44 and the caller gets rect back ending at 39.
    arrow.right = rect.right - cxEdge / 2;
    arrow.left = arrow.right - 4;
    const int centre = (rect.top + rect.bottom) / 2;
    arrow.top = centre - 1;
    arrow.bottom = centre + 1;
    const POINT points[3] = {{arrow.left, arrow.top},
                             {arrow.right, arrow.top},
                             {(arrow.left + arrow.right) / 2, arrow.bottom}};
    const COLORREF colour = bDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->Polygon(points, 3);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
    // The separator left of the arrow; the swatch keeps clear of it.
    rect.right = arrow.left - cxEdge / 2;
    pDC->DrawEdge(&rect, EDGE_ETCHED, BF_RIGHT);
    rect.right -= 2 * cxEdge + 1;
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    UINT state = lpDrawItemStruct->itemState;
    if (m_bPopupOpen)
        state |= ODS_SELECTED | ODS_FOCUS;
    const BOOL bDisabled = (state & ODS_DISABLED) != 0;
    CRect rect = lpDrawItemStruct->rcItem;
    // DFCS_ADJUSTRECT shrinks rect to the inside of the frame, which the later steps build on.
    UINT frame = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (state & ODS_SELECTED)
        frame |= DFCS_PUSHED;
    if (bDisabled)
        frame |= DFCS_INACTIVE;
    pDC->DrawFrameControl(&rect, DFC_BUTTON, frame);
    if (state & ODS_SELECTED)
        rect.OffsetRect(1, 1);
    if (state & ODS_FOCUS) {
        CRect focus = rect;
        focus.right -= 1;
        pDC->DrawFocusRect(&focus);
    }
    rect.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    // Must come before the fill, because it cuts the arrow's strip off rect.
    DrawArrow(pDC, rect, bDisabled);
    if (bDisabled)
        return;
    pDC->FillSolidRect(&rect, m_color == kAutomatic ? m_defaultColor : m_color);
    CBrush* pBlack = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    pDC->FrameRect(&rect, pBlack);
}

void DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& color)
{
    // FromHandlePermanent finds only objects already attached to the control. Without a
    // CColorButton there, color stays as it was.
    auto* pButton =
        DYNAMIC_DOWNCAST(CColorButton, CWnd::FromHandlePermanent(pDX->PrepareCtrl(nIDC)));
    if (!pButton)
        return;
    if (pDX->m_bSaveAndValidate)
        color = pButton->GetColor();
    else
        pButton->SetColor(color);
}
