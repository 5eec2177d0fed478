// CStatusBar: indicator panes, their layout and painting, and their update-command UI.
#include "FrameInternal.h"

#include "mfc/CCmdUI.h"
#include "mfc/CDC.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CStatusBar.h"

#include <algorithm>

namespace {

// Room between a pane's border and its text, and between two panes.
constexpr int kTextMargin = 3;
constexpr int kPaneGap = 2;

// Turns command-UI calls into changes of one pane. OnUpdateCmdUI has to set m_pOther to the bar
// and m_nIndex to the pane before DoUpdate, because the casts below are unchecked.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        auto* pBar = static_cast<CStatusBar*>(m_pOther);
        const int i = static_cast<int>(m_nIndex);
        // Reads the present style and changes one bit, so bits such as SBPS_STRETCH survive. When
        // the result equals the old style, SetPaneStyle returns without a repaint.
        UINT nStyle = pBar->GetPaneStyle(i) & ~SBPS_DISABLED;
        if (!bOn)
            nStyle |= SBPS_DISABLED;
        pBar->SetPaneStyle(i, nStyle);
    }
    void SetCheck(int nCheck) override
    {
        auto* pBar = static_cast<CStatusBar*>(m_pOther);
        const int i = static_cast<int>(m_nIndex);
        // A checked pane is drawn raised: DoPaint swaps the two border colours for SBPS_POPOUT. A
        // nonzero nCheck of 1 or 2 looks the same.
        UINT nStyle = pBar->GetPaneStyle(i) & ~SBPS_POPOUT;
        if (nCheck)
            nStyle |= SBPS_POPOUT;
        pBar->SetPaneStyle(i, nStyle);
    }
    void SetText(LPCTSTR lpszText) override
    {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText);
    }
};

// The width of the text in the bar's font.
int TextWidth(const CString& str)
{
    // A memory DC rather than a window DC, so that panes can be measured before the bar has a
    // window.
    HDC hdc = ::CreateCompatibleDC(nullptr);
    if (!hdc)
        return 0;
    // Must be the font DoPaint selects, or the measured widths would not fit the painted text.
    HGDIOBJ hOld = ::SelectObject(hdc, platform::mfc::BarFont());
    SIZE size{};
    ::GetTextExtentPoint32W(hdc, str, str.GetLength(), &size);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    return size.cx;
}

} // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_SIZE()
ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
ON_MESSAGE(WM_GETTEXT, &CStatusBar::OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, &CStatusBar::OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar()
{
    m_cxLeftBorder = m_cxRightBorder = 0;
    // PaneRects takes these off the client height. The top two rows hold the one-pixel line of
    // DrawBorders and one free row.
    m_cyTopBorder = 2;
    m_cyBottomBorder = 1;
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(0, nullptr, dwStyle, pParentWnd, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    // The unnamed control style has no effect here, so the result is the same as from Create.
    return Create(pParentWnd, dwStyle, nID);
}

// Replaces the whole pane list. A count of 0 clears it and is the one case where a null array is
// accepted. FALSE can also mean that some strings were missing, although the panes were still
// created.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        Pane& pane = m_panes[static_cast<size_t>(i)];
        pane.nID = lpIDArray[i];
        if (pane.nID == ID_SEPARATOR) {
            // A separator has no text to measure and gets a quarter of the screen width, 480 on a
            // 1920-pixel screen. PaneRects ignores this value while the pane stretches.
            pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
            // A leading separator becomes the message area: it takes the room left over and has no
            // border. Separators further on keep their fixed width.
            if (i == 0)
                pane.nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
            continue;
        }
        pane.strText = platform::mfc::LoadResourceString(pane.nID);
        if (pane.strText.IsEmpty()) {
            qCWarning(lcMfcFrame) << "status bar: no string for indicator" << pane.nID;
            // The loop goes on after a missing string, so later panes are still set up. This pane
            // has a text width of 0 and is laid out as its two margins, 6 pixels.
            bResult = FALSE;
        }
        // The width comes from the resource string and stays fixed: SetPaneText does not measure
        // again, so changing texts do not shift the other panes.
        pane.cxText = TextWidth(pane.strText);
    }
    if (m_hWnd)
        Invalidate();
    return bResult;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    // The first match wins, so a second pane with the same ID can be reached by index alone.
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    // The 0 for a bad index is also the value of ID_SEPARATOR, so the result alone cannot tell the
    // two apart.
    return (nIndex >= 0 && nIndex < GetCount()) ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return CString();
    return m_panes[static_cast<size_t>(nIndex)].strText;
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    rString = GetPaneText(nIndex);
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    const CString strNew(lpszNewText ? lpszNewText : L"");
    // Update handlers may set the same text again and again; an unchanged text counts as success
    // but causes no repaint.
    if (pane.strText == strNew)
        return TRUE;
    pane.strText = strNew;
    // With bUpdate FALSE the text is stored and the caller has to see to the repaint.
    if (bUpdate)
        InvalidatePane(nIndex);
    return TRUE;
}

// The width handed out is that of the text, without the two margins PaneRects adds. A bad index
// sets the three outputs to zero.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID;
    pane.nStyle = nStyle;
    // A negative width could give PaneRects a right edge left of the pane's start and pull the
    // later panes back.
    pane.cxText = std::max(cxWidth, 0);
    if (m_hWnd)
        Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return (nIndex >= 0 && nIndex < GetCount()) ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    if (pane.nStyle == nStyle)
        return;
    // The XOR leaves the bits that changed. A change of SBPS_STRETCH moves other panes, so the
    // whole bar is repainted; a change of SBPS_DISABLED alone repaints one pane.
    const bool relayout = ((pane.nStyle ^ nStyle) & (SBPS_STRETCH | SBPS_NOBORDERS)) != 0;
    pane.nStyle = nStyle;
    if (relayout && m_hWnd)
        Invalidate();
    else
        InvalidatePane(nIndex);
}

