// The Word export of count results through the real in-process Word server, checked by
// python3-docx: the picture, the statistics and object tables, the question before a long
// export, and the temporary picture the export writes and always removes.
#include "CountWordExport.h"
#include "OfficeTestFixture.h"

#include "cximage/CxImage.h"
#include "office/OfficeServers.h"
#include "testsupport/OfficeChecks.h"
#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace hook = platform::user;

// The body's children are printed in document order, so comparing the text checks the order of
// picture and tables as well as their content. Extents are stored in EMU, 12700 to a point, so
// "60:30" means 60 by 30 points. A paragraph without a picture prints nothing, and an empty row of
// twelve cells prints as eleven bars.
constexpr char kDumpDocument[] = R"py(
import sys, docx, docx.table, docx.text.paragraph
d = docx.Document(sys.argv[1])
for child in d.element.body.iterchildren():
    tag = child.tag.split('}')[1]
    if tag == 'p':
        pics = child.findall('.//{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}extent')
        if pics:
            print('picture', ' '.join('%d:%d' % (round(int(e.get('cx')) / 12700), round(int(e.get('cy')) / 12700)) for e in pics))
    elif tag == 'tbl':
        print('table')
        for r in docx.table.Table(child, d).rows:
            print('row', '|'.join(c.text for c in r.cells))
)py";

// The object table's title row as the script prints it: twelve titles joined by bars, without the
// line end, which the expectations add themselves.
constexpr char kHeader[] = "row 序号|面积|周长|宽度|高度|外接圆半径|等面积圆半径|圆相似度|"
                           "灰度最大值|灰度最小值|灰度平均值|灰度总和";

// Geometry grows with i while circularity, greyMin and greyMean stay fixed, so exchanged rows or
// columns show in the dump. Lengths are in pixels: at 0.5 mm per pixel record 2 has width 2 and
// prints 1.00, while its area of 20 scales by 0.25 and prints 5.00.
std::vector<_tagOBJRESULT> Records(int nCount)
{
    std::vector<_tagOBJRESULT> records;
    for (int i = 1; i <= nCount; ++i) {
        // Value initialisation zeroes the fields that are not set below.
        _tagOBJRESULT r{};
        r.id = i;
        r.area = 10.0 * i;
        r.perimeter = 4.0 * i;
        r.width = i;
        r.height = 2.0 * i;
        r.circle.radius = 1.5 * i;
        r.circularity = 0.5;
        r.greyMin = 10;
        // The cast holds up to i = 155, where the value is 255; the largest list built here has
        // 151 records and reaches 251.
        r.greyMax = static_cast<uint8_t>(100 + i);
        r.greyMean = 50;
        r.greySum = 500u * static_cast<uint32_t>(i);
        records.push_back(r);
    }
    return records;
}

