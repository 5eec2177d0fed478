// The nine-column measurement table that every Office export writes: the header texts and one
// row per object of a listed kind (with a row per distance element after a point-to-line
// object), every number formatted with the object's decimals.
#pragma once

#include "mfc/CList.h"
#include "mfc/CString.h"

#include <array>
#include <vector>

class CCLObject;

namespace analysis {

using TableRow = std::array<CString, 9>;

// The header texts of the string table, columns A to I.
TableRow HeaderRow();
// The rows of the objects, in list order; none for a null or empty list.
std::vector<TableRow> MeasurementRows(CList<CCLObject*, CCLObject*>* pObjects);
// The value in fixed-point notation with that many decimals (COfficeExporter::FormatValue).
CString FormatFixed(int nDecimals, float fValue);

} // namespace analysis
