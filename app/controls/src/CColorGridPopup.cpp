// The colour popup: layout, painting, mouse and keys, and its one end.
#include "CColorGridPopup.h"

#include "CColorButton.h"
#include "LumivueMessages.h"

#include "mfc/CDC.h"
#include "mfc/CWindowDCs.h"

#include "win32/commdlg.h"
#include "win32/input.h"
#include "win32/syscolor.h"
#include "win32/sysparams.h"

using namespace appcontrols;

namespace {

// The custom colours of the system colour dialog, kept for the whole session.
COLORREF g_customColors[16] = {};

} // namespace

// Runs one colour choice from opening to result. Create makes the window, lets LayoutColorGrid
// compute the geometry and takes focus and capture; mouse and arrow keys then go through
// ChangeSelection, which repaints and reports the highlighted colour. m_nCurrent is the highlight,
// m_nChosen marks the cell of the initial colour, and m_resultColor is what will be sent. The
// handlers that finish the choice go through EndSelection, where m_bEnded and m_bDialogOpen block
// a second or early end.
BEGIN_MESSAGE_MAP(CColorGridPopup, CWnd)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

CColorGridPopup::CColorGridPopup() = default;

CColorGridPopup::~CColorGridPopup() = default;

BOOL CColorGridPopup::Create(CPoint point, COLORREF initialColor, CColorButton* pOwner,
                             int buttonHeight, LPCTSTR lpszDefaultText, LPCTSTR lpszCustomText)
{
    m_pOwner = pOwner;
    // Both start equal, so Enter with nothing highlighted reports the initial colour as the
    // choice.
    m_initialColor = m_resultColor = initialColor;
    m_strDefaultText = lpszDefaultText ? lpszDefaultText : L"";
    m_strCustomText = lpszCustomText ? lpszCustomText : L"";
    WNDCLASSW wc{};
    wc.style = CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;
    // MFC subclasses a window made through CreateEx, so the message map works although the class
    // names only the default procedure.
    wc.lpfnWndProc = ::DefWindowProcW;
    // A system colour used as a class brush is given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    // AfxRegisterClass also succeeds when the class is already registered, so later popups pass
    // here.
    if (!AfxRegisterClass(&wc))
        return FALSE;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // If this fails, m_font has no handle, and measuring and painting both stay with the device
    // context's own font.
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        m_font.CreateFontIndirect(&metrics.lfMessageFont);
    // The size of 100 by 100 is provisional: Layout needs an existing window for its origin and
    // for measuring text, and then sets the real size.
    if (!CreateEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE, point.x, point.y, 100, 100,
                  pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    // Layout must come first, since the tooltips and the search for the chosen cell read m_layout.
    Layout(buttonHeight);
    CreateToolTips();
    m_nChosen = FindChosenCell(m_initialColor, m_layout.hasDefault, m_layout.hasCustom);
    SetFocus();
    // With the capture, a release outside the popup still arrives in OnLButtonUp and can cancel.
    SetCapture();
    return TRUE;
}

void CColorGridPopup::PostNcDestroy()
{
    // The last call for the window, so the object must come from new and nothing may use it after
    // DestroyWindow.
    delete this;
}

void CColorGridPopup::Layout(int buttonHeight)
{
    ColorGridInput input;
    input.margin = ::GetSystemMetrics(SM_CXEDGE);
    input.cellSize = ColorCellSize(input.margin);
    input.buttonHeight = buttonHeight;
    input.screen = SIZE{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    CRect rect;
    GetWindowRect(&rect);
    input.origin = rect.TopLeft();
    input.hasDefault = !m_strDefaultText.IsEmpty();
    input.hasCustom = !m_strCustomText.IsEmpty();
    if (input.hasDefault || input.hasCustom) {
        CClientDC dc(this);
        // The same font choice as in OnPaint, so the measured boxes fit the text drawn later.
        CFont* pOld = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
        input.defaultText = dc.GetTextExtent(m_strDefaultText);
        input.customText = dc.GetTextExtent(m_strCustomText);
        if (pOld)
            dc.SelectObject(pOld);
    }
    m_layout = LayoutColorGrid(input);
    const RECT& w = m_layout.window;
    SetWindowPos(nullptr, w.left, w.top, w.right - w.left, w.bottom - w.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CColorGridPopup::CreateToolTips()
{
    // The popup works without tooltips; PreTranslateMessage checks the handle before relaying.
    if (!m_toolTip.Create(this))
        return;
    for (int i = 0; i < kColorCount; ++i) {
        const RECT rect = m_layout.CellRect(i);
        // Cell 0 gets id 1 and so on, because a tool with a rectangle needs an id other than zero.
        m_toolTip.AddTool(this, ColorCell(i).name, &rect, static_cast<UINT_PTR>(i) + 1);
    }
}

BOOL CColorGridPopup::PreTranslateMessage(MSG* pMsg)
{
    if (m_toolTip.m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        m_toolTip.RelayEvent(pMsg);
    // Takes the capture back if it was lost while the choice is still open. The dialog needs the
    // mouse for itself, hence the test of m_bDialogOpen.
    if (!m_bEnded && !m_bDialogOpen && ::GetCapture() != m_hWnd)
        SetCapture();
    return CWnd::PreTranslateMessage(pMsg);
}

RECT CColorGridPopup::BoxOrCellRect(int nCell) const
{
    if (nCell == kDefaultBox)
        return m_layout.defaultBox;
    if (nCell == kCustomBox)
        return m_layout.customBox;
    return m_layout.CellRect(nCell);
}

COLORREF CColorGridPopup::CellColor(int nCell) const
{
    // The more-colours box has no colour of its own and must not be passed here; ChangeSelection
    // filters it out.
    return nCell == kDefaultBox ? kAutomaticColor : ColorCell(nCell).color;
}

void CColorGridPopup::ChangeSelection(int nCell)
{
    const int nOld = m_nCurrent;
    // Set before the repaint, so that UpdateWindow draws the old cell plain and the new one
    // raised.
    m_nCurrent = nCell;
    if (nOld != kNoCell) {
        const RECT old = BoxOrCellRect(nOld);
        InvalidateRect(&old, FALSE);
    }
    const RECT rect = BoxOrCellRect(nCell);
    InvalidateRect(&rect, FALSE);
    UpdateWindow();
    // On the more-colours box the button is told the initial colour. m_resultColor keeps the
    // previous cell's colour, but EndSelection replaces it with the dialog's answer or the initial
    // colour.
    COLORREF reported = m_initialColor;
    if (nCell != kCustomBox) {
        m_resultColor = CellColor(nCell);
        reported = m_resultColor;
    }
    if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd))
        m_pOwner->SendMessage(WM_COLORBUTTON_SELCHANGE, reported, 0);
}

void CColorGridPopup::EndSelection(End end)
{
    // A deactivation while the colour dialog runs is not the end: the dialog's answer is.
    if (m_bEnded || m_bDialogOpen)
        return;
    // Released before the colour dialog can open, which otherwise would not get the mouse.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    bool choice = end == End::Choice;
    if (choice && m_nCurrent == kCustomBox) {
        // While the modal dialog runs its own message loop, this flag stops a deactivation from
        // ending the choice and PreTranslateMessage from taking the capture.
        m_bDialogOpen = TRUE;
        CHOOSECOLORW cc{};
        cc.lStructSize = sizeof(cc);
        cc.hwndOwner = m_hWnd;
        // Keeps only the three colour bytes: 0xFF112233 would become 0x00112233.
        cc.rgbResult = m_initialColor & 0x00FFFFFF;
        // The dialog writes edited custom colours back into this array, so the next popup offers
        // them again.
        cc.lpCustColors = g_customColors;
        cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
        const BOOL bOk = ::ChooseColorW(&cc);
        m_bDialogOpen = FALSE;
        if (bOk)
            m_resultColor = cc.rgbResult;
        else
            choice = false;
    }
    if (!choice)
        m_resultColor = m_initialColor;
    // Set before the report, so that a message arriving during the send or the destruction cannot
    // report a second time.
    m_bEnded = TRUE;
    // The report may close the button's dialog, and this object with it: keep the handles.
    const HWND hSelf = m_hWnd;
    const HWND hOwner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
    if (::IsWindow(hOwner))
        ::SendMessageW(hOwner, choice ? WM_COLORBUTTON_SELENDOK : WM_COLORBUTTON_SELENDCANCEL,
                       m_resultColor, 0);
    // Destroying the window deletes this object through PostNcDestroy, so callers must return
    // without touching a member after EndSelection.
    if (::IsWindow(hSelf))
        ::DestroyWindow(hSelf);
}

// --- Input ---

void CColorGridPopup::OnMouseMove(UINT nFlags, CPoint point)
{
    // Between cells and outside the popup there is no hit and the last highlight stays; moves
    // within one cell send nothing.
    const std::optional<int> hit = m_layout.HitTest(point);
    if (hit && *hit != m_nCurrent)
        ChangeSelection(*hit);
    CWnd::OnMouseMove(nFlags, point);
}

void CColorGridPopup::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    // With the capture, the point can lie outside the client area, so it is compared with the
    // whole window in screen coordinates. A release on a gap inside chooses the last highlighted
    // cell.
    ClientToScreen(&point);
    CRect window;
    GetWindowRect(&window);
    EndSelection(window.PtInRect(point) ? End::Choice : End::Cancel);
}

void CColorGridPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_RETURN:
    case VK_SPACE:
        EndSelection(End::Choice);
        return;
    case VK_ESCAPE:
        m_resultColor = m_initialColor;
        EndSelection(End::Cancel);
        return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        ChangeSelection(NextCell(m_nCurrent, nChar, m_layout.hasDefault, m_layout.hasCustom));
        return;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CColorGridPopup::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // Gives the mouse back to whatever takes the focus; PreTranslateMessage captures it again if
    // the popup is still open and gets messages.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CColorGridPopup::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CWnd::OnActivateApp(bActive, dwThreadID);
    if (!bActive)
        EndSelection(End::Deactivated);
}

// --- Painting ---

void CColorGridPopup::OnPaint()
{
    CPaintDC dc(this);
    CFont* pOld = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    if (m_layout.hasDefault)
        DrawTextBox(&dc, kDefaultBox);
    for (int i = 0; i < kColorCount; ++i)
        DrawCell(&dc, i);
    if (m_layout.hasCustom)
        DrawTextBox(&dc, kCustomBox);
    CRect client;
    GetClientRect(&client);
    // Drawn after the cells and boxes, so the border lies on top of them.
    dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
    if (pOld)
        dc.SelectObject(pOld);
}

void CColorGridPopup::DrawCell(CDC* pDC, int nCell)
{
    CRect rect = m_layout.CellRect(nCell);
    const bool current = nCell == m_nCurrent;
    const bool chosen = nCell == m_nChosen;
    // The highlight wins over the mark of the initial colour: a cell that is both looks merely
    // highlighted.
    pDC->FillSolidRect(&rect,
                       ::GetSysColor(chosen && !current ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    if (current)
        pDC->DrawEdge(&rect, BDR_RAISEDINNER, BF_RECT);
    else if (chosen)
        pDC->DrawEdge(&rect, BDR_SUNKENOUTER, BF_RECT);
    // Leaves room for the edge: with a margin of 2, an 18-pixel cell gets a 12-pixel swatch.
    rect.DeflateRect(m_layout.margin + 1, m_layout.margin + 1);
    CBrush brush(ColorCell(nCell).color);
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(&rect);
    // The old objects go back before brush and pen are destroyed, since GDI objects must not be
    // deleted while selected.
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void CColorGridPopup::DrawTextBox(CDC* pDC, int nBox)
{
    CRect rect = BoxOrCellRect(nBox);
    const bool current = nBox == m_nCurrent;
    const bool chosen = nBox == m_nChosen;
    const int m = m_layout.margin;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (nBox == kCustomBox) {
        // The separator line pair above the box.
        pDC->FillSolidRect(&rect, face);
        CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen* pOldPen = pDC->SelectObject(&shadow);
        pDC->MoveTo(rect.left + 2 * m, rect.top + m);
        pDC->LineTo(rect.right - 2 * m, rect.top + m);
        pDC->SelectObject(&light);
        pDC->MoveTo(rect.left + 2 * m, rect.top + m + 1);
        pDC->LineTo(rect.right - 2 * m, rect.top + m + 1);
        pDC->SelectObject(pOldPen);
        // The box proper starts below the separator, so the fills that follow do not cover it.
        // With a margin of 2 and a top of 100, the lines lie at 102 and 103 and the box begins at
        // 104.
        rect.top += 2 * m;
    }
    pDC->FillSolidRect(&rect, face);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    pDC->FillSolidRect(&inner, chosen && !current ? ::GetSysColor(COLOR_3DLIGHT) : face);
    CRect outline = inner;
    outline.DeflateRect(2 * m, 2 * m);
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* pOldPen = pDC->SelectObject(&pen);
    // With the null brush, Rectangle draws only the outline and leaves the fill visible.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&outline);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    if (current)
        pDC->DrawEdge(&rect, BDR_RAISEDINNER, BF_RECT);
    else if (chosen)
        pDC->DrawEdge(&rect, BDR_SUNKENOUTER, BF_RECT);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    const CString& text = nBox == kDefaultBox ? m_strDefaultText : m_strCustomText;
    // DT_VCENTER works only together with DT_SINGLELINE. rect already excludes the separator, so
    // the text is centred in the box itself.
    pDC->DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(nOldMode);
}
