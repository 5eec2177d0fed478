// Shared helpers of the frame classes: their window class, resource strings, the bar font and
// error reports.
#include "FrameInternal.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"

#include "win32/input.h"
#include "win32/resource.h"

// Supplies what the frame and bar classes have in common: a registered window class, string lookup
// and splitting, the drawing font, and failure reports that go to the log and then to a message
// box.
Q_LOGGING_CATEGORY(lcMfcFrame, "platform.mfc.frame")

LPCWSTR platform::mfc::FrameWndClass(HICON hIcon)
{
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, hIcon);
}

CString platform::mfc::LoadResourceString(UINT nID)
{
    const WCHAR* pText = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself, which
    // need not be terminated, so the copy relies on the returned length.
    const int nLength =
        ::LoadStringW(AfxGetResourceHandle(), nID, reinterpret_cast<LPWSTR>(&pText), 0);
    if (nLength <= 0 || !pText)
        return CString();
    return CString(pText, nLength);
}

CString platform::mfc::ExtractSubString(const CString& strFull, int nField)
{
    // With one-letter fields a, b and c, field 1 starts at 2 and ends before the separator at 3,
    // giving b.
    int nStart = 0;
    for (int i = 0; i < nField; ++i) {
        const int nNext = strFull.Find(L'\n', nStart);
        if (nNext < 0)
            return CString();
        nStart = nNext + 1;
    }
    const int nEnd = strFull.Find(L'\n', nStart);
    return nEnd < 0 ? strFull.Mid(nStart) : strFull.Mid(nStart, nEnd - nStart);
}

HFONT platform::mfc::BarFont()
{
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void platform::mfc::ReportError(LPCTSTR lpszText)
{
    qCWarning(lcMfcFrame) << QString::fromWCharArray(lpszText);
    AfxMessageBox(lpszText, MB_ICONEXCLAMATION | MB_OK);
}
