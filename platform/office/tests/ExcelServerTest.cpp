// The spreadsheet server through its automation members: what it writes is checked by
// python3-openpyxl and converted by LibreOffice; workbooks of both are appended to.
#include "OfficeDrivers.h"

#include "testsupport/OfficeChecks.h"
#include "testsupport/PictureBytes.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using officetest::Get;
using officetest::GetWith;
using officetest::Put;
using officetest::Var;

// Drives the spreadsheet server through its automation members and has other programs judge the
// files it saves. The fixture creates a new Excel object for each test; a typical test goes from
// Add to Sheet to the cells, writes, and calls Save, after which Dump lets openpyxl turn the file
// into lines of text that the expectations search. ExcelAppend uses the same helpers on workbooks
// written by other programs and compares a dump from before with one from after. Tests that depend
// on Python modules or LibreOffice begin with the matching skip macros.
constexpr DISPID kWorkbooks = 0x23C, kDisplayAlerts = 0x157, kQuit = 0x12E, kAdd = 0xB5,
                 kClose = 0x115, kWorksheets = 0x1EE, kItem = 0xAA, kCells = 0xEE,
                 kUsedRange = 0x19C, kRange = 0xC5, kShapes = 0x561, kSaveAs = 0x785, kRows = 0x102,
                 kCount = 0x76, kMergeCells = 0xD0, kRowHeight = 0x110, kHeight = 0x7B,
                 kWidth = 0x7A, kTop = 0x7E, kLeft = 0x7F, kFont = 0x92, kColor = 0x63,
                 kAddPicture = 0x6BB;

// Reads a workbook from a file object (whatever its name) and prints what the tests compare.
constexpr char kDumpWorkbook[] = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'))
for ws in wb.worksheets:
    print('sheet', ws.title)
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                color = c.font.color.rgb if c.font and c.font.color is not None and c.font.color.type == 'rgb' else ''
                print('cell', c.coordinate, type(c.value).__name__, repr(c.value), c.number_format, color)
    for m in sorted(str(r) for r in ws.merged_cells.ranges):
        print('merge', m)
    for r, d in sorted(ws.row_dimensions.items()):
        if d.height is not None:
            print('height', r, d.height)
    for img in ws._images:
        print('picture', img.anchor._from.col, img.anchor._from.row)
import re, zipfile
z = zipfile.ZipFile(sys.argv[1])
for name in sorted(n for n in z.namelist() if n.startswith('xl/drawings/drawing')):
    for cx, cy in re.findall(r'<a:ext cx="(\d+)" cy="(\d+)"', z.read(name).decode()):
        print('extent', round(int(cx) / 9525), round(int(cy) / 9525))
)py";

class ExcelServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.CreateDispatch(L"Excel.Application"));
        m_books = Get(m_app, kWorkbooks);
    }

    // An empty source is passed as a missing argument and gives a new workbook; otherwise the text
    // is the path of the workbook to start from. The kind is stated because GetWith makes a
    // property get by default.
    COleDispatchDriver Add(const std::wstring& source)
    {
        return GetWith(m_books, kAdd, {source.empty() ? Var::Missing() : Var(source.c_str())},
                       DISPATCH_METHOD);
    }
    COleDispatchDriver Sheet(COleDispatchDriver& book, const wchar_t* name)
    {
        COleDispatchDriver sheets = Get(book, kWorksheets);
        return GetWith(sheets, kItem, {Var(name)});
    }
    // Item is put with its two indexes first and the new value last, in the order of the type
    // list. Rows and columns count from 1, so 1, 1 is A1. The value is text, and the server
    // decides which cell type it becomes.
    static void SetCell(COleDispatchDriver& cells, LONG row, LONG column, const wchar_t* text)
    {
        static const BYTE parms[] = VTS_I4 VTS_I4 VTS_BSTR;
        cells.InvokeHelper(kItem, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, row, column,
                           text);
    }
    // A sheet without any content still reports one row, so a result of 1 does not prove that
    // something was written.
    static LONG UsedRows(COleDispatchDriver& sheet)
    {
        COleDispatchDriver used = Get(sheet, kUsedRange);
        COleDispatchDriver rows = Get(used, kRows);
        LONG count = 0;
        rows.GetProperty(kCount, VT_I4, &count);
        return count;
    }
    // Alerts are turned off first because saving over an existing file fails while they are on.
    // They stay off for the rest of the test.
    void Save(COleDispatchDriver& sheet, const std::wstring& path)
    {
        m_app.SetProperty(kDisplayAlerts, VT_BOOL, FALSE);
        static const BYTE parms[] = VTS_BSTR;
        sheet.InvokeHelper(kSaveAs, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, path.c_str());
    }
    // A failing script is recorded with its output but does not stop the test, so the caller still
    // gets the text to search.
    std::string Dump(const std::filesystem::path& path)
    {
        const testsupport::ToolResult result =
            testsupport::RunPythonOn(kDumpWorkbook, path.string());
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    }

    // Declared before the drivers, so it is destroyed after them and the folder outlives the
    // server objects that may use its files.
    testsupport::TempDir m_dir;
    COleDispatchDriver m_app;
    COleDispatchDriver m_books;
};

