// CDataExchange and the DDX_ and DDV_ functions of dialog data exchange.
#include "mfc/CDataExchange.h"

#include "WndInternal.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/CUserException.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

// Line breaks do not count as blanks, so a number followed by one is refused by the parsers.
bool IsBlank(WCHAR ch)
{
    return ch == L' ' || ch == L'\t';
}

// Asks for the length first so that text of whatever length fits.
CString WindowText(HWND hWnd)
{
    CString strText;
    const int nLength = ::GetWindowTextLengthW(hWnd);
    // GetBuffer reserves room for the ending null beyond nLength, which is why the call may be
    // told nLength + 1.
    const int nCopied = ::GetWindowTextW(hWnd, strText.GetBuffer(nLength), nLength + 1);
    // The reported length can exceed the real one, so the copied count sets the string's length. A
    // count of 0, from failure or empty text, gives an empty string.
    strText.ReleaseBuffer(nCopied > 0 ? nCopied : 0);
    return strText;
}

// The text without its leading and trailing blanks, as ASCII; false when it holds anything
// else than ASCII.
bool TrimmedAscii(const CString& strText, std::string& out)
{
    // nBegin and nEnd bound a half-open range. For text of blanks alone the first loop runs to the
    // end, the second stops at once, and the result is true with an empty out, so callers test for
    // empty themselves.
    int nBegin = 0;
    int nEnd = strText.GetLength();
    while (nBegin < nEnd && IsBlank(strText[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && IsBlank(strText[nEnd - 1]))
        --nEnd;
    out.clear();
    for (int i = nBegin; i < nEnd; ++i) {
        const WCHAR ch = strText[i];
        // Also refuses an embedded null. On this return out holds the characters before the bad
        // one, so callers must not use it.
        if (ch <= 0 || ch > 0x7F)
            return false;
        out += static_cast<char>(ch);
    }
    return true;
}

// A decimal integer with an optional sign ('-' only when bSigned) in lo..hi.
bool ParseInteger(const CString& strText, bool bSigned, long long lo, long long hi,
                  long long& value)
{
    // value is written on the last step alone, so a refused text leaves the caller's variable as
    // it was.
    std::string text;
    if (!TrimmedAscii(strText, text) || text.empty())
        return false;
    size_t start = 0;
    bool negative = false;
    // The sign is taken off by hand because from_chars reads no sign into an unsigned type and
    // accepts no '+' at all.
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        // Refuses even "-0" for an unsigned member.
        if (negative && !bSigned)
            return false;
        start = 1;
    }
    // Demands a digit right after the sign, so "+", "-" and "+-5" are refused.
    if (start >= text.size() || text[start] < '0' || text[start] > '9')
        return false;
    unsigned long long magnitude = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data() + start, end, magnitude);
    // Three refusals: overflow of the 64-bit type, characters left over as in "12a", and a
    // magnitude too large to cast and negate as a long long.
    if (ec != std::errc() || ptr != end || magnitude > static_cast<unsigned long long>(LLONG_MAX))
        return false;
    const long long signedValue =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    // Catches numbers that parse but do not fit the member: "256" is refused for a range of 0 to
    // 255.
    if (signedValue < lo || signedValue > hi)
        return false;
    value = signedValue;
    return true;
}

// The extent of a decimal number from pos: digits, an optional fraction, an optional exponent.
bool ScanDecimal(const std::string& text, size_t pos)
{
    // Moves at past a run of digits and returns how many there were, so callers can tell an empty
    // run from a real one.
    auto digits = [&text](size_t& at) {
        const size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at - first;
    };
    // Digits before and after the point are counted together: "5." and ".5" pass, while "." has
    // none and fails.
    size_t nMantissa = digits(pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        nMantissa += digits(pos);
    }
    if (nMantissa == 0)
        return false;
    // An exponent mark must be followed by digits, so "1e" and "1e+" are refused.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (digits(pos) == 0)
            return false;
    }
    // Anything left over, such as a unit or a second point, makes the text invalid.
    return pos == text.size();
}

