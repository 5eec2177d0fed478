// Drawing, selecting, moving, deleting, undoing and the clipboard through the view's window
// messages (WM_COMMAND, mouse and key messages) against a real canvas and the real object
// classes: every tool's object, Shift snapping, clamping, the selection rules, key moves,
// renumbering, undo and redo, region cut, copy and paste at three zooms.
#include "ViewInputSupport.h"

#include "CCENcircle.h"
#include "CCLAngle.h"
#include "CCLAngle4Point.h"
#include "CCLArrow.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
#include "CCLCircle_T.h"
#include "CCLCurve.h"
#include "CCLEllipse.h"
#include "CCLLine.h"
#include "CCLParallel.h"
#include "CCLPolygon.h"
#include "CCLPsToLine.h"
#include "CCLRectangle.h"
#include "CCLText.h"
#include "CCL_BiaoChi.h"
#include "CCL_Count.h"
#include "CDCcircle.h"

#include "cximage/CxImage.h"
#include "win32/clipboard.h"
#include "win32/gdi.h"
#include "win32/input.h"

namespace shelltest {
namespace {

// Sends the view the commands, clicks and keys of a user and judges the outcome by the objects,
// selection, history and pixels of a real canvas. Positions given to the input helpers are picture
// points, so the same numbers hold at any zoom a test sets. Tests that check undo steps note the
// count just before an action and compare it afterwards. Where exact restoration matters, the
// objects are compared as bytes, or the picture is compared with a known pattern.
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Pt {
    float x;
    float y;
};

// How a shape with any number of points is ended.
enum class Finish { None, DoubleClick, Enter };

struct ToolCase {
    const char* pszName;
    UINT nCommand;
    // In picture points. With Finish::DoubleClick the last entry is the place of the double click,
    // not of an extra click before it.
    std::vector<Pt> clicks;
    Finish finish;
    int nType;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*check)(CCLObject* pObject);
    const wchar_t* pszLabel; // a text of the label; nullptr when not checked
};

// Checks the object's real class, which m_nType alone would not prove. A failed cast is recorded
// and gives back null; ASSERT cannot be used here because the function returns a value.
template <class T>
T* As(CCLObject* pObject)
{
    auto* pTyped = dynamic_cast<T*>(pObject);
    EXPECT_NE(pTyped, nullptr);
    return pTyped;
}

// Compares within a few rounding steps of a float rather than exactly, as the points have passed
// through the view's coordinate conversion.
void ExpectPoint(const CLPoint& p, float x, float y)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

// The label texts follow from the clicks. The rectangle is 40 x 20, so 800. Circle2Point takes its
// clicks as the ends of a diameter, from 20 to 60, so the centre is at 40 and the radius is 20.
// The curve adds its parts, 30 + 40 = 70. The polygon closes itself: 40 + 30 + 50 = 120.
// CircleDistance measures between the centres, 70 - 20 = 50, and Concentric between the radii, 20
// - 10 = 10.
const ToolCase kToolCases[] = {
    {"Line",
     32782,
     {{10, 10}, {50, 10}},
     Finish::None,
     CL_LINE,
     [](CCLObject* p) {
         // Both ends are checked, since the label gives just the distance and would be the same
         // for a shifted line.
         ExpectPoint(As<CCLLine>(p)->m_ptStart, 10, 10);
         ExpectPoint(As<CCLLine>(p)->m_ptEnd, 50, 10);
     },
     L"40.00"},
    {"Angle",
     32800,
     {{10, 40}, {40, 40}, {40, 10}},
     Finish::None,
     CL_ANGLE,
     [](CCLObject* p) { ExpectPoint(As<CCLAngle>(p)->m_pt2, 40, 40); },
     L"90.00"},
    {"Angle4Point",
     32853,
     {{10, 10}, {50, 10}, {20, 20}, {20, 60}},
     Finish::None,
     CL_ANGLE4POINT,
     [](CCLObject* p) { ExpectPoint(As<CCLAngle4Point>(p)->m_ptB2, 20, 60); },
     L"90.00"},
    {"Parallel",
     32803,
     {{10, 10}, {60, 10}, {30, 40}},
     Finish::None,
     CL_PARALLEL,
     [](CCLObject* p) { ExpectPoint(As<CCLParallel>(p)->m_ptThrough, 30, 40); },
     L"30.00"},
    {"Rectangle",
     32804,
     {{10, 10}, {50, 30}},
     Finish::None,
     CL_RECTANGLE,
     [](CCLObject* p) { ExpectPoint(As<CCLRectangle>(p)->m_ptSecond, 50, 30); },
     L"800.00"},
    {"Circle",
     32805,
     {{40, 40}, {60, 40}},
     Finish::None,
     CL_CIRCLE,
     [](CCLObject* p) { ExpectPoint(As<CCLCircle>(p)->m_ptCentre, 40, 40); },
     L"20.00"},
    {"Circle2Point",
     32806,
     {{20, 40}, {60, 40}},
     Finish::None,
     CL_CIRCLE_D,
     [](CCLObject* p) { ExpectPoint(As<CCLCircle_D>(p)->m_ptCentre, 40, 40); },
     L"20.00"},
    {"Circle3Point",
     32807,
     {{20, 40}, {40, 20}, {60, 40}},
     Finish::None,
     CL_CIRCLE_T,
     [](CCLObject* p) { ExpectPoint(As<CCLCircle_T>(p)->m_ptCentre, 40, 40); },
     L"20.00"},
    {"Ellipse",
     32808,
     {{10, 10}, {50, 30}},
     Finish::None,
     CL_ELLIPSE,
     [](CCLObject* p) { ExpectPoint(As<CCLEllipse>(p)->m_ptCentre, 30, 20); },
     L"40.00"},
    {"Curve",
     32809,
     {{10, 10}, {40, 10}, {40, 50}},
     Finish::DoubleClick,
     CL_CURVE,
     [](CCLObject* p) { EXPECT_EQ(As<CCLCurve>(p)->m_nCount, 3); },
     L"70.00"},
    {"Polygon",
     32810,
     {{10, 10}, {50, 10}, {50, 40}},
     Finish::DoubleClick,
     CL_POLYGON,
     [](CCLObject* p) { EXPECT_EQ(As<CCLPolygon>(p)->m_nCount, 3); },
     L"120.00"},
    {"Text",
     32811,
     {{30, 30}},
     Finish::None,
     CL_TEXT,
     [](CCLObject* p) { ExpectPoint(As<CCLText>(p)->m_ptPosition, 30, 30); },
     L"note"},
    {"CountCircle",
     32812,
     {{30, 30}},
     Finish::None,
     CL_COUNT_CIRCLE,
     [](CCLObject* p) { ExpectPoint(As<CCL_Count>(p)->m_ptCentre, 30, 30); },
     nullptr},
    {"CountDiamond",
     32813,
     {{30, 30}},
     Finish::None,
     CL_COUNT_DIAMOND,
     [](CCLObject* p) { ExpectPoint(As<CCL_Count>(p)->m_ptCentre, 30, 30); },
     nullptr},
    {"CountRect",
     32814,
     {{30, 30}},
     Finish::None,
     CL_COUNT_RECT,
     [](CCLObject* p) { ExpectPoint(As<CCL_Count>(p)->m_ptCentre, 30, 30); },
     nullptr},
    {"ScaleBar",
     32816,
     {{20, 60}},
     Finish::None,
     CL_BIAOCHI,
     [](CCLObject* p) {
         // The length and thickness come from the scale bar dialog's double, which the test fills
         // with 30 and 3; the single click gives the place only.
         EXPECT_FLOAT_EQ(As<CCL_BiaoChi>(p)->m_fLength, 30.0f);
         EXPECT_EQ(As<CCL_BiaoChi>(p)->m_nThickness, 3);
     },
     L"30"},
    {"PointToLine",
     32860,
     {{10, 10}, {90, 10}, {50, 40}},
     Finish::Enter,
     CL_PSTOLINE,
     [](CCLObject* p) {
         // The first two clicks make the base line and the third is the measured point, so there
         // is one element. This must hold before index 0 is read.
         ASSERT_EQ(As<CCLPsToLine>(p)->m_elements.GetSize(), 1);
         // The base line lies at y = 10 and the point at y = 40, so the distance is 30.
         EXPECT_FLOAT_EQ(As<CCLPsToLine>(p)->m_elements[0].m_fValue[1], 30.0f);
     },
     nullptr},
    {"Arrow",
     32846,
     {{30, 30}},
     Finish::None,
     CL_ARROW,
     [](CCLObject* p) { ExpectPoint(As<CCLArrow>(p)->m_ptTip, 30, 30); },
     nullptr},
    {"CircleDistance",
     32862,
     {{20, 40}, {30, 40}, {70, 40}, {80, 40}},
     Finish::None,
     CL_DCCIRCLE,
     [](CCLObject* p) { ExpectPoint(As<CDCcircle>(p)->m_ptCentre2, 70, 40); },
     L"50.00"},
    {"Concentric",
     32861,
     {{40, 40}, {50, 40}, {60, 40}},
     Finish::None,
     CL_CENCIRCLE,
     [](CCLObject* p) { ExpectPoint(As<CCENcircle>(p)->m_ptSecond, 60, 40); },
     L"10.00"},
};

class ViewToolTest : public ViewInputTest, public testing::WithParamInterface<ToolCase> {};

TEST_P(ViewToolTest, ToolCommandAndClicksMakeTheObjectWithOneHistoryStep)
{
    const ToolCase& c = GetParam();
    OpenPicture();
    // Filled for all rows, though the ScaleBar row is the one that expects these values back.
    m_viewDialogs.scaleBar.fLength = 30.0f;
    m_viewDialogs.scaleBar.nThickness = 3;
    Command(c.nCommand);
    // Stops here if the command chose no tool, since the clicks would then draw nothing.
    ASSERT_NE(Canvas()->tool, 0);
    EXPECT_EQ(Update(c.nCommand).checked, 1);
    // Counted after the tool command, so choosing a tool cannot hide in the step expected below.
    const size_t nSteps = Steps();
    // A double click gives the last point and ends the shape.
    const size_t nClicks = c.clicks.size() - (c.finish == Finish::DoubleClick ? 1 : 0);
    // The curve has three points: two are clicked here and the third arrives with the double
    // click. Before each click there must still be no object, so a tool that finishes one click
    // early is caught.
    for (size_t i = 0; i < nClicks; ++i) {
        EXPECT_EQ(ObjectCount(), 0) << "completed early at click " << i;
        Click(c.clicks[i].x, c.clicks[i].y);
    }
    if (c.finish == Finish::DoubleClick)
        DoubleClick(c.clicks.back().x, c.clicks.back().y);
    else if (c.finish == Finish::Enter)
        Key(VK_RETURN);
    // Guards Object(0) in the next line.
    ASSERT_EQ(ObjectCount(), 1);
    CCLObject* pObject = Object(0);
    EXPECT_EQ(pObject->m_nType, c.nType);
    c.check(pObject);
    if (c.pszLabel) {
        EXPECT_TRUE(LabelContains(pObject, c.pszLabel)) << c.pszName;
    }
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastKind(), HSK_CREATE);
    // Back at step 0 the tool is ready for the next object without a new command, which the
    // snapping test relies on for its second line.
    EXPECT_EQ(Canvas()->step, 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, ViewToolTest, testing::ValuesIn(kToolCases),
                         [](const testing::TestParamInfo<ToolCase>& param) {
                             return std::string(param.param.pszName);
                         });

struct SnapCase {
    Pt to;
    Pt expected;
};

class ViewSnapTest : public ViewInputTest, public testing::WithParamInterface<SnapCase> {};

// The larger distance from the start decides the direction. From (10, 10) to (50, 20) is 40 across
// and 10 down, so y returns to 10; to (20, 50) it is 10 across and 40 down, so x does. With equal
// distances, as for (30, 30), the line becomes horizontal.
TEST_P(ViewSnapTest, ShiftHeldMakesTheLineHorizontalOrVertical)
{
    OpenPicture();
    Command(32782);
    Click(10, 10);
    // Pressed after the first click and let go after the second, so it is held just while the end
    // point is placed.
    KeyDown(VK_SHIFT);
    Click(GetParam().to.x, GetParam().to.y);
    KeyUp(VK_SHIFT);
    ASSERT_EQ(ObjectCount(), 1);
    ExpectPoint(As<CCLLine>(Object(0))->m_ptEnd, GetParam().expected.x, GetParam().expected.y);
    // The line tool is still active, so these two clicks draw a second line.
    Click(10, 10);
    Click(50, 20);
    ExpectPoint(As<CCLLine>(Object(1))->m_ptEnd, 50, 20); // released: no snapping
}

INSTANTIATE_TEST_SUITE_P(Ends, ViewSnapTest,
                         testing::Values(SnapCase{{50, 20}, {50, 10}}, SnapCase{{20, 50}, {10, 50}},
                                         SnapCase{{30, 30}, {30, 10}}));

TEST_F(ViewInputTest, PointsOutsideThePictureAreClampedToItsEdges)
{
    OpenPicture();
    // The clicks at -15 and -12 need room beside the picture in order to land inside the window,
    // so the test requires a margin of more than 20 on both axes.
    ASSERT_GT(Canvas()->centerX, 20);
    ASSERT_GT(Canvas()->centerY, 20);
    Command(32804);
    Click(-15, -12);
    Click(140, 95);
    ASSERT_EQ(ObjectCount(), 1);
    // Each coordinate is clamped by itself. The far corner goes from (140, 95) to (100, 80), which
    // is the picture's full size and not the index of its last pixel.
    ExpectPoint(As<CCLRectangle>(Object(0))->m_ptFirst, 0, 0);
    ExpectPoint(As<CCLRectangle>(Object(0))->m_ptSecond, 100, 80);
}

// Looks for this very object by pointer; another line with the same points would not count.
bool IsSelected(CImageCanvas* pCanvas, CCLObject* pObject)
{
    return pCanvas->selection.Find(pObject) != nullptr;
}

TEST_F(ViewInputTest, ClickCtrlClickAndBandSelectWithTheOverlapRules)
{
    OpenPicture();
    Command(32799); // labels without text: clicks meet the lines only
    // The order of drawing matters: A must be older than C for the first overlap check to mean
    // anything.
    CCLObject* pA = DrawLine(10, 20, 90, 20);
    CCLObject* pB = DrawLine(10, 50, 90, 50);
    CCLObject* pC = DrawLine(50, 5, 50, 75); // crosses both, created last
    Command(32783);
    // A and C cross here. With nothing selected yet the older one is taken, and the second click
    // at the same point below gives C because C is selected by then.
    Click(50, 20);
    EXPECT_TRUE(IsSelected(Canvas(), pA)) << "the oldest of two overlapping objects";
    EXPECT_EQ(Canvas()->selection.GetCount(), 1);
    // Only C passes through this point, so it can be picked without an overlap.
    Click(50, 65);
    ASSERT_TRUE(IsSelected(Canvas(), pC));
    Click(50, 20);
    EXPECT_TRUE(IsSelected(Canvas(), pC)) << "the selected object wins the overlap";
    EXPECT_FALSE(IsSelected(Canvas(), pA));

    KeyDown(VK_CONTROL);
    Click(20, 50);
    EXPECT_TRUE(IsSelected(Canvas(), pB)) << "Ctrl adds";
    EXPECT_TRUE(IsSelected(Canvas(), pC));
    Click(50, 65);
    EXPECT_FALSE(IsSelected(Canvas(), pC)) << "Ctrl on a selected object deselects it";
    KeyUp(VK_CONTROL);

    // A lies wholly inside the band. C runs from y = 5 to 75 and sticks out at both ends, and B is
    // below it. B was selected before, so its loss shows that a band without Ctrl replaces the
    // selection.
    Drag(5, 10, 95, 30); // holds line A only
    EXPECT_TRUE(IsSelected(Canvas(), pA));
    EXPECT_FALSE(IsSelected(Canvas(), pB));
    EXPECT_EQ(pA->m_nHitMode, 4);
    Click(95, 75); // a band of no size keeps the selection
    EXPECT_TRUE(IsSelected(Canvas(), pA));
    Command(32787);
    EXPECT_TRUE(Canvas()->selection.IsEmpty());
}

TEST_F(ViewInputTest, HeldKeysMoveTheSelectionWithOneHistoryStepPerRelease)
{
    OpenPicture();
    Command(32799); // labels without text: clicks meet the lines only
    auto* pA = As<CCLLine>(DrawLine(10, 20, 60, 20));
    auto* pB = As<CCLLine>(DrawLine(10, 50, 60, 50));
    Command(32783);
    // The band must surround both lines, at y = 20 and y = 50, since the arrow keys are tried
    // first on a selection of two.
    Drag(5, 5, 95, 70);
    ASSERT_EQ(Canvas()->selection.GetCount(), 2);
    size_t nSteps = Steps();
    // Ten repeats before the release move each line by 10, from 10 to 20 and from 60 to 70, yet
    // add one history step.
    Key(VK_RIGHT, 10);
    EXPECT_FLOAT_EQ(pA->m_ptStart.x, 20.0f);
    EXPECT_FLOAT_EQ(pB->m_ptEnd.x, 70.0f);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastKind(), HSK_MODIFY);
    Key('S', 3);
    EXPECT_FLOAT_EQ(pA->m_ptStart.y, 23.0f);
    EXPECT_EQ(Steps(), nSteps + 2);

