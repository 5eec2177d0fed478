// Pens, handle squares, segments and end marks.
#include "ObjectDrawing.h"

#include "MeasureMath.h"

namespace measure {

ScopedPen::ScopedPen(CDC* pDC, int nStyle, int nWidth, COLORREF crColor)
    : m_pDC(pDC), m_pOldPen(nullptr)
{
    if (!m_pen.CreatePen(nStyle, nWidth, crColor))
        m_pen.CreatePen(PS_SOLID, nWidth, crColor);
    m_pOldPen = m_pDC->SelectObject(&m_pen);
}

ScopedPen::~ScopedPen()
{
    // The old pen goes back first because m_pen is destroyed after this body, and a pen must not
    // be deleted while a DC still has it selected.
    if (m_pOldPen != nullptr)
        m_pDC->SelectObject(m_pOldPen);
}

void FillSquare(CDC* pDC, POINT c, int h, COLORREF crColor)
{
    CBrush brush;
    brush.CreateSolidBrush(crColor);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    pDC->Rectangle(AddSaturated(c.x, -h), AddSaturated(c.y, -h), AddSaturated(c.x, h),
                   AddSaturated(c.y, h));
    // Both old objects are restored before the local brush is destroyed at the end of the
    // function.
    if (pOldPen != nullptr)
        pDC->SelectObject(pOldPen);
    if (pOldBrush != nullptr)
        pDC->SelectObject(pOldBrush);
}

void DrawSegment(CDC* pDC, POINT a, POINT b)
{
    pDC->MoveTo(a.x, a.y);
    pDC->LineTo(b.x, b.y);
}

namespace {

void DrawMarkStroke(CDC* pDC, POINT e, int nOffsetX, int nOffsetY)
{
    DrawSegment(pDC, e, POINT{AddSaturated(e.x, nOffsetX), AddSaturated(e.y, nOffsetY)});
}

} // namespace

// The line runs along (-dx, dy), so (dy, dx) is perpendicular to it, and both strokes are that
// vector scaled to nLength along one axis. With start (0, 0), end (30, 40) and L = 10, dx is -30
// and dy is 40: c is -7 and r is 7, giving strokes to (10, -7) and (-10, 7).
void DrawEndMarks(CDC* pDC, POINT e, float dx, float dy, int nLength, int nSteep)
{
    const float fLength = static_cast<float>(nLength);
    if (dx != 0.0f && dy != 0.0f) {
        const int c = SaturateToInt(dx * fLength / dy);
        // A steep mark takes its fixed length along y instead. With dx = -40, dy = 10, L = 10 and
        // T = 20, c is -40, so the strokes go to (-2, 10) and (2, -10).
        if (c > nSteep || c < -nSteep) {
            const int a = SaturateToInt(dy * fLength / dx);
            const int b = SaturateToInt(dy * -fLength / dx);
            DrawMarkStroke(pDC, e, a, nLength);
            DrawMarkStroke(pDC, e, b, -nLength);
        } else {
            const int r = SaturateToInt(dx * -fLength / dy);
            DrawMarkStroke(pDC, e, nLength, c);
            DrawMarkStroke(pDC, e, -nLength, r);
        }
    } else if (dx != 0.0f) {
        DrawSegment(pDC, POINT{e.x, AddSaturated(e.y, -nLength)},
                    POINT{e.x, AddSaturated(e.y, nLength)});
    } else if (dy != 0.0f) {
        DrawSegment(pDC, POINT{AddSaturated(e.x, -nLength), e.y},
                    POINT{AddSaturated(e.x, nLength), e.y});
    }
}

bool RectContains(const RECT& rect, POINT pt)
{
    return rect.left <= pt.x && pt.x < rect.right && rect.top <= pt.y && pt.y < rect.bottom;
}

} // namespace measure
