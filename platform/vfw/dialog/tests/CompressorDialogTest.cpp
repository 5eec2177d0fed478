// The compressor choice shown as a dialog: what it offers and what the user's choice becomes.
#include "vfw/CompressorDialog.h"

#include "vfw/CompressorChoice.h"

#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/dialog.h"
#include "win32/winuser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kMjpg = mmioFOURCC('M', 'J', 'P', 'G');

// The zeroed fields matter too: biCompression 0 is BI_RGB, so this describes uncompressed 24-bit
// frames.
BITMAPINFO Input24()
{
    BITMAPINFO input{};
    input.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    input.bmiHeader.biWidth = 64;
    input.bmiHeader.biHeight = 48;
    input.bmiHeader.biPlanes = 1;
    input.bmiHeader.biBitCount = 24;
    return input;
}

std::vector<std::wstring> ComboItems(HWND hDlg)
{
    std::vector<std::wstring> items;
    const LRESULT count =
        SendDlgItemMessageW(hDlg, platform::vfw::kCompressorCombo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXT is given no buffer size, so item names must stay below 128 characters.
        WCHAR text[128] = {};
        SendDlgItemMessageW(hDlg, platform::vfw::kCompressorCombo, CB_GETLBTEXT,
                            static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// The compressor hook is process-wide, so each test installs it in SetUp and TearDown removes it
// again with an empty function.
class CompressorDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The dialog is made of real windows, so the application has to exist before a test opens
        // one.
        ASSERT_NE(platform::user::EnsureApplication(), nullptr);
        platform::vfw::InstallCompressorDialog();
    }
    void TearDown() override { platform::vfw::SetCompressorChooseHook({}); }
    platform::user::DialogHookScope m_hook;
};

// The answer runs while the dialog is open: it records what was offered, then changes every
// control, so each setting checked at the end must have travelled through TakeChoice.
TEST_F(CompressorDialogTest, TheUsersChoiceBecomesTheSettings)
{
    std::vector<std::wstring> offered;
    LRESULT initial = -1;
    platform::user::AnswerDialog(
        platform::user::kAnyTemplate,
        [&](HWND hDlg) {
            offered = ComboItems(hDlg);
            // Read before the selection is changed below, to capture what FillCompressors
            // preselected.
            initial =
                SendDlgItemMessageW(hDlg, platform::vfw::kCompressorCombo, CB_GETCURSEL, 0, 0);
            // Item 0 differs from the preselected item 1, so getting comptypeDIB back shows that
            // the user's selection was used.
            SendDlgItemMessageW(hDlg, platform::vfw::kCompressorCombo, CB_SETCURSEL, 0, 0);
            SendDlgItemMessageW(hDlg, platform::vfw::kQualityTrackbar, TBM_SETPOS, TRUE, 50);
            CheckDlgButton(hDlg, platform::vfw::kKeyFrameCheck, BST_CHECKED);
            SetDlgItemInt(hDlg, platform::vfw::kKeyFrameEdit, 10, FALSE);
            return IDOK;
        },
        1);
    BITMAPINFO input = Input24();
    COMPVARS settings{};
    settings.cbSize = sizeof(settings);
    // Without ICMF_CHOOSE_KEYFRAME the template has no key-frame controls, and the answer above
    // could not set them.
    ASSERT_TRUE(ICCompressorChoose(nullptr, ICMF_CHOOSE_KEYFRAME, &input, nullptr, &settings,
                                   "Video Compressor"));
    const auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, platform::user::ShownKind::Dialog);
    EXPECT_EQ(shown[0].caption, L"Video Compressor");
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], L"Full Frames (Uncompressed)");
    // FillCompressors gives 1 only when the prefilled handler matches the second entry, so this
    // also checks the default chosen before the dialog opens.
    EXPECT_EQ(initial, 1) << "the compressor that takes the input is offered first";
    EXPECT_EQ(settings.fccHandler, comptypeDIB);
    // Slider position 50 times the step of 100.
    EXPECT_EQ(settings.lQ, 5000);
    EXPECT_EQ(settings.lKey, 10);
}

TEST_F(CompressorDialogTest, CancelLeavesTheSettings)
{
    platform::user::AnswerDialog(platform::user::kAnyTemplate,
                                 platform::user::PressButton(IDCANCEL), 1);
    BITMAPINFO input = Input24();
    COMPVARS settings{};
    settings.cbSize = sizeof(settings);
    // A handler other than zero or full frames makes an unwanted overwrite visible after the
    // cancel.
    settings.fccHandler = kMjpg;
    EXPECT_FALSE(ICCompressorChoose(nullptr, 0, &input, nullptr, &settings, nullptr));
    EXPECT_EQ(settings.fccHandler, kMjpg);
    EXPECT_EQ(settings.hic, nullptr);
    const auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    // No title was passed, so the template falls back to its own caption.
    EXPECT_EQ(shown[0].caption, L"Video Compression");
}

} // namespace
