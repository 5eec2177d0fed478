// The point-to-line set: feet of the perpendiculars against closed forms, creation with one
// distance element per measured point, dropping a set without one, the 500-point limit,
// selection mirrored onto the elements, moves, deleting a measured point, and the style
// setters passed on to every element.
#include "CCLPsToLine.h"
#include "CLObjectType.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shapetest::Click;
using shapetest::Move;

struct FootCase {
    const char* name;
    // p0 and p1 fix the line, and p is the point projected onto it.
    CLPoint p0, p1, p;
    CLPoint foot;
};

class Foot : public testing::TestWithParam<FootCase> {};

TEST_P(Foot, IsThePerpendicularProjection)
{
    const FootCase& c = GetParam();
    const CLPoint foot = CCLPsToLine::FootOfPerpendicular(c.p0, c.p1, c.p);
    // The tolerance absorbs rounding in the projection, which is not exact in floats.
    EXPECT_NEAR(foot.x, c.foot.x, 1e-5);
    EXPECT_NEAR(foot.y, c.foot.y, 1e-5);
}

// Oblique: along (4, 2) the point (0, 5) projects to 10 / 20 = half the way, (2, 1). BeyondTheEnds
// lies on the line at five times its length, so the foot isn't limited to the segment. In SameRow
// both ends truncate to 8 and the first end's 8.9 is used. With coincident ends the column rule
// applies first, giving (6, 2) and not (1, 6).
INSTANTIATE_TEST_SUITE_P(
    Feet, Foot,
    testing::Values(FootCase{"Diagonal", {0, 0}, {10, 10}, {10, 0}, {5, 5}},
                    FootCase{"Oblique", {0, 0}, {4, 2}, {0, 5}, {2, 1}},
                    FootCase{"BeyondTheEnds", {0, 0}, {4, 2}, {20, 10}, {20, 10}},
                    // Ends in one whole-pixel column: a vertical line through the first end.
                    FootCase{"SameColumn", {3.2f, 0}, {3.7f, 50}, {20, 7}, {3.2f, 7}},
                    FootCase{"SameRow", {0, 8.9f}, {50, 8.1f}, {20, 30}, {20, 8.9f}},
                    FootCase{"CoincidentEnds", {6, 6}, {6, 6}, {1, 2}, {6, 2}}),
    [](const testing::TestParamInfo<FootCase>& p) { return std::string(p.param.name); });

// Clicks the reference line's ends and the points, and finishes on the last one.
int MakeSet(CCLPsToLine& set, std::initializer_list<POINT> points, float zoom = 1.0f)
{
    // The first two points are the reference line, the others are measured. The list must not be
    // empty, and neighbouring clicks must be at least 5 screen pixels apart in one axis, or the
    // set would finish early.
    int step = 0;
    for (const POINT& p : points)
        EXPECT_EQ(Click(set, &step, p.x, p.y, zoom), 0);
    const POINT last = *(points.end() - 1);
    return Click(set, &step, last.x, last.y, zoom);
}

TEST(PointToLine, EachMeasuredPointGetsItsDistanceElement)
{
    CCLPsToLine set;
    // The style is set before drawing, because the elements take it over as they are created.
    set.m_crColor = RGB(0, 0, 200);
    set.m_fScale = 0.5f;
    set.m_strUnit = L"mm";
    set.m_nDecimals = 1;
    EXPECT_EQ(MakeSet(set, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}), 1);
    // Counts the two ends of the reference line as well, so there are always two elements fewer
    // than points: element j belongs to the point at index j + 2.
    EXPECT_EQ(set.m_nCount, 4);
    ASSERT_EQ(set.m_elements.GetSize(), 2);
    const CCLDistance& first = set.m_elements[0];
    // An element runs from its measured point to the foot. (10, 0) falls on the diagonal at (5,
    // 5), sqrt(50) away.
    EXPECT_EQ(first.m_ptStart.x, 10.0f);
    EXPECT_EQ(first.m_ptEnd.x, 5.0f);
    EXPECT_EQ(first.m_ptEnd.y, 5.0f);
    EXPECT_FLOAT_EQ(first.m_fValue[1], std::sqrt(50.0f));
    // Numbers start at 1, one more than the position in the array at creation.
    EXPECT_EQ(first.m_nIndex, 1);
    EXPECT_EQ(set.m_elements[1].m_nIndex, 2);
    EXPECT_EQ(first.m_crColor, RGB(0, 0, 200)) << "elements take the set's style";
    EXPECT_EQ(first.m_fScale, 0.5f);
    EXPECT_EQ(first.m_strUnit, L"mm");
    EXPECT_EQ(first.m_label.m_fX, 15.0f) << "the element's label by its point";
    // The feet share the index of their points; entry 3 belongs to (0, 10).
    EXPECT_EQ(set.m_fFootX[3], 5.0f);
    EXPECT_TRUE(set.m_label.m_strText.IsEmpty()) << "the set has no label text";
}

