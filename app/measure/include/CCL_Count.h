// CCL_Count: a counting mark, the base of the three mark shapes (CCL_CountCircle,
// CCL_CountDiamond, CCL_CountRect). Every click of a counting tool drops one mark, numbered per
// counter kind (type code and colour) by the canvas, which also gives it its colour and size.
// The mark's number is the base's object number; it has no label text, no handles and no
// measured value, and is never dragged. A bare CCL_Count draws nothing.
//
// All four classes share the run-time class of CCL_Count; object lists choose the shape by the
// type code.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

namespace measure {

// Names of the mark shapes in the string table.
inline constexpr UINT kIdsCountCircle = 47024;  // 圆形计数器
inline constexpr UINT kIdsCountRect = 47025;    // 矩形计数器
inline constexpr UINT kIdsCountDiamond = 47026; // 菱形计数器

} // namespace measure

class CCL_Count : public CCLObject {
    DECLARE_SERIAL(CCL_Count)
public:
    CCL_Count();
    CCL_Count(const CCL_Count& src);
    // The base, then centre, mark colour, name and size.
    CCL_Count& operator=(const CCL_Count& src);
    ~CCL_Count() override;

    // The base record, then x, y (floats), mark colour (int), name (string), size (int).
    void Serialize(CArchive& ar) override;
    // A click places the mark's centre at (x / zoom, y / zoom) and completes it; moves do
    // nothing.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // Hit mode 4 when the rectangle holds the zoomed centre.
    int HitTestRect(RECT rect, float fZoom) override;
    // A ring around the centre, for every shape: the distance from the zoomed centre within 5
    // pixels of the drawn size (at least 10 when the zoom is not 1). A click in the middle of
    // a large mark misses it.
    int HitTest(int x, int y, float fZoom) override;

    // The drawn size trunc(zoom * size), raised to nMinimum when the zoom is not exactly 1.
    static int DrawnSize(int nSize, float fZoom, int nMinimum);

    CLPoint m_ptCentre; // picture pixels
    COLORREF m_crMark;  // the colour the mark is drawn in (not the drawing colour)
    CString m_strName;  // the shape's name from the string table
    int m_nSize;        // pixels at zoom 1: circle radius; square half side 0.866 of it;
                        // diamond half diagonal 1.16 of it

protected:
    enum class Shape { Circle, Square, Diamond };
    // The outline of the shape and the mark's number inside it (see CCL_Count.cpp).
    int DrawMark(CDC* pDC, float fZoom, int nScrollX, int nScrollY, Shape shape);

private:
    void DrawOutline(CDC* pDC, POINT centre, int g, Shape shape);
    void DrawNumber(CDC* pDC, POINT centre, int g);
};
