// CCLPolygon: closed polygon, its perimeter and pixel area.
#include "CCLPolygon.h"

#include "CLObjectType.h"
#include "MeasureMath.h"
#include "PolygonArea.h"

#include <algorithm>

IMPLEMENT_SERIAL(CCLPolygon, CCLObject, 1)

CCLPolygon::CCLPolygon() : m_fX(), m_fY(), m_nCount(0)
{
    m_nType = CL_POLYGON;
    m_bDragging = 0;
}

// Only the first m_nCount coordinates are copied; the rest stay zero from the initializers.
// Assignment instead leaves older values beyond the new count, so nothing may read past m_nCount.
CCLPolygon::CCLPolygon(const CCLPolygon& src)
    : CCLObject(src), m_fX(), m_fY(), m_nCount(src.m_nCount)
{
    std::copy(src.m_fX, src.m_fX + m_nCount, m_fX);
    std::copy(src.m_fY, src.m_fY + m_nCount, m_fY);
}

CCLPolygon& CCLPolygon::operator=(const CCLPolygon& src)
{
    CCLObject::operator=(src);
    m_nCount = src.m_nCount;
    std::copy(src.m_fX, src.m_fX + m_nCount, m_fX);
    std::copy(src.m_fY, src.m_fY + m_nCount, m_fY);
    return *this;
}

CCLPolygon::~CCLPolygon() = default;

// Gives the shared polyline functions access to this object's coordinates and count, so creation,
// drawing, moving and hit testing are all delegated through it.
measure::PolylineRef CCLPolygon::Points()
{
    return measure::PolylineRef{*this, m_fX, m_fY, m_nCount, true};
}

void CCLPolygon::UpdateValues()
{
    // The perimeter uses the stored float points, while the area below uses their integer
    // versions. A move of a fraction of a pixel can therefore change the perimeter and leave the
    // area as it was.
    m_fValue[4] = measure::PolylineLength(m_fX, m_fY, m_nCount, true);
    // The fixed buffer relies on m_nCount never exceeding MAX_POINTS.
    POINT pixels[clrecord::MAX_POINTS];
    for (int i = 0; i < m_nCount; ++i)
        pixels[i] = POINT{measure::SaturateToInt(m_fX[i]), measure::SaturateToInt(m_fY[i])};
    m_fValue[5] = static_cast<float>(measure::PolygonPixelArea(pixels, m_nCount));
}

void CCLPolygon::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    measure::PolylineSerialize(Points(), ar);
}

int CCLPolygon::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                              int nScrollX, int nScrollY)
{
    if (measure::PolylineCreateStep(Points(), pDC, x, y, pStep, bMoving, fZoom, nScrollX,
                                    nScrollY) != measure::PolylineStep::Finish)
        return 0;
    // Finishing with fewer than three points encloses no area, so the object is not reported as
    // complete and gets neither values nor a label.
    if (m_nCount < 3)
        return 0;
    UpdateValues();
    m_label.Attach(this, measure::Offset(m_fX[0], 5.0f), measure::Offset(m_fY[0], 5.0f));
    return 1;
}

int CCLPolygon::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    return measure::PolylineDraw(Points(), pDC, fZoom, nScrollX, nScrollY);
}

void CCLPolygon::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    // Both values depend on the vertices, so they are recomputed whenever the move function
    // reports a change.
    if (measure::PolylineMove(Points(), x0, y0, x1, y1, fZoom))
        UpdateValues();
}

int CCLPolygon::HitTestRect(RECT rect, float fZoom)
{
    return measure::PolylineHitTestRect(Points(), rect, fZoom);
}

int CCLPolygon::HitTest(int x, int y, float fZoom)
{
    return measure::PolylineHitTest(Points(), x, y, fZoom);
}

void CCLPolygon::NextHandle(int bForward)
{
    measure::PolylineNextHandle(Points(), bForward);
}
