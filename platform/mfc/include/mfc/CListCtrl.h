// CListCtrl: the list view control as a window object; thin wrappers over the LVM_ messages
// (win32/commctrl.h). Items and columns are numbered from 0; sub-item 0 is the item itself.
//
// Thread context: as CWnd, bound to the thread of the window.
#pragma once

#include "mfc/CWnd.h"
#include "mfc/Position.h"

// Drives a list view control through typed calls: the inline members pack their arguments into
// wParam and lParam, send one message with SendMessage and cast the result back. The class
// declares no data of its own, so items, columns, colours and selection live in the control and
// can be reached only while its window exists. Columns have to be inserted before the text of
// their sub-items is set. An item index is a position, not an identity: inserting, deleting or
// sorting can make it name another item.
class CHeaderCtrl;
class CImageList;

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    COLORREF GetBkColor() const { return (COLORREF)SendMessage(LVM_GETBKCOLOR); }
    BOOL SetBkColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETBKCOLOR, 0, cr); }
    COLORREF GetTextColor() const { return (COLORREF)SendMessage(LVM_GETTEXTCOLOR); }
    BOOL SetTextColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETTEXTCOLOR, 0, cr); }
    COLORREF GetTextBkColor() const { return (COLORREF)SendMessage(LVM_GETTEXTBKCOLOR); }
    BOOL SetTextBkColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETTEXTBKCOLOR, 0, cr); }
    // nImageList LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE; returns the previous list.
    CImageList* GetImageList(int nImageList) const;
    // A control without LVS_SHAREIMAGELISTS destroys its image lists when it is destroyed. A
    // CImageList also destroys the list it owns, so only one of the two may keep ownership.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    int GetItemCount() const { return (int)SendMessage(LVM_GETITEMCOUNT); }
    // For an LVS_OWNERDATA control this sets the number of virtual items; otherwise it only lets
    // the control reserve room and adds no items.
    void SetItemCount(int nItems) { SendMessage(LVM_SETITEMCOUNT, nItems); }
    // The caller sets mask, iItem and iSubItem first, and for text also pszText and cchTextMax.
    // The control may redirect pszText to its own text instead of filling the buffer, so read the
    // result through pItem.
    BOOL GetItem(LVITEM* pItem) const { return (BOOL)SendMessage(LVM_GETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(const LVITEM* pItem) { return (BOOL)SendMessage(LVM_SETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    // Return the new item's index, -1 on failure.
    int InsertItem(const LVITEM* pItem)
    {
        // In a control with a sorting style the new item may land elsewhere than pItem->iItem, so
        // use the returned index for later calls.
        return (int)SendMessage(LVM_INSERTITEM, 0, (LPARAM)pItem);
    }
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask,
                   int nImage, LPARAM lParam);
    // Later items move down by one: after deleting item 2, the old item 3 is item 2. A loop that
    // deletes by index should run from the last item to the first.
    BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(LVM_DELETEITEM, nItem); }
    BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
    UINT GetItemState(int nItem, UINT nMask) const
    {
        return (UINT)SendMessage(LVM_GETITEMSTATE, nItem, nMask);
    }
    BOOL SetItemState(int nItem, LVITEM* pItem)
    {
        // The control uses only state and stateMask of pItem; an nItem of -1 applies the change to
        // all items.
        return (BOOL)SendMessage(LVM_SETITEMSTATE, nItem, (LPARAM)pItem);
    }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // Copies at most nLen - 1 characters and a terminator; returns the characters copied.
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    UINT GetSelectedCount() const { return (UINT)SendMessage(LVM_GETSELECTEDCOUNT); }
    int GetNextItem(int nItem, int nFlags) const
    {
        // The search leaves out nItem itself, and -1 starts it before the first item.
        return (int)SendMessage(LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0));
    }
    // Walks the selected items: the position of the first, then GetNextSelectedItem returns
    // an item and moves pos on (NULL after the last).
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    BOOL SetItemPosition(int nItem, POINT pt)
    {
        // Each coordinate is cut to 16 bits, so it must lie within -32768 to 32767; an x of 40000
        // would be read as -25536.
        return (BOOL)SendMessage(LVM_SETITEMPOSITION, nItem, MAKELPARAM(pt.x, pt.y));
    }
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const
    {
        return (BOOL)SendMessage(LVM_GETITEMPOSITION, nItem, (LPARAM)lpPoint);
    }
    int GetStringWidth(LPCTSTR lpsz) const
    {
        return (int)SendMessage(LVM_GETSTRINGWIDTH, 0, (LPARAM)lpsz);
    }
    int HitTest(LVHITTESTINFO* pHitTestInfo) const
    {
        // The caller fills in pt in client coordinates; the control fills in flags and iItem, and
        // the result is -1 when no item is hit.
        return (int)SendMessage(LVM_HITTEST, 0, (LPARAM)pHitTestInfo);
    }
    int HitTest(CPoint pt, UINT* pFlags = NULL) const;
    int SubItemHitTest(LPLVHITTESTINFO pInfo)
    {
        return (int)SendMessage(LVM_SUBITEMHITTEST, 0, (LPARAM)pInfo);
    }
    BOOL EnsureVisible(int nItem, BOOL bPartialOK)
    {
        return (BOOL)SendMessage(LVM_ENSUREVISIBLE, nItem, MAKELPARAM(bPartialOK, 0));
    }
    BOOL Scroll(CSize size) { return (BOOL)SendMessage(LVM_SCROLL, size.cx, size.cy); }
    BOOL RedrawItems(int nFirst, int nLast)
    {
        return (BOOL)SendMessage(LVM_REDRAWITEMS, nFirst, nLast);
    }
    BOOL Arrange(UINT nCode) { return (BOOL)SendMessage(LVM_ARRANGE, nCode); }
    BOOL Update(int nItem) { return (BOOL)SendMessage(LVM_UPDATE, nItem); }
    int GetTopIndex() const { return (int)SendMessage(LVM_GETTOPINDEX); }
    int GetCountPerPage() const { return (int)SendMessage(LVM_GETCOUNTPERPAGE); }
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const
    {
        // The search begins after nStart, so the default of -1 includes item 0.
        return (int)SendMessage(LVM_FINDITEM, nStart, (LPARAM)pFindInfo);
    }
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
    {
        // The callback gets the lParam values of the two items, with dwData as its third argument,
        // so items need distinguishing item data to be ordered.
        return (BOOL)SendMessage(LVM_SORTITEMS, dwData, (LPARAM)pfnCompare);
    }
    BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
    {
        // Unlike SortItems, the callback gets the current indexes of the two items, so it can
        // compare their text without using item data.
        return (BOOL)SendMessage(LVM_SORTITEMSEX, dwData, (LPARAM)pfnCompare);
    }
    CSize SetIconSpacing(int cx, int cy);

    // Columns. Return the new column's index, -1 on failure. nSubItem -1 takes nCol.
    int InsertColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return (int)SendMessage(LVM_INSERTCOLUMN, nCol, (LPARAM)pColumn);
    }
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return (BOOL)SendMessage(LVM_DELETECOLUMN, nCol); }
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const
    {
        return (BOOL)SendMessage(LVM_GETCOLUMN, nCol, (LPARAM)pColumn);
    }
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return (BOOL)SendMessage(LVM_SETCOLUMN, nCol, (LPARAM)pColumn);
    }
    int GetColumnWidth(int nCol) const { return (int)SendMessage(LVM_GETCOLUMNWIDTH, nCol); }
    BOOL SetColumnWidth(int nCol, int cx)
    {
        // The special widths survive the packing: LVSCW_AUTOSIZE (-1) travels as 0xFFFF in the low
        // word and is read back as a signed 16-bit -1.
        return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0));
    }

    // Returns the previous extended styles.
    DWORD SetExtendedStyle(DWORD dwNewStyle)
    {
        // A wParam mask of 0 replaces the whole set of extended styles. To add one, combine it
        // with GetExtendedStyle first, or the others are switched off.
        return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle);
    }
    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE); }
    // The header window of a report view (a temporary wrapper unless one is attached); NULL in
    // the other views.
    CHeaderCtrl* GetHeaderCtrl() const;
    int GetSelectionMark() const { return (int)SendMessage(LVM_GETSELECTIONMARK); }
    int SetSelectionMark(int iIndex) { return (int)SendMessage(LVM_SETSELECTIONMARK, 0, iIndex); }
    DWORD GetView() const { return (DWORD)SendMessage(LVM_GETVIEW); }
    // Gives 1 on success and -1 on failure, so testing for non-zero does not tell them apart.
    int SetView(int iView) { return (int)SendMessage(LVM_SETVIEW, iView); }
};