TEST_F(ExcelServer, WritesValuesMergesHeightsColoursAndAPictureThatOpenpyxlReads)
{
    SKIP_WITHOUT_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    COleDispatchDriver book = Add(L"");
    COleDispatchDriver sheet = Sheet(book, L"Sheet1");
    COleDispatchDriver cells = Get(sheet, kCells);
    EXPECT_EQ(UsedRows(sheet), 1);
    SetCell(cells, 1, 1, L"长度");
    // The text decides type and number format: "6.250" becomes the number 6.25 with three decimals
    // in its format, "-7" an integer with format 0, and "1e3" stays text. A leading equals sign
    // makes a formula.
    SetCell(cells, 1, 2, L"6.250");
    SetCell(cells, 1, 3, L"=SUM(A1:B1)");
    SetCell(cells, 1, 4, L"-7");
    SetCell(cells, 1, 5, L"1e3");

    COleDispatchDriver merged = GetWith(sheet, kRange, {Var(L"A2"), Var(L"I2")});
    Put(merged, kMergeCells, Var::Bool(true));
    merged.SetProperty(kRowHeight, VT_R4, 397.0f);
    double height = 0, width = 0, top = 0, left = 0;
    merged.GetProperty(kHeight, VT_R8, &height);
    merged.GetProperty(kWidth, VT_R8, &width);
    merged.GetProperty(kTop, VT_R8, &top);
    merged.GetProperty(kLeft, VT_R8, &left);
    EXPECT_DOUBLE_EQ(height, 397.0);
    // The range A2:I2 spans nine columns of 48 points, 432 in all, and its top is the height of
    // the one default row above it, 15 points.
    EXPECT_DOUBLE_EQ(width, 9 * 48.0);
    EXPECT_DOUBLE_EQ(top, 15.0);
    EXPECT_DOUBLE_EQ(left, 0.0);
    const std::wstring picture =
        m_dir.WriteFile("p.png", testsupport::SolidPng(40, 30, 200, 10, 10));
    COleDispatchDriver shapes = Get(sheet, kShapes);
    static const BYTE pictureParms[] = VTS_BSTR VTS_I4 VTS_I4 VTS_R4 VTS_R4 VTS_R4 VTS_R4;
    LPDISPATCH shape = nullptr;
    // Variable arguments turn float into double, so the double variables fit the VTS_R4 entries as
    // they are.
    shapes.InvokeHelper(kAddPicture, DISPATCH_METHOD, VT_DISPATCH, &shape, pictureParms,
                        picture.c_str(), 0, 1, left, top, width, height);
    // The returned shape is not needed, but its reference has to be given back.
    COleDispatchDriver(shape).ReleaseDispatch();

    COleDispatchDriver redCells = GetWith(sheet, kRange, {Var(L"A3"), Var(L"D3")});
    COleDispatchDriver font = Get(redCells, kFont);
    // The colour is sent as text and holds red in its low byte, so 255 is pure red, which the dump
    // shows as FFFF0000. Only A3 of the coloured cells gets a value, and the dump prints no empty
    // cells.
    Put(font, kColor, Var(L"255"));
    SetCell(cells, 3, 1, L"圆形计数器");
    EXPECT_EQ(UsedRows(sheet), 3);

    const std::wstring target = m_dir.WidePath("out.xls");
    Save(sheet, target);
    // Dump gives openpyxl an open file instead of a name, so the .xls ending does not matter; the
    // contents are a zip package.
    const std::string dump = Dump(m_dir.Path() / "out.xls");
    // The picture was given the size of the merged range, and 432 by 397 points at 96 pixels to 72
    // points are 576 by 529.33, rounded to 529. Its anchor counts from 0, so column 0 and row 1
    // mean A2.
    for (const char* expected : {
             "cell A1 str '长度' General",
             "cell B1 float 6.25 0.000",
             "cell C1 str '=SUM(A1:B1)' General",
             "cell D1 int -7 0",
             "cell E1 str '1e3' General",
             "merge A2:I2",
             "height 2 397.0",
             "cell A3 str '圆形计数器' General FFFF0000",
             "picture 0 1",
             "extent 576 529",
         })
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
}

