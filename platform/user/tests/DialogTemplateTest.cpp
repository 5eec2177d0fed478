// Dialogs built from templates: controls, dialog units, fonts, WM_INITDIALOG and its focus
// rules, the keyboard interface of IsDialogMessageW and the dialog item helpers.
#include "ControlTestSupport.h"
#include "ResourceTestSupport.h"

#include "user/TestInput.h"

using namespace controltest;
using platform::user::DialogItemTemplate;
using platform::user::DialogTemplate;

namespace {

// What the test dialog procedure saw.
struct DialogLog {
    // LoggingProc appends here before it looks at the message, so the vector holds the order of
    // arrival, which the WM_SETFONT and WM_INITDIALOG test compares.
    std::vector<UINT> messages;
    // Control ids from WM_COMMAND with BN_CLICKED, in click order. Enter, Escape and mnemonics end
    // up here too, so the keyboard tests read it as their result.
    std::vector<int> commands;
    WPARAM initFocus = 0;
    LPARAM initParam = 0;
    // An input rather than a record: the answer LoggingProc gives to WM_INITDIALOG. It must be set
    // before the dialog is created, because that message is sent during creation.
    INT_PTR initResult = TRUE;
};

// Global because a dialog procedure is a plain function without a pointer to the fixture. SetUp
// replaces it, so nothing carries over from one test to the next.
DialogLog g_log;

INT_PTR CALLBACK LoggingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_log.messages.push_back(msg);
    switch (msg) {
    case WM_INITDIALOG:
        g_log.initFocus = wParam;
        g_log.initParam = lParam;
        return g_log.initResult;
    case WM_COMMAND:
        // BN_CLICKED is 0, so notifications with another code, such as EN_CHANGE from the edit,
        // are left out although they arrive as WM_COMMAND as well.
        if (HIWORD(wParam) == BN_CLICKED)
            g_log.commands.push_back(LOWORD(wParam));
        return TRUE;
    default:
        (void)dialog;
        // FALSE hands the message on to the default dialog handling, which is what answers
        // DM_GETDEFID and DM_SETDEFID in the tests below.
        return FALSE;
    }
}

DialogItemTemplate MakeItem(const wchar_t* cls, int id, const wchar_t* text, DWORD style, short x,
                            short y, short cx, short cy)
{
    DialogItemTemplate item;
    item.className = cls;
    item.id = id;
    item.text = text;
    // Both bits are added here, so callers pass only what sets a control apart. The dialog's own
    // style gets no WS_VISIBLE; Create shows it.
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

DialogTemplate SettingsTemplate()
{
    DialogTemplate t;
    // DS_SETFONT is what makes the face and point size below count, and with them the size of a
    // dialog unit.
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 200;
    t.cy = 120;
    t.caption = L"Settings";
    t.fontFace = L"MS Sans Serif";
    t.pointSize = 8;
    // The order matters: it is the tab order, and WS_GROUP starts a new group. Radios 1003 to 1006
    // form one group, ended by the WS_GROUP of static 1007. The tab stops are 1001, 1002, 1003,
    // IDOK and IDCANCEL. The "&Width:" static must stay directly before the edit, since its
    // mnemonic goes to the control after it.
    t.items = {
        MakeItem(L"STATIC", -1, L"&Width:", SS_LEFT, 7, 9, 40, 8),
        MakeItem(L"EDIT", 1001, L"12", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 7, 60, 14),
        MakeItem(L"BUTTON", 1002, L"&Auto", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 26, 60, 10),
        MakeItem(L"BUTTON", 1003, L"One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7, 40, 40,
                 10),
        MakeItem(L"BUTTON", 1004, L"Two", BS_AUTORADIOBUTTON, 7, 52, 40, 10),
        MakeItem(L"BUTTON", 1005, L"Three", BS_AUTORADIOBUTTON | WS_DISABLED, 7, 64, 40, 10),
        MakeItem(L"BUTTON", 1006, L"Four", BS_AUTORADIOBUTTON, 7, 76, 40, 10),
        MakeItem(L"STATIC", 1007, L"no tab", WS_GROUP, 60, 40, 40, 8),
        MakeItem(L"BUTTON", IDOK, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 90, 100, 50, 14),
        MakeItem(L"BUTTON", IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 144, 100, 50, 14),
    };
    return t;
}

class DialogTemplateTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        g_log = DialogLog{};
    }
    void TearDown() override
    {
        // IsWindow covers a dialog that was never created as well as one the test has already
        // destroyed. The dialog goes before the base class tears down, as m_parent is its owner.
        if (IsWindow(m_dialog))
            DestroyWindow(m_dialog);
        ControlTest::TearDown();
    }

    HWND Create(const DialogTemplate& t)
    {
        // 1234 comes back as the lParam of WM_INITDIALOG. The result is stored even when it is
        // null, so after a failed creation Item finds nothing and TearDown has nothing to destroy.
        m_dialog = CreateDialogIndirectParamW(nullptr, &t, m_parent, &LoggingProc, 1234);
        if (m_dialog)
            ShowWindow(m_dialog, SW_SHOW);
        return m_dialog;
    }

    // A key as the user types it, handed to the dialog manager as a message loop does.
    void Key(UINT vk, bool shift = false, WCHAR ch = 0, bool alt = false)
    {
        // Shift goes down before the key and up after it, each through Inject, so it counts as
        // held when the dialog manager handles the key.
        if (shift)
            Inject(VK_SHIFT, true, 0, false);
        Inject(vk, true, ch, alt);
        Inject(vk, false, ch, alt);
        if (shift)
            Inject(VK_SHIFT, false, 0, false);
    }
    // Each key is handled before the next one, as when the user types.
    void Inject(UINT vk, bool down, WCHAR ch, bool alt)
    {
        platform::user::InjectKey(vk, down, ch, alt);
        MSG msg{};
        // The queue is emptied before the next key goes in. A message that IsDialogMessageW has
        // taken is already handled and must not be dispatched again; the rest take the usual path.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(m_dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

    HWND m_dialog = nullptr;
};

