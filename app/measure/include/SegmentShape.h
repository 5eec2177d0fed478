// The behaviour that a straight line (CCLLine) and a distance element (CCLDistance) share: two
// points, handle 1 at the start and handle 2 at the end, length in measured value 1, and
// perpendicular end marks whose size is the only difference between the two classes.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

namespace measure {

// The owner's two points, borrowed for the call.
struct SegmentRef {
    CCLObject& owner;
    CLPoint& start;
    CLPoint& end;
};

// End mark length L and steepness limit T of a class.
struct EndMarkSize {
    int nLength;
    int nSteep;
};

inline constexpr EndMarkSize kLineMarks = {5, 6};
inline constexpr EndMarkSize kDistanceMarks = {10, 11};

int SegmentCreateByMouse(SegmentRef seg, EndMarkSize marks, CDC* pDC, int x, int y, int* pStep,
                         int bMoving, float fZoom, int nScrollX, int nScrollY);
int SegmentDraw(SegmentRef seg, EndMarkSize marks, CDC* pDC, float fZoom, int nScrollX,
                int nScrollY);
void SegmentMoveHitPart(SegmentRef seg, int x0, int y0, int x1, int y1, float fZoom);
int SegmentHitTestRect(SegmentRef seg, RECT rect, float fZoom);
int SegmentHitTest(SegmentRef seg, int x, int y, float fZoom);
// Value 1 = |start - end|.
void SegmentUpdateLength(SegmentRef seg);
void SegmentSerialize(SegmentRef seg, CArchive& ar);

} // namespace measure