// --- Layout and painting ---

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    HDC hdc = ::CreateCompatibleDC(nullptr);
    TEXTMETRICW tm{};
    if (hdc) {
        HGDIOBJ hOld = ::SelectObject(hdc, platform::mfc::BarFont());
        ::GetTextMetricsW(hdc, &tm);
        ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
    }
    // Adds the text row to what the base class asks for. A font 13 pixels high gives 13 + 6 = 19;
    // without a DC the height stays 0 and the minimum of 16 applies.
    size.cy += std::max<LONG>(tm.tmHeight + 2 * kTextMargin, 16);
    return size;
}

// Works out the places afresh on each call, so there is no stored layout to go stale. With a
// client width of 800 and panes of stretch, 60 and 40, nFixed is 66 + 46 + 4 = 116; the stretch
// pane gets 684 and the others start at 686 and 754.
std::vector<CRect> CStatusBar::PaneRects() const
{
    std::vector<CRect> rects(m_panes.size());
    if (!m_hWnd)
        return rects;
    CRect inside;
    GetClientRect(&inside);
    inside.top += m_cyTopBorder;
    inside.bottom -= m_cyBottomBorder;
    int nFixed = 0;
    for (const Pane& pane : m_panes) {
        // The fixed widths are summed in a pass of their own because a stretch pane may come
        // before the fixed ones it has to leave room for.
        if (!(pane.nStyle & SBPS_STRETCH))
            nFixed += pane.cxText + 2 * kTextMargin;
    }
    // There is one gap fewer than panes. The test for an empty list keeps the unsigned size from
    // wrapping below zero.
    nFixed += kPaneGap * static_cast<int>(m_panes.size() > 0 ? m_panes.size() - 1 : 0);
    int x = inside.left;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        int cx = pane.cxText + 2 * kTextMargin;
        // In a window too narrow for the fixed panes the stretch pane shrinks to nothing instead
        // of getting a negative width.
        if (pane.nStyle & SBPS_STRETCH)
            cx = std::max(inside.Width() - nFixed, 0);
        rects[i] = CRect(x, inside.top, x + cx, inside.bottom);
        x += cx + kPaneGap;
    }
    return rects;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        ::SetRectEmpty(lpRect);
        return;
    }
    *lpRect = PaneRects()[static_cast<size_t>(nIndex)];
}

void CStatusBar::InvalidatePane(int nIndex)
{
    if (!m_hWnd)
        return;
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect, FALSE);
}

void CStatusBar::DrawBorders(CDC* pDC, CRect& rect)
{
    // The panes draw their own borders; only the line above the bar.
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

void CStatusBar::DoPaint(CDC* pDC)
{
    const std::vector<CRect> rects = PaneRects();
    HGDIOBJ hOldFont = ::SelectObject(pDC->m_hDC, platform::mfc::BarFont());
    // Keeps DrawText from filling a box of background colour behind the letters.
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        CRect rect = rects[i];
        if (!(pane.nStyle & SBPS_NOBORDERS)) {
            const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
            const COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
            if (pane.nStyle & SBPS_POPOUT)
                pDC->Draw3dRect(&rect, clrHilite, clrShadow);
            else
                pDC->Draw3dRect(&rect, clrShadow, clrHilite);
        }
        // A disabled pane keeps its border but shows no text, which is how a key indicator looks
        // when its key is off.
        if (pane.nStyle & SBPS_DISABLED)
            continue;
        rect.DeflateRect(kTextMargin, 1);
        // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
        pDC->DrawText(pane.strText, pane.strText.GetLength(), &rect,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    ::SelectObject(pDC->m_hDC, hOldFont);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // A new width changes the stretch pane and shifts the panes after it, so repainting just the
    // newly exposed strip would leave old borders behind.
    Invalidate();
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // The window text is the text of pane 0, so without panes there is nowhere to store it.
    if (GetCount() == 0)
        return FALSE;
    SetPaneText(0, reinterpret_cast<LPCWSTR>(lParam));
    return TRUE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    const CString str = GetPaneText(0);
    const int nMax = static_cast<int>(wParam);
    auto* pBuffer = reinterpret_cast<LPWSTR>(lParam);
    if (nMax <= 0 || !pBuffer)
        return 0;
    // wParam counts the terminator too, so one unit is held back for it. "Ready" with room for 4
    // is copied as "Rea" and the result is 3.
    const int n = std::min(str.GetLength(), nMax - 1);
    std::copy_n(static_cast<LPCWSTR>(str), n, pBuffer);
    pBuffer[n] = 0;
    return n;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    return GetPaneText(0).GetLength();
}

// --- Command UI ---

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    // The count and the ID are read again in each round, so no reference into m_panes is held
    // across DoUpdate, whose handlers may change the panes.
    for (int i = 0; i < GetCount(); ++i) {
        const UINT nID = m_panes[static_cast<size_t>(i)].nID;
        if (nID == ID_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = nID;
        // Panes are never disabled for a missing handler.
        state.DoUpdate(pTarget, FALSE);
    }
    // Controls placed on the bar do follow bDisableIfNoHndler, unlike the panes above.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
