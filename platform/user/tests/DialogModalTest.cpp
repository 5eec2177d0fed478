// Modal dialogs and message boxes answered through the dialog hook, and strict mode.
#include "ControlTestSupport.h"
#include "ResourceTestSupport.h"

#include <atomic>
#include <thread>

using namespace controltest;
using namespace platform::user;

namespace {

// Adds the child, visible and tab stop styles to whatever the caller passes, so a test that wants
// a different control changes the finished item. Positions and the fixed size of 50 by 14 are in
// dialog units.
DialogItemTemplate Control(const wchar_t* cls, int id, const wchar_t* text, DWORD style, short x,
                           short y)
{
    DialogItemTemplate item;
    item.className = cls;
    item.id = id;
    item.text = text;
    item.style = style | WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    item.x = x;
    item.y = y;
    item.cx = 50;
    item.cy = 14;
    return item;
}

DialogTemplate NameTemplate()
{
    DialogTemplate t;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION;
    t.cx = 160;
    t.cy = 60;
    t.caption = L"Name";
    t.fontFace = L"MS Sans Serif";
    t.pointSize = 8;
    // The order matters to the tests: items[1] is the OK button, which one of them disables by
    // index.
    t.items = {Control(L"EDIT", 1055, L"initial", ES_AUTOHSCROLL, 7, 7),
               Control(L"BUTTON", IDOK, L"OK", BS_DEFPUSHBUTTON, 50, 40),
               Control(L"BUTTON", IDCANCEL, L"Cancel", BS_PUSHBUTTON, 104, 40)};
    return t;
}

// A dialog procedure in the way the system writes them: OK validates the name (a message box
// for an empty one, the dialog stays open) and ends with IDOK.
struct NameDialog {
    std::wstring name;
    // Set when OK arrives, not during WM_INITDIALOG. It starts as true, so a run in which OK never
    // reaches the procedure cannot pass the check that the owner was disabled.
    bool ownerEnabledDuringInit = true;
    HWND owner = nullptr;
};

// The pointer passed at creation is kept in DWLP_USER from WM_INITDIALOG on. Messages that arrive
// earlier read a null state, which does no harm because only the OK branch uses it.
INT_PTR CALLBACK NameProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<NameDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            state->ownerEnabledDuringInit = state->owner && IsWindowEnabled(state->owner);
            wchar_t text[64] = {};
            GetDlgItemTextW(dialog, 1055, text, 64);
            // An empty name opens a nested message box and returns without EndDialog, so the
            // dialog goes on waiting after the box is closed.
            if (!text[0]) {
                MessageBoxW(dialog, L"No Name", L"Name", MB_OK | MB_ICONWARNING);
                return TRUE;
            }
            state->name = text;
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

class ModalTest : public ControlTest {};

TEST_F(ModalTest, AnswerSetsControlsAndPressesOk)
{
    DialogTemplate t = NameTemplate();
    NameDialog state;
    state.owner = m_parent;
    std::wstring seen;
    // The answer must be registered first, since the dialog call below does not return until the
    // dialog has ended. The key 77 matches the id given there, the returned value is the button to
    // press, and the last argument limits the number of uses.
    AnswerDialog(
        77,
        [&](HWND dialog) {
            seen = TextOf(GetDlgItem(dialog, 1055));
            SetDlgItemTextW(dialog, 1055, L"Scale 1");
            return IDOK;
        },
        1);
    INT_PTR result =
        DialogBoxTemplate(nullptr, t, 77, m_parent, &NameProc, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(seen, L"initial") << "the answer runs after WM_INITDIALOG, on the dialog's controls";
    EXPECT_EQ(state.name, L"Scale 1");
    EXPECT_FALSE(state.ownerEnabledDuringInit) << "the owner is disabled while the dialog runs";
    EXPECT_TRUE(IsWindowEnabled(m_parent)) << "and enabled again after";
    auto shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ShownKind::Dialog);
    EXPECT_EQ(shown[0].templateId, 77);
    EXPECT_EQ(shown[0].caption, L"Name");
    // The record holds the text from before the answer ran: "initial", although the answer then
    // typed "Scale 1".
    EXPECT_EQ(shown[0].ControlText(1055), L"initial");
    EXPECT_EQ(shown[0].ControlText(IDCANCEL), L"Cancel");
    EXPECT_TRUE(shown[0].answered);
    EXPECT_EQ(shown[0].result, IDOK);
}

TEST_F(ModalTest, NestedMessageBoxIsAnsweredAndADialogLeftOpenIsEndedInStrictMode)
{
    DialogTemplate t = NameTemplate();
    NameDialog state;
    // The answer empties the field and presses OK, which leads to the warning box. With its single
    // use spent, nothing is left to answer the dialog that validation keeps open.
    AnswerDialog(
        78,
        [](HWND dialog) {
            SetDlgItemTextW(dialog, 1055, L"");
            return IDOK;
        },
        1);
    AnswerMessageBox(ChooseButton(IDOK), 1);
    INT_PTR result =
        DialogBoxTemplate(nullptr, t, 78, m_parent, &NameProc, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(result, IDCANCEL) << "validation kept it open; strict mode ended it";
    auto shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    // The nested box is listed before the dialog that opened it, so the indexes do not follow the
    // order of opening.
    EXPECT_EQ(shown[0].kind, ShownKind::MessageBox);
    EXPECT_EQ(shown[0].text, L"No Name");
    EXPECT_EQ(shown[0].flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(shown[0].result, IDOK);
    EXPECT_EQ(shown[1].templateId, 78);
    EXPECT_EQ(shown[1].result, IDCANCEL);
}

TEST_F(ModalTest, UnansweredDialogEndsWithCancelInStrictMode)
{
    DialogTemplate t = NameTemplate();
    NameDialog state;
    EXPECT_EQ(
        DialogBoxTemplate(nullptr, t, 79, m_parent, &NameProc, reinterpret_cast<LPARAM>(&state)),
        IDCANCEL);
    auto shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].answered);
    EXPECT_EQ(shown[0].ControlText(1055), L"initial")
        << "the record tells what was left unanswered";
}

TEST_F(ModalTest, AnswersAreMatchedByIdAndCounted)
{
    DialogTemplate t = NameTemplate();
    NameDialog state;
    AnswerDialog(80, PressButton(IDCANCEL), 1);
    // Without a count this answer stays in force. It serves the second run of 80, once the
    // specific answer is spent, and also 81; OK succeeds there because the field holds "initial".
    AnswerDialog(kAnyTemplate, PressButton(IDOK));
    EXPECT_EQ(
        DialogBoxTemplate(nullptr, t, 80, m_parent, &NameProc, reinterpret_cast<LPARAM>(&state)),
        IDCANCEL);
    EXPECT_EQ(
        DialogBoxTemplate(nullptr, t, 80, m_parent, &NameProc, reinterpret_cast<LPARAM>(&state)),
        IDOK)
        << "the one-time answer is used up";
    EXPECT_EQ(
        DialogBoxTemplate(nullptr, t, 81, m_parent, &NameProc, reinterpret_cast<LPARAM>(&state)),
        IDOK);
}

TEST_F(ModalTest, DisabledButtonCannotBePressed)
{
    DialogTemplate t = NameTemplate();
    // The answer asks for a button the user could not press, so it has no effect and strict mode
    // cancels. The empty name shows that the OK branch never ran.
    t.items[1].style |= WS_DISABLED;
    NameDialog state;
    AnswerDialog(82, PressButton(IDOK), 1);
    EXPECT_EQ(
        DialogBoxTemplate(nullptr, t, 82, m_parent, &NameProc, reinterpret_cast<LPARAM>(&state)),
        IDCANCEL);
    EXPECT_TRUE(state.name.empty());
}

INT_PTR CALLBACK EndAtOnceProc(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        EndDialog(dialog, 5);
        return TRUE;
    }
    return FALSE;
}

