// List views: items, columns, states and their notifications, and the view geometry.
#include "controls/ListViewControl.h"

#include "controls/ControlRegistry.h"
#include "controls/ImageListInternal.h"
#include "controls/ListViewDirty.h"
#include "controls/StringList.h"

#include "win32/dialog.h"
#include "win32/input.h"

#include <algorithm>
#include <numeric>

namespace platform::user {

namespace {

// Keeps the items, columns and states of a list view, answers its messages from them and computes
// where rows and cells lie. Message dispatches to one method per operation, which changes the data
// under the control's mutex and then marks the changed parts dirty for the widget. The states of
// existing items change through ChangeState, which asks the parent before and tells it after. The
// User methods turn actions in the view into the same changes and notifications. Notifications run
// the parent's code, so they are sent without the mutex, and indexes are checked again afterwards.
constexpr UINT kSelectionBits = LVIS_SELECTED | LVIS_FOCUSED;

// A text shorter than the prefix cannot match; otherwise just its first prefix.size() characters
// take part.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() &&
           StringList::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

} // namespace

// Returns a reference, either into the item or to a shared empty string for a sub-item that has no
// text. The reference into the item lasts only until its texts change, so callers use it under the
// mutex or on their own copy.
const std::wstring& LvItem::Text(int subItem) const
{
    static const std::wstring empty;
    return subItem >= 0 && subItem < static_cast<int>(texts.size())
               ? texts[static_cast<size_t>(subItem)]
               : empty;
}

// A sub-item past the end grows the vector: setting text 3 of an item that has only text 0 gives
// four entries, with 1 and 2 empty. Indexes outside 0 to 1024 are ignored, which also limits how
// far one call can grow it.
void LvItem::SetText(int subItem, std::wstring text)
{
    if (subItem < 0 || subItem > 1024)
        return;
    if (subItem >= static_cast<int>(texts.size()))
        texts.resize(static_cast<size_t>(subItem) + 1);
    texts[static_cast<size_t>(subItem)] = std::move(text);
}

ListViewControl::ListViewControl(HWND hwnd, const CREATESTRUCTW* /*create*/)
    : Control(hwnd), m_background(GetSysColor(COLOR_WINDOW)),
      m_textColor(GetSysColor(COLOR_WINDOWTEXT)), m_textBackground(GetSysColor(COLOR_WINDOW))
{}

// The taller of the text with 4 pixels to spare and the small image with 1: a 16-pixel font gives
// 20, and adding 24-pixel images makes it 25. It is at least 1 for any image size, so ItemAt can
// divide by it when the font's height is not negative.
int ListViewControl::RowHeight() const
{
    QSize small = ImageListSize(m_images[LVSIL_SMALL]);
    return std::max(FontHeight(Font()) + 4, small.height() + 1);
}

// Returns 0 where no header is shown, so the geometry methods can add or subtract it in each view
// without a test.
int ListViewControl::HeaderHeight() const
{
    if (View() != LVS_REPORT || (Style() & LVS_NOCOLUMNHEADER))
        return 0;
    return FontHeight(Font()) + 9;
}

// A spacing set by the caller wins in each direction separately; 0 means automatic. A 32-pixel
// icon gives a width of max(75, 48) = 75, a 64-pixel icon 80. With a 16-pixel font the 32-pixel
// icon needs a height of 32 + 32 + 12 = 76, which leaves room for two lines of text.
SIZE ListViewControl::CellSize() const
{
    QSize icon = ImageListSize(m_images[LVSIL_NORMAL]);
    if (icon.isEmpty())
        icon = QSize(32, 32);
    int width = m_iconSpacing.cx > 0 ? m_iconSpacing.cx : std::max(75, icon.width() + 16);
    int height =
        m_iconSpacing.cy > 0 ? m_iconSpacing.cy : icon.height() + 2 * FontHeight(Font()) + 12;
    return SIZE{width, height};
}

int ListViewControl::ColumnsPerRow() const
{
    RECT client{};
    GetClientRect(Hwnd(), &client);
    // At least 1 even in a client area narrower than a cell, because ItemBounds and ItemAt divide
    // by the result. A width of 400 with cells of 75 gives 5.
    return std::max(1,
                    static_cast<int>(client.right) / std::max(1, static_cast<int>(CellSize().cx)));
}

// Gives the rectangle in client coordinates, relative to the top item, so items above it get
// negative positions. The index is not checked here. ItemAt does the reverse calculation, and the
// two must change together.
RECT ListViewControl::ItemBounds(int index) const
{
    if (View() == LVS_ICON) {
        SIZE cell = CellSize();
        int columns = ColumnsPerRow();
        // Scrolling goes by whole rows: with 4 columns and top item 5, the top row is 5 / 4 = 1,
        // so item 9 lands in row 2 - 1 = 1 and column 1.
        int row = index / columns - m_top / columns;
        int column = index % columns;
        return RECT{column * cell.cx, row * cell.cy, (column + 1) * cell.cx, (row + 1) * cell.cy};
    }
    int height = RowHeight();
    int top = HeaderHeight() + (index - m_top) * height;
    int width = 0;
    if (View() == LVS_REPORT) {
        for (const LvColumn& column : m_columns)
            width += column.cx;
    } else {
        RECT client{};
        GetClientRect(Hwnd(), &client);
        width = client.right;
    }
    return RECT{0, top, width, top + height};
}

RECT ListViewControl::SubItemBounds(int index, int column) const
{
    RECT bounds = ItemBounds(index);
    if (View() != LVS_REPORT || column < 0 || column >= static_cast<int>(m_columns.size()))
        return bounds;
    int left = 0;
    // The columns lie in the order of m_order, not of their numbers. With widths 100, 50 and 80
    // and the order 2, 0, 1, column 0 starts after column 2 and spans 80 to 180.
    for (int shown : m_order) {
        if (shown == column)
            break;
        left += m_columns[static_cast<size_t>(shown)].cx;
    }
    return RECT{left, bounds.top, left + m_columns[static_cast<size_t>(column)].cx, bounds.bottom};
}

// Finds the item under a point, or -1. The flags and column are written on each call; the column
// is a column number, not its place on the screen, and can be set even when the result is -1.
int ListViewControl::ItemAt(POINT point, UINT* flags, int* column) const
{
    *flags = LVHT_NOWHERE;
    *column = -1;
    int count = static_cast<int>(m_items.size());
    int index = -1;
    if (View() == LVS_ICON) {
        SIZE cell = CellSize();
        int columns = ColumnsPerRow();
        if (point.x >= 0 && point.y >= 0 && point.x < columns * cell.cx) {
            // The reverse of ItemBounds: with 4 columns and top item 5, a point in row 1 and
            // column 1 gives (1 + 1) * 4 + 1 = 9. The test of x above keeps a point beside the
            // last column from counting as the next row's first item.
            index = (m_top / columns + point.y / cell.cy) * columns + point.x / cell.cx;
            *column = 0;
        }
    } else if (point.y >= HeaderHeight()) {
        index = m_top + (point.y - HeaderHeight()) / RowHeight();
        if (View() == LVS_REPORT) {
            int place = PlaceAt(point.x);
            if (place >= 0)
                *column = m_order[static_cast<size_t>(place)];
            // A report row is only as wide as its columns, so a point that is on none of them hits
            // no item.
            if (*column < 0)
                index = -1;
        } else {
            *column = 0;
        }
    }
    // The index comes from the position alone, so a point below the last item yields one past the
    // end.
    if (index < 0 || index >= count)
        return -1;
    // Without full-row selection a report row is hit on its first column only.
    if (View() == LVS_REPORT && *column > 0 && !(m_exStyle & LVS_EX_FULLROWSELECT)) {
        *flags = LVHT_NOWHERE;
        return -1;
    }
    *flags = LVHT_ONITEMLABEL;
    return index;
}

// Fills the structure shared by the item and column notifications. NotifyHeader gets the address
// of hdr, the first member of NMLISTVIEW, so the receiver can reach the whole structure through
// it. The result is the parent's answer.
LRESULT ListViewControl::NotifyList(UINT code, int item, int subItem, UINT newState, UINT oldState,
                                    UINT changed, LPARAM param)
{
    NMLISTVIEW notify{};
    notify.iItem = item;
    notify.iSubItem = subItem;
    notify.uNewState = newState;
    notify.uOldState = oldState;
    notify.uChanged = changed;
    notify.lParam = param;
    return NotifyHeader(code, &notify.hdr);
}

// Replaces the masked state bits of one item. LVN_ITEMCHANGING comes first and a nonzero answer
// refuses the change; LVN_ITEMCHANGED follows once the new state is stored. Returns true only if
// the state was changed, and a call that alters no bit sends nothing, which lets callers loop over
// all items cheaply.
bool ListViewControl::ChangeState(int index, UINT state, UINT mask)
{
    UINT oldState = 0, newState = 0;
    LPARAM param = 0;
    {
        std::lock_guard guard(Mutex());
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return false;
        oldState = m_items[static_cast<size_t>(index)].state;
        // Bits outside the mask survive: an item that is selected and focused (0x3), given state 0
        // with mask 0x2, keeps the focus (0x1).
        newState = (oldState & ~mask) | (state & mask);
        param = m_items[static_cast<size_t>(index)].param;
    }
    if (newState == oldState)
        return false;
    if (NotifyList(LVN_ITEMCHANGING, index, 0, newState, oldState, LVIF_STATE, param))
        return false;
    {
        std::lock_guard guard(Mutex());
        // The parent's code has just run without the mutex and may have deleted items, so the
        // earlier check no longer holds.
        if (index >= static_cast<int>(m_items.size()))
            return false;
        m_items[static_cast<size_t>(index)].state = newState;
    }
    MarkDirty(kLvDirtySelection);
    NotifyList(LVN_ITEMCHANGED, index, 0, newState, oldState, LVIF_STATE, param);
    return true;
}

// Applies a state change to one item, or to all for index -1. Bits that only one item may have are
// first taken from the others, so the parent sees the old item lose them before the new one gains
// them.
void ListViewControl::SetStateAll(int index, UINT state, UINT mask)
{
    int count = 0;
    {
        std::lock_guard guard(Mutex());
        count = static_cast<int>(m_items.size());
    }
    if (index == -1) {
        for (int i = 0; i < count; ++i)
            ChangeState(i, state, mask);
        return;
    }
    // Only one item has the focus, and with LVS_SINGLESEL only one is selected.
    UINT exclusive = 0;
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        exclusive |= LVIS_FOCUSED;
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (Style() & LVS_SINGLESEL))
        exclusive |= LVIS_SELECTED;
    if (exclusive) {
        for (int i = 0; i < count; ++i) {
            // The item itself is left out, or it would lose the bit and gain it again, with
            // notifications for both.
            if (i != index)
                ChangeState(i, 0, exclusive);
        }
    }
    ChangeState(index, state, mask);
}

