// The objects of the in-process spreadsheet server ("Excel.Application"): the application,
// its workbook collection, workbooks, worksheet collections, worksheets, ranges, fonts,
// shape collections and shapes, each an IDispatch over the shared in-memory state. Members
// are reached by the DISPIDs of the automation interface the program drives.
#pragma once

#include "dispatch/DispatchObject.h"
#include "excel/WorkbookModel.h"

#include <memory>
#include <vector>

namespace office::excel {

// DISPIDs of the members the server has.
namespace dispid {
constexpr DISPID kWorkbooks = 0x23C;
constexpr DISPID kVersion = 0x188;
constexpr DISPID kAlertBeforeOverwriting = 0x3A2;
constexpr DISPID kDisplayAlerts = 0x157;
constexpr DISPID kQuit = 0x12E;
constexpr DISPID kAdd = 0xB5;
constexpr DISPID kClose = 0x115;
constexpr DISPID kCount = 0x76;
constexpr DISPID kWorksheets = 0x1EE;
constexpr DISPID kSaved = 0x12A;
constexpr DISPID kItem = 0xAA;
constexpr DISPID kCells = 0xEE;
constexpr DISPID kUsedRange = 0x19C;
constexpr DISPID kRange = 0xC5;
constexpr DISPID kShapes = 0x561;
constexpr DISPID kSaveAs = 0x785;
constexpr DISPID kRows = 0x102;
constexpr DISPID kMergeCells = 0xD0;
constexpr DISPID kRowHeight = 0x110;
constexpr DISPID kHeight = 0x7B;
constexpr DISPID kWidth = 0x7A;
constexpr DISPID kTop = 0x7E;
constexpr DISPID kLeft = 0x7F;
constexpr DISPID kFont = 0x92;
constexpr DISPID kColor = 0x63;
constexpr DISPID kAddPicture = 0x6BB;
constexpr DISPID kLockAspectRatio = 0x6A4;
constexpr DISPID kValue = 0x6;
} // namespace dispid

// The version the server reports; above "11.0", so its workbooks are Office Open XML.
inline constexpr wchar_t kVersionText[] = L"16.0";

struct OpenWorkbook {
    Workbook book;
    bool saved = false;
};

struct ExcelState {
    std::vector<std::shared_ptr<OpenWorkbook>> workbooks;
    bool displayAlerts = true;
    bool alertBeforeOverwriting = true;
};

// The base of the server's objects: the failure source.
class ExcelObject : public DispatchObject {
protected:
    const wchar_t* Source() const override { return L"Excel.Application"; }
};

class ExcelApplication : public ExcelObject {
public:
    ExcelApplication();

protected:
    HRESULT Dispatch(Call& call) override;

private:
    std::shared_ptr<ExcelState> m_state;
};

// A rectangle of one sheet; rowsView: the range's Rows collection.
struct RangeArea {
    std::shared_ptr<OpenWorkbook> workbook;
    size_t sheet = 0;
    int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;
    bool rowsView = false;

    Sheet& Target() const { return workbook->book.sheets.at(sheet); }
};

IDispatch* NewWorkbooks(std::shared_ptr<ExcelState> state);
IDispatch* NewWorkbook(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenWorkbook> workbook);
IDispatch* NewWorksheet(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenWorkbook> workbook,
                        size_t sheet);
IDispatch* NewRange(RangeArea area);
IDispatch* NewShapes(std::shared_ptr<OpenWorkbook> workbook, size_t sheet);

// The value put into a cell: a text that is a plain "C"-locale decimal number becomes that
// number with as many decimals shown; any other text stays text (never a formula).
void StoreValue(Cell& cell, const VARIANT& value, UINT index);

} // namespace office::excel
