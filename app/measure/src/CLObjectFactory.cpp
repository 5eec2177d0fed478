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

#include <typeinfo>

namespace {

// Turns a numeric type code into a new measuring object, or into the class expected for that code
// in an object list. One constant table drives the three public functions, which all search it
// through FindType and answer null for an unknown code. Direct creation and list reading are
// separate columns because they can differ: CL_DISTANCE creates a CCLDistance directly but a
// CCLLine for a list.
typedef CCLObject* (*CreateFn)();

// T needs a default constructor and must convert to CCLObject*. The object comes from new, so
// whoever receives the pointer has to dispose of it.
template <class T>
CCLObject* Create()
{
    return new T;
}

// The class that reads a code's records in an object list: how to make one, and its type.
struct ListReader {
    CreateFn pfnCreate;
    const std::type_info* pClass;
};

// Taking both members from the same T keeps the created class and the reported type from drifting
// apart.
template <class T>
constexpr ListReader kReader{Create<T>, &typeid(T)};

constexpr ListReader kNoReader{nullptr, nullptr};

struct TypeEntry {
    int nType;
    CreateFn pfnClass; // the class the code names
    ListReader list;
};

// Every type code with its class; code 1 has no list reader.
const TypeEntry kTypes[] = {
    {CL_SCALE, Create<CCL_Scale>, kNoReader}, // never in an object list
    {CL_DISTANCE, Create<CCLDistance>, kReader<CCLLine>},
    {CL_LINE, Create<CCLLine>, kReader<CCLLine>},
    {CL_ANGLE, Create<CCLAngle>, kReader<CCLAngle>},
    {CL_ANGLE4POINT, Create<CCLAngle4Point>, kReader<CCLAngle4Point>},
    {CL_PARALLEL, Create<CCLParallel>, kReader<CCLParallel>},
    {CL_RECTANGLE, Create<CCLRectangle>, kReader<CCLRectangle>},
    {CL_CIRCLE, Create<CCLCircle>, kReader<CCLCircle>},
    {CL_CIRCLE_D, Create<CCLCircle_D>, kReader<CCLCircle_D>},
    {CL_CIRCLE_T, Create<CCLCircle_T>, kReader<CCLCircle_T>},
    {CL_ELLIPSE, Create<CCLEllipse>, kReader<CCLEllipse>},
    {CL_CURVE, Create<CCLCurve>, kReader<CCLCurve>},
    {CL_POLYGON, Create<CCLPolygon>, kReader<CCLPolygon>},
    {CL_TEXT, Create<CCLText>, kReader<CCLText>},
    {CL_COUNT_CIRCLE, Create<CCL_CountCircle>, kReader<CCL_CountCircle>},
    {CL_COUNT_DIAMOND, Create<CCL_CountDiamond>, kReader<CCL_CountDiamond>},
    {CL_COUNT_RECT, Create<CCL_CountRect>, kReader<CCL_CountRect>},
    {CL_BIAOCHI, Create<CCL_BiaoChi>, kReader<CCL_BiaoChi>},
    {CL_PSTOLINE, Create<CCLPsToLine>, kReader<CCLPsToLine>},
    {CL_ARROW, Create<CCLArrow>, kReader<CCLArrow>},
    {CL_DCCIRCLE, Create<CDCcircle>, kReader<CDCcircle>},
    {CL_CENCIRCLE, Create<CCENcircle>, kReader<CCENcircle>},
};

// The scan stops at the first match, so a second row with the same code would never be reached.
// The result points into the static table and must not be deleted.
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

// CL_SCALE is found in the table but still yields null here, because its reader has no create
// function.
CCLObject* CreateCLObjectForList(int nType)
{
    const TypeEntry* pEntry = FindType(nType);
    return pEntry != nullptr && pEntry->list.pfnCreate != nullptr ? pEntry->list.pfnCreate()
                                                                  : nullptr;
}

// Null means either an unknown code or a code without a list reader. Compare the pointed-to
// type_info objects rather than their addresses, which the language does not promise to be unique.
const std::type_info* ListClassOf(int nType)
{
    const TypeEntry* pEntry = FindType(nType);
    return pEntry != nullptr ? pEntry->list.pClass : nullptr;
}
