// Printing through the view's print command into the PDF printer: the pages the view's print
// steps make, the paper size of the DEVMODE, the print dialog, and a job that cannot start.
#include "FrameTestSupport.h"

#include "gdi/Printing.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace frame_test {
namespace {

// Sends print commands to a sample frame and checks both ends of the job: what the view recorded
// during its print steps and what the PDF on disk holds. The fixture supplies the frame, its view
// and a scratch folder. A test then selects the PDF printer directly, or prepares an answer for
// the print dialog, before it sends the command. Results are checked as soon as SendMessage
// returns, since the job has run by then. ReadPdfPages finds page count and sizes by text search,
// and one test has the Poppler tools read the file independently.
struct PdfPages {
    int nPages = 0;
    std::vector<std::pair<double, double>> sizes; // MediaBox width and height, points
};

// The page objects of a PDF file (/Type /Page, not /Pages) and their /MediaBox sizes, read from
// the file's text.
PdfPages ReadPdfPages(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as written, since a PDF can hold binary streams between its
    // text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    PdfPages pages;
    // The lookahead refuses a further word character, so "/Type /Page" counts while the page
    // tree's "/Type /Pages" does not.
    static const std::regex kPage(R"(/Type\s*/Page(?![s\w]))");
    pages.nPages = static_cast<int>(std::distance(
        std::sregex_iterator(text.begin(), text.end(), kPage), std::sregex_iterator()));
    static const std::regex kBox(
        R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kBox);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // The box lists two opposite corners, so the size is a difference: [0 0 612 792] gives 612
        // by 792. A box may also sit on the page tree for its pages to inherit, so there can be
        // fewer sizes than pages.
        pages.sizes.emplace_back(std::stod(m[3]) - std::stod(m[1]),
                                 std::stod(m[4]) - std::stod(m[2]));
    }
    return pages;
}

class PrintPdfTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        m_dir = std::filesystem::temp_directory_path() /
                ("mfcframe-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_output = m_dir / "job.pdf";
        m_pFrame = NewSampleFrame();
        ASSERT_NE(m_pFrame, nullptr);
        m_pView = ViewOf(m_pFrame);
        ASSERT_NE(m_pView, nullptr);
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        // With an error_code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The PDF printer with the output file as the application's printer.
    void SelectPdfPrinter(const DEVMODE* pMode, const std::filesystem::path& output)
    {
        // The output path travels beside the printer name in the DEVNAMES, which is how the job
        // learns where to write.
        const std::wstring strPrinter = platform::gdi::PdfPrinterName();
        AfxSelectPrinter(AfxCreateDevNames(strPrinter.c_str(), output.wstring().c_str()),
                         AfxCreateDevMode(pMode, strPrinter.c_str()));
    }

    // Removed with all its contents in TearDown, so whatever a test writes belongs below it.
    std::filesystem::path m_dir;
    std::filesystem::path m_output;
    CSampleFrame* m_pFrame = nullptr;
    CSampleView* m_pView = nullptr;
};

// The sizes are in points, 1/72 inch, and already turned: A4 landscape expects 841.89 wide by
// 595.28 high.
struct PaperCase {
    const char* pszName;
    SHORT dmPaperSize;
    SHORT dmOrientation;
    double cxPoints;
    double cyPoints;
};

