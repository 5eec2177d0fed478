// Combo boxes: simple, drop-down (an edit field over the list) and drop-down list, sorted and
// owner-drawn.
//
// The items, the selection and the edit text are kept here. A drop-down combo box's window is
// as high as its selection field; the height a template or CreateWindowEx gives is the height
// of the dropped list, as on Windows. The user's choice in the list sends CBN_SELCHANGE (when
// the selection changed), CBN_SELENDOK and CBN_CLOSEUP; opening the list sends CBN_DROPDOWN
// first, so that the parent may fill it; typing sends CBN_EDITUPDATE and CBN_EDITCHANGE.
// CB_SETCURSEL and the other messages send no notification.
#include "controls/ControlRegistry.h"
#include "controls/ItemDelegate.h"
#include "controls/StringList.h"

#include "win32/dialog.h"
#include "win32/input.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace platform::user {

namespace {

// Holds the list, selection and edit text in ComboBoxControl and mirrors them into a ComboPeer
// widget. Messages change the fields under Mutex() and mark one of these bits, and Apply later
// copies the marked parts to the widget. User actions come back as posted steps, except opening
// the list, which RunDropDown handles before the popup shows. m_applying separates the two
// directions: while Apply drives the widget, opening and closing the popup is not reported back.
// Notifications go out after the lock is released, because the parent may send messages to the
// control from its handler.
constexpr unsigned kDirtyItems = kDirtyFirstOwn << 0;
constexpr unsigned kDirtySelection = kDirtyFirstOwn << 1;
constexpr unsigned kDirtyDropped = kDirtyFirstOwn << 2;
constexpr unsigned kDirtyLimit = kDirtyFirstOwn << 3;
constexpr unsigned kDirtyItemHeight = kDirtyFirstOwn << 4;

// Names the combo box's own message numbers for the item queries, so that StringList can answer
// them without knowing the control.
constexpr ItemMessages kComboBoxItems{CB_GETCOUNT,   CB_GETLBTEXT,       CB_GETLBTEXTLEN,
                                      CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_GETITEMDATA,
                                      CB_SETITEMDATA};

// The low two bits hold the kind: 1 is simple, 2 drop-down and 3 drop-down list.
DWORD KindOf(DWORD style)
{
    return style & 3;
}

class ComboPeer;

class ComboBoxControl : public Control {
public:
    ComboBoxControl(HWND hwnd, const CREATESTRUCTW* create);

    // Steps from the widget, on the control's thread.
    void UserChose(int index);
    void UserEdited(const std::wstring& text);
    void DropDown();
    void CloseUp();
    void RunDropDown(); // Qt thread: CBN_DROPDOWN, applied to the widget before it opens

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Creating(const CREATESTRUCTW& create) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;
    UINT CtlColorMessage() const override { return WM_CTLCOLOREDIT; }
    bool KeyGoesToMessages(int qtKey, Qt::KeyboardModifiers modifiers) const override;
    bool OwnContextMenu() const override { return KindOf(Style()) != CBS_DROPDOWNLIST; }

private:
    bool OwnerDrawn() const
    {
        return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    }
    // Without strings an owner-drawn item consists of the caller's data value alone, so lParam
    // must not be read as text when one is added.
    bool HasStrings() const { return !OwnerDrawn() || (Style() & CBS_HASSTRINGS); }
    int FieldHeight() const;
    void FitHeight();
    LRESULT AddOrInsert(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Delete(int index);
    void Reset();
    LRESULT SetCurSel(int index);
    LRESULT SelectString(int start, const std::wstring& text);
    LRESULT SetText(const std::wstring& text);
    LRESULT GetText(int cch, LPWSTR buffer) const;
    LRESULT ShowDropDown(bool show);
    LRESULT KeyDown(UINT vk);
    LRESULT Char(WCHAR ch);
    void SelectAndNotify(int index);
    LRESULT WindowPosChanging(WINDOWPOS* pos);

    StringList m_list;
    // Index of the selected item, or -1 for none. Inserting and deleting items must keep it on the
    // same item.
    int m_cursel = -1;
    // For a drop-down list this is the selected item's text; the editable kinds may hold text that
    // matches no item.
    std::wstring m_editText;
    // Start of the selection in the low word and its end in the high word.
    DWORD m_editSel = 0;
    // Zero or less means no limit.
    int m_limit = 0;
    bool m_dropped = false;
    // Zero in either height means that none was set or measured, and the font's height is used
    // instead.
    int m_itemHeight = 0;
    int m_fieldHeight = 0;
    // Height of the window with its list open, kept separately because the window itself shrinks
    // to the field.
    int m_dropHeight = 0;
    int m_droppedWidth = 0;
    int m_topIndex = 0;
    int m_extent = 0;
    bool m_extendedUi = false;
};

// The widget: reports the list opening and closing (QComboBox has no signals for them).
class ComboPeer : public QComboBox {
public:
    explicit ComboPeer(std::weak_ptr<Control> control) : m_control(std::move(control)) {}
    // Set while Apply works on the widget, so that a popup opened or closed by the control is not
    // reported as the user's doing.
    bool m_applying = false;

