// Menus from resources and their items, popup menus answered through the dialog hook, and
// accelerator tables translating keys into WM_COMMAND.
#include "ControlTestSupport.h"
#include "ResourceTestSupport.h"

#include "user/TestInput.h"

using namespace controltest;
using namespace platform::user;

namespace {

// The buffer starts zeroed, so an item that is not found yields an empty string. Texts longer than
// 63 characters would be cut. The flags say whether item is a position or a command.
std::wstring MenuText(HMENU menu, UINT item, UINT flags)
{
    wchar_t text[64] = {};
    GetMenuStringW(menu, item, text, 64, flags);
    return text;
}

class MenuTest : public ControlTest {};

TEST_F(MenuTest, MenuOfTheLanguageModule)
{
    resource_test::LoadedModule english(L"Lan_0.dll");
    ASSERT_NE(english.Get(), nullptr);
    HMENU menu = LoadMenuW(english.Get(), MAKEINTRESOURCEW(128));
    ASSERT_NE(menu, nullptr);
    // Only the entries of the bar itself are counted; the items of its popups are not.
    EXPECT_EQ(GetMenuItemCount(menu), 9);
    EXPECT_EQ(MenuText(menu, 0, MF_BYPOSITION), L"&File");
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1)) << "a popup has no command";
    UINT state = GetMenuState(menu, 0, MF_BYPOSITION);
    EXPECT_TRUE(state & MF_POPUP);
    // The low byte holds the flags and the byte above it the item count, so 20 items appear as 20
    // << 8 = 0x1400 beside MF_POPUP.
    EXPECT_EQ(state >> 8, 20u) << "a popup's state holds its item count";
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    // Positions start at zero and separators take one too, so position 1 is the second line of the
    // popup.
    EXPECT_EQ(GetMenuItemID(file, 1), 37011u);
    EXPECT_EQ(GetMenuItemID(file, 4), 0u) << "a separator";
    EXPECT_EQ(MenuText(menu, 37010, MF_BYCOMMAND), L"&Open...\tCtrl+O")
        << "by command searches submenus";
    // The failure value has all bits set, so testing it for MF_POPUP or MF_CHECKED would succeed;
    // compare with -1 before looking at single flags.
    EXPECT_EQ(GetMenuState(menu, 4711, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(LoadMenuW(english.Get(), MAKEINTRESOURCEW(4711)), nullptr);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(file)) << "destroying a menu destroys its submenus";
}

TEST_F(MenuTest, ItemStatesAndEditing)
{
    // The menu begins as Select at 0, Delete at 1, the separator at 2 and More at 3. The positions
    // used further down depend on this order and on the one insertion.
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 32783, L"Select");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 32790, L"Delete");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 1, L"One");
    AppendMenuW(sub, MF_STRING, 2, L"Two");
    // With MF_POPUP the ID argument carries the submenu's handle, and from here on the submenu
    // belongs to the menu.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");

    // The return value is the state before the call, which is why setting the check reports
    // unchecked and clearing it reports checked.
    EXPECT_EQ(CheckMenuItem(menu, 32783, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 32783, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(menu, 32790, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, 32790, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
    // Commands 1 and 2 live in the submenu, yet the call is given the outer menu: the search by
    // command goes down to them. Checking 2 also clears 1, the other end of the range.
    EXPECT_TRUE(CheckMenuRadioItem(menu, 1, 2, 2, MF_BYCOMMAND));
    EXPECT_TRUE(GetMenuState(menu, 2, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 1, MF_BYCOMMAND) & MF_CHECKED);

    EXPECT_TRUE(InsertMenuW(menu, 32790, MF_BYCOMMAND | MF_STRING, 32787, L"Cancel"));
    EXPECT_EQ(GetMenuItemID(menu, 1), 32787u) << "inserted before the item with the command";
    // Modifying replaces the command as well as the text: the item at position 1 changes from
    // 32787 to 32833 without moving.
    EXPECT_TRUE(ModifyMenuW(menu, 32787, MF_BYCOMMAND | MF_STRING, 32833, L"Stop drawing"));
    EXPECT_EQ(MenuText(menu, 1, MF_BYPOSITION), L"Stop drawing");

    // The size must be set before the call. The text pointer stays null, so only the length of
    // "Select", 6, comes back and no characters are copied.
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 0, TRUE, &info));
    EXPECT_EQ(info.cch, 6u) << "without a buffer the length is given";
    EXPECT_EQ(info.wID, 32783u);
    // The mask is narrowed so that only the state is written; the ID and length still in the
    // structure from the query are ignored.
    info.fMask = MIIM_STATE;
    info.fState = MFS_GRAYED | MFS_CHECKED;
    // FALSE selects the item by command, whereas the query above passed TRUE and a position.
    ASSERT_TRUE(SetMenuItemInfoW(menu, 32783, FALSE, &info));
    EXPECT_EQ(GetMenuState(menu, 32783, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED),
              static_cast<UINT>(MF_GRAYED | MF_CHECKED));

    // Cancel was inserted at 1 and pushed the rest down by one, so More moved from position 3 to
    // 4.
    EXPECT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub)) << "RemoveMenu keeps the submenu";
    // Removal gave the submenu back to the caller. Appending it again puts it at position 4 once
    // more, so that the two ways of taking an item out can be compared on the same handle.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
    EXPECT_TRUE(DeleteMenu(menu, 4, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)) << "DeleteMenu destroys it";
    DestroyMenu(menu);
}

