// The table of type codes and their classes.
#include "CLObjectFactory.h"

#include "CCLAngle.h"
#include "CCLAngle4Point.h"
#include "CCLDistance.h"
#include "CCLLine.h"
#include "CCLParallel.h"
#include "CCLText.h"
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

// Every type code; a null function is a class that registers here when it lands.
const TypeEntry kTypes[] = {
    {CL_SCALE, nullptr, nullptr}, // CCL_Scale; never in an object list
    {CL_DISTANCE, Create<CCLDistance>, Create<CCLLine>},
    {CL_LINE, Create<CCLLine>, Create<CCLLine>},
    {CL_ANGLE, Create<CCLAngle>, Create<CCLAngle>},
    {CL_ANGLE4POINT, Create<CCLAngle4Point>, Create<CCLAngle4Point>},
    {CL_PARALLEL, Create<CCLParallel>, Create<CCLParallel>},
    {CL_RECTANGLE, nullptr, nullptr}, // CCLRectangle
    {CL_CIRCLE, nullptr, nullptr},    // CCLCircle
    {CL_CIRCLE_D, nullptr, nullptr},  // CCLCircle_D
    {CL_CIRCLE_T, nullptr, nullptr},  // CCLCircle_T
    {CL_ELLIPSE, nullptr, nullptr},   // CCLEllipse
    {CL_CURVE, nullptr, nullptr},     // CCLCurve
    {CL_POLYGON, nullptr, nullptr},   // CCLPolygon
    {CL_TEXT, Create<CCLText>, Create<CCLText>},
    {CL_COUNT_CIRCLE, nullptr, nullptr},  // counting mark, circle kind
    {CL_COUNT_DIAMOND, nullptr, nullptr}, // counting mark, diamond kind
    {CL_COUNT_RECT, nullptr, nullptr},    // counting mark, square kind
    {CL_BIAOCHI, nullptr, nullptr},       // CCL_BiaoChi
    {CL_PSTOLINE, nullptr, nullptr},      // CCLPsToLine
    {CL_ARROW, nullptr, nullptr},         // CCLArrow
    {CL_DCCIRCLE, nullptr, nullptr},      // CDCcircle
    {CL_CENCIRCLE, nullptr, nullptr},     // CCENcircle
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
