// COfficeExporter: the Excel and Word exports of the measurement table through Office
// automation, and the ODBC driver test that decides whether Excel is installed.
//
// Automation failures are caught at each export's boundary: every wrapper is released on the
// way out, the user sees one message and no file is listed or opened.
#include "COfficeExporter.h"

#include "AppStrings.h"
#include "MeasurementTable.h"
#include "OfficeAutomation.h"
#include "ProgramFolders.h"
#include "WordSteps.h"
#include "store/CounterKind.h"

#include "core/StringConv.h"
#include "win32/file.h"
#include "win32/odbcinst.h"
#include "win32/shellapi.h"
#include "win32/window.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using analysis::Call;
using analysis::CallForObject;
using analysis::GetObject;
using analysis::Variant;

constexpr UINT kIdsNoExcel = 47040;
constexpr UINT kIdsNoExcelServer = 47041;
constexpr UINT kIdsNoWordServer = 47046;
constexpr UINT kIdsOpenElsewhere = 47150;
// SQLGetInstalledDrivers takes the buffer length as a WORD, so a larger size must still stay
// within 65535.
constexpr WORD kDriverBufferSize = 2000;

// Excel members.
constexpr DISPID kXlWorkbooks = 0x23C, kXlAlertBeforeOverwriting = 0x3A2, kXlDisplayAlerts = 0x157,
                 kXlQuit = 0x12E, kXlAdd = 0xB5, kXlClose = 0x115, kXlWorksheets = 0x1EE,
                 kXlSaved = 0x12A, kXlItem = 0xAA, kXlCells = 0xEE, kXlUsedRange = 0x19C,
                 kXlRange = 0xC5, kXlShapes = 0x561, kXlSaveAs = 0x785, kXlRows = 0x102,
                 kXlCount = 0x76, kXlMergeCells = 0xD0, kXlRowHeight = 0x110, kXlHeight = 0x7B,
                 kXlWidth = 0x7A, kXlTop = 0x7E, kXlLeft = 0x7F, kXlFont = 0x92, kXlColor = 0x63,
                 kXlAddPicture = 0x6BB, kXlLockAspectRatio = 0x6A4, kXlValue = 0x6;