TEST_F(ExcelServer, SavingOverAFileNeedsTheAlertsOffAndLeavesNoPartialFile)
{
    const std::wstring target = m_dir.WriteFile("old.xlsx", "old contents");
    COleDispatchDriver book = Add(L"");
    COleDispatchDriver sheet = Sheet(book, L"Sheet1");
    static const BYTE parms[] = VTS_BSTR;
    EXPECT_TRUE(officetest::FailsInServer([&] {
        sheet.InvokeHelper(kSaveAs, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, target.c_str());
    }));
    EXPECT_EQ(m_dir.ReadFile("old.xlsx"), "old contents");
    const std::wstring missingFolder = m_dir.WidePath("gone/new.xlsx");
    // With the alerts off, the missing folder is the one reason left for the next save to fail.
    m_app.SetProperty(kDisplayAlerts, VT_BOOL, FALSE);
    EXPECT_TRUE(officetest::FailsInServer([&] {
        sheet.InvokeHelper(kSaveAs, DISPATCH_METHOD, VT_EMPTY, nullptr, parms,
                           missingFolder.c_str());
    }));
    Save(sheet, target);
    EXPECT_NE(m_dir.ReadFile("old.xlsx"), "old contents");
    // Looks for leftovers after the refused saves as well as the successful one, since all of them
    // have run by now.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos);
    m_books.InvokeHelper(kClose, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    m_app.InvokeHelper(kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// A workbook of another writer keeps every value, formula, merge, row height and picture
// when rows are appended to it.
class ExcelAppend : public ExcelServer {
protected:
    // Opens the workbook at source, adds a row below its last one and saves over the same path.
    // The dump from before must therefore be taken before Save. The source needs a Sheet1 whose
    // content ends in row 4, so that the new text lands in A5.
    void AppendAndCheck(const std::filesystem::path& source)
    {
        const std::string before = Dump(source);
        COleDispatchDriver book = Add(source.wstring());
        COleDispatchDriver sheet = Sheet(book, L"Sheet1");
        const LONG rows = UsedRows(sheet);
        EXPECT_EQ(rows, 4);
        COleDispatchDriver cells = Get(sheet, kCells);
        SetCell(cells, rows + 1, 1, L"新行");
        Save(sheet, source.wstring());
        const std::string dump = Dump(source);
        // What the other writer wrote is all still there, and the new row with it.
        for (const char* expected :
             {"cell A1 str 'kept'", "cell B1 int 41", "cell C1 str '=B1+1'", "merge A2:C2",
              "height 3 ", "cell A4 float 2.5", "picture 1 2", "sheet Sheet2"})
            EXPECT_NE(before.find(expected), std::string::npos) << expected << "\n" << before;
        std::istringstream lines(before);
        // The fixed list above only proves that the source had the expected content; this loop
        // proves that the content survived. Appending the line break stops a line from matching a
        // longer one, such as 2.5 in 2.55. Picture extents are not compared.
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("extent")) {
                EXPECT_NE(dump.find(line + "\n"), std::string::npos) << line << "\n" << dump;
            }
        }
        EXPECT_NE(dump.find("cell A5 str '新行'"), std::string::npos) << dump;
    }
};

// Puts one of each kind of content into the workbook: text, number, formula, merge, row height,
// picture and a second sheet. A4 is the last filled cell, which gives the four used rows
// AppendAndCheck expects. The picture is read from the workbook's path with .png added, so that
// file must exist before the script runs.
constexpr char kWriteWithOpenpyxl[] = R"(
import sys, openpyxl
from openpyxl.drawing.image import Image
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Sheet1'
ws['A1'] = 'kept'
ws['B1'] = 41
ws['C1'] = '=B1+1'
ws.merge_cells('A2:C2')
ws.row_dimensions[3].height = 50
ws['A4'] = 2.5
ws.add_image(Image(sys.argv[1] + '.png'), 'B3')
wb.create_sheet('Sheet2')
wb.save(sys.argv[1])
)";

