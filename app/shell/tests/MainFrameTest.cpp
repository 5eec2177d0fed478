// Lumivue's main window as the start-up builds it, in both languages: the menu, the four tool
// bars with their combo boxes, the status-bar panes, the composite bar at the left and the
// result bar at the bottom, checked in place and in a capture of the offscreen window; the
// "ShowBar" settings, the exit and language confirmations and the ruler splitter.
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "StartupFixture.h"

#include "mfc/CDockBar.h"
#include "testsupport/FrameCapture.h"
#include "user/DialogHook.h"
#include "user/TestInput.h"
#include "user/WindowImage.h"
#include "win32/menu.h"

#include <QImage>

#include <set>
#include <string>

namespace shelltest {
namespace {

using platform::user::AnswerDialog;
using platform::user::PressButton;

// nItem is a position or a command ID, as nFlags says. The buffer starts zeroed, so an item that
// does not exist gives an empty text.
std::wstring MenuText(HMENU hMenu, UINT nItem, UINT nFlags)
{
    WCHAR text[128] = {};
    ::GetMenuStringW(hMenu, nItem, text, 128, nFlags);
    return text;
}

std::wstring ComboText(CComboBox& combo, int nIndex)
{
    CString strText;
    combo.GetLBText(nIndex, strText);
    return std::wstring(strText.GetString());
}

class MainFrameFixture : public StartupFixture {
protected:
    // Starts with both docking bars shown unless the test set [ShowBar] itself.
    CMainFrame* StartFrame(int nLanguage = 0, bool bShowDockingBars = true)
    {
        // The settings are stored before Start(), because the frame takes its language and bar
        // states from them while it is built.
        SetOption(L"LAN", std::to_wstring(nLanguage));
        if (bShowDockingBars) {
            SetOption(L"Server", L"1", L"ShowBar");
            SetOption(L"Output", L"1", L"ShowBar");
        }
        if (!Start(L""))
            return nullptr;
        auto* pFrame = DYNAMIC_DOWNCAST(CMainFrame, MainFrame());
        if (pFrame) {
            // A fixed size makes the layout checks independent of the size the program starts
            // with; the layout and the waiting messages are finished before a test looks at
            // positions.
            pFrame->SetWindowPos(nullptr, 0, 0, 1280, 800, SWP_NOZORDER);
            pFrame->RecalcLayout();
            PumpPending();
        }
        return pFrame;
    }

