// CCL_CountDiamond: the diamond counting mark.
#include "CCL_CountDiamond.h"

#include "CLObjectType.h"
#include "MeasureStrings.h"

// Sets the type and name after the base constructor has set the shared defaults, and draws through
// DrawMark with the diamond outline.
CCL_CountDiamond::CCL_CountDiamond()
{
    m_nType = CL_COUNT_DIAMOND;
    m_strName = measure::LoadMeasureString(measure::kIdsCountDiamond);
}

CCL_CountDiamond::~CCL_CountDiamond() = default;

int CCL_CountDiamond::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    return DrawMark(pDC, fZoom, nScrollX, nScrollY, Shape::Diamond);
}