// Points XDG_RUNTIME_DIR at a private folder for the length of a test, so that the pictures
// written by an export can be counted without meeting files of other programs. The stored answers
// capture this fixture, so they may only run while it lives.
class CountWordExport : public officetest::OfficeFixture {
protected:
    void SetUp() override
    {
        OfficeFixture::SetUp();
        // The value is copied before setenv runs, because the pointer from getenv may become
        // invalid then. The flag keeps an unset variable apart from an empty one.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_hadRuntime = old != nullptr;
        m_oldRuntime = old ? old : "";
        ::chmod(m_runtime.Path().c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
        // The same 80 by 40 pixels that Results() declares. The documents show it as 60 by 30
        // points, three quarters of a point per pixel.
        m_highlight.Create(80, 40, 24);
        m_highlight.Clear(200);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would inherit the private
        // folder if it were not put back. A variable that was unset has to be removed, not set to
        // an empty text.
        if (m_hadRuntime)
            ::setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        OfficeFixture::TearDown();
    }

    CCountResultModel Results(int nCount)
    {
        CCountResultModel results;
        results.SetPicture(80, 40, 0, 0);
        results.SetCalibration(0.5f, 2, L"mm");
        results.Fill(Records(nCount));
        return results;
    }
    // The JPEGs the export left in the private folder.
    size_t TemporaryPictures() const
    {
        // Only files directly in the folder count, and only with the extension .jpg in lower case.
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_runtime.Path()))
            n += entry.path().extension() == ".jpg";
        return n;
    }
    // The save-file dialog answers the path (counted); the message box answers nButton and
    // records its text with the number of temporary pictures present while it shows.
    void Answer(const std::wstring& strDocument, int nButton)
    {
        // Drops the answers of an earlier call so that the new button and path apply. The counter
        // and the recorded texts are not cleared here; a test that calls this repeatedly clears
        // them itself.
        hook::ResetDialogHook();
        hook::AnswerCommonDialog(hook::ShownKind::SaveFile, [this, strDocument](const auto&) {
            ++m_saveDialogs;
            hook::CommonDialogResult result;
            result.files = {strDocument};
            return result;
        });
        hook::AnswerDialog(157, [this, nButton](HWND hDlg) {
            WCHAR text[512] = {};
            ::GetDlgItemTextW(hDlg, 1081, text, 512);
            m_shown.push_back(text);
            // Counted while the box is still open, which shows whether the picture was written
            // before the message and not merely that it is gone at the end.
            m_picturesWhileShown = TemporaryPictures();
            return nButton;
        });
    }
    std::string Dump(const std::wstring& path)
    {
        // A failing script is reported with its output but does not stop the test, since a fatal
        // assertion cannot be used in a function that returns a value. The output then fails the
        // caller's comparison too.
        const testsupport::ToolResult result =
            testsupport::RunPythonOn(kDumpDocument, std::filesystem::path(path).string());
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    }

    testsupport::TempDir m_runtime;
    bool m_hadRuntime = false;
    std::string m_oldRuntime;
    CxImage m_highlight;
    int m_saveDialogs = 0;
    std::vector<std::wstring> m_shown;
    size_t m_picturesWhileShown = 0;
};

