// CPrintDialog, CPrintInfo and the application's printer selection.
#include "FrameInternal.h"

#include "mfc/CPrintInfo.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"

#include "gdi/Printing.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

// The printer the application prints on; both blocks or neither.
struct PrinterSelection {
    HGLOBAL hDevNames = nullptr;
    HGLOBAL hDevMode = nullptr;
};

PrinterSelection& Selection()
{
    static PrinterSelection selection;
    return selection;
}

void FreeBlock(HGLOBAL& hBlock)
{
    if (hBlock)
        ::GlobalFree(hBlock);
    hBlock = nullptr;
}

// Chooses the system's default printer when nothing is selected; FALSE when there is none.
BOOL EnsureSelection()
{
    PrinterSelection& s = Selection();
    // Testing one handle is enough as long as both blocks are set and cleared together.
    if (s.hDevNames)
        return TRUE;
    const std::wstring strPrinter = platform::gdi::DefaultPrinterName();
    if (strPrinter.empty())
        return FALSE;
    s.hDevNames = AfxCreateDevNames(strPrinter.c_str(), L"");
    s.hDevMode = AfxCreateDevMode(nullptr, strPrinter.c_str());
    // If either block could not be made, the other is freed, so the selection is never left half
    // filled.
    if (!s.hDevNames || !s.hDevMode) {
        FreeBlock(s.hDevNames);
        FreeBlock(s.hDevMode);
        return FALSE;
    }
    return TRUE;
}

} // namespace

// --- The selection ---

HGLOBAL AfxCreateDevNames(LPCTSTR lpszDevice, LPCTSTR lpszOutput)
{
    // Offsets in DEVNAMES count characters, not bytes, so the layout is worked out in WCHARs. With
    // 2-byte characters the header takes 4: the empty driver name is at 4 and the device at 5. For
    // "Printer" and an empty output name, the output is at 5 + 7 + 1 = 13 and the total is 14.
    const size_t cchHeader = sizeof(DEVNAMES) / sizeof(WCHAR);
    const size_t cchDevice = lpszDevice ? std::wcslen(lpszDevice) : 0;
    const size_t cchOutput = lpszOutput ? std::wcslen(lpszOutput) : 0;
    const size_t nDriver = cchHeader;
    const size_t nDevice = nDriver + 1;
    const size_t nOutput = nDevice + cchDevice + 1;
    const size_t cchTotal = nOutput + cchOutput + 1;
    // The offsets are 16-bit: longer names do not fit in the record.
    if (cchTotal > 0xFFFF)
        return nullptr;
    HGLOBAL hBlock = ::GlobalAlloc(GHND, cchTotal * sizeof(WCHAR));
    // A failed allocation shows up here as well, as locking a null handle gives null.
    auto* pData = static_cast<WCHAR*>(::GlobalLock(hBlock));
    if (!pData) {
        if (hBlock)
            ::GlobalFree(hBlock);
        return nullptr;
    }
    const DEVNAMES names{static_cast<WORD>(nDriver), static_cast<WORD>(nDevice),
                         static_cast<WORD>(nOutput), 0};
    std::memcpy(pData, &names, sizeof(names));
    pData[nDriver] = 0;
    if (cchDevice)
        std::wmemcpy(pData + nDevice, lpszDevice, cchDevice);
    pData[nDevice + cchDevice] = 0;
    if (cchOutput)
        std::wmemcpy(pData + nOutput, lpszOutput, cchOutput);
    pData[nOutput + cchOutput] = 0;
    ::GlobalUnlock(hBlock);
    return hBlock;
}

