// Buttons, statics and edit controls through their messages: the Windows results and the
// notifications the parent receives, without any user input.
#include "ControlTestSupport.h"

using namespace controltest;

namespace {

class ButtonTest : public ControlTest {};

// Each entry of statesAfterClicks stands for one BM_CLICK, so its length is also the number of
// clicks sent and of BN_CLICKED notifications expected.
struct CheckCase {
    DWORD style;
    std::vector<UINT> statesAfterClicks; // BM_GETCHECK after each BM_CLICK
};

TEST_F(ButtonTest, ClickChangesOnlyAutoButtonsAndAlwaysNotifies)
{
    // Every button starts unchecked. An auto style steps its own state: BS_AUTO3STATE goes
    // checked, indeterminate and back to unchecked, so three clicks make a full round. The
    // non-auto styles only report the click and stay unchecked, since nothing here answers with
    // BM_SETCHECK.
    const CheckCase cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_3STATE, {BST_UNCHECKED}},
        {BS_PUSHBUTTON, {BST_UNCHECKED}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.style);
        HWND button = MakeControl(WC_BUTTONW, L"&Check", c.style | WS_TABSTOP, 1001, m_parent);
        ASSERT_NE(button, nullptr);
        // Drops whatever creation sent, so the count below holds clicks only.
        Parent().Clear();
        for (UINT expected : c.statesAfterClicks) {
            SendMessageW(button, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected));
        }
        auto clicks = Parent().Of(WM_COMMAND, BN_CLICKED);
        // Also holds for the styles whose state never changed. It must be an ASSERT, because
        // front() on an empty vector is undefined.
        ASSERT_EQ(clicks.size(), c.statesAfterClicks.size());
        EXPECT_EQ(clicks.front().id, 1001);
        EXPECT_EQ(clicks.front().from, button);
        DestroyWindow(button);
    }
}

TEST_F(ButtonTest, AutoRadioClearsItsGroupOnly)
{
    // WS_GROUP opens a group that runs to the next control with WS_GROUP: A and B form one group,
    // C starts another.
    HWND first = MakeControl(WC_BUTTONW, L"A", BS_AUTORADIOBUTTON | WS_GROUP, 1, m_parent, 10, 10);
    HWND second = MakeControl(WC_BUTTONW, L"B", BS_AUTORADIOBUTTON, 2, m_parent, 10, 40);
    HWND third = MakeControl(WC_BUTTONW, L"C", BS_AUTORADIOBUTTON | WS_GROUP, 3, m_parent, 10, 70);
    // The styles passed above have no WS_TABSTOP, so the bit checked on A below comes from
    // BM_SETCHECK itself.
    SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(third, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(GetWindowLongPtrW(first, GWL_STYLE) & WS_TABSTOP)
        << "a checked radio is its group's tab stop";

    // Unlike BM_SETCHECK, a click runs the automatic part: B becomes checked, and A loses both its
    // check and its tab stop.
    SendMessageW(second, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(third, BM_GETCHECK, 0, 0), BST_CHECKED)
        << "another group keeps its check";
    EXPECT_FALSE(GetWindowLongPtrW(first, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, DisabledButtonIgnoresClickAndStateReportsPushAndFocus)
{
    HWND button = MakeControl(WC_BUTTONW, L"Go", BS_PUSHBUTTON | WS_TABSTOP, 7, m_parent);
    EnableWindow(button, FALSE);
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(Parent().Of(WM_COMMAND, BN_CLICKED).empty());
    EnableWindow(button, TRUE);
    // BM_SETSTATE changes the pushed look only; it is no click.
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SetFocus(button);
    EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_FOCUS);
    // The dialog manager finds the default button through this answer, so it has to follow the
    // button's type when BM_SETSTYLE changes it at run time.
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

class StaticTest : public ControlTest {};

TEST_F(StaticTest, IconAndNotify)
{
    HWND icon = MakeControl(WC_STATICW, L"", SS_ICON, 10, m_parent);
    HICON stock = LoadIconW(nullptr, IDI_WARNING);
    ASSERT_NE(stock, nullptr);
    // STM_SETICON returns the icon it replaces, and a new static has none, hence 0. The stock icon
    // is shared by the system, so the test does not destroy it.
    EXPECT_EQ(SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(stock), 0), 0);
    EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(stock));
    // Without SS_NOTIFY a static lets the mouse through to the window below; with it, as on the
    // label that follows, it answers HTCLIENT and can be clicked.
    EXPECT_EQ(SendMessageW(icon, WM_NCHITTEST, 0, 0), HTTRANSPARENT);

    HWND text = MakeControl(WC_STATICW, L"Label", SS_NOTIFY, 11, m_parent);
    EXPECT_EQ(SendMessageW(text, WM_NCHITTEST, 0, 0), HTCLIENT);
    // The press alone produces STN_CLICKED; no button-up message is sent.
    SendMessageW(text, WM_LBUTTONDOWN, 0, 0);
    ASSERT_EQ(Parent().Of(WM_COMMAND, STN_CLICKED).size(), 1u);
    EXPECT_EQ(Parent().Of(WM_COMMAND, STN_CLICKED).front().id, 11);
}

class EditTest : public ControlTest {};

TEST_F(EditTest, SetTextNotifiesSingleLineOnly)
{
    HWND single = MakeControl(WC_EDITW, L"", ES_AUTOHSCROLL, 20, m_parent);
    HWND multi = MakeControl(WC_EDITW, L"", ES_MULTILINE, 21, m_parent);
    Parent().Clear();
    SetWindowTextW(single, L"12");
    SetWindowTextW(multi, L"a\r\nb");
    // Two texts were set but only two codes are expected, both from the single-line edit:
    // EN_UPDATE first, then EN_CHANGE. The multi-line edit was set last, yet the last note still
    // has id 20.
    auto codes = Parent().Codes(WM_COMMAND);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], static_cast<UINT>(EN_UPDATE));
    EXPECT_EQ(codes[1], static_cast<UINT>(EN_CHANGE));
    EXPECT_EQ(Parent().Notes().back().id, 20);
    EXPECT_EQ(TextOf(multi), L"a\r\nb");
    EXPECT_FALSE(SendMessageW(single, EM_GETMODIFY, 0, 0)) << "WM_SETTEXT clears the modify flag";
}

