// The view's live-video commands and timers in the running program: starting and stopping
// live video and recording with the layout and tool bars that follow, snapshots that open as
// new canvases, the timed series driven by the view's timer 2, the status texts of timer 3,
// the resolution chosen in the tool bar, the camera switches and the commands' states.
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "LumivueMessages.h"
#include "MeasurementFileSupport.h"
#include "ShellViewFixture.h"

#include "canvas/COverlayCanvas.h"
#include "testsupport/FrameCapture.h"
#include "user/DialogHook.h"
#include "user/WindowImage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace shelltest {
namespace {

using platform::user::ShownDialogs;

class ViewLiveTest : public ShellViewFixture {
protected:
    // Matches the whole recorded text, arguments included, anywhere in the camera's log. It says
    // nothing about order; tests that care about order compare the complete list instead.
    bool Called(const std::string& call) const
    {
        return std::find(m_pCamera->calls.begin(), m_pCamera->calls.end(), call) !=
               m_pCamera->calls.end();
    }
    long CallCount(const std::string& call) const
    {
        return std::count(m_pCamera->calls.begin(), m_pCamera->calls.end(), call);
    }
    void SetInterval(const wchar_t* pszText) { Frame()->GetIntervalBox()->SetWindowText(pszText); }
    // The texts of the message dialogs shown so far.
    static std::vector<std::wstring> MessageTexts()
    {
        // The shown dialogs are filtered by template, so other dialogs don't count. The list
        // accumulates, so a test that expects one text must not have caused an earlier message.
        std::vector<std::wstring> texts;
        for (const platform::user::ShownDialog& shown : ShownDialogs())
            if (shown.templateId == CMessageDlg::IDD)
                texts.push_back(shown.ControlText(CMessageDlg::IDC_MESSAGE_TEXT));
        return texts;
    }
    // Sends the timer message directly, so tests don't wait for real time. Pumping afterwards lets
    // work that the handler posted finish before the test looks at the result.
    void Tick(UINT_PTR nTimer)
    {
        m_pView->SendMessage(WM_TIMER, nTimer, 0);
        PumpPending();
    }
    bool BarShown(CControlBar* pBar) const { return pBar->IsVisible() != FALSE; }
};

TEST_F(ViewLiveTest, OpenVideoStartsTheCameraInTheViewAndLaysOutForLiveVideo)
{
    CMainFrame* pFrame = Frame();
    // Set to 1 beforehand so that the 0 checked below proves that starting the video cleared it.
    theApp.m_bDrawAD = 1;
    StartLive(false);
    EXPECT_EQ(theApp.m_bDrawAD, 0);
    EXPECT_EQ(m_pCamera->previewWindow, m_pView);
    EXPECT_EQ(ResolutionTexts(), (std::vector<std::wstring>{L"320 * 240", L"640 * 480"}));
    // The selected entry has to match the camera's current resolution, here the second one, 640 *
    // 480.
    EXPECT_EQ(pFrame->GetResolutionCombo()->GetCurSel(), 1);
    EXPECT_FALSE(BarShown(pFrame->GetPictureBar()));
    EXPECT_TRUE(BarShown(pFrame->GetMeasureBar())) << "live measurement is on";
    EXPECT_TRUE(m_pView->m_wndObjectOverlay.IsWindowVisible());
    EXPECT_FALSE(m_pView->m_wndRegionOverlay.IsWindowVisible());
    EXPECT_EQ(m_pView->GetActiveCanvas(), m_pView->m_pOverlay);

    // Open again, or while recording: nothing more.
    Command(35000);
    // With previewing cleared, recording is the sole reason left for refusing the command. The
    // count of 1 below covers both attempts: the one while live and the one while recording.
    m_pCamera->recording = 1;
    m_pCamera->previewing = 0;
    Command(35000);
    EXPECT_EQ(CallCount("StartPreview()"), 1);
}

// The size messages the view receives while it is subclassed by CountSizes.
WNDPROC g_viewProc = nullptr;
// Kept outside the fixture because a window procedure is a plain function without an object. The
// test has to empty it before subclassing.
std::vector<LPARAM> g_viewSizes;

// Notes the size messages and hands everything on to the saved procedure, so the view behaves just
// as it does without the subclass.
LRESULT CALLBACK CountSizes(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_SIZE)
        g_viewSizes.push_back(lParam);
    return ::CallWindowProcW(g_viewProc, hWnd, nMsg, wParam, lParam);
}