    // One object selected whole: the arrows leave it, W, A, S and D move it.
    Command(32787);
    // The lines have moved: A is now at y = 23 and B at y = 53, so a band down to y = 30 holds A
    // alone.
    Drag(5, 5, 95, 30);
    ASSERT_EQ(Canvas()->selection.GetCount(), 1);
    nSteps = Steps();
    Key(VK_LEFT, 4);
    EXPECT_FLOAT_EQ(pA->m_ptStart.x, 20.0f);
    Key('A', 4);
    // Moved from 20 to 16 by the letter key, after the arrow key had left it at 20; the end goes
    // from 70 to 66, so the length is kept.
    EXPECT_FLOAT_EQ(pA->m_ptStart.x, 16.0f);
    EXPECT_FLOAT_EQ(pA->m_ptEnd.x, 66.0f);
}

TEST_F(ViewInputTest, DeleteRenumbersTheKindAndTheNextLineTakesTheFreedNumber)
{
    OpenPicture();
    Command(32799); // labels without text: clicks meet the lines only
    DrawLine(10, 10, 90, 10);
    DrawLine(10, 40, 90, 40);
    DrawLine(10, 70, 90, 70);
    Command(32783);
    // Picks the middle line, so that the one after it has to move from number 3 to 2.
    Click(50, 40);
    const size_t nSteps = Steps();
    Key(VK_DELETE);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Object(0)->m_nIndex, 1);
    EXPECT_EQ(Object(1)->m_nIndex, 2);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastKind(), HSK_DELETE);
    // Two lines are left, so the next number is 3 again and the numbering has no gap.
    EXPECT_EQ(DrawLine(20, 30, 80, 30)->m_nIndex, 3);

    // The delete command does the same.
    Command(32783);
    Click(50, 10);
    Command(32790);
    // Three lines were present, the newly drawn one included. The first is deleted, so this time
    // both of the others have to be renumbered.
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Object(0)->m_nIndex, 1);
    EXPECT_EQ(Object(1)->m_nIndex, 2);
}