TEST_F(DialogTemplateTest, ControlsFollowTheTemplateInDialogUnits)
{
    ASSERT_NE(Create(SettingsTemplate()), nullptr);
    wchar_t className[32] = {};
    GetClassNameW(m_dialog, className, 32);
    EXPECT_STREQ(className, WC_DIALOGW);
    EXPECT_EQ(TextOf(m_dialog), L"Settings");
    // The static has id -1, so it is reached by position: it must be both the first child and the
    // one directly before the edit.
    EXPECT_EQ(GetWindow(m_dialog, GW_CHILD), GetWindow(Item(1001), GW_HWNDPREV))
        << "template order";
    EXPECT_EQ(TextOf(Item(1002)), L"&Auto");
    EXPECT_EQ(GetDlgCtrlID(Item(1004)), 1004);
    EXPECT_TRUE(GetWindowLongPtrW(Item(1003), GWL_STYLE) & WS_GROUP);
    EXPECT_FALSE(IsWindowEnabled(Item(1005)));

    // The edit's template entry as edges: x 50 and y 7, then 50 + 60 = 110 and 7 + 14 = 21.
    // MapDialogRect turns them into pixels in place.
    RECT expected{50, 7, 110, 21};
    ASSERT_TRUE(MapDialogRect(m_dialog, &expected));
    RECT actual{};
    GetWindowRect(Item(1001), &actual);
    // The rectangle is passed as two points, its corners, to go from screen coordinates to the
    // dialog's client coordinates, in which the template places controls.
    MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
    // The template's cx and cy describe the client area; caption and frame come on top. With an
    // average character width of 6 pixels, for example, 200 units would be 200 * 6 / 4 = 300
    // pixels.
    RECT size{0, 0, 200, 120};
    MapDialogRect(m_dialog, &size);
    RECT client{};
    GetClientRect(m_dialog, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    EXPECT_GT(size.right, 200) << "a dialog unit is a quarter of a character width";

    LRESULT font = SendMessageW(m_dialog, WM_GETFONT, 0, 0);
    EXPECT_NE(font, 0);
    EXPECT_EQ(SendMessageW(Item(1001), WM_GETFONT, 0, 0), font) << "controls get the dialog font";
}

TEST_F(DialogTemplateTest, InitDialogComesAfterTheFontWithTheFirstTabStop)
{
    ASSERT_NE(Create(SettingsTemplate()), nullptr);
    auto font =
        std::find(g_log.messages.begin(), g_log.messages.end(), static_cast<UINT>(WM_SETFONT));
    auto init =
        std::find(g_log.messages.begin(), g_log.messages.end(), static_cast<UINT>(WM_INITDIALOG));
    ASSERT_NE(init, g_log.messages.end());
    // This also fails if WM_SETFONT never came: font would then be end(), which is not before
    // init.
    EXPECT_LT(font, init);
    EXPECT_EQ(g_log.initFocus, reinterpret_cast<WPARAM>(Item(1001)));
    EXPECT_EQ(g_log.initParam, 1234);
    EXPECT_EQ(GetFocus(), Item(1001)) << "TRUE from WM_INITDIALOG focuses the first tab stop";
    // Both start at 9, a value the two characters of "12" cannot give, so a call that writes
    // nothing is noticed.
    DWORD start = 9, end = 9;
    SendMessageW(Item(1001), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u) << "an edit that gets the focus this way has its text selected";
}

TEST_F(DialogTemplateTest, FalseFromInitDialogLeavesTheFocusAlone)
{
    g_log.initResult = FALSE;
    HWND other = MakeControl(WC_EDITW, L"", 0, 5, m_parent);
    SetFocus(other);
    DialogTemplate t = SettingsTemplate();
    // Called directly instead of through Create, so no ShowWindow follows that could activate the
    // dialog and move the focus before it is checked.
    m_dialog = CreateDialogIndirectParamW(nullptr, &t, m_parent, &LoggingProc, 0);
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_EQ(GetFocus(), other);
}

TEST_F(DialogTemplateTest, TabSkipsControlsWithoutTabStopAndWraps)
{
    ASSERT_NE(Create(SettingsTemplate()), nullptr);
    SetFocus(Item(1001));
    std::vector<int> order;
    // Starting from 1001, four presses visit the other tab stops and the fifth wraps round. Radios
    // 1004 to 1006 are passed over because only 1003 carries WS_TABSTOP.
    for (int i = 0; i < 5; ++i) {
        Key(VK_TAB, false, L'\t');
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{1002, 1003, IDOK, IDCANCEL, 1001}));
    Key(VK_TAB, true, L'\t');
    EXPECT_EQ(GetFocus(), Item(IDCANCEL)) << "Shift+Tab goes back";
}

