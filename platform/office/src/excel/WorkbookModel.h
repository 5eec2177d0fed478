// The workbook the spreadsheet server holds in memory: sheets of cells (text, number, boolean,
// formula with its cached value), merged areas, row heights, column widths, font colours and
// pictures anchored to a cell. Rows and columns count from 1.
#pragma once

#include "win32/types.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace office::excel {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr double kDefaultRowHeight = 15.0;   // points
constexpr double kDefaultColumnWidth = 8.43; // characters of the default font

struct Cell {
    enum class Kind { Blank, Text, Number, Boolean, Formula };
    Kind kind = Kind::Blank;
    std::wstring text;        // Text; a Formula's cached text result
    double number = 0.0;      // Number, Boolean (0 or 1); a Formula's cached number
    bool textResult = false;  // a Formula whose cached value is text
    std::wstring formula;     // without the leading '='
    std::string numberFormat; // "" for General
    bool hasColor = false;
    DWORD color = 0; // the font colour, as 0x00BBGGRR (a COLORREF)
};

struct Merge {
    int firstRow, firstColumn, lastRow, lastColumn;
};

struct Picture {
    std::string bytes; // the file as inserted
    int row = 1;       // the cell of the top-left corner
    int column = 1;
    double xOffset = 0.0; // pixels from the cell's left and top
    double yOffset = 0.0;
    double width = 0.0; // pixels
    double height = 0.0;
};

struct Sheet {
    std::wstring name;
    std::map<std::pair<int, int>, Cell> cells; // (row, column)
    std::vector<Merge> merges;
    std::map<int, double> rowHeights;   // points
    std::map<int, double> columnWidths; // characters
    std::vector<Picture> pictures;
    double defaultRowHeight = kDefaultRowHeight;

    double RowHeight(int row) const;
    double ColumnWidthPoints(int column) const;
    // Sum of the heights of rows first..last, in points.
    double RowsHeight(int first, int last) const;
    double ColumnsWidth(int first, int last) const;
    // First and last row that hold a cell or a merged area; (1, 1) for an empty sheet.
    std::pair<int, int> UsedRows() const;
};

struct Workbook {
    std::vector<Sheet> sheets;
};

// A new workbook's sheets: "Sheet1" to "Sheet3".
Workbook NewWorkbook();

// Reads a package written by this server, by openpyxl or by the office suites. False with a
// reason when the bytes do not parse or hold what the server cannot carry (charts, pivot
// tables, macros, tables, comments, drawn shapes).
bool ReadWorkbook(const std::string& bytes, Workbook* workbook, std::wstring* reason);

// Writes the workbook as an .xlsx package to path (beside it first, then renamed over it).
bool WriteWorkbook(const Workbook& workbook, const std::string& path, std::wstring* reason);

// The column letters of a column number ("A", "AB") and the reverse for a cell name ("B12").
std::string ColumnName(int column);
bool ParseCellName(const std::string& name, int* row, int* column);

// Column width in characters to pixels, as the spreadsheet shows it.
double ColumnPixels(double characters);

} // namespace office::excel
