// The Excel and Word exports through the real in-process servers, checked by python3-openpyxl
// and python3-docx; the driver test and the automation boundary.
#include "CExportFileList.h"
#include "COfficeExporter.h"
#include "OfficeTestFixture.h"

#include "CCLAngle.h"
#include "CCLLine.h"
#include "CCLPsToLine.h"
#include "CCLText.h"
#include "office/OfficeServers.h"
#include "store/CounterKind.h"
#include "testsupport/OfficeChecks.h"
#include "testsupport/PictureBytes.h"
#include "win32/odbcinst.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Prints one line per filled cell, merge and picture. A cell without an RGB font colour ends in a
// space, which is why many expected lines do too. Picture anchors count from 0, so "picture 0 3"
// is column A, row 4. The merge's row number is found by dropping one column letter, as in A4:I4,
// so merges must start in columns A to Z. Opening the file as a stream keeps openpyxl from judging
// it by its extension.
constexpr char kDumpWorkbook[] = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'))
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                color = c.font.color.rgb if c.font.color is not None and c.font.color.type == 'rgb' else ''
                print(ws.title, c.coordinate, repr(c.value), c.number_format, color)
    for m in sorted(str(r) for r in ws.merged_cells.ranges):
        print(ws.title, 'merge', m, ws.row_dimensions[int(m.split(':')[0][1:])].height)
    for img in ws._images:
        print(ws.title, 'picture', img.anchor._from.col, img.anchor._from.row)
)py";

// Walks the body's children in document order, so the position of a line in the dump tells whether
// a paragraph comes before or after a table. Picture extents are in EMU, and 12700 EMU make one
// point.
constexpr char kDumpDocument[] = R"py(
import sys, docx, docx.table, docx.text.paragraph
d = docx.Document(sys.argv[1])
for child in d.element.body.iterchildren():
    tag = child.tag.split('}')[1]
    if tag == 'p':
        pics = child.findall('.//{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}extent')
        print('paragraph', repr(docx.text.paragraph.Paragraph(child, d).text), ' '.join('%d:%d' % (round(int(e.get('cx')) / 12700), round(int(e.get('cy')) / 12700)) for e in pics))
    elif tag == 'tbl':
        for r in docx.table.Table(child, d).rows:
            print('row', '|'.join(c.text for c in r.cells))
)py";

// Each paragraph's alignment and, in order, its texts and pictures (width x height in points).
constexpr char kDumpParagraphRuns[] = R"py(
import sys, docx
d = docx.Document(sys.argv[1])
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
WP = '{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}'
for p in d.paragraphs:
    items = []
    for r in p.runs:
        for child in r._r:
            if child.tag == W + 't':
                items.append(repr(child.text))
            elif child.tag == W + 'drawing':
                e = child.find('.//' + WP + 'extent')
                items.append('pic %.2fx%.2f' % (int(e.get('cx')) / 12700, int(e.get('cy')) / 12700))
    print('centred' if p.alignment == 1 else 'left', ' '.join(items))
)py";

class OfficeExport : public officetest::OfficeFixture {
protected:
    // The list yields six rows: one for the line, none for the text, one for the angle, and four
    // for the point-to-line object with its three elements. The row numbers expected in the Excel
    // tests follow from this count and order.
    void SetUp() override
    {
        OfficeFixture::SetUp();
        m_list.AddTail(Line(1, 12.5f, 0.5f, 3));
        m_list.AddTail(Text());
        m_list.AddTail(Angle(2, 30.0f));
        m_list.AddTail(PsToLine(4, 3));
    }
    // The list holds bare pointers and does not delete what they point to. GetNext moves pos on
    // before the object is deleted. Deleting through CCLObject* relies on a virtual destructor
    // there.
    void TearDown() override
    {
        for (POSITION pos = m_list.GetHeadPosition(); pos;)
            delete m_list.GetNext(pos);
        OfficeFixture::TearDown();
    }

