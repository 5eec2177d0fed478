// PrintDlgW on Qt's print dialog: the chosen printer comes back as DEVMODEW and DEVNAMES
// blocks, and as a DC when asked for. A print into a file sets PD_PRINTTOFILE, and the DC
// writes its document into that file.
//
// The DEVNAMES block a caller passes in is read with its offsets checked against the block's
// size; a block that does not hold its texts is ignored.
#include "commdlg/CommonDialogSupport.h"
#include "commdlg/QtModal.h"

#include "controls/Control.h"
#include "gdi/Printing.h"

#include "win32/gdi.h"

#include <QPrintDialog>
#include <QPrinter>

#include <cstring>

namespace platform::user {

namespace {

// PrintDlgW checks the structure, takes a preselected printer out of the caller's two blocks and
// gets a CommonDialogResult from the hook or from Qt's dialog. Finish then turns that result into
// new DEVMODEW and DEVNAMES blocks, flags, page numbers and, on request, a DC. The printer name is
// copied out of the old blocks before Finish frees them, so that order has to stay. The dialog
// itself runs on the Qt thread while the caller waits, which lets it write its result straight
// into the caller's local variable.
const wchar_t kDriver[] = L"winspool";

// The device name in a DEVNAMES block; empty when the block is missing or malformed.
std::wstring DeviceOfNames(HGLOBAL names)
{
    SIZE_T size = GlobalSize(names);
    auto* data = static_cast<const BYTE*>(GlobalLock(names));
    if (!data)
        return {};
    std::wstring device;
    // The header is copied out only when the block can hold all of it; a shorter block leaves the
    // name empty and still reaches the unlock.
    if (size >= sizeof(DEVNAMES)) {
        DEVNAMES header{};
        std::memcpy(&header, data, sizeof(header));
        size_t chars = size / sizeof(WCHAR);
        size_t offset = header.wDeviceOffset;
        // Offsets count WCHARs, not bytes. With a 2-byte WCHAR the 8-byte header fills units 0 to
        // 3, so an offset of 3 is refused as lying in the header, and in a 40-byte block an offset
        // of 20 is refused as past the end.
        if (offset >= sizeof(DEVNAMES) / sizeof(WCHAR) && offset < chars) {
            auto* text = reinterpret_cast<const WCHAR*>(data) + offset;
            device = BoundedText(text, chars - offset);
        }
    }
    GlobalUnlock(names);
    return device;
}

// The name field has a fixed size, so the read is bounded by CCHDEVICENAME rather than relying on
// a terminator.
std::wstring DeviceOfMode(HGLOBAL mode)
{
    if (GlobalSize(mode) < sizeof(DEVMODEW))
        return {};
    auto* data = static_cast<const DEVMODEW*>(GlobalLock(mode));
    if (!data)
        return {};
    std::wstring device = BoundedText(data->dmDeviceName, CCHDEVICENAME);
    GlobalUnlock(mode);
    return device;
}

HGLOBAL MakeDevMode(const std::wstring& printer, WORD copies)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEW));
    auto* mode = static_cast<DEVMODEW*>(GlobalLock(block));
    if (!mode)
        return block;
    // One unit is kept for the terminator: with CCHDEVICENAME at 32, a 40-character printer name
    // is cut to 31. The full name still travels in the DEVNAMES block.
    size_t length = std::min<size_t>(printer.size(), CCHDEVICENAME - 1);
    std::wmemcpy(mode->dmDeviceName, printer.c_str(), length);
    mode->dmDeviceName[length] = 0;
    mode->dmSize = sizeof(DEVMODEW);
    mode->dmFields = DM_COPIES | DM_ORIENTATION | DM_PAPERSIZE;
    mode->dmCopies = static_cast<SHORT>(std::max<WORD>(1, copies));
    mode->dmOrientation = DMORIENT_PORTRAIT;
    mode->dmPaperSize = DMPAPER_A4;
    GlobalUnlock(block);
    return block;
}

// Lays out the header, driver, device and output texts one after another, each with its
// terminator. With a 2-byte WCHAR and a printer named "Laser", the driver starts at unit 4, the
// device at 13 and the output at 19, for 20 units in all.
HGLOBAL MakeDevNames(const std::wstring& printer, bool isDefault)
{
    std::wstring port;
    size_t header = sizeof(DEVNAMES) / sizeof(WCHAR);
    size_t driver = header;
    size_t device = driver + std::wcslen(kDriver) + 1;
    size_t output = device + printer.size() + 1;
    size_t total = output + port.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total * sizeof(WCHAR));
    auto* data = static_cast<WCHAR*>(GlobalLock(block));
    if (!data)
        return block;
    DEVNAMES names{static_cast<WORD>(driver), static_cast<WORD>(device), static_cast<WORD>(output),
                   static_cast<WORD>(isDefault ? DN_DEFAULTPRN : 0)};
    std::memcpy(data, &names, sizeof(names));
    std::wmemcpy(data + driver, kDriver, std::wcslen(kDriver) + 1);
    std::wmemcpy(data + device, printer.c_str(), printer.size() + 1);
    data[output] = 0;
    GlobalUnlock(block);
    return block;
}