// start and end go to EM_SETSEL as given; the want fields are what EM_GETSEL reports, with the
// smaller position first.
struct SelCase {
    int start, end;
    DWORD wantStart, wantEnd;
};

TEST_F(EditTest, SetSelFollowsTheWindowsRules)
{
    HWND edit = MakeControl(WC_EDITW, L"hello", 0, 20, m_parent);
    // For the five characters of "hello": 4,2 is put in order as 2,4; an end of -1 means the end
    // of the text, so 0,-1 selects everything; 99 is cut to 5. A start of -1 leaves an empty
    // selection at 5, which is both the text's end and the end of the selection left by the row
    // before.
    const SelCase cases[] = {
        {1, 3, 1, 3}, {4, 2, 2, 4}, {0, -1, 0, 5}, {2, 99, 2, 5}, {-1, 0, 5, 5},
    };
    for (const SelCase& c : cases) {
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        DWORD start = 0, end = 0;
        // EM_GETSEL answers twice, through the two pointers and packed into the result with 16
        // bits for each position.
        LRESULT packed = SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                      reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.wantStart) << c.start << "," << c.end;
        EXPECT_EQ(end, c.wantEnd) << c.start << "," << c.end;
        EXPECT_EQ(packed, MAKELRESULT(c.wantStart, c.wantEnd));
    }
}