    // The exports show length times scale: 12.5 * 0.5 = 6.25, written as 6.250 with three
    // decimals.
    CCLObject* Line(int nIndex, float fLength, float fScale, int nDecimals)
    {
        auto* p = new CCLLine;
        p->m_nIndex = nIndex;
        p->m_fValue[1] = fLength;
        p->m_fScale = fScale;
        p->m_nDecimals = nDecimals;
        p->m_strUnit = L"mm";
        return p;
    }
    // Stands for an object that must leave no row in either export.
    CCLObject* Text()
    {
        auto* p = new CCLText;
        p->m_nIndex = 9;
        return p;
    }
    // The unit is set to mm on purpose of contrast: the exported row must show the degree sign
    // instead, and the value 30 as it stands.
    CCLObject* Angle(int nIndex, float fDegrees)
    {
        auto* p = new CCLAngle;
        p->m_nIndex = nIndex;
        p->m_fValue[0] = fDegrees;
        p->m_nDecimals = 1;
        p->m_strUnit = L"mm";
        return p;
    }
    // Element i has the raw value 10 * (i + 1) and scale 2, so three elements export as 20, 40 and
    // 60 um with one decimal. The parent has its own unit and two decimals, which shows that each
    // element row is formatted by the element's own settings.
    CCLObject* PsToLine(int nIndex, int nElements)
    {
        auto* p = new CCLPsToLine;
        p->m_nIndex = nIndex;
        p->m_nDecimals = 2;
        p->m_fScale = 1.0f;
        p->m_strUnit = L"mm";
        for (int i = 0; i < nElements; ++i) {
            CCLDistance element;
            element.m_nIndex = i + 1;
            element.m_fValue[1] = 10.0f * (i + 1);
            element.m_fScale = 2.0f;
            element.m_nDecimals = 1;
            element.m_strUnit = L"um";
            p->m_elements.Add(element);
        }
        return p;
    }
    // The status is checked with EXPECT and not ASSERT, since ASSERT cannot be used in a function
    // that returns a value. On failure the script's output appears in the message and is still
    // returned.
    std::string Dump(const char* script, const std::wstring& path)
    {
        const testsupport::ToolResult result =
            testsupport::RunPythonOn(script, std::filesystem::path(path).string());
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    }
    // The added newline pins the end of the line, so an expected "row ||||||||" cannot match a row
    // whose last cell is filled. The order of the lines is not checked; tests that care compare
    // positions in the dump themselves.
    static void ExpectLines(const std::string& dump, std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            EXPECT_NE(dump.find(std::string(line) + "\n"), std::string::npos) << line << "\n"
                                                                              << dump;
    }

    CList<CCLObject*, CCLObject*> m_list;
};

