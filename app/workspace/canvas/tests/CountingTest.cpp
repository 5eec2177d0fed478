// Cell counting on the canvas through its mouse messages and commands: the engine's points,
// one history step per changing stroke, the manual count's cancel, the region and undo.
#include "CanvasTestSupport.h"

#include "NeighbourDoubles.h"
#include "core/Paths.h"
#include "tallykit/CIMGCount.h"

#include <filesystem>

namespace canvastest {
namespace {

// Mouse rows run down from the top while CxImage and engine rows run up from the bottom. At zoom
// 1, mouse row r is therefore engine row kH - 1 - r, so the top row is 39 and the bottom row is 0.
constexpr int kW = 60;
constexpr int kH = 40;

// Rows from the bottom: a bright bar along the top row, a bright 6 x 6 block at the bottom
// left, a bright 5 x 5 block at the right; dark elsewhere.
class CountingTest : public CanvasTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the picture is written to its m_dir. The neighbour doubles
        // are then reset so that answers scripted by an earlier test do not reach this one.
        CanvasTest::SetUp();
        testdoubles::ResetNeighbours();
        CxImage image(kW, kH, 24, CXIMAGE_FORMAT_BMP);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // The shapes cover 20, 36 and 25 pixels and do not touch each other, which is why
                // an automatic count finds 3 objects. All three are solid.
                const bool bar = y == kH - 1 && x >= 20 && x < 40;
                const bool block = x < 6 && y < 6;
                const bool right = x >= 50 && x < 55 && y >= 15 && y < 20;
                image.SetPixelColor(x, y,
                                    bar || block || right ? RGB(230, 230, 230) : RGB(20, 20, 20));
            }
        const std::wstring path = m_dir.WidePath("cells.bmp");
        ASSERT_TRUE(image.Save(path.c_str(), CXIMAGE_FORMAT_BMP));
        m_canvas = LoadedCanvas(path, CXIMAGE_FORMAT_BMP);
        // The tests use GetCounter() without checking it, so a canvas without a counter stops
        // here.
        ASSERT_NE(m_canvas->GetCounter(), nullptr);
    }
    void TearDown() override
    {
        // The canvas goes before the base fixture is taken down, the reverse of the order in
        // SetUp.
        m_canvas.reset();
        CanvasTest::TearDown();
    }
    // A press, moves and a release at zoomed-picture points, as the view forwards them.
    void Stroke(std::initializer_list<POINT> points)
    {
        // The handlers take window coordinates. Adding the picture's place in the window and
        // taking off the scroll turns a picture point into one; the offset is worked out once for
        // the whole stroke.
        const int dx = m_canvas->centerX - m_canvas->scrollX;
        const int dy = m_canvas->centerY - m_canvas->scrollY;
        // The list needs at least one point. With a single point the loop does not run, and the
        // stroke is a press and a release on the same spot.
        auto it = points.begin();
        m_canvas->OnLButtonDown(MK_LBUTTON, it->x + dx, it->y + dy);
        POINT last = *it;
        for (++it; it != points.end(); ++it) {
            m_canvas->OnMouseMove(MK_LBUTTON, it->x + dx, it->y + dy);
            last = *it;
        }
        // The release repeats the last point and passes no button flag, as the button is up by
        // then.
        m_canvas->OnLButtonUp(0, last.x + dx, last.y + dy);
    }
    // Tests compare this with a count taken earlier, so steps recorded before that do not matter.
    size_t Steps() { return m_canvas->GetHistorySteps().size(); }
    // Returns a copy, so a result kept by a test does not change when the engine does.
    std::vector<BYTE> Edge() { return m_canvas->GetCounter()->GetEdgeImg(); }
    // Lists the files in the user's runtime folder whose names begin with "~tEdge"; rfind with
    // position 0 can match only at the start of the name.
    static std::vector<std::filesystem::path> EdgeFiles()
    {
        std::vector<std::filesystem::path> found;
        const std::filesystem::path folder(platform::core::UserRuntimeFolder());
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("~tEdge", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    // Here y is a CxImage row counted from the bottom, unlike the points given to Stroke.
    COLORREF PixelAt(int x, int y) const
    {
        const RGBQUAD q = m_canvas->picture->GetPixelColor(x, y);
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }

    std::unique_ptr<CImageCanvas> m_canvas;
};

TEST_F(CountingTest, ZoomedPointsBecomeEngineColumnsAndRowsFromTheBottom)
{
    struct Case {
        float zoom;
        int x, y;
        LONG column, row;
    };
    // The point is divided by the zoom, cut to whole pixels and then flipped. At zoom 2, (9, 79)
    // gives column 4 and picture row 39, so engine row 0. At zoom 0.5, (3, 14) gives column 6 and
    // row 39 - 28 = 11. A point just below the picture gives row -1 and is not clamped.
    const Case cases[] = {
        {1.0f, 0, 0, 0, kH - 1},       {1.0f, 7, kH - 1, 7, 0},     {1.0f, 59, kH, 59, -1},
        {2.0f, 1, 1, 0, kH - 1},       {2.0f, 9, 2 * kH - 1, 4, 0}, {2.0f, 21, 10, 10, kH - 6},
        {0.5f, 3, 14, 6, kH - 1 - 28}, {0.5f, 0, kH / 2 - 1, 0, 1},
    };
    for (const Case& c : cases) {
        m_canvas->zoom = c.zoom;
        const POINT p = m_canvas->CountPoint(c.x, c.y);
        EXPECT_EQ(p.x, c.column) << c.zoom << " " << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.row) << c.zoom << " " << c.x << "," << c.y;
    }
}