CommonDialogResult RunQtPrintDialog(const PRINTDLGW& pd, const std::wstring& printer)
{
    // Starting from Cancel means that a rejected dialog, or no Qt application to run it, both come
    // back as a cancelled result.
    CommonDialogResult result = CommonDialogResult::Cancel();
    RunModalOnQtThread([&] {
        QPrinter qprinter;
        if (!printer.empty() && printer != platform::gdi::PdfPrinterName())
            qprinter.setPrinterName(ToQString(printer));
        QPrintDialog dialog(&qprinter);
        // Limits are passed on only when they form a real range; 0 to 0 counts as none given.
        if (pd.nMaxPage >= pd.nMinPage && pd.nMaxPage > 0)
            dialog.setMinMax(pd.nMinPage, pd.nMaxPage);
        QAbstractPrintDialog::PrintDialogOptions options =
            QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
        // These flags are negative: a page range or selection is offered unless the caller forbids
        // it.
        if (!(pd.Flags & PD_NOPAGENUMS))
            options |= QAbstractPrintDialog::PrintPageRange;
        if (!(pd.Flags & PD_NOSELECTION))
            options |= QAbstractPrintDialog::PrintSelection;
        dialog.setOptions(options);
        if (dialog.exec() != QDialog::Accepted)
            return;
        result.ok = true;
        result.printer = qprinter.outputFormat() == QPrinter::PdfFormat
                             ? platform::gdi::PdfPrinterName()
                             : FromQString(qprinter.printerName());
        if (qprinter.outputFormat() == QPrinter::PdfFormat)
            result.printFile = FromQString(qprinter.outputFileName());
        // The upper bound of 9999 also keeps the count within the signed dmCopies field that
        // MakeDevMode fills.
        result.copies = static_cast<WORD>(std::clamp(qprinter.copyCount(), 1, 9999));
        if (qprinter.printRange() == QPrinter::PageRange) {
            result.fromPage = static_cast<WORD>(qprinter.fromPage());
            result.toPage = static_cast<WORD>(qprinter.toPage());
        }
    });
    return result;
}

// Frees the block the caller passed in and puts the new one in its place, so the caller owns only
// the new handle afterwards.
void ReplaceBlock(HGLOBAL* slot, HGLOBAL block)
{
    if (*slot)
        GlobalFree(*slot);
    *slot = block;
}

// Writes the accepted result into the caller's structure. The blocks are replaced before the DC is
// created, so they are the new ones even when this returns FALSE.
BOOL Finish(LPPRINTDLGW pd, const CommonDialogResult& result)
{
    std::wstring printer =
        result.printer.empty() ? platform::gdi::DefaultPrinterName() : result.printer;
    bool isDefault = printer == platform::gdi::DefaultPrinterName();
    ReplaceBlock(&pd->hDevMode, MakeDevMode(printer, result.copies));
    ReplaceBlock(&pd->hDevNames, MakeDevNames(printer, isDefault));
    pd->nCopies = std::max<WORD>(1, result.copies);
    // The caller's incoming flags are cleared first, so that a page range or file is reported only
    // when this result has one.
    pd->Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE);
    // A print into a file: the DC's port is the file, which its document is written into.
    const bool toFile = !result.printFile.empty();
    if (toFile)
        pd->Flags |= PD_PRINTTOFILE;
    // A toPage of zero stands for no page range; the caller's page numbers are then left as they
    // were.
    if (result.toPage) {
        pd->Flags |= PD_PAGENUMS;
        pd->nFromPage = result.fromPage;
        pd->nToPage = result.toPage;
    }
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        // The DEVMODEW pointer holds only while the block is locked, so the unlock waits until the
        // DC exists. PD_RETURNDC wins when both flags are set.
        auto* mode = static_cast<const DEVMODEW*>(GlobalLock(pd->hDevMode));
        LPCWSTR port = toFile ? result.printFile.c_str() : nullptr;
        pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDCW(nullptr, printer.c_str(), port, mode)
                                            : CreateICW(nullptr, printer.c_str(), port, mode);
        GlobalUnlock(pd->hDevMode);
        if (!pd->hDC) {
            SetCommDlgError(PDERR_PRINTERNOTFOUND);
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

BOOL PrintDlgW(LPPRINTDLGW pPD)
{
    SetCommDlgError(0);
    if (!pPD || pPD->lStructSize != sizeof(PRINTDLGW)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Asking for the default shows no dialog and requires both handles to be null. The empty
    // result makes Finish fall back to the default printer.
    if (pPD->Flags & PD_RETURNDEFAULT) {
        if (pPD->hDevMode || pPD->hDevNames) {
            SetCommDlgError(CDERR_INITIALIZATION);
            return FALSE;
        }
        return Finish(pPD, CommonDialogResult{});
    }
    std::wstring printer = DeviceOfNames(pPD->hDevNames);
    if (printer.empty())
        printer = DeviceOfMode(pPD->hDevMode);
    ShownDialog record;
    record.kind = ShownKind::Print;
    record.caption = (pPD->Flags & PD_PRINTSETUP) ? L"Print Setup" : L"Print";
    record.flags = pPD->Flags;
    record.initialPath = printer;
    CommonDialogResult result;
    // Only the User outcome opens the dialog; otherwise the result the hook left is used as it
    // stands.
    if (AskCommonDialogHook(&record, &result) == HookOutcome::User) {
        result = RunQtPrintDialog(*pPD, printer);
        record.result = result.ok ? TRUE : FALSE;
        RecordShown(record);
    }
    if (!result.ok)
        return FALSE;
    return Finish(pPD, result);
}
