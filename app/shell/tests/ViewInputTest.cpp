// The view's input routing and its drawing, edit, zoom and undo commands, driven through the
// view's window messages against a real canvas opened in the view; the region band over live
// video; and the enabling and check rules of these commands.
#include "ViewInputSupport.h"

#include "canvas/COverlayCanvas.h"

#include "ViewCommandState.h"

#include "CCLLine.h"
#include "user/TestInput.h"

namespace shelltest {
namespace {

// The cast is unchecked, so the caller must already know that the object is a line. A null pointer
// stays null through it, which lets a test assert on the result afterwards.
CCLLine* AsLine(CCLObject* pObject)
{
    return static_cast<CCLLine*>(pObject);
}

TEST_F(ViewInputTest, LineToolDrawsALineWithOneHistoryStep)
{
    CImageCanvas* pCanvas = OpenPicture();
    // The count is taken after the picture is opened, so the later comparison with nSteps + 1
    // measures the drawing alone: two clicks must leave one step, not one per click.
    const size_t nSteps = Steps();
    CCLLine* pLine = AsLine(DrawLine(10, 10, 50, 10));
    EXPECT_EQ(pCanvas->tool, CL_LINE);
    ASSERT_EQ(pCanvas->GetObjectList()->GetCount(), 1);
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->m_nType, CL_LINE);
    EXPECT_FLOAT_EQ(pLine->m_ptStart.x, 10.0f);
    EXPECT_FLOAT_EQ(pLine->m_ptStart.y, 10.0f);
    EXPECT_FLOAT_EQ(pLine->m_ptEnd.x, 50.0f);
    EXPECT_FLOAT_EQ(pLine->m_ptEnd.y, 10.0f);
    EXPECT_EQ(Steps(), nSteps + 1);
}

TEST_F(ViewInputTest, ClickSelectsKeysMoveDeleteRemovesAndUndoRedoWalkTheHistory)
{
    CImageCanvas* pCanvas = OpenPicture();
    // The two lines lie 30 picture points apart (y 20 and y 50), so the click at (50, 20) further
    // down can hit only the first one.
    CCLLine* pA = AsLine(DrawLine(10, 20, 90, 20));
    DrawLine(10, 50, 90, 50);
    const size_t nDrawn = Steps();

    // Entering selection mode also puts the drawing tool back to 0; otherwise the next click would
    // start a new line instead of selecting.
    Command(32783);
    EXPECT_TRUE(pCanvas->selecting);
    EXPECT_EQ(pCanvas->tool, 0);
    Click(50, 20);
    ASSERT_EQ(pCanvas->selection.GetCount(), 1);
    EXPECT_EQ(static_cast<void*>(pCanvas->selection.GetHead()), static_cast<void*>(pA));

    // With an object selected, D moves it one picture point to the right, so the start goes from
    // 10 to 11. The history step is added when the key is released.
    Key('D');
    EXPECT_FLOAT_EQ(pA->m_ptStart.x, 11.0f);
    EXPECT_EQ(Steps(), nDrawn + 1) << "one step per key release";

    // Deleting adds a second step, and the line that remains takes index 1. From here on the lines
    // are read from the list again and no longer through pA, because that object has been removed.
    Key(VK_DELETE);
    ASSERT_EQ(pCanvas->GetObjectList()->GetCount(), 1);
    auto* pLeft = static_cast<CCLObject*>(pCanvas->GetObjectList()->GetHead());
    EXPECT_EQ(pLeft->m_nIndex, 1) << "renumbered";
    EXPECT_EQ(Steps(), nDrawn + 2);

    // The steps come back in reverse order: the first undo restores the deleted line in its moved
    // place (11), the second takes the move back (10), and the count returns to nDrawn.
    Command(32773);
    ASSERT_EQ(pCanvas->GetObjectList()->GetCount(), 2);
    EXPECT_FLOAT_EQ(static_cast<CCLLine*>(pCanvas->GetObjectList()->GetHead())->m_ptStart.x, 11.0f);
    Command(32773);
    EXPECT_FLOAT_EQ(static_cast<CCLLine*>(pCanvas->GetObjectList()->GetHead())->m_ptStart.x, 10.0f);
    EXPECT_EQ(Steps(), nDrawn);
    // Two redos repeat the move and then the delete, so one line is left and the redo list is used
    // up.
    Command(33000);
    Command(33000);
    EXPECT_EQ(pCanvas->GetObjectList()->GetCount(), 1);
    EXPECT_TRUE(pCanvas->GetRedoSteps().empty());

    // The selection command switches selection mode off and on again.
    const BOOL bSelecting = pCanvas->selecting;
    Command(32783);
    EXPECT_NE(pCanvas->selecting, bSelecting);
    Command(32783);
    EXPECT_EQ(pCanvas->selecting, bSelecting);
}

// The message loop pre-translates a Ctrl key press and then dispatches it: it acts once.
TEST_F(ViewInputTest, CtrlKeyPressActsOnce)
{
    CImageCanvas* pCanvas = OpenPicture();
    CCLLine* pA = AsLine(DrawLine(10, 20, 90, 20));
    Command(32783);
    Click(50, 20);
    ::SetFocus(m_pView->m_hWnd);
    // GetKeyState reflects the key messages the thread has already taken from its queue, so the
    // injected press has to be pumped before the state is asserted.
    platform::user::InjectKey(VK_CONTROL, true);
    PumpPending();
    ASSERT_NE(::GetKeyState(VK_CONTROL) & 0x8000, 0);
    MSG msg{};
    msg.hwnd = m_pView->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = 'D';
    // The pre-translation may note that Ctrl is down but must not move the object itself. The Key
    // call below plays the part of the dispatch; if both acted, the line would start at 12 instead
    // of 11.
    EXPECT_FALSE(m_pView->PreTranslateMessage(&msg)) << "the message goes on to the dispatch";
    EXPECT_TRUE(pCanvas->ctrlDown);
    Key('D');
    EXPECT_FLOAT_EQ(pA->m_ptStart.x, 11.0f);
    // Ctrl is released and pumped again so that the held state doesn't leak into tests that run
    // later in the same process.
    platform::user::InjectKey(VK_CONTROL, false);
    PumpPending();
}

TEST_F(ViewInputTest, ZoomCommandsWorkOnlyWithoutLiveVideo)
{
    CImageCanvas* pCanvas = OpenPicture();
    Command(32789);
    EXPECT_FLOAT_EQ(pCanvas->zoom, 1.0f);
    Command(32786);
    EXPECT_FLOAT_EQ(pCanvas->zoom, 1.0f * canvas::kZoomInFactor);
    Command(32785);
    // The expected value is the product of both factors rather than 1, so the test doesn't depend
    // on the two constants cancelling out.
    EXPECT_FLOAT_EQ(pCanvas->zoom, 1.0f * canvas::kZoomInFactor * canvas::kZoomOutFactor);
    Command(32789);
    EXPECT_FLOAT_EQ(pCanvas->zoom, 1.0f);

    // Setting the camera's flag is enough to make the commands treat the view as live. The zoom
    // then stays at 1, and the line command reaches the overlay while the picture canvas keeps
    // tool 0.
    Camera()->previewing = 1;
    Command(32786);
    EXPECT_FLOAT_EQ(pCanvas->zoom, 1.0f);
    Command(32782);
    EXPECT_EQ(pCanvas->tool, 0) << "the picture canvas is no target while live";
    EXPECT_EQ(m_pView->m_pOverlay->tool, 3) << "the tool goes to the overlay canvas";
    EXPECT_EQ(Update(32786).enabled, false);
    EXPECT_EQ(Update(32782).enabled, true);
}

TEST_F(ViewInputTest, UpdateHandlerShowsToolSelectionAndHistoryState)
{
    CImageCanvas* pCanvas = OpenPicture();
    EXPECT_EQ(Update(32773).enabled, false);
    EXPECT_EQ(Update(33000).enabled, false);
    DrawLine(10, 20, 90, 20);
    RecordingCmdUI line = Update(32782);
    EXPECT_EQ(line.enabled, true);
    EXPECT_EQ(line.checked, 1);
    // A tool that isn't chosen reports an explicit 0, not an unset check, so that an old check
    // mark is cleared.
    EXPECT_EQ(Update(32804).checked, 0);
    EXPECT_EQ(Update(32773).enabled, true);
    EXPECT_EQ(Update(32827).enabled, false) << "no floating selection";
    EXPECT_EQ(Update(32786).enabled, true);
    pCanvas->labelMode = 3;
    EXPECT_EQ(Update(32857).checked, 1);
    EXPECT_EQ(Update(32797).checked, 0);

    // Undo follows the history list alone, also while recording.
    Camera()->recording = 1;
    EXPECT_EQ(Update(32773).enabled, true);
    EXPECT_EQ(Update(32782).enabled, false);
}

// An empty optional means that the rules leave that part of the command alone, which is a
// different result from false or 0.
struct StateCase {
    const char* name;
    UINT nID;
    shell::EditFacts facts;
    std::optional<bool> enabled;
    std::optional<int> checked;
};

// The base facts describe an open picture with a window, no live video and no recording. They are
// returned by value, so a table row can alter its own copy without touching the others.
shell::EditFacts Picture()
{
    shell::EditFacts facts;
    facts.hasCanvas = true;
    facts.canvasWindow = true;
    facts.liveMeasure = true;
    return facts;
}

// The change is a plain function pointer, so the lambdas in the table can't capture anything.
shell::EditFacts With(shell::EditFacts facts, void (*change)(shell::EditFacts&))
{
    change(facts);
    return facts;
}

const StateCase kStateCases[] = {
    {"ToolOnPicture", 32782, Picture(), true, 0},
    {"ToolChecked", 32782, With(Picture(), [](shell::EditFacts& f) { f.tool = 3; }), true, 1},
    {"ToolNoWindow", 32805, With(Picture(), [](shell::EditFacts& f) { f.canvasWindow = false; }),
     false, 0},
    {"ToolRecording", 32805, With(Picture(), [](shell::EditFacts& f) { f.rec = true; }), false, 0},
    {"ToolLiveNoMeasure", 32805,
     With(Picture(),
          [](shell::EditFacts& f) {
              // Live video alone doesn't disable a tool; it takes live video with measurement off.
              // The next row keeps measurement on and expects the tool enabled, while zoom stays
              // disabled even then.
              f.live = true;
              f.liveMeasure = false;
          }),
     false, 0},
    {"ToolLiveMeasure", 32805, With(Picture(), [](shell::EditFacts& f) { f.live = true; }), true,
     0},
    {"ZoomLiveMeasure", 32786, With(Picture(), [](shell::EditFacts& f) { f.live = true; }), false,
     std::nullopt},
    {"PasteWithoutBitmap", 32826, Picture(), false, std::nullopt},
    {"PasteWithBitmap", 32826,
     With(Picture(), [](shell::EditFacts& f) { f.clipboardBitmap = true; }), true, std::nullopt},
    {"CopyWithFloating", 32828, With(Picture(), [](shell::EditFacts& f) { f.floating = true; }),
     true, std::nullopt},
    {"RegionModeChecked", 32829, With(Picture(), [](shell::EditFacts& f) { f.regionMode = true; }),
     true, 1},
    {"RedoWhileRecording", 33000,
     With(Picture(),
          [](shell::EditFacts& f) {
              // Recording blocks the drawing tools but not redo, which depends on there being a
              // step to redo.
              f.rec = true;
              f.hasRedo = true;
          }),
     true, std::nullopt},
    {"DeleteOnPicture", 32790, Picture(), true, std::nullopt},
    {"OtherIdKeepsDefault", 32840, Picture(), std::nullopt, std::nullopt},
};

class EditStateTest : public testing::TestWithParam<StateCase> {};

TEST_P(EditStateTest, FollowsTheRules)
{
    const StateCase& c = GetParam();
    const shell::CommandState state = shell::EditCommandState(c.nID, c.facts);
    // Optionals are compared directly, so a rule that wrongly decides something for an unrelated
    // command fails here too.
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.checked, c.checked);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Commands, EditStateTest, testing::ValuesIn(kStateCases),
                         [](const auto& p) { return std::string(p.param.name); });

