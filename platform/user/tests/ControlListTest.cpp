// Combo boxes and list boxes through their messages.
#include "ControlTestSupport.h"

using namespace controltest;

namespace {

class ComboTest : public ControlTest {};

// Reads an item in two steps, because CB_GETLBTEXT is given no buffer size and writes as much as
// the item holds. The buffer has one character more than the length for the terminator, which the
// last resize cuts off. An index out of range gives "<err>" instead of a text.
std::wstring ItemText(HWND combo, int index)
{
    LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR)
        return L"<err>";
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

TEST_F(ComboTest, SortedAddReturnsInsertionIndex)
{
    HWND combo =
        MakeControl(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | CBS_SORT, 30, m_parent, 10, 10, 120, 200);
    struct Add {
        const wchar_t* text;
        LRESULT index;
    };
    // The index is where the sort puts the item at that moment. "cm" goes before "mm" at 0 and
    // "um" to the end at 2. "Inch" lands between "cm" and "mm" at 1, which shows that case is
    // ignored. The second "cm" goes behind its equal, also at 1.
    const Add adds[] = {{L"mm", 0}, {L"cm", 0}, {L"um", 2}, {L"Inch", 1}, {L"cm", 1}};
    for (const Add& add : adds)
        EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(add.text)),
                  add.index)
            << add.text;
    // Reads the list back, since the returned indexes alone would not prove the final order.
    std::vector<std::wstring> order;
    for (int i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i)
        order.push_back(ItemText(combo, i));
    EXPECT_EQ(order, (std::vector<std::wstring>{L"cm", L"cm", L"Inch", L"mm", L"um"}));
    // Index 9 lies beyond the five items and inserts nothing. The -1 that follows appends, and its
    // result 5 shows that the list still had five items.
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(L"x")), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"zz")),
              5)
        << "CB_INSERTSTRING does not sort";
}

TEST_F(ComboTest, SelectionFindAndDelete)
{
    HWND combo = MakeControl(WC_COMBOBOXW, L"", CBS_DROPDOWN, 31, m_parent, 10, 10, 120, 200);
    for (const wchar_t* text : {L"Default", L"Scale A", L"scale b", L"Other"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Adding items selects none of them.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // A start of -1 searches from the first item. The match is a prefix without regard to case, so
    // "SCALE" finds "Scale A".
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"SCALE")),
              1);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, 1, reinterpret_cast<LPARAM>(L"scale")), 2)
        << "starts after the index";
    // After item 2 the search tries 3, then 0, then 1, where "Scale A" matches.
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, 2, reinterpret_cast<LPARAM>(L"scale")), 1)
        << "wraps around";
    // The exact search needs the whole text; "scale" is only the beginning of two items.
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"scale")),
              CB_ERR);
    // Finds by prefix like CB_FINDSTRING and also selects the item, so the combo's own text
    // becomes "Other".
    EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"oth")),
              3);
    EXPECT_EQ(TextOf(combo), L"Other");
    EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 3, 77), TRUE);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 3, 0), 77);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 9, 0), CB_ERR);

    // CB_DELETESTRING returns the number of items left. The selected item moves from 3 to 2
    // because the one removed stood before it.
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2) << "the selection follows its item";
    // CB_ERR does not mean that nothing happened: the old selection and the combo's text are
    // cleared too.
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR)
        << "an invalid index clears the selection";
    EXPECT_EQ(TextOf(combo), L"");
    // Nothing was cleared in this test, so this covers creation and every message above. Programs
    // rely on it: a handler of CBN_SELCHANGE that sets the selection itself must not call itself
    // again.
    EXPECT_TRUE(Parent().Notes().empty()) << "messages send no notifications";
}

