// What the curve and the polygon share: up to 500 points in two fixed arrays and a count,
// creation click by click, drawing, hit tests, moves, the handle cycle and the record of the
// points. Handle k (1 <= k <= count) is point k - 1; handle 0 is the body.
#pragma once

#include "CCLObject.h"

class CArchive;

namespace measure {

// The owner's point arrays and count, borrowed for the call. The arrays hold
// clrecord::MAX_POINTS entries; during creation the entry after the last point holds the
// rubber-band point while there is room for it.
struct PolylineRef {
    CCLObject& owner;
    float* x;
    float* y;
    int& count;
    bool closed; // a polygon: the last point joins the first
};

// What a creation step did.
enum class PolylineStep {
    Continue, // a point was placed or the rubber band drawn; the shape goes on
    Finish,   // a click on the last point: the step counter is back at 0
};

// One creation step. A click at step 0 starts the shape with one point; a click at step 1
// less than 5 screen pixels from the last point in both x and y finishes it; any other click
// adds a point, up to 500 (clicks past the 500th point are ignored). Clicks and moves draw the
// placed points (and a move the segment to the mouse) with the owner's pen.
PolylineStep PolylineCreateStep(PolylineRef line, CDC* pDC, int x, int y, int* pStep, int bMoving,
                                float fZoom, int nScrollX, int nScrollY);
// The shape, handles while selected, and the label.
int PolylineDraw(PolylineRef line, CDC* pDC, float fZoom, int nScrollX, int nScrollY);
// The common move by hit mode; true when the class recomputes its values (hit mode 1 and
// modes other than 2, 3 and 4).
bool PolylineMove(PolylineRef line, int x0, int y0, int x1, int y1, float fZoom);
int PolylineHitTestRect(PolylineRef line, RECT rect, float fZoom);
// Label; points; then the segments (a polygon's closing segment first).
int PolylineHitTest(PolylineRef line, int x, int y, float fZoom);
// The handle cycle over the body and the count points.
void PolylineNextHandle(PolylineRef line, int bForward);
// The point count and the points (x, y interleaved). A count outside 0..500 read from a
// record is refused with the archive's badIndex exception; the object then holds no points.
void PolylineSerialize(PolylineRef line, CArchive& ar);

// The sum of the distances between consecutive points of the first n, and with bClosed the
// distance from the last back to the first.
float PolylineLength(const float* x, const float* y, int n, bool bClosed);

// Reads a point count from a record into *pCount, refusing one outside 0..500 with the
// archive's badIndex exception (with *pCount set to 0 first).
void ReadPointCount(CArchive& ar, int* pCount);

} // namespace measure