// A finite decimal real number.
bool ParseReal(const CString& strText, double& value)
{
    std::string text;
    if (!TrimmedAscii(strText, text) || text.empty())
        return false;
    // The sign is kept aside and the rest is read as a magnitude: "-2.5" is read as 2.5 and then
    // negated.
    const bool negative = text[0] == '-';
    const size_t start = text[0] == '+' || text[0] == '-' ? 1 : 0;
    // Checked before from_chars, which would also take "inf" and "nan" and would stop quietly at
    // the first character it cannot use.
    if (!ScanDecimal(text, start))
        return false;
    double magnitude = 0.0;
    auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + text.size(), magnitude);
    // Text of the right form can still be too large for a double, as "1e999" is.
    if (ec != std::errc() || !std::isfinite(magnitude))
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

// The message comes first because Fail throws. Closing the box before Fail runs also lets the
// focus that Fail sets stay on the control.
[[noreturn]] void FailWithMessage(CDataExchange* pDX, UINT nIDPrompt)
{
    AfxMessageBox(nIDPrompt);
    pDX->Fail();
}

// Shared by the integer DDX_Text overloads. lo and hi must lie within T, because the parsed number
// is narrowed to T without a further check.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, bool bSigned, long long lo,
                     long long hi, UINT nIDPrompt)
{
    // Comes before parsing so that Fail knows which control to give the focus.
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        // FailWithMessage does not return, so value keeps its old content when the text is
        // refused.
        if (!ParseInteger(WindowText(hWndCtrl), bSigned, lo, hi, parsed))
            FailWithMessage(pDX, nIDPrompt);
        value = static_cast<T>(parsed);
    } else {
        CString strText;
        // Widening to long long lets one format serve the different types, and prints a BYTE as a
        // number, not a character.
        strText.Format(L"%lld", static_cast<long long>(value));
        AfxSetWindowText(hWndCtrl, strText);
    }
}

// nDigits is the number of significant digits shown, and limit the largest magnitude T can hold.
template <class T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int nDigits, double limit)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double parsed = 0.0;
        // A number beyond the member's type is refused rather than made infinite.
        if (!ParseReal(WindowText(hWndCtrl), parsed) || std::fabs(parsed) > limit)
            FailWithMessage(pDX, AFX_IDP_PARSE_REAL);
        value = static_cast<T>(parsed);
    } else {
        CString strText;
        // Shows no more digits than T keeps reliably, so the float 0.1f appears as 0.1. A float of
        // 1234567 with 6 digits is shown as 1.23457e+06 and would be read back as 1234570.
        strText.Format(L"%.*g", nDigits, static_cast<double>(value));
        AfxSetWindowText(hWndCtrl, strText);
    }
}

