// The grid plate settings dialog on a temporary "scale.ini", answered through the dialog hook:
// what it shows of a calibration, the colour the colour button reports, OK writing the chosen
// calibration's section, and sizes below 1 refused with the message while the dialog stays open.
#include "CCountGridDlg.h"

#include "LumivueMessages.h"

#include "testsupport/ScopedLanguage.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using Dlg = CCountGridDlg;

// The dialog that shows the refusal message; the last test answers it.
constexpr int kMessageDialog = 157;

// The zeroed buffer gives an empty text when the control can't be read; longer texts are cut at
// 255 characters.
std::wstring Text(HWND hDlg, int nId)
{
    WCHAR text[256] = {};
    ::GetDlgItemTextW(hDlg, nId, text, 256);
    return text;
}

// CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a user's
// choice would cause is sent by hand. Without it the dialog would not learn of the new
// calibration.
void ChooseCalibration(HWND hDlg, int nIndex)
{
    ::SendDlgItemMessageW(hDlg, Dlg::IDC_CALIBRATION, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(Dlg::IDC_CALIBRATION, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, Dlg::IDC_CALIBRATION)));
}

// Sends the click notification straight to the dialog. SendMessage returns only after the handler
// has run, so the caller can check the result at once.
void Press(HWND hDlg, int nId)
{
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nId)));
}

// Each test gets its own "scale.ini" with two calibrations, and position 0 in the dialog stands
// for "Default", which the file doesn't hold. Run opens the dialog on that file and Ini reads back
// what is on disk afterwards.
class CountGridDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        // The refusal message is compared word for word, so a missing language has to stop the
        // test here.
        ASSERT_TRUE(m_language.Loaded());
        // Only scl_2 has the grid keys, so scl_1 shows the dialog's defaults and a stored grid can
        // be told from them.
        m_path =
            m_dir.WriteFile("scale.ini", "[Scale]\nCount=2\n"
                                         "[scl_1]\nName=Obj10\nReso=2592*1944\nValue=0.5\nUnit=um\n"
                                         "[scl_2]\nName=Obj40\nReso=640*480\nValue=2\nUnit=mm\n"
                                         "GridW=30\nGridH=20\nGColor=255\n");
    }

    INT_PTR Run(int nCurrent, const std::function<int(HWND)>& act)
    {
        // The answer must be registered before DoModal, which doesn't return until the dialog has
        // ended. The id that act returns ends the dialog and comes back as Run's result.
        platform::user::AnswerDialog(Dlg::IDD, act, 1);
        CCountGridDlg dialog(m_path.c_str(), nCurrent);
        return dialog.DoModal();
    }

    // Opens the file anew on each call, so it sees what the dialog has just written.
    std::string Ini() const
    {
        std::ifstream file(m_dir.Path() / "scale.ini");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testsupport::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_hook;
    testsupport::TempDir m_dir;
    std::wstring m_path;
};

TEST_F(CountGridDlgTest, ShowsTheCurrentCalibrationAndTheOneChosen)
{
    struct Seen {
        std::wstring name, resolution, value, unit, width, height;
    };
    // Reads the six fields in the order of Seen's members, which the braces depend on.
    const auto read = [](HWND h) {
        return Seen{Text(h, Dlg::IDC_CALIBRATION), Text(h, Dlg::IDC_RESOLUTION),
                    Text(h, Dlg::IDC_VALUE),       Text(h, Dlg::IDC_UNIT),
                    Text(h, Dlg::IDC_GRID_WIDTH),  Text(h, Dlg::IDC_GRID_HEIGHT)};
    };
    Seen opened, chosen, fallback;
    // Starts on position 1 (Obj10), then goes to 2 (Obj40) and 0 (Default) within one dialog, so
    // values left over from the calibration before would show up.
    Run(1, [&](HWND hDlg) {
        opened = read(hDlg);
        ChooseCalibration(hDlg, 2);
        chosen = read(hDlg);
        ChooseCalibration(hDlg, 0);
        fallback = read(hDlg);
        return IDCANCEL;
    });
    // A calibration without grid keys opens with 10 by 10.
    EXPECT_EQ(opened.name, L"Obj10");
    EXPECT_EQ(opened.resolution, L"2592*1944");
    EXPECT_EQ(opened.value, L"0.5");
    EXPECT_EQ(opened.unit, L"um");
    EXPECT_EQ(opened.width, L"10");
    EXPECT_EQ(opened.height, L"10");
    EXPECT_EQ(chosen.name, L"Obj40");
    EXPECT_EQ(chosen.width, L"30");
    EXPECT_EQ(chosen.height, L"20");
    // No section backs these values; they come from the dialog itself.
    EXPECT_EQ(fallback.name, L"Default");
    EXPECT_EQ(fallback.resolution, L"0*0");
    EXPECT_EQ(fallback.value, L"1.0");
    EXPECT_EQ(fallback.unit, L"null");
    // The dialog showed a width of 10 for scl_1, so this text would be in the file if Cancel had
    // saved.
    EXPECT_EQ(Ini().find("GridW=10"), std::string::npos) << "Cancel writes nothing";
}

