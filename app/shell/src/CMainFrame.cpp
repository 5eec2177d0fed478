// The main frame: construction, the bars and their settings, the client splitter, destruction.
#include "CMainFrame.h"

#include "mfc/CDockBar.h"
#include "mfc/CGdiObject.h"
#include "mfc/CWindowDCs.h"
#include "win32/controls.h"
#include "win32/gdi_dc.h"

#include <iterator>

// Sets up the main window in a fixed order and keeps the bar flags across runs. The constructor
// loads the flags, PreCreateWindow fixes the title, and OnCreate builds the bars step by step,
// giving up with -1 when a step fails. The colour depth is measured before the first tool bar, the
// tool bars exist before the combo boxes and drop-down lists that sit on their buttons, and
// docking is enabled before anything is docked. The destructor writes the flags back.
IMPLEMENT_DYNCREATE(CMainFrame, CGuiFrameWnd)

namespace {

constexpr LPCTSTR kShowBarSection = L"ShowBar";
constexpr COLORREF kToolBarMask = RGB(192, 192, 192);
constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM |
                                CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr int kIntervalBoxWidth = 55;
constexpr int kComboWidth = 95;
constexpr LPCTSTR kIntervals[] = {L"1", L"2", L"4", L"8"};
// The separator comes first and makes pane 0 the message area; the three indicators only reserve
// panes 1 to 3, which CreateStatusPanes redefines.
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                ID_INDICATOR_SCRL};
// The status-bar panes 1 to 3 are re-defined with this id (they show the frame's own texts).
constexpr UINT kStatusPaneId = 59393;
// Drop-down parameters (image of the title line) of the undo and redo lists.
constexpr int kUndoDropDownImage = 3;
constexpr int kRedoDropDownImage = 4;

CString LoadText(UINT nID)
{
    CString strText;
    strText.LoadString(nID);
    return strText;
}

void SetStockGuiFont(CWnd& wnd)
{
    // A stock font belongs to the system, so nobody has to delete it. FALSE leaves out the
    // immediate redraw.
    wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                    FALSE);
}

} // namespace

// The eight [ShowBar] keys and the flags they fill, in the order of the file.
#define SHOW_BAR_KEYS(X)                                                                           \
    X(L"Ruler", m_bShowRuler)                                                                      \
    X(L"Server", m_bShowServer)                                                                    \
    X(L"Output", m_bShowOutput)                                                                    \
    X(L"Video", m_bShowVideo)                                                                      \
    X(L"CL", m_bShowCL)                                                                            \
    X(L"IMG", m_bShowIMG)                                                                          \
    X(L"Main", m_bShowMain)                                                                        \
    X(L"AVI", m_bShowAVI)

// The flags must be loaded here, before the window exists, because OnCreate tests them to decide
// which docking bars start hidden.
CMainFrame::CMainFrame()
{
    ReadBarSettings();
}

// The body runs before the members are destroyed, so m_settings and the flags can still be used
// for writing.
CMainFrame::~CMainFrame()
{
    WriteBarSettings();
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

// The key list expands to one call per flag: the "Server" entry becomes ReadInt(&m_bShowServer,
// L"ShowBar", L"Server", 0). Reading and writing share the list, so a key added there is handled
// in both directions.
void CMainFrame::ReadBarSettings()
{
#define READ_SHOW_BAR(key, flag) m_settings.ReadInt(&flag, kShowBarSection, key, 0);
    SHOW_BAR_KEYS(READ_SHOW_BAR)
#undef READ_SHOW_BAR
}

void CMainFrame::WriteBarSettings()
{
#define WRITE_SHOW_BAR(key, flag) m_settings.WriteInt(flag, kShowBarSection, key);
    SHOW_BAR_KEYS(WRITE_SHOW_BAR)
#undef WRITE_SHOW_BAR
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CGuiFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Without the document's name the title stays exactly the one a second instance looks for.
    cs.style &= ~static_cast<DWORD>(FWS_ADDTOTITLE | FWS_PREFIXTITLE);
    // The name in cs titles the window being created; SetTitle gives the frame the same text for
    // when it rebuilds its caption.
    cs.lpszName = kMainWindowTitle;
    SetTitle(kMainWindowTitle);
    return TRUE;
}

// MFC's frame calls this while it handles WM_CREATE. FALSE from the splitter makes the creation of
// the frame fail.
BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    return m_wndSplitter.CreateClient(this, pContext);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGuiFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    {
        // The block releases the device context as soon as the depth is read. A depth of 8 gives
        // FALSE, 16 or 32 gives TRUE. CreateToolBar reads the flag, so this stays ahead of the
        // first call.
        CClientDC dc(this);
        m_bHighColor = dc.GetDeviceCaps(BITSPIXEL) > 8;
    }
    LoadIcon();
    if (!InitMenu(AfxGetResourceHandle(), kMainMenuId))
        return -1;
    if (!CreateToolBar(m_wndToolBar, kMainToolBarId, 188, 198, m_toolBarImages[0],
                       m_toolBarDisabledImages[0]))
        return -1;
    if (!InitStatusBar(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    m_wndMenuBar.EnableDocking(CBRS_ALIGN_TOP);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    // This creates the frame's dock bars at the four sides. CreateDockingBars already docks into
    // the left and bottom ones, so it cannot run earlier.
    EnableDocking(CBRS_ALIGN_ANY);
    if (!CreateToolBars() || !CreateCombos() || !CreateDockingBars())
        return -1;
    DockControlBar(&m_wndMenuBar, GetMainDockBar());
    DockControlBar(&m_wndVideoBar, GetMainDockBar());
    DockControlBar(&m_wndMeasureBar, GetMainDockBar());
    DockControlBar(&m_wndPictureBar, GetMainDockBar());
    m_wndCompositeBar.StyleDispl(GUISTYLE_FLAT);
    if (!CreateStatusPanes() || !CreateHistoryLists())
        return -1;
    // The main tool bar goes on the video tool bar's row, at its place.
    RecalcLayout();
    CRect rectVideo;
    // The rectangle is in screen coordinates, as DockControlBar expects, and is only meaningful
    // after the layout has been recalculated. Shifted by one pixel, a corner at (200, 100) becomes
    // (201, 101), inside the video bar's row instead of on its edge.
    m_wndVideoBar.GetWindowRect(&rectVideo);
    rectVideo.OffsetRect(1, 1);
    DockControlBar(&m_wndToolBar, GetMainDockBar(), &rectVideo);
    GuiDrawLayer::m_Style = GUISTYLE_FLAT;
    StyleDispl(GUISTYLE_FLAT);
    // ToggleBar inverts the state, so it hides here only because both docking bars were created
    // visible.
    if (!m_bShowServer)
        ToggleBar(&m_wndCompositeBar);
    if (!m_bShowOutput)
        ToggleBar(&m_wndResultBar);
    return 0;
}

void CMainFrame::LoadIcon()
{
    // A missing icon is not an error: the frame is created without it. Otherwise one handle serves
    // as both the big and the small icon.
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kIconId));
    if (!m_hIcon)
        return;
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
}