// Builds the item outside the mutex, finds its place and inserts it, then sends LVN_INSERTITEM.
// Returns the final index, or -1 for a null pointer, a sub-item or a negative index.
LRESULT ListViewControl::InsertItem(const LVITEMW* item)
{
    if (!item || item->iSubItem != 0 || item->iItem < 0)
        return -1;
    LvItem entry;
    // LPSTR_TEXTCALLBACKW is a marker value and not the address of a string, so it must not be
    // read; the text then stays empty.
    if ((item->mask & LVIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKW)
        entry.SetText(0, item->pszText);
    if (item->mask & LVIF_IMAGE)
        entry.image = item->iImage;
    if (item->mask & LVIF_PARAM)
        entry.param = item->lParam;
    if (item->mask & LVIF_STATE)
        entry.state = item->state & item->stateMask;
    if (item->mask & LVIF_INDENT)
        entry.indent = item->iIndent;
    int index = 0;
    {
        std::lock_guard guard(Mutex());
        int count = static_cast<int>(m_items.size());
        // An index past the end appends, so callers can pass a very large number to add at the
        // end.
        index = std::min(item->iItem, count);
        DWORD style = Style();
        if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            bool ascending = (style & LVS_SORTASCENDING) != 0;
            index = 0;
            while (index < count) {
                int order = StringList::CompareNoCase(m_items[static_cast<size_t>(index)].Text(0),
                                                      entry.Text(0));
                // The search stops at the first item that must come after the new one, so equal
                // texts keep their order of insertion: a second "b" added to a, b, c in ascending
                // order gets index 2. This relies on the items already being in order, and the
                // index from the caller is ignored.
                if (ascending ? order > 0 : order < 0)
                    break;
                ++index;
            }
        }
        m_items.insert(m_items.begin() + index, entry);
        // The mark follows its item when that moves down by one.
        if (m_selectionMark >= index)
            ++m_selectionMark;
    }
    MarkDirty(kLvDirtyItems);
    NotifyList(LVN_INSERTITEM, index, 0, 0, 0, 0, entry.param);
    return index;
}