TEST_F(ModalTest, EndDialogInInitDialogReturnsWithoutWaiting)
{
    DialogTemplate t = NameTemplate();
    // No answer is registered: the dialog ends itself while it is being set up, and the value 5
    // given to EndDialog comes back unchanged.
    EXPECT_EQ(DialogBoxTemplate(nullptr, t, 83, m_parent, &EndAtOnceProc, 0), 5);
}

TEST_F(ModalTest, ResourceDialogIsKnownByItsId)
{
    resource_test::LoadedModule english(L"Lan_0.dll");
    ASSERT_NE(english.Get(), nullptr);
    // For a dialog loaded from a module, the resource number is the key that answers are matched
    // against.
    AnswerDialog(157, PressButton(IDCANCEL), 1);
    NameDialog state;
    INT_PTR result = DialogBoxParamW(english.Get(), MAKEINTRESOURCEW(157), m_parent, &NameProc,
                                     reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 157);
    // The module has no dialog 4711, so creation fails with -1 and the procedure is never called
    // with its null state.
    EXPECT_EQ(DialogBoxParamW(english.Get(), MAKEINTRESOURCEW(4711), m_parent, &NameProc, 0), -1);
}

struct BoxCase {
    UINT type;
    std::vector<int> buttons;
    // What the call returns when no answer is registered. It is not simply Cancel: Yes/No has no
    // such button and gives IDNO, and Abort/Retry/Ignore gives IDABORT.
    int strictResult;
};