// Deleting the selected points of a point-to-line set is one undo step, and undo gives back
// the set as it was.
TEST_F(ViewInputTest, DeletingPointsOfAPointToLineSetIsOneUndoStep)
{
    OpenPicture();
    Command(32860);
    // The first two points are the base line and the other two are measured against it. m_nCount
    // includes the base points, hence 4.
    for (const Pt& p : {Pt{10, 10}, Pt{90, 10}, Pt{30, 40}, Pt{70, 60}})
        Click(p.x, p.y);
    Key(VK_RETURN);
    ASSERT_EQ(ObjectCount(), 1);
    auto* pSet = As<CCLPsToLine>(Object(0));
    ASSERT_EQ(pSet->m_nCount, 4);
    const std::string before = ObjectBytes(*Canvas());
    Command(32783);
    // A reference into the set's own elements, so it is used just for the click and not after the
    // delete. The offset of 2 puts the click inside the label instead of on its corner.
    const CTextObject& label = pSet->m_elements[0].m_label;
    Click(label.m_fX + 2, label.m_fY + 2);
    // The rest depends on this hit mode: with it, Delete takes a point out and leaves the set
    // itself in place.
    ASSERT_EQ(pSet->m_nHitMode, 2);
    const size_t nSteps = Steps();
    Key(VK_DELETE);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(pSet->m_nCount, 3);
    EXPECT_EQ(Steps(), nSteps + 1);
    Command(32773);
    // Compared through the canvas and not through pSet, so the check does not depend on whether
    // undo keeps the same object.
    EXPECT_EQ(ObjectBytes(*Canvas()), before);
}