// The range message with both ends formatted, then the failure; only when saving.
void FailMinMax(CDataExchange* pDX, const CString& strMin, const CString& strMax, UINT nIDPrompt)
{
    if (!pDX->m_bSaveAndValidate)
        return; // a member out of range when the dialog opens is shown as it is
    CString strPrompt;
    // The prompt's first placeholder gets the minimum and the second the maximum.
    AfxFormatString2(strPrompt, nIDPrompt, strMin, strMax);
    AfxMessageBox(strPrompt, MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

// Both ends are allowed. The comparison is made in T itself, so unsigned values are not read as
// negative.
template <class T>
void CheckIntegerRange(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    if (value >= minVal && value <= maxVal)
        return;
    CString strMin;
    CString strMax;
    // long long holds the full DWORD range, so 4294967295 is printed as such and not as -1.
    strMin.Format(L"%lld", static_cast<long long>(minVal));
    strMax.Format(L"%lld", static_cast<long long>(maxVal));
    FailMinMax(pDX, strMin, strMax, AFX_IDP_PARSE_INT_RANGE);
}

void CheckRealRange(CDataExchange* pDX, double value, double minVal, double maxVal, int nDigits)
{
    // A NaN fails both comparisons and so counts as out of range.
    if (value >= minVal && value <= maxVal)
        return;
    CString strMin;
    CString strMax;
    strMin.Format(L"%.*g", nDigits, minVal);
    strMax.Format(L"%.*g", nDigits, maxVal);
    FailMinMax(pDX, strMin, strMax, AFX_IDP_PARSE_REAL_RANGE);
}

// Asks the control first, so a window of another class can declare itself a radio button; the
// class and style test covers those that do not answer that way.
bool IsRadioButton(HWND hWnd)
{
    if (::SendMessageW(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        return true;
    WCHAR className[16] = {};
    ::GetClassNameW(hWnd, className, static_cast<int>(std::size(className)));
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared whole.
    const UINT nType = static_cast<UINT>(::GetWindowLongW(hWnd, GWL_STYLE)) & BS_TYPEMASK;
    return platform::mfc::SameClassName(className, WC_BUTTONW) &&
           (nType == BS_RADIOBUTTON || nType == BS_AUTORADIOBUTTON);
}

} // namespace

// --- CDataExchange ---

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{}

// Finds the control and records it as the one that Fail and some DDV_ functions act on later. A
// DDV_ call therefore belongs right after the DDX_ call for the same control.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = nullptr;
    // 0 and -1 do not name one particular control (-1 is the usual id of static texts), so they
    // are treated as not found.
    if (nIDC != 0 && nIDC != -1)
        m_pDlgWnd->GetDlgItem(nIDC, &hWndCtrl);
    if (!hWndCtrl) {
        qCWarning(lcMfcWnd, "data exchange: no control %d", nIDC);
        AfxThrowNotSupportedException();
    }
    // Recorded after the check, so a failed lookup leaves the previous control in place.
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Leaves by an exception in both directions, so code after a call to it does not run;
// FailWithMessage relies on this.
void CDataExchange::Fail()
{
    // Focus moves only when saving, and an id of 0 means that no control is recorded.
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        HWND hWndLastControl = nullptr;
        m_pDlgWnd->GetDlgItem(static_cast<int>(m_idLastControl), &hWndLastControl);
        if (hWndLastControl) {
            ::SetFocus(hWndLastControl);
            // Selects the whole text so that typing replaces the refused entry.
            if (m_bEditLastControl)
                ::SendMessageW(hWndLastControl, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

// Writes the text only when it differs, which spares a repaint and a change notification from an
// edit control whose text is already right.
void AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew)
{
    if (WindowText(hWndCtrl) != CString(lpszNew))
        ::SetWindowTextW(hWndCtrl, lpszNew);
}

// --- Texts ---

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    // Text is taken as it is, blanks included; the trimming applies to numbers alone.
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(hWndCtrl);
    else
        AfxSetWindowText(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeInteger(pDX, nIDC, value, true, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT);
}

// "-1" is refused here, not wrapped to the largest UINT.
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeInteger(pDX, nIDC, value, false, 0, UINT_MAX, AFX_IDP_PARSE_UINT);
}

// A long holds what it holds on Windows: 32 bits.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeInteger(pDX, nIDC, value, true, INT32_MIN, INT32_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    ExchangeInteger(pDX, nIDC, value, true, SHRT_MIN, SHRT_MAX, AFX_IDP_PARSE_INT);
}

// Read and shown as a number from 0 to 255, with its own message for a refused text.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    ExchangeInteger(pDX, nIDC, value, false, 0, 255, AFX_IDP_PARSE_BYTE);
}

// The text is read as a double first, so 1e39, finite as a double but beyond FLT_MAX, is refused
// before the cast.
void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    ExchangeReal(pDX, nIDC, value, FLT_DIG, FLT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    ExchangeReal(pDX, nIDC, value, DBL_DIG, DBL_MAX);
}

// --- Buttons ---

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0));
    } else {
        // The correction goes into the member too, since value is a reference: a 7 becomes 0 even
        // when loading. 0, 1 and 2 are unchecked, checked and indeterminate.
        if (value < 0 || value > 2)
            value = 0; // not a check state: shown unchecked
        ::SendMessageW(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

// nIDC names the first button of the group, and value is the zero-based place of the checked one:
// the second of three gives 1, none gives -1. Loading -1 clears the whole group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Means that no button was found yet. The loop stores an index only while this still stands,
    // so the first checked button wins.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    do {
        // Other controls between the buttons are passed over without taking an index.
        if (IsRadioButton(hWndCtrl)) {
            if (pDX->m_bSaveAndValidate) {
                if (value == -1 && ::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = iButton;
            } else {
                ::SendMessageW(hWndCtrl, BM_SETCHECK, iButton == value ? BST_CHECKED : 0, 0);
            }
            ++iButton;
        }
        // Walks the siblings in window order until the next one that starts a group. The test
        // comes after the step, so WS_GROUP on the first button does not end the loop at once.
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl && !(::GetWindowLongW(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// --- Lists ---

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // No selection reads as -1, and sending -1 back clears the selection, so that state survives a
    // round trip.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageW(hWndCtrl, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

// The text of a combo box: the selected item of a drop-down list, the edit text otherwise.
CString ComboText(HWND hWndCtrl)
{
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongW(hWndCtrl, GWL_STYLE));
    const int nSel = static_cast<int>(::SendMessageW(hWndCtrl, CB_GETCURSEL, 0, 0));
    // The low two style bits hold the combo box kind as a number, so they are compared together. A
    // plain bit test would also match the other kinds.
    if ((dwStyle & 0x3) == CBS_DROPDOWNLIST) {
        CString strText;
        if (nSel < 0)
            return strText;
        // The length leaves out the ending null, for which GetBuffer adds room. It is negative on
        // failure and 0 for an empty item, and both give an empty string.
        const int nLength = static_cast<int>(::SendMessageW(hWndCtrl, CB_GETLBTEXTLEN, nSel, 0));
        if (nLength <= 0)
            return strText;
        const int nCopied = static_cast<int>(::SendMessageW(
            hWndCtrl, CB_GETLBTEXT, nSel, reinterpret_cast<LPARAM>(strText.GetBuffer(nLength))));
        // Keeps the length within the buffer asked for, and turns an error result into an empty
        // string.
        strText.ReleaseBuffer(nCopied > 0 ? std::min(nCopied, nLength) : 0);
        return strText;
    }
    return WindowText(hWndCtrl);
}

} // namespace

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    // PrepareCtrl does not mark the control as an edit control, so Fail selects no text in it and
    // a DDV_MaxChars that follows sets no typing limit.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Otherwise CB_SELECTSTRING searches from the top and takes the first item that begins
        // with value, ignoring case: "App" can select "Apple". Use DDX_CBStringExact where that
        // matters.
        value = ComboText(hWndCtrl);
    } else if (::SendMessageW(hWndCtrl, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == CB_ERR) {
        // No item starts with it: the edit text (a drop-down list ignores it).
        AfxSetWindowText(hWndCtrl, value);
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ComboText(hWndCtrl);
        return;
    }
    // Matches the whole item, still ignoring case. The search does not select anything, so the
    // found index is selected in a second step.
    const LRESULT nIndex = ::SendMessageW(hWndCtrl, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    if (nIndex != CB_ERR)
        ::SendMessageW(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    else
        AfxSetWindowText(hWndCtrl, value);
}

// Meant for a single-selection list box, where -1 stands for no selection both ways.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Selects the first item that begins with value. When none does, the present selection stays.
    if (!pDX->m_bSaveAndValidate) {
        ::SendMessageW(hWndCtrl, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
        return;
    }
    // Emptied first, so the early returns for no selection and for an empty item leave an empty
    // string and not the old one.
    value.Empty();
    const int nSel = static_cast<int>(::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0));
    if (nSel < 0)
        return;
    const int nLength = static_cast<int>(::SendMessageW(hWndCtrl, LB_GETTEXTLEN, nSel, 0));
    if (nLength <= 0)
        return;
    const int nCopied = static_cast<int>(::SendMessageW(
        hWndCtrl, LB_GETTEXT, nSel, reinterpret_cast<LPARAM>(value.GetBuffer(nLength))));
    // A failed read gives an empty string, and the count cannot pass the buffer that was asked
    // for.
    value.ReleaseBuffer(nCopied > 0 ? std::min(nCopied, nLength) : 0);
}

// --- Positions and controls ---

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    // The TRUE sent with TBM_SETPOS makes the slider redraw at the new position.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(hWndCtrl, TBM_GETPOS, 0, 0));
    else
        ::SendMessageW(hWndCtrl, TBM_SETPOS, TRUE, value);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    // SB_CTL says that the window is itself a scroll bar control, not a window with scroll bars at
    // its edges.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(hWndCtrl, SB_CTL);
    else
        ::SetScrollPos(hWndCtrl, SB_CTL, value, TRUE);
}

// Attaches rControl to the dialog's control in whichever direction the exchange runs, since
// m_bSaveAndValidate is not consulted.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Later exchanges find it attached and leave, so subclassing is not repeated. The recorded
    // last control is then not changed either.
    if (rControl.m_hWnd)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) {
        qCWarning(lcMfcWnd, "data exchange: control %d cannot be attached", nIDC);
        AfxThrowNotSupportedException();
    }
}

