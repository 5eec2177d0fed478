// The word-processing server through its automation members: the document the selection
// builds is checked by python3-docx and converted by LibreOffice.
#include "OfficeDrivers.h"

#include "testsupport/OfficeChecks.h"
#include "testsupport/PictureBytes.h"
#include "testsupport/TempDir.h"
#include "win32/shellapi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using officetest::Get;
using officetest::GetWith;
using officetest::Var;

// An identifier has meaning only for the object it is invoked on, so the same number may appear
// twice: kDocuments and kTables are both 0x6, but the first is asked of the application and the
// second of a document.
constexpr DISPID kVisible = 0x17, kDocuments = 0x6, kSelection = 0x5, kActiveDocument = 0x3,
                 kAdd = 0xE, kTables = 0x6, kSaveAs = 0x66, kRange = 0x190, kInlineShapes = 0x19B,
                 kParagraphFormat = 0x44E, kMoveLeft = 0x1F4, kMoveRight = 0x1F5, kMoveDown = 0x1F7,
                 kMoveEnd = 0x6F, kTypeText = 0x1FB, kInsertRowsBelow = 0x219, kAddPicture = 0x64,
                 kScaleHeight = 0xA, kScaleWidth = 0xB, kAlignment = 0x65, kTablesAdd = 0xC8,
                 kItem = 0x0, kStyle = 0xC9;

// The script walks the children of the body in file order, so paragraphs and tables print in the
// sequence they have in the document, which the order checks below rely on. Picture extents are
// stored in units of which 12700 make a point: an extent of 457200 by 228600 prints as 36:18. Body
// children other than p and tbl print nothing.
constexpr char kDumpDocument[] = R"py(
import sys, docx, docx.table, docx.text.paragraph
d = docx.Document(sys.argv[1])
body = d.element.body
for child in body.iterchildren():
    tag = child.tag.split('}')[1]
    if tag == 'p':
        p = docx.text.paragraph.Paragraph(child, d)
        pics = child.findall('.//{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}extent')
        print('paragraph', repr(p.text), p.alignment, ' '.join('%d:%d' % (round(int(e.get('cx')) / 12700), round(int(e.get('cy')) / 12700)) for e in pics))
    elif tag == 'tbl':
        t = docx.table.Table(child, d)
        print('table', len(t.rows), len(t.columns), t.style.name if t.style is not None else '')
        for r in t.rows:
            print('row', '|'.join(c.text for c in r.cells))
)py";

// Each test gets its own server object, folder and list of opened paths. NewDocument must run
// before Move, Type or AddTable, because these act through the selection it fetches.
class WordServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once and keeps the test body from running, so no
        // test works with an unattached driver.
        ASSERT_TRUE(m_app.CreateDispatch(L"Word.Application"));
        // The opener only records the path it is given. It captures this, so it must be taken out
        // again before the fixture is destroyed, which TearDown does.
        platform::user::SetShellOpenerForTesting([this](const std::wstring& path) {
            m_opened.push_back(path);
            return true;
        });
    }
    void TearDown() override { platform::user::SetShellOpenerForTesting(nullptr); }

    // An empty path asks for a blank document. The selection is fetched again after each Add, so
    // the other helpers work in the new document and not in an earlier one.
    void NewDocument(const std::wstring& templatePath)
    {
        COleDispatchDriver documents = Get(m_app, kDocuments);
        Var empty;
        COleDispatchDriver document = GetWith(
            documents, kAdd, {Var(templatePath.c_str()), Var::Bool(false), Var(LONG{0}), empty},
            DISPATCH_METHOD);
        m_selection = Get(m_app, kSelection);
    }
    // Returns the number of units the server says it moved, which may be less than count when the
    // document ends first. The third argument is passed as omitted.
    LONG Move(DISPID id, LONG unit, LONG count)
    {
        LONG moved = 0;
        officetest::CallVariants(m_selection, id, DISPATCH_METHOD, VT_I4, &moved,
                                 {Var(unit), Var(count), Var::Missing()});
        return moved;
    }
    void Type(const wchar_t* text)
    {
        static const BYTE parms[] = VTS_BSTR;
        m_selection.InvokeHelper(kTypeText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
    }
    // The table goes where the selection is, but it is created through the active document's
    // collection, so both must belong to the same document.
    COleDispatchDriver AddTable(LONG rows, LONG columns)
    {
        COleDispatchDriver document = Get(m_app, kActiveDocument);
        COleDispatchDriver tables = Get(document, kTables);
        COleDispatchDriver range = Get(m_selection, kRange);
        return GetWith(tables, kTablesAdd,
                       {Var::Object(range.m_lpDispatch), Var(rows), Var(columns), Var(LONG{1})},
                       DISPATCH_METHOD);
    }
    // Saves the active document, whatever the selection is. The member takes its four arguments as
    // pointers to variants, so they are named locals that live until InvokeHelper returns.
    void Save(const std::wstring& path)
    {
        COleDispatchDriver document = Get(m_app, kActiveDocument);
        static const BYTE parms[] = VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
        Var name(path.c_str()), format(LONG{0}), lock = Var::Bool(false), password(L"");
        document.InvokeHelper(kSaveAs, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, name.Get(),
                              format.Get(), lock.Get(), password.Get());
    }
    // A failing script is reported with its output but does not stop the test; the text searches
    // that follow then run on whatever was printed.
    std::string Dump(const std::wstring& path)
    {
        const testsupport::ToolResult result =
            testsupport::RunPythonOn(kDumpDocument, std::filesystem::path(path).string());
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    }

    // Declared first and therefore destroyed last, after the drivers below have let go of the
    // server's objects.
    testsupport::TempDir m_dir;
    COleDispatchDriver m_app;
    COleDispatchDriver m_selection;
    std::vector<std::wstring> m_opened;
};