class PrintPaperTest : public PrintPdfTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PrintPaperTest, DirectPrintWritesEveryPageInThePaperSize)
{
    const PaperCase& c = GetParam();
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    // A DEVMODE member counts only when its bit is set here; without these two the paper and
    // orientation below would be ignored.
    mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    mode.dmPaperSize = c.dmPaperSize;
    mode.dmOrientation = c.dmOrientation;
    SelectPdfPrinter(&mode, m_output);
    m_pView->m_nPages = 3;

    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);

    EXPECT_EQ(m_pView->m_nBeginPrinting, 1);
    EXPECT_EQ(m_pView->m_nEndPrinting, 1);
    EXPECT_EQ(m_pView->m_printedPages, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(m_pView->m_printedOnPrinterDC, (std::vector<BOOL>{TRUE, TRUE, TRUE}));
    EXPECT_EQ(m_pView->m_printedInPreview, (std::vector<BOOL>{FALSE, FALSE, FALSE}));
    // The printer DC measures the paper at the printer's resolution.
    EXPECT_NEAR(m_pView->m_sizePrinterPage.cx, c.cxPoints * 300 / 72, 3);
    // For A4 portrait, 841.89 * 300 / 72 is about 3507.9, so the tolerance of 3 pixels absorbs
    // rounding to whole pixels.
    EXPECT_NEAR(m_pView->m_sizePrinterPage.cy, c.cyPoints * 300 / 72, 3);

    ASSERT_TRUE(std::filesystem::exists(m_output)) << "no PDF written";
    const PdfPages pdf = ReadPdfPages(m_output);
    EXPECT_EQ(pdf.nPages, 3);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(pdf.sizes.empty());
    for (const auto& [cx, cy] : pdf.sizes) {
        EXPECT_NEAR(cx, c.cxPoints, 1.0) << c.pszName;
        EXPECT_NEAR(cy, c.cyPoints, 1.0) << c.pszName;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PrintPapers, PrintPaperTest,
    ::testing::Values(PaperCase{"A4", DMPAPER_A4, DMORIENT_PORTRAIT, 595.28, 841.89},
                      PaperCase{"A4 landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, 841.89, 595.28},
                      PaperCase{"Letter", DMPAPER_LETTER, DMORIENT_PORTRAIT, 612.0, 792.0}));

TEST_F(PrintPdfTest, DocumentWithoutPageCountPrintsOnePage)
{
    SelectPdfPrinter(nullptr, m_output);
    // With no count to end on, the job must stop after page 1 rather than print nothing or run on.
    m_pView->m_nPages = 0;
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(m_pView->m_printedPages, std::vector<UINT>{1});
    EXPECT_EQ(ReadPdfPages(m_output).nPages, 1);
}

TEST_F(PrintPdfTest, OutsideReaderSeesThePagesAndTheirContent)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdfinfo.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "pdfinfo / pdftoppm not installed (poppler-utils): outside check skipped";
    SelectPdfPrinter(nullptr, m_output);
    m_pView->m_nPages = 2;
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(std::filesystem::exists(m_output));
    const QString strPdf = QString::fromStdWString(m_output.wstring());

    QProcess info;
    info.start(pdfinfo, {strPdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString strInfo = QString::fromUtf8(info.readAllStandardOutput());
    // The word boundary keeps a count such as 20 from passing as 2.
    EXPECT_TRUE(strInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))))
        << qPrintable(strInfo);
    // No DEVMODE was given, so this also pins A4 as the default paper.
    EXPECT_TRUE(strInfo.contains(QStringLiteral("(A4)"))) << qPrintable(strInfo);

    // Page 1 at 30 pixels per inch: the view's block (printer pixels 100..700 by 100..500 at 300
    // per inch) is red, the rest of the page white.
    const QString strPrefix = QString::fromStdWString((m_dir / "page").wstring());
    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"),
                            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                            QStringLiteral("-png"), strPdf, strPrefix});
    ASSERT_TRUE(render.waitForFinished(20000));
    QImage page;
    // The tool appends a page number and extension to the prefix, so the image is found by its
    // extension instead of an assumed name.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        if (entry.path().extension() == ".png")
            page.load(QString::fromStdWString(entry.path().wstring()));
    }
    ASSERT_FALSE(page.isNull()) << "pdftoppm made no image";
    // 30 per inch is a tenth of the printer's 300, so the block covers 10..70 by 10..50 here and
    // (40, 30) is its centre. The point (150, 200) lies outside it but still on the A4 page of
    // about 248 by 351 pixels.
    const QColor inside = page.pixelColor(40, 30);
    const QColor outside = page.pixelColor(150, 200);
    EXPECT_GT(inside.red(), 150);
    EXPECT_LT(inside.green(), 80);
    // Green tells white from the block; red is high in both.
    EXPECT_GT(outside.green(), 240);
}