TEST_F(CountWordExport, WritesPictureStatisticsAndObjectsEachTableEndingInAnEmptyRow)
{
    SKIP_WITHOUT_PYTHON_MODULE("docx", "python3-docx");
    const std::wstring picture = m_dir.WidePath("Files/marks.jpg");
    ASSERT_TRUE(m_highlight.Save(picture.c_str(), CXIMAGE_FORMAT_JPG));
    const std::wstring three = m_dir.WidePath("Files/three.doc");
    countexport::ExportCountsToWord(three.c_str(), picture.c_str(), Results(3));
    EXPECT_TRUE(Messages().empty());
    // The picture is 40 by 20 mm, hence 800.00. The areas 10 + 20 + 30 make 60 pixels, times 0.25
    // is 15.00, and 15 / 800 = 0.01875 rounds to 0.02. The seventh column is the radius of a
    // circle of equal area: sqrt(2.5 / pi) = 0.89 for the first object.
    EXPECT_EQ(Dump(three), std::string("picture 60:30\n"
                                       "table\n"
                                       "row 目标总数:|3\n"
                                       "row 图像总面积:|800.00 mm * mm\n"
                                       "row 选区面积:|0.00 mm * mm\n"
                                       "row 目标区总面积:|15.00 mm * mm\n"
                                       "row 目标区占总图像面积:|0.02\n"
                                       "row |\n"
                                       "table\n") +
                               kHeader +
                               "\n"
                               "row 1|2.50|2.00|0.50|1.00|0.75|0.89|0.50|101|10|50|500\n"
                               "row 2|5.00|4.00|1.00|2.00|1.50|1.26|0.50|102|10|50|1000\n"
                               "row 3|7.50|6.00|1.50|3.00|2.25|1.55|0.50|103|10|50|1500\n"
                               "row |||||||||||\n");

    const std::wstring none = m_dir.WidePath("Files/none.doc");
    // An empty picture path leaves the picture out, and an empty list still gives both tables.
    countexport::ExportCountsToWord(none.c_str(), L"", Results(0));
    const std::string dump = Dump(none);
    EXPECT_EQ(dump.find("picture"), std::string::npos) << dump;
    EXPECT_NE(dump.find("row 目标总数:|0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(std::string(kHeader) + "\nrow |||||||||||\n"), std::string::npos) << dump;
    // The last row of the dump must also be the first one with eleven bars. The statistics table
    // ends in a row with a single bar, so it cannot be taken for it.
    EXPECT_EQ(dump.rfind("row "), dump.find("row |||||||||||")) << "header and one empty row";
    EXPECT_EQ(m_files->m_paths.size(), 2u);
}

TEST_F(CountWordExport, AsksBeforeMoreThan150ObjectsAndCancelEndsWithNothingWritten)
{
    const std::wstring target = m_dir.WidePath("Files/long.doc");
    struct Case {
        int objects;
        int button;
        bool asked;
        int saveDialogs;
    };
    // With 150 objects the box would answer Cancel, so the one save dialog proves that no question
    // came. With 151, Cancel must stop before the save dialog and OK must reach it.
    for (const Case& c :
         {Case{150, IDCANCEL, false, 1}, Case{151, IDCANCEL, true, 0}, Case{151, IDOK, true, 1}}) {
        SCOPED_TRACE(c.objects);
        Answer(target, c.button);
        m_saveDialogs = 0;
        m_shown.clear();
        // Word refuses to start, so each export that gets past the questions shows its message.
        platform::office::UnregisterOfficeServer(L"Word.Application");
        countexport::ExportCountResults(Results(c.objects), m_highlight);
        // Registered again at once, before any check can leave the test, so that later exports
        // find Word.
        platform::office::RegisterOfficeServers();
        EXPECT_EQ(m_saveDialogs, c.saveDialogs);
        ASSERT_FALSE(c.asked && m_shown.empty());
        // The first text is compared instead of the number of boxes, because an export that gets
        // past the question still shows the failed start of Word. For 150 objects that failure is
        // the first text.
        EXPECT_EQ(!m_shown.empty() && m_shown.front() ==
                                          L"导出数据量大，需要较长时间处理，是否继续？\n如若"
                                          L"导出请耐心等待！",
                  c.asked);
    }
    // Word is available again here and two objects raise no question, so the cancelled save dialog
    // alone must keep the document from being written.
    hook::ResetDialogHook();
    hook::AnswerCommonDialog(hook::ShownKind::SaveFile,
                             [](const auto&) { return hook::CommonDialogResult::Cancel(); });
    countexport::ExportCountResults(Results(2), m_highlight);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(TemporaryPictures(), 0u);
    EXPECT_TRUE(m_files->m_paths.empty());
}

TEST_F(CountWordExport, PictureIsItsOwnTemporaryJpegRemovedAfterwardsEvenWithoutWord)
{
    SKIP_WITHOUT_PYTHON_MODULE("docx", "python3-docx");
    // A picture beside the document, named as the document: the export must leave it alone.
    const std::wstring mine = m_dir.WriteFile("Files/report.jpg", "not the export's");
    const std::wstring target = m_dir.WidePath("Files/report.doc");
    Answer(target, IDOK);
    countexport::ExportCountResults(Results(3), m_highlight);
    // Three objects raise no question and Word starts, so no box may appear.
    EXPECT_TRUE(m_shown.empty());
    EXPECT_NE(Dump(target).find("picture 60:30\n"), std::string::npos);
    EXPECT_EQ(m_dir.ReadFile("Files/report.jpg"), "not the export's");
    EXPECT_EQ(TemporaryPictures(), 0u);
    EXPECT_EQ(m_files->m_paths.size(), 1u);

    const std::wstring missing = m_dir.WidePath("Files/missing.doc");
    Answer(missing, IDOK);
    platform::office::UnregisterOfficeServer(L"Word.Application");
    countexport::ExportCountResults(Results(3), m_highlight);
    platform::office::RegisterOfficeServers();
    // Exactly one box: the failed start is reported once and nothing is asked before it.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown.front(), L"创建Word服务失败!");
    EXPECT_EQ(m_picturesWhileShown, 1u) << "the picture was written before Word was asked for";
    // The failing path has to remove the picture as well; the count was 1 while the message showed
    // and is 0 now.
    EXPECT_EQ(TemporaryPictures(), 0u);
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Still the one path of the first export, as the failed one adds none.
    EXPECT_EQ(m_files->m_paths.size(), 1u);
}

} // namespace