TEST_F(DialogTemplateTest, ArrowsMoveWithinTheGroupAndCheckAutoRadios)
{
    ASSERT_NE(Create(SettingsTemplate()), nullptr);
    // The path from here is 1003, 1004, 1006, back to 1003, then up to 1006. Moving also checks
    // the new radio and unchecks the one before.
    SetFocus(Item(1003));
    Key(VK_DOWN);
    EXPECT_EQ(GetFocus(), Item(1004));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 1004), BST_CHECKED);
    Key(VK_DOWN);
    EXPECT_EQ(GetFocus(), Item(1006)) << "a disabled radio is skipped";
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 1004), BST_UNCHECKED);
    Key(VK_DOWN);
    EXPECT_EQ(GetFocus(), Item(1003)) << "the group wraps, the static after it is another group";
    Key(VK_UP);
    EXPECT_EQ(GetFocus(), Item(1006));
}

TEST_F(DialogTemplateTest, EnterEscapeAndTheDefaultButton)
{
    ASSERT_NE(Create(SettingsTemplate()), nullptr);
    SetFocus(Item(1001));
    // Enter in the edit presses the default button IDOK, and Escape gives IDCANCEL. The dialog
    // stays open in between because LoggingProc only records the clicks.
    Key(VK_RETURN, false, L'\r');
    Key(VK_ESCAPE, false, 0x1B);
    SetFocus(Item(IDCANCEL));
    Key(VK_RETURN, false, L'\r');
    EXPECT_EQ(g_log.commands, (std::vector<int>{IDOK, IDCANCEL, IDCANCEL}))
        << "Enter on a focused push button presses that button";

    EXPECT_EQ(SendMessageW(m_dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    // The new default shows in the button styles too: OK becomes a plain push button and Cancel
    // the default one. BS_TYPEMASK cuts the type out of the other style bits.
    SendMessageW(m_dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessageW(m_dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_EQ(GetWindowLongPtrW(Item(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLongPtrW(Item(IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    g_log.commands.clear();
    // The focus has to leave Cancel first; there, Enter would press it whatever the default is,
    // and the check would prove nothing.
    SetFocus(Item(1001));
    Key(VK_RETURN, false, L'\r');
    EXPECT_EQ(g_log.commands, (std::vector<int>{IDCANCEL}));
}

TEST_F(DialogTemplateTest, MnemonicsClickButtonsAndStaticsPassTheFocusOn)
{
    ASSERT_NE(Create(SettingsTemplate()), nullptr);
    SetFocus(Item(IDOK));
    Key('A', false, L'a', true);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 1002), BST_CHECKED);
    EXPECT_EQ(g_log.commands, (std::vector<int>{1002}));
    // A static cannot take the focus, so Alt+W lands on the edit that follows it.
    Key('W', false, L'w', true);
    EXPECT_EQ(GetFocus(), Item(1001));
}

struct IntCase {
    const wchar_t* text;
    BOOL isSigned;
    // Whether GetDlgItemInt should report success. When it does not, the expected value is 0.
    BOOL translated;
    UINT value;
};

TEST_F(DialogTemplateTest, ItemHelpers)
{
    ASSERT_NE(Create(SettingsTemplate()), nullptr);
    // The limits depend on isSigned: 4294967295 is the largest unsigned value, while 2147483648 is
    // one above the largest signed one and is refused. A minus sign fails when unsigned, blanks
    // around the number are accepted, and a trailing letter or an empty text fails.
    const IntCase cases[] = {
        {L" 42 ", TRUE, TRUE, 42},       {L"-7", TRUE, TRUE, static_cast<UINT>(-7)},
        {L"-7", FALSE, FALSE, 0},        {L"12a", TRUE, FALSE, 0},
        {L"", FALSE, FALSE, 0},          {L"4294967295", FALSE, TRUE, 4294967295u},
        {L"2147483648", TRUE, FALSE, 0},
    };
    for (const IntCase& c : cases) {
        SetDlgItemTextW(m_dialog, 1001, c.text);
        // Starts as the opposite of the expected flag, so a call that leaves it untouched fails
        // the check.
        BOOL translated = !c.translated;
        EXPECT_EQ(GetDlgItemInt(m_dialog, 1001, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    // The signed flag makes this "-15"; read as unsigned, the same bits would be 4294967281.
    SetDlgItemInt(m_dialog, 1001, static_cast<UINT>(-15), TRUE);
    wchar_t text[8] = {};
    EXPECT_EQ(GetDlgItemTextW(m_dialog, 1001, text, 8), 3u);
    EXPECT_STREQ(text, L"-15");
    // For an id that does not exist the buffer is emptied too; it still held "-15" from the call
    // before.
    EXPECT_EQ(GetDlgItemTextW(m_dialog, 4242, text, 8), 0u);
    EXPECT_STREQ(text, L"");

    // The target 1005 is disabled, yet it can be checked by code; only the user is kept from it.
    ASSERT_TRUE(CheckRadioButton(m_dialog, 1003, 1006, 1005));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 1005), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, 1003), BST_UNCHECKED);
    CheckDlgButton(m_dialog, 1002, BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, 1002, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(DialogTemplateTest, UnknownControlClassFailsUnlessAsked)
{
    DialogTemplate t = SettingsTemplate();
    t.items.push_back(MakeItem(L"NoSuchClass", 2000, L"", 0, 0, 0, 10, 10));
    EXPECT_EQ(Create(t), nullptr);
    // The same template again, now with the flag: the item of unknown class is left out and the
    // others are still created.
    t.style |= DS_NOFAILCREATE;
    ASSERT_NE(Create(t), nullptr);
    EXPECT_EQ(GetDlgItem(m_dialog, 2000), nullptr);
    EXPECT_NE(GetDlgItem(m_dialog, IDOK), nullptr);
}

TEST_F(DialogTemplateTest, ResourceDialogOfTheLanguageModule)
{
    resource_test::LoadedModule english(L"Lan_0.dll");
    ASSERT_NE(english.Get(), nullptr);
    m_dialog = CreateDialogParamW(english.Get(), MAKEINTRESOURCEW(224), m_parent, &LoggingProc, 0);
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_EQ(TextOf(m_dialog), L"About Scopyra Viewer");
    EXPECT_EQ(TextOf(GetDlgItem(m_dialog, 1124)), L"Scopyra Viewer");
    // The icon's id is -1, so it is found as the first child and not by its id.
    HWND icon = GetWindow(m_dialog, GW_CHILD);
    EXPECT_EQ(GetDlgCtrlID(icon), -1);
    EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0) << "the static shows the module's icon 128";
    EXPECT_EQ(SendMessageW(m_dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    // m_dialog keeps the dead handle, which the IsWindow check in TearDown filters out.
    DestroyWindow(m_dialog);
    EXPECT_EQ(CreateDialogParamW(english.Get(), MAKEINTRESOURCEW(999), m_parent, &LoggingProc, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

} // namespace
