// The crosslines drawn over the live video, rotated with the world transform.
#include "crossline/CrossLinePainting.h"

#include "CCameraDevice.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

#include <cmath>

namespace crossline {

namespace {

// Paints each visible line as a vertical and a horizontal stroke through one crossing point.
// PaintCrossLines copies an entry and hands it to PaintOne, which works out the point, lets
// RotateAbout turn the DC if needed, strokes, and then undoes its DC changes in reverse order.
constexpr float kRadiansPerDegree = 0.017453293f;

// Turns the DC's world by nDegrees about (x0, y0).
void RotateAbout(CDC* pDC, int nDegrees, float x0, float y0)
{
    const float a = static_cast<float>(nDegrees) * kRadiansPerDegree;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Moves (x0, y0) to the origin, turns, and moves back. For 90 degrees about (80, 120) the
    // offsets are 200 and 40, so (80, 0) lands on (200, 120) and (80, 120) stays put.
    const XFORM rotation{c, s, -s, c, x0 - x0 * c + y0 * s, y0 - y0 * c - x0 * s};
    pDC->SetWorldTransform(&rotation);
}

void PaintOne(CDC* pDC, const CrossLineInfo& line, CSize picture, float fZoom, int nScrollX,
              int nScrollY)
{
    const float w = static_cast<float>(picture.cx);
    const float h = static_cast<float>(picture.cy);
    const float sx = static_cast<float>(nScrollX);
    const float sy = static_cast<float>(nScrollY);

    CPen pen(PS_SOLID, 1, RGB(line.R, line.G, line.B));
    CPen* pOldPen = pDC->SelectObject(&pen);
    // World transforms need the advanced mode, so it is set before RotateAbout.
    const int nOldMode = pDC->SetGraphicsMode(GM_ADVANCED);

    float x0 = static_cast<float>(line.OffX) * fZoom - sx;
    float y0 = static_cast<float>(line.OffY) * fZoom - sy;
    if (line.IsCenter) {
        // A 1280 wide picture at zoom 0.25 with scroll 10 gives 160 - 10 = 150.
        x0 = w * fZoom * 0.5f - sx;
        y0 = h * fZoom * 0.5f - sy;
    }
    if (line.Rotate != 0)
        RotateAbout(pDC, line.Rotate, x0, y0);

    pDC->MoveTo(static_cast<int>(x0), static_cast<int>(-h * fZoom - sy));
    pDC->LineTo(static_cast<int>(x0), static_cast<int>(2.0f * h * fZoom - sy));
    pDC->MoveTo(static_cast<int>(-w * fZoom - sx), static_cast<int>(y0));
    pDC->LineTo(static_cast<int>(2.0f * w * fZoom - sx), static_cast<int>(y0));

    // The identity must come first: GDI refuses to leave the advanced mode while another transform
    // is set.
    if (line.Rotate != 0)
        pDC->ModifyWorldTransform(nullptr, MWT_IDENTITY);
    pDC->SetGraphicsMode(nOldMode);
    pDC->SelectObject(pOldPen);
}

} // namespace

void PaintCrossLines(CDC* pDC, CCameraDevice* pCamera, float fZoom, int nScrollX, int nScrollY)
{
    if (pDC == nullptr || pCamera == nullptr)
        return;
    const int nCount = pCamera->GetCrossLineCount();
    const CSize picture = pCamera->GetResolution();
    for (int i = 0; i < nCount; ++i) {
        const CrossLineInfo* pLine = pCamera->GetCrossLine(i);
        if (pLine == nullptr)
            continue;
        const CrossLineInfo line = *pLine;
        if (line.IsDraw)
            PaintOne(pDC, line, picture, fZoom, nScrollX, nScrollY);
    }
}

} // namespace crossline
