// The demo's frame: menu, tool bars, status bar, docking bar and view.
#include "DemoFrame.h"

#include "DemoDoc.h"
#include "DemoIds.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/CCmdUI.h"

#include <iterator>

namespace uidemo {

namespace {

// Builds the demo's main window and ties its bars to the active document. OnCreate makes the bars
// first, then enables docking, then docks them, since a bar can only be docked once it exists and
// both it and the frame allow it. Afterwards the colour combo box writes the user's choice to the
// document, while the update handlers bring the combo box and the shape count back in line with
// it. The order of the entries here fixes the pane numbers used in CreateStatusBar.
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_SHAPES, ID_INDICATOR_CAPS,
                                ID_INDICATOR_NUM};

// How tall the dropped list of the colour combo box is.
constexpr int kComboDropHeight = 120;

} // namespace

IMPLEMENT_DYNCREATE(CDemoFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CDemoFrame, CFrameWnd)
ON_WM_CREATE()
ON_CBN_SELCHANGE(ID_SHAPE_COLOR, &CDemoFrame::OnColorChange)
ON_UPDATE_COMMAND_UI(ID_SHAPE_COLOR, &CDemoFrame::OnUpdateColor)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SHAPES, &CDemoFrame::OnUpdateShapeCount)
ON_COMMAND(ID_APP_ABOUT, &CDemoFrame::OnAbout)
ON_COMMAND_EX(ID_VIEW_SHAPEBAR, &CDemoFrame::OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_SHAPEBAR, &CDemoFrame::OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_CONTROLSBAR, &CDemoFrame::OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_CONTROLSBAR, &CDemoFrame::OnUpdateControlBarMenu)
END_MESSAGE_MAP()

CDemoFrame::CDemoFrame() = default;

CDemoFrame::~CDemoFrame() = default;

int CDemoFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base class goes first; returning -1 from here or below makes the window's creation fail.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateToolBars() || !CreateStatusBar() ||
        !m_wndControlsBar.Create(this, ID_VIEW_CONTROLSBAR))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndShapeBar.EnableDocking(CBRS_ALIGN_ANY);
    // Left and right only, because the controls are laid out as a column.
    m_wndControlsBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
    // The second tool bar in the same row, right of the first.
    RecalcLayout();
    // The layout has just been recalculated so that the first bar has its real window rectangle.
    // Moved right by its width plus 2, that rectangle tells DockControlBar where to put the second
    // bar: a first bar spanning 0 to 200 gives 202 to 402.
    CRect rectBeside;
    m_wndToolBar.GetWindowRect(&rectBeside);
    rectBeside.OffsetRect(rectBeside.Width() + 2, 0);
    DockControlBar(&m_wndShapeBar, AFX_IDW_DOCKBAR_TOP, &rectBeside);
    DockControlBar(&m_wndControlsBar, AFX_IDW_DOCKBAR_LEFT);
    return 0;
}

BOOL CDemoFrame::CreateToolBars()
{
    const DWORD dwBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, dwBarStyle) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return FALSE;
    // The shape buttons are check boxes: pressed while their shape shows.
    for (UINT nID = ID_SHAPE_ELLIPSE; nID <= ID_SHAPE_TEXT; ++nID)
        m_wndToolBar.SetButtonStyle(m_wndToolBar.CommandToIndex(nID), TBBS_CHECKBOX);
    // The bar's window id equals its View command, which is how OnBarCheck and
    // OnUpdateControlBarMenu find the bar to show, hide or check.
    if (!m_wndShapeBar.CreateEx(this, TBSTYLE_FLAT, dwBarStyle, CRect(2, 2, 2, 2),
                                ID_VIEW_SHAPEBAR) ||
        !m_wndShapeBar.LoadToolBar(IDR_SHAPEBAR))
        return FALSE;
    return CreateColorCombo();
}

BOOL CDemoFrame::CreateColorCombo()
{
    // The combo box takes the place of its button.
    const int nIndex = m_wndShapeBar.CommandToIndex(ID_SHAPE_COLOR);
    // For a separator the last argument is a width in pixels, not an image index. It must be set
    // before GetItemRect, so that the rectangle has room for the combo box.
    m_wndShapeBar.SetButtonInfo(nIndex, ID_SHAPE_COLOR, TBBS_SEPARATOR, kComboWidth);
    CRect rect;
    m_wndShapeBar.GetItemRect(nIndex, &rect);
    // A combo box's creation height includes its dropped list; the closed field does not grow to
    // it.
    rect.bottom = rect.top + kComboDropHeight;
    if (!m_wndColor.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rect,
                           &m_wndShapeBar, ID_SHAPE_COLOR))
        return FALSE;
    // Added in array order and without CBS_SORT, so the selection index is also the document's
    // colour index.
    for (const EllipseColor& color : kEllipseColors)
        m_wndColor.AddString(color.pszName);
    m_wndColor.SetCurSel(0);
    return TRUE;
}

BOOL CDemoFrame::CreateStatusBar()
{
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return FALSE;
    // Pane 1 is the shape count, after the message pane at 0. SetIndicators must have run, since
    // it creates the panes.
    m_wndStatusBar.SetPaneInfo(1, ID_INDICATOR_SHAPES, SBPS_NORMAL, 90);
    return TRUE;
}

void CDemoFrame::OnColorChange()
{
    if (auto* pDoc = DYNAMIC_DOWNCAST(CDemoDoc, GetActiveDocument()))
        pDoc->SetColorIndex(m_wndColor.GetCurSel());
}

void CDemoFrame::OnUpdateColor(CCmdUI* pCmdUI)
{
    auto* pDoc = DYNAMIC_DOWNCAST(CDemoDoc, GetActiveDocument());
    // The colour applies to the ellipse alone, so the combo box is disabled while that is hidden
    // or no demo document is active.
    pCmdUI->Enable(pDoc != nullptr && pDoc->IsShown(Shape::Ellipse));
    // Picks up changes made elsewhere, such as a Reset that returns the colour to index 0.
    if (pDoc && m_wndColor.GetCurSel() != pDoc->GetColorIndex())
        m_wndColor.SetCurSel(pDoc->GetColorIndex());
}

void CDemoFrame::OnUpdateShapeCount(CCmdUI* pCmdUI)
{
    auto* pDoc = DYNAMIC_DOWNCAST(CDemoDoc, GetActiveDocument());
    CString strFormat;
    strFormat.LoadString(IDS_SHAPE_COUNT);
    CString strText;
    // The resource string is the format and must take exactly one int: three shapes shown give "3
    // shapes", no document gives 0.
    strText.Format(strFormat, pDoc ? pDoc->ShownCount() : 0);
    pCmdUI->SetText(strText);
    pCmdUI->Enable(TRUE);
}

void CDemoFrame::OnAbout()
{
    AfxMessageBox(IDS_ABOUT, MB_OK | MB_ICONINFORMATION);
}

} // namespace uidemo