    void showPopup() override
    {
        // This has to finish before the base class opens the popup, so that items the parent adds
        // in CBN_DROPDOWN are in the list when it appears.
        if (!m_applying) {
            if (auto control = std::static_pointer_cast<ComboBoxControl>(m_control.lock()))
                control->RunDropDown();
        }
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (m_applying)
            return;
        // Closing needs no answer from the parent, so it is posted rather than waited for.
        PostControlStep<ComboBoxControl>(m_control, [](ComboBoxControl* self) { self->CloseUp(); });
    }

private:
    std::weak_ptr<Control> m_control;
};

ComboBoxControl::ComboBoxControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

// Saves the requested height before WM_CREATE shrinks the window to its selection field.
void ComboBoxControl::Creating(const CREATESTRUCTW& create)
{
    std::lock_guard guard(Mutex());
    m_dropHeight = create.cy;
}

// Uses the set or measured height, else the font's height plus 2, and adds 6 around it: a font
// height of 16 gives 18 and then a field of 24.
int ComboBoxControl::FieldHeight() const
{
    int itemHeight = 0;
    {
        std::lock_guard guard(Mutex());
        itemHeight = m_fieldHeight;
    }
    if (itemHeight <= 0)
        itemHeight = FontHeight(Font()) + 2;
    return itemHeight + 6;
}

// Shrinks the window to its field. A simple combo box always shows its list, so it keeps its full
// height.
void ComboBoxControl::FitHeight()
{
    if (KindOf(Style()) == CBS_SIMPLE)
        return;
    RECT rect{};
    GetWindowRect(Hwnd(), &rect);
    int height = FieldHeight();
    // Skipping an equal height avoids a needless round of size messages.
    if (rect.bottom - rect.top != height)
        SetWindowPos(Hwnd(), nullptr, 0, 0, rect.right - rect.left, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT ComboBoxControl::WindowPosChanging(WINDOWPOS* pos)
{
    if (!pos || (pos->flags & SWP_NOSIZE) || KindOf(Style()) == CBS_SIMPLE)
        return 0;
    int height = FieldHeight();
    // A height other than the field's is a request for the dropped list. With a field of 24, a
    // resize to 200 stores 200 and leaves the window at 24. FitHeight's own resize asks for
    // exactly 24 and so does not overwrite the stored value.
    if (pos->cy != height) {
        std::lock_guard guard(Mutex());
        m_dropHeight = pos->cy;
    }
    pos->cy = height;
    return 0;
}

LRESULT ComboBoxControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard guard(Mutex());
        LRESULT result = 0;
        // The shared item queries are answered first, under the lock. The lock ends with this
        // block, since the handlers below take it themselves.
        if (m_list.Answer(kComboBoxItems, msg, wParam, lParam, HasStrings(), &result))
            return result;
    }
    switch (msg) {
    case WM_CREATE:
        if (OwnerDrawn()) {
            int height = FontHeight(Font()) + 2;
            // Index -1 asks for the height of the selection field and 0 for that of a list item.
            // Both are measured before the lock is taken, and FitHeight runs after it is released
            // because FieldHeight locks again.
            int field = MeasureOwnerDrawnItem(Hwnd(), ODT_COMBOBOX, -1, height);
            int item = MeasureOwnerDrawnItem(Hwnd(), ODT_COMBOBOX, 0, height);
            std::lock_guard guard(Mutex());
            m_fieldHeight = field;
            m_itemHeight = item;
        }
        FitHeight();
        return 0;
    case WM_SETFONT:
        // Without an explicit field height the field follows the font, so the window must be
        // fitted again.
        FitHeight();
        return 0;
    case WM_WINDOWPOSCHANGING:
        return WindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
        return AddOrInsert(msg, wParam, lParam);
    case CB_DELETESTRING:
        // The cast goes through the signed INT_PTR so that a caller's -1 stays -1.
        return Delete(static_cast<int>(static_cast<INT_PTR>(wParam)));
    case CB_RESETCONTENT:
        Reset();
        return CB_OKAY;
    case CB_GETCURSEL: {
        std::lock_guard guard(Mutex());
        return m_cursel;
    }
    case CB_SETCURSEL:
        return SetCurSel(static_cast<int>(static_cast<INT_PTR>(wParam)));
    case CB_SELECTSTRING:
        return SelectString(static_cast<int>(static_cast<INT_PTR>(wParam)),
                            TextIn(reinterpret_cast<LPCWSTR>(lParam)));
    case CB_SHOWDROPDOWN:
        return ShowDropDown(wParam != 0);
    case CB_GETDROPPEDSTATE: {
        std::lock_guard guard(Mutex());
        return m_dropped ? TRUE : FALSE;
    }
    case CB_GETDROPPEDCONTROLRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return CB_ERR;
        GetWindowRect(Hwnd(), rect);
        std::lock_guard guard(Mutex());
        // The list's height counts from the top of the window, field included: a window from 100
        // to 124 with a drop height of 200 gives a bottom of 300. The larger value is used, so the
        // rectangle is never shorter than the window.
        rect->bottom =
            rect->top + std::max(m_dropHeight, static_cast<int>(rect->bottom - rect->top));
        if (m_droppedWidth > rect->right - rect->left)
            rect->right = rect->left + m_droppedWidth;
        return TRUE;
    }
    case CB_LIMITTEXT: {
        if (KindOf(Style()) == CBS_DROPDOWNLIST)
            return CB_ERR;
        {
            std::lock_guard guard(Mutex());
            m_limit = static_cast<int>(static_cast<INT_PTR>(wParam));
        }
        MarkDirty(kDirtyLimit);
        return TRUE;
    }
    case CB_GETEDITSEL: {
        if (KindOf(Style()) == CBS_DROPDOWNLIST)
            return CB_ERR;
        std::lock_guard guard(Mutex());
        // Either pointer may be null; the packed return value carries both ends as well.
        if (auto* start = reinterpret_cast<DWORD*>(wParam))
            *start = LOWORD(m_editSel);
        if (auto* end = reinterpret_cast<DWORD*>(lParam))
            *end = HIWORD(m_editSel);
        return m_editSel;
    }
    case CB_SETEDITSEL: {
        if (KindOf(Style()) == CBS_DROPDOWNLIST)
            return CB_ERR;
        std::lock_guard guard(Mutex());
        m_editSel = static_cast<DWORD>(lParam);
        return TRUE;
    }
    case CB_SETITEMHEIGHT: {
        int height = static_cast<int>(lParam);
        if (height <= 0 || height > 255)
            return CB_ERR;
        {
            std::lock_guard guard(Mutex());
            // Index -1 sets the field; any other index sets one height shared by all items.
            if (static_cast<int>(static_cast<INT_PTR>(wParam)) == -1)
                m_fieldHeight = height;
            else
                m_itemHeight = height;
        }
        FitHeight();
        MarkDirty(kDirtyItemHeight);
        return 0;
    }
    case CB_GETITEMHEIGHT: {
        bool field = static_cast<int>(static_cast<INT_PTR>(wParam)) == -1;
        int height = 0;
        {
            std::lock_guard guard(Mutex());
            height = field ? m_fieldHeight : m_itemHeight;
        }
        // Falls back to the font, with the same 2 extra for the field that FieldHeight adds.
        return height > 0 ? height : FontHeight(Font()) + (field ? 2 : 0);
    }
    case CB_SETEXTENDEDUI: {
        std::lock_guard guard(Mutex());
        m_extendedUi = wParam != 0;
        return CB_OKAY;
    }
    case CB_GETEXTENDEDUI: {
        std::lock_guard guard(Mutex());
        return m_extendedUi ? TRUE : FALSE;
    }
    case CB_GETTOPINDEX: {
        std::lock_guard guard(Mutex());
        return m_topIndex;
    }
    case CB_SETTOPINDEX: {
        std::lock_guard guard(Mutex());
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (!m_list.Valid(index))
            return CB_ERR;
        m_topIndex = index;
        return 0;
    }
    case CB_SETDROPPEDWIDTH: {
        std::lock_guard guard(Mutex());
        m_droppedWidth = static_cast<int>(static_cast<INT_PTR>(wParam));
        return m_droppedWidth;
    }
    case CB_GETDROPPEDWIDTH: {
        RECT rect{};
        GetWindowRect(Hwnd(), &rect);
        std::lock_guard guard(Mutex());
        return std::max(m_droppedWidth, static_cast<int>(rect.right - rect.left));
    }
    case CB_SETHORIZONTALEXTENT: {
        std::lock_guard guard(Mutex());
        m_extent = static_cast<int>(wParam);
        return 0;
    }
    case CB_GETHORIZONTALEXTENT: {
        std::lock_guard guard(Mutex());
        return m_extent;
    }
    case CB_INITSTORAGE: {
        std::lock_guard guard(Mutex());
        return m_list.Count() + static_cast<int>(wParam);
    }
    case CB_DIR:
        return CB_ERR;
    case WM_SETTEXT:
        return SetText(TextIn(reinterpret_cast<LPCWSTR>(lParam)));
    case WM_GETTEXT:
        return GetText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: {
        std::lock_guard guard(Mutex());
        return static_cast<LRESULT>(m_editText.size());
    }
    case WM_GETDLGCODE: {
        std::lock_guard guard(Mutex());
        auto* message = reinterpret_cast<const MSG*>(lParam);
        // With the list open, Enter and Escape are claimed by the combo box, so the dialog does
        // not take them as OK or Cancel.
        bool closing = message && message->message == WM_KEYDOWN &&
                       (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE);
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_dropped && closing ? DLGC_WANTMESSAGE : 0);
    }
    case WM_SETFOCUS:
        NotifyCommand(CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Closing first makes an open list send CBN_CLOSEUP before CBN_KILLFOCUS.
        ShowDropDown(false);
        NotifyCommand(CBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        return KeyDown(static_cast<UINT>(wParam));
    case WM_CHAR:
        return Char(static_cast<WCHAR>(wParam));
    default:
        return Default(msg, wParam, lParam);
    }
}

LRESULT ComboBoxControl::AddOrInsert(UINT msg, WPARAM wParam, LPARAM lParam)
{
    int index = CB_ERR;
    {
        std::lock_guard guard(Mutex());
        index = m_list.AddOrInsert(msg == CB_ADDSTRING, wParam, lParam, HasStrings(),
                                   (Style() & CBS_SORT) != 0);
        if (index < 0)
            return CB_ERR;
        // The selection moves with its item: with item 2 selected, an insert at 1 or 2 makes it 3
        // and an insert at 5 leaves it. No selection, -1, stays below every valid index.
        if (m_cursel >= index)
            ++m_cursel;
    }
    MarkDirty(kDirtyItems);
    return index;
}

LRESULT ComboBoxControl::Delete(int index)
{
    int remaining = CB_ERR;
    ListItem removed;
    {
        std::lock_guard guard(Mutex());
        if (!m_list.Valid(index))
            return CB_ERR;
        // Copied before removal, because the parent is told about the deleted item after it has
        // left the list and the lock is gone.
        removed = m_list.At(index);
        remaining = m_list.Remove(index);
        // Deleting the selected item leaves no selection. A drop-down list then shows nothing,
        // while an editable field keeps its text. A selection further down moves up by one.
        if (m_cursel == index) {
            m_cursel = -1;
            if (KindOf(Style()) == CBS_DROPDOWNLIST)
                m_editText.clear();
        } else if (m_cursel > index) {
            --m_cursel;
        }
    }
    if (OwnerDrawn())
        SendDeletedItems(Hwnd(), ODT_COMBOBOX, index, {removed});
    MarkDirty(kDirtyItems);
    return remaining;
}

void ComboBoxControl::Reset()
{
    std::vector<ListItem> items;
    {
        std::lock_guard guard(Mutex());
        // The items are copied so that owner-drawn ones can be reported as deleted once the list
        // is already empty.
        items = m_list.Items();
        m_list.Clear();
        m_cursel = -1;
        m_editText.clear();
        m_topIndex = 0;
    }
    if (OwnerDrawn())
        SendDeletedItems(Hwnd(), ODT_COMBOBOX, 0, items);
    MarkDirty(kDirtyItems);
}

// An index outside the list clears the selection and text and returns CB_ERR, so clearing with -1
// also returns CB_ERR although it worked.
LRESULT ComboBoxControl::SetCurSel(int index)
{
    LRESULT result = CB_ERR;
    {
        std::lock_guard guard(Mutex());
        if (m_list.Valid(index)) {
            m_cursel = index;
            m_editText = m_list.At(index).text;
            result = index;
        } else {
            m_cursel = -1;
            m_editText.clear();
        }
        // The whole new text becomes the selection: five characters give a start of 0 and an end
        // of 5.
        m_editSel = MAKELONG(0, m_editText.size());
    }
    MarkDirty(kDirtySelection);
    return result;
}

// When nothing matches, the current selection and text are left alone. The lock is released before
// SetCurSel takes it again.
LRESULT ComboBoxControl::SelectString(int start, const std::wstring& text)
{
    int index = CB_ERR;
    {
        std::lock_guard guard(Mutex());
        index = m_list.FindPrefix(start, text);
    }
    if (index < 0)
        return CB_ERR;
    return SetCurSel(index);
}

LRESULT ComboBoxControl::SetText(const std::wstring& text)
{
    // A drop-down list can only show one of its items, so the text must match one exactly;
    // otherwise nothing changes and CB_ERR is returned.
    if (KindOf(Style()) == CBS_DROPDOWNLIST) {
        int index = -1;
        {
            std::lock_guard guard(Mutex());
            index = m_list.FindExact(-1, text);
        }
        if (index < 0)
            return CB_ERR;
        SetCurSel(index);
        return TRUE;
    }
    {
        std::lock_guard guard(Mutex());
        // Text over the limit is cut in the edit field: with a limit of 3, "abcd" becomes "abc".
        // The selected index is not touched.
        m_editText = m_limit > 0 && static_cast<int>(text.size()) > m_limit
                         ? text.substr(0, static_cast<size_t>(m_limit))
                         : text;
    }
    Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    MarkDirty(kDirtySelection);
    return TRUE;
}

LRESULT ComboBoxControl::GetText(int cch, LPWSTR buffer) const
{
    std::lock_guard guard(Mutex());
    return CopyTextOut(m_editText, buffer, cch);
}

// Opens or closes the list on the control's side; the mark then makes Apply do the same to the
// popup. Asking for the state it already has sends no notification.
LRESULT ComboBoxControl::ShowDropDown(bool show)
{
    if (KindOf(Style()) == CBS_SIMPLE)
        return TRUE;
    {
        std::lock_guard guard(Mutex());
        if (m_dropped == show)
            return TRUE;
    }
    if (show)
        DropDown();
    else
        CloseUp();
    MarkDirty(kDirtyDropped);
    return TRUE;
}

// Testing and setting the flag in one locked step gives one CBN_DROPDOWN per opening, whether it
// began with a message, a key or the widget.
void ComboBoxControl::DropDown()
{
    {
        std::lock_guard guard(Mutex());
        if (m_dropped)
            return;
        m_dropped = true;
    }
    NotifyCommand(CBN_DROPDOWN);
}

// A popup may report closing after the control has already closed the list, for example on lost
// focus; the flag turns that second call into nothing.
void ComboBoxControl::CloseUp()
{
    {
        std::lock_guard guard(Mutex());
        if (!m_dropped)
            return;
        m_dropped = false;
    }
    NotifyCommand(CBN_CLOSEUP);
}

void ComboBoxControl::RunDropDown()
{
    ComboBoxControl* self = this;
    RunOnControlThread([self] { self->DropDown(); });
    // When this thread is also the control's, SyncNow brings what the parent changed in its
    // handler to the widget before showPopup goes on.
    if (IsOnControlThread())
        SyncNow();
}

// Selection and text are both stored before CBN_SELCHANGE, so the parent's handler reads the new
// ones. Choosing the item already selected sends nothing from here.
void ComboBoxControl::SelectAndNotify(int index)
{
    bool changed = false;
    {
        std::lock_guard guard(Mutex());
        if (!m_list.Valid(index))
            return;
        changed = m_cursel != index;
        m_cursel = index;
        m_editText = m_list.At(index).text;
    }
    MarkDirty(kDirtySelection);
    if (changed)
        NotifyCommand(CBN_SELCHANGE);
}

// Choosing the selected item again still sends CBN_SELENDOK. CBN_CLOSEUP comes separately, through
// hidePopup.
void ComboBoxControl::UserChose(int index)
{
    SelectAndNotify(index);
    NotifyCommand(CBN_SELENDOK);
}

// Text equal to the stored one is ignored, so an unchanged field sends no notifications. Nothing
// is marked dirty, because typed text normally comes from the widget, which already shows it.
void ComboBoxControl::UserEdited(const std::wstring& text)
{
    {
        std::lock_guard guard(Mutex());
        if (text == m_editText)
            return;
        m_editText = text;
    }
    Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    NotifyCommand(CBN_EDITUPDATE);
    NotifyCommand(CBN_EDITCHANGE);
}

LRESULT ComboBoxControl::KeyDown(UINT vk)
{
    int index = -1, count = 0;
    {
        std::lock_guard guard(Mutex());
        index = m_cursel;
        count = m_list.Count();
    }
    switch (vk) {
    case VK_DOWN:
        // From no selection, -1, Down selects item 0; on the last item it stays there. Up stops at
        // 0 in the same way, and an empty list ignores these keys.
        if (count)
            SelectAndNotify(std::min(index + 1, count - 1));
        return 0;
    case VK_UP:
        if (count)
            SelectAndNotify(std::max(index - 1, 0));
        return 0;
    case VK_HOME:
        if (count)
            SelectAndNotify(0);
        return 0;
    case VK_END:
        if (count)
            SelectAndNotify(count - 1);
        return 0;
    case VK_F4:
        ShowDropDown(true);
        return 0;
    default:
        return 0;
    }
}

LRESULT ComboBoxControl::Char(WCHAR ch)
{
    // Control characters such as Backspace, Tab and Enter are not text and are dropped.
    if (ch < 0x20)
        return 0;
    if (KindOf(Style()) != CBS_DROPDOWNLIST) {
        std::wstring text;
        {
            std::lock_guard guard(Mutex());
            text = m_editText + ch;
        }
        UserEdited(text);
        // This character arrived as a message and not through the widget, so the widget has to be
        // given the new text.
        MarkDirty(kDirtySelection);
        return 0;
    }
    int index = -1;
    {
        std::lock_guard guard(Mutex());
        // In a drop-down list a typed letter looks for an item beginning with it, with the current
        // selection as the starting index.
        index = m_list.FindPrefix(m_cursel, std::wstring(1, ch));
    }
    if (index >= 0)
        SelectAndNotify(index);
    return 0;
}

// While the list is open, Enter and Escape stay with Qt, whose popup uses them to accept or
// dismiss the choice.
bool ComboBoxControl::KeyGoesToMessages(int qtKey, Qt::KeyboardModifiers modifiers) const
{
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Escape) {
        std::lock_guard guard(Mutex());
        if (m_dropped)
            return false;
    }
    return Control::KeyGoesToMessages(qtKey, modifiers);
}

QWidget* ComboBoxControl::CreateWidget()
{
    std::weak_ptr<Control> weak = weak_from_this();
    auto* combo = new ComboPeer(weak);
    DWORD style = Style();
    combo->setEditable(KindOf(style) != CBS_DROPDOWNLIST);
    // Qt would otherwise add the typed text to the list as a new item on Enter.
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto* delegate = new ItemDelegate(Hwnd(), ODT_COMBOBOX, combo);
    delegate->SetOwnerDraw(OwnerDrawn());
    combo->setItemDelegate(delegate);
    auto post = [weak](auto step) { PostControlStep<ComboBoxControl>(weak, std::move(step)); };
    // activated fires only for the user's choice, so a selection set by Apply does not come back
    // as one.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [post](int index) {
        post([index](ComboBoxControl* self) { self->UserChose(index); });
    });
    if (QLineEdit* edit = combo->lineEdit()) {
        // Qt's completer would fill in text the user did not type.
        combo->setCompleter(nullptr);
        // The text is taken at once, so the posted step carries the value as it was at this
        // keystroke.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [post](const QString& text) {
            std::wstring value = FromQString(text);
            post([value](ComboBoxControl* self) { self->UserEdited(value); });
        });
    }
    return combo;
}

