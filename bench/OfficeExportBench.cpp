// A 5,000-row measurement table into a workbook: through the automation path the exports use
// (COleDispatchDriver calls by DISPID into the in-process "Excel.Application", which writes
// the saved workbook with libxlsxwriter) against libxlsxwriter writing the same cells, with
// the same number formats, directly. Both contenders run in every round, interleaved, and the
// summary prints automation / direct.
#include "BenchSupport.h"

#include "core/StringConv.h"
#include "office/COleDispatchDriver.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Both contenders loop to these bounds and index Table() with them, so a change here alters the
// work of both alike. Column 0 is the name and column kColumns - 1 the unit, which leaves seven
// columns of numbers.
constexpr int kRows = 5000;
constexpr int kColumns = 9;
// The ids go straight to InvokeHelper, with no lookup by name. kItem serves twice: to pick a
// worksheet and to address a cell.
constexpr DISPID kWorkbooks = 0x23C, kDisplayAlerts = 0x157, kQuit = 0x12E, kAdd = 0xB5,
                 kClose = 0x115, kWorksheets = 0x1EE, kItem = 0xAA, kCells = 0xEE, kSaveAs = 0x785;

// The texts of one row as the exports give them: a name, seven numbers of three decimals, a
// unit.
std::vector<std::wstring> RowTexts(int row)
{
    std::vector<std::wstring> texts{L"直线_" + std::to_wstring(row)};
    for (int c = 1; c < kColumns - 1; ++c) {
        wchar_t value[32];
        // Every value is a multiple of 0.125, so three decimals hold it exactly: row 1 gives 1.125
        // in column 1 and 7.125 in column 7.
        std::swprintf(value, 32, L"%.3f", row * 0.125 + c);
        texts.push_back(value);
    }
    texts.push_back(L"mm");
    return texts;
}

// Built on the first call and kept until the process ends, so the reference stays valid. Rows are
// numbered from 1 in their texts but indexed from 0: Table()[0] holds the name ending in _1.
const std::vector<std::vector<std::wstring>>& Table()
{
    static const std::vector<std::vector<std::wstring>> table = [] {
        std::vector<std::vector<std::wstring>> rows;
        for (int r = 1; r <= kRows; ++r)
            rows.push_back(RowTexts(r));
        return rows;
    }();
    return table;
}

// The process id in the name keeps simultaneous runs apart. The directory is created on the first
// call only; later calls just return the stored path.
std::string Folder()
{
    static const std::string folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("office-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

COleDispatchDriver Get(COleDispatchDriver& object, DISPID id)
{
    LPDISPATCH p = nullptr;
    object.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &p, nullptr);
    return COleDispatchDriver(p);
}

void ThroughAutomation()
{
    COleDispatchDriver excel;
    if (!excel.CreateDispatch(L"Excel.Application"))
        std::abort();
    COleDispatchDriver books = Get(excel, kWorkbooks);
    static const BYTE addParms[] = VTS_VARIANT;
    // VT_ERROR with DISP_E_PARAMNOTFOUND is the automation convention for an optional argument
    // that was left out.
    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    LPDISPATCH p = nullptr;
    books.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &p, addParms, &missing);
    COleDispatchDriver book(p);
    COleDispatchDriver sheets = Get(book, kWorksheets);
    static const BYTE itemParms[] = VTS_I4;
    sheets.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &p, itemParms, 1);
    COleDispatchDriver sheet(p);
    COleDispatchDriver cells = Get(sheet, kCells);
    // One type code for each variadic argument, in order: row, column, text. The compiler can't
    // check this match, so the string and the call must change together.
    static const BYTE putParms[] = VTS_I4 VTS_I4 VTS_BSTR;
    const auto& table = Table();
    // One property put per cell, 45,000 in a round. Numbers travel as text here too, and cell
    // indices count from 1, so table[0][0] goes to row 1, column 1.
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            cells.InvokeHelper(kItem, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, putParms, r + 1,
                               c + 1, table[r][c].c_str());
    }
    // Every round saves to the same path, so from the second one on the file may already exist; in
    // Excel's object model this setting suppresses the overwrite question.
    excel.SetProperty(kDisplayAlerts, VT_BOOL, FALSE);
    const std::wstring target = std::filesystem::path(Folder() + "/automation.xlsx").wstring();
    static const BYTE saveParms[] = VTS_BSTR;
    sheet.InvokeHelper(kSaveAs, DISPATCH_METHOD, VT_EMPTY, nullptr, saveParms, target.c_str());
    books.InvokeHelper(kClose, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    excel.InvokeHelper(kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

std::string Utf8(const std::wstring& text)
{
    return platform::core::WideToUtf8(text);
}

// The same cells: the texts as strings, the numbers as numbers with three decimals shown.
void Direct()
{
    const std::string target = Folder() + "/direct.xlsx";
    lxw_workbook* workbook = workbook_new(target.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    workbook_add_worksheet(workbook, "Sheet2");
    workbook_add_worksheet(workbook, "Sheet3");
    // The workbook owns its sheets and formats; workbook_close frees them, so none of these
    // pointers may be used afterwards.
    lxw_format* decimals = workbook_add_format(workbook);
    format_set_num_format(decimals, "0.000");
    const auto& table = Table();
    for (int r = 0; r < kRows; ++r) {
        // libxlsxwriter counts rows and columns from 0, so the table indices are used unshifted
        // and land in the same cells as the automation path's r + 1 and c + 1.
        for (int c = 0; c < kColumns; ++c) {
            const std::wstring& text = table[r][c];
            if (c == 0 || c == kColumns - 1)
                worksheet_write_string(sheet, r, c, Utf8(text).c_str(), nullptr);
            else
                worksheet_write_number(sheet, r, c, std::wcstod(text.c_str(), nullptr), decimals);
        }
    }
    // libxlsxwriter assembles and writes the file in this call, so it belongs inside the timed
    // work.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        std::abort();
}

void BM_ExportRows(benchmark::State& state)
{
    // These names are the keys under which the summary in main looks up the medians; rename them
    // in both places.
    bench::RunRounds(state, {{"automation", ThroughAutomation}, {"direct", Direct}});
}

BENCHMARK(BM_ExportRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Builds the table before any timing, so the first contender to run doesn't pay for it.
    Table();
    bench::Figures seconds;
    const int status = bench::RunBenchmarks(
        argc, argv, [&seconds](const bench::Run& run) { bench::KeepRoundMedians(run, seconds); },
        [&seconds] {
            double ratio = 0;
            // The printf, with its lookups by name, runs only when Ratio succeeds. Figures are in
            // seconds, hence the factor 1000 for milliseconds.
            if (bench::Ratio(seconds, "automation", "direct", &ratio))
                std::printf("%d rows x %d cells into a workbook: automation %.1f ms, libxlsxwriter "
                            "directly %.1f ms; automation / direct = %.2f\n",
                            kRows, kColumns, seconds.at("automation") * 1000,
                            seconds.at("direct") * 1000, ratio);
        });
    // The status is held in a variable so that the workbooks can be deleted after the last round
    // and before returning.
    std::filesystem::remove_all(Folder());
    return status;
}