// With the rulers on, a video shown reduced hides and then shows the rulers again in every
// refresh, and the view refreshes them from its size handler: the rulers stay laid out as the
// user wants them, and the refreshes lay nothing out again: the view gets one new size only,
// the one the hidden picture tool bar gives it, instead of going back and forth.
TEST_F(ViewLiveTest, RulersOnOverAReducedVideoStayShownAndLaidOut)
{
    CMainFrame* pFrame = Frame();
    Command(32832);
    ASSERT_EQ(pFrame->m_bShowRuler, 1);
    // A video half the size of its frame is what makes the view show it reduced, the condition
    // under which the rulers are hidden and shown in every refresh.
    m_pCamera->resolution = CSize(640, 480);
    m_pCamera->videoSize = CSize(320, 240);
    g_viewSizes.clear();
    // The view is subclassed just for the start of the video and gets its own procedure back
    // before anything else is checked, so later layouts aren't counted.
    g_viewProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        m_pView->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountSizes)));
    StartLive(true);
    ::SetWindowLongPtrW(m_pView->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_viewProc));
    EXPECT_LE(g_viewSizes.size(), 1u) << "the view was laid out back and forth";
    CRulerSplitter* pSplitter = pFrame->GetRulerSplitter();
    EXPECT_TRUE(pSplitter->AreRulersVisible());
    const CRect rectTop = testsupport::RectInFrame(pFrame, pSplitter->GetPane(0, 1));
    // The rectangles are compared in frame coordinates: the top ruler must have its full height,
    // and the view must begin right below it plus the gap. Visibility alone wouldn't show a ruler
    // that was left collapsed.
    const CRect rectView = testsupport::RectInFrame(pFrame, pSplitter->GetPane(1, 1));
    EXPECT_EQ(rectTop.Height(), CRulerSplitter::kRulerSize);
    EXPECT_EQ(rectView.top, rectTop.bottom + CRulerSplitter::kShownGap);

    // Closing the video and switching the rulers off lays them out hidden again.
    Command(35001);
    Command(32832);
    EXPECT_TRUE(testsupport::RectInFrame(pFrame, pSplitter->GetPane(0, 1)).IsRectEmpty());
}

TEST_F(ViewLiveTest, WithoutLiveMeasurementTheDrawingBarsHideAndTheRegionOverlayShows)
{
    // The command toggles live measurement, which is on by default, so it is sent before the start
    // and the assertion confirms the direction.
    Command(32841);
    ASSERT_EQ(m_pView->m_bLiveMeasure, 0);
    StartLive();
    EXPECT_FALSE(BarShown(&Frame()->m_wndToolBar));
    EXPECT_FALSE(BarShown(Frame()->GetMeasureBar()));
    EXPECT_FALSE(m_pView->m_wndObjectOverlay.IsWindowVisible());
    EXPECT_TRUE(m_pView->m_wndRegionOverlay.IsWindowVisible());
}

TEST_F(ViewLiveTest, AFailedStartLeavesThePictureState)
{
    m_pCamera->failStart = true;
    // Cleared first, so the 1 expected below must come from the command. The flag is set even
    // though the camera fails to start.
    m_pView->m_bFitNextPicture = 0;
    Command(35000);
    EXPECT_TRUE(Called("StartPreview()"));
    EXPECT_EQ(m_pView->m_bFitNextPicture, 1);
    EXPECT_TRUE(ResolutionTexts().empty());
    EXPECT_TRUE(BarShown(Frame()->GetPictureBar()));
    EXPECT_FALSE(m_pView->m_wndObjectOverlay.IsWindowVisible());
}