// The template has three rows and the stored position is 3, so the picture takes row 4, the header
// row 5 and the six object rows 6 to 11.
TEST_F(OfficeExport, ExcelFromATemplateWithPictureThenAppendsAgain)
{
    SKIP_WITHOUT_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    WriteExcelTemplate(1, 3);
    WriteSetting(L"ExcelTemplate1", L"Position", L"3");
    const std::wstring picture =
        m_dir.WriteFile("shot.png", testsupport::SolidPng(64, 48, 9, 9, 9));
    // The first value is the count, which appears in column D of Sheet2. The second kind has a
    // count of 0 and must take no row, so the third kind moves up to row 4.
    std::vector<CounterKind> kinds{{5, 6, 15, RGB(255, 0, 0), 15},
                                   {0, 1, 16, RGB(0, 255, 0), 15},
                                   {7, 8, 17, RGB(0, 0, 255), 15}};
    // Points into kinds, so that vector must not grow or shrink while the exporter uses these
    // pointers.
    std::vector<CounterKind*> pointers{&kinds[0], &kinds[1], &kinds[2]};
    COfficeExporter exporter;
    exporter.m_pObjectList = &m_list;
    exporter.m_pCounterKinds = &pointers;
    const std::wstring target = m_dir.WidePath("Files/result.xlsx");
    exporter.ExportToExcel(target.c_str(), picture.c_str());
    // Calling front() here is sound because GoogleTest evaluates the streamed message only when
    // the check fails, that is, when there is at least one message.
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_EQ(exporter.m_nInsertPosition, 3);
    EXPECT_EQ(m_opened, std::vector<std::wstring>{target});
    ASSERT_EQ(m_files->m_paths, std::vector<CString>{CString(target.c_str())});

    // Colours change form on the way: RGB(255, 0, 0) is read back as FFFF0000, with alpha first
    // and then red, green and blue.
    std::string dump = Dump(kDumpWorkbook, target);
    ExpectLines(dump, {"Sheet1 A1 'title 1' General ",
                       "Sheet1 merge A4:I4 397.0",
                       "Sheet1 picture 0 3",
                       "Sheet1 A5 '类型' General ",
                       "Sheet1 I5 '单位' General ",
                       "Sheet1 A6 '直线_1' General ",
                       "Sheet1 B6 6.25 0.000 ",
                       "Sheet1 I6 'mm' General ",
                       "Sheet1 A7 '角_2' General ",
                       "Sheet1 H7 30 0.0 ",
                       "Sheet1 I7 '°' General ",
                       "Sheet1 A8 '点线距_4' General ",
                       "Sheet1 A9 '距离_1' General ",
                       "Sheet1 B9 20 0.0 ",
                       "Sheet1 I9 'um' General ",
                       "Sheet1 A11 '距离_3' General ",
                       "Sheet1 B11 60 0.0 ",
                       "Sheet2 A3 '圆形计数器' General FFFF0000",
                       "Sheet2 B3 '●' General FFFF0000",
                       "Sheet2 D3 5 0 FFFF0000",
                       "Sheet2 A4 '矩形计数器' General FF0000FF",
                       "Sheet2 D4 7 0 FF0000FF"});
    EXPECT_EQ(dump.find("Sheet1 A12"), std::string::npos) << "the text object gives no row";
    EXPECT_EQ(dump.find("Sheet2 A5"), std::string::npos) << "a kind without marks takes no row";

    // The same workbook again: a picture row, a header row and the rows below the earlier ones.
    kinds[0].count = 0;
    // Sheet1 ends at row 11, so the second run puts its picture in row 12 (anchor 11), the header
    // in row 13 and the objects in rows 14 to 19. Sheet2 starts at row 3 again: with the first
    // kind now at 0, the third kind overwrites row 3, while row 4 still holds its entry from the
    // first run.
    exporter.ExportToExcel(target.c_str(), picture.c_str());
    dump = Dump(kDumpWorkbook, target);
    ExpectLines(dump,
                {"Sheet1 A6 '直线_1' General ", "Sheet1 merge A12:I12 397.0", "Sheet1 picture 0 11",
                 "Sheet1 A13 '类型' General ", "Sheet1 A14 '直线_1' General ",
                 "Sheet1 A19 '距离_3' General ", "Sheet2 A3 '矩形计数器' General FF0000FF",
                 "Sheet2 A4 '矩形计数器' General FF0000FF"});
    EXPECT_EQ(m_files->m_paths.size(), 1u) << "one file, listed once";
}

// The first object goes to the row after the used ones, but never above row 2: 0 and 1 used rows
// both give row 2, and 10 give row 11. For an empty sheet A1 is filled with a single space.
TEST_F(OfficeExport, ExcelAppendsToAnExistingSheetBelowItsRowsWithoutAHeader)
{
    SKIP_WITHOUT_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    COfficeExporter exporter;
    exporter.m_pObjectList = &m_list;
    struct Case {
        int rows;          // used rows of the existing Sheet1, from row 1
        const char* a1;    // what A1 holds afterwards
        const char* first; // the first exported row
    };
    for (const Case& c :
         {Case{0, "Sheet1 A1 ' ' General ", "Sheet1 A2 '直线_1' General "},
          Case{1, "Sheet1 A1 'title 1' General ", "Sheet1 A2 '直线_1' General "},
          Case{10, "Sheet1 A1 'title 1' General ", "Sheet1 A11 '直线_1' General "}}) {
        SCOPED_TRACE(c.rows);
        // The returned path is the workbook itself, so the export finds its target already there
        // and extends it.
        const std::wstring target = WriteExcelTemplate(-1, c.rows);
        exporter.ExportToExcel(target.c_str(), L"");
        const std::string dump = Dump(kDumpWorkbook, target);
        ExpectLines(dump, {c.a1, c.first});
        EXPECT_EQ(dump.find("'类型'"), std::string::npos) << dump;
    }
}