TEST_F(ComboTest, DropDownListTextSelectsAnItemAndHeightIsTheField)
{
    // The height of 200 is the height with the list open, not that of the closed window; the two
    // rectangles below tell them apart.
    HWND combo = MakeControl(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST, 32, m_parent, 10, 10, 120, 200);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"90"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"180"));
    // A drop-down list can show only its items, so WM_SETTEXT works as a search: "270" is not in
    // the list and fails, "180" selects item 1.
    EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"270")), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"180")), TRUE);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    RECT rect{};
    GetWindowRect(combo, &rect);
    EXPECT_LT(rect.bottom - rect.top, 60) << "the window is as high as its selection field";
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(SendMessageW(combo, CB_LIMITTEXT, 5, 0), CB_ERR)
        << "a drop-down list has no edit field";
    // Opening the list does notify, even when a message asks for it. The comparison with a single
    // code also shows that selecting through WM_SETTEXT sent nothing.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(Parent().Codes(WM_COMMAND), (std::vector<UINT>{CBN_DROPDOWN}));
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboTest, KeysChangeTheSelectionWithNotification)
{
    HWND combo = MakeControl(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST, 33, m_parent, 10, 10, 120, 200);
    for (const wchar_t* text : {L"1", L"2", L"4", L"8"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The start at item 0 is silent. VK_DOWN then moves to item 1, and the character '8' jumps to
    // the item beginning with it, item 3. These two keys make the two CBN_SELCHANGE.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(combo, WM_CHAR, L'8', 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Parent().Of(WM_COMMAND, CBN_SELCHANGE).size(), 2u);
}

class ListBoxTest : public ControlTest {};

TEST_F(ListBoxTest, SingleSelection)
{
    HWND list =
        MakeControl(WC_LISTBOXW, L"", LBS_NOTIFY | WS_VSCROLL, 40, m_parent, 10, 10, 150, 100);
    for (const wchar_t* text : {L"step 3", L"step 2", L"step 1"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageW(list, LB_GETSEL, 1, 0), 1);
    // LB_SETCURSEL with -1 clears the selection and returns LB_ERR although it succeeded, so the
    // result cannot be used to detect a failure here.
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), LB_ERR) << "only for multiple selection";
    EXPECT_EQ(SendMessageW(list, LB_SETSEL, TRUE, 0), LB_ERR);
    // Selects "step 1" at index 2. Removing item 0 leaves two items, and the selection follows its
    // item to index 1.
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    wchar_t text[16] = {};
    // The result is the length without the terminator, 6 for "step 1".
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, L"step 1");
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(text)), LB_ERR);
    // The list has LBS_NOTIFY, so the silence comes from the changes being made by messages. The
    // key that follows moves the selection from 1 to 0 and is reported.
    EXPECT_TRUE(Parent().Notes().empty());
    SendMessageW(list, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Parent().Of(WM_COMMAND, LBN_SELCHANGE).size(), 1u);
}

TEST_F(ListBoxTest, MultipleSelection)
{
    HWND list = MakeControl(WC_LISTBOXW, L"", LBS_EXTENDEDSEL, 41, m_parent, 10, 10, 150, 100);
    for (int i = 0; i < 6; ++i)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(i).c_str()));
    // LB_SETCURSEL is for single selection and is refused by a list with LBS_EXTENDEDSEL.
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), LB_ERR);
    // The range selects 1, 2 and 3, the next message adds 5 and the one after takes 2 out, which
    // leaves 1, 3 and 5. LB_SETSEL has the state in wParam and the index in lParam.
    SendMessageW(list, LB_SELITEMRANGEEX, 1, 3);
    SendMessageW(list, LB_SETSEL, TRUE, 5);
    SendMessageW(list, LB_SETSEL, FALSE, 2);
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 3);
    int items[8] = {};
    ASSERT_EQ(SendMessageW(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 3);
    EXPECT_EQ(std::vector<int>(items, items + 3), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(SendMessageW(list, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(items)), 2)
        << "bounded by the buffer";
    // An index of -1 means all items.
    SendMessageW(list, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, ItemGeometryIsConsistent)
{
    HWND list = MakeControl(WC_LISTBOXW, L"", 0, 42, m_parent, 10, 10, 150, 100);
    // A list 100 high needs many rows, or LB_SETTOPINDEX could not bring item 2 to the top.
    for (int i = 0; i < 20; ++i)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"row"));
    int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(height, 0);
    RECT rect{};
    ASSERT_EQ(SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&rect)), 0);
    // Item rectangles are relative to the client area as it is scrolled now. Item 0 is still at
    // the top, so item 3 starts at three row heights.
    EXPECT_EQ(rect.top, 3 * height);
    // One pixel below the top edge is surely inside the row. The low word is the item, and a high
    // word of 0 says the point lies in the client area.
    LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, rect.top + 1));
    EXPECT_EQ(LOWORD(hit), 3);
    EXPECT_EQ(HIWORD(hit), 0);
    SendMessageW(list, LB_SETTOPINDEX, 2, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);
    // The same kind of point near the top now hits item 2, so hit testing follows the scroll
    // position.
    hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 1));
    EXPECT_EQ(LOWORD(hit), 2);
}