TEST_F(ExcelAppend, KeepsTheContentOfAnOpenpyxlWorkbook)
{
    SKIP_WITHOUT_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    SKIP_WITHOUT_PIL();
    const std::filesystem::path source = m_dir.Path() / "theirs.xlsx";
    m_dir.WriteFile("theirs.xlsx.png", testsupport::SolidPng(20, 10, 0, 0, 255));
    ASSERT_EQ(testsupport::RunPythonOn(kWriteWithOpenpyxl, source.string()).status, 0);
    AppendAndCheck(source);
}

TEST_F(ExcelAppend, KeepsTheContentOfALibreOfficeWorkbook)
{
    SKIP_WITHOUT_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    SKIP_WITHOUT_PIL();
    SKIP_WITHOUT_LIBREOFFICE();
    // Lives in a folder of its own because the converted workbook is also called theirs.xlsx and
    // is written to the folder above.
    const std::filesystem::path first = m_dir.Path() / "first" / "theirs.xlsx";
    std::filesystem::create_directories(first.parent_path());
    m_dir.WriteFile("first/theirs.xlsx.png", testsupport::SolidPng(20, 10, 0, 0, 255));
    ASSERT_EQ(testsupport::RunPythonOn(kWriteWithOpenpyxl, first.string()).status, 0);
    // LibreOffice reads openpyxl's workbook and writes its own.
    ASSERT_TRUE(testsupport::ConvertWithLibreOffice(first.string(), "ods", m_dir.Path().string()));
    // The way through ods makes LibreOffice write the xlsx from its own format, and the result is
    // the file that rows are appended to.
    ASSERT_TRUE(testsupport::ConvertWithLibreOffice((m_dir.Path() / "theirs.ods").string(), "xlsx",
                                                    m_dir.Path().string()));
    AppendAndCheck(m_dir.Path() / "theirs.xlsx");
}

TEST_F(ExcelAppend, RefusesAWorkbookWithAChartAndLeavesItUnchanged)
{
    SKIP_WITHOUT_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    constexpr char kChart[] = R"(
import sys, openpyxl
from openpyxl.chart import BarChart, Reference
wb = openpyxl.Workbook()
ws = wb.active
for i in range(1, 4):
    ws.cell(i, 1, i)
chart = BarChart()
chart.add_data(Reference(ws, min_col=1, min_row=1, max_row=3))
ws.add_chart(chart, 'C1')
wb.save(sys.argv[1])
)";
    const std::filesystem::path source = m_dir.Path() / "chart.xlsx";
    ASSERT_EQ(testsupport::RunPythonOn(kChart, source.string()).status, 0);
    const std::string before = m_dir.ReadFile("chart.xlsx");
    EXPECT_TRUE(officetest::FailsInServer([&] { Add(source.wstring()); }));
    // A zip package keeps its directory at the end, so the first half of the file cannot be opened
    // as a workbook.
    m_dir.WriteFile("broken.xlsx", before.substr(0, before.size() / 2));
    EXPECT_TRUE(officetest::FailsInServer([&] { Add(m_dir.WidePath("broken.xlsx")); }));
    // Compares the bytes, not a dump, so even a rewrite with equal content would be noticed.
    EXPECT_EQ(m_dir.ReadFile("chart.xlsx"), before);
}

TEST_F(ExcelServer, ItsWorkbooksConvertInLibreOffice)
{
    SKIP_WITHOUT_LIBREOFFICE();
    COleDispatchDriver book = Add(L"");
    COleDispatchDriver sheet = Sheet(book, L"Sheet1");
    COleDispatchDriver cells = Get(sheet, kCells);
    SetCell(cells, 1, 1, L"值");
    SetCell(cells, 2, 1, L"1.50");
    Save(sheet, m_dir.WidePath("mine.xls"));
    // The copy gives the file the ending that fits its contents, since the server writes an xlsx
    // package under the .xls name too.
    std::filesystem::copy_file(m_dir.Path() / "mine.xls", m_dir.Path() / "mine.xlsx");
    EXPECT_TRUE(testsupport::ConvertWithLibreOffice((m_dir.Path() / "mine.xlsx").string(), "ods",
                                                    m_dir.Path().string()));
}

} // namespace