TEST_F(ViewLiveTest, CloseVideoStopsTimedSnapshotsAndRestoresThePictureLayout)
{
    StartLive();
    // The status text rounds to whole frames, so 29.6 appears as 30.
    m_pCamera->frameRate = 29.6f;
    Tick(3);
    EXPECT_EQ(PaneText(1), L"");
    EXPECT_EQ(PaneText(2), L"Frame rate: 30 F/s");
    EXPECT_EQ(PaneText(3), L"Resolution: 640*480");
    // The flag is set on the camera directly, as if a series were running. Closing the video must
    // then switch the series off with SetTimedSnapshot(0,0) as well as stop the preview.
    m_pCamera->timedSnapshotOn = 1;

    Command(35001);
    EXPECT_TRUE(Called("SetTimedSnapshot(0,0)"));
    EXPECT_TRUE(Called("StopPreview()"));
    EXPECT_FALSE(m_pCamera->previewing);
    EXPECT_TRUE(ResolutionTexts().empty());
    // The scrollable size goes back to nothing, so no scroll range of the video is left behind.
    EXPECT_EQ(m_pView->GetTotalSize(), CSize(0, 0));
    EXPECT_EQ(PaneText(2), L"");
    EXPECT_EQ(PaneText(3), L"");
    for (CControlBar* pBar : {static_cast<CControlBar*>(&Frame()->m_wndToolBar),
                              static_cast<CControlBar*>(Frame()->GetMeasureBar()),
                              static_cast<CControlBar*>(Frame()->GetPictureBar())})
        EXPECT_TRUE(BarShown(pBar));
    EXPECT_FALSE(m_pView->m_wndObjectOverlay.IsWindowVisible());
    EXPECT_FALSE(m_pView->m_wndRegionOverlay.IsWindowVisible());
    EXPECT_NE(m_pView->GetActiveCanvas(), nullptr);
}

// The picture shown before live video is what the view shows again after Close Video, also
// when a snapshot opened meanwhile: the view is painted with that canvas, not left grey.
TEST_F(ViewLiveTest, AfterASnapshotAndCloseVideoThePictureShownBeforeIsShownAgain)
{
    const std::wstring path = WritePicture("before.bmp", 60, 40, RGB(30, 200, 60));
    ASSERT_NE(m_pView->OpenFileInNewCanvas(path.c_str()), nullptr);
    CPictureListCtrl& pictures = Frame()->GetCompositeBar()->GetPictureList();
    pictures.OpenItem(-1);
    pictures.OpenItem(0);
    // The pointer is kept for an identity check: neither the snapshot nor closing the video may
    // replace the current canvas.
    CImageCanvas* pShown = m_pView->m_pCanvas;
    StartLive();
    Command(35004);
    PumpPending();
    ASSERT_EQ(m_pView->m_canvases.size(), 2u);
    EXPECT_EQ(m_pView->m_pCanvas, pShown) << "the snapshot opens without being shown";
    Command(35001);
    PumpPending();
    EXPECT_EQ(m_pView->m_pCanvas, pShown);
    const QImage shown = platform::user::CaptureWindowImage(m_pView->m_hWnd);
    ASSERT_FALSE(shown.isNull());
    // The picture's centre, wherever the canvas placed it.
    const int x = pShown->centerX + static_cast<int>(30 * pShown->zoom) - pShown->scrollX;
    // A picture pixel lies at the canvas's offset plus the pixel times the zoom, less the scroll
    // position. The 60 x 40 picture has its centre at (30, 20).
    const int y = pShown->centerY + static_cast<int>(20 * pShown->zoom) - pShown->scrollY;
    ASSERT_TRUE(shown.rect().contains(x, y));
    // The mask drops the alpha byte, which says nothing about the painted colour.
    EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, qRgb(30, 200, 60) & 0xFFFFFF);
}

