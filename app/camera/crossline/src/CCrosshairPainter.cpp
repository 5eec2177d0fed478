// CCrosshairPainter: the live-video canvas's painter of the current camera's crosslines.
#include "CCrosshairPainter.h"

#include "crossline/CrossLinePainting.h"

void CCrosshairPainter::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    crossline::PaintCrossLines(pDC, m_pCamera, fZoom, nScrollX, nScrollY);
}
