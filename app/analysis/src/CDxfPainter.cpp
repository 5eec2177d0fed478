// CDxfPainter: placement of drawing points on the screen and the GDI calls of each entity kind.
#include "CDxfPainter.h"

#include "CDxfDocument.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

#include <algorithm>
#include <cmath>

namespace analysis {
namespace {

// pi / 180 from pi in single precision, as the angles have always been converted.
constexpr double kDegree = 0.017453293005625408;

// Everything Place needs to map a drawing point to the screen, gathered once per entity. Offsets
// are added before scaling, so they count in drawing units; origins are subtracted after it, so
// they count in pixels.
struct Placement {
    double s; // the caller's scale, from single precision
    double k; // the painter scale
    double yReference;
    int offsetX, offsetY, originX, originY;
};

// Screen coordinates saturate at the range the drawing layer accepts, far beyond any window.
constexpr double kMaxCoordinate = 1 << 27;

int Saturated(double value)
{
    // NaN would survive the clamp, and its conversion to int is undefined.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kMaxCoordinate, kMaxCoordinate));
}

// Drawing y grows upwards and screen y downwards, hence yReference - y. Adding 0.5 before
// Saturated drops the fraction rounds non-negative coordinates to the nearest pixel. With x = 30,
// offsetX = -10, s = 2, k = 1 and originX = 5, sx is 20 * 2 - 5 + 0.5 = 35.5, which gives 35.
CPoint Place(const Placement& p, double x, double y)
{
    const double sx = (x + p.offsetX) * p.s * p.k - p.originX + 0.5;
    const double sy = ((p.yReference - y) + p.offsetY) * p.s * p.k - p.originY + 0.5;
    return CPoint(Saturated(sx), Saturated(sy));
}

// Selects a solid pen of width 1 in the entity's colour for the painter's calls.
class EntityPen {
public:
    EntityPen(CDC* pDC, const DxfEntity& entity, COLORREF crDefault)
        : m_pDC(pDC), m_pen(PS_SOLID, 1, CDxfPainter::AciToColor(entity.colour, crDefault)),
          m_pOld(pDC->SelectObject(&m_pen))
    {}
    // The old pen goes back before m_pen is destroyed, because GDI can't delete a pen that is
    // still selected.
    ~EntityPen() { m_pDC->SelectObject(m_pOld); }
    // A copy would select the old pen a second time from its own destructor.
    EntityPen(const EntityPen&) = delete;
    EntityPen& operator=(const EntityPen&) = delete;

private:
    // Members are initialised in this order, so m_pen exists before m_pOld's initialiser selects
    // it.
    CDC* m_pDC;
    CPen m_pen;
    CPen* m_pOld;
};

// The bounding box of a circle, corner (x - r, y + r) to corner (x + r, y - r).
void ArcCall(CDC* pDC, const Placement& p, double x, double y, double r, CPoint ptStart,
             CPoint ptEnd)
{
    const CPoint topLeft = Place(p, x - r, y + r);
    const CPoint bottomRight = Place(p, x + r, y - r);
    pDC->Arc(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, ptStart.x, ptStart.y, ptEnd.x,
             ptEnd.y);
}

} // namespace
} // namespace analysis

using analysis::Placement;

// A scale that is zero, negative or not finite becomes 1, and a reference that is not finite
// becomes 0, so Place gets usable numbers from both.
void CDxfPainter::SetTransform(double dScale, double dYReference)
{
    m_dScale = std::isfinite(dScale) && dScale > 0.0 ? dScale : 1.0;
    m_dYReference = std::isfinite(dYReference) ? dYReference : 0.0;
}

// COLORREF is laid out as 0x00BBGGRR, so colour 1 gives 0x0000FF, which is red, and colour 5 gives
// 0xFF0000, which is blue. Numbers outside 1 to 7, including 0 and negatives, take crDefault.
COLORREF CDxfPainter::AciToColor(int nColour, COLORREF crDefault)
{
    static constexpr COLORREF kColours[] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                                            0xFF0000, 0xFF00FF, 0xFFFFFF};
    return nColour >= 1 && nColour <= 7 ? kColours[nColour - 1] : crDefault;
}