// Copies the marked state to the widget. Items go in before the selection, which refers to them,
// and the popup comes last so that it opens on current contents.
void ComboBoxControl::Apply(QWidget* widget, unsigned dirty)
{
    // The static cast relies on CreateWidget making nothing but a ComboPeer.
    auto* combo = static_cast<ComboPeer*>(qobject_cast<QComboBox*>(widget));
    if (!combo)
        return;
    QSignalBlocker blocker(combo);
    combo->m_applying = true;
    if (dirty & kDirtyItemHeight) {
        if (auto* delegate = dynamic_cast<ItemDelegate*>(combo->itemDelegate()))
            delegate->SetItemHeight(m_itemHeight);
    }
    if (dirty & kDirtyItems) {
        // The list is rebuilt whole, which also loses the widget's current index and text; that is
        // why changed items restore the selection below as well.
        combo->clear();
        for (const ListItem& item : m_list.Items()) {
            combo->addItem(ToQString(item.text));
            combo->setItemData(combo->count() - 1, QVariant::fromValue<qulonglong>(item.data),
                               kItemDataRole);
        }
    }
    if (dirty & (kDirtyItems | kDirtySelection)) {
        combo->setCurrentIndex(m_cursel);
        // Set after the index, because changing the index writes the item's text into the field
        // and would replace what the user typed.
        if (combo->isEditable())
            combo->setEditText(ToQString(m_editText));
    }
    // Qt has no value for "no limit", so its own default length of 32767 is restored.
    if ((dirty & kDirtyLimit) && combo->lineEdit())
        combo->lineEdit()->setMaxLength(m_limit > 0 ? m_limit : 32767);
    // The popup is touched only when its visibility differs from m_dropped, so one the user has
    // just opened is not opened again.
    if ((dirty & kDirtyDropped) && combo->isVisible()) {
        if (m_dropped && !combo->view()->isVisible())
            combo->showPopup();
        else if (!m_dropped && combo->view()->isVisible())
            combo->hidePopup();
    }
    combo->m_applying = false;
}

} // namespace

void RegisterComboBoxClass()
{
    // The class has no background brush, unlike the button class.
    RegisterControlClass(WC_COMBOBOXW, CS_DBLCLKS | CS_PARENTDC, nullptr,
                         &MakeControl<ComboBoxControl>);
}

} // namespace platform::user