class PopupTest : public ControlTest {
protected:
    // The returned bar owns the popup, which in turn owns the zoom submenu, so destroying the bar
    // frees all three. Callers get the popup with GetSubMenu(bar, 0).
    HMENU MakeContextMenu()
    {
        HMENU bar = CreateMenu();
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 32783, L"Select object");
        AppendMenuW(popup, MF_STRING, 32790, L"Delete");
        HMENU zoom = CreatePopupMenu();
        AppendMenuW(zoom, MF_STRING, 40001, L"Zoom in");
        AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(zoom), L"Zoom");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"Context");
        return bar;
    }
    // The owner prepares the menu as the view does: nothing to delete, Select is checked.
    void PrepareInOwner(std::vector<HMENU>* prepared)
    {
        // The handler keeps the bare pointer, so the vector must outlive every menu opened in the
        // test.
        Parent().onMessage = [prepared](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
            if (msg != WM_INITMENUPOPUP)
                return false;
            auto menu = reinterpret_cast<HMENU>(wParam);
            prepared->push_back(menu);
            // The zoom submenu is announced with the same message but holds neither command, so
            // these two calls change nothing there.
            EnableMenuItem(menu, 32790, MF_BYCOMMAND | MF_GRAYED);
            CheckMenuItem(menu, 32783, MF_BYCOMMAND | MF_CHECKED);
            *result = 0;
            return true;
        };
    }
};

TEST_F(PopupTest, AnsweredCommandIsPostedToTheOwner)
{
    HMENU bar = MakeContextMenu();
    HMENU popup = GetSubMenu(bar, 0);
    std::vector<HMENU> prepared;
    PrepareInOwner(&prepared);
    ShownDialog seen;
    // The answer has to be registered before the menu is tracked, since it is needed while
    // TrackPopupMenu is still running. The record is copied out for inspection afterwards.
    AnswerPopupMenu(
        [&](const ShownDialog& menu) {
            seen = menu;
            return 32783u;
        },
        1);
    // Without TPM_RETURNCMD the result only tells success; the chosen command travels as a message
    // to the owner.
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 100, 100, 0, m_parent, nullptr));
    ASSERT_GE(prepared.size(), 2u);
    EXPECT_EQ(prepared[0], popup);
    EXPECT_EQ(prepared[1], GetSubMenu(popup, 2)) << "submenus are prepared too";
    ASSERT_EQ(seen.menu.size(), 3u);
    EXPECT_TRUE(seen.menu[0].flags & MF_CHECKED);
    EXPECT_TRUE(seen.menu[1].flags & MF_GRAYED) << "the record shows the owner's changes";
    ASSERT_EQ(seen.menu[2].items.size(), 1u);
    EXPECT_EQ(seen.menu[2].items[0].id, 40001u);
    EXPECT_TRUE(Parent().Of(WM_COMMAND, 0).empty()) << "the command is posted, not sent";
    ASSERT_TRUE(PumpUntil([&] { return !Parent().Of(WM_COMMAND, 0).empty(); }));
    EXPECT_EQ(Parent().Of(WM_COMMAND, 0).front().id, 32783);
    DestroyMenu(bar);
}

