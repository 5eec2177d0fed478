// CCLCurve: open polyline and its length.
#include "CCLCurve.h"

#include "CLObjectType.h"
#include "MeasureMath.h"

#include <algorithm>

// Keeps a polyline as parallel x and y arrays with m_nCount points in use, and keeps its length in
// m_fValue[1]. Points() wraps this state for the shared polyline functions, which do the editing,
// drawing and hit testing. Creation and moves call UpdateLength once those functions report a
// finished curve or a change.
IMPLEMENT_SERIAL(CCLCurve, CCLObject, 1)

CCLCurve::CCLCurve() : m_fX(), m_fY(), m_nCount(0)
{
    m_nType = CL_CURVE;
    m_bDragging = 0;
}

CCLCurve::CCLCurve(const CCLCurve& src) : CCLObject(src), m_fX(), m_fY(), m_nCount(src.m_nCount)
{
    // Only the used entries are copied; the rest were zeroed by the initialisers.
    std::copy(src.m_fX, src.m_fX + m_nCount, m_fX);
    std::copy(src.m_fY, src.m_fY + m_nCount, m_fY);
}

CCLCurve& CCLCurve::operator=(const CCLCurve& src)
{
    CCLObject::operator=(src);
    // The count is set first because both copies below take their length from it.
    m_nCount = src.m_nCount;
    std::copy(src.m_fX, src.m_fX + m_nCount, m_fX);
    std::copy(src.m_fY, src.m_fY + m_nCount, m_fY);
    return *this;
}

CCLCurve::~CCLCurve() = default;

measure::PolylineRef CCLCurve::Points()
{
    // The false flag marks the polyline as open and must agree with the one in UpdateLength.
    return measure::PolylineRef{*this, m_fX, m_fY, m_nCount, false};
}

void CCLCurve::UpdateLength()
{
    // For an open line through (0, 0), (3, 0) and (3, 4) the length is 3 + 4 = 7; a closing side
    // would add 5.
    m_fValue[1] = measure::PolylineLength(m_fX, m_fY, m_nCount, false);
}

void CCLCurve::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    measure::PolylineSerialize(Points(), ar);
}

int CCLCurve::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                            int nScrollX, int nScrollY)
{
    // Until the shared code reports Finish, the curve is still growing and its length is left
    // alone.
    if (measure::PolylineCreateStep(Points(), pDC, x, y, pStep, bMoving, fZoom, nScrollX,
                                    nScrollY) != measure::PolylineStep::Finish)
        return 0;
    UpdateLength();
    m_label.Attach(this, measure::Offset(m_fX[0], 5.0f), measure::Offset(m_fY[0], 5.0f));
    return 1;
}

int CCLCurve::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    return measure::PolylineDraw(Points(), pDC, fZoom, nScrollX, nScrollY);
}

void CCLCurve::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    if (measure::PolylineMove(Points(), x0, y0, x1, y1, fZoom))
        UpdateLength();
}

int CCLCurve::HitTestRect(RECT rect, float fZoom)
{
    return measure::PolylineHitTestRect(Points(), rect, fZoom);
}

int CCLCurve::HitTest(int x, int y, float fZoom)
{
    return measure::PolylineHitTest(Points(), x, y, fZoom);
}

void CCLCurve::NextHandle(int bForward)
{
    measure::PolylineNextHandle(Points(), bForward);
}
