// CCLRectangle: an axis-parallel rectangle dragged from one corner to the opposite one. The
// corners are kept as clicked (either may be the upper left). Measured values: 1 is 0, 2 the
// width, 3 the height, 4 the perimeter, 5 the area (picture pixels). Handles 1 to 4 are the
// corners in the order first, (second x, first y), second, (first x, second y); the edges
// are the body.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLRectangle : public CCLObject {
    DECLARE_SERIAL(CCLRectangle)
public:
    CCLRectangle();
    CCLRectangle(const CCLRectangle& src);
    CCLRectangle& operator=(const CCLRectangle& src);
    ~CCLRectangle() override;

    // The base record, then first x, y, second x, y (floats).
    void Serialize(CArchive& ar) override;
    // Two clicks; a move after the first draws the outline.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Hit modes 3 and 4 move both corners; a handle moves its corner in x and y.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    // One of the four corners in the rectangle.
    int HitTestRect(RECT rect, float fZoom) override;
    // Label; the corners; then the edges: within 5 pixels across (the edge through the first
    // corner's y also at exactly 5) and between the corners along.
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    // Width, height, perimeter and area from the corners.
    void UpdateValues();

    CLPoint m_ptFirst;  // handle 1: first click
    CLPoint m_ptSecond; // handle 3: second click
};