TEST_F(WordServer, BuildsPictureAndTableAtTheSelectionAsPythonDocxReadsThem)
{
    SKIP_WITHOUT_PYTHON_MODULE("docx", "python3-docx");
    // Visibility is what makes Save hand the file to the shell opener; the template test leaves it
    // unset and expects no opened path.
    m_app.SetProperty(kVisible, VT_BOOL, TRUE);
    NewDocument(L"");
    const std::wstring picture = m_dir.WriteFile("p.png", testsupport::SolidPng(96, 48, 0, 128, 0));
    COleDispatchDriver shapes = Get(m_selection, kInlineShapes);
    COleDispatchDriver range = Get(m_selection, kRange);
    static const BYTE pictureParms[] = VTS_BSTR VTS_BOOL VTS_BOOL VTS_VARIANT;
    Var where = Var::Object(range.m_lpDispatch);
    LPDISPATCH p = nullptr;
    shapes.InvokeHelper(kAddPicture, DISPATCH_METHOD, VT_DISPATCH, &p, pictureParms,
                        picture.c_str(), FALSE, TRUE, where.Get());
    // The driver takes over the reference returned in p and releases it at the end of the test.
    COleDispatchDriver shape(p);
    // Half of 96 by 48 pixels is 48 by 24, and at 96 pixels to the inch (0.75 point each) that is
    // 36 by 18 points, the 36:18 expected in the dump.
    shape.SetProperty(kScaleHeight, VT_R4, 50.0f);
    shape.SetProperty(kScaleWidth, VT_R4, 50.0f);
    COleDispatchDriver format = Get(m_selection, kParagraphFormat);
    format.SetProperty(kAlignment, VT_I4, 1);
    // The picture counts as one character. Stepping over it first puts the line feed behind it, so
    // the picture's paragraph is ended and the table starts in the next one.
    EXPECT_EQ(Move(kMoveRight, 1, 1), 1);
    Type(L"\n");

    COleDispatchDriver table = AddTable(2, 3);
    CString style;
    table.GetProperty(kStyle, VT_BSTR, &style);
    EXPECT_EQ(style, L"网格型");
    officetest::CallVariants(m_selection, kMoveEnd, DISPATCH_METHOD, VT_I4, &p,
                             {Var::Missing(), Var::Missing()});
    for (const wchar_t* header : {L"类型", L"长度", L"单位"}) {
        // The selection already stands in the first cell, so only the second and third headers
        // need a step to the next cell. The first character tells them apart, since no other
        // header begins with it.
        if (header[0] != L'类')
            Move(kMoveRight, 12, 1);
        Type(header);
    }
    // The first round starts from the third column and the second from the second column, yet both
    // names are expected in the first cell: after a row is inserted, one step left has to arrive
    // at the start of the new row.
    for (const wchar_t* name : {L"直线_1", L"圆_2"}) {
        officetest::CallVariants(m_selection, kInsertRowsBelow, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                 {Var(LONG{1})});
        Move(kMoveLeft, 12, 1);
        Type(name);
        Move(kMoveRight, 12, 1);
        Type(L"6.250");
    }
    const std::wstring target = m_dir.WidePath("out.doc");
    Save(target);
    // A visible server shows its saved document.
    EXPECT_EQ(m_opened, std::vector<std::wstring>{target});
    const std::string dump = Dump(target);
    // Two rows were asked for and two inserted below the header, which makes four; the second
    // original row is pushed to the bottom and stays empty, hence the last pattern.
    for (const char* expected :
         {"paragraph '' CENTER (1) 36:18\n", "table 4 3 网格型\n", "row 类型|长度|单位\n",
          "row 直线_1|6.250|\n", "row 圆_2|6.250|\n", "row ||\n"})
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
    // The table follows the picture's paragraph: the line feed ended it.
    EXPECT_LT(dump.find("paragraph ''"), dump.find("table"));
}