HGLOBAL AfxCreateDevMode(const DEVMODE* pDevMode, LPCTSTR lpszDevice)
{
    // GHND zeroes the block, so fields not set below read as 0.
    HGLOBAL hBlock = ::GlobalAlloc(GHND, sizeof(DEVMODEW));
    auto* pMode = static_cast<DEVMODEW*>(::GlobalLock(hBlock));
    if (!pMode) {
        if (hBlock)
            ::GlobalFree(hBlock);
        return nullptr;
    }
    if (pDevMode) {
        *pMode = *pDevMode;
    } else {
        pMode->dmSize = sizeof(DEVMODEW);
        // dmFields names the members that hold valid values, so it must list exactly the ones
        // filled in here.
        pMode->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
        pMode->dmOrientation = DMORIENT_PORTRAIT;
        pMode->dmPaperSize = DMPAPER_A4;
        pMode->dmCopies = 1;
    }
    if (lpszDevice) {
        // Cleared first so that no rest of a copied name remains. The copy stops at CCHDEVICENAME
        // - 1 characters, which leaves the last one as the terminator.
        std::wmemset(pMode->dmDeviceName, 0, CCHDEVICENAME);
        std::wcsncpy(pMode->dmDeviceName, lpszDevice, CCHDEVICENAME - 1);
    }
    ::GlobalUnlock(hBlock);
    return hBlock;
}

BOOL AfxGetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    if (!pPrintDlg || !EnsureSelection())
        return FALSE;
    // The structure receives the selection's own handles, not copies. The selection goes on owning
    // them, so the caller must not free them.
    pPrintDlg->hDevNames = Selection().hDevNames;
    pPrintDlg->hDevMode = Selection().hDevMode;
    return TRUE;
}

void AfxSelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld)
{
    PrinterSelection& s = Selection();
    if (bFreeOld) {
        // A block passed in again is spared, or the selection would end up holding a freed handle.
        if (s.hDevNames != hDevNames)
            FreeBlock(s.hDevNames);
        if (s.hDevMode != hDevMode)
            FreeBlock(s.hDevMode);
    }
    s.hDevNames = hDevNames;
    s.hDevMode = hDevMode;
}

// The next call that needs a printer finds no selection and goes back to the system's default.
void AfxClearPrinterSelection()
{
    FreeBlock(Selection().hDevNames);
    FreeBlock(Selection().hDevMode);
}

INT_PTR AfxDoPrintDialog(CPrintDialog* pPD)
{
    // The result is ignored on purpose of letting the dialog open without a default printer; both
    // handles are then null.
    EnsureSelection();
    PrinterSelection& s = Selection();
    pPD->m_pd.hDevNames = s.hDevNames;
    pPD->m_pd.hDevMode = s.hDevMode;
    const INT_PTR nResponse = pPD->DoModal();
    // The dialog replaces (and frees) the blocks it was given when a printer was chosen.
    s.hDevNames = pPD->m_pd.hDevNames;
    s.hDevMode = pPD->m_pd.hDevMode;
    return nResponse;
}

void AfxFilePrintSetup()
{
    // TRUE asks for the setup dialog only. The choice reaches the application through the
    // selection that AfxDoPrintDialog updates, so the response is not needed.
    CPrintDialog dlg(TRUE);
    AfxDoPrintDialog(&dlg);
}