// A directory counts as missing, and so does a path whose attributes cannot be read.
bool FileExists(const CString& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributesW(strPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Builds an A1-style reference: column "I" and row 12 give "I12".
CString Cell(LPCWSTR pszColumn, int nRow)
{
    CString strCell;
    strCell.Format(L"%s%d", pszColumn, nRow);
    return strCell;
}

// Item is a property with arguments, so the call carries row and column first and the new value
// last. Both indices count from 1 and are relative to the object passed in: the sheet's cells in
// WriteWorkbook, a single row's range in PutCounterSummary.
void PutCell(COleDispatchDriver& cells, int nRow, int nColumn, const CString& strText)
{
    static const BYTE parms[] = VTS_I4 VTS_I4 VTS_BSTR;
    cells.InvokeHelper(kXlItem, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, nRow, nColumn,
                       strText.GetString());
}

// Excel columns count from 1, so element 0 of the row lands in column A.
void PutRow(COleDispatchDriver& cells, int nRow, const analysis::TableRow& row)
{
    for (size_t i = 0; i < row.size(); ++i)
        PutCell(cells, nRow, static_cast<int>(i) + 1, row[i]);
}

// Sheets are looked up by name, not by position. A workbook used as source therefore needs a
// Sheet1, and also a Sheet2 as soon as the list of counter kinds is not empty, even if no kind in
// it has marks.
COleDispatchDriver Sheet(COleDispatchDriver& workbook, LPCWSTR pszName)
{
    COleDispatchDriver sheets = GetObject(workbook, kXlWorksheets);
    return CallForObject(sheets, kXlItem, DISPATCH_PROPERTYGET, {Variant(CString(pszName))});
}

// The picture fills the merged row A:I of 397 points.
void PutPicture(COleDispatchDriver& sheet, int nRow, const CString& strPicture)
{
    COleDispatchDriver range =
        CallForObject(sheet, kXlRange, DISPATCH_PROPERTYGET,
                      {Variant(Cell(L"A", nRow)), Variant(Cell(L"I", nRow))});
    Call(range, kXlMergeCells, DISPATCH_PROPERTYPUT, {Variant::Bool(true)});
    // The height has to be set before the four reads below, because they supply the rectangle the
    // picture is stretched to. Excel limits a row to 409 points.
    range.SetProperty(kXlRowHeight, VT_R4, 397.0f);
    double dHeight = 0, dWidth = 0, dTop = 0, dLeft = 0;
    range.GetProperty(kXlHeight, VT_R8, &dHeight);
    range.GetProperty(kXlWidth, VT_R8, &dWidth);
    range.GetProperty(kXlTop, VT_R8, &dTop);
    range.GetProperty(kXlLeft, VT_R8, &dLeft);
    COleDispatchDriver shapes = GetObject(sheet, kXlShapes);
    static const BYTE parms[] = VTS_BSTR VTS_I4 VTS_I4 VTS_R4 VTS_R4 VTS_R4 VTS_R4;
    LPDISPATCH pShape = nullptr;
    // The 0 and 1 after the path mean not linked to the file but saved with the document, so the
    // workbook does not depend on the picture file afterwards.
    shapes.InvokeHelper(kXlAddPicture, DISPATCH_METHOD, VT_DISPATCH, &pShape, parms,
                        strPicture.GetString(), 0, 1, static_cast<float>(dLeft),
                        static_cast<float>(dTop), static_cast<float>(dWidth),
                        static_cast<float>(dHeight));
    // The wrapper takes over the reference returned by the call and releases it at the end of the
    // scope.
    COleDispatchDriver shape(pShape);
    // The picture already has the size of the merged range; without the lock its width and height
    // can be changed independently of each other.
    shape.SetProperty(kXlLockAspectRatio, VT_I4, 0);
}

// The counter summary on Sheet2 from row 3: one coloured row per kind that has marks.
void PutCounterSummary(COleDispatchDriver& workbook, std::vector<CounterKind*>& kinds)
{
    COleDispatchDriver sheet = Sheet(workbook, L"Sheet2");
    // The row number moves on after a written row and not after a skipped kind, so the list has no
    // gaps. Type 15 with 4 marks, type 16 with 0 and type 17 with 2 fill rows 3 and 4.
    int nRow = 3;
    for (const CounterKind* pKind : kinds) {
        if (pKind == nullptr || pKind->count < 1)
            continue;
        UINT nNameId = 0;
        const wchar_t* pszSymbol = nullptr;
        switch (pKind->type) {
        case 15:
            nNameId = 47024, pszSymbol = L"●";
            break;
        case 16:
            nNameId = 47026, pszSymbol = L"◆";
            break;
        case 17:
            nNameId = 47025, pszSymbol = L"■";
            break;
        default:
            // Inside the switch this continues the loop over the kinds, so an unlisted type takes
            // up no row.
            continue;
        }
        COleDispatchDriver range =
            CallForObject(sheet, kXlRange, DISPATCH_PROPERTYGET,
                          {Variant(Cell(L"A", nRow)), Variant(Cell(L"D", nRow))});
        COleDispatchDriver font = GetObject(range, kXlFont);
        CString strColor, strCount;
        // The colour goes to Excel as decimal text: the value 0x0000FF is sent as "255".
        strColor.Format(L"%u", static_cast<unsigned>(pKind->color));
        Call(font, kXlColor, DISPATCH_PROPERTYPUT, {Variant(strColor)});
        strCount.Format(L"%d", pKind->count);
        // Indices are relative to the range, so 1, 1 is column A of row nRow. Column C stays
        // untouched and the count goes to column D.
        PutCell(range, 1, 1, appcore::LoadAppString(nNameId));
        PutCell(range, 1, 2, pszSymbol);
        PutCell(range, 1, 4, strCount);
        ++nRow;
    }
}

// Whether the first cell of the sheet holds nothing.
bool FirstCellEmpty(COleDispatchDriver& sheet)
{
    COleDispatchDriver first =
        CallForObject(sheet, kXlRange, DISPATCH_PROPERTYGET, {Variant(CString(L"A1"))});
    // The variant may receive a string that belongs to this function, which is why it is
    // initialised here and cleared once bEmpty has been worked out.
    VARIANT value;
    VariantInit(&value);
    first.GetProperty(kXlValue, VT_VARIANT, &value);
    const bool bEmpty =
        value.vt == VT_EMPTY || (value.vt == VT_BSTR && SysStringLen(value.bstrVal) == 0);
    VariantClear(&value);
    return bEmpty;
}

// Whether a window of another program shows the workbook (its title is the file name): the
// new workbook would replace a file that program holds.
bool OpenElsewhere(const CString& strTarget)
{
    const int nSlash = strTarget.ReverseFind(L'/');
    return ::FindWindowW(nullptr, strTarget.Mid(nSlash + 1)) != nullptr;
}

} // namespace

CString COfficeExporter::FormatValue(int nDecimals, float fValue)
{
    return analysis::FormatFixed(nDecimals, fValue);
}

// The walk stops at the list's empty name or at the end of what the call filled, whichever
// comes first.
CString COfficeExporter::FindExcelOdbcDriver()
{
    // The driver list arrives as narrow names, each ended by a zero byte, with an empty name
    // closing the list.
    char szBuffer[kDriverBufferSize] = {};
    WORD cbUsed = 0;
    if (!SQLGetInstalledDrivers(szBuffer, kDriverBufferSize, &cbUsed))
        return CString();
    // Clamping to the buffer size keeps the walk inside szBuffer even if the reported length is
    // larger.
    const size_t nEnd = std::min<size_t>(cbUsed, kDriverBufferSize);
    for (size_t i = 0; i < nEnd && szBuffer[i] != '\0';) {
        // The search for the terminator is bounded too, so a last name that was cut off ends at
        // nEnd.
        const size_t nLength = strnlen(szBuffer + i, nEnd - i);
        const std::string name(szBuffer + i, nLength);
        // The match is case-sensitive and accepts the word anywhere in the name; the first match
        // wins.
        if (name.find("Excel") != std::string::npos)
            return CString(platform::core::Utf8ToWide(name).c_str());
        // One more than the length steps over the terminator: a two-letter name at 0 puts the next
        // name at 3.
        i += nLength + 1;
    }
    return CString();
}

void COfficeExporter::ExportToExcel(CString strTarget, CString strPicture)
{
    // Either list alone is enough for an export, so the code further down has to cope with the
    // other one being null.
    if (m_pObjectList == nullptr && m_pCounterKinds == nullptr)
        return;
    // These tests come before Excel is started, so a refused export leaves no server process
    // behind.
    if (FindExcelOdbcDriver().IsEmpty()) {
        analysis::ShowExportMessage(kIdsNoExcel);
        return;
    }
    if (OpenElsewhere(strTarget)) {
        analysis::ShowExportMessage(appcore::LoadAppString(kIdsOpenElsewhere) + L"\n" + strTarget);
        return;
    }
    // Declared outside the try block, the application wrapper outlives the workbook, sheet and
    // range wrappers, which are local to WriteWorkbook and its helpers and are released first when
    // an exception unwinds.
    COleDispatchDriver excel;
    if (!excel.CreateDispatch(L"Excel.Application")) {
        analysis::ShowExportMessage(kIdsNoExcelServer);
        return;
    }
    try {
        WriteWorkbook(excel, strTarget, strPicture);
    } catch (CException* e) {
        analysis::ReportAutomationFailure(e);
        return;
    }
    // Reached after WriteWorkbook has saved, closed and told Excel to quit, so the shell opens a
    // finished file.
    analysis::ListExportedFile(strTarget);
    ::ShellExecuteW(nullptr, L"open", strTarget, nullptr, nullptr, SW_SHOW);
}

// Builds the workbook from top to bottom with one running row number, then saves it under the
// target name. Exceptions pass through to ExportToExcel.
void COfficeExporter::WriteWorkbook(COleDispatchDriver& excel, const CString& strTarget,
                                    const CString& strPicture)
{
    const int nLanguage = analysis::LanguageNumber();
    // An existing target is extended, while a new one starts from the template for the language.
    // This must be known before the source is chosen, and again for the A1 check below.
    const bool bExisting = FileExists(strTarget);
    CString strSource = strTarget;
    if (!bExisting)
        strSource.Format(L"%sTemplate%d.xls", appcore::ProgramFolder().GetString(), nLanguage);
    // Workbooks.Add with a path creates a new workbook with that file's content instead of opening
    // the file itself, so neither template nor target changes before SaveAs.
    COleDispatchDriver workbooks = GetObject(excel, kXlWorkbooks);
    COleDispatchDriver workbook =
        CallForObject(workbooks, kXlAdd, DISPATCH_METHOD, {Variant(strSource)});
    COleDispatchDriver sheet = Sheet(workbook, L"Sheet1");
    COleDispatchDriver cells = GetObject(sheet, kXlCells);
    COleDispatchDriver used = GetObject(sheet, kXlUsedRange);
    COleDispatchDriver usedRows = GetObject(used, kXlRows);
    // This is the number of rows in the used range, not the number of its last row. The two agree
    // when the range begins at row 1.
    LONG nUsed = 0;
    usedRows.GetProperty(kXlCount, VT_I4, &nUsed);
    // The blank makes the used range begin at row 1; a value already in A1 stays.
    if (bExisting && nUsed == 1 && FirstCellEmpty(sheet))
        PutCell(cells, 1, 1, L" ");
    // First free row below the present content: five used rows give row 6.
    int nRow = nUsed + 1;
    if (!strPicture.IsEmpty()) {
        PutPicture(sheet, nRow++, strPicture);
        PutRow(cells, nRow++, analysis::HeaderRow());
    }
    m_nInsertPosition = analysis::TemplatePosition(L"ExcelTemplate%d", nLanguage);
    // The header appears here when the rows start right below the template's heading. With
    // position 5, a fresh template with five used rows gives nRow 6 and gets it; a file that
    // already has eight used rows gives 9 and does not.
    if (nRow == m_nInsertPosition + 1)
        PutRow(cells, nRow++, analysis::HeaderRow());
    // m_pObjectList can be null here, when counter kinds are all there is to export.
    for (const analysis::TableRow& row : analysis::MeasurementRows(m_pObjectList))
        PutRow(cells, nRow++, row);
    if (m_pCounterKinds != nullptr && !m_pCounterKinds->empty())
        PutCounterSummary(workbook, *m_pCounterKinds);
    // Marked as saved and with alerts off, the workbook replaces an existing target without a
    // prompt, which would otherwise hold up the automation call.
    workbook.SetProperty(kXlSaved, VT_BOOL, TRUE);
    excel.SetProperty(kXlAlertBeforeOverwriting, VT_BOOL, FALSE);
    excel.SetProperty(kXlDisplayAlerts, VT_BOOL, FALSE);
    static const BYTE saveParms[] = VTS_BSTR;
    sheet.InvokeHelper(kXlSaveAs, DISPATCH_METHOD, VT_EMPTY, nullptr, saveParms,
                       strTarget.GetString());
    // The workbooks are closed before Quit, and Quit is the last call made on the server;
    // ExportToExcel then releases its own reference.
    workbooks.InvokeHelper(kXlClose, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    excel.InvokeHelper(kXlQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Follows the same frame as the Excel export, but does not check the lists first and does not open
// the saved file through the shell.
void COfficeExporter::ExportToWord(CString strTarget, CString strPicture)
{
    COleDispatchDriver word;
    if (!word.CreateDispatch(L"Word.Application")) {
        analysis::ShowExportMessage(kIdsNoWordServer);
        return;
    }
    try {
        WriteDocument(word, strTarget, strPicture);
    } catch (CException* e) {
        analysis::ReportAutomationFailure(e);
        return;
    }
    analysis::ListExportedFile(strTarget);
}

void COfficeExporter::WriteDocument(COleDispatchDriver& app, const CString& strTarget,
                                    const CString& strPicture)
{
    namespace word = analysis::word;
    // Stays empty unless a template is wanted, and is passed to AddDocument either way.
    CString strTemplate;
    if (m_bUseTemplate == 1)
        strTemplate.Format(L"%sTemplate%d.dot", appcore::ProgramFolder().GetString(),
                           m_nTemplateNumber);
    word::AddDocument(app, strTemplate);
    // The active document and the selection are fetched after AddDocument, so that they refer to
    // the new document.
    COleDispatchDriver document = GetObject(app, word::kActiveDocument);
    COleDispatchDriver selection = GetObject(app, word::kSelection);
    if (m_bUseTemplate == 1) {
        m_nInsertPosition = analysis::TemplatePosition(L"WordTemplate%d", m_nTemplateNumber);
        // Moves the insertion point down by the template's line count, so that the picture and
        // table go below its heading.
        word::Move(selection, word::kMoveDown, word::kUnitLine, m_nInsertPosition);
    }
    if (!strPicture.IsEmpty())
        word::AddPicture(selection, strPicture, m_fPictureScale);
    // Puts the insertion point behind the picture, and the line break then separates it from the
    // table.
    word::Move(selection, word::kMoveRight, word::kUnitCharacter, 1);
    word::TypeText(selection, L"\n");
    WriteWordTable(document, selection);
    word::SaveDocument(document, strTarget);
}

void COfficeExporter::WriteWordTable(COleDispatchDriver& document, COleDispatchDriver& selection)
{
    namespace word = analysis::word;
    word::AddTable(document, selection, 2, 9);
    word::ApplyGridStyle(document);
    word::TypeRow(selection, analysis::HeaderRow());
    // The row is added before it is typed, so the last measurement leaves no extra row behind it.
    for (const analysis::TableRow& row : analysis::MeasurementRows(m_pObjectList)) {
        word::NewRowBelow(selection);
        word::TypeRow(selection, row);
    }
}

void COfficeExporter::ExportPicturesToWordTemplate(CString strTarget)
{
    COleDispatchDriver word;
    if (!word.CreateDispatch(L"Word.Application")) {
        analysis::ShowExportMessage(kIdsNoWordServer);
        return;
    }
    try {
        WritePictureDocument(word, strTarget);
    } catch (CException* e) {
        analysis::ReportAutomationFailure(e);
        return;
    }
    analysis::ListExportedFile(strTarget);
}

// Two pictures share a line: five blanks follow a picture at an even place, two paragraph
// marks one at an odd place.
void COfficeExporter::WritePictureDocument(COleDispatchDriver& app, const CString& strTarget)
{
    namespace word = analysis::word;
    // The template is used here whatever m_bUseTemplate says.
    CString strTemplate;
    strTemplate.Format(L"%sTemplate%d.dot", appcore::ProgramFolder().GetString(),
                       m_nTemplateNumber);
    word::AddDocument(app, strTemplate, true);
    COleDispatchDriver document = GetObject(app, word::kActiveDocument);
    COleDispatchDriver selection = GetObject(app, word::kSelection);
    m_nInsertPosition = analysis::TemplatePosition(L"WordTemplate%d", m_nTemplateNumber);
    word::Move(selection, word::kMoveDown, word::kUnitLine, m_nInsertPosition);
    COleDispatchDriver paragraph = GetObject(selection, word::kParagraphFormat);
    // Width and height are converted from centimetres to Word's points. Every picture gets the
    // same box, whatever its own proportions.
    const float fWidth = static_cast<float>(m_nPictureWidth) * word::kPointsPerCm;
    const float fHeight = static_cast<float>(m_nPictureHeight) * word::kPointsPerCm;
    // Without a path array the count is 0, and the document is still saved with just the
    // template's content.
    const int nCount = m_pPicturePaths ? m_nPictureCount : 0;
    for (int i = 0; i < nCount; ++i) {
        // The alignment applies to the paragraph that holds the selection at that moment, so it is
        // set again in each pass.
        paragraph.SetProperty(word::kAlignment, VT_I4, word::kAlignCenter);
        word::AddSizedPicture(selection, m_pPicturePaths[i], fWidth, fHeight);
        word::Move(selection, word::kMoveRight, word::kUnitCharacter, 1);
        // With three pictures, 0 and 1 share the first line and 2 stands on the next one, followed
        // by its blanks.
        if (i % 2 == 1) {
            word::TypeParagraph(selection);
            word::TypeParagraph(selection);
        } else {
            word::TypeText(selection, L"     ");
        }
    }
    word::SaveDocument(document, strTarget);
}
