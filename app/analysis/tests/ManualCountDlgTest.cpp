// The manual threshold dialog over a real engine, answered through the dialog hook: the window
// it opens with, what its sliders, edits and channel combo do to the window, the engine's
// segmentation and the painted picture, the histogram panel, and Cancel restoring the picture.
#include "CManualCountDlg.h"
#include "CountDialogs.h"

#include "cximage/CxImage.h"
#include "tallykit/CIMGCount.h"
#include "testsupport/ScopedLanguage.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "user/WindowImage.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include "testsupport/DialogControls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using testsupport::Slide;
using testsupport::Text;
using testsupport::Type;
using Dlg = CManualCountDlg;

// With a height of 48 this gives 3072 pixels, the base of every share the dialog shows: the
// 100-pixel grey block is 3.2552% and the 64-pixel red block is 2.0833%. Changing the size or a
// block means recalculating those strings.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr COLORREF kGreyBlock = RGB(100, 100, 100); // 10 x 10, grey 100
constexpr COLORREF kRedBlock = RGB(200, 0, 0);      // 8 x 8, red 200, grey about 60

// For messages that need neither wParam nor lParam, such as TBM_GETPOS and TBM_GETRANGEMAX. The
// result is narrowed to int so that it compares directly with the expected numbers.
int Send(HWND hDlg, int nId, UINT nMessage)
{
    return static_cast<int>(::SendDlgItemMessageW(hDlg, nId, nMessage, 0, 0));
}

// Rebuilds a COLORREF from the separate channels, because RGBQUAD stores blue first and COLORREF
// keeps red in the low byte. The y follows CxImage's own row order, the same as in SetPixelColor,
// so the fixture's block coordinates hold here too.
COLORREF Color(const CxImage& picture, int x, int y)
{
    const RGBQUAD q = picture.GetPixelColor(x, y);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE that a
// user's click would cause is sent by hand. Without it the dialog would not learn of the new
// channel.
void ChooseChannel(HWND hDlg, int nIndex)
{
    ::SendDlgItemMessageW(hDlg, Dlg::IDC_CHANNEL, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(Dlg::IDC_CHANNEL, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, Dlg::IDC_CHANNEL)));
}

class ManualCountDlgTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a loaded
    // language, a painted picture and an initialised engine.
    void SetUp() override
    {
        platform::user::EnsureApplication();
        ASSERT_TRUE(m_language.Loaded());
        ASSERT_TRUE(m_picture.Create(kWidth, kHeight, 24));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The background value of 20 lies below the low ends of 50, 90 and 150 used later,
                // so it joins an object only when the window reaches down to 0.
                COLORREF color = RGB(20, 20, 20);
                if (x >= 5 && x < 15 && y >= 5 && y < 15)
                    color = kGreyBlock;
                else if (x >= 40 && x < 48 && y >= 30 && y < 38)
                    color = kRedBlock;
                m_picture.SetPixelColor(x, y, color);
            }
        ASSERT_TRUE(m_counter.Initialize(m_picture.GetBits(0), kWidth, kHeight));
        // Copied before any dialog has run, so it holds the picture without marks and serves as
        // the reference for Cancel.
        m_saved.Copy(m_picture);
    }

    // Runs the dialog; act runs inside it and returns the button to press.
    INT_PTR Run(const std::function<int(HWND)>& act)
    {
        // The answer has to be registered first, because RunManualThreshold returns only after act
        // has chosen a button.
        platform::user::AnswerDialog(Dlg::IDD, act, 1);
        return countdialogs::RunManualThreshold(&m_counter, &m_picture, &m_saved,
                                                [this] { ++m_nRedraws; });
    }

    bool PictureEqualsSaved() const
    {
        // Compares 64 * 3 = 192 bytes per row. That is a multiple of four, so a 24-bit row has no
        // padding that could differ.
        for (DWORD row = 0; row < kHeight; ++row)
            if (std::memcmp(m_picture.GetBits(row), m_saved.GetBits(row), kWidth * 3) != 0)
                return false;
        return true;
    }

    testsupport::ScopedLanguage m_language{0};
    platform::user::DialogHookScope m_hook;
    CxImage m_picture;
    CxImage m_saved;
    CIMGCount m_counter;
    int m_nRedraws = 0;
};

TEST_F(ManualCountDlgTest, OpensOnTheEnginesWindowWithAStoredLowOfZeroAsOne)
{
    for (const bool bAutomatic : {true, false}) {
        SCOPED_TRACE(bAutomatic);
        if (bAutomatic)
            m_counter.creatEdgeImg(0, 0, 1);
        else
            m_counter.creatEdgeImg(0, 150, 0);
        // Read before the dialog opens, so the expectations come from the engine's stored window
        // and not from anything the dialog sets later.
        const SIZE valve = m_counter.getValve();
        std::wstring low, high, channel;
        int lowMax = -1;
        // The texts are copied out while the dialog is open, since its controls are gone once Run
        // returns.
        Run([&](HWND hDlg) {
            low = Text(hDlg, Dlg::IDC_LOW_EDIT);
            high = Text(hDlg, Dlg::IDC_HIGH_EDIT);
            channel = Text(hDlg, Dlg::IDC_CHANNEL);
            lowMax = Send(hDlg, Dlg::IDC_LOW_SLIDER, TBM_GETRANGEMAX);
            return IDCANCEL;
        });
        // The manual case stores 0 to 150, so the low edit must show 1. The automatic low depends
        // on the picture, and the next line raises it to 1 as well should it be 0.
        const int expectedLow = bAutomatic ? static_cast<int>(valve.cx) : 1;
        EXPECT_EQ(low, std::to_wstring(expectedLow > 0 ? expectedLow : 1));
        EXPECT_EQ(high, std::to_wstring(valve.cy));
        EXPECT_EQ(lowMax, valve.cy) << "the low slider ends at the high value";
        EXPECT_EQ(channel, L"Grey");
    }
}