    // Runs a command the way a menu does: the high word of the WPARAM and the LPARAM are zero.
    // Messages posted by the handler are handled before this returns.
    void Command(CMainFrame* pFrame, UINT nID)
    {
        pFrame->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
};

// --- The window in both languages ---

struct LanguageCase {
    // Stored as LAN: 0 goes with the English texts, 1 with the Chinese ones.
    int nLanguage;
    const wchar_t* pszPopups[9];
    const wchar_t* pszCompositeItem; // the text of 32823
    const wchar_t* pszSnapshotItem;  // the text of 35004
    const wchar_t* pszCompositeTitle;
    // The help texts of 37010, 35004, 32801 and 37000, one button of each tool bar.
    const wchar_t* pszHelpTexts[4];
};

// GetMenuStringW() returns the & that marks a mnemonic, so the menu texts carry it, while the
// window title and the help texts have none.
const LanguageCase kLanguages[] = {
    {0,
     {L"&File", L"&Video", L"&Measure", L"&Picture", L"&Count", L"&Advanced", L"&Settings",
      L"&View", L"&Help"},
     L"&Workspace Window",
     L"Snapshot to File",
     L"Workspace",
     {L"Open", L"Snapshot to File", L"Calibrate", L"Blur"}},
    {1,
     {L"文件(&F)", L"视频", L"图像测量", L"图像处理", L"细胞计数", L"高级", L"设置", L"视图(&V)",
      L"帮助(&H)"},
     L"综合窗口",
     L"视频截图到文件",
     L"综合窗口",
     {L"打开", L"视频截图到文件", L"定标", L"模糊"}},
};

class MainWindowTest : public MainFrameFixture,
                       public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(MainWindowTest, ShowsMenuToolBarsCombosStatusPanesAndDockingBars)
{
    const LanguageCase& language = GetParam();
    CMainFrame* pFrame = StartFrame(language.nLanguage);
    ASSERT_NE(pFrame, nullptr);

    // The menu of the language library, its popups in order, items by command.
    HMENU hMenu = ::GetMenu(pFrame->m_hWnd);
    ASSERT_NE(hMenu, nullptr);
    ASSERT_EQ(::GetMenuItemCount(hMenu), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(MenuText(hMenu, i, MF_BYPOSITION), language.pszPopups[i]) << i;
    EXPECT_EQ(MenuText(hMenu, 32823, MF_BYCOMMAND), language.pszCompositeItem);
    EXPECT_EQ(MenuText(hMenu, 35004, MF_BYCOMMAND), language.pszSnapshotItem);
    EXPECT_EQ(pFrame->GetMenuBar(), &pFrame->m_wndMenuBar);

    // Menu bar, video, measurement and picture tool bars in the top dock bar; the main tool bar
    // shares the video tool bar's row.
    CDockBar* pTop = pFrame->GetMainDockBar();
    ASSERT_NE(pTop, nullptr);
    CControlBar* toolBars[] = {&pFrame->m_wndToolBar, pFrame->GetVideoBar(),
                               pFrame->GetMeasureBar(), pFrame->GetPictureBar()};
    EXPECT_TRUE(pTop->HasBar(&pFrame->m_wndMenuBar));
    for (CControlBar* pBar : toolBars) {
        EXPECT_TRUE(pTop->HasBar(pBar));
        EXPECT_TRUE(pBar->IsVisible());
    }
    const CRect rectMenu = testsupport::RectInFrame(pFrame, &pFrame->m_wndMenuBar);
    const CRect rectMain = testsupport::RectInFrame(pFrame, &pFrame->m_wndToolBar);
    const CRect rectVideo = testsupport::RectInFrame(pFrame, pFrame->GetVideoBar());
    EXPECT_EQ(rectMenu.top, 0);
    EXPECT_GE(rectVideo.top, rectMenu.bottom);
    EXPECT_EQ(rectMain.top, rectVideo.top) << "the main tool bar sits beside the video tool bar";
    EXPECT_EQ(pFrame->m_wndToolBar.GetCount(), 17);
    EXPECT_GE(pFrame->GetMeasureBar()->CommandToIndex(32782), 0);

    // The combo boxes on their bars, at their buttons' places.
    CGuiComboBoxExt* pInterval = pFrame->GetIntervalBox();
    ASSERT_TRUE(::IsWindow(pInterval->m_hWnd));
    EXPECT_EQ(pInterval->GetParent(), pFrame->GetVideoBar());
    ASSERT_EQ(pInterval->GetCount(), 4);
    EXPECT_EQ(ComboText(*pInterval, 3), L"8");
    EXPECT_EQ(pInterval->GetCurSel(), 0);
    EXPECT_EQ(pFrame->GetResolutionCombo()->GetParent(), pFrame->GetVideoBar());
    EXPECT_EQ(pFrame->GetParamFileCombo()->GetParent(), pFrame->GetVideoBar());
    EXPECT_EQ(pFrame->GetCalibrationCombo()->GetParent(), pFrame->GetMeasureBar());
    ASSERT_EQ(pFrame->GetCalibrationCombo()->GetCount(), 1);
    EXPECT_EQ(ComboText(*pFrame->GetCalibrationCombo(), 0), L"Default");
    EXPECT_EQ(pFrame->GetCalibrationCombo()->GetCurSel(), 0);
    CRect rectButton;
    // The resolution combo box stands in the place of button 35020. GetItemRect() gives client
    // coordinates of the tool bar and GetWindowRect() screen coordinates, so the combo's rectangle
    // is converted before the left edges are compared.
    pFrame->GetVideoBar()->GetItemRect(pFrame->GetVideoBar()->CommandToIndex(35020), &rectButton);
    CRect rectCombo;
    pFrame->GetResolutionCombo()->GetWindowRect(&rectCombo);
    pFrame->GetVideoBar()->ScreenToClient(&rectCombo);
    EXPECT_EQ(rectCombo.left, rectButton.left);
    EXPECT_EQ(rectCombo.Width(), 95);

    // Status bar: the separator pane and three panes of the frame's own texts.
    CStatusBar& status = pFrame->m_wndStatusBar;
    ASSERT_EQ(status.GetCount(), 4);
    // Pane 0 is the separator pane and has no entry in kPaneWidths, so pane 1 uses entry 0. The
    // measured width may differ by up to 8 pixels.
    for (int nPane = 1; nPane <= 3; ++nPane) {
        EXPECT_EQ(status.GetItemID(nPane), 59393u);
        CRect rectPane;
        status.GetItemRect(nPane, &rectPane);
        EXPECT_NEAR(rectPane.Width(), CMainFrame::kPaneWidths[nPane - 1], 8) << nPane;
    }

    // The composite bar at the left, the result bar at the bottom, the view between them.
    CCompositeBar* pComposite = pFrame->GetCompositeBar();
    CMeasureResultBar* pResults = pFrame->GetResultBar();
    EXPECT_TRUE(pComposite->IsVisible());
    EXPECT_TRUE(pResults->IsVisible());
    EXPECT_TRUE(pComposite->IsVertDocked());
    EXPECT_TRUE(pResults->IsHorzDocked());
    CString strTitle;
    pComposite->GetWindowText(strTitle);
    EXPECT_EQ(std::wstring(strTitle.GetString()), language.pszCompositeTitle);
    const CRect rectComposite = testsupport::RectInFrame(pFrame, pComposite);
    const CRect rectResults = testsupport::RectInFrame(pFrame, pResults);
    const CRect rectStatus = testsupport::RectInFrame(pFrame, &status);
    const CRect rectSplitter = testsupport::RectInFrame(pFrame, pFrame->GetRulerSplitter());
    EXPECT_EQ(rectComposite.left, 0);
    EXPECT_EQ(rectResults.bottom, rectStatus.top);
    EXPECT_GE(rectSplitter.left, rectComposite.right);
    EXPECT_LE(rectSplitter.bottom, rectResults.top);
    EXPECT_GT(rectSplitter.Width(), 400);
    // The splitter's panes go by row and column: the rulers take the top row and the left column,
    // which leaves (1, 1) for the view.
    EXPECT_EQ(pFrame->GetRulerSplitter()->GetPane(1, 1), View());

    // The capture: every bar is drawn, not left blank.
    CPoint ptOrigin;
    // ptOrigin receives the offset that has to be added to frame coordinates to find the same
    // point in the image.
    const QImage image = testsupport::CaptureFrameImage(pFrame, &ptOrigin);
    ASSERT_FALSE(image.isNull());
    image.save(
        QString::fromStdString("lumivue-main-" + std::to_string(language.nLanguage) + ".png"));
    // Counts the different colours in a rectangle given in frame coordinates; a bar left blank has
    // one. Alpha is forced to full, so pixels that differ in alpha alone count as one colour.
    const auto coloursIn = [&](const CRect& rect) {
        std::set<QRgb> colours;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                colours.insert(image.pixel(x + ptOrigin.x, y + ptOrigin.y) | 0xFF000000u);
        return colours.size();
    };
    EXPECT_GT(coloursIn(rectMenu), 2u) << "menu titles";
    EXPECT_GT(coloursIn(rectMain), 5u) << "main tool bar pictures";
    EXPECT_GT(coloursIn(testsupport::RectInFrame(pFrame, pFrame->GetMeasureBar())), 5u);
    EXPECT_GT(coloursIn(testsupport::RectInFrame(pFrame, pFrame->GetPictureBar())), 5u);
    EXPECT_GT(coloursIn(rectVideo), 5u);
    // The caption rectangle is in the bar's own client coordinates and goes through screen
    // coordinates to reach those of the frame.
    CRect rectCaption = pComposite->GetCaptionRect();
    pComposite->ClientToScreen(&rectCaption);
    pFrame->ScreenToClient(&rectCaption);
    // Takes one pixel darker than grey 110 (of 0 to 255) as proof of text, which works as long as
    // the background is lighter than that.
    const auto hasText = [&](const CRect& rect) {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (qGray(image.pixel(x + ptOrigin.x, y + ptOrigin.y)) < 110)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasText(rectCaption)) << "composite bar caption";
    EXPECT_TRUE(hasText(rectResults)) << "result bar caption and headings";

    // Nothing follows in the body, so this answer is there for a dialog that comes up while the
    // fixture shuts the program down.
    AnswerDialog(CMessageDlg::IDD, PressButton(IDOK), 1);
}

// The pointer over a button of each tool bar: the status pane shows the text before "\n" of
// the button's command string and, once the pointer rests, the bar's tooltip the text after it.
TEST_P(MainWindowTest, AHoveredToolBarButtonShowsItsTipAndStatusText)
{
    const LanguageCase& language = GetParam();
    CMainFrame* pFrame = StartFrame(language.nLanguage);
    ASSERT_NE(pFrame, nullptr);
    CToolBar* bars[] = {&pFrame->m_wndToolBar, pFrame->GetVideoBar(), pFrame->GetMeasureBar(),
                        pFrame->GetPictureBar()};
    // bars, ids and pszHelpTexts run in parallel: entry i of each belongs to the same button.
    const UINT ids[] = {37010, 35004, 32801, 37000};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(ids[i]);
        CToolBar* pBar = bars[i];
        CRect rect;
        pBar->GetItemRect(pBar->CommandToIndex(ids[i]), &rect);
        CPoint pt = rect.CenterPoint();
        pBar->ClientToScreen(&pt);
        platform::user::InjectMouse(pt, platform::user::MouseAction::Move);
        const CString strText(language.pszHelpTexts[i]);
        // The status text arrives through messages after the move, so the test pumps until it is
        // there instead of reading it once.
        EXPECT_TRUE(PumpUntil([&] { return pFrame->m_wndStatusBar.GetPaneText(0) == strText; }))
            << std::wstring(pFrame->m_wndStatusBar.GetPaneText(0).GetString());
        ASSERT_NE(pBar->GetToolTips(), nullptr);
        TTTOOLINFOW current{};
        current.cbSize = sizeof(current);
        // The message returns 0 until the tooltip has a current tool, which takes until the
        // pointer has rested for a while. It then fills current, whose uId names the tool for
        // GetText().
        ASSERT_TRUE(PumpUntil([&] {
            return pBar->GetToolTips()->SendMessage(TTM_GETCURRENTTOOLW, 0,
                                                    reinterpret_cast<LPARAM>(&current)) != 0;
        }));
        CString strTip;
        pBar->GetToolTips()->GetText(strTip, pBar, current.uId);
        // The same text is expected in both places, so for these four buttons the two halves of
        // the command string are equal.
        EXPECT_EQ(strTip, strText);
    }
    AnswerDialog(CMessageDlg::IDD, PressButton(IDOK), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowTest, ::testing::ValuesIn(kLanguages));

// --- [ShowBar] ---

TEST_F(MainFrameFixture, HiddenDockingBarsAreShownByTheirCommandsAndRememberedOnExit)
{
    // StartFrame() gets false below, or it would overwrite these two settings with 1.
    SetOption(L"Server", L"0", L"ShowBar");
    SetOption(L"Output", L"0", L"ShowBar");
    CMainFrame* pFrame = StartFrame(0, false);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_FALSE(pFrame->GetCompositeBar()->IsVisible());
    EXPECT_FALSE(pFrame->GetResultBar()->IsVisible());
    EXPECT_FALSE(pFrame->IsBarCommandChecked(32823));
    EXPECT_TRUE(pFrame->IsBarCommandChecked(32825)) << "tool bars always start shown";

    // 32823 switches the composite bar (Server) and 32824 the result bar (Output).
    Command(pFrame, 32823);
    Command(pFrame, 32824);
    EXPECT_TRUE(pFrame->GetCompositeBar()->IsVisible());
    EXPECT_TRUE(pFrame->GetResultBar()->IsVisible());
    EXPECT_EQ(pFrame->m_bShowServer, 1);

    // Set before WM_CLOSE, as the close asks for confirmation before SendMessage() returns.
    AnswerDialog(CMessageDlg::IDD, PressButton(IDOK), 1);
    pFrame->SendMessage(WM_CLOSE);
    PumpPending();
    // Both were stored as 0 before the start, so a 1 shows that the exit wrote them. pFrame must
    // not be used here any more, since the closed frame is destroyed.
    EXPECT_EQ(Option(L"Server", L"ShowBar"), L"1");
    EXPECT_EQ(Option(L"Output", L"ShowBar"), L"1");
    EXPECT_EQ(Option(L"AVI", L"ShowBar"), L"0") << "read and written back unchanged";
}

TEST_F(MainFrameFixture, AHiddenToolBarIsRecordedButShownAgainAtTheNextStart)
{
    CMainFrame* pFrame = StartFrame();
    ASSERT_NE(pFrame, nullptr);
    Command(pFrame, 32825);
    EXPECT_FALSE(pFrame->GetVideoBar()->IsVisible());
    EXPECT_FALSE(pFrame->IsBarCommandChecked(32825));
    Command(pFrame, ID_VIEW_TOOLBAR);
    EXPECT_FALSE(pFrame->m_wndToolBar.IsVisible());
    Stop();
    EXPECT_EQ(Option(L"Video", L"ShowBar"), L"0");
    EXPECT_EQ(Option(L"Main", L"ShowBar"), L"0");

    // StartFrame() sets Server and Output but not Video or Main, so the second start reads the
    // zeros the first run stored.
    pFrame = StartFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->GetVideoBar()->IsVisible());
    EXPECT_TRUE(pFrame->m_wndToolBar.IsVisible());
    // The stored 0 is read into the member although the bar is visible, so the member does not
    // tell the bar's state after a start.
    EXPECT_EQ(pFrame->m_bShowVideo, 0);
}

// --- Confirmations ---

TEST_F(MainFrameFixture, CancelledExitKeepsTheWindowButTakesTheBarsVisibility)
{
    CMainFrame* pFrame = StartFrame();
    ASSERT_NE(pFrame, nullptr);
    Command(pFrame, 32824);
    ASSERT_FALSE(pFrame->GetResultBar()->IsVisible());
    // Contradicts the hidden bar, so the 0 found after the cancelled close can only come from the
    // close taking over the bar's state.
    pFrame->m_bShowOutput = 1;

    AnswerDialog(CMessageDlg::IDD, PressButton(IDCANCEL), 1);
    // The handle is copied first: if the close went through, pFrame would be gone, but IsWindow()
    // could still be asked about the handle.
    const HWND hWnd = pFrame->m_hWnd;
    pFrame->SendMessage(WM_CLOSE);
    PumpPending();
    ASSERT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(pFrame->m_bShowOutput, 0);
    EXPECT_EQ(pFrame->m_bShowServer, 1);
    const auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Scopyra");
    EXPECT_EQ(shown[0].ControlText(CMessageDlg::IDC_MESSAGE_TEXT),
              L"Do you really want to quit the program?");
}

struct LanguageSwitchCase {
    const char* pszName;
    UINT nCommand;
    int nButton;
    const wchar_t* pszStoredLanguage;
    int nLanguageAfter;
};

class LanguageSwitchTest : public MainFrameFixture,
                           public ::testing::WithParamInterface<LanguageSwitchCase> {};

TEST_P(LanguageSwitchTest, TakesEffectAtTheNextStartOnlyWhenConfirmed)
{
    const LanguageSwitchCase& c = GetParam();
    CMainFrame* pFrame = StartFrame(0);
    ASSERT_NE(pFrame, nullptr);
    AnswerDialog(CMessageDlg::IDD, PressButton(c.nButton), 1);
    Command(pFrame, c.nCommand);
    EXPECT_EQ(Option(L"LAN"), c.pszStoredLanguage);
    // The member follows the choice at once, ahead of the menus, which stay in the language loaded
    // at the start.
    EXPECT_EQ(m_pApp->m_nLanguage, c.nLanguageAfter);
    EXPECT_EQ(MenuText(::GetMenu(pFrame->m_hWnd), 0, MF_BYPOSITION), L"&File")
        << "the running program keeps its menus";
    const auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].ControlText(CMessageDlg::IDC_MESSAGE_TEXT),
              L"The language switch takes effect the next time the program starts.");
}

// The program starts in English in the three cases, so EnglishConfirmed picks the language already
// in use; the question comes up all the same and the setting stays 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, LanguageSwitchTest,
    ::testing::Values(LanguageSwitchCase{"ChineseConfirmed", 32830, IDOK, L"1", 1},
                      LanguageSwitchCase{"ChineseCancelled", 32830, IDCANCEL, L"0", 0},
                      LanguageSwitchCase{"EnglishConfirmed", 32831, IDOK, L"0", 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

// --- Ruler splitter ---

RulerParams PictureAt(float fZoom)
{
    // Fixed apart from the zoom, which goes in for both axes, so the visibility of the rulers
    // depends on this one value.
    return RulerParams{3, 10, 10, 0, 0, 0, 0, 700, 500, fZoom, fZoom};
}

TEST_F(MainFrameFixture, RulersFollowTheCommandAndHideWhileThePictureIsReduced)
{
    SetOption(L"Ruler", L"0", L"ShowBar");
    CMainFrame* pFrame = StartFrame();
    ASSERT_NE(pFrame, nullptr);
    CRulerSplitter* pSplitter = pFrame->GetRulerSplitter();
    EXPECT_FALSE(pSplitter->AreRulersVisible());

    Command(pFrame, 32832);
    EXPECT_EQ(pFrame->m_bShowRuler, 1);
    ASSERT_TRUE(pSplitter->AreRulersVisible());
    const CRect rectTop = testsupport::RectInFrame(pFrame, pSplitter->GetPane(0, 1));
    const CRect rectLeft = testsupport::RectInFrame(pFrame, pSplitter->GetPane(1, 0));
    const CRect rectView = testsupport::RectInFrame(pFrame, pSplitter->GetPane(1, 1));
    EXPECT_EQ(rectTop.Height(), CRulerSplitter::kRulerSize);
    EXPECT_EQ(rectLeft.Width(), CRulerSplitter::kRulerSize);
    EXPECT_EQ(rectView.top, rectTop.bottom + CRulerSplitter::kShownGap);

    // Reduced, the rulers go without changing the user's choice; at zoom 1 they come back.
    pFrame->UpdateRulers(PictureAt(0.5f));
    EXPECT_FALSE(pSplitter->AreRulersVisible());
    // The user's wish is kept apart from what is shown; without that, going back to zoom 1 could
    // not tell whether to bring the rulers back.
    EXPECT_TRUE(pSplitter->AreRulersWanted());
    pFrame->UpdateRulers(PictureAt(1.0f));
    EXPECT_TRUE(pSplitter->AreRulersVisible());
    pFrame->UpdateRulers(PictureAt(2.0f));
    EXPECT_TRUE(pSplitter->AreRulersVisible());

    // Switched off, even an unreduced picture keeps them hidden.
    Command(pFrame, 32832);
    EXPECT_FALSE(pSplitter->AreRulersVisible());
    pFrame->UpdateRulers(PictureAt(1.0f));
    EXPECT_FALSE(pSplitter->AreRulersVisible());
    const CRect rectViewAlone = testsupport::RectInFrame(pFrame, pSplitter->GetPane(1, 1));
    EXPECT_LT(rectViewAlone.top, rectView.top);

    // Both rulers received the geometry.
    CRulerView* pTop = pSplitter->GetRuler(CRulerView::RULER_HORIZONTAL);
    ASSERT_NE(pTop, nullptr);
    EXPECT_EQ(pTop->GetOrientation(), CRulerView::RULER_HORIZONTAL);
    EXPECT_EQ(pSplitter->GetRuler(CRulerView::RULER_VERTICAL)->GetOrientation(),
              CRulerView::RULER_VERTICAL);
}

struct RulerCase {
    const char* pszName;
    int nWidth;
    int nScrollX;
    float fZoom;
    // The tick columns of the bottom row: every step-th pixel, then shifted by the scroll.
    float fPitch; // 0: no ticks at all
};

class RulerTickTest : public MainFrameFixture, public testing::WithParamInterface<RulerCase> {};

// The bottom rows of the horizontal ruler hold only ticks (the labels stay above them), so
// each pixel column there is black exactly where a tick of the finest shown set stands.
TEST_P(RulerTickTest, TicksStandAtTheirPixelColumns)
{
    const RulerCase c = GetParam();
    CMainFrame* pFrame = StartFrame();
    ASSERT_NE(pFrame, nullptr);
    Command(pFrame, 32832);
    // The rulers have to be visible to be captured, and zoom 1 keeps them so.
    pFrame->UpdateRulers(PictureAt(1.0f));
    CRulerView* pTop = pFrame->GetRulerSplitter()->GetRuler(CRulerView::RULER_HORIZONTAL);
    ASSERT_NE(pTop, nullptr);
    // Goes to the ruler directly: through the frame, a zoom of 0.49 would count as reduced and
    // hide the rulers.
    pTop->UpdateRuler(CRulerView::UPDATE_HORIZONTAL, 0, 0, c.nScrollX, 0, 0, 0, c.nWidth, 100,
                      c.fZoom, c.fZoom);
    const QImage ruler = platform::user::CaptureWindowImage(pTop->m_hWnd);
    ASSERT_GE(ruler.height(), 16);
    // The zoomed picture width, cut to whole pixels: 1280 * 0.49 = 627.2 gives 627. Columns right
    // of it, or beyond the ruler window, are not checked.
    const int nBand = static_cast<int>(static_cast<float>(c.nWidth) * c.fZoom);
    const int nExtent = std::min(ruler.width(), nBand);
    // Ticks 0 .. N with N = trunc(band / pitch + 0.5), whatever the scroll position.
    std::set<int> ticks;
    // With pitch 0 the set stays empty, so white is expected throughout, and the division by zero
    // is avoided.
    if (c.fPitch > 0.0f) {
        // For a band of 627 and a pitch of 24.5, 25.59 + 0.5 cuts to 26. Positions are cut to
        // whole pixels before the scroll is taken off: tick 3 at 73.5 becomes 73, which is column
        // 23 with a scroll of 50. Ticks left of column 0 or right of the band stay in the set but
        // are not looked up.
        const int nCount = static_cast<int>(static_cast<float>(nBand) / c.fPitch + 0.5f);
        for (int i = 0; i <= nCount; ++i)
            ticks.insert(static_cast<int>(static_cast<float>(i) * c.fPitch) - c.nScrollX);
    }
    // Each checked column has to be pure black or pure white, so an extra tick fails just as a
    // missing one does. The mask drops alpha.
    for (int x = 0; x < nExtent; ++x)
        EXPECT_EQ(ruler.pixel(x, 14) & 0xFFFFFF, ticks.count(x) ? 0u : 0xFFFFFFu)
            << c.pszName << " column " << x;
}

// The pitch is a step in picture pixels times the zoom: 5 * 1.0 = 5 and 50 * 0.49 = 24.5. In the
// last case the band is 2000000000 * 1.0e-8 = 20 columns, which have to be white. GoogleTest
// accepts only letters, digits and underscores in the case names.
INSTANTIATE_TEST_SUITE_P(
    Cases, RulerTickTest,
    testing::Values(RulerCase{"FivePixelTicksAtZoom1", 1280, 0, 1.0f, 5.0f},
                    RulerCase{"HalfZoomStepsOf50", 1280, 0, 0.49f, 24.5f},
                    RulerCase{"ScrolledBy50", 1280, 50, 0.49f, 24.5f},
                    // A zoom near 0 over a huge width: far more ticks than pixels, none drawn.
                    RulerCase{"ZoomNearZero", 2000000000, 0, 1.0e-8f, 0.0f}),
    [](const testing::TestParamInfo<RulerCase>& caseInfo) { return caseInfo.param.pszName; });

} // namespace
} // namespace shelltest
