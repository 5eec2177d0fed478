// Each shape drawn into a bitmap: pixels where its outline, marks, ticks, bar and arrow must
// be, and where nothing may be.
#include "ArrowPicture.h"
#include "CCENcircle.h"
#include "CCLArrow.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
#include "CCLCircle_T.h"
#include "CCLCurve.h"
#include "CCLEllipse.h"
#include "CCLPolygon.h"
#include "CCLPsToLine.h"
#include "CCLRectangle.h"
#include "CCL_BiaoChi.h"
#include "CCL_CountCircle.h"
#include "CCL_CountDiamond.h"
#include "CCL_CountRect.h"
#include "CCL_Scale.h"
#include "CDCcircle.h"
#include "CLObjectType.h"
#include "ShapeTestSupport.h"

#include "testsupport/RecordingDC.h"

#include <gtest/gtest.h>

namespace {

using testsupport::RecordingDC;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 255);

struct Pixel {
    int x;
    int y;
};

// Draws on a fresh white bitmap without scrolling and compares exact colours, so a clear pixel
// must still be pure white.
void ExpectPixels(CCLObject& obj, COLORREF ink, std::initializer_list<Pixel> inked,
                  std::initializer_list<Pixel> clear, float zoom = 1.0f)
{
    RecordingDC dc(200, 200, kWhite);
    obj.Draw(&dc, zoom, 0, 0);
    for (const Pixel& p : inked)
        EXPECT_EQ(dc.Pixel(p.x, p.y), ink) << "(" << p.x << ", " << p.y << ") must be drawn";
    for (const Pixel& p : clear)
        EXPECT_EQ(dc.Pixel(p.x, p.y), kWhite) << "(" << p.x << ", " << p.y << ") must be clear";
}

// The label is off so that its text cannot ink a pixel that must stay clear.
template <class T>
T Inked()
{
    T obj;
    obj.m_crColor = kInk;
    obj.m_nLabelMode = LM_NONE;
    return obj;
}

TEST(ShapePixels, CircleWithItsCentreMark)
{
    auto circle = Inked<CCLCircle>();
    circle.m_ptCentre = {100, 100};
    circle.m_ptRim = {140, 100};
    // The centre mark is a rectangle from (99, 99) to (101, 101) whose right and bottom edges are
    // excluded, so it inks 99 and 100 and leaves (102, 102) clear.
    circle.m_fValue[6] = 40.0f;
    // The box (60, 60)-(140, 140) covers columns and rows 60 to 139.
    ExpectPixels(circle, kInk, {{139, 100}, {60, 100}, {100, 60}, {100, 139}, {99, 99}, {100, 100}},
                 {{120, 100}, {141, 100}, {102, 102}, {100, 141}});
}

TEST(ShapePixels, TwoPointCircleAroundTheMidpoint)
{
    auto circle = Inked<CCLCircle_D>();
    circle.m_ptEnd1 = {60, 100};
    circle.m_ptEnd2 = {140, 100};
    circle.m_ptCentre = {100, 100};
    circle.m_fValue[6] = 40.0f;
    ExpectPixels(circle, kInk, {{100, 60}, {100, 139}, {100, 100}}, {{100, 80}, {80, 100}});
}

TEST(ShapePixels, ThreePointCircle)
{
    auto circle = Inked<CCLCircle_T>();
    circle.m_pt1 = {60, 100};
    circle.m_pt2 = {100, 60};
    circle.m_pt3 = {140, 100};
    circle.m_ptCentre = {100, 100};
    circle.m_fValue[6] = 40.0f;
    ExpectPixels(circle, kInk, {{100, 139}, {60, 100}}, {{80, 80}, {120, 120}});
}

TEST(ShapePixels, CentreDistanceShowsBothCirclesAndTheLineBetween)
{
    auto circles = Inked<CDCcircle>();
    circles.m_ptCentre1 = {50, 100};
    circles.m_ptRim1 = {70, 100};
    circles.m_ptCentre2 = {150, 100};
    circles.m_ptRim2 = {150, 130};
    circles.m_fValue[6] = 20.0f;
    circles.m_fRadius2 = 30.0f;
    // The first circle's left edge is 50 - 20 = 30 and the second's top 150 - 30 = 70. The right
    // edge is 150 + 30 - 1 = 179, as the box excludes its last column.
    ExpectPixels(circles, kInk, {{30, 100}, {100, 100}, {150, 70}, {179, 100}, {149, 99}},
                 {{50, 110}, {150, 85}, {100, 102}});
}