// Offers each entity to all three draw methods; each returns at once on another kind, so an entity
// of no known kind draws nothing. pEntities must hold at least nCount elements.
void CDxfPainter::DrawEntities(CDC* pDC, float s, int nOffsetX, int nOffsetY, int nOriginX,
                               int nOriginY, const DxfEntity* pEntities, int nCount,
                               COLORREF crDefault)
{
    if (!pDC || !pEntities)
        return;
    for (int i = 0; i < nCount; ++i) {
        const DxfEntity& entity = pEntities[i];
        DrawLine(pDC, s, nOffsetX, nOffsetY, nOriginX, nOriginY, entity, crDefault);
        DrawCircle(pDC, s, nOffsetX, nOffsetY, nOriginX, nOriginY, entity, crDefault);
        DrawArc(pDC, s, nOffsetX, nOffsetY, nOriginX, nOriginY, entity, crDefault);
    }
}

void CDxfPainter::DrawLine(CDC* pDC, float s, int nOffsetX, int nOffsetY, int nOriginX,
                           int nOriginY, const DxfEntity& entity, COLORREF crDefault)
{
    if (entity.kind != CDxfDocument::kLine)
        return;
    const Placement p{s, m_dScale, m_dYReference, nOffsetX, nOffsetY, nOriginX, nOriginY};
    // Lives to the end of the method, so the pen stays selected for both GDI calls.
    const analysis::EntityPen pen(pDC, entity, crDefault);
    const CPoint from = analysis::Place(p, entity.line.x1, entity.line.y1);
    const CPoint to = analysis::Place(p, entity.line.x2, entity.line.y2);
    pDC->MoveTo(from.x, from.y);
    pDC->LineTo(to.x, to.y);
}

void CDxfPainter::DrawCircle(CDC* pDC, float s, int nOffsetX, int nOffsetY, int nOriginX,
                             int nOriginY, const DxfEntity& entity, COLORREF crDefault)
{
    if (entity.kind != CDxfDocument::kCircle)
        return;
    const Placement p{s, m_dScale, m_dYReference, nOffsetX, nOffsetY, nOriginX, nOriginY};
    const analysis::EntityPen pen(pDC, entity, crDefault);
    // Equal start and end points make GDI draw the complete ellipse, so a circle needs no angles.
    analysis::ArcCall(pDC, p, entity.circle.x, entity.circle.y, entity.circle.radius, CPoint(0, 0),
                      CPoint(0, 0));
}

void CDxfPainter::DrawArc(CDC* pDC, float s, int nOffsetX, int nOffsetY, int nOriginX, int nOriginY,
                          const DxfEntity& entity, COLORREF crDefault)
{
    if (entity.kind != CDxfDocument::kArc)
        return;
    const Placement p{s, m_dScale, m_dYReference, nOffsetX, nOffsetY, nOriginX, nOriginY};
    const analysis::EntityPen pen(pDC, entity, crDefault);
    const double x = entity.arc.x;
    const double y = entity.arc.y;
    const double r = entity.arc.radius;
    const double a1 = entity.arc.startAngle * analysis::kDegree;
    const double a2 = entity.arc.endAngle * analysis::kDegree;
    // Angles run counterclockwise from the x axis: 90 degrees gives (x, y + r), which Place puts
    // above the centre. GDI's default arc direction is counterclockwise too, so start and end keep
    // their order.
    const CPoint ptStart = analysis::Place(p, x + r * std::cos(a1), y + r * std::sin(a1));
    const CPoint ptEnd = analysis::Place(p, x + r * std::cos(a2), y + r * std::sin(a2));
    analysis::ArcCall(pDC, p, x, y, r, ptStart, ptEnd);
}
