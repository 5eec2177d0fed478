// The target filter dialog answered through the dialog hook: its controls show the filter
// model for the chosen feature, a moved thumb narrows the other slider, bounds stay when the
// feature changes, and OK and Cancel say whether the filter is to be used.
#include "CTargetFilterDlg.h"

#include "testsupport/ScopedLanguage.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include "testsupport/DialogControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testsupport::Slide;
using testsupport::Text;
using Dlg = CTargetFilterDlg;

// For queries that need neither parameter, such as a slider's range and position.
int Send(HWND hDlg, int nId, UINT nMessage)
{
    return static_cast<int>(::SendDlgItemMessageW(hDlg, nId, nMessage, 0, 0));
}

// The feature number is used directly as the row of the list. CB_SETCURSEL sends no notification,
// so the selection change is reported by hand; without it the sliders would keep the old feature.
void ChooseFeature(HWND hDlg, int nFeature)
{
    ::SendDlgItemMessageW(hDlg, Dlg::IDC_FEATURE, CB_SETCURSEL, static_cast<WPARAM>(nFeature), 0);
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(Dlg::IDC_FEATURE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, Dlg::IDC_FEATURE)));
}

// What the dialog's controls show.
struct Shown {
    int lowerMin, lowerMax, lowerPos;
    int upperMin, upperMax, upperPos;
    // The texts and the values are separate controls and may differ: circularity opens with "0.49"
    // as the lower text but "0.5" as the lower value.
    std::wstring lowerText, upperText, lowerValue, upperValue;
};

// The values fill Shown by position, so their order has to match the order of its fields.
Shown Read(HWND hDlg)
{
    return Shown{Send(hDlg, Dlg::IDC_LOWER_SLIDER, TBM_GETRANGEMIN),
                 Send(hDlg, Dlg::IDC_LOWER_SLIDER, TBM_GETRANGEMAX),
                 Send(hDlg, Dlg::IDC_LOWER_SLIDER, TBM_GETPOS),
                 Send(hDlg, Dlg::IDC_UPPER_SLIDER, TBM_GETRANGEMIN),
                 Send(hDlg, Dlg::IDC_UPPER_SLIDER, TBM_GETRANGEMAX),
                 Send(hDlg, Dlg::IDC_UPPER_SLIDER, TBM_GETPOS),
                 Text(hDlg, Dlg::IDC_LOWER_TEXT),
                 Text(hDlg, Dlg::IDC_UPPER_TEXT),
                 Text(hDlg, Dlg::IDC_LOWER_VALUE),
                 Text(hDlg, Dlg::IDC_UPPER_VALUE)};
}

// The braces set every other measurement to zero, so a record differs from an empty one only in
// these two.
_tagOBJRESULT Record(double area, double circularity)
{
    _tagOBJRESULT r{};
    r.area = area;
    r.circularity = circularity;
    return r;
}

class TargetFilterDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        ASSERT_TRUE(m_language.Loaded());
        m_ranges.lower = Record(40, 0.5);
        m_ranges.upper = Record(400, 0.95);
    }

    // Opens the dialog and returns its result. The answer, the ranges and the calibration must all
    // be set before DoModal, which blocks until the handler has returned a button. The same record
    // is passed for both range arguments, so the filter starts as wide as the ranges.
    INT_PTR Run(float fScale, const std::function<int(HWND)>& act)
    {
        platform::user::AnswerDialog(Dlg::IDD, act, 1);
        m_dialog.SetRanges(m_ranges, m_ranges);
        m_dialog.SetCalibration(fScale, 2, L"um");
        return m_dialog.DoModal();
    }

    testsupport::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_hook;
    _tagOBJFILTER m_ranges{};
    Dlg m_dialog;
};

