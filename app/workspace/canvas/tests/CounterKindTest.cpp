// Counter kinds, calibration, copying objects from another canvas and the grid plate.
#include "CanvasTestSupport.h"

#include "LengthUnit.h"

namespace canvastest {
namespace {

// Adds nothing to CanvasTest and only gives these tests their own suite name. Each test builds its
// canvases itself, so no counter, calibration or grid carries over between them.
class CounterKindTest : public CanvasTest {};

TEST_F(CounterKindTest, MarkersAreNumberedPerKindAndStayContiguous)
{
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 40, 40, RGB(255, 255, 255)), 1);
    EXPECT_EQ(canvas->counterKinds.size(), 3u);
    // A lookup for an unused colour answers number 1 and size 15 without adding records: the total
    // of 6 at the end is the first 3 plus 3 for blue, with none for this colour.
    EXPECT_EQ(canvas->GetCounterKind(CL_COUNT_CIRCLE, RGB(1, 2, 3)), std::make_pair(1, 15));
    std::vector<CCL_CountCircle*> marks;
    for (int i = 0; i < 3; ++i) {
        auto* pMark = new CCL_CountCircle;
        // EnsureCounterKind writes the marker's number and returns its size; putting the marker in
        // the list is a separate step.
        EXPECT_EQ(canvas->EnsureCounterKind(pMark), 15);
        canvas->objects.AddTail(pMark);
        marks.push_back(pMark);
    }
    EXPECT_EQ(marks[2]->m_nIndex, 3);
    // The release comes while the marker is still alive and listed, the delete last. Closing the
    // gap moves the third marker from 3 to 2.
    canvas->ReleaseCounterKind(marks[1]);
    canvas->objects.RemoveAt(canvas->objects.Find(marks[1]));
    delete marks[1];
    EXPECT_EQ(marks[2]->m_nIndex, 2);
    // Two circles are left, so the next number is 3 and not 4. This marker stays on the stack and
    // never enters the list.
    CCL_CountCircle next;
    canvas->EnsureCounterKind(&next);
    EXPECT_EQ(next.m_nIndex, 3);
    // A new colour gets its own records, numbered from 1.
    canvas->counterColor = RGB(0, 0, 255);
    CCL_CountRect square;
    canvas->EnsureCounterKind(&square);
    EXPECT_EQ(square.m_nIndex, 1);
    EXPECT_EQ(canvas->counterKinds.size(), 6u);
}

TEST_F(CounterKindTest, CyclingTheUnitSixTimesReturnsToTheStart)
{
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 40, 40, RGB(255, 255, 255)), 1);
    canvas->calibrationValue = 0.5f;
    canvas->calibrationUnit = LengthUnit::GetText(0);
    canvas->objects.AddTail(NewLine(0, 0, 10, 0));
    canvas->CycleUnit();
    EXPECT_EQ(CString(canvas->displayUnit), CString(L"mm"));
    // One step divides by 1000: 0.5 of the first unit is 0.0005 mm.
    EXPECT_FLOAT_EQ(canvas->scale, 0.0005f);
    for (int i = 0; i < 5; ++i)
        canvas->CycleUnit();
    EXPECT_EQ(CString(canvas->displayUnit), CString(LengthUnit::GetText(0)));
    // An exact comparison: a full round must give back 0.5 itself, with no rounding left from the
    // conversions.
    EXPECT_EQ(canvas->scale, 0.5f);
    // Objects already on the canvas must follow the unit, not just the canvas fields.
    auto* pLine = static_cast<CCLObject*>(canvas->objects.GetHead());
    EXPECT_EQ(pLine->m_fScale, 0.5f);
    EXPECT_EQ(CString(pLine->m_strUnit), CString(LengthUnit::GetText(0)));
}

TEST_F(CounterKindTest, CopyObjectsTakesCopiesKindsAndTheLastCalibration)
{
    auto source = LoadedCanvas(WritePicture("a.bmp", 40, 40, RGB(255, 255, 255)), 1);
    auto target = LoadedCanvas(WritePicture("b.bmp", 40, 40, RGB(255, 255, 255)), 1);
    CCLLine* pLine = NewLine(0, 0, 10, 0);
    pLine->m_fScale = 2.0f;
    pLine->m_strUnit = L"mm";
    source->objects.AddTail(pLine);
    source->objects.AddTail(NewLine(0, 5, 10, 5));
    auto* pMark = new CCL_CountDiamond;
    source->EnsureCounterKind(pMark);
    source->objects.AddTail(pMark);
    source->objects.AddTail(new CCL_Scale); // a calibration line is never copied
    target->CopyObjects(&source->objects, &source->counterKinds);
    // Two lines and the marker make 3; the CCL_Scale is left out.
    EXPECT_EQ(target->objects.GetCount(), 3);
    EXPECT_EQ(target->serialCounters.Get(CL_LINE), 2);
    // The copies must be new objects, or both canvases would hold the same pointer.
    EXPECT_NE(target->objects.GetHead(), source->objects.GetHead());
    EXPECT_EQ(target->counterKinds.size(), source->counterKinds.size());
    EXPECT_NE(target->counterKinds[0], source->counterKinds[0]);
    // The marker is the last object copied, so its unit counts and not the mm of the first line.
    EXPECT_EQ(CString(target->unit), CString(static_cast<CCLObject*>(pMark)->m_strUnit));
}

TEST_F(CounterKindTest, GridPlateDrawsALineEveryCellInsideThePicture)
{
    // The file must exist before LoadGridPlate. A cell of 10 units at 0.5 units per pixel is 10 /
    // 0.5 = 20 pixels wide. Colour 255 is pure red, because a COLORREF keeps red in its low byte.
    m_dir.WriteFile("scale.ini", "[scl_0]\nGridW=10\nGridH=10\nValue=0.5\nGColor=255\n");
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 100, 60, RGB(255, 255, 255)), 1);
    canvas->LoadGridPlate();
    EXPECT_EQ(canvas->gridWidth, 20.0f);
    canvas->showGrid = TRUE;
    canvas->Redraw(TRUE);
    const int left = canvas->centerX;
    const int top = canvas->centerY;
    // Row 5 lies between horizontal lines, so only vertical ones can colour these pixels.
    for (int x : {20, 40, 60, 80})
        EXPECT_EQ(WindowPixel(left + x, top + 5), RGB(255, 0, 0)) << x;
    // The picture's own edge gets no line.
    EXPECT_EQ(WindowPixel(left, top + 5), RGB(255, 255, 255));
    EXPECT_EQ(WindowPixel(left + 30, top + 5), RGB(255, 255, 255));
    // Column 30 lies between vertical lines, so the red here comes from the horizontal line at 20.
    EXPECT_EQ(WindowPixel(left + 30, top + 20), RGB(255, 0, 0));
}

} // namespace
} // namespace canvastest
