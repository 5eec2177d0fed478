// The full-screen window of live video in the running program: command 35008 moves the video
// into it, its keys reach the view's commands and the camera's cross line, Escape brings the
// video back into the view; and the view's answer to a moved main window.
#include "CFullScreenDlg.h"
#include "CHotkeyHelpDlg.h"
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "ShellViewFixture.h"

#include "canvas/CImageCanvas.h"
#include "dialogs/CMeasuringRulerDlg.h"
#include "user/DialogHook.h"

#include "mfc/CWinThread.h"

#include <algorithm>

namespace shelltest {
namespace {

using platform::user::AnswerDialog;
using platform::user::PressButton;
using platform::user::ShownDialogs;

class ViewFullScreenTest : public ShellViewFixture {
protected:
    CFullScreenDlg& Window() const { return *m_pView->m_pFullScreenDlg; }
    // Live video without live measurement (full screen is offered only then), moved into the
    // full-screen window by its command.
    void EnterFullScreen()
    {
        m_pView->m_bLiveMeasure = 0;
        StartLive();
        m_pCamera->calls.clear();
        Command(35008);
    }
    // A key pressed in the full-screen window, through the thread's pre-translation and then
    // the dispatch, as the program's message loop runs it.
    void Key(UINT nKey)
    {
        MSG msg{};
        msg.hwnd = Window().m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = nKey;
        if (!AfxGetThread()->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        PumpPending();
    }
    long CallCount(const std::string& call) const
    {
        return std::count(m_pCamera->calls.begin(), m_pCamera->calls.end(), call);
    }
    static size_t ShownCount(int nTemplate)
    {
        size_t nCount = 0;
        for (const platform::user::ShownDialog& shown : ShownDialogs())
            nCount += shown.templateId == nTemplate;
        return nCount;
    }
};

TEST_F(ViewFullScreenTest, FullScreenRestartsTheVideoInTheWindowOverTheWholeScreen)
{
    EnterFullScreen();
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(m_pView->m_bFullScreen, 1);
    EXPECT_EQ(m_pCamera->calls,
              (std::vector<std::string>{"StopPreview()", "SetFullScreen(1)", "StartPreview()"}));
    EXPECT_EQ(m_pCamera->previewWindow, &Window());
    ASSERT_TRUE(Window().IsWindowVisible());
    CRect rect;
    Window().GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, cx + 1, cy + 1));
    EXPECT_EQ(::GetFocus(), Window().m_hWnd);
    EXPECT_TRUE(m_pView->m_wndRulerOverlay.IsWindowVisible());

    // Once full screen, the command changes nothing.
    m_pCamera->calls.clear();
    Command(35008);
    EXPECT_TRUE(m_pCamera->calls.empty());

    // Escape stops the full-screen video and starts it again in the view; the window hides.
    Key(VK_ESCAPE);
    EXPECT_EQ(m_pView->m_bFullScreen, 0);
    EXPECT_EQ(CallCount("StopPreview()"), 1);
    EXPECT_EQ(CallCount("StartPreview()"), 1);
    EXPECT_EQ(m_pCamera->previewWindow, m_pView);
    EXPECT_FALSE(Window().IsWindowVisible());
}

// Enter takes a snapshot and writes "Picture saved" in red at the top-left corner; the window
// stays open.
TEST_F(ViewFullScreenTest, EnterTakesASnapshotAndSaysSoInRed)
{
    EnterFullScreen();
    const CRect rectBefore = [&] {
        CRect rect;
        Window().GetWindowRect(&rect);
        return rect;
    }();
    Key(VK_RETURN);
    EXPECT_EQ(m_pCamera->written.size(), 1u);
    EXPECT_EQ(Window().m_strSaved, CString(L"Picture saved"));
    ASSERT_TRUE(Window().IsWindowVisible()) << "Enter never closes the window";
    // The window's own image, read through its DC (the statics over it draw only frames).
    HDC hDC = ::GetDC(Window().m_hWnd);
    int nRed = 0;
    int nRedOutside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x) {
            if (::GetPixel(hDC, x, y) != RGB(255, 0, 0))
                continue;
            const bool bInText = x >= 11 && y >= 11;
            (bInText ? nRed : nRedOutside) += 1;
        }
    ::ReleaseDC(Window().m_hWnd, hDC);
    EXPECT_GT(nRed, 20);
    EXPECT_EQ(nRedOutside, 0);
    CRect rectAfter;
    Window().GetWindowRect(&rectAfter);
    EXPECT_EQ(rectAfter, rectBefore);
}

// C switches the cross line; F, H and R open the camera's parameter dialog, the hot-key help
// and the ruler settings below the ruler overlay, and the focus comes back to the window.
TEST_F(ViewFullScreenTest, LetterKeysRunTheViewsCommands)
{
    EnterFullScreen();
    Key('C');
    EXPECT_EQ(m_pCamera->crossLineOn, 1);
    EXPECT_EQ(CallCount("EnableCrossLine(1,320,240)"), 1);

    Key('F');
    EXPECT_EQ(CallCount("ShowParamDialog()"), 1);
    EXPECT_EQ(::GetFocus(), Window().m_hWnd);

    std::wstring helpText;
    AnswerDialog(
        CHotkeyHelpDlg::IDD,
        [&](HWND hDlg) {
            wchar_t text[128] = {};
            ::GetDlgItemTextW(hDlg, 1015, text, 128);
            helpText = text;
            return IDOK;
        },
        1);
    Key('H');
    EXPECT_EQ(ShownCount(CHotkeyHelpDlg::IDD), 1u);
    EXPECT_NE(helpText.find(L"H "), std::wstring::npos) << "the help names the H key";
    EXPECT_EQ(::GetFocus(), Window().m_hWnd);

    AnswerDialog(CMeasuringRulerDlg::IDD, PressButton(IDCANCEL), 1);
    Key('R');
    EXPECT_EQ(ShownCount(CMeasuringRulerDlg::IDD), 1u);
    EXPECT_EQ(::GetFocus(), Window().m_hWnd);
    EXPECT_TRUE(Window().IsWindowVisible());
}