// Only the fields named in the mask change. The state is noted under the mutex but applied after
// it is released, because SetStateAll notifies the parent.
LRESULT ListViewControl::SetItem(const LVITEMW* item)
{
    if (!item)
        return FALSE;
    UINT state = 0, mask = 0;
    {
        std::lock_guard guard(Mutex());
        if (item->iItem < 0 || item->iItem >= static_cast<int>(m_items.size()))
            return FALSE;
        LvItem& entry = m_items[static_cast<size_t>(item->iItem)];
        if ((item->mask & LVIF_TEXT) && item->pszText != LPSTR_TEXTCALLBACKW)
            entry.SetText(item->iSubItem, TextIn(item->pszText));
        // A sub-item has just a text of its own; image, parameter, indent and state belong to the
        // whole item and are ignored for other columns.
        if (item->iSubItem == 0) {
            if (item->mask & LVIF_IMAGE)
                entry.image = item->iImage;
            if (item->mask & LVIF_PARAM)
                entry.param = item->lParam;
            if (item->mask & LVIF_INDENT)
                entry.indent = item->iIndent;
            if (item->mask & LVIF_STATE) {
                state = item->state;
                mask = item->stateMask;
            }
        }
    }
    MarkDirty(kLvDirtyItems);
    // The state goes through SetStateAll, so the parent can refuse it and the rules on single
    // focus and selection apply here as well.
    if (mask)
        SetStateAll(item->iItem, state, mask);
    return TRUE;
}

LRESULT ListViewControl::GetItem(LVITEMW* item) const
{
    std::lock_guard guard(Mutex());
    if (!item || item->iItem < 0 || item->iItem >= static_cast<int>(m_items.size()))
        return FALSE;
    const LvItem& entry = m_items[static_cast<size_t>(item->iItem)];
    if (item->mask & LVIF_TEXT)
        CopyTextOut(entry.Text(item->iSubItem), item->pszText, item->cchTextMax);
    if (item->mask & LVIF_IMAGE)
        item->iImage = entry.image;
    if (item->mask & LVIF_PARAM)
        item->lParam = entry.param;
    // Only the state bits the caller asked for in stateMask are returned.
    if (item->mask & LVIF_STATE)
        item->state = entry.state & item->stateMask;
    if (item->mask & LVIF_INDENT)
        item->iIndent = entry.indent;
    return TRUE;
}

// Copies one text and passes on CopyTextOut's result; a bad index or null pointer gives 0 and
// leaves the caller's buffer alone.
LRESULT ListViewControl::GetItemText(int index, LVITEMW* item) const
{
    std::lock_guard guard(Mutex());
    if (!item || index < 0 || index >= static_cast<int>(m_items.size()))
        return 0;
    return CopyTextOut(m_items[static_cast<size_t>(index)].Text(item->iSubItem), item->pszText,
                       item->cchTextMax);
}

LRESULT ListViewControl::SetItemText(int index, const LVITEMW* item)
{
    {
        std::lock_guard guard(Mutex());
        if (!item || index < 0 || index >= static_cast<int>(m_items.size()))
            return FALSE;
        m_items[static_cast<size_t>(index)].SetText(item->iSubItem, TextIn(item->pszText));
    }
    MarkDirty(kLvDirtyItems);
    return TRUE;
}

// The parent hears LVN_DELETEITEM while the item is still in the list, so it can look it up and
// free what the parameter refers to. The index is checked again afterwards, since that code may
// have changed the list.
LRESULT ListViewControl::DeleteItem(int index)
{
    LPARAM param = 0;
    {
        std::lock_guard guard(Mutex());
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return FALSE;
        param = m_items[static_cast<size_t>(index)].param;
    }
    NotifyList(LVN_DELETEITEM, index, 0, 0, 0, 0, param);
    {
        std::lock_guard guard(Mutex());
        if (index >= static_cast<int>(m_items.size()))
            return FALSE;
        m_items.erase(m_items.begin() + index);
        // A mark on the deleted item is dropped; one further down moves up with its item, for
        // example from 4 to 3 when item 1 goes.
        if (m_selectionMark == index)
            m_selectionMark = -1;
        else if (m_selectionMark > index)
            --m_selectionMark;
        // The inner max keeps the upper bound at 0 for a list that has become empty.
        m_top = std::clamp(m_top, 0, std::max(0, static_cast<int>(m_items.size()) - 1));
    }
    MarkDirty(kLvDirtyItems);
    return TRUE;
}

