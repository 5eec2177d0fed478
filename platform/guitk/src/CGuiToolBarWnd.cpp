// CGuiToolBarWnd: combo boxes in button gaps, drop-down windows under buttons, the kit's face.
#include "guitk/CGuiToolBarWnd.h"

#include "CGuiDropDownWnd.h"
#include "GuiTkInternal.h"

#include "mfc/CFrameWnd.h"

#include <algorithm>

namespace {

// How far a drop-down combo box's list reaches below the bar.
constexpr int kComboListHeight = 200;

} // namespace

// Two lists tie button ids to windows: m_combos places combo boxes over their gaps again on each
// size or style change, and m_dropDowns owns the pop-up hosts. Both go by command id and look the
// button's index up when it is needed.
IMPLEMENT_DYNAMIC(CGuiToolBarWnd, CToolBar)

BEGIN_MESSAGE_MAP(CGuiToolBarWnd, CToolBar)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, &CGuiToolBarWnd::OnDropDown)
END_MESSAGE_MAP()

CGuiToolBarWnd::CGuiToolBarWnd() : m_StyleDisplay(GuiDrawLayer::m_Style) {}

CGuiToolBarWnd::~CGuiToolBarWnd() = default;

BOOL CGuiToolBarWnd::CreateCombo(CComboBox* pControl, UINT nID, int iSize, DWORD dwStyle)
{
    const int nIndex = CommandToIndex(nID);
    if (!pControl || nIndex < 0 || !m_hWnd) {
        qCWarning(lcGuiTk) << "tool bar: no button" << nID << "for a combo box";
        return FALSE;
    }
    // For a separator the image argument is its width, which turns the button into a gap iSize
    // pixels wide; a negative size becomes 0.
    SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, std::max(iSize, 0));
    CRect rect;
    GetItemRect(nIndex, &rect);
    // A drop-down combo box takes the height it is created with as the reach of its list, not of
    // its field.
    rect.bottom = rect.top + kComboListHeight;
    if (!pControl->Create(dwStyle | WS_CHILD, rect, this, nID))
        return FALSE;
    // The font sets the height of the field, so it has to be in place before PlaceCombos centres
    // the box.
    pControl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(platform::guitk::KitFont()), TRUE);
    m_combos.push_back({nID, pControl});
    PlaceCombos();
    return TRUE;
}

