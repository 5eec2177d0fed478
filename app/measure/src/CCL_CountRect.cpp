// CCL_CountRect: the square counting mark.
#include "CCL_CountRect.h"

#include "CLObjectType.h"
#include "MeasureStrings.h"

// Identifies the square mark by type and loaded name; position, size and hit testing come from the
// shared counting-mark base.
CCL_CountRect::CCL_CountRect()
{
    m_nType = CL_COUNT_RECT;
    m_strName = measure::LoadMeasureString(measure::kIdsCountRect);
}

CCL_CountRect::~CCL_CountRect() = default;

int CCL_CountRect::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    return DrawMark(pDC, fZoom, nScrollX, nScrollY, Shape::Square);
}
