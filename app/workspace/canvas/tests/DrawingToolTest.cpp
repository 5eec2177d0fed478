// Drawing tools driven by the mouse as the view forwards it: every tool's object, its number
// and history step, axis snapping, clamping at the picture's edges, the text and calibration
// dialogs, and the right-button menu.
#include "ToolTestSupport.h"

#include "user/DialogHook.h"
#include "win32/input.h"

#include <cmath>

namespace canvastest {
namespace {

// The background of the test pictures, and so also the colour expected where nothing was drawn.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A point in picture pixels. The clicks stay the same at any zoom, because the fixture turns them
// into window coordinates.
struct Pt {
    float x;
    float y;
};

// One row of the tool table: the tool to choose, the clicks that finish its shape and what the
// finished object must look like.
struct ToolCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* pszName;
    int nTool;
    // The last click must be the one that completes the shape; the test fails if an object appears
    // earlier.
    std::vector<Pt> clicks;
    // Can differ from nTool: the CL_DISTANCE tool makes a CL_LINE object.
    int nType;
    // Geometry and values of the new object; empty when the label text is not measured.
    void (*check)(CCLObject* pObject);
    // Text the label must contain, or null to skip the label check.
    const wchar_t* pszLabel;
};

// Checks the real class behind the object, which m_nType alone does not prove. With a base class
// such as CCL_Count any marker passes, and the type number then tells the shapes apart.
template <class T>
T* As(CCLObject* pObject)
{
    auto* pTyped = dynamic_cast<T*>(pObject);
    EXPECT_NE(pTyped, nullptr);
    return pTyped;
}

// Compares with a small float tolerance, since points pass through the window and back.
void ExpectPoint(const CLPoint& p, float x, float y)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

// The rows show how m_fValue is laid out: 0 holds an angle, 1 a length, 2 and 3 a width and
// height, 4 a perimeter, 6 a radius and 7 a distance between parts. The lengths are picture
// pixels, as the canvas is not calibrated here.
const ToolCase kToolCases[] = {
    {"Line",
     CL_LINE,
     {{10, 10}, {50, 10}},
     CL_LINE,
     [](CCLObject* p) {
         ExpectPoint(As<CCLLine>(p)->m_ptStart, 10, 10);
         ExpectPoint(As<CCLLine>(p)->m_ptEnd, 50, 10);
         EXPECT_FLOAT_EQ(p->m_fValue[1], 40.0f);
     },
     L"40.00"},
    {"LineByTool2",
     CL_DISTANCE,
     {{10, 10}, {10, 40}},
     CL_LINE,
     [](CCLObject* p) { ExpectPoint(As<CCLLine>(p)->m_ptEnd, 10, 40); },
     L"30.00"},
    {"Angle",
     CL_ANGLE,
     {{10, 40}, {40, 40}, {40, 10}},
     CL_ANGLE,
     [](CCLObject* p) {
         // The second click is the vertex; one arm runs left and the other up, which makes 90
         // degrees.
         ExpectPoint(As<CCLAngle>(p)->m_pt2, 40, 40);
         EXPECT_NEAR(p->m_fValue[0], 90.0f, 1e-3);
     },
     L"90.00"},
    {"Angle4Point",
     CL_ANGLE4POINT,
     {{10, 10}, {50, 10}, {20, 20}, {20, 60}},
     CL_ANGLE4POINT,
     [](CCLObject* p) {
         // Clicks 1 and 2 give a horizontal line, clicks 3 and 4 a vertical one. The angle is
         // taken between them although they do not meet.
         ExpectPoint(As<CCLAngle4Point>(p)->m_ptB2, 20, 60);
         EXPECT_NEAR(p->m_fValue[0], 90.0f, 1e-3);
     },
     L"90.00"},
    {"Parallel",
     CL_PARALLEL,
     {{10, 10}, {60, 10}, {30, 40}},
     CL_PARALLEL,
     [](CCLObject* p) {
         ExpectPoint(As<CCLParallel>(p)->m_ptThrough, 30, 40);
         // The gap between the line at y = 10 and the parallel through y = 40.
         EXPECT_FLOAT_EQ(p->m_fValue[7], 30.0f);
     },
     L"30.00"},
    {"Rectangle",
     CL_RECTANGLE,
     {{10, 10}, {50, 30}},
     CL_RECTANGLE,
     [](CCLObject* p) {
         ExpectPoint(As<CCLRectangle>(p)->m_ptSecond, 50, 30);
         EXPECT_FLOAT_EQ(p->m_fValue[2], 40.0f);
         // The label shows the area, 40 x 20 = 800, and not one of the sides.
         EXPECT_FLOAT_EQ(p->m_fValue[3], 20.0f);
     },
     L"800.00"},
    {"Circle",
     CL_CIRCLE,
     {{40, 40}, {60, 40}},
     CL_CIRCLE,
     [](CCLObject* p) {
         ExpectPoint(As<CCLCircle>(p)->m_ptCentre, 40, 40);
         EXPECT_FLOAT_EQ(p->m_fValue[6], 20.0f);
     },
     L"20.00"},
    {"Circle2Point",
     CL_CIRCLE_D,
     {{20, 40}, {60, 40}},
     CL_CIRCLE_D,
     [](CCLObject* p) {
         // The two clicks are the ends of a diameter, so the centre is halfway between 20 and 60
         // and the radius is 20.
         ExpectPoint(As<CCLCircle_D>(p)->m_ptCentre, 40, 40);
         EXPECT_FLOAT_EQ(p->m_fValue[6], 20.0f);
     },
     L"20.00"},
    {"Circle3Point",
     CL_CIRCLE_T,
     {{20, 40}, {40, 20}, {60, 40}},
     CL_CIRCLE_T,
     [](CCLObject* p) {
         // All three clicks lie 20 pixels from (40, 40). The centre is calculated from them, so
         // the radius gets a wider tolerance.
         ExpectPoint(As<CCLCircle_T>(p)->m_ptCentre, 40, 40);
         EXPECT_NEAR(p->m_fValue[6], 20.0f, 1e-4);
     },
     L"20.00"},
    {"Ellipse",
     CL_ELLIPSE,
     {{10, 10}, {50, 30}},
     CL_ELLIPSE,
     [](CCLObject* p) {
         // The clicks are opposite corners of the surrounding box, and the centre is its middle.
         ExpectPoint(As<CCLEllipse>(p)->m_ptCentre, 30, 20);
         EXPECT_FLOAT_EQ(p->m_fValue[2], 40.0f);
         EXPECT_FLOAT_EQ(p->m_fValue[3], 20.0f);
     },
     L"40.00"},
    {"Curve",
     CL_CURVE,
     {{10, 10}, {40, 10}, {40, 50}, {40, 50}},
     CL_CURVE,
     [](CCLObject* p) {
         // Four clicks give three points: clicking the last point again ends the curve and is not
         // stored. The length is 30 + 40 = 70.
         EXPECT_EQ(As<CCLCurve>(p)->m_nCount, 3);
         EXPECT_FLOAT_EQ(p->m_fValue[1], 70.0f);
     },
     L"70.00"},
    {"Polygon",
     CL_POLYGON,
     {{10, 10}, {50, 10}, {50, 40}, {50, 40}},
     CL_POLYGON,
     [](CCLObject* p) {
         EXPECT_EQ(As<CCLPolygon>(p)->m_nCount, 3);
         // The closing side counts too: 40 + 30 + 50 = 120.
         EXPECT_FLOAT_EQ(p->m_fValue[4], 120.0f);
     },
     L"120.00"},
    {"Text",
     CL_TEXT,
     {{30, 30}},
     CL_TEXT,
     [](CCLObject* p) {
         ExpectPoint(As<CCLText>(p)->m_ptPosition, 30, 30);
         EXPECT_EQ(As<CCLText>(p)->m_strText, CString(L"hello"));
     },
     L"hello"},
    {"CountCircle",
     CL_COUNT_CIRCLE,
     {{30, 30}},
     CL_COUNT_CIRCLE,
     [](CCLObject* p) { ExpectPoint(As<CCL_Count>(p)->m_ptCentre, 30, 30); },
     nullptr},
    {"CountDiamond",
     CL_COUNT_DIAMOND,
     {{30, 30}},
     CL_COUNT_DIAMOND,
     [](CCLObject* p) { EXPECT_EQ(As<CCL_Count>(p)->m_nSize, 15); },
     nullptr},
    {"CountRect",
     CL_COUNT_RECT,
     {{30, 30}},
     CL_COUNT_RECT,
     [](CCLObject* p) { ExpectPoint(As<CCL_Count>(p)->m_ptCentre, 30, 30); },
     nullptr},
    {"PointToLine",
     CL_PSTOLINE,
     {{10, 10}, {90, 10}, {50, 40}, {50, 40}},
     CL_PSTOLINE,
     [](CCLObject* p) {
         // The first two clicks set the base line, the third is a measured point and the repeated
         // fourth ends the set. One measured point gives one element, 40 - 10 = 30 from the line.
         auto* pSet = As<CCLPsToLine>(p);
         ASSERT_EQ(pSet->m_nCount, 3);
         ASSERT_EQ(pSet->m_elements.GetSize(), 1);
         EXPECT_FLOAT_EQ(pSet->m_elements[0].m_fValue[1], 30.0f);
     },
     nullptr},
    {"Arrow",
     CL_ARROW,
     {{30, 30}},
     CL_ARROW,
     [](CCLObject* p) { ExpectPoint(As<CCLArrow>(p)->m_ptTip, 30, 30); },
     nullptr},
    {"CircleDistance",
     CL_DCCIRCLE,
     {{20, 40}, {30, 40}, {70, 40}, {80, 40}},
     CL_DCCIRCLE,
     [](CCLObject* p) {
         // Each circle takes a centre and a point on its rim, so the third click is the second
         // centre. The distance is 70 - 20 = 50, from centre to centre.
         ExpectPoint(As<CDCcircle>(p)->m_ptCentre2, 70, 40);
         EXPECT_FLOAT_EQ(p->m_fValue[7], 50.0f);
     },
     L"50.00"},
    {"Concentric",
     CL_CENCIRCLE,
     {{40, 40}, {50, 40}, {60, 40}},
     CL_CENCIRCLE,
     [](CCLObject* p) {
         ExpectPoint(As<CCENcircle>(p)->m_ptSecond, 60, 40);
         // Both circles share the first click as centre; their radii are 10 and 20, and the value
         // is the difference.
         EXPECT_FLOAT_EQ(p->m_fValue[7], 10.0f);
     },
     L"10.00"},
};

// The command ids of the only popup menu shown so far (0 for a separator).
std::vector<UINT> ShownMenuIds()
{
    const auto shown = platform::user::ShownDialogs();
    std::vector<UINT> ids;
    // With no menu or more than one the result is empty, so a comparison with the expected ids
    // fails instead of reading the wrong menu.
    if (shown.size() != 1)
        return ids;
    for (const auto& item : shown[0].menu)
        ids.push_back(item.id);
    return ids;
}

// Joins the tool fixture with the table, so every row runs as its own test on a fresh fixture.
class ToolCreationTest : public ToolCanvasTest, public testing::WithParamInterface<ToolCase> {};

TEST_P(ToolCreationTest, EachToolMakesItsObjectNumberedWithOneHistoryStep)
{
    const ToolCase& c = GetParam();
    Open(100, 80, kWhite);
    m_canvas->SetTool(c.nTool);
    // Counted after the tool is chosen, so that only the drawing is measured.
    const size_t nSteps = StepCount();
    for (size_t i = 0; i < c.clicks.size(); ++i) {
        // Checked before every click, the last included, so the shape can only be finished by the
        // final one.
        EXPECT_EQ(ObjectCount(), 0) << "completed early at click " << i;
        Click(c.clicks[i].x, c.clicks[i].y);
    }
    ASSERT_EQ(ObjectCount(), 1);
    CCLObject* pObject = Object(0);
    EXPECT_EQ(pObject->m_nType, c.nType);
    // The first object of its kind on a new canvas gets number 1.
    EXPECT_EQ(pObject->m_nIndex, 1);
    EXPECT_EQ(pObject->m_crColor, m_canvas->drawColor);
    c.check(pObject);
    if (c.pszLabel) {
        EXPECT_TRUE(LabelContains(pObject, c.pszLabel)) << c.pszName;
    }
    EXPECT_EQ(StepCount(), nSteps + 1);
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_CREATE);
    // The tool stays current for the next shape.
    EXPECT_EQ(m_canvas->tool, c.nTool);
    // Step 0 means that no shape is under way, so the next click starts a new one.
    EXPECT_EQ(m_canvas->step, 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolCreationTest, testing::ValuesIn(kToolCases),
                         [](const testing::TestParamInfo<ToolCase>& param) {
                             return std::string(param.param.pszName);
                         });

TEST_F(ToolCanvasTest, ScaleBarTakesTheCanvasSettingsAndUsesNoSerialNumber)
{
    Open(100, 80, kWhite);
    // The bar's settings must be in place before the click, because the new object takes them from
    // the canvas.
    m_canvas->barLength = 25.0f;
    m_canvas->barThickness = 3;
    m_canvas->barUnit = L"mm";
    m_canvas->barColor = RGB(0, 0, 255);
    m_canvas->SetTool(CL_BIAOCHI);
    Click(20, 60);
    ASSERT_EQ(ObjectCount(), 1);
    auto* pBar = dynamic_cast<CCL_BiaoChi*>(Object(0));
    ASSERT_NE(pBar, nullptr);
    ExpectPoint(pBar->m_ptPosition, 20, 60);
    EXPECT_FLOAT_EQ(pBar->m_fLength, 25.0f);
    EXPECT_EQ(pBar->m_nThickness, 3);
    EXPECT_EQ(pBar->m_strBarUnit, CString(L"mm"));
    // The bar uses barColor, while the tools in the table use drawColor.
    EXPECT_EQ(pBar->m_crColor, RGB(0, 0, 255));
    // The counter stays at 0, so a scale bar does not use up a number.
    EXPECT_EQ(m_canvas->serialCounters.Get(CL_BIAOCHI), 0);
}

// The line starts at (10, 10); end is where the second click lands and expected is where the line
// must end.
struct SnapCase {
    Pt end;
    Pt expected;
};

class SnapTest : public ToolCanvasTest, public testing::WithParamInterface<SnapCase> {};

TEST_P(SnapTest, ShiftMakesTheLineHorizontalOrVertical)
{
    Open(100, 80, kWhite);
    m_canvas->SetTool(CL_LINE);
    Click(10, 10);
    // Shift goes down after the first click, because the snap is measured from the point already
    // set. It is held until the second click has finished the line.
    m_canvas->OnKeyDown(VK_SHIFT);
    Click(GetParam().end.x, GetParam().end.y);
    m_canvas->OnKeyUp(VK_SHIFT);
    EXPECT_FALSE(m_canvas->snapToAxis);
    ASSERT_EQ(ObjectCount(), 1);
    ExpectPoint(static_cast<CCLLine*>(Object(0))->m_ptEnd, GetParam().expected.x,
                GetParam().expected.y);
}

// The longer direction wins. For (50, 20) the offsets are 40 and 10, so y goes back to 10; for
// (20, 50) they are 10 and 40, so x does. With equal offsets, as in (30, 30), the line becomes
// horizontal.
INSTANTIATE_TEST_SUITE_P(Ends, SnapTest,
                         testing::Values(SnapCase{{50, 20}, {50, 10}}, SnapCase{{20, 50}, {10, 50}},
                                         SnapCase{{30, 30}, {30, 10}}));

TEST_F(ToolCanvasTest, PointsOutsideThePictureAreClampedToItsEdges)
{
    for (float fZoom : {1.0f, 2.0f}) {
        Open(100, 80, kWhite, fZoom);
        m_canvas->SetTool(CL_LINE);
        // Raw window coordinates, sent directly to the handlers so that they can lie outside the
        // picture.
        m_canvas->OnLButtonDown(0, -40, -40);
        m_canvas->OnLButtonUp(0, -40, -40);
        m_canvas->OnMouseMove(0, 900, 900);
        m_canvas->OnLButtonDown(0, 900, 900);
        m_canvas->OnLButtonUp(0, 900, 900);
        ASSERT_EQ(ObjectCount(), 1) << fZoom;
        auto* pLine = static_cast<CCLLine*>(Object(0));
        ExpectPoint(pLine->m_ptStart, 0, 0);
        // The far limit is the picture's full size, (100, 80), and not the last pixel (99, 79). It
        // is the same at zoom 2, as objects are kept in picture pixels.
        ExpectPoint(pLine->m_ptEnd, 100, 80);
    }
}

TEST_F(ToolCanvasTest, ScrolledViewStillClampsACapturedMouseToThePicture)
{
    Open(300, 300, kWhite);
    m_canvas->scrollX = 150;
    m_canvas->scrollY = 200;
    m_canvas->Redraw(FALSE);
    // A point beyond the client area, as a captured mouse can report. The limit is the picture's
    // size of 300, whatever the scroll position.
    m_canvas->TrackMousePoint(kClientWidth + 400, kClientHeight + 400);
    EXPECT_EQ(m_canvas->mouseX, 300);
    EXPECT_EQ(m_canvas->mouseY, 300);
}

TEST_F(ToolCanvasTest, SerialNumbersFollowTheKindAndACancelledTextUsesNone)
{
    Open(100, 80, kWhite);
    m_canvas->SetTool(CL_LINE);
    Click(10, 10);
    Click(50, 10);
    m_canvas->SetTool(CL_TEXT);
    // The dialog is asked but answers cancel, so the click must leave no object, no history step
    // and no used number.
    m_dialogs.textOk = false;
    const size_t nSteps = StepCount();
    Click(20, 20);
    EXPECT_EQ(m_dialogs.textAsked, 1);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(StepCount(), nSteps);
    EXPECT_EQ(m_canvas->serialCounters.Get(CL_TEXT), 0);
    // The same click now succeeds and gets number 1, which shows that the cancelled attempt left
    // no gap.
    m_dialogs.textOk = true;
    Click(20, 20);
    m_canvas->SetTool(CL_LINE);
    Click(10, 30);
    Click(50, 30);
    ASSERT_EQ(ObjectCount(), 3);
    EXPECT_EQ(Object(0)->m_nIndex, 1);
    EXPECT_EQ(Object(1)->m_nIndex, 1); // the text's own counter
    // The second line continues the lines' own count, although a text was added in between.
    EXPECT_EQ(Object(2)->m_nIndex, 2);
}

TEST_F(ToolCanvasTest, MovesBeforeTheFirstPressDrawNothing)
{
    Open(100, 80, kWhite);
    m_canvas->SetTool(CL_RECTANGLE);
    // A move with no press before it gives the tool no starting point, so there is nothing to
    // track or draw.
    MoveTo(20, 20);
    EXPECT_FALSE(m_canvas->TrackTool(TRUE));
    EXPECT_EQ(m_canvas->step, 0);
    const POINT pt = ToWindow(20, 20);
    EXPECT_EQ(WindowPixel(pt.x, pt.y), kWhite);
}

TEST_F(ToolCanvasTest, RightClickAbandonsTheShapeThenShowsTheMenu)
{
    // Must be in place before the menu is asked for, because ShownDialogs reads what was shown
    // under it.
    platform::user::DialogHookScope hook;
    Open(100, 80, kWhite);
    m_canvas->SetTool(CL_POLYGON);
    Click(10, 10);
    Click(50, 10);
    Click(50, 40);
    ASSERT_NE(m_canvas->step, 0);
    // With a shape under way, the first right click only drops it: no menu appears and the tool
    // stays chosen.
    m_canvas->ShowContextMenu(0, 0, 0);
    EXPECT_EQ(m_canvas->step, 0);
    EXPECT_TRUE(platform::user::ShownDialogs().empty());
    EXPECT_EQ(m_canvas->tool, CL_POLYGON);
    // Nothing is left to drop now, so the same call shows the menu.
    m_canvas->ShowContextMenu(0, 0, 0);
    const std::vector<UINT> ids = ShownMenuIds();
    EXPECT_EQ(ids, (std::vector<UINT>{32833, 32783, 0, 37015}));
    // The next polygon starts afresh.
    Click(10, 10);
    Click(50, 10);
    Click(50, 40);
    Click(50, 40);
    ASSERT_EQ(ObjectCount(), 1);
    // Three points and not six: nothing of the dropped polygon may remain in the new one.
    EXPECT_EQ(static_cast<CCLPolygon*>(Object(0))->m_nCount, 3);
}

TEST_F(ToolCanvasTest, MenuOfAMeasurementFileCanvasHasNoFileInformation)
{
    platform::user::DialogHookScope hook;
    Open(100, 80, kWhite);
    // Must be set before the menu is shown, since the entries depend on it.
    m_canvas->fromMeasurementFile = TRUE;
    m_canvas->objects.AddTail(NewLine(10, 10, 50, 10));
    m_canvas->BeginSelect();
    // The click falls on the line, which runs from x = 10 to 50 at y = 10, so the menu is the one
    // for a selected object.
    Click(30, 10);
    m_canvas->ShowContextMenu(0, 0, 0);
    const std::vector<UINT> ids = ShownMenuIds();
    EXPECT_EQ(ids, (std::vector<UINT>{32783, 32787, 32790}));
}

// The line is drawn at zoom 2 and confirmed at zoom 1: the dialog still gets its length in
// picture pixels.
TEST_F(ToolCanvasTest, CalibrationLineStaysOutOfObjectsAndHistoryAndGivesPictureLength)
{
    Open(100, 80, kWhite, 2.0f);
    m_canvas->SetTool(CL_SCALE);
    const size_t nSteps = StepCount();
    Click(10, 10);
    // The sides are 30 and 40, so the length is 50 picture pixels, drawn as 100 on the screen at
    // zoom 2.
    Click(40, 50);
    EXPECT_TRUE(m_canvas->calibrationPending);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(StepCount(), nSteps);
    // Unlike the drawing tools, the calibration tool is put away once its line is complete.
    EXPECT_EQ(m_canvas->tool, 0);
    EXPECT_FALSE(m_canvas->drawing);
    ASSERT_EQ(m_canvas->selection.GetCount(), 1);
    // The selected line is the canvas's own member and not an entry of the objects list, so
    // whatever handles the selection must not treat it as a listed object.
    EXPECT_EQ(m_canvas->selection.GetHead(), &m_canvas->calibrationTool);

    SetZoom(1.0f);
    // Cancelling keeps the line pending, so that Space can ask again.
    m_dialogs.calibrationOk = false;
    Key(VK_SPACE);
    EXPECT_TRUE(m_canvas->calibrationPending);
    m_dialogs.calibrationOk = true;
    Key(VK_SPACE);
    ASSERT_EQ(m_dialogs.calibrationLengths.size(), 2u);
    // Entry 0 is the cancelled question and entry 1 the accepted one.
    EXPECT_FLOAT_EQ(m_dialogs.calibrationLengths[1], 50.0f);
    EXPECT_EQ(m_dialogs.calibrationPictureSize.cx, 100);
    // The accepted value goes both into the scale in use and into the stored calibration.
    EXPECT_FLOAT_EQ(m_canvas->scale, 0.5f);
    EXPECT_EQ(m_canvas->unit, CString(L"mm"));
    EXPECT_FLOAT_EQ(m_canvas->calibrationValue, 0.5f);
    EXPECT_EQ(m_canvas->calibrationUnit, CString(L"mm"));
    EXPECT_FALSE(m_canvas->calibrationPending);
    EXPECT_TRUE(m_canvas->selection.IsEmpty());
    EXPECT_EQ(StepCount(), nSteps);
    // Without a pending line Space asks nothing.
    Key(VK_SPACE);
    EXPECT_EQ(m_dialogs.calibrationLengths.size(), 2u);
}

TEST_F(ToolCanvasTest, ArrowPopupIsCreatedOnceAndClosedWithTheTool)
{
    Open(100, 80, kWhite);
    m_canvas->SetTool(CL_ARROW);
    // Choosing the same tool again must not open a second popup.
    m_canvas->SetTool(CL_ARROW);
    EXPECT_EQ(m_dialogs.popupsCreated, 1);
    // The popup is given the canvas's own arrowTool.
    EXPECT_EQ(m_dialogs.popupPrototype, &m_canvas->arrowTool);
    m_canvas->CancelTool();
    EXPECT_EQ(m_dialogs.popupsClosed, 1);
    EXPECT_EQ(m_canvas->tool, 0);
}

TEST_F(ToolCanvasTest, EndTrackingDropsTheShapeButKeepsTheTool)
{
    Open(100, 80, kWhite);
    m_canvas->SetTool(CL_LINE);
    Click(10, 10);
    // Returns true here, with a line begun, and false below, once BeginSelect has put the tool
    // away.
    EXPECT_TRUE(m_canvas->EndTracking());
    EXPECT_EQ(m_canvas->step, 0);
    EXPECT_EQ(m_canvas->tool, CL_LINE);
    m_canvas->BeginSelect();
    EXPECT_FALSE(m_canvas->EndTracking());
    EXPECT_EQ(m_canvas->tool, 0);
}

TEST_F(ToolCanvasTest, WithoutAWindowTheMouseOnlyRecordsPoints)
{
    // The cast makes the null a window handle, so this canvas has no window.
    CImageCanvas canvas(static_cast<HWND>(nullptr));
    canvas.SetTool(CL_LINE);
    // Without a window the tool is refused and stays 0.
    EXPECT_EQ(canvas.tool, 0);
    canvas.OnLButtonDown(MK_LBUTTON, 7, 9);
    // The raw position is stored even so, but no selection frame starts and no object is made.
    EXPECT_EQ(canvas.downX, 7);
    EXPECT_EQ(canvas.downY, 9);
    EXPECT_FALSE(canvas.rubberBand);
    EXPECT_TRUE(canvas.objects.IsEmpty());
}

} // namespace
} // namespace canvastest
