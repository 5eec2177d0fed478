// The test frame, its docking bars and pages, and the fixture of the kit's tests.
#include "GuiTkTestSupport.h"

#include "mfc/CDC.h"
#include "mfc/CWindowDCs.h"

#include "testsupport/MessagePump.h"
#include "user/TestInput.h"
#include "win32/module.h"

namespace guitk_test {

// --- CColorWnd ---

BEGIN_MESSAGE_MAP(CColorWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CColorWnd::Create(CWnd* pParent, UINT nID, DWORD dwStyle)
{
    // The class registered here has no background brush, so the colour comes from OnPaint alone.
    // The window starts with an empty rectangle and gets its size from the tab window or the frame
    // that lays it out.
    return CWnd::Create(AfxRegisterWndClass(0), nullptr, dwStyle, CRect(0, 0, 0, 0), pParent, nID);
}

void CColorWnd::OnPaint()
{
    // Constructing the paint DC validates the update region. Without it WM_PAINT would keep coming
    // back and PumpPending would find no end to the queue.
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, m_clr);
}

// --- CTabBar ---

CTabBar::CTabBar(BOOL bWorkTab) : m_pTabs(bWorkTab ? &m_wndWorkTab : &m_wndTab) {}

CTabBar::~CTabBar() = default;

int CTabBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Counted before the base class can fail, so this is the number of calls, not of successes.
    // FrameLayoutTest expects exactly one for a frame that was built.
    ++m_nCreates;
    if (CGuiControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The order follows the parents: the base class first, then the tab window as a child of the
    // bar, then the pages as children of the tab window. Returning -1 at any step makes the
    // creation of the bar's window fail.
    if (!m_pTabs->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), this, 124))
        return -1;
    if (!m_pTabs->SetImageList(IDB_TABICONS, 16, 1, kIconMask))
        return -1;
    if (!m_wndFirst.Create(m_pTabs, 10) || !m_wndSecond.Create(m_pTabs, 11))
        return -1;
    // The last argument is the tab's image in the list set above. The page added first is the one
    // showing at the start.
    m_pTabs->Addtab(&m_wndFirst, L"First", 0);
    m_pTabs->Addtab(&m_wndSecond, L"Second", 1);
    return 0;
}

void CTabBar::StyleDispl(DWORD dwDsp)
{
    // The tab window is handed the style here as well as the bar; StyleTest reads it back from
    // both.
    m_pTabs->StyleDispl(dwDsp);
    CGuiControlBar::StyleDispl(dwDsp);
}

// --- CTestFrame ---

int CTestFrame::s_nLive = 0;

BEGIN_MESSAGE_MAP(CTestFrame, CGuiFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_TEST_COMMAND, &CTestFrame::OnTestCommand)
ON_COMMAND(ID_TEST_UNDO, &CTestFrame::OnUndo)
ON_LBN_SELCHANGE(ID_UNDO_LIST, &CTestFrame::OnUndoChoice)
ON_CBN_SELCHANGE(ID_TEST_COMBO, &CTestFrame::OnComboChange)
END_MESSAGE_MAP()

CTestFrame::CTestFrame()
{
    ++s_nLive;
}

CTestFrame::~CTestFrame()
{
    --s_nLive;
}

BOOL CTestFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    // The frame's base OnCreate calls this, so the view exists before any bar. A frame's layout
    // gives the window with this id the area the bars leave over.
    return m_wndView.Create(this, AFX_IDW_PANE_FIRST);
}

int CTestFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Must succeed first: the menu, the bars and the lists below all need the frame's window.
    if (CGuiFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!InitMenu(nullptr, IDR_MAIN))
        return -1;
    const DWORD dwBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                             CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, dwBarStyle) ||
        !m_wndToolBar.LoadToolBar(IDR_MAIN))
        return -1;
    // The separator is pane 0, which puts the CAPS indicator at index 1, and std::size passes a
    // count of 4.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                      ID_INDICATOR_SCRL};
    if (!InitStatusBar(indicators, static_cast<int>(std::size(indicators))))
        return -1;
    m_wndMenuBar.EnableDocking(CBRS_ALIGN_TOP);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    // Sets up the frame's docking sides and their auto-hide strips, so it has to come before the
    // DockControlBar calls.
    EnableDocking(CBRS_ALIGN_ANY);

    if (!m_wndComboBar.CreateEx(this, TBSTYLE_FLAT, dwBarStyle, CRect(0, 0, 0, 0), IDR_COMBOBAR) ||
        !m_wndComboBar.LoadToolBar(IDR_COMBOBAR))
        return -1;
    m_wndComboBar.EnableDocking(CBRS_ALIGN_ANY);
    if (!m_wndComboBar.CreateCombo(&m_wndCombo, ID_TEST_COMBO, 95))
        return -1;
    m_wndCombo.AddString(L"One");
    m_wndCombo.AddString(L"Two");
    // Selecting from code sends no CBN_SELCHANGE, so m_nComboChanges is still 0 when a test
    // starts.
    m_wndCombo.SetCurSel(0);

    if (!m_wndLeftBar.Create(L"Workspace", WS_CHILD | WS_VISIBLE, this, ID_LEFT_BAR) ||
        !m_wndBottomBar.Create(L"Results", WS_CHILD | WS_VISIBLE, this, ID_BOTTOM_BAR))
        return -1;
    m_wndLeftBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndBottomBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndLeftBar, AFX_IDW_DOCKBAR_LEFT);
    DockControlBar(&m_wndBottomBar, AFX_IDW_DOCKBAR_BOTTOM);
    // These three share the top dock bar, and the order of the calls is the order of the rows that
    // FrameLayoutTest checks: menu bar, tool bar, combo bar.
    DockControlBar(&m_wndMenuBar, GetMainDockBar());
    DockControlBar(&m_wndToolBar, GetMainDockBar());
    DockControlBar(&m_wndComboBar, GetMainDockBar());

    // LBS_NOTIFY makes a list report its selection, which is what reaches OnUndoChoice. WS_VISIBLE
    // is left out because a list shows only inside its dropped pop-up.
    const DWORD dwListStyle = WS_CHILD | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY;
    if (!m_wndUndoList.Create(dwListStyle, CRect(0, 0, 150, 100), this, ID_UNDO_LIST) ||
        !m_wndRedoList.Create(dwListStyle, CRect(0, 0, 150, 100), this, ID_UNDO_LIST + 1))
        return -1;
    for (LPCWSTR item : {L"1 Line", L"2 Circle", L"3 Text"})
        m_wndUndoList.AddString(item);
    if (!m_wndToolBar.SetButtonDropDown(ID_TEST_UNDO, 1, &m_wndUndoList, L"Undo") ||
        !m_wndToolBar.SetButtonDropDown(ID_TEST_REDO, 2, &m_wndRedoList, L"Redo"))
        return -1;
    RecalcLayout();
    // Comes last, when the bars and tab windows it has to reach all exist.
    StyleDispl(GUISTYLE_FLAT);
    return 0;
}