// The rulers painted for the picture opened after a snapshot and Close Video, when no picture
// was shown before: the white band of the picture's width, not the blank of the empty view.
TEST_F(ViewLiveTest, RulersArePaintedForThePictureOpenedAfterCloseVideo)
{
    CMainFrame* pFrame = Frame();
    Command(32832);
    ASSERT_EQ(pFrame->m_bShowRuler, 1);
    StartLive();
    Command(35004);
    PumpPending();
    Command(35001);
    PumpPending();
    CPictureListCtrl& pictures = pFrame->GetCompositeBar()->GetPictureList();
    // The snapshot is the single entry, which confirms that no picture was open before and that
    // item 0 is the one just taken.
    ASSERT_EQ(pictures.GetItemCount(), 1);
    pictures.OpenItem(0);
    PumpPending();
    CRulerView* pRuler = pFrame->GetRulerSplitter()->GetRuler(CRulerView::RULER_HORIZONTAL);
    ASSERT_NE(pRuler, nullptr);
    const QImage ruler = platform::user::CaptureWindowImage(pRuler->m_hWnd);
    ASSERT_FALSE(ruler.isNull());
    // Guards the pixel read below, which needs column 3 to lie inside the captured ruler.
    ASSERT_GT(ruler.width(), 10);
    // Beside the ticks at 0 and 100 the band is white.
    EXPECT_EQ(ruler.pixel(3, ruler.height() - 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ViewLiveTest, RecordingHidesTheBarsAndStoppingShowsThemOnlyWithoutLiveVideo)
{
    StartLive();
    Command(35002);
    EXPECT_EQ(m_pCamera->recordingView, m_pView);
    EXPECT_FALSE(BarShown(Frame()->GetMeasureBar()));
    EXPECT_FALSE(BarShown(Frame()->GetPictureBar()));
    // A second record command while recording must not reach the camera again, hence the count of
    // 1.
    Command(35002);
    EXPECT_EQ(CallCount("StartRecording()"), 1) << "once while recording";

    Command(35003);
    EXPECT_TRUE(Called("StopRecording(view)"));
    EXPECT_EQ(ResolutionTexts().size(), 2u) << "live video goes on";
    // Stopping the recording leaves the measure bar hidden because live video still runs. The two
    // resolution entries confirm that the live layout is in place.
    EXPECT_FALSE(BarShown(Frame()->GetMeasureBar()));

    // Recording goes on when live video is closed; stopping it then restores the pictures'
    // layout.
    Command(35002);
    Command(35001);
    ASSERT_TRUE(m_pCamera->recording);
    Command(35003);
    EXPECT_TRUE(ResolutionTexts().empty());
    EXPECT_EQ(m_pView->GetTotalSize(), CSize(0, 0));
    EXPECT_TRUE(BarShown(Frame()->GetMeasureBar()));
    EXPECT_TRUE(BarShown(Frame()->GetPictureBar()));
}

TEST_F(ViewLiveTest, ASnapshotOpensANewCanvasWithTheCamerasPictureAndTheViewShowsOn)
{
    StartLive();
    // Remembered so that the test can tell a canvas that was merely added from one that was also
    // made current.
    CImageCanvas* pShown = m_pView->m_pCanvas;
    Command(35004);
    ASSERT_EQ(m_pCamera->written.size(), 1u);
    const CString strShot = m_pCamera->written[0];
    // The call comes even though an ordinary snapshot was taken, so tests that compare complete
    // call lists have to filter it out.
    EXPECT_TRUE(Called("EndFixedSnapshot()")) << "the main frame ends a fixed snapshot";
    ASSERT_EQ(m_pView->m_canvases.size(), 1u);
    EXPECT_EQ(m_pView->m_canvases[0]->picturePath, strShot);
    EXPECT_EQ(m_pView->m_canvases[0]->imageType, 1);
    EXPECT_EQ(m_pView->m_pCanvas, pShown) << "the new picture is not made current";
    CPictureListCtrl& pictures = Frame()->GetCompositeBar()->GetPictureList();
    ASSERT_FALSE(pictures.GetPaths().empty());
    EXPECT_EQ(pictures.GetPaths()[0], strShot);
    EXPECT_TRUE(m_pCamera->previewing);

    // Choosing it in the list ends live video and shows the camera's picture.
    pictures.OpenItem(0);
    PumpPending();
    EXPECT_FALSE(m_pCamera->previewing);
    ASSERT_EQ(m_pView->m_pCanvas, m_pView->m_canvases[0]);
    EXPECT_EQ(m_pView->m_pCanvas->GetImageSize(), std::make_pair(40, 30));
    // The two opposite corners have different colours, so a picture loaded upside down or mirrored
    // would be noticed, not just one of the wrong size.
    EXPECT_EQ(PicturePixel(*m_pView->m_pCanvas, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(PicturePixel(*m_pView->m_pCanvas, 39, 29), RGB(200, 40, 60));
    EXPECT_EQ(PaneText(3), L"Resolution: 40*30");
}

TEST_F(ViewLiveTest, ASnapshotThatWasNotWrittenIsReportedAndOpensNothing)
{
    StartLive();
    // The camera still records and reports a file name but writes no file, so the failure is first
    // met when the view tries to open the picture.
    m_pCamera->failWrites = true;
    Command(35004);
    ASSERT_EQ(m_pCamera->written.size(), 1u) << "the camera reported it";
    EXPECT_TRUE(m_pView->m_canvases.empty());
    EXPECT_TRUE(Frame()->GetCompositeBar()->GetPictureList().GetPaths().empty());
    EXPECT_EQ(ShownMessageBoxCount(), 1u);
}

struct NameCase {
    const char* pszName;
    UINT nCommand;
    int nNameType;
    int bTimed;
    bool bRecording;
    int bLiveMeasure;               // the fixed-resolution snapshot is offered only without it
    std::vector<std::string> calls; // what the command asks of the camera, in order
};

class SnapshotNameTest : public ViewLiveTest, public ::testing::WithParamInterface<NameCase> {};

// The camera's state is set after the video has started, and the log is cleared right before the
// command, so the list holds just what this command caused. The file name must be set before the
// picture is taken, and comparing whole lists checks that order.
TEST_P(SnapshotNameTest, TheTemporaryNameIsSetOnlyForSnapshotsTheUserNames)
{
    const NameCase& c = GetParam();
    m_pCamera->failWrites = true; // only the calls matter here
    StartLive();
    m_pCamera->nameType = c.nNameType;
    m_pCamera->timedSnapshotOn = c.bTimed;
    m_pCamera->recording = c.bRecording;
    m_pView->m_bLiveMeasure = c.bLiveMeasure;
    m_pCamera->calls.clear();
    Command(c.nCommand);
    std::vector<std::string> calls;
    // This call is the main frame's answer to a finished snapshot and not part of the request, so
    // it is left out.
    for (const std::string& call : m_pCamera->calls)
        if (call != "EndFixedSnapshot()")
            calls.push_back(call);
    EXPECT_EQ(calls, c.calls);
}

// Name type 1 makes the ordinary snapshot set the temporary name unless a timed series is on. The
// fixed snapshot sets it even then, and does nothing at all while recording.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, SnapshotNameTest,
    ::testing::Values(NameCase{"TimeStamped", 35004, 0, 0, false, 1, {"TakeSnapshot()"}},
                      NameCase{"Named",
                               35004,
                               1,
                               0,
                               false,
                               1,
                               {"SetSnapshotFileName(ShotPictemp_0)", "TakeSnapshot()"}},
                      NameCase{"NamedButTimed", 35004, 1, 1, false, 1, {"TakeSnapshot()"}},
                      NameCase{"WithObjects", 35026, 0, 0, false, 1, {"TakeSnapshot()"}},
                      NameCase{"Fixed", 35021, 0, 0, false, 0, {"BeginFixedSnapshot()"}},
                      NameCase{"FixedNamed",
                               35021,
                               1,
                               1,
                               false,
                               0,
                               {"SetSnapshotFileName(ShotPictemp_0)", "BeginFixedSnapshot()"}},
                      NameCase{"FixedWhileRecording", 35021, 0, 0, true, 0, {}}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return param.param.pszName; });

TEST_F(ViewLiveTest, NoSnapshotWithoutLiveVideo)
{
    // The video is never started here, so the log begins empty and the timer tick must leave it
    // empty too.
    Command(35004);
    Command(35021);
    Tick(2);
    EXPECT_TRUE(m_pCamera->calls.empty());
}

TEST_F(ViewLiveTest, TimedSnapshotsTakeOnePictureAtEachTickOfTimerTwo)
{
    StartLive();
    SetInterval(L"2.5");
    Command(35007);
    EXPECT_TRUE(Called("SetTimedSnapshot(1,2.5)"));
    ASSERT_TRUE(m_pCamera->timedSnapshotOn);
    // With this name type a single snapshot would get the temporary name, and each picture of the
    // series would then reuse one file name. The absence of that call and the distinct paths below
    // show that the series avoids it.
    m_pCamera->nameType = 1; // the timed series keeps time-stamped names
    for (int i = 0; i < 3; ++i) {
        // The red part is 0, 10 and 20 for the three ticks, so a picture can be matched to its
        // tick; the last one is checked by its colour below.
        m_pCamera->frameColor = RGB(10 * i, 100, 200);
        Tick(2);
    }
    ASSERT_EQ(m_pCamera->written.size(), 3u);
    EXPECT_FALSE(Called("SetSnapshotFileName(ShotPictemp_0)"));
    ASSERT_EQ(m_pView->m_canvases.size(), 3u);
    const std::vector<CString>& listed = Frame()->GetCompositeBar()->GetPictureList().GetPaths();
    ASSERT_EQ(listed.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_pView->m_canvases[i]->picturePath, m_pCamera->written[i]);
        // The canvases are kept oldest first and the list newest first, so canvas 0 corresponds to
        // entry 2 and canvas 2 to entry 0.
        EXPECT_EQ(listed[2 - i], m_pCamera->written[i]) << "the newest is listed first";
    }
    EXPECT_NE(m_pCamera->written[0], m_pCamera->written[1]);
    EXPECT_NE(m_pCamera->written[1], m_pCamera->written[2]);
    m_pView->ActivatePicture(m_pCamera->written[2]);
    EXPECT_EQ(PicturePixel(*m_pView->m_pCanvas, 5, 5), RGB(20, 100, 200));

    // The same command ends the series. The interval is still passed along with the 0 that
    // switches it off.
    Command(35007);
    EXPECT_TRUE(Called("SetTimedSnapshot(0,2.5)"));
    EXPECT_FALSE(m_pCamera->timedSnapshotOn);
}

// A row has either a camera call or a message, never both: a rejected interval must not reach the
// camera.
struct IntervalCase {
    const wchar_t* pszText;
    std::string call;          // the camera's call; empty for none
    const wchar_t* pszMessage; // the message shown; null for none
};

class TimedIntervalTest : public ViewLiveTest,
                          public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(TimedIntervalTest, TheIntervalBoxMustHoldAPositiveNumberOfSeconds)
{
    // The answer has to be registered before the command runs, because a message dialog waits for
    // a button and would otherwise hold up the test.
    platform::user::AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK));
    StartLive();
    SetInterval(GetParam().pszText);
    m_pCamera->calls.clear();
    Command(35007);
    // An empty call text stands for an empty log, not for a log with one empty entry.
    const std::vector<std::string> expected = GetParam().call.empty()
                                                  ? std::vector<std::string>{}
                                                  : std::vector<std::string>{GetParam().call};
    EXPECT_EQ(m_pCamera->calls, expected);
    const std::vector<std::wstring> texts = MessageTexts();
    if (GetParam().pszMessage) {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], GetParam().pszMessage);
    } else {
        EXPECT_TRUE(texts.empty());
    }
}

