// The "Installing" dialog in this process, its answers given through the dialog hook: its
// template, the About entry of its system menu (and the About box it opens), its icon.
#include "CInstlaunchDlg.h"
#include "Resource.h"

#include "user/Application.h"
#include "user/DialogHook.h"

#include "win32/menu.h"
#include "win32/message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::user;

// Shows the dialog modally while a hook answers it from the inside, so that a test needs no user.
// A test registers its answers with AnswerDialog before DoModal, because DoModal does not return
// until the dialog has been answered. The callback runs while the window exists and copies handles
// and menu data into locals, which are compared after the dialog has closed. ShownDialogs then
// gives the captions, texts and results that were recorded.
class InstlaunchDialog : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    DialogHookScope m_hook;
};

// The system menu's entry with this text; 0 when there is none.
UINT MenuCommand(HMENU menu, const std::wstring& text)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Zeroed anew for each entry: a separator has no text and must not be compared with what
        // the entry before it left here.
        WCHAR item[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), item, 128, MF_BYPOSITION);
        if (text == item) {
            return GetMenuItemID(menu, i);
        }
    }
    return 0;
}

bool HasText(const ShownDialog& dialog, const std::wstring& text)
{
    for (const ShownControl& control : dialog.controls) {
        if (control.text == text) {
            return true;
        }
    }
    return false;
}

TEST_F(InstlaunchDialog, TheAboutEntryOfTheSystemMenuOpensTheAboutBox)
{
    UINT command = 0;
    // Starts at 1 because 0 is the value expected below: a callback that did not run cannot pass
    // for a separator.
    UINT lastBeforeEntry = 1;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    // The count of 2 matches the two commands sent in the callback below; both boxes open while
    // that callback is still running, so their answers must be registered by then.
    AnswerDialog(IDD_ABOUTBOX, PressButton(IDOK), 2);
    AnswerDialog(
        IDD_INSTLAUNCH_DIALOG,
        [&](HWND dialog) {
            HMENU menu = GetSystemMenu(dialog, FALSE);
            command = MenuCommand(menu, L"&About Instlaunch...");
            const int count = GetMenuItemCount(menu);
            // The entry is expected last, so its predecessor is at count - 2: with nine entries,
            // position 7. A shorter menu gives 1, which fails the check.
            lastBeforeEntry = count >= 2 ? GetMenuItemID(menu, count - 2) : 1;
            bigIcon = reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0));
            smallIcon = reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0));
            SendMessageW(dialog, WM_SYSCOMMAND, command, 0);
            // Windows keeps the low four bits of a system command for itself: 31 & 0xFFF0 is 16.
            SendMessageW(dialog, WM_SYSCOMMAND, 31, 0); // 16 to 31 all show it
            return IDCANCEL;
        },
        1);
    CInstlaunchDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(command, static_cast<UINT>(IDM_ABOUTBOX));
    EXPECT_EQ(lastBeforeEntry, 0u) << "a separator comes before the entry";
    EXPECT_NE(dlg.Icon(), nullptr);
    EXPECT_EQ(bigIcon, dlg.Icon());
    EXPECT_EQ(smallIcon, dlg.Icon());

    // Each showing is recorded when it ends: the two About boxes, then the dialog itself.
    const std::vector<ShownDialog> shown = ShownDialogs();
    // An ASSERT, since the indexes below need three records.
    ASSERT_EQ(shown.size(), 3u);
    const ShownDialog& installing = shown[2];
    EXPECT_EQ(installing.templateId, IDD_INSTLAUNCH_DIALOG);
    EXPECT_EQ(installing.caption, L"Installing");
    EXPECT_TRUE(HasText(installing, L"Please wait while Setup installs driver on your computer."));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i].templateId, IDD_ABOUTBOX);
        EXPECT_EQ(shown[i].caption, L"About Instlaunch");
        EXPECT_TRUE(shown[i].answered);
        EXPECT_EQ(shown[i].result, IDOK);
        EXPECT_TRUE(HasText(shown[i], L"Instlaunch Version 1.0"));
    }
}

TEST_F(InstlaunchDialog, OtherSystemCommandsKeepTheirMeaningAndTheIconIsDragged)
{
    LRESULT dragIcon = 0;
    AnswerDialog(
        IDD_INSTLAUNCH_DIALOG,
        [&](HWND dialog) {
            dragIcon = SendMessageW(dialog, WM_QUERYDRAGICON, 0, 0);
            // The IDCANCEL expected from DoModal has to come from this command, as the callback
            // itself returns 0.
            SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        },
        1);
    CInstlaunchDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ShownDialogs().size(), 1u) << "no About box for another command";
    EXPECT_EQ(reinterpret_cast<HICON>(dragIcon), dlg.Icon());
}

} // namespace
