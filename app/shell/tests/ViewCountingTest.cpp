// The view's counting commands through its menu on an opened picture, with the dialogs
// answered by doubles, and their update rule over the camera's states.
#include "StartupFixture.h"
#include "ViewInputSupport.h"

#include "NeighbourDoubles.h"
#include "canvas/CImageCanvas.h"
#include "tallykit/CIMGCount.h"
#include "user/DialogHook.h"
#include "win32/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace shelltest {
namespace {

// Sends counting commands to the view over a picture with two cells and reads the outcome from the
// canvas, its counter and its history. SendMessage returns after the handler has finished, so
// results can be checked straight after Run. Dialogs are answered by doubles that note what was
// asked of them, and Called looks through the neighbours' notes by prefix. Those notes are kept
// outside the fixture, so SetUp clears them for each test.
class ViewCountingTest : public ViewInputTest {
protected:
    void SetUp() override
    {
        // The base goes first, so calls noted while it starts up are dropped by the reset.
        ViewInputTest::SetUp();
        testdoubles::ResetNeighbours();
    }
    // Two bright 5 x 5 blocks on a dark 60 x 40 picture.
    CImageCanvas* OpenCells()
    {
        CxImage image(60, 40, 24, CXIMAGE_FORMAT_BMP);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // The upper bounds are excluded: x from 5 to 9 makes five columns. The next block
                // starts at 30, so the two cannot merge into one object.
                const bool cell = (x >= 5 && x < 10 && y >= 5 && y < 10) ||
                                  (x >= 30 && x < 35 && y >= 20 && y < 25);
                image.SetPixelColor(x, y, cell ? RGB(240, 240, 240) : RGB(10, 10, 10));
            }
        const std::wstring path = m_dir.WidePath("cells.bmp");
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(image.Save(path.c_str(), CXIMAGE_FORMAT_BMP));
        return OpenCanvasInView(m_pView, path, 912);
    }
    void Run(UINT nID) { m_pView->SendMessage(WM_COMMAND, nID); }
    bool Called(const std::string& prefix) const
    {
        // rfind with position 0 matches at the start of the text only, so a caller may give the
        // function's name and leave out its arguments.
        const std::vector<std::string>& calls = testdoubles::NeighbourCalls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
};

TEST_F(ViewCountingTest, ModeCommandsSetTheCanvasModeAndPen)
{
    CImageCanvas* pCanvas = OpenCells();
    struct Case {
        UINT nID;
        int mode;
        int penSize; // -1: not set by the command
        BOOL erase;
    };
    const Case cases[] = {
        {37018, CEM_GROW, -1, TRUE}, {37024, CEM_ERASE, 0, TRUE},   {37025, CEM_ERASE, 3, TRUE},
        {37026, CEM_ERASE, 5, TRUE}, {37027, CEM_DELETE, -1, TRUE}, {37028, CEM_PEN, 0, FALSE},
        {37029, CEM_PEN, 3, FALSE},  {37030, CEM_PEN, 5, FALSE},    {37031, CEM_SPLIT, -1, FALSE},
    };
    for (const Case& c : cases) {
        // Set again for each command, since the one before has put it back to 0.
        pCanvas->tool = 5; // a measurement tool in use is left
        Run(c.nID);
        EXPECT_EQ(pCanvas->GetCountMode(), c.mode) << c.nID;
        EXPECT_EQ(pCanvas->tool, 0) << c.nID;
        // Rows with -1 check the mode and the tool only; their erase value is not compared.
        if (c.penSize >= 0) {
            EXPECT_EQ(pCanvas->penSize, c.penSize) << c.nID;
            EXPECT_EQ(pCanvas->eraser, c.erase) << c.nID;
        }
    }
}

TEST_F(ViewCountingTest, CountingCommandsReachTheCanvasAndItsDialogs)
{
    CImageCanvas* pCanvas = OpenCells();
    Run(37016);
    // Stops the test if the count is wrong, because the results dialog and the object vector below
    // need both objects.
    ASSERT_EQ(pCanvas->GetCounter()->getObjCounts(), 2);
    EXPECT_EQ(pCanvas->GetHistorySteps().back()->kind, HSK_AUTOCOUNT);

    Run(37021);
    EXPECT_EQ(m_viewDialogs.opened.back().rfind("color", 0), 0u);
    EXPECT_EQ(pCanvas->GetMarkColor(), m_viewDialogs.color);
    Run(37022);
    EXPECT_TRUE(pCanvas->GetCountOutline());
    Run(37023);
    EXPECT_EQ(pCanvas->GetHistorySteps().back()->kind, HSK_FILLHOLES);

    // With Cancel as the answer, the threshold and region dialogs must leave the count alone; the
    // results command further down still reports two objects.
    testdoubles::Script().countDialogResult = IDCANCEL;
    Run(37017);
    EXPECT_TRUE(Called("countdialogs::RunManualThreshold"));
    Run(37032);
    EXPECT_TRUE(Called("countdialogs::RunCountRegion"));

    Run(37019);
    EXPECT_EQ(m_viewDialogs.opened.back(), "busy(2)");
    // 60 and 40 are the picture's size. The comma after the 2 closes that argument, so a count of
    // 20 would not match.
    EXPECT_TRUE(Called("countdialogs::RunCountResults(60,40,2,"));
    EXPECT_GT((*pCanvas->GetCounter()->getObjectVector())[0].perimeter, 0.0);

    Run(37033);
    EXPECT_TRUE(pCanvas->showGrid);
    Run(37034);
    EXPECT_TRUE(Called("countdialogs::RunCountGrid(0)"));
    // The same command switches the grid off again.
    Run(37033);
    EXPECT_FALSE(pCanvas->showGrid);
}

TEST_F(ViewCountingTest, CommandsDoNothingDuringLiveVideo)
{
    CImageCanvas* pCanvas = OpenCells();
    Camera()->previewing = 1;
    Run(37016);
    Run(37018);
    // A zero count and CEM_NONE show that neither the automatic count nor the mode command got
    // through.
    EXPECT_EQ(pCanvas->GetCounter()->getObjCounts(), 0);
    EXPECT_EQ(pCanvas->GetCountMode(), CEM_NONE);
}

// A picture the counting engine refused has no counter (the smallest such picture takes close
// to a gigabyte, so the canvas here lends its counter out for the command); a counting command
// says so instead of doing nothing.
TEST_F(ViewCountingTest, WithoutACounterACountingCommandSaysThePictureIsTooLarge)
{
    CImageCanvas* pCanvas = OpenCells();
    ASSERT_NE(pCanvas, nullptr);
    CIMGCount* pCounter = pCanvas->counter;
    ASSERT_NE(pCounter, nullptr);
    pCanvas->counter = nullptr;
    ScopedLanguage language{0};
    ASSERT_TRUE(language.Loaded());
    platform::user::DialogHookScope hook;
    std::wstring message;
    // The answer is registered before the command is sent, because the message box opens and
    // closes inside Run. The callback copies the text out while the box still exists, and message
    // must outlive that call since it is captured by reference.
    platform::user::AnswerDialog(
        157,
        [&message](HWND hBox) {
            WCHAR text[256] = {};
            ::GetDlgItemTextW(hBox, 1081, text, 256);
            message = text;
            return IDOK;
        },
        1);
    Run(37018);
    // Given back before the checks, so the canvas has its counter again when the mode is read and
    // when the fixture is torn down.
    pCanvas->counter = pCounter;
    EXPECT_NE(message.find(L"too large for cell counting"), std::wstring::npos);
    EXPECT_EQ(pCanvas->GetCountMode(), CEM_NONE);
}

} // namespace
} // namespace shelltest