// A number followed by other text is accepted, so "8 s" counts as 8. Zero, negative, infinite and
// very large values are refused with the same message as plain text, while an empty box has a
// message of its own.
INSTANTIATE_TEST_SUITE_P(Intervals, TimedIntervalTest,
                         ::testing::Values(IntervalCase{L"2.5", "SetTimedSnapshot(1,2.5)", nullptr},
                                           IntervalCase{L"8 s", "SetTimedSnapshot(1,8)", nullptr},
                                           IntervalCase{L"0", "", L"Illegal timer interval!"},
                                           IntervalCase{L"-3", "", L"Illegal timer interval!"},
                                           IntervalCase{L"abc", "", L"Illegal timer interval!"},
                                           IntervalCase{L"inf", "", L"Illegal timer interval!"},
                                           IntervalCase{L"1e9", "", L"Illegal timer interval!"},
                                           IntervalCase{L"", "",
                                                        L"Please enter the timer interval!"}));

TEST_F(ViewLiveTest, ChangingTheResolutionResetsTheParameterFileAndLightAveraging)
{
    StartLive();
    m_pCamera->crossLineOn = 1;
    m_pCamera->lightAverage = 1;
    m_pCamera->calls.clear();
    Frame()->GetResolutionCombo()->SetCurSel(0);
    // Setting the selection from code doesn't notify anyone, so the message that a user's choice
    // would cause is sent by hand.
    m_pView->SendMessage(WM_RESOLUTIONCHOSEN, 0, 0);
    // The resolution changes first, because the cross line is then placed at the centre of the new
    // frame: 320 x 240 gives (160, 120). The parameter file and light averaging are reset after
    // that.
    EXPECT_EQ(m_pCamera->calls,
              (std::vector<std::string>{"SetResolution(0)", "EnableCrossLine(1,160,120)",
                                        "SetParamFileIndex(-1)", "SetLightAverage(0)"}));
    EXPECT_EQ(m_pCamera->resolution, CSize(320, 240));
    EXPECT_EQ(Frame()->GetParamFileCombo()->GetCurSel(), -1);
    Tick(3);
    EXPECT_EQ(PaneText(3), L"Resolution: 320*240");

    Command(35001);
    m_pCamera->calls.clear();
    m_pView->SendMessage(WM_RESOLUTIONCHOSEN, 0, 0);
    EXPECT_TRUE(m_pCamera->calls.empty()) << "nothing without live video or recording";
}