// Copies the parameters first, so that the notifications can run without the mutex while the items
// are still in place. The list is emptied only after the parent has heard of each item.
LRESULT ListViewControl::DeleteAllItems()
{
    std::vector<LPARAM> params;
    {
        std::lock_guard guard(Mutex());
        for (const LvItem& item : m_items)
            params.push_back(item.param);
    }
    // A nonzero answer to LVN_DELETEALLITEMS spares the per-item notifications.
    if (!params.empty() && !NotifyList(LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0)) {
        // The list stays full during this loop, so each item is reported with its own index,
        // counting up from 0.
        for (size_t i = 0; i < params.size(); ++i)
            NotifyList(LVN_DELETEITEM, static_cast<int>(i), 0, 0, 0, 0, params[i]);
    }
    {
        std::lock_guard guard(Mutex());
        m_items.clear();
        m_selectionMark = -1;
        m_top = 0;
    }
    MarkDirty(kLvDirtyItems);
    return TRUE;
}

// Searches forward, or backward for LVNI_ABOVE and LVNI_TOLEFT, for an item with all the wanted
// state bits. A start of -1 begins at the end of the list that the direction leaves from;
// otherwise the start item itself is skipped. Without state flags the first item reached is the
// answer.
LRESULT ListViewControl::GetNextItem(int start, UINT flags) const
{
    std::lock_guard guard(Mutex());
    int count = static_cast<int>(m_items.size());
    UINT wanted =
        (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
    int step = (flags & (LVNI_ABOVE | LVNI_TOLEFT)) ? -1 : 1;
    // In the icon view the item above or below is a whole row away: with 5 items per row, below
    // item 3 is item 8.
    int columns = View() == LVS_ICON && (flags & (LVNI_ABOVE | LVNI_BELOW)) ? ColumnsPerRow() : 1;
    int index = start < 0 ? (step > 0 ? 0 : count - 1) : start + step * columns;
    for (; index >= 0 && index < count; index += step * columns) {
        if ((m_items[static_cast<size_t>(index)].state & wanted) == wanted)
            return index;
        // With a direction flag just one neighbour is looked at; the search does not go on past
        // it.
        if (flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT))
            return wanted ? -1 : index;
    }
    return -1;
}

// Searches the items after start, by parameter or by the text of the first column, ignoring case.
// LVFI_PARAM takes precedence over the text flags, and a search with none of these flags finds
// nothing.
LRESULT ListViewControl::FindItem(int start, const LVFINDINFOW* find) const
{
    if (!find)
        return -1;
    std::lock_guard guard(Mutex());
    int count = static_cast<int>(m_items.size());
    std::wstring text = TextIn(find->psz);
    int first = start < 0 ? 0 : start + 1;
    // Without wrapping, a start at the last item leaves no steps and the result is -1. With
    // wrapping all items are tried once: from start 3 in a list of five the order is 4, 0, 1, 2,
    // 3, so the start item comes last.
    int steps = (find->flags & LVFI_WRAP) ? count : count - first;
    for (int step = 0; step < steps; ++step) {
        int index = (first + step) % std::max(1, count);
        const LvItem& item = m_items[static_cast<size_t>(index)];
        if (find->flags & LVFI_PARAM) {
            if (item.param == find->lParam)
                return index;
        } else if (find->flags & (LVFI_STRING | LVFI_PARTIAL)) {
            bool match = (find->flags & LVFI_PARTIAL)
                             ? StartsWithNoCase(item.Text(0), text)
                             : StringList::CompareNoCase(item.Text(0), text) == 0;
            if (match)
                return index;
        }
    }
    return -1;
}

// Sorts an array of positions over a copy of the items, then builds the new order from it. The
// sort is stable, so items the comparison calls equal keep their order.
LRESULT ListViewControl::SortItems(LPARAM sortParam, PFNLVCOMPARE compare, bool byIndex)
{
    if (!compare)
        return FALSE;
    std::vector<LvItem> items;
    {
        std::lock_guard guard(Mutex());
        items = m_items;
    }
    // The comparison is the caller's code: it runs without the control's lock.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // The callback gets either the items' parameters or their positions before the sort. For
        // two items with parameters 30 and 10 it sees 30 and 10 in the first case, 0 and 1 in the
        // second.
        LPARAM first = byIndex ? static_cast<LPARAM>(a) : items[a].param;
        LPARAM second = byIndex ? static_cast<LPARAM>(b) : items[b].param;
        return compare(first, second, sortParam) < 0;
    });
    std::vector<LvItem> sorted;
    sorted.reserve(items.size());
    for (size_t index : order)
        sorted.push_back(items[index]);
    {
        std::lock_guard guard(Mutex());
        // If the number of items changed while the callback ran, the sorted copy is dropped and
        // the current items stay.
        if (m_items.size() == sorted.size())
            m_items = std::move(sorted);
    }
    MarkDirty(kLvDirtyItems);
    return TRUE;
}

// Adds a column and keeps m_order a permutation of the column numbers, which SubItemBounds and
// ItemAt use as indexes into m_columns. An index past the end appends; a null pointer or negative
// index gives -1.
LRESULT ListViewControl::InsertColumn(int index, const LVCOLUMNW* column)
{
    if (!column || index < 0)
        return -1;
    LvColumn entry;
    if ((column->mask & LVCF_TEXT) && column->pszText)
        entry.text = column->pszText;
    if (column->mask & LVCF_FMT)
        entry.fmt = column->fmt;
    if (column->mask & LVCF_WIDTH)
        entry.cx = column->cx;
    if (column->mask & LVCF_IMAGE)
        entry.image = column->iImage;
    {
        std::lock_guard guard(Mutex());
        index = std::min(index, static_cast<int>(m_columns.size()));
        // Without LVCF_SUBITEM the column shows the text with its own number.
        entry.subItem = (column->mask & LVCF_SUBITEM) ? column->iSubItem : index;
        m_columns.insert(m_columns.begin() + index, entry);
        // The columns after it are renumbered; the new one takes the place of its number.
        for (int& shown : m_order) {
            // With the order 2, 0, 1, inserting column 1 first renumbers it to 3, 0, 2 and then
            // puts 1 in second place: 3, 1, 0, 2.
            if (shown >= index)
                ++shown;
        }
        m_order.insert(m_order.begin() + std::min(index, static_cast<int>(m_order.size())), index);
    }
    MarkDirty(kLvDirtyColumns | kLvDirtyItems);
    return index;
}