// The item messages list boxes and combo boxes share: the same answers from both kinds, and
// owner-drawn items without strings, whose text is their data and whose removal the parent hears
// of (WM_DELETEITEM, the last item first).
struct ItemKind {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    LPCWSTR className;
    // Leaves out LBS_HASSTRINGS and CBS_HASSTRINGS; with them the items would own texts and the
    // owner-draw test would not hold.
    DWORD ownerDrawStyle;
    UINT ctlType;
    // The two controls use different message numbers for the same job. The values are filled in by
    // position, so a new field needs the same place in both initialisers below.
    UINT add, getText, getTextLen, find, findExact, getData, setData, remove, reset;
};

class ItemMessagesTest : public ControlTest, public ::testing::WithParamInterface<ItemKind> {};

TEST_P(ItemMessagesTest, TextsDataAndSearchesAnswerAlike)
{
    const ItemKind& k = GetParam();
    // No sort style is given, so the indexes below are the order of insertion.
    HWND control = MakeControl(k.className, L"", 0, 41, m_parent, 10, 10, 120, 100);
    ASSERT_NE(control, nullptr);
    for (LPCWSTR text : {L"Alpha", L"beta", L"Alphabet"})
        SendMessageW(control, k.add, 0, reinterpret_cast<LPARAM>(text));
    wchar_t buffer[16] = {};
    // Both kinds use -1 for LB_ERR and CB_ERR, which lets one literal serve for the failures that
    // follow.
    EXPECT_EQ(SendMessageW(control, k.getText, 1, reinterpret_cast<LPARAM>(buffer)), 4);
    EXPECT_STREQ(buffer, L"beta");
    EXPECT_EQ(SendMessageW(control, k.getText, 1, 0), -1) << "no buffer";
    EXPECT_EQ(SendMessageW(control, k.getText, 3, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_EQ(SendMessageW(control, k.getTextLen, 2, 0), 8);
    EXPECT_EQ(SendMessageW(control, k.getTextLen, -1, 0), -1);
    // Prefix searches start after the item given and wrap; case does not matter.
    EXPECT_EQ(SendMessageW(control, k.find, 0, reinterpret_cast<LPARAM>(L"alpha")), 2);
    // Item 2 is the last, so the search goes on at item 0 and meets "Alpha" first.
    EXPECT_EQ(SendMessageW(control, k.find, 2, reinterpret_cast<LPARAM>(L"alpha")), 0);
    EXPECT_EQ(SendMessageW(control, k.findExact, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"ALPHABET")),
              2);
    // "Alph" begins two of the items but equals neither.
    EXPECT_EQ(SendMessageW(control, k.findExact, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"Alph")),
              -1);
    EXPECT_EQ(SendMessageW(control, k.setData, 1, 0x55), TRUE);
    EXPECT_EQ(SendMessageW(control, k.getData, 1, 0), 0x55);
    EXPECT_EQ(SendMessageW(control, k.setData, 7, 0x55), -1);
    EXPECT_EQ(SendMessageW(control, k.getData, 7, 0), -1);
}