struct CrossLineCase {
    const char* pszName;
    UINT nKey;
    CSize frame;
    CPoint start;
    CPoint expected;
    BOOL bMoves;
};

class CrossLineKeyTest : public ::testing::TestWithParam<CrossLineCase> {};

TEST_P(CrossLineKeyTest, TheCrossLineStaysInsideTheFrame)
{
    const CrossLineCase& c = GetParam();
    CPoint point = c.start;
    EXPECT_EQ(CFullScreenDlg::MoveCrossLine(c.nKey, c.frame, &point), c.bMoves);
    EXPECT_EQ(point, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CrossLineKeyTest,
    ::testing::Values(
        CrossLineCase{"SpaceCentres", VK_SPACE, {752, 480}, {5, 5}, {376, 239}, TRUE},
        CrossLineCase{"LeftStopsAtOne", 'A', {752, 480}, {1, 100}, {1, 100}, TRUE},
        CrossLineCase{"LeftMovesByOne", 'A', {752, 480}, {10, 100}, {9, 100}, TRUE},
        CrossLineCase{
            "RightStopsBeforeTheLastColumn", 'D', {752, 480}, {750, 100}, {750, 100}, TRUE},
        CrossLineCase{"UpStopsAtOne", 'W', {752, 480}, {10, 1}, {10, 1}, TRUE},
        CrossLineCase{"DownStopsAtTheLastRow", 'S', {752, 480}, {10, 479}, {10, 479}, TRUE},
        CrossLineCase{"OtherKeyOnlyHoldsItInside", 'Q', {752, 480}, {0, 900}, {1, 479}, TRUE},
        CrossLineCase{"SmallestFrame", 'D', {3, 2}, {1, 1}, {1, 1}, TRUE},
        CrossLineCase{"TooNarrow", 'A', {2, 480}, {1, 1}, {1, 1}, FALSE},
        CrossLineCase{"TooLow", VK_SPACE, {752, 1}, {7, 0}, {7, 0}, FALSE},
        CrossLineCase{"NoFrame", 'S', {0, 0}, {0, 0}, {0, 0}, FALSE}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

// The movement keys reach the camera only while its cross line is shown, and never for a frame
// too small for one.
TEST_F(ViewFullScreenTest, MovementKeysMoveTheShownCrossLineOnly)
{
    EnterFullScreen();
    m_pCamera->calls.clear();
    Key('A');
    EXPECT_TRUE(m_pCamera->calls.empty()) << "the cross line is hidden";
    m_pCamera->crossLineOn = 1;
    m_pCamera->crossLineX = 1;
    m_pCamera->crossLineY = 50;
    Key('A');
    EXPECT_EQ(CallCount("EnableCrossLine(1,1,50)"), 1);
    Key('D');
    EXPECT_EQ(CallCount("EnableCrossLine(1,2,50)"), 1);
    m_pCamera->resolution = CSize(2, 1);
    m_pCamera->calls.clear();
    Key('D');
    Key(VK_SPACE);
    EXPECT_TRUE(m_pCamera->calls.empty());
    EXPECT_TRUE(Window().IsWindowVisible());
}

// Moving the main window shows the picture from its top-left corner again: the scroll range
// and the canvas's scroll offsets go back to 0.
TEST_F(ViewFullScreenTest, MovingTheMainWindowResetsTheScroll)
{
    const std::wstring path = WritePicture("moved.bmp", 1600, 1200, RGB(0, 90, 0));
    CImageCanvas* pCanvas = m_pView->OpenFileInNewCanvas(CString(path.c_str()));
    ASSERT_NE(pCanvas, nullptr);
    Frame()->GetCompositeBar()->GetPictureList().OpenItem(0);
    PumpPending();
    ASSERT_EQ(m_pView->m_pCanvas, pCanvas);
    // A scroll range smaller than the view (no scroll bars, so no size change resets it).
    m_pView->SetScrollSizes(MM_TEXT, CSize(10, 10));
    pCanvas->scrollX = 200;
    pCanvas->scrollY = 150;
    ASSERT_EQ(m_pView->GetTotalSize(), CSize(10, 10));
    CRect rect;
    Frame()->GetWindowRect(&rect);
    Frame()->SetWindowPos(nullptr, rect.left + 30, rect.top + 20, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    EXPECT_EQ(m_pView->GetTotalSize(), CSize(0, 0));
    EXPECT_EQ(pCanvas->scrollX, 0);
    EXPECT_EQ(pCanvas->scrollY, 0);
}

// Over live video a move lays the video out again in the camera's stretch mode.
TEST_F(ViewFullScreenTest, MovingTheMainWindowDuringLiveVideoReappliesTheStretch)
{
    StartLive(false);
    m_pCamera->calls.clear();
    CRect rect;
    Frame()->GetWindowRect(&rect);
    Frame()->SetWindowPos(nullptr, rect.left + 10, rect.top + 10, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    EXPECT_EQ(CallCount("SetStretch(0)"), 1);
    EXPECT_EQ(m_pView->GetTotalSize(), CSize(0, 0));
}

} // namespace
} // namespace shelltest
