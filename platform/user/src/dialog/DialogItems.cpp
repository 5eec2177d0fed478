// The dialog item helpers: texts, numbers, check states and messages by control id.
#include "dialog/DialogInternal.h"

#include "controls/Control.h"

#include "win32/error.h"
#include "win32/winuser.h"

#include <climits>
#include <cwctype>

using namespace platform::user;

namespace {

// Parses blanks, an optional sign (when allowed) and decimal digits followed by blanks;
// false for any other text and for a value outside the type's range.
bool ParseDialogNumber(const std::wstring& text, bool allowSign, long long* value)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        // Only a minus depends on allowSign; a leading plus is accepted for unsigned numbers too.
        if (text[i] == L'-' && !allowSign)
            return false;
        negative = text[i] == L'-';
        ++i;
    }
    size_t digits = 0;
    long long number = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits) {
        number = number * 10 + (text[i] - L'0');
        // Checking after each digit keeps the sum far from overflowing, however long the text is.
        // The limit is the largest 32-bit unsigned value; GetDlgItemInt narrows it further.
        if (number > 0xFFFFFFFFLL)
            return false;
    }
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    // Needs at least one digit and nothing left over, so "-", "12a" and "1 2" all fail.
    if (!digits || i != text.size())
        return false;
    *value = negative ? -number : number;
    return true;
}

} // namespace

BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString)
{
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SetWindowTextW(item, lpString) : FALSE;
}

UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax)
{
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (!item) {
        // A missing control still leaves the caller a terminated, empty string.
        if (lpString && cchMax > 0)
            lpString[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, lpString, cchMax));
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned)
{
    // The same bits read differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
    // not.
    std::wstring text =
        bSigned ? std::to_wstring(static_cast<int>(uValue)) : std::to_wstring(uValue);
    return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned)
{
    // Cleared first so that every early return reports failure; a returned 0 alone could also be a
    // real value.
    if (lpTranslated)
        *lpTranslated = FALSE;
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (!item)
        return 0;
    long long value = 0;
    if (!ParseDialogNumber(WindowTextOf(item), bSigned != 0, &value))
        return 0;
    // The parser lets "3000000000" through; it is refused here as signed and accepted as unsigned.
    if (bSigned ? (value < INT_MIN || value > INT_MAX) : (value < 0 || value > UINT_MAX))
        return 0;
    if (lpTranslated)
        *lpTranslated = TRUE;
    // A negative value comes back as its bit pattern, so -5 returns 0xFFFFFFFB and the caller
    // casts it to int.
    return bSigned ? static_cast<UINT>(static_cast<int>(value)) : static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    HWND item = GetDlgItem(hDlg, nIDButton);
    if (!item)
        return FALSE;
    SendMessageW(item, BM_SETCHECK, uCheck, 0);
    // Says that the control exists, not that it acted on the message.
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    HWND item = GetDlgItem(hDlg, nIDButton);
    // A missing control reads the same as an unchecked one.
    return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    if (!IsWindow(hDlg))
        return FALSE;
    bool found = false;
    for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        if (id < nIDFirstButton || id > nIDLastButton)
            continue;
        // Visits the direct children whose id is in the range. If nIDCheckButton lies outside it,
        // all of them end up unchecked.
        SendMessageW(child, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
        found = true;
    }
    return found ? TRUE : FALSE;
}

LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    // The 0 for a missing control cannot be told from a control that answered 0.
    return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
}
