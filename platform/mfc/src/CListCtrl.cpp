// CListCtrl: creation and the members that build an item, column or query record.
#include "mfc/CListCtrl.h"

#include "mfc/CCommonControls.h"
#include "mfc/CImageList.h"

#include <algorithm>

// Turns method calls into list view messages sent to the control's window. The members fill a
// zeroed record, send it or hand it to the overload that takes the record, and unpack the reply,
// so no item data is kept here. Image lists and the header come back as objects through the
// FromHandle lookups. Selection is walked by calling GetFirstSelectedItemPosition once and then
// GetNextSelectedItem until the position is null.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// The longest item text read back; longer texts are cut.
constexpr int kMaxItemText = 65536;

} // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_LISTVIEWW, nullptr, dwStyle, rect, pParentWnd, nID);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    HWND hHeader = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    // The cast yields null when the object found for the handle is not a CHeaderCtrl, so callers
    // must expect null even if the header window exists.
    return hHeader ? dynamic_cast<CHeaderCtrl*>(CWnd::FromHandle(hHeader)) : nullptr;
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, nImageList)));
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    const LPARAM hImageList =
        reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr);
    // The reply is the list that was set before, or null if there was none. Passing a null
    // pImageList takes the current list away.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), hImageList)));
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage,
                        UINT nState, UINT nStateMask, LPARAM lParam)
{
    LVITEM item{};
    // The mask decides which of the fields below the control reads; the rest are ignored, which
    // lets SetItemData pass zeros for them.
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return SetItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask,
                          int nImage, LPARAM lParam)
{
    // iSubItem stays 0 from the zeroed record, as an insertion creates the item itself; subitem
    // texts are set afterwards with SetItemText.
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item{};
    item.state = nState;
    // Only state bits present in the mask change. To clear a bit, pass it in nMask and leave it
    // out of nState.
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    // The size counts the terminating null, so at most nLen - 1 characters come back.
    item.cchTextMax = nLen;
    item.pszText = lpszText;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, nItem, reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // A text that fills the buffer may have been cut: read again into a larger one.
    CString strText;
    // The sizes tried are 256, 1024, 4096, 16384 and 65536. A 300-character text fills the first
    // buffer with 255, so the second pass reads all 300 and stops. A text of exactly 255 also
    // costs a second read, since it looks the same as a cut one.
    for (int nLen = 256; nLen <= kMaxItemText; nLen *= 4) {
        const int nCopied = GetItemText(nItem, nSubItem, strText.GetBuffer(nLen), nLen);
        // ReleaseBuffer must follow each GetBuffer to set the string's length. The clamp keeps
        // that length inside the buffer, and a failed read leaves an empty string.
        strText.ReleaseBuffer(nCopied > 0 ? std::min(nCopied, nLen - 1) : 0);
        if (nCopied < nLen - 1)
            break;
    }
    return strText;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, nItem, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM item{};
    item.iItem = nItem;
    item.mask = LVIF_PARAM;
    // A failed query also gives 0, so the result cannot tell a missing item from one whose data is
    // 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // A position is the item index + 1, so no selection is NULL.
    return reinterpret_cast<POSITION>(
        static_cast<UINT_PTR>(static_cast<INT_PTR>(1 + GetNextItem(-1, LVNI_SELECTED))));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // pos must not be null on entry: it would give item -1 and restart the search. With items 2
    // and 5 selected, the first position is 3; this call returns 2 and sets pos to 6, and the next
    // returns 5 and sets pos to null.
    const int nItem = static_cast<int>(reinterpret_cast<UINT_PTR>(pos)) - 1;
    pos = reinterpret_cast<POSITION>(
        static_cast<UINT_PTR>(static_cast<INT_PTR>(1 + GetNextItem(nItem, LVNI_SELECTED))));
    return nItem;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // The message reads its input from the output rectangle: left carries the code for the part
    // wanted, and is overwritten by the reply.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    // As in GetItemRect, the rectangle carries input: top holds the subitem index and left the
    // area code.
    ref.top = iSubItem;
    ref.left = nArea;
    return static_cast<BOOL>(
        SendMessage(LVM_GETSUBITEMRECT, iItem, reinterpret_cast<LPARAM>(static_cast<RECT*>(&ref))));
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info{};
    info.pt = pt;
    const int nItem = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return nItem;
}

CSize CListCtrl::SetIconSpacing(int cx, int cy)
{
    // The reply packs the previous spacing, with the width in the low word and the height in the
    // high word, which the CSize constructor splits.
    return CSize(static_cast<DWORD>(SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(cx, cy))));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth,
                            int nSubItem)
{
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    // -1 stands for "not given": the mask bit stays off and the control uses its own default
    // instead of reading a zero.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}
