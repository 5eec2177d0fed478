// The standard control classes: creation, the members that need more than one message, and
// the owner-draw items reflected from the parent.
#include "mfc/CControls.h"

#include "OwnerDrawItems.h"

#include <algorithm>

// Gives the standard Windows controls their window objects: creation under the matching system
// class, wrappers for messages whose arguments or replies need packing, and hooks for owner-drawn
// items. An owner-draw message reflected from the parent reaches OnChildNotify, which offers it to
// a shared dispatcher and otherwise falls back to the base class. The item hooks are empty here,
// so a derived class supplies the real work. Item text from combo and list boxes goes through one
// helper.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Reads an item text whose length the control gives first; empty for a bad index.
template <class Length, class Text>
void ReadItemText(CString& rString, Length length, Text text)
{
    const int nLength = length();
    // An error reply is -1, so a bad index and an empty text both end here with an empty string.
    if (nLength <= 0) {
        rString.Empty();
        return;
    }
    const int nCopied = text(rString.GetBuffer(nLength));
    // The final length is capped at what was reserved, and a failed read (-1) gives 0. A length of
    // 8 with 5 characters copied leaves 5.
    rString.ReleaseBuffer(nCopied > 0 ? std::min(nCopied, nLength) : 0);
}

} // namespace

// --- CStatic, CButton ---

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_STATICW, lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID)
{
    return CWnd::Create(WC_BUTTONW, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (platform::mfc::DispatchOwnerDrawItem(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CEdit ---

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_EDITW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    // The return value has only 16 bits for each position, so the full 32-bit values are taken
    // through pointers.
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    nStartChar = static_cast<int>(dwStart);
    nEndChar = static_cast<int>(dwEnd);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    // The control reads the buffer's size from its first character.
    lpszBuffer[0] = static_cast<WCHAR>(std::min(nMaxLength, 0xFFFF));
    // The control adds no terminator; the caller has to go by the returned count.
    return static_cast<int>(SendMessage(EM_GETLINE, nIndex, reinterpret_cast<LPARAM>(lpszBuffer)));
}

// The caller must already have stored the buffer's size in its first character, because it is not
// passed here.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
    return static_cast<int>(SendMessage(EM_GETLINE, nIndex, reinterpret_cast<LPARAM>(lpszBuffer)));
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // Sign extension keeps -1 meaningful: 0xFFFF0000 becomes start 0 and end -1, which selects the
    // whole text.
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)),
           bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    // Setting the selection does not scroll by itself, so the caret is brought into view
    // separately.
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

// --- CComboBox ---

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_COMBOBOXW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    ReadItemText(
        rString, [&] { return GetLBTextLen(nIndex); },
        [&](LPTSTR pszBuffer) { return GetLBText(nIndex, pszBuffer); });
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT /*lpMeasureItemStruct*/) {}

void CComboBox::DeleteItem(LPDELETEITEMSTRUCT /*lpDeleteItemStruct*/) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (platform::mfc::DispatchOwnerDrawItem(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CListBox ---

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_LISTBOXW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    ReadItemText(
        rString, [&] { return GetTextLen(nIndex); },
        [&](LPTSTR pszBuffer) { return GetText(nIndex, pszBuffer); });
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The low word is the nearest item's index, and the high word is nonzero when the point lies
    // outside the client area: 0x00010003 means item 3 with bOutside TRUE.
    const DWORD dw = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(dw) != 0;
    return LOWORD(dw);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT /*lpMeasureItemStruct*/) {}

void CListBox::DeleteItem(LPDELETEITEMSTRUCT /*lpDeleteItemStruct*/) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (platform::mfc::DispatchOwnerDrawItem(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CScrollBar ---

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_SCROLLBARW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    // The API call returns the thumb position, which may be 0, so it is no measure of success and
    // is dropped.
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // Decides which fields are filled, replacing any mask the caller had set.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

int CScrollBar::GetScrollLimit()
{
    return CWnd::GetScrollLimit(SB_CTL);
}