TEST_F(PrintPdfTest, PrintDialogChoosesPrinterAndPages)
{
    platform::user::ShownDialog shown;
    platform::user::AnswerCommonDialog(
        platform::user::ShownKind::Print,
        [&](const platform::user::ShownDialog& dialog) {
            // Copied out because the checks run after the dialog has gone.
            shown = dialog;
            platform::user::CommonDialogResult result;
            result.printer = platform::gdi::PdfPrinterName();
            result.fromPage = 2;
            result.toPage = 3;
            return result;
        },
        1);
    // The view stops after choosing: the choice is what this checks.
    m_pView->m_bCancelAfterPrepare = TRUE;
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(shown.kind, platform::user::ShownKind::Print);
    EXPECT_TRUE(shown.flags & PD_RETURNDC);
    EXPECT_EQ(m_pView->m_nPreparedFrom, 2u);
    EXPECT_EQ(m_pView->m_nPreparedTo, 3u);
    EXPECT_EQ(m_pView->m_nBeginPrinting, 0);
    // The chosen printer is the application's printer from now on.
    PRINTDLG pd{};
    ASSERT_TRUE(AfxGetPrinterDeviceDefaults(&pd));
    // This dialog is never shown; it only reads the device name out of the DEVNAMES handle.
    CPrintDialog dlg(FALSE);
    dlg.m_pd.hDevNames = pd.hDevNames;
    EXPECT_EQ(std::wstring(dlg.GetDeviceName()), platform::gdi::PdfPrinterName());

    // Cancelled: nothing is printed.
    platform::user::AnswerCommonDialog(
        platform::user::ShownKind::Print,
        [](const platform::user::ShownDialog&) {
            return platform::user::CommonDialogResult::Cancel();
        },
        1);
    // With the view's own stop switched off, only the dialog's Cancel can keep this job from
    // starting.
    m_pView->m_bCancelAfterPrepare = FALSE;
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(m_pView->m_nBeginPrinting, 0);
    EXPECT_TRUE(m_pView->m_printedPages.empty());
}

// The file the user types in the print dialog for a print into a file is where the document
// goes, not a file named after the document in the home folder.
TEST_F(PrintPdfTest, PrintIntoTheFileChosenInThePrintDialog)
{
    const std::filesystem::path chosen = m_dir / "typed name.pdf";
    platform::user::AnswerCommonDialog(
        platform::user::ShownKind::Print,
        [&](const platform::user::ShownDialog&) {
            platform::user::CommonDialogResult result;
            // The test selects no printer beforehand, so both the printer and the file come from
            // this answer alone.
            result.printer = platform::gdi::PdfPrinterName();
            result.printFile = chosen.wstring();
            return result;
        },
        1);
    m_pView->m_nPages = 2;
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(m_pView->m_printedPages, (std::vector<UINT>{1, 2}));
    ASSERT_TRUE(std::filesystem::exists(chosen)) << "the print went elsewhere";
    EXPECT_EQ(ReadPdfPages(chosen).nPages, 2);
}

TEST_F(PrintPdfTest, JobThatCannotStartIsReported)
{
    // Stays empty unless a message box appears, which is how the test knows that the failure was
    // reported.
    std::wstring message;
    platform::user::AnswerMessageBox(
        [&](const platform::user::ShownDialog& box) {
            message = box.text;
            return IDOK;
        },
        1);
    // The parent folder is never created, so the output file cannot be opened.
    const std::filesystem::path unwritable = m_dir / "no-such-folder" / "job.pdf";
    SelectPdfPrinter(nullptr, unwritable);
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    EXPECT_FALSE(message.empty());
    // The begin step runs before the job is started, so the end step must still follow once, or
    // whatever the view set up for printing would stay behind.
    EXPECT_EQ(m_pView->m_nBeginPrinting, 1);
    EXPECT_EQ(m_pView->m_nEndPrinting, 1);
    EXPECT_TRUE(m_pView->m_printedPages.empty());
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

} // namespace
} // namespace frame_test
