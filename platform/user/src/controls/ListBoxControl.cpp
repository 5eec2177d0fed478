// List boxes: single, multiple (LBS_MULTIPLESEL) and extended (LBS_EXTENDEDSEL) selection,
// sorted, owner-drawn, and without selection (LBS_NOSEL).
//
// Items, selection, caret, anchor and top index are kept here. The user's selection change
// sends LBN_SELCHANGE and a double click LBN_DBLCLK, with LBS_NOTIFY, as on Windows; the
// messages themselves (LB_SETCURSEL, LB_SETSEL...) notify nothing.
#include "controls/ControlRegistry.h"
#include "controls/ItemDelegate.h"
#include "controls/StringList.h"

#include "win32/dialog.h"
#include "win32/input.h"

#include <QListWidget>
#include <QScrollBar>

namespace platform::user {

namespace {

// Holds the model of a list box and answers its messages, with a Qt list widget as its picture. A
// message changes the fields under the control's mutex and then marks dirty bits, and Apply copies
// the marked parts into the widget with its signals blocked. In the other direction the widget's
// signals post steps to UserSelected, UserDoubleClicked and UserScrolled, which record the change
// or notify the parent. Calls that reach the parent, such as notifications and the owner-draw
// messages, are made after the mutex is released.
constexpr unsigned kDirtyItems = kDirtyFirstOwn << 0;
constexpr unsigned kDirtySelection = kDirtyFirstOwn << 1;
constexpr unsigned kDirtyTop = kDirtyFirstOwn << 2;
constexpr unsigned kDirtyItemHeight = kDirtyFirstOwn << 3;

// The messages that StringList answers for a list box. Message offers it each message first, so
// these have no case in its switch.
constexpr ItemMessages kListBoxItems{LB_GETCOUNT,   LB_GETTEXT,         LB_GETTEXTLEN,
                                     LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_GETITEMDATA,
                                     LB_SETITEMDATA};

class ListBoxControl : public Control {
public:
    ListBoxControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