// Each change is undone back to exactly the objects before it, and redone again.
TEST_F(ViewInputTest, UndoAndRedoGiveBackExactlyTheEarlierObjects)
{
    OpenPicture();
    // states[0] is the empty picture, and each change below appends the bytes that follow it: six
    // changes, seven states. The undo and redo loops walk this list by index, so a new change
    // needs its own push_back.
    std::vector<std::string> states{ObjectBytes(*Canvas())};
    DrawLine(10, 20, 90, 20);
    states.push_back(ObjectBytes(*Canvas()));
    Command(32805);
    Click(40, 50);
    Click(55, 50);
    states.push_back(ObjectBytes(*Canvas()));
    Command(32783);
    Click(50, 20);
    // Five repeats of the key are one change and must be undone in one go.
    Key('D', 5);
    states.push_back(ObjectBytes(*Canvas()));
    Command(32791); // colour of the selected line
    states.push_back(ObjectBytes(*Canvas()));
    // After the key move the line runs from x = 15 to 95, so the point (30, 20) is on it, and the
    // circle around (40, 50) with radius 15 is not in the way.
    Drag(30, 20, 30, 60); // drags the line down by the mouse
    states.push_back(ObjectBytes(*Canvas()));
    Key(VK_DELETE);
    states.push_back(ObjectBytes(*Canvas()));
    // Just the circle is left, which shows that the line stayed selected through the drag.
    ASSERT_EQ(ObjectCount(), 1);

    // Stops at 1 because the body reads i - 1; an unsigned index that went on below zero would
    // wrap around.
    for (size_t i = states.size() - 1; i > 0; --i) {
        Command(32773);
        EXPECT_EQ(ObjectBytes(*Canvas()), states[i - 1]) << "undo to state " << i - 1;
    }
    // Six undos must use up the history. If one of the changes had recorded two steps, undo would
    // still be enabled here.
    EXPECT_EQ(Update(32773).enabled, false);
    for (size_t i = 1; i < states.size(); ++i) {
        Command(33000);
        EXPECT_EQ(ObjectBytes(*Canvas()), states[i]) << "redo to state " << i;
    }
    EXPECT_EQ(Update(33000).enabled, false);
}