TEST_F(PopupTest, ReturnCommandAndGrayedItems)
{
    HMENU bar = MakeContextMenu();
    HMENU popup = GetSubMenu(bar, 0);
    std::vector<HMENU> prepared;
    PrepareInOwner(&prepared);
    // This command sits in the zoom submenu, so an answer may name an item below the top level.
    AnswerPopupMenu(ChooseCommand(40001), 1);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, m_parent, nullptr), 40001);
    // The item was created enabled. It is grayed only when the owner handles WM_INITMENUPOPUP, so
    // the refusal shows that the answer is judged after that preparation.
    AnswerPopupMenu(ChooseCommand(32790), 1);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, m_parent, nullptr), 0)
        << "a grayed item cannot be chosen";
    // A posted command would arrive only by pumping, so the check for none means something only
    // after this.
    PumpPending();
    EXPECT_TRUE(Parent().Of(WM_COMMAND, 0).empty()) << "TPM_RETURNCMD posts nothing";
    // Both registered answers are used up by now, so this third menu finds none.
    EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, m_parent, nullptr))
        << "strict mode: no answer, no command";
    auto shown = ShownDialogs();
    // The unanswered menu is recorded too, which makes three.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].kind, ShownKind::PopupMenu);
    EXPECT_FALSE(shown[2].answered);
    DestroyMenu(bar);
}

class AcceleratorTest : public ControlTest {
protected:
    // Retrieves the messages the injected key made and offers each to the table.
    int Press(HACCEL table, UINT vk, bool control)
    {
        // Counts the messages the table took, not the commands that resulted: a blocked
        // accelerator still counts as 1.
        int translated = 0;
        auto handle = [&] {
            MSG msg{};
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // The table is asked first. A message it takes must skip translation and dispatch,
                // or the window would get the key as well as the command.
                if (TranslateAcceleratorW(m_parent, table, &msg)) {
                    ++translated;
                    continue;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        };
        // Key messages go to the window with the focus.
        SetFocus(m_parent);
        if (control) {
            // The key's message is retrieved before the letter is injected, so that Ctrl already
            // counts as held when the letter is judged.
            InjectKey(VK_CONTROL, true);
            handle();
        }
        // With Ctrl held a letter gives a control character: for 'O' this is 79 - 65 + 1 = 15.
        // Without Ctrl no character is passed.
        InjectKey(vk, true, static_cast<WCHAR>(control ? vk - 'A' + 1 : 0));
        handle();
        InjectKey(vk, false);
        handle();
        if (control) {
            // Ctrl must be let go again, or a later press without it would still match a Ctrl
            // entry.
            InjectKey(VK_CONTROL, false);
            handle();
        }
        return translated;
    }
};

TEST_F(AcceleratorTest, LanguageModuleTableTranslatesKeysToCommands)
{
    resource_test::LoadedModule english(L"Lan_0.dll");
    ASSERT_NE(english.Get(), nullptr);
    HACCEL table = LoadAcceleratorsW(english.Get(), MAKEINTRESOURCEW(128));
    ASSERT_NE(table, nullptr);
    // Without a destination the call returns the number of entries.
    EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 7);
    EXPECT_EQ(Press(table, 'O', true), 1);
    EXPECT_EQ(Press(table, 'O', false), 0) << "O without Ctrl is no accelerator";
    EXPECT_EQ(Press(table, VK_F1, false), 1);
    // The commands stand in the order of the presses: Ctrl+O gave the first and F1 the second; the
    // plain O added none.
    auto commands = Parent().Of(WM_COMMAND, 1);
    ASSERT_EQ(commands.size(), 2u) << "accelerator commands carry 1 in the high word";
    EXPECT_EQ(commands[0].id, 37010);
    EXPECT_EQ(commands[1].id, 57670);
    DestroyAcceleratorTable(table);
}

