// Lumivue's own build: the image stitching item of the menu opens the real stitching dialog,
// answered through the dialog hook, and the command opens nothing while live video runs.
#include "LumivueE2eFixture.h"

#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/dialog.h"

namespace e2etest {
namespace {

constexpr UINT kImageStitching = 40005;
constexpr int kStitchDialog = 225;
constexpr int kTabs = 1127;

class LumivueStitching : public LumivueE2eFixture {};

TEST_F(LumivueStitching, TheMenuItemOpensTheDialogAndLiveVideoKeepsItClosed)
{
    int nShown = 0;
    std::wstring firstTab;
    platform::user::AnswerDialog(kStitchDialog, [&](HWND hDialog) {
        ++nShown;
        HWND hTabs = ::GetDlgItem(hDialog, kTabs);
        EXPECT_EQ(::SendMessageW(hTabs, TCM_GETITEMCOUNT, 0, 0), 2);
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        ::SendMessageW(hTabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        firstTab = text;
        return IDCANCEL;
    });
    ASSERT_TRUE(ChooseFromMenu(kImageStitching));
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(firstTab, L"Choose and Arrange");

    StartLiveAtOwnSize();
    Command(kImageStitching);
    EXPECT_EQ(nShown, 1);
}

} // namespace
} // namespace e2etest