void CGuiToolBarWnd::PlaceCombos()
{
    // A bar with neither orientation flag counts as horizontal.
    const bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || !(m_dwStyle & CBRS_ORIENT_VERT);
    for (const HostedCombo& combo : m_combos) {
        if (!combo.pCombo->m_hWnd)
            continue;
        CRect rectItem;
        GetItemRect(CommandToIndex(combo.nID), &rectItem);
        // A vertical bar has no room for a field, and an empty item rectangle gives no place, so
        // the box is hidden until a later pass finds one.
        if (!bHorz || rectItem.IsRectEmpty()) {
            combo.pCombo->ShowWindow(SW_HIDE);
            continue;
        }
        CRect rectCombo;
        combo.pCombo->GetWindowRect(&rectCombo);
        // Brought into the bar's client coordinates, so it can be compared with the item rectangle
        // below.
        ScreenToClient(&rectCombo);
        // A drop-down box's window is as high as its field: centre that in the gap.
        const int nTop =
            rectItem.top + std::max<int>(0, (rectItem.Height() - rectCombo.Height()) / 2);
        // The box is moved only if something differs. In a gap with top 2 and height 28, a box 22
        // high belongs at 2 + 3 = 5; one taller than the gap starts at the gap's top.
        if (rectCombo.left != rectItem.left || rectCombo.top != nTop ||
            rectCombo.Width() != rectItem.Width())
            combo.pCombo->SetWindowPos(nullptr, rectItem.left, nTop, rectItem.Width(),
                                       rectCombo.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        if (!combo.pCombo->IsWindowVisible())
            combo.pCombo->ShowWindow(SW_SHOWNA);
    }
}

void CGuiToolBarWnd::SetBarStyle(DWORD dwStyle)
{
    // The base class applies the new orientation first, as PlaceCombos reads it from m_dwStyle.
    CToolBar::SetBarStyle(dwStyle);
    if (m_hWnd)
        PlaceCombos();
}

void CGuiToolBarWnd::OnSize(UINT nType, int cx, int cy)
{
    CToolBar::OnSize(nType, cx, cy);
    PlaceCombos();
}

// --- Drop-down windows ---

BOOL CGuiToolBarWnd::SetButtonDropDown(UINT nID, int iImage, CWnd* pWnd, LPCTSTR lpTitle)
{
    const int nIndex = CommandToIndex(nID);
    if (nIndex < 0 || !pWnd || !pWnd->m_hWnd || !m_hWnd) {
        qCWarning(lcGuiTk) << "tool bar: no button" << nID << "or window for a drop-down";
        return FALSE;
    }
    auto pHost = std::make_unique<CGuiDropDownWnd>();
    // The pop-up's owner receives its content's notifications, so the frame the bar is docked in
    // is preferred to the bar's own owner.
    CWnd* pOwner = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetOwner();
    if (!pHost->Create(pOwner, pWnd, this, iImage, lpTitle))
        return FALSE;
    // The list changes only after the new host was created, and any earlier entry of the button is
    // dropped, so an id occurs once.
    std::erase_if(m_dropDowns, [nID](const DropDown& d) { return d.nID == nID; });
    m_dropDowns.push_back({nID, std::move(pHost)});
    SetExtendedStyle(GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
    SetButtonStyle(nIndex, GetButtonStyle(nIndex) | TBBS_DROPDOWN);
    return TRUE;
}

const CGuiToolBarWnd::DropDown* CGuiToolBarWnd::FindDropDown(UINT nID) const
{
    auto it = std::find_if(m_dropDowns.begin(), m_dropDowns.end(),
                           [nID](const DropDown& d) { return d.nID == nID; });
    // The result points into m_dropDowns and must not be kept across a change to that list.
    return it == m_dropDowns.end() ? nullptr : &*it;
}

CWnd* CGuiToolBarWnd::GetDropDownWindow(UINT nID) const
{
    const DropDown* pDropDown = FindDropDown(nID);
    return pDropDown ? pDropDown->pHost->GetContent() : nullptr;
}

BOOL CGuiToolBarWnd::IsDroppedDown(UINT nID) const
{
    const DropDown* pDropDown = FindDropDown(nID);
    return pDropDown && pDropDown->pHost->IsDropped();
}

void CGuiToolBarWnd::ShowDropDown(UINT nID, BOOL bShow)
{
    const DropDown* pDropDown = FindDropDown(nID);
    if (!pDropDown)
        return;
    if (!bShow) {
        pDropDown->pHost->CloseUp();
        return;
    }
    CRect rect;
    GetItemRect(CommandToIndex(nID), &rect);
    // Drop takes the button's rectangle in screen coordinates.
    ClientToScreen(&rect);
    pDropDown->pHost->Drop(rect);
}

BOOL CGuiToolBarWnd::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pNM = reinterpret_cast<NMTOOLBAR*>(pNMHDR);
    const UINT nID = static_cast<UINT>(pNM->iItem);
    const DropDown* pDropDown = FindDropDown(nID);
    if (!pDropDown)
        return FALSE; // not the kit's: the frame may handle it
    // A press on the arrow of an open drop-down closes it, whether the pop-up saw the press
    // first (losing activation) or not.
    const BOOL bClosedByPress = pDropDown->pHost->TakeClosedByButton();
    // A closed drop-down gives FALSE for both tests and opens. If the press already closed it, the
    // first test is TRUE; if it is still open, the second is. Either way the call closes it.
    ShowDropDown(nID, !bClosedByPress && !IsDroppedDown(nID));
    *pResult = TBDDRET_DEFAULT;
    return TRUE;
}

void CGuiToolBarWnd::OnDestroy()
{
    // The hosts keep a pointer to this bar, so they go before the base class handles the bar's own
    // end.
    m_dropDowns.clear();
    CToolBar::OnDestroy();
}

// --- Look ---

void CGuiToolBarWnd::StyleDispl(DWORD dwDsp)
{
    m_StyleDisplay = dwDsp;
    if (m_hWnd)
        Invalidate();
}

void CGuiToolBarWnd::OnPaint()
{
    platform::guitk::PaintBar(this, GuiDrawLayer::GetRGBColorFace(m_StyleDisplay));
}