// Fails only if the bar cannot be created or loaded. If the high-colour images cannot be prepared,
// the bar keeps those it loaded itself.
BOOL CMainFrame::CreateToolBar(CGuiToolBarWnd& bar, UINT nID, UINT nImageBitmap,
                               UINT nDisabledBitmap, CImageList& images, CImageList& disabledImages)
{
    if (!bar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), nID) ||
        !bar.LoadToolBar(nID))
        return FALSE;
    if (m_bHighColor) {
        // The bar's own list supplies the image size and count for the replacements; without a
        // list the count is 0 and the replacement is skipped.
        CImageList* pOwn = bar.GetImageList();
        IMAGEINFO info{};
        const int nCount = pOwn ? pOwn->GetImageCount() : 0;
        if (nCount > 0 && pOwn->GetImageInfo(0, &info)) {
            const CSize size(info.rcImage.right - info.rcImage.left,
                             info.rcImage.bottom - info.rcImage.top);
            CBitmap bitmap;
            CBitmap disabledBitmap;
            // Add cuts the bitmap into images of the list's width, so a 160-pixel strip at width
            // 16 yields ten, and copies them, which lets the local bitmap go. It returns -1 on
            // failure, hence the test. The normal and disabled lists are handled independently.
            if (images.Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, nCount, 0) &&
                bitmap.LoadBitmap(nImageBitmap) && images.Add(&bitmap, kToolBarMask) >= 0)
                bar.SetImageList(&images);
            if (disabledImages.Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, nCount, 0) &&
                disabledBitmap.LoadBitmap(nDisabledBitmap) &&
                disabledImages.Add(&disabledBitmap, kToolBarMask) >= 0)
                bar.SetDisabledImageList(&disabledImages);
        }
    }
    bar.StyleDispl(GUISTYLE_FLAT);
    bar.Invalidate();
    return TRUE;
}

BOOL CMainFrame::CreateToolBars()
{
    // Slots 1 to 3 of the image arrays are used here; OnCreate gives slot 0 to the main tool bar.
    if (!CreateToolBar(m_wndMeasureBar, kMeasureToolBarId, 165, 199, m_toolBarImages[1],
                       m_toolBarDisabledImages[1]) ||
        !CreateToolBar(m_wndPictureBar, kPictureToolBarId, 163, 200, m_toolBarImages[2],
                       m_toolBarDisabledImages[2]) ||
        !CreateToolBar(m_wndVideoBar, kVideoToolBarId, 136, 197, m_toolBarImages[3],
                       m_toolBarDisabledImages[3]))
        return FALSE;
    m_wndMeasureBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndPictureBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndVideoBar.EnableDocking(CBRS_ALIGN_ANY);
    return TRUE;
}