TEST_F(OfficeExport, ExcelStopsWithOneMessageAndListsNothing)
{
    COfficeExporter exporter;
    const std::wstring target = m_dir.WidePath("Files/out.xls");
    exporter.ExportToExcel(target.c_str(), L"");
    EXPECT_TRUE(Messages().empty()) << "both lists null: nothing happens";

    exporter.m_pObjectList = &m_list;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const wchar_t* message;
    };
    // Each case breaks one condition while the others hold. The last arranges nothing, because no
    // template has been written in this test and the export therefore stops there on its own.
    const std::vector<Case> cases = {
        {"no Excel driver",
         [] { platform::office::SetInstalledDriversForTesting(std::vector<std::string>{"Text"}); },
         L"您还没有安装Excel!\n 安装Excel后才可以使用本功能!"},
        {"no Excel server", [] { platform::office::UnregisterOfficeServer(L"Excel.Application"); },
         L"创建Excel服务失败!"},
        {"a missing template", [] {}, L"Template1.xls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages add up across cases, so they are cleared for the count of one below to belong
        // to this case.
        ClearMessages();
        c.arrange();
        exporter.ExportToExcel(target.c_str(), L"");
        // Drivers and servers are shared by the whole process. They are put back before the first
        // ASSERT, because a failing ASSERT leaves the function and would carry the broken setup
        // into later tests.
        platform::office::RestoreInstalledDrivers();
        platform::office::RegisterOfficeServers();
        ASSERT_EQ(Messages().size(), 1u);
        // Searched as a part of the message, since the missing-template case gives only the file
        // name.
        EXPECT_NE(Messages().front().find(c.message), std::wstring::npos) << Messages().front();
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(target)));
        EXPECT_TRUE(m_files->m_paths.empty());
        EXPECT_TRUE(m_opened.empty());
    }
}

// The match is case-sensitive and the first hit wins: "Excel A" is chosen over "Excel B", and
// "excel lower" is passed over. An empty list and an absent one both give an empty name.
TEST_F(OfficeExport, FindsTheFirstExcelDriverWithinTheList)
{
    COfficeExporter exporter;
    struct Case {
        std::optional<std::vector<std::string>> drivers;
        const wchar_t* found;
    };
    for (const Case& c :
         {Case{std::vector<std::string>{"SQL Server", "Excel A", "Excel B"}, L"Excel A"},
          Case{std::vector<std::string>{"excel lower", "Text"}, L""},
          Case{std::vector<std::string>{}, L""}, Case{std::nullopt, L""}}) {
        platform::office::SetInstalledDriversForTesting(c.drivers);
        EXPECT_EQ(exporter.FindExcelOdbcDriver(), CString(c.found));
    }
    platform::office::RestoreInstalledDrivers();
    EXPECT_NE(exporter.FindExcelOdbcDriver().Find(L"Excel"), -1);
    // The first argument is the number of decimals, so 3.14159 with 2 becomes 3.14.
    EXPECT_EQ(exporter.FormatValue(2, 3.14159f), CString(L"3.14"));
}

TEST_F(OfficeExport, WordWritesPictureAndTableAndLeavesTheDocumentShown)
{
    SKIP_WITHOUT_PYTHON_MODULE("docx", "python3-docx");
    const std::wstring picture =
        m_dir.WriteFile("shot.png", testsupport::SolidPng(80, 40, 9, 9, 9));
    COfficeExporter exporter;
    exporter.m_pObjectList = &m_list;
    exporter.m_nTemplateNumber = 1;
    struct Case {
        float scale;
        const char* picture;
    };
    // An 80 x 40 pixel picture at 96 dpi measures 60 x 30 points, and a scale of 50 halves that to
    // 30 x 15. A scale of -100 must give the same size as 100.
    for (const Case& c : {Case{100.0f, "paragraph '' 60:30"}, Case{-100.0f, "paragraph '' 60:30"},
                          Case{50.0f, "paragraph '' 30:15"}}) {
        SCOPED_TRACE(c.scale);
        // The exporter and fixture are reused for all three scales, so the record of opened files
        // is emptied to compare with this target alone.
        m_opened.clear();
        exporter.m_fPictureScale = c.scale;
        // The scale is part of the name (w100, w-100, w50), which gives three different files and
        // so the three listed paths checked at the end.
        const std::wstring target =
            m_dir.WidePath("Files/w" + std::to_string(static_cast<int>(c.scale)) + ".doc");
        exporter.ExportToWord(target.c_str(), picture.c_str());
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(m_opened, std::vector<std::wstring>{target});
        const std::string dump = Dump(kDumpDocument, target);
        // Every numeric cell uses its object's decimals, so the line's unused columns read 0.000
        // and the distance's 0.0. The table closes with an empty row, whose nine cells are printed
        // with eight bars between them.
        ExpectLines(dump, {c.picture, "row 类型|长度|宽度|高度|周长|半径|面积|角度|单位",
                           "row 直线_1|6.250|0.000|0.000|0.000|0.000|0.000|0.000|mm",
                           "row 点线距_4|0.00|0.00|0.00|0.00|0.00|0.00|0.00|mm",
                           "row 距离_3|60.0|0.0|0.0|0.0|0.0|0.0|0.0|um", "row ||||||||"});
        EXPECT_EQ(dump.find("文本"), std::string::npos);
        // The first paragraph line is compared with the first table row, which proves that the
        // picture stands above the table.
        EXPECT_LT(dump.find("paragraph"), dump.find("row"));
    }
    EXPECT_EQ(m_files->m_paths.size(), 3u);
}