class RegionBandTest : public ViewInputTest {
protected:
    // Live video at (10, 20) shown at half the 400 x 200 frame, live measurement off.
    void SetUp() override
    {
        // The base set-up has to run first, because it provides the view and the camera that are
        // changed below.
        ViewInputTest::SetUp();
        m_pView->m_bLiveMeasure = 0;
        Camera()->previewing = 1;
        Camera()->resolution = CSize(400, 200);
        m_pView->m_ptVideoOrigin = CPoint(10, 20);
        // At 0.5 the 400 x 200 frame covers view points (10, 20) to (210, 120), and one view pixel
        // stands for two frame pixels.
        m_pView->m_fRegionZoom = 0.5f;
    }
    // Keeps just the calls that name a region, in the order they were made, so other camera
    // traffic can't disturb the comparisons.
    std::vector<std::string> RegionCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : Camera()->calls)
            if (call.find("InRegion") != std::string::npos)
                calls.push_back(call);
        return calls;
    }
    void Band(CPoint from, CPoint to)
    {
        Mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, to);
    }
};

TEST_F(RegionBandTest, BandIsClampedNormalisedAndGivenInFramePixels)
{
    Command(32854);
    EXPECT_EQ(m_pView->m_bRegionWhiteBalance, 1);
    // Dragged up and left from beyond the video's bottom-right corner.
    Band(CPoint(500, 300), CPoint(30, 40));
    // The start (500, 300) is clamped to (210, 120), which less the origin and divided by 0.5
    // gives (400, 200). The end (30, 40) gives (40, 40), and the corners are then put in ascending
    // order.
    EXPECT_EQ(RegionCalls(), std::vector<std::string>{"DoAutoWhiteBalanceInRegion(40,40,400,200)"});
    EXPECT_EQ(Camera()->paramFileIndex, -1);
    // The mode is cleared once the band has been used, so one command serves one band.
    EXPECT_EQ(m_pView->m_bRegionWhiteBalance, 0);

    Command(32855);
    EXPECT_EQ(m_pView->m_bRegionExposure, 1);
    EXPECT_EQ(m_pView->m_bRegionWhiteBalance, 0);
    Band(CPoint(30, 40), CPoint(130, 90));
    EXPECT_EQ(RegionCalls().back(), "DoAutoExposureInRegion(40,40,240,140)");
}

TEST_F(RegionBandTest, EmptyBandOrNoRegionCommandIsIgnored)
{
    // The first band comes before any region command; the next has zero width and the last zero
    // height. None may reach the camera, yet the empty band still ends the exposure mode.
    Band(CPoint(30, 40), CPoint(130, 90));
    Command(32854);
    Band(CPoint(30, 40), CPoint(30, 90));
    Command(32855);
    Band(CPoint(30, 40), CPoint(130, 40));
    EXPECT_TRUE(RegionCalls().empty());
    EXPECT_EQ(m_pView->m_bRegionExposure, 0);
}

TEST_F(RegionBandTest, AtZoomOneTheBandIsShiftedByTheOriginOnly)
{
    m_pView->m_fRegionZoom = 1.0f;
    Command(32854);
    // Without scaling, only the origin is subtracted: (30, 40) becomes (20, 20) and (130, 90)
    // becomes (120, 70).
    Band(CPoint(30, 40), CPoint(130, 90));
    EXPECT_EQ(RegionCalls(), std::vector<std::string>{"DoAutoWhiteBalanceInRegion(20,20,120,70)"});
}

} // namespace
} // namespace shelltest