// A line drawn at zoom 2 and confirmed with Space at zoom 1 hands the dialog its length in
// picture pixels; it never enters the objects or the history.
TEST_F(ViewInputTest, CalibrationLineGivesItsPictureLengthWhateverTheZoom)
{
    OpenPicture();
    SetZoom(2.0f);
    const size_t nSteps = Steps();
    Command(32801);
    // 30 across and 40 down make a length of 50.
    Click(10, 10);
    Click(40, 50);
    EXPECT_TRUE(Canvas()->calibrationPending);
    EXPECT_EQ(ObjectCount(), 0);
    // The zoom changes between drawing and confirming, so a length kept in window pixels at zoom 2
    // would show up as 100.
    SetZoom(1.0f);
    Key(VK_SPACE);
    ASSERT_EQ(m_canvasDialogs.calibrationLengths.size(), 1u);
    EXPECT_FLOAT_EQ(m_canvasDialogs.calibrationLengths[0], 50.0f);
    EXPECT_FLOAT_EQ(Canvas()->calibrationValue, 0.25f);
    EXPECT_FALSE(Canvas()->calibrationPending);
    // Neither drawing the line nor confirming it may add an undo step.
    EXPECT_EQ(Steps(), nSteps);
}

// --- Region mode and the clipboard ---