// Each step acts on the open dialog (scale 0.5: areas shown a quarter of their pixels), then
// the controls show the model.
TEST_F(TargetFilterDlgTest, TheControlsFollowTheThumbsAndTheFeature)
{
    // The steps share one open dialog, so each begins where the one before it ended; moving or
    // removing a row changes what the later rows must show.
    struct Step {
        const char* name;
        std::function<void(HWND)> act;
        Shown shown;
    };
    // At scale 0.5 the areas 40 and 400 appear as 10 and 100, and the upper slider ends one above
    // its bound, at 101. A lower thumb at 30 becomes the least value of the upper slider, and an
    // upper thumb at 60 the greatest of the lower one. Circularity is counted in hundredths, so
    // 0.95 stands at 95.
    const Step steps[] = {
        {"opening on the area", [](HWND) {},
         Shown{10, 100, 10, 10, 101, 100, L"10", L"100", L"10", L"100"}},
        {"the lower thumb narrows the upper slider", [](HWND h) { Slide(h, 1004, 30); },
         Shown{10, 100, 30, 30, 101, 100, L"30", L"100", L"30", L"100"}},
        {"the upper thumb narrows the lower slider", [](HWND h) { Slide(h, 1005, 60); },
         Shown{10, 60, 30, 30, 101, 60, L"30", L"60", L"30", L"60"}},
        {"circularity in steps of 0.01", [](HWND h) { ChooseFeature(h, CF_CIRCULARITY); },
         Shown{49, 95, 49, 49, 96, 95, L"0.49", L"0.95", L"0.5", L"0.95"}},
        {"a circularity thumb", [](HWND h) { Slide(h, 1005, 80); },
         Shown{49, 80, 49, 49, 96, 80, L"0.49", L"0.80", L"0.5", L"0.8"}},
        {"back to the area: its bounds stayed", [](HWND h) { ChooseFeature(h, CF_AREA); },
         Shown{10, 60, 30, 30, 101, 60, L"30", L"60", L"30", L"60"}},
    };
    Run(0.5f, [&](HWND hDlg) {
        EXPECT_EQ(Text(hDlg, Dlg::IDC_FEATURE), L"Area");
        // The text control is hidden, yet its text can still be read, so the steps check it too.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, Dlg::IDC_UPPER_TEXT)));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.act(hDlg);
            const Shown s = Read(hDlg);
            EXPECT_EQ(s.lowerMin, step.shown.lowerMin);
            EXPECT_EQ(s.lowerMax, step.shown.lowerMax);
            EXPECT_EQ(s.lowerPos, step.shown.lowerPos);
            EXPECT_EQ(s.upperMin, step.shown.upperMin);
            EXPECT_EQ(s.upperMax, step.shown.upperMax);
            EXPECT_EQ(s.upperPos, step.shown.upperPos);
            EXPECT_EQ(s.lowerText, step.shown.lowerText);
            EXPECT_EQ(s.upperText, step.shown.upperText);
            EXPECT_EQ(s.lowerValue, step.shown.lowerValue);
            EXPECT_EQ(s.upperValue, step.shown.upperValue);
        }
        return IDOK;
    });
    // The dialog object outlives its window, so the filter can be read after OK. The upper area
    // goes back to pixels as 60 / 0.5 / 0.5 = 240, and the circularity thumb at 80 as 0.8. Both
    // features keep their bounds, whichever was chosen last.
    const _tagOBJFILTER& filter = m_dialog.GetFilter();
    EXPECT_EQ(filter.enabled, 1);
    EXPECT_DOUBLE_EQ(filter.lower.area, 120.0); // 30 / 0.5 / 0.5
    EXPECT_DOUBLE_EQ(filter.upper.area, 240.0);
    EXPECT_DOUBLE_EQ(filter.upper.circularity, 0.8);
}

// The thumb is moved first, so the result shows that a changed filter is disabled too. At scale 1
// the areas are shown unscaled, and 50 lies within 40 to 400.
TEST_F(TargetFilterDlgTest, CancelHandsBackTheFilterDisabled)
{
    EXPECT_EQ(Run(1.0f,
                  [](HWND hDlg) {
                      Slide(hDlg, 1004, 50);
                      return IDCANCEL;
                  }),
              IDCANCEL);
    EXPECT_EQ(m_dialog.GetFilter().enabled, 0);
}

} // namespace