TEST_P(ItemMessagesTest, OwnerDrawnItemsWithoutStringsAreTheirDataAndReportTheirRemoval)
{
    const ItemKind& k = GetParam();
    std::vector<DELETEITEMSTRUCT> deleted;
    // Has to be set before the control is made, since a control with fixed owner-drawn items asks
    // for their height during its creation.
    Parent().onMessage = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg == WM_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
        } else if (msg == WM_DELETEITEM) {
            // The structure is copied because the pointer is good only while the message is being
            // handled.
            deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        } else {
            return false;
        }
        *result = TRUE;
        return true;
    };
    HWND control = MakeControl(k.className, L"", k.ownerDrawStyle, 42, m_parent, 10, 10, 120, 100);
    ASSERT_NE(control, nullptr);
    // These values are no string pointers; without strings the lParam is stored as the item
    // itself.
    for (LPARAM data : {0x10, 0x20, 0x30, 0x40})
        SendMessageW(control, k.add, 0, data);
    ULONG_PTR item = 0;
    // For such items the text message copies the stored value into the buffer and returns its size
    // in bytes. A buffer smaller than ULONG_PTR would be overrun.
    EXPECT_EQ(SendMessageW(control, k.getText, 2, reinterpret_cast<LPARAM>(&item)),
              static_cast<LRESULT>(sizeof(ULONG_PTR)));
    EXPECT_EQ(item, 0x30u);
    EXPECT_EQ(SendMessageW(control, k.getTextLen, 2, 0), static_cast<LRESULT>(sizeof(ULONG_PTR)));
    EXPECT_EQ(SendMessageW(control, k.getData, 3, 0), 0x40);

    // Removes 0x20 and returns the three items left. The parent gets the index the item had, 1,
    // together with its data.
    EXPECT_EQ(SendMessageW(control, k.remove, 1, 0), 3);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].CtlType, k.ctlType);
    EXPECT_EQ(deleted[0].CtlID, 42u);
    EXPECT_EQ(deleted[0].itemID, 1u);
    EXPECT_EQ(deleted[0].itemData, 0x20u);
    EXPECT_EQ(deleted[0].hwndItem, control);

    deleted.clear();
    // The remaining items are 0x10, 0x30 and 0x40 at 0, 1 and 2. They are reported from the end,
    // so each index is still right when the parent reads it.
    SendMessageW(control, k.reset, 0, 0);
    std::vector<std::pair<UINT, ULONG_PTR>> order;
    for (const DELETEITEMSTRUCT& d : deleted)
        order.emplace_back(d.itemID, d.itemData);
    EXPECT_EQ(order, (std::vector<std::pair<UINT, ULONG_PTR>>{{2, 0x40}, {1, 0x30}, {0, 0x10}}));
}

// Runs both tests for each kind. The order of the messages in each ItemKind must follow the order
// of the struct's fields.
INSTANTIATE_TEST_SUITE_P(
    ListAndCombo, ItemMessagesTest,
    ::testing::Values(ItemKind{"ListBox", WC_LISTBOXW, LBS_OWNERDRAWFIXED, ODT_LISTBOX,
                               LB_ADDSTRING, LB_GETTEXT, LB_GETTEXTLEN, LB_FINDSTRING,
                               LB_FINDSTRINGEXACT, LB_GETITEMDATA, LB_SETITEMDATA, LB_DELETESTRING,
                               LB_RESETCONTENT},
                      ItemKind{"ComboBox", WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                               ODT_COMBOBOX, CB_ADDSTRING, CB_GETLBTEXT, CB_GETLBTEXTLEN,
                               CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_GETITEMDATA, CB_SETITEMDATA,
                               CB_DELETESTRING, CB_RESETCONTENT}),
    [](const ::testing::TestParamInfo<ItemKind>& p) { return std::string(p.param.name); });

} // namespace