// An empty setUp keeps the camera as StartLive left it; the rows that switch something off use it
// to turn that feature on first.
struct SwitchCase {
    const char* pszName;
    UINT nCommand;
    std::function<void(ShotCamera&)> setUp;
    std::vector<std::string> calls;
};

class CameraSwitchTest : public ViewLiveTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(CameraSwitchTest, LiveVideoSwitchesGoToTheCamera)
{
    const SwitchCase& c = GetParam();
    StartLive();
    // The odd size shows how the centre is rounded: 641 / 2 and 481 / 2 are cut down to 320 and
    // 240, the point the cross line rows expect.
    m_pCamera->resolution = CSize(641, 481);
    if (c.setUp)
        c.setUp(*m_pCamera);
    m_pCamera->calls.clear();
    Command(c.nCommand);
    EXPECT_EQ(m_pCamera->calls, c.calls);

    // Without live video each of them does nothing (the compressor choice excepted).
    Command(35001);
    // Closing the video makes calls of its own, so the log is cleared again before the command is
    // repeated.
    m_pCamera->calls.clear();
    Command(c.nCommand);
    EXPECT_EQ(m_pCamera->calls.empty(), c.nCommand != 35019);
}

// The switches send the opposite of the camera's current state. Automatic exposure and white
// balance also drop the chosen parameter file, as its values no longer apply, and the format
// dialog is followed by turning stretching on.
INSTANTIATE_TEST_SUITE_P(
    Switches, CameraSwitchTest,
    ::testing::Values(
        SwitchCase{"BlackWhite", 35011, nullptr, {"SetBlackWhite(1)"}},
        SwitchCase{
            "BlackWhiteOff", 35011, [](ShotCamera& c) { c.blackWhite = 1; }, {"SetBlackWhite(0)"}},
        SwitchCase{"LightAverage", 35013, nullptr, {"SetLightAverage(1)"}},
        SwitchCase{"ClearView", 35015, nullptr, {"SetClearView(1)"}},
        SwitchCase{
            "VideoZoomOff", 35016, [](ShotCamera& c) { c.videoZoom = 1; }, {"SetVideoZoom(0)"}},
        SwitchCase{"BadPixels", 35012, nullptr, {"SetBadPixelFix(1)"}},
        SwitchCase{"CrossLineAtTheCentre", 35009, nullptr, {"EnableCrossLine(1,320,240)"}},
        SwitchCase{"CrossLineOff",
                   35009,
                   [](ShotCamera& c) { c.crossLineOn = 1; },
                   {"EnableCrossLine(0,320,240)"}},
        SwitchCase{"AutoExposure", 35005, nullptr, {"DoAutoExposure()", "SetParamFileIndex(-1)"}},
        SwitchCase{
            "AutoWhiteBalance", 35006, nullptr, {"DoAutoWhiteBalance()", "SetParamFileIndex(-1)"}},
        SwitchCase{"Stretch", 35010, nullptr, {"SetStretch(0)"}},
        SwitchCase{"FormatDialog", 35017, nullptr, {"ShowFormatDialog()", "SetStretch(1)"}},
        SwitchCase{"Compressor", 35019, nullptr, {"ChooseCompressor()"}},
        SwitchCase{"ParameterDialog", 35014, nullptr, {"ShowParamDialog()"}}),
    [](const ::testing::TestParamInfo<SwitchCase>& param) { return param.param.pszName; });