TEST_F(CountingTest, GrowthAtTheTopAndBottomRowsSeedsTheRightObjects)
{
    const size_t steps = Steps();
    m_canvas->SetCountMode(CEM_GROW);
    Stroke({{25, 0}}); // the top row: the bar
    // Without the flip, (25, 0) would fall on the dark bottom row and nothing would grow. The area
    // of 20 shows that the bar alone was taken.
    ASSERT_EQ(m_canvas->GetCounter()->getObjCounts(), 1);
    EXPECT_EQ((*m_canvas->GetCounter()->getObjectVector())[0].area, 20);
    EXPECT_EQ(Steps(), steps + 1);
    Stroke({{2, kH - 1}}); // the bottom row: the block
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 2);
    Stroke({{30, 20}}); // the background grows nothing and records nothing
    // Two strokes grew something and each added one step; the third added none.
    EXPECT_EQ(Steps(), steps + 2);
}

TEST_F(CountingTest, AStrokeThatChangesObjectsIsOneStepOnRelease)
{
    m_canvas->AutoCount();
    ASSERT_EQ(m_canvas->GetCounter()->getObjCounts(), 3);
    // Taken after the automatic count, so only the strokes are measured.
    const size_t before = Steps();
    m_canvas->SetCountMode(CEM_ERASE, 0, TRUE);
    Stroke({{30, 20}, {31, 20}, {32, 21}}); // background only: nothing to erase
    EXPECT_EQ(Steps(), before);
    m_canvas->SetCountMode(CEM_PEN, 3, FALSE);
    Stroke({{30, 20}, {31, 20}, {32, 21}});
    // A press, two moves and a release still make a single step, since the whole stroke is
    // recorded once.
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_CELLPEN);
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 4); // the list follows on release
    m_canvas->SetCountMode(CEM_ERASE, 5, TRUE);
    Stroke({{31, 20}, {32, 20}});
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_ERASER);
    // The eraser removes the pen's mark completely, which brings the count from 4 back to 3.
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 3);
    // Colour and outline repaint without a step; the colour reaches the picture.
    m_canvas->SetCountColor(RGB(0, 0, 255));
    m_canvas->ShowCountOutline(TRUE);
    EXPECT_EQ(Steps(), before + 2);
    // Row 0 is the bottom, so this is the corner pixel of the 6 x 6 block and part of its outline.
    EXPECT_EQ(PixelAt(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(2, 2), RGB(230, 230, 230)); // inside the outline
}

TEST_F(CountingTest, SplitAndDeleteThroughTheMouseAndUndoRedoAcrossThem)
{
    m_canvas->AutoCount();
    m_canvas->SetCountMode(CEM_SPLIT);
    // The bar is one row high, so a vertical stroke at column 30 cuts it in two and 3 objects
    // become 4.
    Stroke({{30, 0}, {30, 1}, {30, 3}}); // through the bar
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 4);
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_SPLITCELL);
    m_canvas->SetCountMode(CEM_DELETE);
    // Mouse row 22 is engine row 17, inside the block's rows 15 to 19.
    Stroke({{52, kH - 1 - 17}}); // the right block
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 3);
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_DELETECELL);
    // A copy is needed because undo and redo change the canvas's own picture.
    const CxImage deleted(*m_canvas->picture);

    // Undo must bring back the engine's object list as well as the picture: 4 objects before the
    // delete, 3 before the split.
    m_canvas->Undo();
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 4);
    m_canvas->Undo();
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 3); // before the split
    m_canvas->Redo();
    m_canvas->Redo();
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 3);
    // The count is 3 both before the split and after the delete, so only the pixels tell whether
    // both redos took effect.
    EXPECT_TRUE(SamePixels(*m_canvas->picture, deleted));
}