// --- CPrintDialog ---

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : m_pd{}
{
    m_pd.lStructSize = sizeof(m_pd);
    // A setup dialog prints nothing, so only the full print dialog asks for a device context.
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    CWnd* pOwner = pParentWnd ? pParentWnd : AfxGetMainWnd();
    m_pd.hwndOwner = pOwner ? pOwner->m_hWnd : nullptr;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal()
{
    // The main window may not have existed when the object was constructed, so the owner is looked
    // up once more.
    if (!m_pd.hwndOwner) {
        CWnd* pOwner = AfxGetMainWnd();
        m_pd.hwndOwner = pOwner ? pOwner->m_hWnd : nullptr;
    }
    // PrintDlgW returns zero for a cancel and for an error alike, so both come out as IDCANCEL.
    return ::PrintDlgW(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    const DWORD dwFlags = m_pd.Flags;
    // PD_RETURNDEFAULT fills in the default printer without showing a dialog, and dropping
    // PD_RETURNDC avoids a device context that nobody asked for. The caller's flags are put back
    // afterwards, so a later DoModal still shows its dialog.
    m_pd.Flags = (dwFlags | PD_RETURNDEFAULT) & ~static_cast<DWORD>(PD_RETURNDC);
    const BOOL bOk = ::PrintDlgW(&m_pd);
    m_pd.Flags = dwFlags;
    return bOk;
}

HDC CPrintDialog::GetPrinterDC() const
{
    return m_pd.hDC;
}

CString CPrintDialog::DevNamesField(size_t offset) const
{
    if (!m_pd.hDevNames)
        return CString();
    // The block's real size bounds the reads below, since the offsets stored in it could point
    // anywhere.
    const SIZE_T cb = ::GlobalSize(m_pd.hDevNames);
    const auto* pData = static_cast<const WCHAR*>(::GlobalLock(m_pd.hDevNames));
    if (!pData)
        return CString();
    CString str;
    const size_t cch = cb / sizeof(WCHAR);
    if (cb >= sizeof(DEVNAMES)) {
        DEVNAMES names{};
        std::memcpy(&names, pData, sizeof(names));
        const WORD wOffsets[] = {names.wDriverOffset, names.wDeviceOffset, names.wOutputOffset};
        // The parameter picks a field: 0 driver, 1 device, 2 output. Other values map to cch,
        // which fails the range test and gives an empty string.
        const size_t nAt = offset < 3 ? wOffsets[offset] : cch;
        // An offset must lie behind the header and inside the block. For a 14-character block with
        // a 4-character header, 4 to 13 are accepted.
        if (nAt >= sizeof(DEVNAMES) / sizeof(WCHAR) && nAt < cch) {
            const WCHAR* pText = pData + nAt;
            // The search stops at the block's end, so a name without a terminator is cut there.
            const size_t n = std::find(pText, pData + cch, L'\0') - pText;
            str = CString(pText, static_cast<int>(n));
        }
    }
    ::GlobalUnlock(m_pd.hDevNames);
    return str;
}

CString CPrintDialog::GetDriverName() const
{
    return DevNamesField(0);
}

CString CPrintDialog::GetDeviceName() const
{
    return DevNamesField(1);
}

CString CPrintDialog::GetPortName() const
{
    return DevNamesField(2);
}

LPDEVMODE CPrintDialog::GetDevMode() const
{
    // A block too small for a whole DEVMODEW counts as absent, so callers can read its standard
    // fields.
    if (!m_pd.hDevMode || ::GlobalSize(m_pd.hDevMode) < sizeof(DEVMODEW))
        return nullptr;
    auto* pMode = static_cast<LPDEVMODE>(::GlobalLock(m_pd.hDevMode));
    ::GlobalUnlock(m_pd.hDevMode);
    return pMode;
}

int CPrintDialog::GetCopies() const
{
    // With this flag the copy count lives in the device mode, provided dmFields marks it as valid;
    // otherwise nCopies is used. Either way a count of 0 is reported as 1.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        if (LPDEVMODE pMode = GetDevMode(); pMode && (pMode->dmFields & DM_COPIES))
            return std::max<int>(pMode->dmCopies, 1);
    }
    return std::max<int>(m_pd.nCopies, 1);
}

HDC CPrintDialog::CreatePrinterDC()
{
    // The dialog holds one device context at a time. The old one is deleted and its handle cleared
    // first, so an early return leaves null and not a dead handle.
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    const CString strDevice = GetDeviceName();
    if (strDevice.IsEmpty())
        return nullptr;
    const CString strDriver = GetDriverName();
    const CString strPort = GetPortName();
    m_pd.hDC =
        ::CreateDCW(strDriver.IsEmpty() ? nullptr : static_cast<LPCWSTR>(strDriver), strDevice,
                    strPort.IsEmpty() ? nullptr : static_cast<LPCWSTR>(strPort), GetDevMode());
    return m_pd.hDC;
}

// --- CPrintInfo ---

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    // These values matter only once PD_PAGENUMS is set; until then GetFromPage and GetToPage
    // report the minimum and maximum page.
    m_pPD->m_pd.nFromPage = 0xFFFF;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
    // CPrintDialog's destructor does not release the device context, so it is deleted here, while
    // m_pPD can still be read.
    if (m_pPD->m_pd.hDC)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

UINT CPrintInfo::GetFromPage() const
{
    // If the user chose pages 3 to 5, this gives 3; when no range was chosen it gives the minimum
    // page, which the constructor sets to 1.
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    // The counterpart of GetFromPage: the chosen last page, or the maximum page when no range was
    // chosen.
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : GetMaxPage();
}