TEST(PointToLine, ElementsMeasureTheExactFootAtAnyZoom)
{
    // At zoom 4 the foot (1.2, 0.6) lies between the zoomed pixels; the element ends on it
    // all the same.
    CCLPsToLine set;
    // In picture pixels the line ends at (10, 5) and the point is (0, 3). It projects to 15 / 125
    // = 0.12 of the line, which is (1.2, 0.6).
    EXPECT_EQ(MakeSet(set, {{0, 0}, {40, 20}, {0, 12}}, 4.0f), 1);
    const CCLDistance& element = set.m_elements[0];
    EXPECT_FLOAT_EQ(element.m_ptEnd.x, 1.2f);
    EXPECT_FLOAT_EQ(element.m_ptEnd.y, 0.6f);
    // Distance of (0, 3) from the line through (0, 0) and (10, 5): 30 / sqrt(125).
    EXPECT_FLOAT_EQ(element.m_fValue[1], 30.0f / std::sqrt(125.0f));
}

TEST(PointToLine, ASetWithoutMeasuredPointIsDropped)
{
    CCLPsToLine set;
    int step = 0;
    Click(set, &step, 0, 0);
    Move(set, &step, 30, 30);
    EXPECT_EQ(set.m_fX[1], 30.0f) << "the rubber band of the reference line";
    Click(set, &step, 50, 0);
    // Within 5 pixels of the line's second end, so this finishes a set that has only its reference
    // line. The result 0 together with step 0 means that it was dropped.
    EXPECT_EQ(Click(set, &step, 52, 2), 0);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(set.m_elements.GetSize(), 0);

    // A new set drops the elements the prototype kept from the last one.
    CCLPsToLine prototype;
    MakeSet(prototype, {{0, 0}, {10, 0}, {5, 9}});
    ASSERT_EQ(prototype.m_elements.GetSize(), 1);
    step = 0;
    // With step at 0 a click begins a new set, and the old elements must go before any new point
    // gets its own.
    Click(prototype, &step, 100, 100);
    EXPECT_EQ(prototype.m_elements.GetSize(), 0);
}

TEST(PointToLine, ClicksPastTheFiveHundredthPointAreIgnored)
{
    // A set one point short of the limit, as 497 measured points leave it; no labels, so
    // that drawing the elements at every step stays quick.
    CCLPsToLine set;
    set.m_nLabelMode = LM_NONE;
    int step = 0;
    Click(set, &step, 0, 0);
    Click(set, &step, 10000, 0);
    // The state is written directly: two line ends and 497 points at indices 2 to 498. The
    // elements are sized to match below, so that the next click finds two fewer elements than
    // points.
    set.m_nCount = 499;
    for (int i = 2; i < 499; ++i) {
        set.m_fX[i] = static_cast<float>(10 * i);
        set.m_fY[i] = 50.0f;
    }
    set.m_elements.SetSize(497);
    // 10 pixels from the last point, (4980, 50), so it is added as number 500 and gets the element
    // at index 497.
    Click(set, &step, 4990, 60);
    EXPECT_EQ(set.m_nCount, 500);
    EXPECT_EQ(set.m_elements.GetSize(), 498);
    EXPECT_EQ(set.m_elements[497].m_nIndex, 498);
    Click(set, &step, 6000, 60);
    EXPECT_EQ(set.m_nCount, 500);
    EXPECT_EQ(set.m_elements.GetSize(), 498) << "no element without its point";
    const float y0 = set.m_fY[0];
    // With all entries taken, the moving point has no index left to be written to.
    Move(set, &step, 7, 7);
    EXPECT_EQ(set.m_fY[0], y0) << "no rubber-band point is written past the arrays";
    // One pixel from (4990, 60), the last point accepted. The ignored click at (6000, 60) has not
    // replaced it as the point to finish on.
    EXPECT_EQ(Click(set, &step, 4991, 61), 1);
}

// The set (0, 0)-(100, 0) with points (20, 40), (60, 30) and (90, 50), labels drawn away.
class PointToLineSet : public testing::Test {
protected:
    void SetUp() override
    {
        // The feet are (20, 0), (60, 0) and (90, 0), at indices 2 to 4.
        MakeSet(m_set, {{0, 0}, {100, 0}, {20, 40}, {60, 30}, {90, 50}});
        shapetest::ParkLabel(m_set);
        // The element labels stand side by side at x = 300, 400 and 500. Their size is set by
        // hand, so that hit tests have a box to work with and don't depend on a drawing.
        for (int j = 0; j < m_set.m_elements.GetSize(); ++j) {
            CCLDistance& element = m_set.m_elements[j];
            element.m_label.m_fX = 300.0f + 100.0f * static_cast<float>(j);
            element.m_label.m_fY = 300.0f;
            element.m_label.m_nWidth = 40;
            element.m_label.m_nHeight = 12;
        }
    }
    CCLPsToLine m_set;
};

