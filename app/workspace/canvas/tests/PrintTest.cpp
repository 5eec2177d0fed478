// Printing into the PDF printer, measured on the page rendered by an outside PDF reader: a
// scale bar of 20 mm on a picture calibrated at 0.05 mm per pixel is 20 mm long on the page,
// and a canvas without a print calibration prints its picture and lines at their screen size.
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
    void SetUp() override
    {
        CanvasTest::SetUp();
        m_pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    }
    void TearDown() override
    {
        AfxClearPrinterSelection();
        CanvasTest::TearDown();
    }

    // Prints the canvas on one A4 page of the PDF printer at 600 pixels per inch, as the
    // application's printer, and renders the page's top-left w x h pixels with pdftoppm.
    QImage PrintAndRender(CImageCanvas* pCanvas, int w, int h)
    {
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
        if (!AfxGetPrinterDeviceDefaults(&info.m_pPD->m_pd))
            return QImage();
        HDC hPrinter = info.m_pPD->CreatePrinterDC();
        if (!hPrinter)
            return QImage();
        CDC dc;
        dc.Attach(hPrinter);
        DOCINFO doc{};
        doc.cbSize = sizeof(doc);
        doc.lpszDocName = L"canvas";
        const std::wstring strOutput = output.wstring();
        doc.lpszOutput = strOutput.c_str();
        const bool started = dc.StartDoc(&doc) > 0;
        if (started) {
            dc.StartPage();
            pCanvas->PrintScaled(&dc);
            dc.EndPage();
            dc.EndDoc();
        }
        dc.Detach();
        if (!started || !std::filesystem::exists(output))
            return QImage();
        const QString strPrefix = QString::fromStdWString((m_dir.Path() / "page").wstring());
        QProcess render;
        render.start(m_pdftoppm,
                     {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-x"),
                      QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
                      QStringLiteral("-W"), QString::number(w), QStringLiteral("-H"),
                      QString::number(h), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                      QString::fromStdWString(output.wstring()), strPrefix});
        if (!render.waitForFinished(60000))
            return QImage();
        return QImage(strPrefix + QStringLiteral(".png"));
    }

    QString m_pdftoppm;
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

bool IsBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

TEST_F(PrintTest, ScaleBarHasItsCalibratedLengthOnThePage)
{
    if (m_pdftoppm.isEmpty())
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

    // The picture (30 x 20 mm) lies in the page's top-left corner; only that area is rendered.
    const QImage page = PrintAndRender(canvas.get(), 1200, 1000);
    ASSERT_FALSE(page.isNull()) << "no page printed and rendered";
    EXPECT_EQ(canvas->printState, nullptr);
    const double expected = 20.0 / 25.4 * kDpi;
    // The bar's row runs from the left tick to the far side of the right tick: its length is
    // the distance between the ticks' left edges, the run less one tick's width.
    const int nRun = LongestDarkRun(page);
    const int nLength = nRun - pBar->m_nThickness;
    EXPECT_NEAR(nLength, expected, expected * 0.005) << "bar run of " << nRun << " pixels";
}

// Without a print calibration ("PBS" missing reads as 0) the picture and its line print at
// their size on the screen (600 / 96 printer pixels per picture pixel), not as a dot.
TEST_F(PrintTest, WithoutPrintCalibrationThePictureAndItsLinePrintAtScreenSize)
{
    if (m_pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm not installed (poppler-utils): page measurement skipped";

    auto canvas = LoadedCanvas(WritePicture("blue.bmp", 200, 100, RGB(0, 0, 255)), 1);
    canvas->printScale = 0.0f;
    canvas->objects.AddTail(NewLine(20.0f, 50.0f, 180.0f, 50.0f, RGB(255, 255, 255)));
    const QImage page = PrintAndRender(canvas.get(), 1400, 800);
    ASSERT_FALSE(page.isNull()) << "no page printed and rendered";

    const double s = static_cast<double>(kDpi) / 96.0;
    EXPECT_TRUE(IsBlue(page.pixel(static_cast<int>(10 * s), static_cast<int>(10 * s))));
    EXPECT_TRUE(IsBlue(page.pixel(static_cast<int>(190 * s), static_cast<int>(90 * s))));
    EXPECT_FALSE(IsBlue(page.pixel(static_cast<int>(210 * s), static_cast<int>(50 * s))))
        << "the picture ends at its printed width";
    EXPECT_FALSE(IsBlue(page.pixel(static_cast<int>(100 * s), static_cast<int>(110 * s))))
        << "the picture ends at its printed height";
    // The white line crosses the blue picture at its printed place.
    const int y = static_cast<int>(50 * s);
    int nLight = 0;
    for (int x = static_cast<int>(30 * s); x < static_cast<int>(170 * s); ++x) {
        bool bLine = false;
        for (int dy = -2; dy <= 2 && !bLine; ++dy)
            bLine = qGray(page.pixel(x, y + dy)) > 200;
        nLight += bLine ? 1 : 0;
    }
    EXPECT_EQ(nLight, static_cast<int>(170 * s) - static_cast<int>(30 * s));
}

} // namespace
} // namespace canvastest