TEST(ShapePixels, ConcentricCirclesAndTheirConnector)
{
    auto rings = Inked<CCENcircle>();
    rings.m_ptCentre = {100, 100};
    rings.m_ptFirst = {120, 100};
    rings.m_ptSecond = {100, 150};
    // The radii are 20 and 50, so the connector spans x 120 to 150 on row 100, although the second
    // point lies below the centre. (100, 150) is one row past the outer circle's last, so the
    // second point's mark inks it.
    ExpectPixels(rings, kInk, {{100, 80}, {100, 50}, {135, 100}, {100, 150}, {99, 149}},
                 {{100, 65}, {135, 101}, {110, 100}});
}

TEST(ShapePixels, RectangleOutline)
{
    auto rect = Inked<CCLRectangle>();
    rect.m_ptFirst = {150, 120};
    rect.m_ptSecond = {50, 40};
    // A polyline passes through its corner coordinates, so column 150 and row 120 are inked,
    // unlike the far edges of the circles' boxes.
    ExpectPixels(rect, kInk, {{100, 40}, {100, 120}, {50, 80}, {150, 80}},
                 {{100, 80}, {100, 39}, {151, 80}});
}

TEST(ShapePixels, EllipseInItsBox)
{
    auto ellipse = Inked<CCLEllipse>();
    shapetest::ClickAll(ellipse, {{40, 60}, {160, 140}});
    ellipse.m_nLabelMode = LM_NONE;
    ellipse.m_crColor = kInk;
    // The box (40, 60)-(160, 140) has 159 as its last column. The clear points next to its corners
    // show that no rectangle is drawn around the finished ellipse.
    ExpectPixels(ellipse, kInk, {{100, 60}, {40, 100}, {159, 100}, {99, 99}},
                 {{41, 61}, {158, 138}, {70, 100}, {100, 58}});
}

TEST(ShapePixels, CurveIsOpenAndPolygonClosed)
{
    auto curve = Inked<CCLCurve>();
    auto polygon = Inked<CCLPolygon>();
    // The points form a right angle whose missing third side is the diagonal x = y: (100, 100) and
    // (60, 60) are clear for the curve and inked for the polygon. (100, 60) lies inside the
    // triangle, which must not be filled.
    const float xs[3] = {20, 180, 180};
    const float ys[3] = {20, 20, 180};
    std::copy(xs, xs + 3, curve.m_fX);
    std::copy(ys, ys + 3, curve.m_fY);
    std::copy(xs, xs + 3, polygon.m_fX);
    std::copy(ys, ys + 3, polygon.m_fY);
    curve.m_nCount = 3;
    polygon.m_nCount = 3;
    ExpectPixels(curve, kInk, {{100, 20}, {180, 100}}, {{100, 100}, {60, 60}});
    ExpectPixels(polygon, kInk, {{100, 20}, {180, 100}, {100, 100}, {60, 60}}, {{100, 60}});
}

TEST(ShapePixels, PointToLineSetDrawsTheLineAndEveryDistance)
{
    auto set = Inked<CCLPsToLine>();
    // Two clicks set the line on row 150, two set points, and the repeat ends the set. The
    // distances run straight down columns 60 and 140, so (140, 90) above the second point stays
    // clear.
    shapetest::ClickAll(set, {{20, 150}, {180, 150}, {60, 50}, {140, 100}, {140, 100}});
    ExpectPixels(set, kInk, {{100, 150}, {60, 100}, {140, 120}, {60, 141}},
                 {{100, 100}, {60, 40}, {140, 90}});
}

TEST(ShapePixels, ArrowInItsColourWithTheGroundLeftOut)
{
    CCLArrow arrow;
    arrow.SetStyle(0, 120, 120);
    arrow.SetArrowColor(RGB(0, 160, 0));
    shapetest::ClickAll(arrow, {{100, 30}});
    // The ground is not white here, so a white pixel copied along with the arrow would show.
    RecordingDC dc(200, 200, RGB(10, 20, 30));
    arrow.Draw(&dc, 1.0f, 0, 0);
    EXPECT_EQ(dc.Pixel(100, 30), RGB(0, 160, 0)) << "the tip on the clicked point";
    EXPECT_EQ(dc.Pixel(100, 100), RGB(0, 160, 0)) << "the shaft";
    EXPECT_EQ(dc.Pixel(45, 120), RGB(10, 20, 30)) << "the white ground is transparent";
    EXPECT_EQ(dc.Pixel(100, 25), RGB(10, 20, 30)) << "nothing above the tip";

    // Each direction's picture has its tip at the tip offset, on white.
    for (int d = 0; d < measure::kArrowDirections; ++d) {
        // Recolour changes the picture, so each direction gets its own. The ground must stay white
        // through it, since white is the colour the copy leaves out.
        measure::ArrowPicture picture(d);
        ASSERT_TRUE(picture.IsValid());
        const POINT tip = measure::ArrowTipOffset(d);
        EXPECT_EQ(picture.Pixel(tip.x, tip.y), RGB(0, 0, 0)) << d;
        EXPECT_EQ(picture.Pixel(0, 0), kWhite) << d;
        picture.Recolour(RGB(200, 100, 50));
        EXPECT_EQ(picture.Pixel(tip.x, tip.y), RGB(200, 100, 50)) << d;
        EXPECT_EQ(picture.Pixel(119, 0), kWhite) << d;
    }
}

