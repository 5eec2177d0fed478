// Printing at the calibrated size into the PDF printer: a scale bar of 20 mm on a picture
// calibrated at 0.05 mm per pixel is 20 mm long on the page, measured on the page rendered by
// an outside PDF reader.
#include "CanvasTestSupport.h"

#include "gdi/Printing.h"
#include "mfc/CPrintInfo.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

namespace canvastest {
namespace {

constexpr int kDpi = 600;

class PrintTest : public CanvasTest {
protected:
    void TearDown() override
    {
        AfxClearPrinterSelection();
        CanvasTest::TearDown();
    }
};

// The longest run of dark pixels in any row of the page.
int LongestDarkRun(const QImage& page)
{
    int nBest = 0;
    for (int y = 0; y < page.height(); ++y) {
        int nRun = 0;
        for (int x = 0; x < page.width(); ++x) {
            nRun = qGray(page.pixel(x, y)) < 128 ? nRun + 1 : 0;
            nBest = std::max(nBest, nRun);
        }
    }
    return nBest;
}

TEST_F(PrintTest, ScaleBarHasItsCalibratedLengthOnThePage)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm not installed (poppler-utils): page measurement skipped";

    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 600, 400, RGB(255, 255, 255)), 1);
    auto* pBar = new CCL_BiaoChi;
    pBar->m_ptPosition = {100.0f, 200.0f};
    pBar->m_fLength = 20.0f;
    pBar->m_strBarUnit = L"mm";
    pBar->m_nThickness = 4;
    pBar->m_bBackground = 0;
    pBar->SetColor(RGB(0, 0, 0));
    pBar->SetLabelMode(LM_NONE);
    canvas->objects.AddTail(pBar);
    canvas->SetCalibratedPrintScale(1, 0.05f, L"mm");

    // The application's printer: the PDF printer at 600 pixels per inch, into our file.
    const std::filesystem::path output = m_dir.Path() / "print.pdf";
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_PRINTQUALITY | DM_PAPERSIZE;
    mode.dmPrintQuality = kDpi;
    mode.dmPaperSize = DMPAPER_A4;
    const std::wstring printer = platform::gdi::PdfPrinterName();
    AfxSelectPrinter(AfxCreateDevNames(printer.c_str(), output.wstring().c_str()),
                     AfxCreateDevMode(&mode, printer.c_str()));
    CPrintInfo info;
    ASSERT_TRUE(AfxGetPrinterDeviceDefaults(&info.m_pPD->m_pd));
    HDC hPrinter = info.m_pPD->CreatePrinterDC();
    ASSERT_NE(hPrinter, nullptr);
    CDC dc;
    dc.Attach(hPrinter);
    DOCINFO doc{};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = L"canvas";
    const std::wstring strOutput = output.wstring();
    doc.lpszOutput = strOutput.c_str();
    ASSERT_GT(dc.StartDoc(&doc), 0);
    dc.StartPage();
    canvas->PrintScaled(&dc);
    dc.EndPage();
    dc.EndDoc();
    dc.Detach();
    EXPECT_EQ(canvas->printState, nullptr);
    ASSERT_TRUE(std::filesystem::exists(output));

    const QString strPrefix = QString::fromStdWString((m_dir.Path() / "page").wstring());
    QProcess render;
    // The picture (30 x 20 mm) lies in the page's top-left corner; only that area is rendered.
    render.start(pdftoppm,
                 {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-x"),
                  QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
                  QStringLiteral("-W"), QStringLiteral("1200"), QStringLiteral("-H"),
                  QStringLiteral("1000"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                  QString::fromStdWString(output.wstring()), strPrefix});
    ASSERT_TRUE(render.waitForFinished(60000));
    QImage page(strPrefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull()) << "pdftoppm made no image: "
                                << render.readAllStandardError().toStdString();
    const double expected = 20.0 / 25.4 * kDpi;
    // The bar's row runs from the left tick to the far side of the right tick: its length is
    // the distance between the ticks' left edges, the run less one tick's width.
    const int nRun = LongestDarkRun(page);
    const int nLength = nRun - pBar->m_nThickness;
    EXPECT_NEAR(nLength, expected, expected * 0.005) << "bar run of " << nRun << " pixels";
}

} // namespace
} // namespace canvastest
