// The demo's docking bar of controls.
#include "ControlsBar.h"

#include "DemoDoc.h"
#include "DemoIds.h"

#include "mfc/CFrameWnd.h"

#include <algorithm>

namespace uidemo {

namespace {

// The bar's controls edit the active document and are refreshed from it. A user's action reaches a
// handler through the message map; the handler finds the document with ActiveDocument and calls
// one of its methods, which tells the views. In the other direction OnUpdateCmdUI copies the
// document's state into the controls, writing only where they differ. The bar window must exist
// before its controls are created, and LayoutControls stacks them in a column at each WM_SIZE.
constexpr int kGap = 6;
constexpr int kButtonHeight = 26;
constexpr int kCheckHeight = 22;
constexpr int kEditHeight = 24;
constexpr int kSliderHeight = 30;

// Listed in the order of the Shape enumerators, because the list's row number is handed to the
// document as the shape's index.
constexpr const WCHAR* kShapeNames[kShapeCount] = {L"Ellipse", L"Rectangle", L"Lines", L"Text"};

} // namespace

BEGIN_MESSAGE_MAP(CControlsBar, CControlBar)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_DEMO_BUTTON, &CControlsBar::OnResetClicked)
ON_BN_CLICKED(IDC_DEMO_CHECK, &CControlsBar::OnShowTextClicked)
ON_EN_CHANGE(IDC_DEMO_EDIT, &CControlsBar::OnCaptionChange)
ON_LBN_SELCHANGE(IDC_DEMO_LIST, &CControlsBar::OnShapeSelected)
END_MESSAGE_MAP()

BOOL CControlsBar::Create(CFrameWnd* pParent, UINT nID)
{
    if (!CreateBar(0, L"Controls",
                   WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC, pParent,
                   nID))
        return FALSE;
    return CreateControls();
}

BOOL CControlsBar::CreateControls()
{
    const DWORD dwChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    const CRect rectNone(0, 0, 0, 0);
    if (!m_wndReset.Create(L"&Reset shapes", dwChild | BS_PUSHBUTTON, rectNone, this,
                           IDC_DEMO_BUTTON) ||
        !m_wndShowText.Create(L"Show &text", dwChild | BS_AUTOCHECKBOX, rectNone, this,
                              IDC_DEMO_CHECK) ||
        !m_wndCaption.Create(dwChild | WS_BORDER | ES_AUTOHSCROLL, rectNone, this, IDC_DEMO_EDIT) ||
        !m_wndScale.Create(dwChild | TBS_HORZ, rectNone, this, IDC_DEMO_SLIDER) ||
        !m_wndShapes.Create(dwChild | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, rectNone, this,
                            IDC_DEMO_LIST))
        return FALSE;
    // The same limits SetScale clamps to, so the slider can stand at whatever scale the document
    // holds and the comparison in OnUpdateCmdUI settles.
    m_wndScale.SetRange(kMinScale, kMaxScale);
    for (const WCHAR* pszName : kShapeNames)
        m_wndShapes.AddString(pszName);
    return TRUE;
}

CSize CControlsBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (bHorz)
        return CSize(bStretch ? 32767 : kFloatingSize.cx, kFloatingSize.cy);
    return CSize(kDockedWidth, bStretch ? 32767 : kFloatingSize.cy);
}

CSize CControlsBar::CalcDynamicLayout(int, DWORD dwMode)
{
    // Docked, the bar spans its side; floating, it keeps its column's size.
    if (dwMode & LM_VERTDOCK)
        return CSize(kDockedWidth, 32767);
    return CSize(kFloatingSize);
}

void CControlsBar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    LayoutControls();
}

void CControlsBar::LayoutControls()
{
    // WM_SIZE can arrive while the bar is being created, before its controls. The list is made
    // last, so its window stands for the whole column.
    if (!m_wndShapes.m_hWnd)
        return;
    CRect rect;
    GetClientRect(&rect);
    CalcInsideRect(rect, FALSE);
    rect.DeflateRect(kGap, kGap);
    int y = rect.top;
    auto place = [&](CWnd& wnd, int cy) {
        wnd.MoveWindow(rect.left, y, rect.Width(), cy);
        y += cy + kGap;
    };
    place(m_wndReset, kButtonHeight);
    place(m_wndShowText, kCheckHeight);
    place(m_wndCaption, kEditHeight);
    place(m_wndScale, kSliderHeight);
    // The list takes the height left over, or 0 in a short bar. With rect.top at 6 the tops are 6,
    // 38, 66, 96 and 132, so a bottom of 294 makes the list 162 high.
    place(m_wndShapes, std::max(0, static_cast<int>(rect.bottom) - y));
}

CDemoDoc* CControlsBar::ActiveDocument() const
{
    CFrameWnd* pFrame = GetDockingFrame();
    return pFrame ? DYNAMIC_DOWNCAST(CDemoDoc, pFrame->GetActiveDocument()) : nullptr;
}

void CControlsBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    const CDemoDoc* pDoc = ActiveDocument();
    if (!pDoc || !m_wndShapes.m_hWnd)
        return;
    const int nCheck = pDoc->IsShown(Shape::Text) ? BST_CHECKED : BST_UNCHECKED;
    if (m_wndShowText.GetCheck() != nCheck)
        m_wndShowText.SetCheck(nCheck);
    CString strCaption;
    m_wndCaption.GetWindowText(strCaption);
    // Rewriting equal text would disturb the caret while the user types. A change notification
    // caused by this write ends in SetCaption, which ignores an equal caption.
    if (strCaption != pDoc->GetCaption())
        m_wndCaption.SetWindowText(pDoc->GetCaption());
    if (m_wndScale.GetPos() != pDoc->GetScale())
        m_wndScale.SetPos(pDoc->GetScale());
    if (m_wndShapes.GetCurSel() != pDoc->GetHighlight())
        m_wndShapes.SetCurSel(pDoc->GetHighlight());
}

void CControlsBar::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    CDemoDoc* pDoc = ActiveDocument();
    // The position is read from the slider because nPos carries it only for the thumb scroll
    // codes.
    if (pDoc && pScrollBar && pScrollBar->m_hWnd == m_wndScale.m_hWnd)
        pDoc->SetScale(m_wndScale.GetPos());
}

void CControlsBar::OnResetClicked()
{
    if (CDemoDoc* pDoc = ActiveDocument())
        pDoc->Reset();
}

void CControlsBar::OnShowTextClicked()
{
    // BS_AUTOCHECKBOX has already flipped the box when the click is reported, so GetCheck gives
    // the new state.
    if (CDemoDoc* pDoc = ActiveDocument())
        pDoc->Show(Shape::Text, m_wndShowText.GetCheck() == BST_CHECKED);
}

void CControlsBar::OnCaptionChange()
{
    CDemoDoc* pDoc = ActiveDocument();
    if (!pDoc)
        return;
    CString strCaption;
    m_wndCaption.GetWindowText(strCaption);
    pDoc->SetCaption(strCaption);
}

void CControlsBar::OnShapeSelected()
{
    // With no row selected GetCurSel gives -1, which the document takes as no highlight.
    if (CDemoDoc* pDoc = ActiveDocument())
        pDoc->SetHighlight(m_wndShapes.GetCurSel());
}

} // namespace uidemo
