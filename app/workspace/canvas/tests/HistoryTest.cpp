// Picture operations with undo, redo and going to any step: pictures and objects come back
// exactly, also for a JPEG picture, whose steps must not lose quality step after step.
#include "CanvasTestSupport.h"

#include "NeighbourDoubles.h"

#include <vector>

namespace canvastest {
namespace {

// What the processor stand-in leaves undone: the filter's change of the picture.
void ChangePicture(CxImage& picture, int nSeed)
{
    // Red changes by 7 from column to column and green by 5 from row to row, so a lossy round trip
    // would show in SamePixels. The mask wraps the sums into a byte: x = 40 with seed 3 gives 283,
    // stored as 27. Different seeds give different pictures.
    for (DWORD y = 0; y < picture.GetHeight(); ++y) {
        for (DWORD x = 0; x < picture.GetWidth(); ++x)
            picture.SetPixelColor(static_cast<long>(x), static_cast<long>(y),
                                  RGB((x * 7 + nSeed) & 0xFF, (y * 5 + nSeed) & 0xFF, nSeed));
    }
}

// A state to compare with later. The picture is a copy and the objects are kept as bytes, so
// further work on the canvas does not change what was taken.
struct Snapshot {
    CxImage picture;
    std::string objects;
};

class HistoryTest : public CanvasTest, public testing::WithParamInterface<DWORD> {
protected:
    Snapshot Take(CImageCanvas& canvas)
    {
        return {CxImage(*canvas.picture), ObjectListBytes(canvas)};
    }
    void ExpectAt(CImageCanvas& canvas, const Snapshot& expected, const char* pszWhat)
    {
        EXPECT_TRUE(SamePixels(*canvas.picture, expected.picture)) << pszWhat;
        EXPECT_EQ(ObjectListBytes(canvas), expected.objects) << pszWhat;
    }
};

// The states vector skips step 4, which is never taken: indexes 0, 1, 2 and 3 stand for steps 1,
// 2, 3 and 5. Keep this in mind when adding steps, since the expectations use the index while
// GoToStep uses the step number.
TEST_P(HistoryTest, UndoRedoAndGoToStepRestorePicturesAndObjectsExactly)
{
    const DWORD format = GetParam();
    const std::wstring path = format == CXIMAGE_FORMAT_JPG
                                  ? WritePicture("picture.jpg", 64, 48, RGB(120, 60, 30), format)
                                  : WritePicture("picture.bmp", 64, 48, RGB(120, 60, 30), format);
    auto canvas = LoadedCanvas(path, static_cast<int>(format));
    ChangePicture(*canvas->picture, 3);
    canvas->PushHistory(HSK_ADJUST); // a fine-grained picture as the step-1 state
    std::vector<Snapshot> states;
    states.push_back(Take(*canvas)); // step 1

    canvas->objects.AddTail(NewLine(5, 5, 40, 5));
    canvas->PushHistory(HSK_CREATE);
    states.push_back(Take(*canvas)); // step 2

    ChangePicture(*canvas->picture, 90);
    ASSERT_TRUE(canvas->Blur());
    states.push_back(Take(*canvas)); // step 3

    // Step 4 adds only an object, so its picture is still that of step 3. The new pixels that
    // follow are recorded by Invert as step 5.
    canvas->objects.AddTail(NewLine(1, 30, 60, 30, RGB(255, 0, 0)));
    canvas->PushHistory(HSK_CREATE);
    ChangePicture(*canvas->picture, 200);
    ASSERT_TRUE(canvas->Invert());
    states.push_back(Take(*canvas)); // step 5
    ASSERT_EQ(canvas->GetHistorySteps().size(), 5u);

    // The canvas stands at step 5, so the first undo reaches step 4 and the second step 3.
    canvas->Undo();
    canvas->Undo(); // step 3
    ExpectAt(*canvas, states[2], "undo to the blur");
    canvas->Undo();
    ExpectAt(*canvas, states[1], "undo across the blur");
    canvas->GoToStep(1);
    ExpectAt(*canvas, states[0], "go to step 1");
    canvas->Redo();
    canvas->Redo();
    ExpectAt(*canvas, states[2], "redo the blur");
    canvas->GoToStep(5);
    ExpectAt(*canvas, states[3], "go to the last step");
    // Back and forth again: nothing is lost by going through the steps repeatedly.
    for (int i = 0; i < 3; ++i) {
        // Each round restores the pictures of both ends again. If a restored JPEG picture were
        // encoded anew on the way, the loss would add up and the exact comparison below would
        // fail.
        canvas->GoToStep(1);
        canvas->GoToStep(5);
    }
    ExpectAt(*canvas, states[3], "after repeated visits");
    canvas->GoToStep(1);
    ExpectAt(*canvas, states[0], "first state after repeated visits");
    // Standing at step 1 of 5, steps 2 to 5 are left to redo.
    EXPECT_TRUE(canvas->GetRedoSteps().size() == 4u);
}

INSTANTIATE_TEST_SUITE_P(Formats, HistoryTest,
                         testing::Values(CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_JPG),
                         [](const testing::TestParamInfo<DWORD>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must differ within the suite.
                             return param.param == CXIMAGE_FORMAT_JPG ? "Jpeg" : "Bmp";
                         });

class PictureOperationTest : public CanvasTest {};

TEST_F(PictureOperationTest, FailedOperationRecordsNothingAndEmptyUndoDoesNothing)
{
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 32, 32, RGB(1, 2, 3)), 1);
    // Only the load has happened so far, and it is not listed among the history steps, so there is
    // nothing to undo.
    canvas->Undo();
    EXPECT_TRUE(canvas->GetHistorySteps().empty());
    // Makes the scripted picture operations report failure, so Sharpen and Mirror must return
    // false and leave the history empty.
    testdoubles::Script().pictureResult = false;
    EXPECT_FALSE(canvas->Sharpen());
    EXPECT_FALSE(canvas->Mirror());
    EXPECT_TRUE(canvas->GetHistorySteps().empty());
    testdoubles::Script().pictureResult = true;
    EXPECT_TRUE(canvas->Emboss());
    // The operation must have worked on the canvas's own picture, not on a copy.
    EXPECT_EQ(testdoubles::Script().lastPicture, canvas->picture);
    ASSERT_EQ(canvas->GetHistorySteps().size(), 1u);
    EXPECT_EQ(canvas->GetHistorySteps().front()->kind, HSK_EMBOSS);
}

TEST_F(PictureOperationTest, GoingToAStepRestoresTheSerialCountersAndSelection)
{
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 32, 32, RGB(1, 2, 3)), 1);
    CCLLine* pLine = NewLine(1, 1, 20, 1);
    pLine->m_nIndex = 1;
    canvas->objects.AddTail(pLine);
    canvas->objects.AddTail(NewLine(1, 9, 20, 9));
    canvas->PushHistory(HSK_CREATE);
    // The line is marked only by its hit mode; the test never puts it into the selection list. The
    // one selected object expected at the end therefore comes from restoring the step.
    pLine->SetHitMode(4);
    canvas->PushHistory(HSK_MODIFY);
    // Clears the counters so that the value 2, for two lines, can only come from GoToStep. Step 2
    // is already the current step, so going there must restore even without a change of step.
    canvas->serialCounters.Reset();
    canvas->GoToStep(2);
    EXPECT_EQ(canvas->serialCounters.Get(CL_LINE), 2);
    EXPECT_EQ(canvas->selection.GetCount(), 1);
}

} // namespace
} // namespace canvastest
