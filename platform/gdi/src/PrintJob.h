// A print job: the printer or PDF file behind a printer DC, and the page image the DC paints
// into between StartPage and EndPage. Bound to the DC's thread.
#pragma once

#include "DeviceContext.h"
#include "win32/gdi_print.h"

#include <QPageLayout>
#include <QString>

#include <memory>
#include <string>

class QPainter;
class QPdfWriter;
class QPrinter;

namespace platform::gdi {

class PrintJob {
public:
    // A job for a system printer (pdf false) or a PDF file; port is CreateDCW's port
    // argument. Fills *metrics with the page's capabilities. nullptr when the printer cannot
    // be opened.
    static std::unique_ptr<PrintJob> Create(const std::wstring& printer, bool pdf,
                                            const std::wstring& port, const DEVMODEW* devmode,
                                            DeviceMetrics* metrics);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The page being painted, or nullptr outside a page.
    std::shared_ptr<Surface> PageSurface() const { return m_page; }

    int StartDoc(const DOCINFOW& info);
    int StartPage();
    int EndPage(HDC hdc);
    int EndDoc();
    int Abort();
    void SetAbortProc(ABORTPROC proc) { m_abortProc = proc; }

private:
    PrintJob() = default;
    bool Open(const QString& output);
    void Close();

    bool m_pdf = true;
    std::wstring m_printerName;
    std::wstring m_port;
    int m_dpi = 300;
    int m_pageWidth = 0; // printable area, pixels
    int m_pageHeight = 0;
    QPageLayout m_layout;
    QString m_output;
    bool m_inDoc = false;
    int m_pagesDone = 0;
    ABORTPROC m_abortProc = nullptr;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::shared_ptr<Surface> m_page;
};

} // namespace platform::gdi