class ViewClipboardTest : public ViewInputTest, public testing::WithParamInterface<float> {
protected:
    void SetUp() override
    {
        // The base must run first, as opening the clipboard needs the view's window.
        ViewInputTest::SetUp();
        EmptyClipboard();
    }
    // Clears what an earlier test left behind, so that a bitmap found later was put there by this
    // test. The leading :: inside is needed, because without it the member would call itself.
    void EmptyClipboard()
    {
        ASSERT_TRUE(::OpenClipboard(m_pView->m_hWnd));
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    // Gives (0, 0) both when the clipboard cannot be opened and when it holds no bitmap, so either
    // case fails a comparison with a real size.
    CSize ClipboardSize()
    {
        CSize size(0, 0);
        if (!::OpenClipboard(m_pView->m_hWnd))
            return size;
        // The handle still belongs to the clipboard: it is read before the clipboard is closed and
        // must not be deleted here.
        if (auto hBitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP))) {
            BITMAP bm{};
            ::GetObjectW(hBitmap, sizeof(bm), &bm);
            size = CSize(bm.bmWidth, bm.bmHeight);
        }
        ::CloseClipboard();
        return size;
    }
    // Counts the pixels that differ from the pattern shifted by (dx, dy). With an offset of (20,
    // 10), the picture's pixel (0, 0) must show the pattern of (20, 10). Counting instead of
    // checking each pixel keeps a failure to one line.
    int WrongPixels(int x0, int y0, int w, int h, int dx, int dy)
    {
        int nWrong = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x)
                nWrong += PicturePixel(*Canvas()->picture, x, y) != Pattern(x + dx, y + dy);
        }
        return nWrong;
    }
    // Pixels of the w x h area at (x0, y0) that match the pattern at no point within one
    // pixel of (x + dx, y + dy): a region shrunk on the clipboard and stretched back.
    int FarPixels(int x0, int y0, int w, int h, int dx, int dy)
    {
        int nFar = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const COLORREF cr = PicturePixel(*Canvas()->picture, x, y);
                // Tries the nine pattern points around the expected one; a single match is enough.
                bool bNear = false;
                for (int ny = -1; ny <= 1; ++ny) {
                    for (int nx = -1; nx <= 1; ++nx)
                        bNear = bNear || cr == Pattern(x + dx + nx, y + dy + ny);
                }
                nFar += !bNear;
            }
        }
        return nFar;
    }
    int NonWhite(int x0, int y0, int w, int h)
    {
        int nWrong = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x)
                nWrong += PicturePixel(*Canvas()->picture, x, y) != kWhite;
        }
        return nWrong;
    }
};