TEST_F(EditTest, ReplaceSelAndTypingSetModifyAndNotify)
{
    HWND edit = MakeControl(WC_EDITW, L"abcdef", 0, 22, m_parent);
    // Selects "cd", so the replacement gives "ab" + "XY" + "ef" and leaves the caret behind the
    // new text, at 2 + 2 = 4.
    SendMessageW(edit, EM_SETSEL, 2, 4);
    Parent().Clear();
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"XY"));
    EXPECT_EQ(TextOf(edit), L"abXYef");
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 4u);
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(Parent().Of(WM_COMMAND, EN_CHANGE).size(), 1u);

    // Typing at 4 gives "abXY!ef"; the first backspace takes the '!' away, the second the 'Y'.
    // Undo brings the 'Y' back but leaves the earlier replacement in place.
    SendMessageW(edit, WM_CHAR, L'!', 0);
    SendMessageW(edit, WM_CHAR, L'\b', 0);
    SendMessageW(edit, WM_CHAR, L'\b', 0);
    EXPECT_EQ(TextOf(edit), L"abXef");
    EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), L"abXYef");
}

TEST_F(EditTest, LimitNumberAndReadOnlyRefuseTyping)
{
    HWND edit = MakeControl(WC_EDITW, L"", ES_NUMBER, 23, m_parent);
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 3);
    // '1', '2' and '3' fill the limit, 'a' is refused as no digit, and '4' is refused for length.
    // Only the last raises EN_MAXTEXT, hence one notification.
    for (wchar_t ch : std::wstring(L"1a234"))
        SendMessageW(edit, WM_CHAR, ch, 0);
    EXPECT_EQ(TextOf(edit), L"123");
    EXPECT_EQ(Parent().Of(WM_COMMAND, EN_MAXTEXT).size(), 1u);
    SetWindowTextW(edit, L"longer than three");
    EXPECT_EQ(TextOf(edit), L"longer than three") << "the limit holds for typing only";

    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
    SendMessageW(edit, WM_CHAR, L'9', 0);
    EXPECT_EQ(TextOf(edit), L"longer than three");
}

TEST_F(EditTest, MultiLineLinesCountCrLfPairs)
{
    HWND edit = MakeControl(WC_EDITW, L"", ES_MULTILINE, 24, m_parent);
    // CR and LF count as characters: "one" is 0 to 2, its line end 3 and 4, "two words" 5 to 13,
    // its line end 14 and 15, and the empty third line starts at 16.
    SetWindowTextW(edit, L"one\r\ntwo words\r\n\r\nlast");
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 5);
    // EM_LINELENGTH takes a character index, not a line number; 6 lies inside "two words".
    EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, 6, 0), 9);
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 16, 0), 2);
    wchar_t line[16] = {};
    // EM_GETLINE reads the buffer's size from its first word and adds no terminator, so the text
    // below is built with an explicit length.
    line[0] = 15;
    LRESULT copied = SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(copied, 9);
    EXPECT_EQ(std::wstring(line, 9), L"two words");
    // Puts the caret behind "one"; the single '\r' typed there is stored as a CR LF pair.
    SendMessageW(edit, EM_SETSEL, 3, 3);
    SendMessageW(edit, WM_CHAR, L'\r', 0);
    EXPECT_EQ(TextOf(edit), L"one\r\n\r\ntwo words\r\n\r\nlast");
}

TEST_F(EditTest, FocusChangesNotify)
{
    HWND first = MakeControl(WC_EDITW, L"", 0, 25, m_parent, 10, 10);
    HWND second = MakeControl(WC_EDITW, L"", 0, 26, m_parent, 10, 40);
    SetFocus(first);
    // Forgets the first edit's own EN_SETFOCUS, so that one of each code is left for the move.
    Parent().Clear();
    SetFocus(second);
    auto kill = Parent().Of(WM_COMMAND, EN_KILLFOCUS);
    auto set = Parent().Of(WM_COMMAND, EN_SETFOCUS);
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(kill.front().id, 25);
    EXPECT_EQ(set.front().id, 26);
}

TEST_F(EditTest, CopyAndPasteGoThroughTheClipboard)
{
    HWND from = MakeControl(WC_EDITW, L"copy me", 0, 27, m_parent, 10, 10);
    HWND to = MakeControl(WC_EDITW, L"", 0, 28, m_parent, 10, 40);
    // Selects only "copy", so the pasted text shows that WM_COPY takes the selection and not the
    // whole text.
    SendMessageW(from, EM_SETSEL, 0, 4);
    SendMessageW(from, WM_COPY, 0, 0);
    SendMessageW(to, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(to), L"copy");
}

} // namespace