TEST_F(PointToLineSet, HitTestsMirrorTheSelectionOntoTheElements)
{
    EXPECT_EQ(m_set.HitTest(405, 305, 1.0f), 1);
    EXPECT_EQ(m_set.m_nHitMode, 2);
    // For a label the handle is the position of the element, from 0; for a point, as below, it is
    // the number of the point, from 1.
    EXPECT_EQ(m_set.m_nHandle, 1) << "the label of element 1";

    EXPECT_EQ(m_set.HitTest(61, 31, 1.0f), 1);
    EXPECT_EQ(m_set.m_nHitMode, 1);
    // (60, 30) has index 3 and so handle 4. The first two handles are the ends of the reference
    // line, which makes this element 4 - 3 = 1.
    EXPECT_EQ(m_set.m_nHandle, 4);
    EXPECT_EQ(m_set.m_elements[0].m_nHitMode, 4);
    EXPECT_EQ(m_set.m_elements[1].m_nHitMode, 1) << "the element of the grabbed point";
    EXPECT_EQ(m_set.m_elements[1].m_nHandle, 2);

    // One pixel off the reference line selects the whole set, and no single element stands out.
    EXPECT_EQ(m_set.HitTest(50, 1, 1.0f), 1);
    EXPECT_EQ(m_set.m_nHitMode, 3);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(m_set.m_elements[j].m_nHitMode, 4);

    m_set.Deselect();
    EXPECT_EQ(m_set.HitTest(50, 20, 1.0f), 0);
    // A miss leaves the elements unselected too.
    EXPECT_EQ(m_set.m_elements[2].m_nHitMode, 0);
    // Encloses only the measured point (90, 50), and the set is selected as a whole, with mode 4.
    EXPECT_EQ(m_set.HitTestRect(RECT{85, 45, 95, 55}, 1.0f), 1);
    EXPECT_EQ(m_set.m_nHitMode, 4);
}

TEST_F(PointToLineSet, MovingTheReferenceLineMovesEveryFoot)
{
    m_set.m_nHitMode = 1;
    m_set.m_nHandle = 2;
    // Handle 2 is the second end of the reference line, which goes from (100, 0) to (100, 100).
    // All feet depend on it, though the measured points stay.
    m_set.MoveHitPart(0, 0, 0, 100, 1.0f);
    // The line (0, 0)-(100, 100): the foot of (20, 40) is (30, 30).
    EXPECT_FLOAT_EQ(m_set.m_fFootX[2], 30.0f);
    EXPECT_FLOAT_EQ(m_set.m_elements[0].m_ptEnd.y, 30.0f);
    // From (20, 40) to (30, 30) it is 10 in both axes, hence sqrt(200).
    EXPECT_FLOAT_EQ(m_set.m_elements[0].m_fValue[1], std::sqrt(200.0f));
    // The distance has changed, so the label has to be rebuilt before it shows the new value.
    EXPECT_EQ(m_set.m_elements[0].m_label.m_bRebuild, 1);

    // Handle 5 is the last measured point, element 2. Its foot on the diagonal is at (80 + 50) / 2
    // = 65.
    m_set.m_nHandle = 5;
    m_set.MoveHitPart(0, 0, -10, 0, 1.0f);
    EXPECT_EQ(m_set.m_fX[4], 80.0f);
    EXPECT_FLOAT_EQ(m_set.m_elements[2].m_ptStart.x, 80.0f);
    EXPECT_FLOAT_EQ(m_set.m_elements[2].m_ptEnd.x, 65.0f) << "the foot of (80, 50)";

    m_set.m_nHitMode = 3;
    m_set.MoveHitPart(0, 0, 5, 5, 1.0f);
    EXPECT_EQ(m_set.m_fX[0], 5.0f);
    // The foot is held twice, in the set's array and as the end of the element, and a move has to
    // keep both equal.
    EXPECT_FLOAT_EQ(m_set.m_fFootY[3], m_set.m_elements[1].m_ptEnd.y);
    EXPECT_EQ(m_set.m_elements[1].m_label.m_fX, 405.0f) << "elements move with their labels";

    // A label move needs the set's mode and handle as well as the element's own mode, which a hit
    // test would normally set. The label is at 305 after the last move, so 7 more gives 312.
    m_set.m_nHitMode = 2;
    m_set.m_nHandle = 0;
    m_set.m_elements[0].m_nHitMode = 2;
    m_set.MoveHitPart(0, 0, 0, 7, 1.0f);
    EXPECT_EQ(m_set.m_elements[0].m_label.m_fY, 312.0f);
}