// Changes only the fields named in the mask. LVCF_ORDER is not among them; the display order is
// set through LVM_SETCOLUMNORDERARRAY.
LRESULT ListViewControl::SetColumn(int index, const LVCOLUMNW* column)
{
    {
        std::lock_guard guard(Mutex());
        if (!column || index < 0 || index >= static_cast<int>(m_columns.size()))
            return FALSE;
        LvColumn& entry = m_columns[static_cast<size_t>(index)];
        if (column->mask & LVCF_TEXT)
            entry.text = TextIn(column->pszText);
        if (column->mask & LVCF_FMT)
            entry.fmt = column->fmt;
        if (column->mask & LVCF_WIDTH)
            entry.cx = column->cx;
        if (column->mask & LVCF_SUBITEM)
            entry.subItem = column->iSubItem;
        if (column->mask & LVCF_IMAGE)
            entry.image = column->iImage;
    }
    MarkDirty(kLvDirtyColumns | kLvDirtyItems);
    return TRUE;
}

LRESULT ListViewControl::GetColumn(int index, LVCOLUMNW* column) const
{
    std::lock_guard guard(Mutex());
    if (!column || index < 0 || index >= static_cast<int>(m_columns.size()))
        return FALSE;
    const LvColumn& entry = m_columns[static_cast<size_t>(index)];
    if (column->mask & LVCF_TEXT)
        CopyTextOut(entry.text, column->pszText, column->cchTextMax);
    if (column->mask & LVCF_FMT)
        column->fmt = entry.fmt;
    if (column->mask & LVCF_WIDTH)
        column->cx = entry.cx;
    if (column->mask & LVCF_SUBITEM)
        column->iSubItem = entry.subItem;
    if (column->mask & LVCF_IMAGE)
        column->iImage = entry.image;
    // The order is the column's place on the screen: with m_order 2, 0, 1, column 0 has the order
    // 1.
    if (column->mask & LVCF_ORDER)
        column->iOrder =
            static_cast<int>(std::find(m_order.begin(), m_order.end(), index) - m_order.begin());
    return TRUE;
}

LRESULT ListViewControl::DeleteColumn(int index)
{
    {
        std::lock_guard guard(Mutex());
        if (index < 0 || index >= static_cast<int>(m_columns.size()))
            return FALSE;
        m_columns.erase(m_columns.begin() + index);
        // The deleted number leaves the order and the higher ones close the gap: from 2, 0, 1,
        // deleting column 0 leaves 2, 1, which becomes 1, 0. A number left too high would index
        // past m_columns.
        std::erase(m_order, index);
        for (int& shown : m_order) {
            if (shown > index)
                --shown;
        }
    }
    MarkDirty(kLvDirtyColumns | kLvDirtyItems);
    return TRUE;
}

// Sets a width in pixels or computes one for the two LVSCW_AUTOSIZE values, which are negative and
// must be recognised before the clamp to 0.
LRESULT ListViewControl::SetColumnWidth(int index, int width)
{
    {
        std::lock_guard guard(Mutex());
        if (View() == LVS_LIST && index == 0) {
            // A list view has no column of its own to size, so the width goes where CellSize finds
            // it; LVM_GETCOLUMNWIDTH reads it back from there.
            m_iconSpacing.cx = width;
        } else {
            if (index < 0 || index >= static_cast<int>(m_columns.size()))
                return FALSE;
            LvColumn& column = m_columns[static_cast<size_t>(index)];
            if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
                int widest = width == LVSCW_AUTOSIZE_USEHEADER
                                 ? MeasureText(Font(), column.text).cx + 12
                                 : 0;
                // Each item's text is measured, so the cost grows with the length of the list. The
                // 12 pixels are added to each text as room around it.
                for (const LvItem& item : m_items)
                    widest = std::max(
                        widest,
                        static_cast<int>(MeasureText(Font(), item.Text(column.subItem)).cx) + 12);
                if (column.subItem == 0 && m_images[LVSIL_SMALL])
                    widest += ImageListSize(m_images[LVSIL_SMALL]).width() + 2;
                // The last column, sized to its header, takes the rest of the width.
                if (width == LVSCW_AUTOSIZE_USEHEADER &&
                    index + 1 == static_cast<int>(m_columns.size())) {
                    RECT client{};
                    GetClientRect(Hwnd(), &client);
                    int used = 0;
                    for (int i = 0; i < index; ++i)
                        used += m_columns[static_cast<size_t>(i)].cx;
                    // In a client area 400 wide with 250 used by the columns before it, the last
                    // column gets at least 150, and more if its texts need it.
                    widest = std::max(widest, static_cast<int>(client.right) - used);
                }
                width = widest;
            }
            column.cx = std::max(0, width);
        }
    }
    MarkDirty(kLvDirtyColumns);
    return TRUE;
}