TEST_F(WordServer, ATemplateDecidesWhereTheSelectionStartsAndItsTableIsTheFirst)
{
    SKIP_WITHOUT_PYTHON_MODULE("docx", "python3-docx");
    constexpr char kTemplate[] = R"py(
import sys, docx
d = docx.Document()
for i in range(5):
    d.add_paragraph('line %d' % i)
t = d.add_table(rows=1, cols=2)
t.cell(0, 0).text = 'theirs'
d.save(sys.argv[1])
)py";
    const std::string path = (m_dir.Path() / "Template1.dot").string();
    // Without the template file nothing after this has a meaning, so a failure ends the test.
    ASSERT_EQ(testsupport::RunPythonOn(kTemplate, path).status, 0);
    NewDocument(std::filesystem::path(path).wstring());
    EXPECT_EQ(Move(kMoveDown, 5, 4), 4);
    Type(L"here ");
    // Down past the template's table to the paragraph that always follows a table.
    EXPECT_EQ(Move(kMoveDown, 5, 9), 1);
    AddTable(2, 2);
    COleDispatchDriver document = Get(m_app, kActiveDocument);
    COleDispatchDriver tables = Get(document, kTables);
    COleDispatchDriver first = GetWith(tables, kItem, {Var(LONG{1})}, DISPATCH_METHOD);
    // A new table leaves the selection in its first cell, so the letter lands there and gives the
    // row x|.
    Type(L"x");
    Save(m_dir.WidePath("from-template.doc"));
    EXPECT_TRUE(m_opened.empty()) << "the server was not made visible";
    const std::string dump = Dump(m_dir.WidePath("from-template.doc"));
    EXPECT_NE(dump.find("paragraph 'here line 4'"), std::string::npos) << dump;
    EXPECT_NE(dump.find("row x|\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("row theirs|\n"), std::string::npos) << dump;
}

TEST_F(WordServer, LinesDownATableKeepTheColumnThenLeaveItBelow)
{
    SKIP_WITHOUT_PYTHON_MODULE("docx", "python3-docx");
    NewDocument(L"");
    AddTable(3, 2);
    // Moves to the second column, so that the step down shows whether the column is kept.
    Move(kMoveRight, 12, 1);
    EXPECT_EQ(Move(kMoveDown, 5, 1), 1);
    Type(L"b");
    // The last row, then the paragraph after the table; nothing lies beyond it.
    EXPECT_EQ(Move(kMoveDown, 5, 5), 2);
    Type(L"after");
    Save(m_dir.WidePath("lines.doc"));
    const std::string dump = Dump(m_dir.WidePath("lines.doc"));
    // The pattern is one unbroken string, so it checks the order of the rows and that the
    // paragraph follows the table directly.
    EXPECT_NE(dump.find("row |\nrow |b\nrow |\nparagraph 'after'"), std::string::npos) << dump;
}

TEST_F(WordServer, MissingTemplatesAndUnreadablePicturesFailTheirMembers)
{
    COleDispatchDriver documents = Get(m_app, kDocuments);
    EXPECT_TRUE(officetest::FailsInServer(
        [&] { GetWith(documents, kAdd, {Var(L"/nonexistent/Template1.dot")}, DISPATCH_METHOD); }));
    // The failed Add must not leave a document behind, so asking for the active one fails too.
    EXPECT_TRUE(officetest::FailsInServer([&] { Get(m_app, kActiveDocument); }));
    // The two failures below need an open document, or they would fail for lack of one.
    NewDocument(L"");
    const std::wstring notPicture = m_dir.WriteFile("p.jpg", "not a picture");
    COleDispatchDriver shapes = Get(m_selection, kInlineShapes);
    static const BYTE parms[] = VTS_BSTR;
    LPDISPATCH p = nullptr;
    EXPECT_TRUE(officetest::FailsInServer([&] {
        shapes.InvokeHelper(kAddPicture, DISPATCH_METHOD, VT_DISPATCH, &p, parms,
                            notPicture.c_str());
    }));
    // The folder gone is never created, so there is nowhere to write the file.
    EXPECT_TRUE(officetest::FailsInServer([&] { Save(m_dir.WidePath("gone/out.doc")); }));
}

TEST_F(WordServer, ItsDocumentsConvertInLibreOffice)
{
    SKIP_WITHOUT_LIBREOFFICE();
    NewDocument(L"");
    Type(L"值\n");
    AddTable(2, 2);
    Type(L"a");
    Save(m_dir.WidePath("mine.docx"));
    // Only the success of the conversion is checked here, not the text in the result.
    EXPECT_TRUE(testsupport::ConvertWithLibreOffice((m_dir.Path() / "mine.docx").string(), "odt",
                                                    m_dir.Path().string()));
}

} // namespace