TEST_F(CountingTest, CancellingTheManualCountRestoresAndLeavesNoFile)
{
    m_canvas->AutoCount();
    // The state to return to is saved after the automatic count, so cancelling must restore a real
    // segmentation and not an empty one.
    const std::vector<BYTE> segmentation = Edge();
    const CxImage shown(*m_canvas->picture);
    const size_t steps = Steps();
    // The range 0 to 100 takes in the background's 20 and leaves out the shapes' 230.
    testdoubles::Script().manualLow = 0;
    testdoubles::Script().manualHigh = 100; // the dark background becomes the object
    testdoubles::Script().countDialogResult = IDCANCEL;
    size_t filesDuring = 0;
    // The file exists only while the dialog is open, so it has to be counted from inside the
    // dialog. The hook refers to a local variable and runs again in the second manual count below.
    testdoubles::Script().onCountDialog = [&] { filesDuring = EdgeFiles().size(); };
    m_canvas->ManualCount();
    EXPECT_EQ(filesDuring, 1u);
    EXPECT_TRUE(EdgeFiles().empty());
    EXPECT_EQ(Edge(), segmentation);
    EXPECT_TRUE(SamePixels(*m_canvas->picture, shown));
    EXPECT_EQ(Steps(), steps);

    // The range is still set, so the same count is now accepted.
    testdoubles::Script().countDialogResult = IDOK;
    m_canvas->ManualCount();
    EXPECT_TRUE(EdgeFiles().empty());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_MANUALCOUNT);
    // The dark area is connected around the shapes and forms one object.
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 1);
    EXPECT_EQ(PixelAt(30, 20), RGB(255, 0, 0)); // painted filled
}

TEST_F(CountingTest, TheRegionGoesToTheEngineWithRowsFromTheBottom)
{
    m_canvas->AutoCount();
    const size_t steps = Steps();
    testdoubles::Script().countDialogResult = IDCANCEL;
    m_canvas->SetCountRegion();
    EXPECT_EQ(Steps(), steps);
    testdoubles::Script().countDialogResult = IDOK;
    // The first value switches the region on. The region ends 14 + 20 = 34 rows below the top, so
    // its lower corner is engine row 40 - 34 = 6.
    testdoubles::Script().countRegion = {1, 10, 14, 30, 20}; // X, Y from the top, W, H
    m_canvas->SetCountRegion();
    POINT corner{};
    int width = 0;
    int height = 0;
    ASSERT_EQ(m_canvas->GetCounter()->getSelRect(corner, width, height), 1);
    EXPECT_EQ(corner.x, 10);
    EXPECT_EQ(corner.y, kH - 14 - 20);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_COUNTREGION);
    // The region covers columns 10 to 39 and rows 6 to 25. The blocks lie to its left and right,
    // and the bar is up in row 39.
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 0); // no object lies inside
    // A first value of 0 takes the region away, and all three objects count again.
    testdoubles::Script().countRegion = {0, 0, 0, 0, 0};
    m_canvas->SetCountRegion();
    EXPECT_EQ(m_canvas->GetCounter()->getSelRect(corner, width, height), 0);
    EXPECT_EQ(m_canvas->GetCounter()->getObjCounts(), 3);
}

TEST_F(CountingTest, HolesAndResultsUseTheEngineAndTheCalibration)
{
    m_canvas->AutoCount();
    m_canvas->FillCountHoles();
    // The shapes have no holes, yet the command is still recorded as a step.
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_FILLHOLES);
    m_canvas->SetCalibration(0.5f, L"mm");
    m_canvas->precision = 3;
    // Clearing the log leaves the results call as its only entry.
    testdoubles::NeighbourCalls().clear();
    m_canvas->ShowCountResults();
    ASSERT_EQ(testdoubles::NeighbourCalls().size(), 1u);
    // The call carries the picture size of 60 x 40 and the calibration set above, 0.5 mm.
    EXPECT_EQ(testdoubles::NeighbourCalls()[0], "countdialogs::RunCountResults(60,40,3,0.5,3,mm)");
}

} // namespace
} // namespace canvastest
