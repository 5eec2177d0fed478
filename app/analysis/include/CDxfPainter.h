// CDxfPainter: draws DXF entities with solid pens of width 1.
//
// A point (x, y) of the drawing lands at
//   screen x = trunc((x + H) * s * k - ox + 0.5)
//   screen y = trunc(((r - y) + V) * s * k - oy + 0.5)
// with s the caller's scale, k the painter scale, r the y reference, H and V the offsets and
// (ox, oy) the origin; so the drawing's y axis points up. Results beyond +-2^27 saturate.
// A painter scale that is 0, negative or not finite counts as 1.
// Thread context: bound to the thread that uses the DC.
#pragma once

#include "mfc/CObject.h"
#include "win32/gdi_types.h"

class CDC;
struct DxfEntity;

class CDxfPainter : public CObject {
public:
    CDxfPainter() = default;

    void SetTransform(double dScale, double dYReference);
    // Draws the first nCount entities of the list (nothing for an empty list).
    void DrawEntities(CDC* pDC, float s, int nOffsetX, int nOffsetY, int nOriginX, int nOriginY,
                      const DxfEntity* pEntities, int nCount, COLORREF crDefault);
    // Each draws one entity of its kind and returns at once for any other kind.
    void DrawLine(CDC* pDC, float s, int nOffsetX, int nOffsetY, int nOriginX, int nOriginY,
                  const DxfEntity& entity, COLORREF crDefault);
    void DrawCircle(CDC* pDC, float s, int nOffsetX, int nOffsetY, int nOriginX, int nOriginY,
                    const DxfEntity& entity, COLORREF crDefault);
    void DrawArc(CDC* pDC, float s, int nOffsetX, int nOffsetY, int nOriginX, int nOriginY,
                 const DxfEntity& entity, COLORREF crDefault);
    // ACI 1 to 7 (red, yellow, green, cyan, blue, magenta, white); crDefault for any other.
    static COLORREF AciToColor(int nColour, COLORREF crDefault);

    double m_dScale = 1.0;
    double m_dYReference = 1.0;
};
