// The printers CreateDCW knows, for the print dialogs of the window layer.
#pragma once

#include <string>
#include <vector>

namespace platform::gdi {

// The name of the PDF printer, always available.
std::wstring PdfPrinterName();
// The system's printers, then the PDF printer. Needs a QGuiApplication for system printers.
std::vector<std::wstring> PrinterNames();
// The system's default printer, or the PDF printer when none is set up.
std::wstring DefaultPrinterName();

} // namespace platform::gdi