// --- Helpers ---

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return testsupport::PumpMessagesUntil(done, timeout);
}

void PumpPending()
{
    testsupport::PumpPendingMessages();
}

void ClickAt(CWnd* pWnd, CPoint ptClient)
{
    // Converted once, before the press, so the release lands on the same screen point even if
    // handling the press moves the window.
    pWnd->ClientToScreen(&ptClient);
    platform::user::InjectMouse(ptClient, platform::user::MouseAction::LeftDown);
    // The press is handled completely before the release is injected, so a handler sees them as
    // two separate steps.
    PumpPending();
    platform::user::InjectMouse(ptClient, platform::user::MouseAction::LeftUp);
    PumpPending();
}

QRgb PixelOf(const QImage& image, CPoint ptClientOrigin, CFrameWnd* pFrame, CWnd* pWnd, CPoint pt)
{
    // Goes from pWnd's client area over the screen to the frame's client area, then into the
    // image. With pWnd at (4, 50) in the frame and the client origin at (1, 30) in the image,
    // point (10, 5) becomes (14, 55) and then (15, 85).
    pWnd->ClientToScreen(&pt);
    pFrame->ScreenToClient(&pt);
    pt += ptClientOrigin;
    // Alpha is forced to opaque so that the result compares equal to qRgb values.
    return image.pixel(pt.x, pt.y) | 0xFF000000u;
}

// --- Fixture ---

void GuiTkTest::SetUp()
{
    ASSERT_NE(platform::user::EnsureApplication(), nullptr);
    m_hResources = ::LoadLibraryW(L"GuiTkTestResources.dll");
    ASSERT_NE(m_hResources, nullptr) << "libGuiTkTestResources.so not in the program folder";
    m_hOldResources = AfxGetResourceHandle();
    AfxSetResourceHandle(m_hResources);
    // The style is static and would carry over into the next test; TearDown puts it back.
    m_dwOldStyle = GuiDrawLayer::m_Style;
}

void GuiTkTest::TearDown()
{
    // The frame deletes itself with its window, so m_pFrame may dangle. The live count is tested
    // first, before the pointer is followed.
    if (m_pFrame && CTestFrame::s_nLive > 0 && ::IsWindow(m_pFrame->m_hWnd))
        m_pFrame->DestroyWindow();
    m_pFrame = nullptr;
    PumpPending();
    GuiDrawLayer::m_Style = m_dwOldStyle;
    // TearDown also runs after a failed SetUp. The old handle was saved only if the library
    // loaded, and it is put back before the library goes, so that no lookup uses an unloaded
    // module.
    if (m_hResources) {
        AfxSetResourceHandle(m_hOldResources);
        ::FreeLibrary(m_hResources);
    }
    CWnd::DeleteTempMap();
    EXPECT_EQ(CTestFrame::s_nLive, 0) << "a frame outlived its window";
}

CTestFrame* GuiTkTest::NewFrame(int cx, int cy)
{
    // On the heap because a frame window deletes itself when its window is destroyed.
    auto* pFrame = new CTestFrame;
    if (!pFrame->Create(nullptr, L"GuiTkTest", WS_OVERLAPPEDWINDOW, CRect(20, 20, 20 + cx, 20 + cy),
                        nullptr, MAKEINTRESOURCEW(IDR_MAIN)))
        return nullptr; // the frame deleted itself
    pFrame->ShowWindow(SW_SHOWNORMAL);
    pFrame->RecalcLayout();
    PumpPending();
    // Remembered only after success, so TearDown has nothing to destroy when creation failed.
    m_pFrame = pFrame;
    return pFrame;
}

} // namespace guitk_test