TEST(ShapePixels, CountingMarksWithTheirNumbers)
{
    CCL_CountCircle circle;
    CCL_CountRect square;
    CCL_CountDiamond diamond;
    const COLORREF mark = RGB(200, 0, 200);
    struct Case {
        CCL_Count* obj;
        Pixel outline;
        // A pixel near the outline that stays white, not always beyond it: (113, 100) is just
        // inside the circle, while (110, 108) is outside the diamond because 10 + 8 = 18 exceeds
        // 17.
        Pixel outside;
    };
    const Case cases[] = {{&circle, {114, 100}, {113, 100}},
                          {&square, {112, 100}, {114, 100}},
                          {&diamond, {117, 100}, {110, 108}}};
    for (const Case& c : cases) {
        c.obj->m_ptCentre = {100, 100};
        c.obj->m_crMark = mark;
        c.obj->m_nIndex = 7;
        RecordingDC dc(200, 200, kWhite);
        c.obj->Draw(&dc, 1.0f, 0, 0);
        EXPECT_EQ(dc.Pixel(c.outline.x, c.outline.y), mark) << c.obj->m_nType;
        EXPECT_EQ(dc.Pixel(c.outside.x, c.outside.y), kWhite) << c.obj->m_nType;
        int number = 0;
        // The window covers the place of a single digit, drawn from (96, 93), and lies well inside
        // all three outlines. Pixels are counted because their pattern depends on the font.
        for (int y = 93; y < 107; ++y) {
            for (int x = 96; x < 104; ++x)
                number += dc.Pixel(x, y) == mark ? 1 : 0;
        }
        EXPECT_GT(number, 5) << c.obj->m_nType << ": the number 7 in the mark's colour";
    }
}

TEST(ShapePixels, CalibrationLineWithItsTicks)
{
    auto line = Inked<CCL_Scale>();
    line.m_ptFirst = {50, 100};
    line.m_ptSecond = {150, 100};
    // The length is set by hand because Draw works from the stored value. The ticks run from row
    // 60 to 139, as LineTo leaves out its end point at 140.
    line.m_fValue[1] = 100.0f;
    ExpectPixels(line, kInk, {{100, 100}, {50, 60}, {50, 139}, {150, 61}},
                 {{100, 101}, {50, 58}, {49, 100}});
}

TEST(ShapePixels, ScaleBarRowsTicksAndBackground)
{
    auto bar = Inked<CCL_BiaoChi>();
    bar.m_fLength = 100.0f;
    bar.m_strBarUnit = L"\u03BCm";
    bar.m_nThickness = 2;
    bar.m_nTickHeight = 5;
    bar.m_bBackground = 1;
    bar.m_label.m_crBack = RGB(0, 255, 0);
    // The label's own background is off, yet the box behind the bar is painted in the label's
    // m_crBack.
    bar.m_label.m_bShowBackground = 0;
    bar.m_font = measuretest::MakeFont(L"Sans", -12, 400);
    bar.m_ptPosition = {50, 100};
    RecordingDC dc(200, 200, kWhite);
    bar.Draw(&dc, 1.0f, 0, 0);
    EXPECT_EQ(dc.Pixel(100, 100), kInk) << "bar row 0";
    EXPECT_EQ(dc.Pixel(100, 101), kInk) << "bar row 1";
    EXPECT_EQ(dc.Pixel(100, 102), RGB(0, 255, 0)) << "the background below the bar";
    EXPECT_EQ(dc.Pixel(51, 96), kInk) << "the left tick, 2 columns";
    EXPECT_EQ(dc.Pixel(150, 106), kInk) << "the right tick";
    EXPECT_EQ(dc.Pixel(100, 109), RGB(0, 255, 0)) << "the box reaches 2 tick heights down";
    EXPECT_EQ(dc.Pixel(100, 110), kWhite);
    int text = 0;
    // The rows end at 98, above the bar at 100, and the columns lie between the ticks at 50 and
    // 150, so ink found here belongs to the text.
    for (int y = 80; y < 99; ++y) {
        for (int x = 60; x < 140; ++x)
            text += dc.Pixel(x, y) == kInk ? 1 : 0;
    }
    EXPECT_GT(text, 20) << "the label above the bar";
}

} // namespace