TEST_F(OfficeExport, WordFromTheTemplateStartsAtItsPositionAndHeaderOnlyWithoutRows)
{
    SKIP_WITHOUT_PYTHON_MODULE("docx", "python3-docx");
    WriteWordTemplate(1, 4);
    WriteSetting(L"WordTemplate1", L"Position", L"4");
    CList<CCLObject*, CCLObject*> onlyText;
    // This object never enters m_list, so TearDown will not delete it. The unique_ptr owns it and
    // outlives the export, while onlyText merely refers to it.
    std::unique_ptr<CCLObject> text(Text());
    onlyText.AddTail(text.get());
    COfficeExporter exporter;
    exporter.m_pObjectList = &onlyText;
    exporter.m_nTemplateNumber = 1;
    exporter.m_bUseTemplate = 1;
    const std::wstring target = m_dir.WidePath("Files/t.doc");
    exporter.ExportToWord(target.c_str(), L"");
    EXPECT_EQ(exporter.m_nInsertPosition, 4);
    const std::string dump = Dump(kDumpDocument, target);
    // The selection moved down past the template's four lines; the table follows them.
    const size_t line3 = dump.find("paragraph 'line 3'");
    // Matches the start of the header row only; its cells are checked in full by the test without
    // a template.
    const size_t header = dump.find("row 类型|");
    ASSERT_NE(line3, std::string::npos) << dump;
    ASSERT_NE(header, std::string::npos) << dump;
    EXPECT_LT(dump.find("paragraph 'line 0'"), line3);
    EXPECT_LT(line3, header);
    EXPECT_NE(dump.find("row ||||||||\n"), std::string::npos);
    // Searching from header + 1 skips the header itself. If the next row is also the last one in
    // the dump, the table has exactly two rows.
    EXPECT_EQ(dump.find("row ", header + 1), dump.rfind("row ")) << "header and the empty row only";
}

// The template is still missing in the second half, yet the only message is about the Word server.
// Creating Word therefore comes before looking for the template, and its failure ends the export.
TEST_F(OfficeExport, WordFailuresShowOneMessage)
{
    COfficeExporter exporter;
    exporter.m_bUseTemplate = 1;
    exporter.m_nTemplateNumber = 7;
    exporter.ExportToWord(m_dir.WidePath("Files/x.doc").c_str(), L"");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages().front().find(L"Template7.dot"), std::wstring::npos);
    ClearMessages();
    platform::office::UnregisterOfficeServer(L"Word.Application");
    exporter.ExportToWord(m_dir.WidePath("Files/x.doc").c_str(), L"");
    platform::office::RegisterOfficeServers();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front(), L"创建Word服务失败!");
    EXPECT_TRUE(m_files->m_paths.empty());
}

// Template0.dot is missing, then a picture does not load, then Word cannot be created: one
// message each, no document listed.
TEST_F(OfficeExport, PicturesToTemplateFailuresShowOneMessage)
{
    COfficeExporter exporter;
    exporter.m_nPictureWidth = 8;
    exporter.m_nPictureHeight = 7;
    // The path names a file that is never written, so this problem stays in place through all
    // three attempts.
    exporter.m_pPicturePaths = new CString[1]{m_dir.WidePath("missing.png").c_str()};
    exporter.m_nPictureCount = 1;
    const std::wstring target = m_dir.WidePath("Files/p.doc");
    exporter.ExportPicturesToWordTemplate(target.c_str());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages().front().find(L"Template0.dot"), std::wstring::npos) << Messages().front();
    ClearMessages();
    // With the template now in place the export gets as far as loading the picture, and the
    // message changes to the missing file.
    WriteWordTemplate(0, 1);
    exporter.ExportPicturesToWordTemplate(target.c_str());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages().front().find(L"missing.png"), std::wstring::npos) << Messages().front();
    ClearMessages();
    // The picture is still missing, so a message about Word alone shows that the server is created
    // before the pictures are loaded.
    platform::office::UnregisterOfficeServer(L"Word.Application");
    exporter.ExportPicturesToWordTemplate(target.c_str());
    platform::office::RegisterOfficeServers();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front(), L"创建Word服务失败!");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(m_files->m_paths.empty());
}