TEST_F(AcceleratorTest, DisabledMenuItemsBlockTheirAccelerators)
{
    // Only 32773 gets a menu item below. 33000 is in no menu, so no item state can hold it back.
    ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'Z', 32773}, {FVIRTKEY | FCONTROL, 'Y', 33000}};
    HACCEL table = CreateAcceleratorTableW(entries, 2);
    HMENU menu = CreateMenu();
    HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING | MF_GRAYED, 32773, L"&Undo\tCtrl+Z");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
    // The item states are looked up in the menu of the window passed to TranslateAcceleratorW, so
    // the menu has to be attached first.
    ASSERT_TRUE(SetMenu(m_parent, menu));
    EXPECT_EQ(GetMenu(m_parent), menu);
    EXPECT_EQ(Press(table, 'Z', true), 1) << "still translated, so not dispatched";
    EXPECT_TRUE(Parent().Of(WM_COMMAND, 1).empty());
    EXPECT_EQ(Press(table, 'Y', true), 1);
    ASSERT_EQ(Parent().Of(WM_COMMAND, 1).size(), 1u);
    EXPECT_EQ(Parent().Of(WM_COMMAND, 1).front().id, 33000);
    ACCEL copy[4] = {};
    // There is room for four entries, but the result is the number copied.
    EXPECT_EQ(CopyAcceleratorTableW(table, copy, 4), 2);
    EXPECT_EQ(copy[1].cmd, 33000);
    // The menu is detached before it is destroyed, so the window is not left holding a dead
    // handle.
    SetMenu(m_parent, nullptr);
    DestroyMenu(menu);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
}

// The window brings the item up to date before the accelerator is judged, as when its popup
// opens: a stale state left from the last time the menu was shown decides nothing.
TEST_F(AcceleratorTest, TheOwnerUpdatesTheItemBeforeItsAcceleratorIsJudged)
{
    ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'W', 35001}};
    HACCEL table = CreateAcceleratorTableW(entries, 1);
    HMENU menu = CreateMenu();
    HMENU video = CreatePopupMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 37010, L"&Open...");
    AppendMenuW(video, MF_STRING, 35000, L"Open Video");
    // The item starts grayed, so the first press can give a command only if the owner's handler
    // enables it in time.
    AppendMenuW(video, MF_STRING | MF_GRAYED, 35001, L"Close Video");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(video), L"&Video");
    ASSERT_TRUE(SetMenu(m_parent, menu));
    bool bLive = true;
    std::vector<std::pair<HMENU, UINT>> prepared;
    Parent().onMessage = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (msg != WM_INITMENUPOPUP)
            return false;
        auto popup = reinterpret_cast<HMENU>(wParam);
        // The low word of lParam is the popup's position in its parent; Video comes after File,
        // hence the 1 expected below.
        prepared.emplace_back(popup, LOWORD(lParam));
        EnableMenuItem(popup, 35001, MF_BYCOMMAND | (bLive ? MF_ENABLED : MF_GRAYED));
        *result = 0;
        return true;
    };
    EXPECT_EQ(Press(table, 'W', true), 1);
    // Exactly one popup is announced: File does not hold the command and is left out.
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0], std::make_pair(video, 1u)) << "the popup holding the item";
    ASSERT_EQ(Parent().Of(WM_COMMAND, 1).size(), 1u);
    EXPECT_EQ(Parent().Of(WM_COMMAND, 1).front().id, 35001);
    bLive = false;
    // The press is still taken by the table, but the handler has grayed the item again, so the
    // count of commands stays at 1.
    EXPECT_EQ(Press(table, 'W', true), 1);
    EXPECT_EQ(Parent().Of(WM_COMMAND, 1).size(), 1u) << "grayed now: no second command";
    SetMenu(m_parent, nullptr);
    DestroyMenu(menu);
    DestroyAcceleratorTable(table);
}

} // namespace