TEST_F(PointToLineSet, DeletingALabelledElementRemovesItsPoint)
{
    EXPECT_EQ(m_set.DeleteSelectedParts(), 0) << "nothing selected";
    // The selection is read from the element, not from the set. Element 1 belongs to the point at
    // index 3, (60, 30).
    m_set.m_elements[1].m_nHitMode = 2;
    EXPECT_EQ(m_set.DeleteSelectedParts(), 1);
    EXPECT_EQ(m_set.m_nCount, 4);
    // (90, 50) moves from index 4 to 3, in step with its element, which moves from 2 to 1.
    EXPECT_EQ(m_set.m_fX[3], 90.0f) << "the later point moved down";
    EXPECT_EQ(m_set.m_fX[4], 0.0f) << "the freed entry is cleared";
    ASSERT_EQ(m_set.m_elements.GetSize(), 2);
    EXPECT_EQ(m_set.m_elements[0].m_nIndex, 1);
    // After a deletion the number of an element no longer follows from its position, so one must
    // not be worked out from the other.
    EXPECT_EQ(m_set.m_elements[1].m_nIndex, 3) << "numbers are kept";
}

TEST_F(PointToLineSet, StyleSettersReachEveryElement)
{
    m_set.SetColor(RGB(1, 2, 3));
    m_set.SetPenWidth(4);
    m_set.SetPrecision(4);
    m_set.SetLabelMode(LM_RESULT);
    // Both locks are set before the scale and the unit, the two settings that a lock holds back on
    // an element. Element 2 therefore keeps the defaults.
    m_set.m_elements[2].m_bLocked = 1;
    m_set.m_bLocked = 1;
    m_set.SetScale(0.25f);
    m_set.SetUnit(L"cm");
    EXPECT_EQ(m_set.m_fScale, 0.25f) << "the set itself ignores its lock";
    EXPECT_EQ(m_set.m_strUnit, L"cm");
    for (int j = 0; j < 3; ++j) {
        const CCLDistance& element = m_set.m_elements[j];
        EXPECT_EQ(element.m_crColor, RGB(1, 2, 3));
        EXPECT_EQ(element.m_nPenWidth, 4);
        EXPECT_EQ(element.m_nDecimals, 4);
        EXPECT_EQ(element.m_nLabelMode, LM_RESULT);
        EXPECT_EQ(element.m_fScale, j == 2 ? 1.0f : 0.25f) << "a locked element keeps its scale";
        EXPECT_EQ(element.m_strUnit, j == 2 ? L"\u03BCm" : L"cm");
    }
    // The result is the mode before the call: 0 here, and 1 at the change to mode 4 below.
    EXPECT_EQ(m_set.SetHitMode(1), 0);
    // Handle 3 is the first measured point, so the selection goes to element 0.
    m_set.m_nHandle = 3;
    m_set.SetHitMode(1);
    EXPECT_EQ(m_set.m_elements[0].m_nHitMode, 1);
    EXPECT_EQ(m_set.m_elements[0].m_nHandle, 2);
    EXPECT_EQ(m_set.SetHitMode(4), 1);
    // Mode 4 on the set takes the selection off the element that had been grabbed.
    EXPECT_EQ(m_set.m_elements[0].m_nHitMode, 0);
}

TEST_F(PointToLineSet, CopiesCarryTheElements)
{
    CCLPsToLine copy;
    // Assignment and copy construction are separate paths, and both have to bring the elements and
    // the feet along with the points.
    copy = m_set;
    EXPECT_EQ(copy.m_nCount, 5);
    ASSERT_EQ(copy.m_elements.GetSize(), 3);
    EXPECT_EQ(copy.m_elements[2].m_ptStart.x, 90.0f);
    CCLPsToLine constructed(m_set);
    EXPECT_EQ(constructed.m_elements.GetSize(), 3);
    EXPECT_EQ(constructed.m_fFootX[4], 90.0f);
}

TEST_F(PointToLineSet, NextHandleReachesEveryPoint)
{
    m_set.m_nHitMode = 3;
    // Starts from the whole set selected: mode 3, no handle.
    m_set.m_nHandle = 0;
    for (int i = 1; i <= 5; ++i) {
        m_set.NextHandle(1);
        EXPECT_EQ(m_set.m_nHandle, i);
        EXPECT_EQ(m_set.m_nHitMode, 1);
    }
    // After the last point the cycle returns to the whole set before it starts over.
    m_set.NextHandle(1);
    EXPECT_EQ(m_set.m_nHandle, 0);
    EXPECT_EQ(m_set.m_nHitMode, 3);
    // An argument of 0 steps backwards, from the whole set straight to the last point.
    m_set.NextHandle(0);
    EXPECT_EQ(m_set.m_nHandle, 5);
    EXPECT_EQ(m_set.m_elements[2].m_nHandle, 2) << "the selection follows to the element";
}

} // namespace