    void UserSelected(const std::vector<int>& rows, int current);
    void UserDoubleClicked();
    void UserScrolled(int top);

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;
    UINT CtlColorMessage() const override { return WM_CTLCOLORLISTBOX; }

private:
    bool Multi() const { return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    bool OwnerDrawn() const
    {
        return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    }
    // An owner-drawn list without LBS_HASSTRINGS keeps no text: what the caller passes as the
    // string is the item's data.
    bool HasStrings() const { return !OwnerDrawn() || (Style() & LBS_HASSTRINGS); }
    int ItemHeight() const;
    LRESULT AddOrInsert(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Delete(int index);
    void Reset();
    LRESULT SetCurSel(int index);
    LRESULT SetSel(bool select, int index);
    LRESULT SelRange(bool select, int first, int last);
    LRESULT GetSelItems(int max, int* items) const;
    LRESULT ItemRect(int index, RECT* rect) const;
    LRESULT ItemFromPoint(LPARAM point) const;
    LRESULT KeyDown(UINT vk);
    LRESULT Char(WCHAR ch);
    void MoveCaret(int index);

    StringList m_list;
    // -1 means none here and in the caret and anchor. With multiple selection this field is not
    // used; each item's selected flag holds the selection.
    int m_cursel = -1; // single selection
    int m_caret = -1;
    int m_anchor = -1;
    int m_top = 0;
    // 0 until a height is measured or set; ItemHeight then falls back to the font's height.
    int m_itemHeight = 0;
    int m_extent = 0;
    int m_columnWidth = 0;
};

// Takes the mutex itself and releases it before asking for the font. ItemRect and ItemFromPoint
// call it before they take the mutex.
int ListBoxControl::ItemHeight() const
{
    {
        std::lock_guard guard(Mutex());
        if (m_itemHeight > 0)
            return m_itemHeight;
    }
    return FontHeight(Font());
}

LRESULT ListBoxControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard guard(Mutex());
        LRESULT result = 0;
        if (m_list.Answer(kListBoxItems, msg, wParam, lParam, HasStrings(), &result))
            return result;
    }
    // The detour through INT_PTR keeps the sign, so a caller's (WPARAM)-1 arrives here as -1.
    // Messages whose wParam is a flag or a character do not use this value.
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case WM_CREATE:
        if (OwnerDrawn()) {
            // The parent is asked once, for item 0, and the answer serves as the height of all
            // rows. The call runs the parent's procedure, so the mutex is taken only to store the
            // result.
            int height = MeasureOwnerDrawnItem(Hwnd(), ODT_LISTBOX, 0, FontHeight(Font()));
            std::lock_guard guard(Mutex());
            m_itemHeight = height;
        }
        return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        return AddOrInsert(msg, wParam, lParam);
    case LB_DELETESTRING:
        return Delete(index);
    case LB_RESETCONTENT:
        Reset();
        return 0;
    case LB_SETCURSEL:
        return SetCurSel(index);
    case LB_GETCURSEL: {
        std::lock_guard guard(Mutex());
        // With multiple selection the answer is the caret; without a caret it is item 0, or LB_ERR
        // for an empty list.
        if (Multi())
            return m_caret >= 0 ? m_caret : (m_list.Count() ? 0 : LB_ERR);
        // LB_ERR is -1, so having no selection needs no special case.
        return m_cursel;
    }
    case LB_SETSEL:
        // The flag is in wParam and the index in lParam, the reverse of most messages here; index
        // -1 stands for all items.
        return SetSel(wParam != 0, static_cast<int>(lParam));
    case LB_GETSEL: {
        std::lock_guard guard(Mutex());
        if (!m_list.Valid(index))
            return LB_ERR;
        return Multi() ? (m_list.At(index).selected ? 1 : 0) : (index == m_cursel ? 1 : 0);
    }
    case LB_GETSELCOUNT: {
        if (!Multi())
            return LB_ERR;
        std::lock_guard guard(Mutex());
        return std::count_if(m_list.Items().begin(), m_list.Items().end(),
                             [](const ListItem& item) { return item.selected; });
    }
    case LB_GETSELITEMS:
        return GetSelItems(index, reinterpret_cast<int*>(lParam));
    case LB_SELITEMRANGE:
        return SelRange(wParam != 0, LOWORD(lParam), HIWORD(lParam));
    case LB_SELITEMRANGEEX: {
        int first = index, last = static_cast<int>(lParam);
        // The order of the two indexes carries the choice: 2 and 5 select items 2 to 5, while 5
        // and 2 deselect the same four items.
        return first <= last ? SelRange(true, first, last) : SelRange(false, last, first);
    }
    case LB_SELECTSTRING: {
        if (Multi())
            return LB_ERR;
        int found = -1;
        {
            std::lock_guard guard(Mutex());
            found = m_list.FindPrefix(index, TextIn(reinterpret_cast<LPCWSTR>(lParam)));
        }
        // SetCurSel takes the mutex itself, so the search result is carried out of the locked
        // block first.
        return found < 0 ? LB_ERR : SetCurSel(found);
    }
    case LB_GETTOPINDEX: {
        std::lock_guard guard(Mutex());
        return m_top;
    }
    case LB_SETTOPINDEX: {
        {
            std::lock_guard guard(Mutex());
            // An empty list accepts index 0, so a caller can reset the scroll position without
            // checking the count.
            if (!m_list.Valid(index) && !(index == 0 && m_list.Count() == 0))
                return LB_ERR;
            m_top = index;
        }
        MarkDirty(kDirtyTop);
        return 0;
    }
    case LB_SETCARETINDEX:
        if (index < 0)
            return LB_ERR;
        MoveCaret(index);
        return 0;
    case LB_GETCARETINDEX: {
        std::lock_guard guard(Mutex());
        return Multi() ? m_caret : m_cursel;
    }
    case LB_SETANCHORINDEX: {
        std::lock_guard guard(Mutex());
        if (!m_list.Valid(index))
            return LB_ERR;
        m_anchor = index;
        return 0;
    }
    case LB_GETANCHORINDEX: {
        std::lock_guard guard(Mutex());
        return m_anchor;
    }
    case LB_SETITEMHEIGHT: {
        int height = LOWORD(lParam);
        if (height <= 0 || height > 255)
            return LB_ERR;
        {
            std::lock_guard guard(Mutex());
            m_itemHeight = height;
        }
        MarkDirty(kDirtyItemHeight);
        return 0;
    }
    case LB_GETITEMHEIGHT:
        return ItemHeight();
    case LB_GETITEMRECT:
        return ItemRect(index, reinterpret_cast<RECT*>(lParam));
    case LB_ITEMFROMPOINT:
        return ItemFromPoint(lParam);
    case LB_SETHORIZONTALEXTENT: {
        std::lock_guard guard(Mutex());
        m_extent = index;
        return 0;
    }
    case LB_GETHORIZONTALEXTENT: {
        std::lock_guard guard(Mutex());
        return m_extent;
    }
    case LB_SETCOLUMNWIDTH: {
        std::lock_guard guard(Mutex());
        m_columnWidth = index;
        return 0;
    }
    case LB_SETTABSTOPS:
        return (Style() & LBS_USETABSTOPS) ? TRUE : FALSE;
    case LB_INITSTORAGE: {
        std::lock_guard guard(Mutex());
        return m_list.Count() + index;
    }
    case LB_SETCOUNT:
    case LB_DIR:
    case LB_ADDFILE:
        return LB_ERR;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        NotifyCommand(LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyCommand(LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        return KeyDown(static_cast<UINT>(wParam));
    case WM_CHAR:
        return Char(static_cast<WCHAR>(wParam));
    default:
        return Default(msg, wParam, lParam);
    }
}

// Stores the item through m_list, which returns its final index (with LBS_SORT that need not be
// the end) or a negative value on failure. The result is used to shift the kept indexes, so both
// must happen under one lock.
LRESULT ListBoxControl::AddOrInsert(UINT msg, WPARAM wParam, LPARAM lParam)
{
    int index = LB_ERR;
    {
        std::lock_guard guard(Mutex());
        index = m_list.AddOrInsert(msg == LB_ADDSTRING, wParam, lParam, HasStrings(),
                                   (Style() & LBS_SORT) != 0);
        if (index < 0)
            return LB_ERR;
        // Items at or after the new one move down by one: with item 2 selected, an insertion at 1
        // makes it item 3. The value -1 is below each valid index and stays as it is.
        if (m_cursel >= index)
            ++m_cursel;
        if (m_caret >= index)
            ++m_caret;
        if (m_anchor >= index)
            ++m_anchor;
    }
    MarkDirty(kDirtyItems);
    return index;
}

// Removes the item and repairs the indexes that point into the list. The item is copied out first,
// because SendDeletedItems needs its contents after it has left the list and the mutex is free.
LRESULT ListBoxControl::Delete(int index)
{
    int remaining = LB_ERR;
    ListItem removed;
    {
        std::lock_guard guard(Mutex());
        if (!m_list.Valid(index))
            return LB_ERR;
        removed = m_list.At(index);
        remaining = m_list.Remove(index);
        // With index 3 kept, deleting item 1 makes it 2, and deleting item 3 itself makes it -1.
        auto adjust = [index](int& value) {
            if (value == index)
                value = -1;
            else if (value > index)
                --value;
        };
        adjust(m_cursel);
        adjust(m_caret);
        adjust(m_anchor);
        // The inner max keeps the upper bound at 0 when the last item has gone; std::clamp needs a
        // lower bound that is not above the upper one.
        m_top = std::clamp(m_top, 0, std::max(0, m_list.Count() - 1));
    }
    if (OwnerDrawn())
        SendDeletedItems(Hwnd(), ODT_LISTBOX, index, {removed});
    MarkDirty(kDirtyItems);
    return remaining;
}

void ListBoxControl::Reset()
{
    std::vector<ListItem> items;
    {
        std::lock_guard guard(Mutex());
        // The items are copied before the list is cleared, so that an owner-drawn list can still
        // report each deleted item afterwards.
        items = m_list.Items();
        m_list.Clear();
        m_cursel = m_caret = m_anchor = -1;
        m_top = 0;
    }
    if (OwnerDrawn())
        SendDeletedItems(Hwnd(), ODT_LISTBOX, 0, items);
    MarkDirty(kDirtyItems);
}

// Selects one item and moves the caret to it. An invalid index, -1 included, clears the selection
// but leaves the caret, and returns LB_ERR; a caller that clears on purpose therefore gets LB_ERR
// too.
LRESULT ListBoxControl::SetCurSel(int index)
{
    if (Multi())
        return LB_ERR;
    LRESULT result = LB_ERR;
    {
        std::lock_guard guard(Mutex());
        if (m_list.Valid(index)) {
            m_cursel = m_caret = index;
            result = index;
        } else {
            m_cursel = -1;
        }
    }
    MarkDirty(kDirtySelection);
    return result;
}

// Changes one item, which also takes the caret, or with -1 all items, which leaves the caret where
// it is. A list without multiple selection answers LB_ERR and changes nothing.
LRESULT ListBoxControl::SetSel(bool select, int index)
{
    if (!Multi())
        return LB_ERR;
    {
        std::lock_guard guard(Mutex());
        if (index == -1) {
            for (ListItem& item : m_list.Items())
                item.selected = select;
        } else if (m_list.Valid(index)) {
            m_list.At(index).selected = select;
            m_caret = index;
        } else {
            return LB_ERR;
        }
    }
    MarkDirty(kDirtySelection);
    return 0;
}

LRESULT ListBoxControl::SelRange(bool select, int first, int last)
{
    if (!Multi())
        return LB_ERR;
    {
        std::lock_guard guard(Mutex());
        if (m_list.Count() == 0)
            return LB_ERR;
        // Both ends are pulled into the list: in a list of ten items, 8 to 20 covers items 8 and
        // 9. The empty list is turned away above, since its upper bound would be -1.
        first = std::clamp(first, 0, m_list.Count() - 1);
        last = std::clamp(last, 0, m_list.Count() - 1);
        for (int i = std::min(first, last); i <= std::max(first, last); ++i)
            m_list.At(i).selected = select;
    }
    MarkDirty(kDirtySelection);
    return 0;
}

// Writes the selected indexes in ascending order, at most max of them, and returns how many were
// written. With a null buffer the count stays at 0.
LRESULT ListBoxControl::GetSelItems(int max, int* items) const
{
    if (!Multi())
        return LB_ERR;
    std::lock_guard guard(Mutex());
    int count = 0;
    for (int i = 0; i < m_list.Count() && count < max; ++i) {
        if (m_list.At(i).selected && items)
            items[count++] = i;
    }
    return count;
}

LRESULT ListBoxControl::ItemRect(int index, RECT* rect) const
{
    int height = ItemHeight();
    std::lock_guard guard(Mutex());
    if (!rect || (!m_list.Valid(index) && index != 0))
        return LB_ERR;
    RECT client{};
    GetClientRect(Hwnd(), &client);
    *rect = RECT{0, (index - m_top) * height, client.right, (index - m_top + 1) * height};
    return 0;
}

// Returns the nearest item in the low word and 1 in the high word when the point is outside the
// client area or not on an item. An empty list answers item 0, outside.
LRESULT ListBoxControl::ItemFromPoint(LPARAM point) const
{
    int height = ItemHeight();
    int y = GET_Y_LPARAM(point), x = GET_X_LPARAM(point);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    std::lock_guard guard(Mutex());
    if (m_list.Count() == 0)
        return MAKELRESULT(0, 1);
    // With a height of 16 and top item 3, y = 40 gives 3 + 2 = 5. A negative y is handled apart,
    // because -5 / 16 truncates to 0 and would hit the top item.
    int index = m_top + (y >= 0 ? y / std::max(1, height) : -1);
    bool outside = x < client.left || x >= client.right || y < 0 || y >= client.bottom;
    if (index < 0 || index >= m_list.Count()) {
        outside = true;
        index = std::clamp(index, 0, m_list.Count() - 1);
    }
    return MAKELRESULT(index, outside ? 1 : 0);
}

// Moves the caret, and in a list without multiple selection the selection with it. It notifies
// nothing; KeyDown and Char send LBN_SELCHANGE themselves after calling it. An invalid index is
// ignored.
void ListBoxControl::MoveCaret(int index)
{
    {
        std::lock_guard guard(Mutex());
        if (!m_list.Valid(index))
            return;
        m_caret = index;
        if (!Multi())
            m_cursel = index;
    }
    MarkDirty(kDirtySelection);
}

LRESULT ListBoxControl::KeyDown(UINT vk)
{
    if (Multi() || (Style() & LBS_NOSEL))
        return 0;
    int index = 0, count = 0;
    {
        std::lock_guard guard(Mutex());
        index = m_cursel;
        count = m_list.Count();
    }
    if (!count)
        return 0;
    // With nothing selected the index is -1, so Down gives item 0, and Up gives max(-2, 0), also
    // item 0. At either end the value stays the same and nothing is notified.
    int next = index;
    switch (vk) {
    case VK_DOWN:
        next = std::min(index + 1, count - 1);
        break;
    case VK_UP:
        next = std::max(index - 1, 0);
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = count - 1;
        break;
    default:
        return 0;
    }
    if (next != index) {
        MoveCaret(next);
        if (Style() & LBS_NOTIFY)
            NotifyCommand(LBN_SELCHANGE);
    }
    return 0;
}

LRESULT ListBoxControl::Char(WCHAR ch)
{
    // Characters below 0x20 are control characters such as Enter, Escape and Tab, which do not
    // search.
    if (ch < 0x20 || Multi() || (Style() & LBS_NOSEL))
        return 0;
    int found = -1, current = -1;
    {
        std::lock_guard guard(Mutex());
        current = m_cursel;
        found = m_list.FindPrefix(m_cursel, std::wstring(1, ch));
    }
    // A search that lands on the selected item again is no change, so the parent hears nothing.
    if (found >= 0 && found != current) {
        MoveCaret(found);
        if (Style() & LBS_NOTIFY)
            NotifyCommand(LBN_SELCHANGE);
    }
    return 0;
}

// Takes over the selection that the widget already shows, so nothing is marked dirty. The step was
// posted and the list may have changed since, hence the checks of the rows against the current
// count. Only a real difference from the kept state notifies the parent.
void ListBoxControl::UserSelected(const std::vector<int>& rows, int current)
{
    bool changed = false;
    {
        std::lock_guard guard(Mutex());
        if (Multi()) {
            for (int i = 0; i < m_list.Count(); ++i) {
                bool selected = std::find(rows.begin(), rows.end(), i) != rows.end();
                changed = changed || m_list.At(i).selected != selected;
                m_list.At(i).selected = selected;
            }
            if (m_list.Valid(current))
                m_caret = current;
        } else {
            // A single-selection widget reports at most one row; none means the selection was
            // cleared, and the caret then stays.
            int selected = rows.empty() ? -1 : rows.front();
            if (selected >= m_list.Count())
                selected = -1;
            changed = selected != m_cursel;
            m_cursel = selected;
            if (selected >= 0)
                m_caret = selected;
        }
    }
    if (changed && (Style() & LBS_NOTIFY))
        NotifyCommand(LBN_SELCHANGE);
}

void ListBoxControl::UserDoubleClicked()
{
    if (Style() & LBS_NOTIFY)
        NotifyCommand(LBN_DBLCLK);
}

void ListBoxControl::UserScrolled(int top)
{
    std::lock_guard guard(Mutex());
    if (m_list.Valid(top))
        m_top = top;
}

QWidget* ListBoxControl::CreateWidget()
{
    auto* list = new QListWidget;
    DWORD style = Style();
    // The tests go by precedence: LBS_NOSEL wins over the other two styles, and extended selection
    // wins when both selection styles are set.
    if (style & LBS_NOSEL)
        list->setSelectionMode(QAbstractItemView::NoSelection);
    else if (style & LBS_EXTENDEDSEL)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    // All rows share the delegate's height, so the view may measure one row and reuse its size.
    list->setUniformItemSizes(true);
    if (style & LBS_MULTICOLUMN) {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
    }
    list->setVerticalScrollBarPolicy((style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn
                                     : (style & WS_VSCROLL)        ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
    // The list is the delegate's parent and deletes it; setItemDelegate does not take ownership.
    auto* delegate = new ItemDelegate(Hwnd(), ODT_LISTBOX, list);
    delegate->SetOwnerDraw(OwnerDrawn());
    list->setItemDelegate(delegate);
    // The handlers hold a weak reference, so a widget that outlives its control does not keep the
    // control alive.
    std::weak_ptr<Control> weak = weak_from_this();
    auto post = [weak](auto step) { PostControlStep<ListBoxControl>(weak, std::move(step)); };
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list, post] {
        std::vector<int> rows;
        for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
            rows.push_back(index.row());
        // Qt does not promise an order for selectedIndexes, and UserSelected takes the first row
        // in a single-selection list.
        std::sort(rows.begin(), rows.end());
        int current = list->currentRow();
        post([rows, current](ListBoxControl* self) { self->UserSelected(rows, current); });
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [post](QListWidgetItem*) {
        post([](ListBoxControl* self) { self->UserDoubleClicked(); });
    });
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list, [list, post] {
        // The row under a point just inside the view's corner is the top one; with no row there, 0
        // is reported.
        QModelIndex top = list->indexAt(QPoint(2, 2));
        int row = top.isValid() ? top.row() : 0;
        post([row](ListBoxControl* self) { self->UserScrolled(row); });
    });
    return list;
}

void ListBoxControl::Apply(QWidget* widget, unsigned dirty)
{
    auto* list = qobject_cast<QListWidget*>(widget);
    if (!list)
        return;
    // Without the blockers, the changes made below would come back through the connected handlers
    // as if the user had made them. The scroll bar is an object of its own and needs its own
    // blocker.
    QSignalBlocker blocker(list);
    QSignalBlocker scrollBlocker(list->verticalScrollBar());
    if (dirty & (kDirtyItemHeight | kDirtyFont)) {
        // ItemDelegate has no Q_OBJECT macro, so qobject_cast could not identify it.
        if (auto* delegate = dynamic_cast<ItemDelegate*>(list->itemDelegate()))
            delegate->SetItemHeight(m_itemHeight > 0 ? m_itemHeight : FontHeight(Font()));
        list->doItemsLayout();
    }
    if (dirty & kDirtyItems) {
        list->clear();
        for (const ListItem& item : m_list.Items()) {
            auto* row = new QListWidgetItem(ToQString(item.text), list);
            row->setData(kItemDataRole, QVariant::fromValue<qulonglong>(item.data));
        }
    }
    // Clearing the widget also dropped its selection, so rebuilt items need their selection
    // applied again.
    if (dirty & (kDirtyItems | kDirtySelection)) {
        bool multi = Multi();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(multi ? m_list.At(i).selected : i == m_cursel);
        int current = multi ? m_caret : m_cursel;
        // NoUpdate moves the current row without touching the selection that was set just above.
        if (current >= 0 && current < list->count())
            list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    }
    // Scrolling comes last because it needs the rebuilt rows and their new height.
    if ((dirty & (kDirtyTop | kDirtyItems)) && m_top >= 0 && m_top < list->count())
        list->scrollToItem(list->item(m_top), QAbstractItemView::PositionAtTop);
}

} // namespace

void RegisterListBoxClass()
{
    RegisterControlClass(WC_LISTBOXW, CS_DBLCLKS | CS_PARENTDC, nullptr,
                         &MakeControl<ListBoxControl>);
}

} // namespace platform::user