// The colour the button reports and the typed sizes go into the chosen section, "Default"'s
// included; an out-of-range current position opens on the last calibration.
TEST_F(CountGridDlgTest, OkWritesTheChosenSection)
{
    // Position 0 has no section in the file yet, so OK has to create [scl_0].
    EXPECT_EQ(Run(0,
                  [](HWND hDlg) {
                      ::SetDlgItemTextW(hDlg, Dlg::IDC_GRID_WIDTH, L"25");
                      ::SetDlgItemTextW(hDlg, Dlg::IDC_GRID_HEIGHT, L"12.5");
                      ::SendMessageW(hDlg, WM_COLORBUTTON_SELENDOK, RGB(0, 128, 255),
                                     Dlg::IDC_COLOR);
                      return IDOK;
                  }),
              IDOK);
    const std::string ini = Ini();
    // The searches below start at this section, so keys standing before it, such as those of
    // scl_2, can't satisfy them.
    const size_t section = ini.find("[scl_0]");
    ASSERT_NE(section, std::string::npos) << ini;
    EXPECT_NE(ini.find("GridW=25.000000", section), std::string::npos) << ini;
    // The typed fraction is kept and written with six decimals.
    EXPECT_NE(ini.find("GridH=12.500000", section), std::string::npos) << ini;
    // The colour is stored as the decimal COLORREF, red in the lowest byte: 0 + 128 * 256 + 255 *
    // 65536 = 16744448.
    EXPECT_NE(ini.find("GColor=" + std::to_string(RGB(0, 128, 255)), section), std::string::npos)
        << ini;

    std::wstring name;
    // The positions here run from 0 to 2, so 7 is past the end.
    Run(7, [&name](HWND hDlg) {
        name = Text(hDlg, Dlg::IDC_CALIBRATION);
        return IDCANCEL;
    });
    EXPECT_EQ(name, L"Obj40");
}

TEST_F(CountGridDlgTest, SizesBelowOneAreRefusedAndTheDialogStaysOpen)
{
    std::wstring message;
    // The message box opens while the settings dialog is still handling OK, so its answer has to
    // be registered before Run.
    platform::user::AnswerDialog(
        kMessageDialog,
        [&message](HWND hBox) {
            // The text is copied while the box exists; after IDOK it is gone.
            message = Text(hBox, 1081);
            return IDOK;
        },
        1);
    bool bStillOpen = false;
    EXPECT_EQ(Run(1,
                  [&](HWND hDlg) {
                      ::SetDlgItemTextW(hDlg, Dlg::IDC_GRID_WIDTH, L"0.5");
                      ::SetDlgItemTextW(hDlg, Dlg::IDC_GRID_HEIGHT, L"5");
                      // OK is pressed here instead of returned, so that the function goes on after
                      // the refusal and can look at the dialog. The height of 5 is valid, which
                      // leaves the width of 0.5 as the only reason to refuse.
                      Press(hDlg, IDOK);
                      bStillOpen = ::IsWindow(hDlg) && ::IsWindowVisible(hDlg);
                      // The dialog is still open, so the test has to end it; Run then gives
                      // IDCANCEL.
                      return IDCANCEL;
                  }),
              IDCANCEL);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(message, L"The grid height and width must be at least 1; please enter them again.");
    EXPECT_EQ(Ini().find("GridW=0.5"), std::string::npos);
    // The long text runs from the header of scl_1 to that of scl_2. Finding it at the place where
    // scl_1 starts shows that no key was added or changed between them.
    EXPECT_EQ(Ini().find("[scl_1]\nName=Obj10\nReso=2592*1944\nValue=0.5\nUnit=um\n[scl_2]"),
              Ini().find("[scl_1]"))
        << "section scl_1 unchanged";
}

} // namespace
