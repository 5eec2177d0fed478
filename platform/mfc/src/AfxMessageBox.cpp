// AfxMessageBox and the standard message texts.
#include "mfc/AfxMessageBox.h"

#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"

namespace {

// Turns a message ID or ready text into a message box. An ID is looked up as a string resource,
// then in a built-in table of English texts, and the format functions fill numbered placeholders
// in the text found. Both AfxMessageBox overloads reach the application object's DoMessageBox, or
// a plain box when AfxGetApp returns null.
struct StandardText {
    UINT nID;
    LPCWSTR text;
};

const StandardText kStandardTexts[] = {
    {AFX_IDP_PARSE_INT, L"Please enter an integer."},
    {AFX_IDP_PARSE_REAL, L"Please enter a number."},
    {AFX_IDP_PARSE_INT_RANGE, L"Please enter an integer between %1 and %2."},
    {AFX_IDP_PARSE_REAL_RANGE, L"Please enter a number between %1 and %2."},
    {AFX_IDP_PARSE_STRING_SIZE, L"Please enter no more than %1 characters."},
    {AFX_IDP_PARSE_RADIO_BUTTON, L"Please select a button."},
    {AFX_IDP_PARSE_BYTE, L"Please enter an integer between 0 and 255."},
    {AFX_IDP_PARSE_UINT, L"Please enter a positive integer."},
    {AFX_IDP_INTERNAL_FAILURE, L"An unsupported operation was attempted."},
};

// Replaces each "%n" (n 1..9) with the n-th argument.
CString FormatStrings(const CString& strFormat, const LPCTSTR* rglpsz, int nString)
{
    CString strResult;
    for (int i = 0; i < strFormat.GetLength(); ++i) {
        const WCHAR ch = strFormat[i];
        // A percent sign without a digit 1 to 9 after it is copied as it stands.
        if (ch == L'%' && i + 1 < strFormat.GetLength() && strFormat[i + 1] >= L'1' &&
            strFormat[i + 1] <= L'9') {
            const int n = strFormat[i + 1] - L'1';
            // A missing or null argument leaves nothing in place of its placeholder. Inserted text
            // is not scanned again, so a "%2" inside an argument stays literal.
            if (n < nString && rglpsz[n])
                strResult += rglpsz[n];
            // Steps onto the digit; the loop's own increment then passes it, so "%10" yields
            // argument 1 followed by "0".
            ++i;
        } else {
            strResult += ch;
        }
    }
    return strResult;
}

// The message box without an application object: owned as DoMessageBox would, no caption.
int DefaultMessageBox(LPCTSTR lpszText, UINT nType)
{
    CWnd* pOwner = CWnd::GetSafeOwner(nullptr);
    return ::MessageBoxW(pOwner ? pOwner->m_hWnd : nullptr, lpszText, L"", nType);
}

} // namespace

CString AfxLoadStandardString(UINT nID)
{
    CString strText;
    // An empty resource string counts as not found and falls through to the table.
    if (strText.LoadString(nID) && !strText.IsEmpty())
        return strText;
    for (const StandardText& standard : kStandardTexts) {
        if (standard.nID == nID)
            return CString(standard.text);
    }
    // An ID unknown to both sources gives an empty string.
    return CString();
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    rString = FormatStrings(AfxLoadStandardString(nIDS), &lpsz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    const LPCTSTR rglpsz[2] = {lpsz1, lpsz2};
    rString = FormatStrings(AfxLoadStandardString(nIDS), rglpsz, 2);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return DefaultMessageBox(lpszText, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    const CString strPrompt = AfxLoadStandardString(nIDPrompt);
    // A help ID of -1 means the prompt's ID also serves as the help ID.
    return AfxMessageBox(strPrompt, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
