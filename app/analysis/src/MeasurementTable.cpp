// The measurement table's header and rows.
#include "MeasurementTable.h"

#include "AppStrings.h"
#include "CCLObject.h"
#include "CCLPsToLine.h"
#include "CLObjectType.h"

namespace analysis {

namespace {

// Turns the drawn measuring objects into rows of text under a fixed nine-column header.
// MeasurementRows walks the list, NameId decides whether an object's kind is listed, and RowOf
// scales and formats its values. The order of these ids must match the order of the fields in
// RowOf, since header and rows are joined by position alone.
constexpr UINT kHeaderIds[9] = {47039, 47004, 47010, 47011, 47013, 47014, 47012, 47005, 47032};
constexpr UINT kIdsDistance = 47008;

// Slots of CCLObject::m_fValue.
enum ValueSlot { kAngle = 0, kLength, kWidth, kHeight, kPerimeter, kArea, kRadius, kDistance };

// The name id of a listed kind; 0 for kinds that give no row.
UINT NameId(int nType)
{
    switch (nType) {
    case CL_DISTANCE:
        return 47008;
    case CL_LINE:
        return 47003;
    case CL_ANGLE:
        return 47047;
    case CL_ANGLE4POINT:
        return 47113;
    case CL_PARALLEL:
        return 47007;
    case CL_RECTANGLE:
        return 47009;
    case CL_CIRCLE:
        return 47018;
    case CL_CIRCLE_D:
        return 47019;
    case CL_CIRCLE_T:
        return 47020;
    case CL_ELLIPSE:
        return 47021;
    case CL_CURVE:
        return 47022;
    case CL_POLYGON:
        return 47023;
    case CL_PSTOLINE:
        return 47117;
    case CL_DCCIRCLE:
        return 47017;
    case CL_CENCIRCLE:
        return 47016;
    default:
        return 0;
    }
}

// Lengths take the scale once, the area twice and the angle not at all. With scale 0.5, a length
// of 10 becomes 5 and an area of 200 becomes 50.
TableRow RowOf(const CCLObject& object, UINT nNameId)
{
    const int d = object.m_nDecimals;
    const float s = object.m_fScale;
    const float* v = object.m_fValue;
    const bool bAngle = object.m_nType == CL_ANGLE || object.m_nType == CL_ANGLE4POINT;
    // Parallels keep the figure for the length column in another slot than the other kinds.
    const float fLength = object.m_nType == CL_PARALLEL ? v[kDistance] : v[kLength];
    CString strName;
    strName.Format(L"_%d", object.m_nIndex);
    // Radius goes before area here, although the value slots have them the other way round.
    return TableRow{appcore::LoadAppString(nNameId) + strName,
                    FormatFixed(d, fLength * s),
                    FormatFixed(d, v[kWidth] * s),
                    FormatFixed(d, v[kHeight] * s),
                    FormatFixed(d, v[kPerimeter] * s),
                    FormatFixed(d, v[kRadius] * s),
                    FormatFixed(d, v[kArea] * s * s),
                    FormatFixed(d, v[kAngle]),
                    bAngle ? CString(L"°") : object.GetUnit()};
}

} // namespace

CString FormatFixed(int nDecimals, float fValue)
{
    CString strFormat, strValue;
    // Builds the format first: with 2 decimals the text becomes "%.2f", which prints 3.14159 as
    // 3.14.
    strFormat.Format(L"%%.%df", nDecimals);
    strValue.Format(strFormat, static_cast<double>(fValue));
    return strValue;
}

TableRow HeaderRow()
{
    TableRow row;
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = appcore::LoadAppString(kHeaderIds[i]);
    return row;
}

std::vector<TableRow> MeasurementRows(CList<CCLObject*, CCLObject*>* pObjects)
{
    std::vector<TableRow> rows;
    if (pObjects == nullptr)
        return rows;
    for (POSITION pos = pObjects->GetHeadPosition(); pos;) {
        const CCLObject* pObject = pObjects->GetNext(pos);
        // A null entry gets id 0 as well, so it is skipped like an unlisted kind.
        const UINT nNameId = pObject ? NameId(pObject->m_nType) : 0;
        if (nNameId == 0)
            continue;
        rows.push_back(RowOf(*pObject, nNameId));
        if (pObject->m_nType != CL_PSTOLINE)
            continue;
        // The cast relies on the type tag checked just above; only a CL_PSTOLINE object has
        // elements to read.
        const auto* pSet = static_cast<const CCLPsToLine*>(pObject);
        // Each element follows its parent directly and carries the distance name, with its own
        // index, scale and decimals.
        for (int i = 0; i < pSet->m_elements.GetSize(); ++i)
            rows.push_back(RowOf(pSet->m_elements[i], kIdsDistance));
    }
    return rows;
}

} // namespace analysis