BOOL CMainFrame::CreateCombos()
{
    const DWORD dwList = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;
    // CBS_DROPDOWN lets the user type an interval, while the other three boxes only allow a choice
    // from their list.
    if (!m_wndVideoBar.CreateCombo(&m_wndIntervalBox, kIntervalButton, kIntervalBoxWidth,
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN) ||
        !m_wndVideoBar.CreateCombo(&m_wndResolutionCombo, kResolutionButton, kComboWidth, dwList) ||
        !m_wndVideoBar.CreateCombo(&m_wndParamFileCombo, kParamFileButton, kComboWidth, dwList) ||
        !m_wndMeasureBar.CreateCombo(&m_wndCalibrationCombo, kCalibrationButton, kComboWidth,
                                     dwList))
        return FALSE;
    for (CWnd* pCombo : std::initializer_list<CWnd*>{&m_wndIntervalBox, &m_wndResolutionCombo,
                                                     &m_wndParamFileCombo, &m_wndCalibrationCombo})
        SetStockGuiFont(*pCombo);
    for (LPCTSTR lpszInterval : kIntervals)
        m_wndIntervalBox.AddString(lpszInterval);
    m_wndIntervalBox.SetCurSel(0);
    m_wndParamFileCombo.Refill();
    m_wndParamFileCombo.SelectName(CString());
    // The list is filled first, since index 0 can be selected only once an entry exists.
    m_wndCalibrationCombo.Refill();
    m_wndCalibrationCombo.SetCurSel(0);
    return TRUE;
}

BOOL CMainFrame::CreateDockingBars()
{
    const DWORD dwBarStyles = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!m_wndCompositeBar.Create(LoadText(kCompositeTitleId), WS_CHILD | WS_VISIBLE, this,
                                  kCompositeBarId))
        return FALSE;
    // The present style is read and extended, so bits set by Create survive.
    m_wndCompositeBar.SetBarStyle(m_wndCompositeBar.GetBarStyle() | dwBarStyles);
    m_wndCompositeBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndCompositeBar, AFX_IDW_DOCKBAR_LEFT);
    if (!m_wndResultBar.Create(LoadText(kResultTitleId), WS_CHILD | WS_VISIBLE, this, kResultBarId))
        return FALSE;
    m_wndResultBar.SetBarStyle(m_wndResultBar.GetBarStyle() | dwBarStyles);
    m_wndResultBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndResultBar, AFX_IDW_DOCKBAR_BOTTOM);
    m_wndResultBar.StyleDispl(GUISTYLE_FLAT);
    return TRUE;
}

BOOL CMainFrame::CreateStatusPanes()
{
    for (int nPane = 1; nPane <= 3; ++nPane) {
        // Widths are indexed from 0 but panes from 1: pane 1 gets kPaneWidths[0], 130, and pane 3
        // gets 150. InitStatusBar must have made all four panes before.
        m_wndStatusBar.SetPaneInfo(nPane, kStatusPaneId, SBPS_NORMAL, kPaneWidths[nPane - 1]);
        m_wndStatusBar.SetPaneText(nPane, L"");
    }
    return TRUE;
}

BOOL CMainFrame::CreateHistoryLists()
{
    // WS_VISIBLE is left out, so the lists stay hidden after creation. Both have the same control
    // id and are told apart by their objects. The main tool bar must already be loaded, as its
    // undo and redo buttons receive them.
    const DWORD dwStyle = WS_CHILD | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY;
    const CRect rect(0, 0, 150, 100);
    return m_wndUndoList.Create(dwStyle, rect, this, kHistoryListId) &&
           m_wndRedoList.Create(dwStyle, rect, this, kHistoryListId) &&
           m_wndToolBar.SetButtonDropDown(kUndoButton, kUndoDropDownImage, &m_wndUndoList) &&
           m_wndToolBar.SetButtonDropDown(kRedoButton, kRedoDropDownImage, &m_wndRedoList);
}

void CMainFrame::ShowRulers()
{
    m_wndSplitter.ShowRulers(m_bShowRuler, TRUE);
    m_wndSplitter.ApplyRulerLayout();
}

void CMainFrame::UpdateRulers(RulerParams params)
{
    m_wndSplitter.UpdateRulers(params);
}

void CMainFrame::ToggleBar(CGuiControlBar* pBar)
{
    // A bar in an auto-hide place slides instead of being shown or hidden by the frame. A visible
    // one slides back only when its state is SLIDE_OUT; in other states the call does nothing.
    if (pBar->IsHideBottom() || pBar->IsHideTop() || pBar->IsHideLeft() || pBar->IsHideRight() ||
        pBar->IsHideVert()) {
        if (!pBar->IsVisible())
            pBar->ScrollOn();
        else if (pBar->GetSlideState() == CGuiControlBar::SLIDE_OUT)
            pBar->ScrollOff();
        return;
    }
    // FALSE asks for no delay, so the layout follows at once.
    ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
}

// Answers from the bars' present visibility and not from the [ShowBar] flags, which may differ
// from it.
BOOL CMainFrame::IsBarCommandChecked(UINT nID) const
{
    switch (nID) {
    case 32821:
        return m_wndMeasureBar.IsVisible();
    case 32822:
        return m_wndPictureBar.IsVisible();
    case 32823:
        return m_wndCompositeBar.IsVisible();
    case 32824:
        return m_wndResultBar.IsVisible();
    case 32825:
        return m_wndVideoBar.IsVisible();
    default:
        return FALSE;
    }
}
