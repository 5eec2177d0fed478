// CCL_CountCircle: the circle counting mark.
#include "CCL_CountCircle.h"

#include "CLObjectType.h"
#include "MeasureStrings.h"

// Supplies the circle mark's type code and loaded name, and hands its drawing to the shared
// DrawMark with the circle shape.
CCL_CountCircle::CCL_CountCircle()
{
    m_nType = CL_COUNT_CIRCLE;
    m_strName = measure::LoadMeasureString(measure::kIdsCountCircle);
}

CCL_CountCircle::~CCL_CountCircle() = default;

int CCL_CountCircle::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    return DrawMark(pDC, fZoom, nScrollX, nScrollY, Shape::Circle);
}