// The caller passes its question in the rectangle that receives the answer: left holds the wanted
// part, and for a sub-item top holds the column. Both are read before the rectangle is
// overwritten.
LRESULT ListViewControl::GetItemRect(int index, RECT* rect, bool subItem) const
{
    std::lock_guard guard(Mutex());
    if (!rect || index < 0 || index >= static_cast<int>(m_items.size()))
        return FALSE;
    int code = rect->left;
    RECT bounds = subItem ? SubItemBounds(index, rect->top) : ItemBounds(index);
    // The label of a report row is its first column, while the bounds span all columns.
    if (!subItem && View() == LVS_REPORT && !m_columns.empty() && code == LVIR_LABEL)
        bounds = SubItemBounds(index, 0);
    QSize icon = ImageListSize(m_images[View() == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL]);
    if (View() == LVS_ICON) {
        int iconHeight = icon.isEmpty() ? 32 : icon.height();
        // The icon sits 2 pixels below the top of the cell and the label 2 pixels below the icon:
        // for a 32-pixel icon in a cell at 0, the icon spans 2 to 34 and the label starts at 36.
        RECT iconRect{bounds.left, bounds.top + 2, bounds.right, bounds.top + 2 + iconHeight};
        RECT label{bounds.left, iconRect.bottom + 2, bounds.right, bounds.bottom};
        *rect = code == LVIR_ICON ? iconRect : code == LVIR_LABEL ? label : bounds;
        return TRUE;
    }
    // With no small images the icon part has no width, and the label starts at the left edge.
    int iconWidth = icon.isEmpty() ? 0 : icon.width();
    if (code == LVIR_ICON)
        bounds.right = bounds.left + iconWidth;
    else if (code == LVIR_LABEL)
        bounds.left += iconWidth;
    *rect = bounds;
    return TRUE;
}

LRESULT ListViewControl::HitTest(LVHITTESTINFO* info, bool subItem) const
{
    if (!info)
        return -1;
    std::lock_guard guard(Mutex());
    int column = -1;
    int index = ItemAt(info->pt, &info->flags, &column);
    info->iItem = index;
    // The sub-item is reported only when it was asked for and an item was hit; otherwise it is 0.
    info->iSubItem = subItem && index >= 0 ? std::max(0, column) : 0;
    return index;
}

// Tells the parent of the key first and looks up the focus and the count afterwards, so changes
// made by its handler are taken into account.
LRESULT ListViewControl::KeyDown(UINT vk)
{
    NMLVKEYDOWN notify{};
    notify.wVKey = static_cast<WORD>(vk);
    NotifyHeader(LVN_KEYDOWN, &notify.hdr);
    int focused = static_cast<int>(GetNextItem(-1, LVNI_FOCUSED));
    int count = 0;
    {
        std::lock_guard guard(Mutex());
        count = static_cast<int>(m_items.size());
    }
    int next = -1;
    // With no focused item the value is -1, so Down goes to item 0. In an empty list min(-1, 0)
    // gives -1, and the test of next below stops the move.
    if (vk == VK_DOWN || vk == VK_RIGHT)
        next = std::min(count - 1, focused + 1);
    else if ((vk == VK_UP || vk == VK_LEFT) && focused > 0)
        next = focused - 1;
    else if (vk == VK_HOME && count)
        next = 0;
    else if (vk == VK_END && count)
        next = count - 1;
    if (next >= 0 && next != focused) {
        // The keys move the selection with the focus, as a click does.
        for (int i = 0; i < count; ++i) {
            if (i != next)
                ChangeState(i, 0, kSelectionBits);
        }
        ChangeState(next, kSelectionBits, kSelectionBits);
        {
            std::lock_guard guard(Mutex());
            // Only the wish is stored here; the dirty bit makes the widget scroll to the item.
            m_ensureVisible = next;
        }
        MarkDirty(kLvDirtyEnsure);
    }
    return 0;
}

// Destroys the image lists the control still holds, unless LVS_SHAREIMAGELISTS leaves them to the
// program. The handles are taken out under the mutex, so later calls find empty slots instead of
// destroyed lists.
void ListViewControl::DestroyImageLists()
{
    if (Style() & LVS_SHAREIMAGELISTS)
        return;
    HIMAGELIST lists[3];
    {
        std::lock_guard guard(Mutex());
        std::copy(std::begin(m_images), std::end(m_images), lists);
        std::fill(std::begin(m_images), std::end(m_images), nullptr);
    }
    for (HIMAGELIST list : lists) {
        if (list)
            ImageList_Destroy(list);
    }
}