TEST_F(ModalTest, MessageBoxButtonsAndStrictResults)
{
    const BoxCase cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
        {MB_RETRYCANCEL | MB_ICONERROR, {IDRETRY, IDCANCEL}, IDCANCEL},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.type);
        // Clears the records of the previous case, so that each pass sees exactly one box.
        ResetDialogHook();
        EXPECT_EQ(MessageBoxW(m_parent, L"Text", L"Caption", c.type), c.strictResult);
        auto shown = ShownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_FALSE(shown[0].answered);
        std::vector<int> buttons;
        for (const ShownControl& control : shown[0].controls) {
            // A box also records controls that are not buttons, so these are filtered out. The
            // comparison covers the order of the buttons as well as their ids.
            if (control.className == WC_BUTTONW)
                buttons.push_back(control.id);
        }
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(shown[0].caption, L"Caption");
    }
}

TEST_F(ModalTest, MessageBoxAnswerAndCloseRules)
{
    AnswerMessageBox([](const ShownDialog& box) { return box.text == L"Delete?" ? IDYES : IDNO; },
                     2);
    EXPECT_EQ(MessageBoxW(m_parent, L"Delete?", nullptr, MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(m_parent, L"Other", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(ShownDialogs()[0].caption, L"Error") << "a box without caption is titled Error";

    // Closing a box: OK for a box with only OK, nothing for Yes/No (strict mode ends it).
    AnswerMessageBox(
        [](const ShownDialog& box) {
            // The close is posted, not sent, so it is handled after this function has returned.
            // Returning 0 presses no button, which leaves WM_CLOSE as the only thing that can end
            // the box. The two captions, Info and Ask, let each box be found by its title.
            PostMessageW(FindWindowW(WC_DIALOGW, box.caption.c_str()), WM_CLOSE, 0, 0);
            return 0;
        },
        2);
    EXPECT_EQ(MessageBoxW(m_parent, L"Only OK", L"Info", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(m_parent, L"Yes or no", L"Ask", MB_YESNO), IDNO);
    EXPECT_FALSE(ShownDialogs().back().controls.empty());
}

TEST_F(ModalTest, MessageBoxOfAnotherThreadIsAnsweredOnThatThread)
{
    // Written on the worker thread while this one polls it, hence atomic. The plain variables
    // result and worker are read only after the join, which makes their values visible here.
    std::atomic<DWORD> answeredOn{0};
    AnswerMessageBox(
        [&](const ShownDialog&) {
            answeredOn = GetCurrentThreadId();
            return IDYES;
        },
        1);
    int result = 0;
    DWORD worker = 0;
    std::thread box([&] {
        worker = GetCurrentThreadId();
        result = MessageBoxW(nullptr, L"Can't Open Device!", L"Error", MB_YESNO);
    });
    // The Qt thread keeps running while the box's own loop runs on its thread.
    while (!answeredOn.load())
        PumpPending();
    // The loop above ends as soon as the answer runs, when the box may still be closing; joining
    // waits until its result has been stored.
    box.join();
    EXPECT_EQ(result, IDYES);
    EXPECT_EQ(answeredOn.load(), worker);
}

} // namespace