TEST_F(ViewLiveTest, TheParameterDialogLeavesTheComboOnTheFileItChose)
{
    const std::filesystem::path folder = ProgramDir() / "Params" / "CMOSE";
    // The two files must exist before the combo builds its list, since the names it offers come
    // from this folder.
    std::filesystem::create_directories(folder);
    for (const char* name : {"bright.ini", "dark.ini"})
        std::ofstream(folder / name) << "[CMOS]\n";
    CParamFileCombo* pCombo = Frame()->GetParamFileCombo();
    pCombo->SetCameraKind(CParamFileCombo::KIND_CMOS);
    StartLive();
    // Stands for the file picked in the dialog. The combo must follow both in its own selection
    // and in the entry the control shows.
    m_pCamera->chosenParamFileIndex = 1;
    Command(35014);
    ASSERT_EQ(pCombo->GetNames().size(), 2u);
    EXPECT_EQ(pCombo->GetSelection(), 1);
    EXPECT_EQ(pCombo->GetCurSel(), 1);
    // With two files the valid indexes are 0 and 1, so 7 must clear the selection instead of
    // keeping the previous one.
    m_pCamera->chosenParamFileIndex = 7;
    Command(35014);
    EXPECT_EQ(pCombo->GetSelection(), -1) << "an index outside the list selects nothing";
}

