// Print jobs on Qt's PDF writer and printers, and the printer-DC calls.
#include "PrintJob.h"

#include "SurfaceImpl.h"
#include "gdi/Printing.h"
#include "win32/error.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cwctype>

namespace platform::gdi {

namespace {

// Turns GDI printer calls into Qt painting, either to a PDF file or to a system printer. CreateDCW
// chooses the target, and PrintJob::Create works out the page geometry that becomes the DC's
// metrics; the DC then holds the job. Calls must run StartDoc, then StartPage and EndPage for each
// page, then EndDoc or AbortDoc. Each page is a white off-screen surface that EndPage paints onto
// the Qt device as one image.
constexpr int kDefaultDpi = 300;
// Ids start at 1 because StartDoc reports success with a positive number.
std::atomic<int> g_nextJobId{1};

QString ToQ(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

// Explicit dimensions win over a paper code, but only when both are flagged and positive. They are
// in tenths of a millimetre, so 2100 by 2970 means 210 by 297 mm. A null DEVMODEW or an unlisted
// code gives A4.
QPageSize PageSizeOf(const DEVMODEW* dm)
{
    if (dm && (dm->dmFields & DM_PAPERLENGTH) && (dm->dmFields & DM_PAPERWIDTH) &&
        dm->dmPaperLength > 0 && dm->dmPaperWidth > 0)
        return QPageSize(QSizeF(dm->dmPaperWidth / 10.0, dm->dmPaperLength / 10.0),
                         QPageSize::Millimeter);
    const int paper = dm && (dm->dmFields & DM_PAPERSIZE) ? dm->dmPaperSize : DMPAPER_A4;
    switch (paper) {
    case DMPAPER_LETTER:
        return QPageSize(QPageSize::Letter);
    case DMPAPER_LEGAL:
        return QPageSize(QPageSize::Legal);
    case DMPAPER_A3:
        return QPageSize(QPageSize::A3);
    case DMPAPER_A5:
        return QPageSize(QPageSize::A5);
    case DMPAPER_B5:
        return QPageSize(QPageSize::JisB5);
    default:
        return QPageSize(QPageSize::A4);
    }
}

bool Landscape(const DEVMODEW* dm)
{
    return dm && (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
}

// Accepts 72 to 600 dpi. Anything else falls back to the default, including the negative DMRES_*
// quality codes that share this field.
int DpiOf(const DEVMODEW* dm)
{
    if (dm && (dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality >= 72 &&
        dm->dmPrintQuality <= 600)
        return dm->dmPrintQuality;
    return kDefaultDpi;
}

// Makes a document title usable as one path component: "a/b:c" becomes "a_b_c". Trimming comes
// after the replacement, so a title of spaces ends up empty and takes the fallback name.
QString SafeFileName(const wchar_t* docName)
{
    QString name = docName ? QString::fromWCharArray(docName) : QString();
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("document") : name;
}

// Tells a file path from a port name: "out.pdf" and anything with a slash count as files, "LPT1:"
// doesn't. The suffix test is case-sensitive and needs at least one character before ".pdf".
bool LooksLikeFile(const std::wstring& port)
{
    return port.find(L'/') != std::wstring::npos ||
           (port.size() > 4 && port.compare(port.size() - 4, 4, L".pdf") == 0);
}

// Millimetres to whole device pixels, each edge rounded.
QRect ToPixels(const QRectF& mm, int dpi)
{
    // An inch is 25.4 mm, so at 300 dpi 210 mm is 2480.3 and rounds to 2480 pixels. Sizes are
    // differences of rounded edges, which keeps them consistent with the offsets computed from the
    // same edges.
    auto px = [dpi](double v) { return static_cast<int>(std::lround(v * dpi / 25.4)); };
    const int left = px(mm.left()), top = px(mm.top());
    return QRect(left, top, px(mm.right()) - left, px(mm.bottom()) - top);
}

// Without a running QGuiApplication the list is empty and Qt's printer support isn't queried.
std::vector<std::wstring> SystemPrinters()
{
    std::vector<std::wstring> names;
    if (!qGuiApp)
        return names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdWString());
    return names;
}

} // namespace

// Creates the job and measures its page, but opens no output; that waits for StartDoc. Returns
// null when Qt doesn't know the printer, and in that case metrics is left unwritten.
std::unique_ptr<PrintJob> PrintJob::Create(const std::wstring& printer, bool pdf,
                                           const std::wstring& port, const DEVMODEW* devmode,
                                           DeviceMetrics* metrics)
{
    std::unique_ptr<PrintJob> job(new PrintJob);
    job->m_pdf = pdf;
    job->m_printerName = printer;
    job->m_port = port;
    job->m_dpi = DpiOf(devmode);
    const QPageLayout::Orientation orientation =
        Landscape(devmode) ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageLayout layout(PageSizeOf(devmode), orientation, QMarginsF(0, 0, 0, 0));
    if (!pdf) {
        QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(printer));
        if (info.isNull())
            return nullptr;
        job->m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        job->m_printer->setResolution(job->m_dpi);
        job->m_printer->setPageSize(layout.pageSize());
        job->m_printer->setPageOrientation(orientation);
        // Read back from the printer, because its own margins and page size may differ from the
        // borderless layout requested.
        layout = job->m_printer->pageLayout();
    }
    const QRect full = ToPixels(layout.fullRect(QPageLayout::Millimeter), job->m_dpi);
    // A PDF page has no unprintable border, so its paint area is the full sheet and both offsets
    // below come out as 0.
    const QRect paint =
        pdf ? full : ToPixels(layout.paintRect(QPageLayout::Millimeter), job->m_dpi);
    job->m_pageWidth = std::max(1, paint.width());
    job->m_pageHeight = std::max(1, paint.height());
    job->m_layout = layout;
    DeviceMetrics m;
    m.technology = DT_RASPRINTER;
    m.width = job->m_pageWidth;
    m.height = job->m_pageHeight;
    m.dpiX = m.dpiY = job->m_dpi;
    m.physicalWidth = full.width();
    m.physicalHeight = full.height();
    m.offsetX = paint.left() - full.left();
    m.offsetY = paint.top() - full.top();
    m.bitsPixel = 24;
    *metrics = m;
    return job;
}

PrintJob::~PrintJob()
{
    Close();
}

// Ends painting before destroying anything, because a QPainter must finish before its paint device
// goes away; the painter is therefore reset ahead of the writer. It can be called repeatedly.
// m_printer and m_output are kept: the first allows another document, the second lets Abort find
// the file.
void PrintJob::Close()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_page.reset();
    m_inDoc = false;
}

// Makes a new painter, and for PDF a new writer, for each document. The resolution and layout are
// the ones Create measured, so page pixels match the DC's metrics. On failure the members stay
// set, and the caller has to call Close.
bool PrintJob::Open(const QString& output)
{
    m_painter = std::make_unique<QPainter>();
    if (m_pdf) {
        m_writer = std::make_unique<QPdfWriter>(output);
        m_writer->setResolution(m_dpi);
        m_writer->setPageLayout(m_layout);
        return m_painter->begin(m_writer.get());
    }
    if (!output.isEmpty())
        m_printer->setOutputFileName(output);
    return m_painter->begin(m_printer.get());
}

int PrintJob::StartDoc(const DOCINFOW& info)
{
    if (m_inDoc || !qGuiApp) {
        SetLastError(m_inDoc ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED);
        return SP_ERROR;
    }
    QString output;
    // The output is chosen in order: the path in the DOCINFOW, then a port that looks like a file,
    // then for PDF only a file named after the document in the Documents folder, or in the home
    // folder if that doesn't exist. A system printer with no path keeps an empty output and prints
    // normally.
    if (info.lpszOutput && *info.lpszOutput)
        output = QString::fromWCharArray(info.lpszOutput);
    else if (LooksLikeFile(m_port))
        output = ToQ(m_port);
    if (m_pdf && output.isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        output =
            folder + QLatin1Char('/') + SafeFileName(info.lpszDocName) + QStringLiteral(".pdf");
    }
    // Must precede Open, since beginning to paint is what starts the printer's job.
    if (!m_pdf && info.lpszDocName)
        m_printer->setDocName(QString::fromWCharArray(info.lpszDocName));
    m_output = output;
    if (!Open(output)) {
        Close();
        SetLastError(ERROR_ACCESS_DENIED);
        return SP_ERROR;
    }
    if (m_writer && info.lpszDocName)
        m_writer->setTitle(QString::fromWCharArray(info.lpszDocName));
    m_inDoc = true;
    m_pagesDone = 0;
    return g_nextJobId.fetch_add(1);
}

// Only prepares the surface; the Qt device isn't touched until EndPage.
int PrintJob::StartPage()
{
    if (!m_inDoc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    m_page = Surface::Create(m_pageWidth, m_pageHeight, RGB(255, 255, 255));
    if (!m_page) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return SP_ERROR;
    }
    return 1;
}

int PrintJob::EndPage(HDC hdc)
{
    if (!m_inDoc || !m_page) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    // Starting the painter already opened the first page, so a new one is needed only from the
    // second page on. Three pages make two newPage calls, and no blank page is left at the end.
    if (m_pagesDone > 0) {
        const bool next = m_writer ? m_writer->newPage() : m_printer->newPage();
        if (!next) {
            SetLastError(ERROR_WRITE_FAULT);
            return SP_ERROR;
        }
    }
    m_painter->drawImage(QRect(0, 0, m_pageWidth, m_pageHeight), m_page->Snapshot());
    ++m_pagesDone;
    m_page.reset();
    // The abort procedure is asked after each finished page. A zero answer cancels the whole
    // document, including the pages already painted.
    if (m_abortProc && !m_abortProc(hdc, 0)) {
        Abort();
        SetLastError(ERROR_PRINT_CANCELLED);
        return SP_APPABORT;
    }
    return 1;
}

int PrintJob::EndDoc()
{
    if (!m_inDoc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    // The result of end() has to be taken here: Close also ends an active painter but drops the
    // result, and a failed write would go unreported.
    const bool ok = m_painter->end();
    Close();
    if (!ok) {
        SetLastError(ERROR_WRITE_FAULT);
        return SP_ERROR;
    }
    return 1;
}

// Closes first, so that the writer has let go of the file before it is removed. Only a PDF job's
// file is deleted.
int PrintJob::Abort()
{
    if (!m_inDoc)
        return SP_ERROR;
    const bool removeFile = m_pdf;
    Close();
    if (removeFile && !m_output.isEmpty())
        QFile::remove(m_output);
    return 1;
}

std::wstring PdfPrinterName()
{
    return L"PDF";
}

// The PDF entry always comes last, so the list is never empty, and a size of 1 means there are no
// system printers. CreateDCW depends on this.
std::vector<std::wstring> PrinterNames()
{
    std::vector<std::wstring> names = SystemPrinters();
    names.push_back(PdfPrinterName());
    return names;
}

// Prefers the system default, then the first system printer, then PDF, so the result is never
// empty.
std::wstring DefaultPrinterName()
{
    if (qGuiApp) {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (!name.isEmpty())
            return name.toStdWString();
        const std::vector<std::wstring> names = SystemPrinters();
        if (!names.empty())
            return names.front();
    }
    return PdfPrinterName();
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Compares whole names without regard to case; a null name matches nothing.
bool SameName(const wchar_t* a, const std::wstring& b)
{
    if (!a)
        return false;
    std::wstring s(a);
    if (s.size() != b.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::towupper(static_cast<wint_t>(s[i])) != std::towupper(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

// Rejects DCs that aren't printer DCs, so the calls below can use Job() without checking it.
std::shared_ptr<DeviceContext> LookupPrinterDC(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (dc && dc->Type() != DcType::Printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc;
}

} // namespace

// A driver or device called DISPLAY, or neither name given, yields a screen DC. Otherwise an empty
// device name means the default printer, and the job's metrics become the DC's.
HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm)
{
    const std::wstring display = L"DISPLAY";
    if (SameName(pwszDriver, display) || SameName(pwszDevice, display) ||
        (!pwszDriver && !pwszDevice)) {
        auto dc = std::make_shared<DeviceContext>(DcType::Display, ScreenMetrics());
        return static_cast<HDC>(RegisterObject(std::move(dc)));
    }
    std::wstring name = pwszDevice && *pwszDevice ? pwszDevice : L"";
    if (name.empty())
        name = DefaultPrinterName();
    const std::vector<std::wstring> printers = PrinterNames();
    const bool known = std::any_of(printers.begin(), printers.end(), [&](const std::wstring& p) {
        return SameName(name.c_str(), p);
    });
    // When no system printer exists, any requested name is served by the PDF printer instead of
    // failing.
    const bool pdf = SameName(name.c_str(), PdfPrinterName()) || printers.size() == 1;
    if (!known && !pdf) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    DeviceMetrics metrics;
    auto job = PrintJob::Create(name, pdf, pszPort ? pszPort : L"", pdm, &metrics);
    if (!job) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>(DcType::Printer, metrics);
    // The job is attached before the DC is registered, so its handle can't be looked up while the
    // job is absent.
    dc->SetJob(std::move(job));
    return static_cast<HDC>(RegisterObject(std::move(dc)));
}

// An information context is an ordinary DC here, created in the same way.
HDC CreateICW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR pszPort, const DEVMODEW* pdm)
{
    return CreateDCW(pszDriver, pszDevice, pszPort, pdm);
}

int StartDocW(HDC hdc, const DOCINFOW* lpdi)
{
    auto dc = LookupPrinterDC(hdc);
    if (!dc)
        return SP_ERROR;
    if (!lpdi) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    return dc->Job()->StartDoc(*lpdi);
}

int StartPage(HDC hdc)
{
    auto dc = LookupPrinterDC(hdc);
    return dc ? dc->Job()->StartPage() : SP_ERROR;
}

int EndPage(HDC hdc)
{
    auto dc = LookupPrinterDC(hdc);
    // The handle is passed along because the abort procedure takes the DC as its first argument.
    return dc ? dc->Job()->EndPage(hdc) : SP_ERROR;
}

int EndDoc(HDC hdc)
{
    auto dc = LookupPrinterDC(hdc);
    return dc ? dc->Job()->EndDoc() : SP_ERROR;
}

int AbortDoc(HDC hdc)
{
    auto dc = LookupPrinterDC(hdc);
    return dc ? dc->Job()->Abort() : SP_ERROR;
}

int SetAbortProc(HDC hdc, ABORTPROC proc)
{
    auto dc = LookupPrinterDC(hdc);
    if (!dc)
        return SP_ERROR;
    dc->Job()->SetAbortProc(proc);
    return 1;
}