// The region (20, 10)-(60, 40) is lifted, copied, cut and pasted back at the picture's
// top-left corner with the view's commands.
TEST_P(ViewClipboardTest, RegionIsLiftedCopiedCutAndPastedWithThePixels)
{
    const float z = GetParam();
    OpenPattern(160, 120);
    SetZoom(z);
    Command(32829);
    ASSERT_TRUE(Canvas()->regionMode);
    EXPECT_EQ(Update(32829).checked, 1);
    // Region mode alone does not enable copying; there must be a lifted region first, as the check
    // after the drag shows.
    EXPECT_EQ(Update(32828).enabled, false);
    Drag(20, 10, 60, 40);
    ASSERT_TRUE(Canvas()->hasFloating);
    // The far edges are excluded: 60 - 20 = 40 columns and 40 - 10 = 30 rows, so the last pixel
    // (39, 29) comes from (59, 39).
    EXPECT_EQ(Canvas()->floatingImage->GetWidth(), 40u);
    EXPECT_EQ(Canvas()->floatingImage->GetHeight(), 30u);
    EXPECT_EQ(PicturePixel(*Canvas()->floatingImage, 0, 0), Pattern(20, 10));
    EXPECT_EQ(PicturePixel(*Canvas()->floatingImage, 39, 29), Pattern(59, 39));
    EXPECT_EQ(NonWhite(20, 10, 40, 30), 0) << "a white hole";
    EXPECT_EQ(Update(32828).enabled, true);
    EXPECT_EQ(Update(32827).enabled, true);

    Command(32828);
    // The clipboard gets the region as large as it is shown: 20 x 15 at zoom 0.5, 40 x 30 at 1 and
    // 80 x 60 at 2.
    EXPECT_EQ(ClipboardSize(), CSize(static_cast<int>(40 * z), static_cast<int>(30 * z)));
    EXPECT_EQ(Update(32826).enabled, true);
    // Taken after the lift and the copy, so the one step expected next belongs to the cut.
    const size_t nSteps = Steps();
    Command(32827);
    EXPECT_FALSE(Canvas()->hasFloating);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastKind(), HSK_CUT);
    EXPECT_EQ(NonWhite(20, 10, 40, 30), 0) << "the cut leaves the hole";
    // Columns 60 to 159 over the full height lie right of the hole and must be untouched.
    EXPECT_EQ(WrongPixels(60, 0, 100, 120, 0, 0), 0) << "right of the region";

    Command(32826);
    ASSERT_TRUE(Canvas()->hasFloating);
    // The pasted region floats until Esc puts it down, and that leaves a paste step in the
    // history.
    Key(VK_ESCAPE);
    EXPECT_FALSE(Canvas()->hasFloating);
    EXPECT_EQ(LastKind(), HSK_PASTE);
    // At zoom 1 and 2 each picture pixel survives the trip through the clipboard. At 0.5 the
    // bitmap has half the columns and rows, so stretching it back cannot restore each pixel and a
    // neighbour's colour is accepted.
    if (z >= 1.0f)
        EXPECT_EQ(WrongPixels(0, 0, 40, 30, 20, 10), 0) << "pasted at the top-left corner";
    else
        EXPECT_EQ(FarPixels(0, 0, 40, 30, 20, 10), 0) << "stretched back from half size";
    // Only the top ten rows are compared, because the white hole of the cut starts at y = 10 and
    // reaches to x = 60.
    EXPECT_EQ(WrongPixels(40, 0, 120, 10, 0, 0), 0) << "right of the paste";
    EXPECT_EQ(ClipboardSize(), CSize(static_cast<int>(40 * z), static_cast<int>(30 * z)))
        << "the clipboard keeps its bitmap";

    // Lifted and put back unmoved with Esc: the pixels return and no step is recorded.
    const size_t nBefore = Steps();
    // This area lies clear of both the hole and the paste, so it still shows the plain pattern and
    // can be compared without an offset.
    Drag(100, 50, 140, 90);
    ASSERT_TRUE(Canvas()->hasFloating);
    Key(VK_ESCAPE);
    EXPECT_EQ(WrongPixels(100, 50, 40, 40, 0, 0), 0);
    EXPECT_EQ(Steps(), nBefore);
}

