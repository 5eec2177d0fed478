// CLPoint, a point in picture pixels, and the behaviour that the classes defined by a few such
// points share: screen and zoomed points, creation by two clicks, the box of two corners,
// rectangle selection, the common move by hit mode and the record of the points.
#pragma once

#include "CCLObject.h"

class CArchive;

struct CLPoint {
    float x;
    float y;
};

namespace measure {

// Screen points (trunc(v * zoom) - scroll) of n points.
void ScreenPoints(const CLPoint* const* ppPoints, int n, float fZoom, int nScrollX, int nScrollY,
                  POINT* pOut);
// Zoomed-picture points (trunc(v * zoom)) of n points, as the hit tests use them.
void ZoomedPoints(const CLPoint* const* ppPoints, int n, float fZoom, POINT* pOut);

// What a creation step of a shape made by two clicks did.
enum class TwoClickStep {
    Ignored,  // a move before the first click, or a step counter other than 0 and 1
    Started,  // the first click: both points at it, the step counter at 1
    Moved,    // a move after the first click: the second point at the mouse
    Finished, // the second click: the second point at it, the step counter back at 0
};

// One creation step of a shape whose first click places first and whose second click places
// second; clears the owner's dragging flag. The class then computes its values, attaches its
// label or draws its rubber band as the step asks.
TwoClickStep TwoClickCreateStep(CCLObject& obj, CLPoint& first, CLPoint& second, int x, int y,
                                int* pStep, int bMoving, float fZoom);

// The four corners of the axis-parallel box of two opposite corners, in the order first,
// (second x, first y), second, (first x, second y), as screen points (or zoomed points with no
// scroll).
void BoxCorners(const CLPoint& first, const CLPoint& second, float fZoom, int nScrollX,
                int nScrollY, POINT* pOut);
// The same box on screen, normalised.
RECT BoxScreenRect(const CLPoint& first, const CLPoint& second, float fZoom, int nScrollX,
                   int nScrollY);

// Hit mode 4 and 1 when the rectangle holds one of the zoomed points, else 0.
int HitTestRectPoints(CCLObject& obj, RECT rect, float fZoom, const CLPoint* const* ppPoints,
                      int n);

// The common move by hit mode, with handle n moving *ppPoints[n - 1]: 4 the label and every
// point, 2 the label, 3 every point, 1 the selected handle's point. Sets the dragging flag.
// Returns true for hit mode 1, 0 or any other value than 2, 3 and 4, after which the class
// recomputes its values.
bool MoveByHitMode(CCLObject& obj, CLPoint* const* ppPoints, int n, int x0, int y0, int x1, int y1,
                   float fZoom);

// The points as 2 n floats (x, y of each in order); loaded values that are not finite read
// as 0.
void SerializePoints(CArchive& ar, CLPoint* const* ppPoints, int n);

} // namespace measure
