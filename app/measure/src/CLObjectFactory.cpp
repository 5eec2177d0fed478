// The table of type codes and their classes.
#include "CLObjectFactory.h"

#include "CCENcircle.h"
#include "CCLAngle.h"
#include "CCLAngle4Point.h"
#include "CCLArrow.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
#include "CCLCircle_T.h"
#include "CCLCurve.h"
#include "CCLDistance.h"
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
#include "CCL_Scale.h"
#include "CDCcircle.h"
#include "CLObjectType.h"

namespace {

typedef CCLObject* (*CreateFn)();

template <class T>
CCLObject* Create()
{
    return new T;
}

struct TypeEntry {
    int nType;
    CreateFn pfnClass; // the class the code names
    CreateFn pfnList;  // the class that reads the code's records in an object list
};

// Every type code with its class; code 1 has no list reader.
const TypeEntry kTypes[] = {
    {CL_SCALE, Create<CCL_Scale>, nullptr}, // never in an object list
    {CL_DISTANCE, Create<CCLDistance>, Create<CCLLine>},
    {CL_LINE, Create<CCLLine>, Create<CCLLine>},
    {CL_ANGLE, Create<CCLAngle>, Create<CCLAngle>},
    {CL_ANGLE4POINT, Create<CCLAngle4Point>, Create<CCLAngle4Point>},
    {CL_PARALLEL, Create<CCLParallel>, Create<CCLParallel>},
    {CL_RECTANGLE, Create<CCLRectangle>, Create<CCLRectangle>},
    {CL_CIRCLE, Create<CCLCircle>, Create<CCLCircle>},
    {CL_CIRCLE_D, Create<CCLCircle_D>, Create<CCLCircle_D>},
    {CL_CIRCLE_T, Create<CCLCircle_T>, Create<CCLCircle_T>},
    {CL_ELLIPSE, Create<CCLEllipse>, Create<CCLEllipse>},
    {CL_CURVE, Create<CCLCurve>, Create<CCLCurve>},
    {CL_POLYGON, Create<CCLPolygon>, Create<CCLPolygon>},
    {CL_TEXT, Create<CCLText>, Create<CCLText>},
    {CL_COUNT_CIRCLE, Create<CCL_CountCircle>, Create<CCL_CountCircle>},
    {CL_COUNT_DIAMOND, Create<CCL_CountDiamond>, Create<CCL_CountDiamond>},
    {CL_COUNT_RECT, Create<CCL_CountRect>, Create<CCL_CountRect>},
    {CL_BIAOCHI, Create<CCL_BiaoChi>, Create<CCL_BiaoChi>},
    {CL_PSTOLINE, Create<CCLPsToLine>, Create<CCLPsToLine>},
    {CL_ARROW, Create<CCLArrow>, Create<CCLArrow>},
    {CL_DCCIRCLE, Create<CDCcircle>, Create<CDCcircle>},
    {CL_CENCIRCLE, Create<CCENcircle>, Create<CCENcircle>},
};

const TypeEntry* FindType(int nType)
{
    for (const TypeEntry& entry : kTypes) {
        if (entry.nType == nType)
            return &entry;
    }
    return nullptr;
}

} // namespace

CCLObject* CreateCLObject(int nType)
{
    const TypeEntry* pEntry = FindType(nType);
    return pEntry != nullptr && pEntry->pfnClass != nullptr ? pEntry->pfnClass() : nullptr;
}

CCLObject* CreateCLObjectForList(int nType)
{
    const TypeEntry* pEntry = FindType(nType);
    return pEntry != nullptr && pEntry->pfnList != nullptr ? pEntry->pfnList() : nullptr;
}