INSTANTIATE_TEST_SUITE_P(Zooms, ViewClipboardTest, testing::Values(0.5f, 1.0f, 2.0f));

// The fixture takes a zoom parameter, but a TEST_F has none, so this test must not call GetParam
// and sets the zoom itself.
TEST_F(ViewClipboardTest, CtrlKeysCutAndPasteInRegionModeAndTheCommandTogglesIt)
{
    OpenPattern(160, 120);
    SetZoom(1.0f);
    CtrlKey('A');
    EXPECT_FALSE(Canvas()->hasFloating) << "Ctrl+A outside region mode does nothing";
    Command(32829);
    Drag(20, 10, 60, 40);
    ASSERT_TRUE(Canvas()->hasFloating);
    // Here the key does both halves: the region leaves the picture and its bitmap is on the
    // clipboard, with no copy command before it.
    CtrlKey('X');
    EXPECT_FALSE(Canvas()->hasFloating);
    EXPECT_EQ(LastKind(), HSK_CUT);
    EXPECT_EQ(ClipboardSize(), CSize(40, 30));
    CtrlKey('V');
    ASSERT_TRUE(Canvas()->hasFloating);
    Key(VK_ESCAPE);
    // At zoom 1 the paste has to match the pattern exactly.
    EXPECT_EQ(WrongPixels(0, 0, 40, 30, 20, 10), 0);
    Command(32829);
    EXPECT_FALSE(Canvas()->regionMode);
    EXPECT_EQ(Update(32829).checked, 0);

    // While live video runs the region and clipboard commands do nothing and are disabled.
    Camera()->previewing = 1;
    Command(32829);
    // The command would have switched region mode on again, since it was off before the camera
    // went live.
    EXPECT_FALSE(Canvas()->regionMode);
    EXPECT_EQ(Update(32829).enabled, false);
    // The bitmap from Ctrl+X has not been cleared, so an empty clipboard is not what disables
    // pasting.
    EXPECT_EQ(Update(32826).enabled, false);
}

} // namespace
} // namespace shelltest