TEST_F(OfficeExport, PicturesToTemplateTwoToALineCentredAtTheirSize)
{
    SKIP_WITHOUT_PYTHON_MODULE("docx", "python3-docx");
    WriteWordTemplate(0, 2);
    WriteSetting(L"WordTemplate0", L"Position", L"2");
    COfficeExporter exporter;
    // The sizes are in centimetres and are converted at 28.35 points each: 8 * 28.35 = 226.80 and
    // 7 * 28.35 = 198.45, the extent expected for each picture below.
    exporter.m_nPictureWidth = 8;
    exporter.m_nPictureHeight = 7;
    exporter.m_pPicturePaths = new CString[3];
    // The source files are 40, 50 and 60 pixels wide, so equal extents in the document prove that
    // the set size applies and not the file's own. The temporary path from WriteFile lives until
    // the end of the statement, long enough for CString to copy it.
    for (int i = 0; i < 3; ++i)
        exporter.m_pPicturePaths[i] =
            m_dir
                .WriteFile("p" + std::to_string(i) + ".png",
                           testsupport::SolidPng(40 + 10 * i, 30, 9, 9, 9))
                .c_str();
    exporter.m_nPictureCount = 3;
    const std::wstring target = m_dir.WidePath("Files/pictures.doc");
    exporter.ExportPicturesToWordTemplate(target.c_str());
    ASSERT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_EQ(exporter.m_nInsertPosition, 2);
    ASSERT_EQ(m_files->m_paths.size(), 1u);
    EXPECT_EQ(m_files->m_paths.front(), CString(target.c_str()));
    const std::string dump = Dump(kDumpParagraphRuns, target);
    const std::string picture = "pic 226.80x198.45";
    // Two pictures share a centred line with five spaces after the first. An empty centred
    // paragraph follows, then the third picture, which gets the spaces too although nothing comes
    // after it. The template's two lines stay above, left-aligned.
    const std::string expected = "left 'line 0'\nleft 'line 1'\ncentred " + picture + " '     ' " +
                                 picture + "\ncentred \ncentred " + picture + " '     '\n";
    EXPECT_NE(dump.find(expected), std::string::npos) << dump;
}

TEST_F(OfficeExport, ExportedFilesConvertInLibreOffice)
{
    SKIP_WITHOUT_LIBREOFFICE();
    WriteExcelTemplate(1, 1);
    const std::wstring picture =
        m_dir.WriteFile("shot.png", testsupport::SolidPng(64, 48, 9, 9, 9));
    COfficeExporter exporter;
    exporter.m_pObjectList = &m_list;
    const std::wstring workbook = m_dir.WidePath("Files/book.xls");
    const std::wstring document = m_dir.WidePath("Files/report.doc");
    exporter.ExportToExcel(workbook.c_str(), picture.c_str());
    exporter.ExportToWord(document.c_str(), picture.c_str());
    // The picture export works from Template0.dot, so the template must exist before that call;
    // the Word export above runs without one.
    WriteWordTemplate(0, 1);
    const std::wstring pictures = m_dir.WidePath("Files/pictures.doc");
    exporter.m_nPictureWidth = 8;
    exporter.m_nPictureHeight = 7;
    exporter.m_pPicturePaths = new CString[2]{picture.c_str(), picture.c_str()};
    exporter.m_nPictureCount = 2;
    exporter.ExportPicturesToWordTemplate(pictures.c_str());
    // One check covers all three exports, since messages collect in the fixture. It stops the test
    // before files that were never written are handed to LibreOffice.
    ASSERT_TRUE(Messages().empty()) << Messages().front();
    const std::string out = m_dir.Path().string();
    EXPECT_TRUE(
        testsupport::ConvertWithLibreOffice(std::filesystem::path(workbook).string(), "pdf", out));
    EXPECT_TRUE(
        testsupport::ConvertWithLibreOffice(std::filesystem::path(document).string(), "odt", out));
    EXPECT_TRUE(
        testsupport::ConvertWithLibreOffice(std::filesystem::path(pictures).string(), "odt", out));
}

} // namespace
