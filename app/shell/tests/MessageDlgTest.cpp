// CMessageDlg from template 157 of both language libraries: how it grows to its text, which
// buttons each form shows and what pressing them returns, answered through the dialog hook.
#include "CMessageDlg.h"
#include "StartupFixture.h"

#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_text.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace shelltest {
namespace {

// What the dialog looked like once initialised: rectangles in the dialog's client coordinates
// (the dialog's own in screen coordinates) and which buttons were visible.
struct Layout {
    RECT dialog{};
    RECT text{};
    RECT ok{};
    RECT cancel{};
    RECT singleOk{};
    bool okVisible = false;
    bool cancelVisible = false;
    bool singleOkVisible = false;
    std::wstring caption;
    std::wstring shownText;
};

// Converts both corners separately, because GetWindowRect answers in screen coordinates and
// ScreenToClient takes one point at a time. The result no longer depends on where the dialog
// stands, so rectangles of two runs can be compared.
RECT ChildRect(HWND hDlg, int nID)
{
    RECT rect{};
    HWND hCtrl = ::GetDlgItem(hDlg, nID);
    ::GetWindowRect(hCtrl, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ::ScreenToClient(hDlg, &corners[0]);
    ::ScreenToClient(hDlg, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Runs the dialog, records its layout and presses nButton; the DoModal result.
INT_PTR RunDialog(const wchar_t* pszText, BOOL bTwoButtons, int nButton, Layout* pLayout)
{
    // The answer is registered before DoModal, which does not return until the dialog is closed.
    // The callback holds nButton and pLayout by reference; both outlive it, since DoModal runs
    // inside this function.
    platform::user::AnswerDialog(
        CMessageDlg::IDD,
        [&](HWND hDlg) {
            ::GetWindowRect(hDlg, &pLayout->dialog);
            pLayout->text = ChildRect(hDlg, CMessageDlg::IDC_MESSAGE_TEXT);
            pLayout->ok = ChildRect(hDlg, IDOK);
            pLayout->cancel = ChildRect(hDlg, IDCANCEL);
            pLayout->singleOk = ChildRect(hDlg, CMessageDlg::IDC_SINGLE_OK);
            // IsWindowVisible is true only if the parent windows are visible too, so the three
            // flags rely on the dialog already being shown when the callback runs.
            pLayout->okVisible = ::IsWindowVisible(::GetDlgItem(hDlg, IDOK));
            pLayout->cancelVisible = ::IsWindowVisible(::GetDlgItem(hDlg, IDCANCEL));
            pLayout->singleOkVisible =
                ::IsWindowVisible(::GetDlgItem(hDlg, CMessageDlg::IDC_SINGLE_OK));
            // Both texts go through this buffer, so each is copied into the layout before the next
            // call overwrites it. It holds 511 characters and the terminator; a longer text would
            // be cut and no longer equal the one passed in.
            WCHAR text[512] = {};
            ::GetWindowTextW(hDlg, text, 512);
            pLayout->caption = text;
            ::GetDlgItemTextW(hDlg, CMessageDlg::IDC_MESSAGE_TEXT, text, 512);
            pLayout->shownText = text;
            return nButton;
        },
        1);
    CMessageDlg dlg(pszText, L"Scopyra", bTwoButtons);
    return dlg.DoModal();
}

// The size the text needs in a memory DC's default font.
SIZE Needed(const std::wstring& text)
{
    // An empty text needs no room, so no DC is made and the growth worked out from this size is
    // zero on both axes.
    if (text.empty())
        return SIZE{0, 0};
    HDC hdc = ::CreateCompatibleDC(nullptr);
    // DT_CALCRECT writes the measured size into rect and draws nothing. Without DT_WORDBREAK a
    // long text is not wrapped, so the width is that of the longest line; without DT_SINGLELINE a
    // newline starts a new line and adds to the height.
    RECT rect{};
    ::DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT);
    ::DeleteDC(hdc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

int Width(const RECT& r)
{
    return r.right - r.left;
}
int Height(const RECT& r)
{
    return r.bottom - r.top;
}

struct TextCase {
    const char* pszName;
    std::wstring text;
};

// Runs each test for a pair of language index and text. The two scopes are members, so they are
// set up before SetUp and end in reverse order after the test body, the hook before the language.
class MessageDlgTest : public ::testing::TestWithParam<std::tuple<int, TextCase>> {
protected:
    void SetUp() override { platform::user::EnsureApplication(); }

    ScopedLanguage m_language{std::get<0>(GetParam())};
    platform::user::DialogHookScope m_hook;
};

// Runs the dialog twice in the same language: the empty text gives the unchanged template layout,
// the case's text the grown one. Every expectation is a difference between the two, so no pixel
// size of the template is written down here.
TEST_P(MessageDlgTest, GrowsToItsTextAndKeepsTheButtonsCentred)
{
    ASSERT_TRUE(m_language.Loaded());
    const std::wstring& text = std::get<1>(GetParam()).text;
    Layout empty;
    ASSERT_EQ(RunDialog(L"", TRUE, IDOK, &empty), IDOK);
    Layout grown;
    ASSERT_EQ(RunDialog(text.c_str(), TRUE, IDOK, &grown), IDOK);

    const SIZE needed = Needed(text);
    // Growth is only what the text control lacks, never negative. A text 500 wide in a control 300
    // wide gives dx = 200; a text 40 wide gives max(0, -260) = 0 and the dialog keeps its width.
    const int dx = std::max(0, static_cast<int>(needed.cx) - Width(empty.text));
    const int dy = std::max(0, static_cast<int>(needed.cy) - Height(empty.text));
    // The growth keeps the dialog's place; the class library then centres the modal dialog,
    // so both stand centred on the same point.
    EXPECT_NEAR(grown.dialog.left + Width(grown.dialog) / 2,
                empty.dialog.left + Width(empty.dialog) / 2, 1);
    // The tolerance of one pixel, here and for the horizontal centre, covers integer halving: a
    // width of 301 gives 150, so the computed centre can be off by one when the growth is odd.
    EXPECT_NEAR(grown.dialog.top + Height(grown.dialog) / 2,
                empty.dialog.top + Height(empty.dialog) / 2, 1);
    EXPECT_EQ(Width(grown.dialog), Width(empty.dialog) + dx);
    EXPECT_EQ(Height(grown.dialog), Height(empty.dialog) + dy);
    EXPECT_EQ(grown.text.left, empty.text.left);
    EXPECT_EQ(grown.text.top, empty.text.top);
    EXPECT_EQ(Width(grown.text), Width(empty.text) + dx);
    EXPECT_EQ(Height(grown.text), Height(empty.text) + dy);
    // All three buttons are checked, including the single OK button that the two-button form
    // hides, because the growth has to move hidden controls as well.
    for (auto [before, after] :
         {std::pair{empty.ok, grown.ok}, std::pair{empty.cancel, grown.cancel},
          std::pair{empty.singleOk, grown.singleOk}}) {
        // Half the growth keeps a button centred in the wider dialog: with dx = 200 it moves 100
        // to the right. The division drops the remainder, so dx = 5 moves it 2.
        EXPECT_EQ(after.left, before.left + dx / 2);
        EXPECT_EQ(after.top, before.top + dy / 2);
        EXPECT_EQ(Width(after), Width(before));
        EXPECT_EQ(Height(after), Height(before));
    }
    EXPECT_EQ(grown.shownText, text);
    EXPECT_EQ(grown.caption, L"Scopyra");
}

// The cases must show what they name: the short text fits, the long one is wider than the
// control, the two lines are two lines high.
TEST_P(MessageDlgTest, CasesFitTheirNames)
{
    ASSERT_TRUE(m_language.Loaded());
    Layout empty;
    ASSERT_EQ(RunDialog(L"", TRUE, IDOK, &empty), IDOK);
    const TextCase& c = std::get<1>(GetParam());
    const SIZE needed = Needed(c.text);
    const std::string name = c.pszName;
    // The branches are chosen by the case's name, so a new text case needs a branch of its own
    // here; a name that matches none has its size unchecked.
    if (name == "empty") {
        EXPECT_EQ(needed.cx, 0);
    } else if (name == "short") {
        EXPECT_LT(needed.cx, Width(empty.text));
        EXPECT_LT(needed.cy, Height(empty.text));
    } else if (name == "long") {
        EXPECT_GT(needed.cx, Width(empty.text));
    } else if (name == "two lines") {
        // Line height comes from the font and not from the letters, so two lines of any text
        // measure twice the height of a single "x".
        EXPECT_EQ(needed.cy, 2 * Needed(L"x").cy);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageDlgTest,
    ::testing::Combine(
        ::testing::Values(0, 1),
        ::testing::Values(TextCase{"empty", L""}, TextCase{"short", L"OK?"},
                          TextCase{"long", std::wstring(L"The picture could not be saved in the "
                                                        L"export folder because the disk is full "
                                                        L"or the folder is write-protected.")},
                          TextCase{"two lines", L"确定退出软件吗？\nThe second line is here."})),
    [](const auto& testInfo) {
        // Test names may hold only letters, digits and underscores, so the space in "two lines" is
        // replaced: language 0 with that case becomes Lan0_two_lines. Two languages and four texts
        // give eight tests per TEST_P.
        std::string name = std::get<1>(testInfo.param).pszName;
        std::replace(name.begin(), name.end(), ' ', '_');
        return "Lan" + std::to_string(std::get<0>(testInfo.param)) + "_" + name;
    });

// The pressed button and the result are separate fields because they differ in one case:
// IDC_SINGLE_OK has to come back as IDOK, so a caller can test for IDOK in both forms.
struct ButtonCase {
    BOOL bTwoButtons;
    int nPressed;
    INT_PTR nResult;
};

class MessageDlgButtonTest : public ::testing::TestWithParam<ButtonCase> {
protected:
    void SetUp() override { platform::user::EnsureApplication(); }

    ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_hook;
};

TEST_P(MessageDlgButtonTest, EachFormShowsItsButtonsAndReturnsWhatWasPressed)
{
    ASSERT_TRUE(m_language.Loaded());
    const ButtonCase& c = GetParam();
    Layout layout;
    // A wrong result does not end the test, so the button checks below still run on the recorded
    // layout.
    EXPECT_EQ(RunDialog(L"Delete the current picture?", c.bTwoButtons, c.nPressed, &layout),
              c.nResult);
    // Comparing with FALSE turns the BOOL into a bool for EXPECT_EQ. The three lines together say
    // that the OK and Cancel pair and the single OK button are never shown at the same time.
    EXPECT_EQ(layout.okVisible, c.bTwoButtons != FALSE);
    EXPECT_EQ(layout.cancelVisible, c.bTwoButtons != FALSE);
    EXPECT_EQ(layout.singleOkVisible, c.bTwoButtons == FALSE);
}

// IDCANCEL is what Escape and the close box send.
INSTANTIATE_TEST_SUITE_P(Forms, MessageDlgButtonTest,
                         ::testing::Values(ButtonCase{TRUE, IDOK, IDOK},
                                           ButtonCase{TRUE, IDCANCEL, IDCANCEL},
                                           ButtonCase{FALSE, CMessageDlg::IDC_SINGLE_OK, IDOK},
                                           ButtonCase{FALSE, IDCANCEL, IDCANCEL}));

} // namespace
} // namespace shelltest
