// CTreeCtrl: creation and the members that build an item or query record.
#include "mfc/CTreeCtrl.h"

#include "mfc/CImageList.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

// Wraps the Win32 tree-view control by packing arguments into the control's record structures and
// passing them on. Setters go through the long SetItem overload and the short InsertItem overloads
// through the long one, while getters fill a zeroed TVITEM and call GetItem. The mask decides
// which fields the control reads or fills; fields outside it are ignored. These members cache
// nothing about the items, so each call asks the control again.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

// The longest item text read back; longer texts are cut.
constexpr int kMaxItemText = 65536;

} // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_TREEVIEWW, nullptr, dwStyle, rect, pParentWnd, nID);
}

CImageList* CTreeCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, nImageList)));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // A null pImageList becomes a null handle, which takes the current image list away from the
    // tree.
    const LPARAM hImageList =
        reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr);
    // The message answers with the list that was set before. The tree does not destroy its image
    // lists, so their lifetime stays with the caller.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), hImageList)));
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage,
                        int nSelectedImage, UINT nState, UINT nStateMask, LPARAM lParam)
{
    TVITEM item{};
    item.hItem = hItem;
    item.mask = nMask;
    // TVITEM serves both reading and writing, so its text pointer is not const; when setting, the
    // control only reads through it.
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // The tree gives no length: a text that fills the buffer is read again into a larger one.
    CString strText;
    // The sizes run 256, 1024, 4096, 16384, 65536. A text of 300 characters fills the first buffer
    // with 255, so it is read again with 1024 and the loop stops there. What is longer than 65535
    // characters comes back cut to that length.
    for (int nLen = 256; nLen <= kMaxItemText; nLen *= 4) {
        TVITEM item{};
        item.hItem = hItem;
        item.mask = TVIF_TEXT;
        item.pszText = strText.GetBuffer(nLen);
        // Ends the buffer up front, so that a call that writes no text gives an empty string
        // instead of leftover characters.
        item.pszText[0] = L'\0';
        item.cchTextMax = nLen;
        if (!GetItem(&item)) {
            // A failed read returns an empty string, which the caller cannot tell from an item
            // without text.
            strText.ReleaseBuffer(0);
            return strText;
        }
        const int nCopied = static_cast<int>(wcsnlen(item.pszText, static_cast<size_t>(nLen)));
        // One place is kept for the terminator, even if wcsnlen found none within nLen characters.
        strText.ReleaseBuffer(std::min(nCopied, nLen - 1));
        if (nCopied < nLen - 1)
            break;
    }
    return strText;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    // Zeroed fields mean both outputs become 0 when GetItem fails. As 0 is also a valid image
    // index, callers have to look at the result.
    TVITEM item{};
    item.hItem = hItem;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    const BOOL bResult = GetItem(&item);
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return bResult;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0,
                   0);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEM item{};
    item.hItem = hItem;
    item.mask = TVIF_STATE;
    item.stateMask = nStateMask;
    GetItem(&item);
    // Bits outside the request are dropped: with mask 0x20, a returned state of 0x22 gives 0x20. A
    // failed GetItem leaves the state at zero.
    return item.state & nStateMask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    // Only the bits in nStateMask change, so a bit is cleared by naming it in the mask and leaving
    // it out of nState.
    return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item{};
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    // 0 stands for a failed read as well as for a stored value of 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM item{};
    item.hItem = hItem;
    item.mask = TVIF_CHILDREN;
    return GetItem(&item) && item.cChildren != 0;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    // The item goes in at the start of the rectangle, as TVM_GETITEMRECT takes it.
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
    // The rectangle is input as well as output, so lpRect must not be null. Copying bytes avoids
    // writing a handle through a RECT pointer, whose alignment may be smaller.
    std::memcpy(lpRect, &hItem, sizeof(hItem));
    // FALSE also comes back for an item that is not visible; the rectangle then holds no usable
    // coordinates.
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly),
                                         reinterpret_cast<LPARAM>(lpRect)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage,
                                UINT nState, UINT nStateMask, LPARAM lParam, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = nMask;
    insert.item.pszText = const_cast<LPTSTR>(lpszItem);
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    insert.item.state = nState;
    insert.item.stateMask = nStateMask;
    insert.item.lParam = lParam;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage,
                      0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info{};
    info.pt = pt;
    HTREEITEM hItem = HitTest(&info);
    // The flags are handed out even when no item was hit, since they also tell where around the
    // items the point lies.
    if (pFlags)
        *pFlags = info.flags;
    return hItem;
}