// Each step acts on the open dialog; then the edits, the low slider's range, the share shown
// and the objects the engine holds.
TEST_F(ManualCountDlgTest, SlidersEditsAndChannelSegmentWithTheWindow)
{
    struct Step {
        const char* name;
        std::function<void(HWND)> act;
        const wchar_t* low;
        const wchar_t* high;
        int lowMax;
        const wchar_t* share;
        int objects;
    };
    // The steps build on each other: each starts from the window and channel the previous one
    // left. The red channel chosen in the second step stays in force to the end, so reordering the
    // steps changes the expected values.
    const Step steps[] = {
        {"high to 255, low to 150: nothing that bright in grey",
         [](HWND h) {
             // The high end moves first because the low slider's range ends at the high value;
             // only then can the low slider reach 150.
             Slide(h, Dlg::IDC_HIGH_SLIDER, 255);
             Slide(h, Dlg::IDC_LOW_SLIDER, 150);
         },
         L"150", L"255", 255, L"0.0000%", 0},
        {"the red channel finds the red block", [](HWND h) { ChooseChannel(h, 1); }, L"150", L"255",
         255, L"2.0833%", 1},
        {"high below low pulls the low value down",
         [](HWND h) { Slide(h, Dlg::IDC_HIGH_SLIDER, 90); }, L"90", L"90", 90, L"0.0000%", 0},
        {"typed window around the grey block's red",
         [](HWND h) {
             // The window was 90 to 90. Raising the high end first makes room, then the low end
             // drops to 50. Red 100 falls inside 50 to 120, while red 200 and the background's 20
             // stay outside, which leaves one object of 100 pixels.
             Type(h, Dlg::IDC_HIGH_EDIT, L"120");
             Type(h, Dlg::IDC_LOW_EDIT, L"50");
         },
         L"50", L"120", 120, L"3.2552%", 1},
        {"low at 0 and high at 255 hold every pixel",
         [](HWND h) {
             Slide(h, Dlg::IDC_HIGH_SLIDER, 255);
             Slide(h, Dlg::IDC_LOW_SLIDER, 0);
         },
         L"0", L"255", 255, L"100.0000%", 1},
    };
    Run([&](HWND hDlg) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.act(hDlg);
            EXPECT_EQ(Text(hDlg, Dlg::IDC_LOW_EDIT), step.low);
            EXPECT_EQ(Text(hDlg, Dlg::IDC_HIGH_EDIT), step.high);
            EXPECT_EQ(Send(hDlg, Dlg::IDC_LOW_SLIDER, TBM_GETRANGEMAX), step.lowMax);
            // Checks the slider against the edit's expected text, so the two controls cannot drift
            // apart after a change made through either of them.
            EXPECT_EQ(Send(hDlg, Dlg::IDC_LOW_SLIDER, TBM_GETPOS), std::stoi(step.low));
            EXPECT_EQ(Text(hDlg, Dlg::IDC_PERCENTAGE), step.share);
            EXPECT_EQ(m_counter.getObjCounts(), step.objects);
        }
        return IDOK;
    });
    EXPECT_GT(m_nRedraws, 0);
}

// OK keeps the marks of the last window in the picture; Cancel gives back the picture as it
// was, byte for byte.
TEST_F(ManualCountDlgTest, OkKeepsTheMarksCancelRestoresThePicture)
{
    for (const int nButton : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(nButton);
        // The IDOK pass leaves marks in the picture, so each pass starts again from the saved
        // copy.
        m_picture.Copy(m_saved);
        const INT_PTR result = Run([nButton](HWND hDlg) {
            Type(hDlg, Dlg::IDC_HIGH_EDIT, L"120");
            Type(hDlg, Dlg::IDC_LOW_EDIT, L"50");
            return nButton;
        });
        EXPECT_EQ(result, nButton);
        if (nButton == IDOK) {
            // Point (8, 8) lies in the grey block, whose value of 100 is within 50 to 120. Point
            // (30, 20) is outside both blocks and its value of 20 is below the window.
            EXPECT_EQ(Color(m_picture, 8, 8), m_counter.getMarkColor()) << "grey block marked";
            EXPECT_EQ(Color(m_picture, 30, 20), RGB(20, 20, 20)) << "background kept";
        } else {
            EXPECT_TRUE(PictureEqualsSaved());
        }
    }
}

// The histogram panel shows black bars, the low end in green and the high end in blue.
TEST_F(ManualCountDlgTest, TheHistogramPanelShowsTheBarsAndTheWindowsEnds)
{
    QImage panel;
    Run([&](HWND hDlg) {
        Slide(hDlg, Dlg::IDC_HIGH_SLIDER, 200);
        Slide(hDlg, Dlg::IDC_LOW_SLIDER, 50);
        // Captured inside the callback while the panel's window still exists; the image outlives
        // the dialog.
        panel = platform::user::CaptureWindowImage(::GetDlgItem(hDlg, Dlg::IDC_HISTOGRAM));
        return IDCANCEL;
    });
    ASSERT_FALSE(panel.isNull());
    ASSERT_GE(panel.width(), 256) << "one bar per level at least a pixel wide";
    bool black = false, green = false, blue = false;
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x) {
            // Drops the alpha byte. QRgb is ordered 0xRRGGBB, unlike COLORREF, so 0x0000FF is blue
            // here.
            const QRgb c = panel.pixel(x, y) & 0xFFFFFF;
            black = black || c == 0x000000;
            green = green || c == 0x00FF00;
            blue = blue || c == 0x0000FF;
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(green);
    EXPECT_TRUE(blue);
}

} // namespace
