// Typed copies of measurement objects by their type code.
#include "CanvasInternal.h"

#include "CCENcircle.h"
#include "CCLAngle.h"
#include "CCLAngle4Point.h"
#include "CCLArrow.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
#include "CCLCircle_T.h"
#include "CCLCurve.h"
#include "CCLEllipse.h"
#include "CCLLine.h"
#include "CCLParallel.h"
#include "CCLPolygon.h"
#include "CCLPsToLine.h"
#include "CCLRectangle.h"
#include "CCLText.h"
#include "CCL_BiaoChi.h"
#include "CCL_CountCircle.h"
#include "CCL_CountDiamond.h"
#include "CCL_CountRect.h"
#include "CDCcircle.h"
#include "CLObjectType.h"

namespace canvas {

namespace {

// A copy when src is of class T (or derived from it), else nullptr: a list never pairs a type
// code with an object of another class, but a mismatch must not be copied as if it did.
template <class T>
CCLObject* CopyAs(const CCLObject& src)
{
    const auto* pTyped = dynamic_cast<const T*>(&src);
    return pTyped ? new T(*pTyped) : nullptr;
}

} // namespace

CCLObject* CopyCLObjectByType(const CCLObject& src)
{
    switch (src.m_nType) {
    case CL_DISTANCE:
    case CL_LINE:
        return CopyAs<CCLLine>(src);
    case CL_ANGLE:
        return CopyAs<CCLAngle>(src);
    case CL_ANGLE4POINT:
        return CopyAs<CCLAngle4Point>(src);
    case CL_PARALLEL:
        return CopyAs<CCLParallel>(src);
    case CL_RECTANGLE:
        return CopyAs<CCLRectangle>(src);
    case CL_CIRCLE:
        return CopyAs<CCLCircle>(src);
    case CL_CIRCLE_D:
        return CopyAs<CCLCircle_D>(src);
    case CL_CIRCLE_T:
        return CopyAs<CCLCircle_T>(src);
    case CL_ELLIPSE:
        return CopyAs<CCLEllipse>(src);
    case CL_CURVE:
        return CopyAs<CCLCurve>(src);
    case CL_POLYGON:
        return CopyAs<CCLPolygon>(src);
    case CL_TEXT:
        return CopyAs<CCLText>(src);
    case CL_COUNT_CIRCLE:
        return CopyAs<CCL_CountCircle>(src);
    case CL_COUNT_DIAMOND:
        return CopyAs<CCL_CountDiamond>(src);
    case CL_COUNT_RECT:
        return CopyAs<CCL_CountRect>(src);
    case CL_BIAOCHI:
        return CopyAs<CCL_BiaoChi>(src);
    case CL_PSTOLINE:
        return CopyAs<CCLPsToLine>(src);
    case CL_ARROW:
        return CopyAs<CCLArrow>(src);
    case CL_DCCIRCLE:
        return CopyAs<CDCcircle>(src);
    case CL_CENCIRCLE:
        return CopyAs<CCENcircle>(src);
    default:
        return nullptr;
    }
}

} // namespace canvas
