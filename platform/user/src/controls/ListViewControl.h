// List views: report view with columns and extended styles, icon, small-icon and list views
// with image lists.
//
// Items (texts of the item and its subitems, image, lParam, state), columns, extended styles,
// image lists and colours are kept here, and so is the geometry the system relies on
// (LVM_GETITEMRECT, LVM_HITTEST): in report view a header row and rows one line high, in icon
// view a grid of cells as wide as the icon spacing. State changes, by the user or by
// LVM_SETITEMSTATE / LVM_SETITEM, send LVN_ITEMCHANGING (a nonzero answer refuses the change)
// and LVN_ITEMCHANGED for every item whose state changed; clicks send NM_CLICK, NM_DBLCLK and
// NM_RCLICK with the item under the pointer (-1 beside the items), as on Windows. In report view
// the columns are shown in an order of their own (LVM_SETCOLUMNORDERARRAY, or dragged by their
// headers when the header window has HDS_DRAGDROP); a click on a column header sends
// LVN_COLUMNCLICK only while the header has HDS_BUTTONS.
#pragma once

#include "controls/Control.h"

#include <set>
#include <vector>

namespace platform::user {

struct LvItem {
    std::vector<std::wstring> texts; // by subitem; [0] is the item's own text
    int image = -1;
    LPARAM param = 0;
    UINT state = 0;
    int indent = 0;

    const std::wstring& Text(int subItem) const;
    void SetText(int subItem, std::wstring text);
};

struct LvColumn {
    std::wstring text;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    int subItem = 0;
    int image = -1;
};

class ListViewControl : public Control {
public:
    ListViewControl(HWND hwnd, const CREATESTRUCTW* create);

    // Steps from the widget, on the control's thread.
    void UserSelection(const std::set<int>& rows, int current);
    void UserCheck(int row, bool checked);
    void UserClick(UINT code, int row, int subItem, POINT point);
    void UserKey(UINT vk);
    void UserColumnClick(int column);
    void UserScrolled(int top);
    // Steps from the header window (ListViewHeader.cpp), on the control's thread: the mouse on
    // the header in its client coordinates, and the header's new style.
    void HeaderMouse(UINT msg, POINT at);
    void HeaderStyleChanged(DWORD style);

    bool PeerEvent(QWidget* target, QEvent* event) override;

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;

private:
    DWORD View() const { return Style() & LVS_TYPEMASK; }
    // Geometry (lock held).
    int RowHeight() const;
    int HeaderHeight() const;
    SIZE CellSize() const;
    int ColumnsPerRow() const;
    RECT ItemBounds(int index) const;
    RECT SubItemBounds(int index, int column) const;
    int ItemAt(POINT point, UINT* flags, int* column) const;

    // Messages.
    LRESULT InsertItem(const LVITEMW* item);
    LRESULT SetItem(const LVITEMW* item);
    LRESULT GetItem(LVITEMW* item) const;
    LRESULT GetItemText(int index, LVITEMW* item) const;
    LRESULT SetItemText(int index, const LVITEMW* item);
    LRESULT DeleteItem(int index);
    LRESULT DeleteAllItems();
    LRESULT GetNextItem(int start, UINT flags) const;
    LRESULT FindItem(int start, const LVFINDINFOW* find) const;
    LRESULT SortItems(LPARAM sortParam, PFNLVCOMPARE compare, bool byIndex);
    LRESULT InsertColumn(int index, const LVCOLUMNW* column);
    LRESULT SetColumn(int index, const LVCOLUMNW* column);
    LRESULT GetColumn(int index, LVCOLUMNW* column) const;
    LRESULT DeleteColumn(int index);
    LRESULT SetColumnWidth(int index, int width);
    LRESULT GetItemRect(int index, RECT* rect, bool subItem) const;
    LRESULT HitTest(LVHITTESTINFO* info, bool subItem) const;
    LRESULT KeyDown(UINT vk);
    void DestroyImageLists();
    // The header window, made on the first request in report view; nullptr in other views.
    HWND Header();
    // The header's style; without a header window, the style it would be made with (lock held).
    DWORD HeaderStyle() const;
    // The place (left to right) of the column header under x; -1 beside them (lock held).
    int PlaceAt(int x) const;
    // Moves the column at place from to place to; false when nothing moved (lock held).
    bool MoveColumnPlace(int from, int to);
    LRESULT SetColumnOrder(int count, const int* order);
    LRESULT GetColumnOrder(int count, int* order) const;

    // Changes an item's state bits in mask to state, with the notifications; false when the
    // parent refused it or nothing changed.
    bool ChangeState(int index, UINT state, UINT mask);
    // Selection rules: one selected item with LVS_SINGLESEL, one focused item.
    void SetStateAll(int index, UINT state, UINT mask);
    LRESULT NotifyList(UINT code, int item, int subItem, UINT newState, UINT oldState, UINT changed,
                       LPARAM param);

    std::vector<LvItem> m_items;
    std::vector<LvColumn> m_columns;
    DWORD m_exStyle = 0;
    HIMAGELIST m_images[3] = {nullptr, nullptr, nullptr};
    COLORREF m_background;
    COLORREF m_textColor;
    COLORREF m_textBackground;
    int m_selectionMark = -1;
    int m_top = 0;
    int m_ensureVisible = -1;
    SIZE m_iconSpacing{0, 0};
    // The columns by place, left to right (report view shows and hit-tests them in this order).
    std::vector<int> m_order;
    HWND m_header = nullptr;
    DWORD m_headerStyle = 0;
    // The left-button press on the header being tracked.
    struct HeaderPress {
        int place = -1;
        int x = 0;
        bool dragging = false;
    };
    HeaderPress m_press;
};

} // namespace platform::user