// --- Validation ---

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckIntegerRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckIntegerRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    CheckIntegerRange(pDX, value, minVal, maxVal);
}

// Compares as unsigned, so values above 2147483647 are ordered correctly.
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    CheckIntegerRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    CheckIntegerRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    CheckIntegerRange(pDX, value, minVal, maxVal);
}

// The float is widened to double without loss, and the ends appear in the message with FLT_DIG
// digits.
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal)
{
    CheckRealRange(pDX, value, minVal, maxVal, FLT_DIG);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    CheckRealRange(pDX, value, minVal, maxVal, DBL_DIG);
}

void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    // Exactly nChars characters are allowed: with 5, "hello" passes and "hello!" fails.
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        CString strCount;
        strCount.Format(L"%d", nChars);
        CString strPrompt;
        AfxFormatString1(strPrompt, AFX_IDP_PARSE_STRING_SIZE, strCount);
        AfxMessageBox(strPrompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
        pDX->Fail();
    }
    // Reached in both directions unless the check above failed. It makes the edit control stop
    // further typing at nChars; text already there is not shortened, so the check when saving is
    // still needed.
    if (pDX->m_idLastControl != 0 && pDX->m_bEditLastControl) {
        HWND hWndLastControl = nullptr;
        pDX->m_pDlgWnd->GetDlgItem(static_cast<int>(pDX->m_idLastControl), &hWndLastControl);
        ::SendMessageW(hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

// value is ignored: this sets the slider's range when loading and checks nothing when saving.
void DDV_MinMaxSlider(CDataExchange* pDX, DWORD /*value*/, DWORD minVal, DWORD maxVal)
{
    if (pDX->m_bSaveAndValidate || pDX->m_idLastControl == 0)
        return;
    // The minimum is sent without a redraw and the maximum with one, so the slider repaints once
    // for both.
    HWND hWndLastControl = nullptr;
    pDX->m_pDlgWnd->GetDlgItem(static_cast<int>(pDX->m_idLastControl), &hWndLastControl);
    ::SendMessageW(hWndLastControl, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(minVal));
    ::SendMessageW(hWndLastControl, TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(maxVal));
}
