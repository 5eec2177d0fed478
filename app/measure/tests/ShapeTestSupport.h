// Helpers of the shape tests (circles, boxes, point lists, point-to-line sets, arrows,
// counting marks, calibration line and scale bar): mouse steps on a scratch DC, a base part
// with a distinct value in every field and its expected bytes, and the shape calls of a
// recording DC's log.
#pragma once

#include "CCLObject.h"
#include "MeasureTestSupport.h"

#include "mfc/CDC.h"

#include <string>
#include <vector>

namespace testsupport {
class RecordingDC;
}

namespace shapetest {

// A memory DC for the rubber bands of CreateByMouse.
class MouseDC {
public:
    MouseDC() { m_dc.CreateCompatibleDC(nullptr); }
    CDC* Get() { return &m_dc; }

private:
    CDC m_dc;
};

// One click (moving flag 0) or move (1) at a zoomed-picture point; returns what
// CreateByMouse returned.
int Click(CCLObject& obj, int* pStep, int x, int y, float zoom = 1.0f);
int Move(CCLObject& obj, int* pStep, int x, int y, float zoom = 1.0f);
// Clicks at the points in order from step 0; returns what the last click returned.
int ClickAll(CCLObject& obj, std::initializer_list<POINT> points, float zoom = 1.0f);

// Gives every base field a distinct value; ExpectedBase(type) is its record.
void FillBase(CCLObject& obj);
std::string ExpectedBase(int nType);

// The shape calls of a log (lines, polylines, rectangles, arcs, ellipses, blits), in order.
std::vector<std::string> ShapeCalls(const testsupport::RecordingDC& dc);
std::vector<std::string> Segment(int x0, int y0, int x1, int y1);
std::string Arc(int cx, int cy, int r);
std::string Rect(int l, int t, int r, int b);

// Keeps a label out of the way of hit tests: far off, 40 x 12.
void ParkLabel(CCLObject& obj);

} // namespace shapetest
