// Geometry and names of the in-memory workbook.
#include "excel/WorkbookModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace office::excel {

// Turns the sparse size maps of a sheet into positions and converts between column numbers,
// letters and cell names. A row or column without an entry has the default size. Row heights are
// in points already; column widths are in characters, become whole pixels here and then points at
// 0.75 each, so the default 8.43 gives 59 + 5 = 64 pixels, or 48 points.
double ColumnPixels(double characters)
{
    // Seven-pixel digits with five pixels of padding, as the default font gives.
    if (characters <= 0)
        return 0;
    return characters < 1 ? std::floor(characters * 12 + 0.5)
                          : std::floor(characters * 7 + 0.5) + 5;
}

double Sheet::RowHeight(int row) const
{
    const auto it = rowHeights.find(row);
    return it == rowHeights.end() ? defaultRowHeight : it->second;
}

double Sheet::ColumnWidthPoints(int column) const
{
    const auto it = columnWidths.find(column);
    return ColumnPixels(it == columnWidths.end() ? kDefaultColumnWidth : it->second) * 0.75;
}

double Sheet::RowsHeight(int first, int last) const
{
    double total = (last - first + 1) * defaultRowHeight;
    // Visits only rows with their own height and adds the difference from the default: rows 1 to 3
    // with row 2 at 20 give 45 + 5 = 50.
    for (auto it = rowHeights.lower_bound(first); it != rowHeights.end() && it->first <= last; ++it)
        total += it->second - defaultRowHeight;
    return total;
}

double Sheet::ColumnsWidth(int first, int last) const
{
    const double standard = ColumnPixels(kDefaultColumnWidth) * 0.75;
    double total = (last - first + 1) * standard;
    for (auto it = columnWidths.lower_bound(first); it != columnWidths.end() && it->first <= last;
         ++it)
        total += ColumnPixels(it->second) * 0.75 - standard;
    return total;
}

std::pair<int, int> Sheet::UsedRows() const
{
    // Both start outside the valid rows, so the first hit replaces them and a last of 0 means that
    // nothing was found.
    int first = kMaxRows + 1;
    int last = 0;
    for (const auto& [position, cell] : cells) {
        first = std::min(first, position.first);
        last = std::max(last, position.first);
    }
    for (const Merge& merge : merges) {
        first = std::min(first, merge.firstRow);
        last = std::max(last, merge.lastRow);
    }
    if (last == 0)
        return {1, 1};
    return {first, last};
}

Workbook NewWorkbook()
{
    Workbook workbook;
    for (const wchar_t* name : {L"Sheet1", L"Sheet2", L"Sheet3"})
        workbook.sheets.push_back(Sheet{name, {}, {}, {}, {}, {}, kDefaultRowHeight});
    return workbook;
}

std::string ColumnName(int column)
{
    std::string name;
    while (column > 0) {
        // Letters have no zero digit, hence the minus 1: 28 gives 'B', then 27 / 26 = 1 gives 'A',
        // so "AB".
        const int digit = (column - 1) % 26;
        name.insert(name.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

bool ParseCellName(const std::string& name, int* row, int* column)
{
    size_t i = 0;
    long c = 0;
    long r = 0;
    if (i < name.size() && name[i] == '$')
        ++i;
    const size_t lettersStart = i;
    for (; i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])); ++i) {
        c = c * 26 + (std::toupper(static_cast<unsigned char>(name[i])) - 'A' + 1);
        // Tested at each letter, so c cannot overflow on long input; "XFD", column 16384, is the
        // last accepted.
        if (c > kMaxColumns)
            return false;
    }
    if (i == lettersStart || i - lettersStart > 3)
        return false;
    if (i < name.size() && name[i] == '$')
        ++i;
    const size_t digitsStart = i;
    for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
        r = r * 10 + (name[i] - '0');
        if (r > kMaxRows)
            return false;
    }
    // Rejects "B", "B0" and "B12x". The outputs are written only on success.
    if (i != name.size() || i == digitsStart || r < 1)
        return false;
    *row = static_cast<int>(r);
    *column = static_cast<int>(c);
    return true;
}

} // namespace office::excel