// The unnamed namespace keeps this type apart from the StateCase in ViewInputTest.cpp, which has
// different members.
struct StateCase {
    const char* pszName;
    UINT nID;
    std::function<void(ShotCamera&)> setUp;
    std::optional<bool> enabled;
    std::optional<int> checked;
};

class LiveCommandStateTest : public ViewLiveTest,
                             public ::testing::WithParamInterface<StateCase> {};

// Through the frame's routing: a command without a handler would come back disabled.
TEST_P(LiveCommandStateTest, MenusAndBarsFollowTheCamerasState)
{
    const StateCase& c = GetParam();
    if (c.setUp)
        c.setUp(*m_pCamera);
    const RecordingCmdUI state = CommandState(c.nID);
    // A handler that sets nothing leaves a command enabled and unchecked, so a missing value is
    // compared as true or 0. Unlike in EditStateTest, "not set" and the default count as the same
    // here.
    EXPECT_EQ(state.enabled.value_or(true), c.enabled.value_or(true));
    EXPECT_EQ(state.checked.value_or(0), c.checked.value_or(0));
}

void Live(ShotCamera& camera)
{
    camera.previewing = 1;
}

// The fixed snapshot is disabled even while live, because live measurement is on by default, while
// the snapshot with objects is enabled in that same state. The compressor choice needs no live
// video, and a blocked recording disables its command although the video runs.
INSTANTIATE_TEST_SUITE_P(
    States, LiveCommandStateTest,
    ::testing::Values(
        StateCase{"OpenIdle", 35000, nullptr, true, 0},
        StateCase{"OpenChecksWhileLive", 35000, Live, true, 1},
        StateCase{"CloseIdle", 35001, nullptr, false, std::nullopt},
        StateCase{"SnapshotIdle", 35004, nullptr, false, std::nullopt},
        StateCase{"SnapshotLive", 35004, Live, true, std::nullopt},
        StateCase{"TimedChecked", 35007,
                  [](ShotCamera& c) { c.previewing = c.timedSnapshotOn = 1; }, true, 1},
        StateCase{"FixedNeedsLiveMeasurementOff", 35021, Live, false, std::nullopt},
        StateCase{"ObjectSnapshotWithLiveMeasurement", 35026, Live, true, std::nullopt},
        StateCase{"Compressor", 35019, nullptr, true, std::nullopt},
        StateCase{"RecordBlocked", 35002,
                  [](ShotCamera& c) { c.previewing = c.recordingBlocked = 1; }, false, 0}),
    [](const ::testing::TestParamInfo<StateCase>& param) { return param.param.pszName; });

} // namespace
} // namespace shelltest