// Entry point for the control's messages. Most carry an item or column index in wParam, which is
// converted once with its sign so that -1 survives. Cases that only read a field hold the mutex
// themselves; the others leave the locking to the method they call.
LRESULT ListViewControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case LVM_INSERTITEMW:
        return InsertItem(reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMW:
        return SetItem(reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMW:
        return GetItem(reinterpret_cast<LVITEMW*>(lParam));
    case LVM_GETITEMTEXTW:
        return GetItemText(index, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW:
        return SetItemText(index, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM:
        return DeleteItem(index);
    case LVM_DELETEALLITEMS:
        return DeleteAllItems();
    case LVM_GETITEMCOUNT: {
        std::lock_guard guard(Mutex());
        return static_cast<LRESULT>(m_items.size());
    }
    case LVM_SETITEMCOUNT:
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE:
    case LVM_SCROLL:
    case LVM_SETITEMPOSITION:
        return TRUE;
    case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item)
            return FALSE;
        SetStateAll(index, item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE: {
        std::lock_guard guard(Mutex());
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return 0;
        return m_items[static_cast<size_t>(index)].state & static_cast<UINT>(lParam);
    }
    case LVM_GETNEXTITEM:
        return GetNextItem(index, LOWORD(lParam));
    case LVM_GETSELECTEDCOUNT: {
        std::lock_guard guard(Mutex());
        return std::count_if(m_items.begin(), m_items.end(),
                             [](const LvItem& item) { return (item.state & LVIS_SELECTED) != 0; });
    }
    case LVM_GETSELECTIONMARK: {
        std::lock_guard guard(Mutex());
        return m_selectionMark;
    }
    case LVM_SETSELECTIONMARK: {
        std::lock_guard guard(Mutex());
        return std::exchange(m_selectionMark, static_cast<int>(lParam));
    }
    case LVM_FINDITEMW:
        return FindItem(index, reinterpret_cast<const LVFINDINFOW*>(lParam));
    case LVM_SORTITEMS:
        return SortItems(static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam),
                         false);
    case LVM_SORTITEMSEX:
        return SortItems(static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam), true);
    case LVM_INSERTCOLUMNW:
        return InsertColumn(index, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_SETCOLUMNW:
        return SetColumn(index, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNW:
        return GetColumn(index, reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN:
        return DeleteColumn(index);
    case LVM_GETCOLUMNWIDTH: {
        std::lock_guard guard(Mutex());
        if (View() == LVS_LIST)
            return CellSize().cx;
        if (index < 0 || index >= static_cast<int>(m_columns.size()))
            return 0;
        return m_columns[static_cast<size_t>(index)].cx;
    }
    case LVM_SETCOLUMNWIDTH:
        // The width is a signed 16-bit value: 0xFFFF becomes -1, which is LVSCW_AUTOSIZE.
        return SetColumnWidth(index, static_cast<SHORT>(LOWORD(lParam)));
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(Header());
    case LVM_SETCOLUMNORDERARRAY:
        return SetColumnOrder(index, reinterpret_cast<const int*>(lParam));
    case LVM_GETCOLUMNORDERARRAY:
        return GetColumnOrder(index, reinterpret_cast<int*>(lParam));
    case WM_NOTIFY: {
        // The header reports a click on a column header; the parent hears it as a column click.
        auto* notify = reinterpret_cast<const NMHEADERW*>(lParam);
        // Before a header exists m_header is null, and the test of hwndFrom keeps a null sender
        // from matching it.
        if (notify && notify->hdr.code == HDN_ITEMCLICKW && notify->hdr.hwndFrom &&
            notify->hdr.hwndFrom == m_header)
            UserColumnClick(notify->iItem);
        return 0;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = 0;
        {
            std::lock_guard guard(Mutex());
            // A mask of 0 means that all bits are replaced. Otherwise bits outside it stay: from
            // 0x21, mask 0x20 with value 0 leaves 0x01.
            DWORD mask = wParam ? static_cast<DWORD>(wParam) : ~0u;
            old = m_exStyle;
            m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        }
        MarkDirty(kLvDirtyColumns | kLvDirtyItems);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: {
        std::lock_guard guard(Mutex());
        return m_exStyle;
    }
    case LVM_SETIMAGELIST: {
        // wParam is the index into m_images, so larger values must be refused before it is used.
        if (wParam > LVSIL_STATE)
            return 0;
        HIMAGELIST old = nullptr;
        {
            std::lock_guard guard(Mutex());
            // The previous list is handed back and not destroyed, so it belongs to the caller from
            // then on; the new one is destroyed with the control, subject to LVS_SHAREIMAGELISTS.
            old = std::exchange(m_images[wParam], reinterpret_cast<HIMAGELIST>(lParam));
        }
        MarkDirty(kLvDirtyItems | kLvDirtyView);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: {
        std::lock_guard guard(Mutex());
        return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(m_images[wParam]) : 0;
    }
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
        {
            std::lock_guard guard(Mutex());
            COLORREF& target = msg == LVM_SETBKCOLOR     ? m_background
                               : msg == LVM_SETTEXTCOLOR ? m_textColor
                                                         : m_textBackground;
            target = static_cast<COLORREF>(lParam);
        }
        MarkDirty(kLvDirtyColors);
        return TRUE;
    }
    case LVM_GETBKCOLOR: {
        std::lock_guard guard(Mutex());
        return m_background;
    }
    case LVM_GETTEXTCOLOR: {
        std::lock_guard guard(Mutex());
        return m_textColor;
    }
    case LVM_GETTEXTBKCOLOR: {
        std::lock_guard guard(Mutex());
        return m_textBackground;
    }
    case LVM_GETITEMRECT:
        return GetItemRect(index, reinterpret_cast<RECT*>(lParam), false);
    case LVM_GETSUBITEMRECT:
        return GetItemRect(index, reinterpret_cast<RECT*>(lParam), true);
    case LVM_GETITEMPOSITION: {
        auto* point = reinterpret_cast<POINT*>(lParam);
        std::lock_guard guard(Mutex());
        if (!point || index < 0 || index >= static_cast<int>(m_items.size()))
            return FALSE;
        RECT bounds = ItemBounds(index);
        *point = POINT{bounds.left, bounds.top};
        return TRUE;
    }
    case LVM_HITTEST:
        return HitTest(reinterpret_cast<LVHITTESTINFO*>(lParam), false);
    case LVM_SUBITEMHITTEST:
        return HitTest(reinterpret_cast<LVHITTESTINFO*>(lParam), true);
    case LVM_ENSUREVISIBLE: {
        {
            std::lock_guard guard(Mutex());
            if (index < 0 || index >= static_cast<int>(m_items.size()))
                return FALSE;
            m_ensureVisible = index;
        }
        MarkDirty(kLvDirtyEnsure);
        return TRUE;
    }
    case LVM_GETTOPINDEX: {
        std::lock_guard guard(Mutex());
        return View() == LVS_REPORT || View() == LVS_LIST ? m_top : 0;
    }
    case LVM_GETCOUNTPERPAGE: {
        RECT client{};
        GetClientRect(Hwnd(), &client);
        std::lock_guard guard(Mutex());
        if (View() == LVS_ICON)
            return static_cast<LRESULT>(m_items.size());
        // Counts only rows that fit entirely: 200 pixels with a 25-pixel header and 20-pixel rows
        // give 175 / 20 = 8. The max covers a client area lower than the header.
        return std::max(0, static_cast<int>(client.bottom - HeaderHeight()) / RowHeight());
    }
    case LVM_GETSTRINGWIDTHW:
        return MeasureText(Font(), TextIn(reinterpret_cast<LPCWSTR>(lParam))).cx;
    case LVM_SETICONSPACING: {
        LRESULT old = 0;
        {
            std::lock_guard guard(Mutex());
            SIZE cell = CellSize();
            old = MAKELRESULT(cell.cx, cell.cy);
            int cx = static_cast<SHORT>(LOWORD(lParam)), cy = static_cast<SHORT>(HIWORD(lParam));
            // Values of 0 or below, such as -1, are stored as 0, which makes CellSize compute the
            // spacing again.
            m_iconSpacing = SIZE{cx > 0 ? cx : 0, cy > 0 ? cy : 0};
        }
        MarkDirty(kLvDirtyView);
        return old;
    }
    case LVM_GETVIEW:
        return View();
    case LVM_SETVIEW: {
        // LV_VIEW_TILE is above this limit and is refused. The four accepted values equal the LVS_
        // type styles, so wParam can go straight into the style bits below.
        if (wParam > LV_VIEW_LIST)
            return -1;
        DWORD style = Style();
        SetWindowLongPtrW(Hwnd(), GWL_STYLE,
                          static_cast<LONG_PTR>((style & ~LVS_TYPEMASK) | wParam));
        MarkDirty(kLvDirtyView | kLvDirtyItems | kLvDirtyColumns);
        return 1;
    }
    case WM_STYLECHANGED:
        MarkDirty(kLvDirtyView | kLvDirtyItems | kLvDirtyColumns);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        NMHDR header{};
        NotifyHeader(msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &header);
        return 0;
    }
    case WM_KEYDOWN:
        return KeyDown(static_cast<UINT>(wParam));
    case WM_NCDESTROY:
        DestroyImageLists();
        return Default(msg, wParam, lParam);
    default:
        return Default(msg, wParam, lParam);
    }
}

// Brings the kept states in line with the rows selected in the view. Each difference goes through
// ChangeState, so the parent is asked and told as for a change by message, and items that stay the
// same send nothing.
void ListViewControl::UserSelection(const std::set<int>& rows, int current)
{
    int count = 0;
    {
        std::lock_guard guard(Mutex());
        count = static_cast<int>(m_items.size());
    }
    // Items leave the selection first, then the new ones join it, as Windows reports them.
    for (int i = 0; i < count; ++i) {
        // The current row keeps its focus even when it is not selected, so the focus bit is
        // cleared only on other rows.
        if (!rows.count(i))
            ChangeState(i, 0, LVIS_SELECTED | (i == current ? 0 : LVIS_FOCUSED));
    }
    for (int i = 0; i < count; ++i) {
        UINT state = (rows.count(i) ? LVIS_SELECTED : 0) | (i == current ? LVIS_FOCUSED : 0);
        // If item 1 was selected and focused and the user picks item 3, the first loop has cleared
        // item 1, and here item 3 gains both bits in one change.
        UINT mask = (rows.count(i) ? LVIS_SELECTED : 0) | LVIS_FOCUSED;
        ChangeState(i, state, mask);
    }
    std::lock_guard guard(Mutex());
    // The mark moves only to a current row that is selected; otherwise it stays.
    if (current >= 0 && rows.count(current))
        m_selectionMark = current;
}

void ListViewControl::UserCheck(int row, bool checked)
{
    // The check box is a state image: 2 is checked and 1 unchecked, stored in bits 12 to 15, so
    // these are 0x2000 and 0x1000. The mask leaves the selection and focus alone.
    ChangeState(row, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// Reports a click to the parent with the item's parameter, its state and the modifier keys. A
// click beside the items has a row of -1 and leaves the parameter and state at 0.
void ListViewControl::UserClick(UINT code, int row, int subItem, POINT point)
{
    NMITEMACTIVATE notify{};
    notify.iItem = row;
    notify.iSubItem = subItem;
    notify.ptAction = point;
    {
        std::lock_guard guard(Mutex());
        if (row >= 0 && row < static_cast<int>(m_items.size())) {
            notify.lParam = m_items[static_cast<size_t>(row)].param;
            // The click itself changes no state, so both fields carry the current one.
            notify.uNewState = notify.uOldState = m_items[static_cast<size_t>(row)].state;
        }
    }
    // The high bit of GetKeyState's result tells that the key is down; the low bit is only its
    // toggle state.
    if (GetKeyState(VK_SHIFT) & 0x8000)
        notify.uKeyFlags |= LVKF_SHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        notify.uKeyFlags |= LVKF_CONTROL;
    NotifyHeader(code, &notify.hdr);
    // A double click on an item also activates it, after the click has been reported.
    if (code == NM_DBLCLK && row >= 0) {
        NMITEMACTIVATE activate = notify;
        NotifyHeader(LVN_ITEMACTIVATE, &activate.hdr);
    }
}

// Only reports the key, without moving the focus or selection as KeyDown does.
void ListViewControl::UserKey(UINT vk)
{
    NMLVKEYDOWN notify{};
    notify.wVKey = static_cast<WORD>(vk);
    NotifyHeader(LVN_KEYDOWN, &notify.hdr);
}

void ListViewControl::UserColumnClick(int column)
{
    {
        std::lock_guard guard(Mutex());
        // A header without HDS_BUTTONS does not act on clicks, so the parent hears nothing. The
        // notification for a valid column follows after the mutex is released.
        if (!(HeaderStyle() & HDS_BUTTONS) || column < 0 ||
            column >= static_cast<int>(m_columns.size()))
            return;
    }
    NotifyList(LVN_COLUMNCLICK, -1, column, 0, 0, 0, 0);
}

// Records the position that the view already has, so nothing is marked dirty. A row past the end,
// possible when items have gone meanwhile, is ignored.
void ListViewControl::UserScrolled(int top)
{
    std::lock_guard guard(Mutex());
    if (top >= 0 && top < static_cast<int>(m_items.size()))
        m_top = top;
}

void RegisterListViewClass()
{
    RegisterHeaderClass();
    // CS_DBLCLKS is the class style that makes Windows-style double-click messages reach a window.
    RegisterControlClass(WC_LISTVIEWW, CS_DBLCLKS | CS_PARENTDC, nullptr,
                         &MakeControl<ListViewControl>);
}

} // namespace platform::user
