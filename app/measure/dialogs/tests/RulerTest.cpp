// The measuring ruler drawn on a bitmap, and its settings dialog answered through the hook.
#include "DialogsTestSupport.h"

#include "dialogs/CMeasuringRuler.h"
#include "dialogs/CMeasuringRulerDlg.h"

#include "LumivueMessages.h"

#include "testsupport/RecordingDC.h"

#include "win32/commctrl.h"
#include "win32/dialog.h"

#include <algorithm>
#include <chrono>

namespace dialogstest {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class RulerTest : public DialogsTest {
protected:
    // A 1280 x 1024 picture at zoom 1 with calibration 1 of 0.5 μm per pixel selected.
    void SetUp() override
    {
        DialogsTest::SetUp();
        Frame(1280, 1024, 1.0);
        m_frame.position = 1;
        WriteFile("scale.ini", "[Scale]\nCount=1\n[scl_1]\nName=a\nValue=0.500000\n"
                               "Unit=\xce\xbcm\n");
        WriteConfig("");
    }
    void Frame(int w, int h, double zoom)
    {
        m_frame.picture = SIZE{w, h};
        m_frame.shown = SIZE{static_cast<LONG>(w * zoom), static_cast<LONG>(h * zoom)};
    }
    void WriteConfig(const std::string& extra)
    {
        WriteFile("Config.ini",
                  "[Ruler]\nShow=1\nRulerX=100\nRulerY=100\nRulerColor=255\n" + extra);
    }
    // The red pixels of column x (or row y) within [from, to).
    static int RedInColumn(const testsupport::RecordingDC& dc, int x, int from, int to)
    {
        int n = 0;
        for (int y = from; y < to; ++y)
            n += dc.Pixel(x, y) == kRed;
        return n;
    }
};

// A tick every 20 pixels, 64 of them, 14 pixels long every 10th, 10 every 5th, 6 otherwise;
// the label reads 10μm above the line.
TEST_F(RulerTest, HorizontalLineOfTheExample)
{
    CMeasuringRuler ruler;
    testsupport::RecordingDC dc(1300, 1100, kBlack);
    ruler.DrawHorizontal(&dc, 1.0f, 0, 0);
    EXPECT_EQ(dc.Pixel(0, 100), kRed);
    EXPECT_EQ(dc.Pixel(1279, 100), kRed);
    EXPECT_EQ(dc.Pixel(1280, 99), kRed) << "the 64th tick at the right end";
    EXPECT_EQ(dc.CallsNamed("MoveTo").size(), 1u + 64u);
    const struct {
        int x;
        int length;
    } ticks[] = {{60, 6}, {80, 6}, {100, 10}, {200, 14}, {300, 10}, {1260, 6}};
    for (const auto& t : ticks)
        EXPECT_EQ(RedInColumn(dc, t.x, 80, 120), t.length) << t.x;
    EXPECT_EQ(RedInColumn(dc, 70, 90, 110), 1) << "no tick between";
    const std::vector<std::string> texts = dc.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "DrawText(\"10\xce\xbcm\", (10, 80, 58, 100), 0x0)");
}

// Near the top the label goes below the line; the vertical line's label goes left of a line
// near the right edge; with middle set both lines pass through the centre.
TEST_F(RulerTest, LabelPlacesAndTheMiddle)
{
    WriteFile("Config.ini", "[Ruler]\nShow=1\nRulerX=30\nRulerY=1270\nRulerColor=255\n");
    CMeasuringRuler ruler;
    testsupport::RecordingDC dc(1300, 1100, kBlack);
    ruler.DrawHorizontal(&dc, 1.0f, 0, 0);
    ruler.DrawVertical(&dc, 1.0f, 0, 0);
    const std::vector<std::string> texts = dc.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "DrawText(\"10\xce\xbcm\", (10, 40, 58, 60), 0x0)");
    EXPECT_EQ(texts[1], "DrawText(\"10\xce\xbcm\", (1212, 10, 1260, 30), 0x0)");

    WriteFile("Config.ini", "[Ruler]\nShow=1\nMiddle=1\nRulerX=30\nRulerY=7\nRulerColor=255\n");
    ruler.LoadSettings(TRUE);
    testsupport::RecordingDC centred(1300, 1100, kBlack);
    ruler.DrawHorizontal(&centred, 1.0f, 0, 0);
    ruler.DrawVertical(&centred, 1.0f, 0, 0);
    EXPECT_EQ(centred.Pixel(5, 512), kRed);
    EXPECT_EQ(centred.Pixel(640, 5), kRed);
    EXPECT_NE(centred.Pixel(5, 30), kRed);
}

// "Default" has no unit of its own: the label shows the unit the "Default" entry carries.
TEST_F(RulerTest, DefaultPositionShowsTheDefaultEntrysUnit)
{
    m_frame.position = 0;
    WriteConfig("[CLdraw]\nUnit=cm\n");
    CMeasuringRuler ruler;
    EXPECT_EQ(ruler.GetValue(), 1.0f);
    testsupport::RecordingDC dc(1300, 1100, kBlack);
    ruler.DrawHorizontal(&dc, 1.0f, 0, 0);
    const std::vector<std::string> texts = dc.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "DrawText(\"10cm\", (10, 80, 58, 100), 0x0)");
}

// With nothing shown (a size of 0) nothing is drawn and nothing divides by zero; a damaged
// calibration draws at most one tick per displayed pixel, quickly.
TEST_F(RulerTest, ZeroSizesAndDamagedCalibrationsStayBounded)
{
    for (SIZE picture : {SIZE{0, 0}, SIZE{1280, 0}, SIZE{0, 1024}}) {
        m_frame.picture = picture;
        CMeasuringRuler ruler;
        testsupport::RecordingDC dc(100, 100, kBlack);
        ruler.DrawHorizontal(&dc, 1.0f, 0, 0);
        ruler.DrawVertical(&dc, 1.0f, 0, 0);
        EXPECT_TRUE(dc.Calls().empty()) << dc.Log();
    }
    Frame(1280, 1024, 1.0);
    for (const char* value : {"1e30", "1e-30", "nan"}) {
        WriteFile("scale.ini", std::string("[Scale]\nCount=1\n[scl_1]\nValue=") + value +
                                   "\nRulerScale=2147483647\n");
        CMeasuringRuler ruler;
        testsupport::RecordingDC dc(1300, 1100, kBlack);
        const auto start = std::chrono::steady_clock::now();
        ruler.DrawHorizontal(&dc, 2.0f, 0, 0);
        ruler.DrawVertical(&dc, 0.5f, 0, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_LE(dc.CallsNamed("MoveTo").size(), 2u + 1280u + 1024u) << value;
    }
}

class RulerDialogTest : public RulerTest {
protected:
    // Runs the settings dialog with the answer, then closes it with its close box.
    void RunDialog(CMeasuringRuler& ruler, std::function<void(HWND)> answer)
    {
        platform::user::AnswerDialog(
            CMeasuringRulerDlg::IDD,
            [&](HWND hDlg) {
                answer(hDlg);
                return IDCANCEL;
            },
            1);
        ruler.ShowSettings();
    }
    static void MoveSlider(HWND hDlg, int nId, int nPos)
    {
        HWND hSlider = ::GetDlgItem(hDlg, nId);
        ::SendMessageW(hSlider, TBM_SETPOS, TRUE, nPos);
        ::SendMessageW(hDlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nPos),
                       reinterpret_cast<LPARAM>(hSlider));
    }
};

// At zoom 2 the sliders run over the displayed size and start at the stored rows and columns
// times 2; the ruler follows the dialog while it runs; only a moved slider is stored, scaled
// back to picture pixels.
TEST_F(RulerDialogTest, SlidersColourAndTickSpacing)
{
    Frame(640, 480, 2.0);
    WriteFile("Config.ini", "[Ruler]\nShow=0\nRulerX=100\nRulerY=50\nRulerColor=255\n");
    CMeasuringRuler ruler;
    int nMax = 0, nPos = 0, nRepaints = 0;
    std::wstring strUnit;
    RunDialog(ruler, [&](HWND hDlg) {
        nMax = static_cast<int>(
            ::SendDlgItemMessageW(hDlg, CMeasuringRulerDlg::IDC_HORIZONTAL, TBM_GETRANGEMAX, 0, 0));
        nPos = static_cast<int>(
            ::SendDlgItemMessageW(hDlg, CMeasuringRulerDlg::IDC_HORIZONTAL, TBM_GETPOS, 0, 0));
        wchar_t unit[16] = {};
        ::GetDlgItemTextW(hDlg, CMeasuringRulerDlg::IDC_UNIT, unit, 16);
        strUnit = unit;
        ::CheckDlgButton(hDlg, CMeasuringRulerDlg::IDC_SHOW, BST_CHECKED);
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(CMeasuringRulerDlg::IDC_SHOW, BN_CLICKED), 0);
        MoveSlider(hDlg, CMeasuringRulerDlg::IDC_HORIZONTAL, 300);
        ::SetDlgItemTextW(hDlg, CMeasuringRulerDlg::IDC_SCALE, L"0");
        ruler.LoadSettings(TRUE);
        nRepaints = m_frame.repaints;
    });
    EXPECT_EQ(nMax, 960);
    EXPECT_EQ(nPos, 200);
    EXPECT_EQ(strUnit, L"\u03bcm");
    EXPECT_TRUE(ruler.IsShown()) << "the open dialog's fields apply at once";
    EXPECT_EQ(ruler.GetHorizontalPosition(), 300);
    EXPECT_EQ(ruler.GetTickSpacing(), 1) << "a spacing of 0 counts as 1";
    EXPECT_GE(nRepaints, 3);
    EXPECT_EQ(Config(L"Ruler", L"RulerX"), L"150");
    EXPECT_EQ(Config(L"Ruler", L"RulerY"), L"50") << "not moved";
    EXPECT_EQ(Config(L"Ruler", L"Show"), L"1");
    EXPECT_EQ(Scale(L"scl_1", L"RulerScale"), L"1");
}

// Only the colour changes: "RulerX" and "RulerY" stay at any zoom; without a displayed size
// the sliders have the range 1..1 and no position is written.
TEST_F(RulerDialogTest, AColourChangeOrNoPictureLeavesThePositions)
{
    for (double zoom : {1.0, 0.3, 3.0}) {
        Frame(641, 479, zoom);
        WriteFile("Config.ini", "[Ruler]\nRulerX=101\nRulerY=57\n");
        CMeasuringRuler ruler;
        RunDialog(ruler, [&](HWND hDlg) {
            CMeasuringRulerDlg* pDlg = ruler.GetDialog();
            pDlg->m_colorButton.SetColor(RGB(0, 255, 0));
            ::SendMessageW(hDlg, WM_COLORBUTTON_SELENDOK, RGB(0, 255, 0),
                           CMeasuringRulerDlg::IDC_COLOR);
        });
        EXPECT_EQ(Config(L"Ruler", L"RulerX"), L"101") << zoom;
        EXPECT_EQ(Config(L"Ruler", L"RulerY"), L"57") << zoom;
        EXPECT_EQ(Config(L"Ruler", L"RulerColor"), L"65280");
    }
    Frame(0, 0, 1.0);
    WriteFile("Config.ini", "[Ruler]\nRulerX=101\n");
    CMeasuringRuler ruler;
    int nMax = -1;
    RunDialog(ruler, [&](HWND hDlg) {
        nMax = static_cast<int>(
            ::SendDlgItemMessageW(hDlg, CMeasuringRulerDlg::IDC_VERTICAL, TBM_GETRANGEMAX, 0, 0));
        MoveSlider(hDlg, CMeasuringRulerDlg::IDC_HORIZONTAL, 1);
    });
    EXPECT_EQ(nMax, 1);
    EXPECT_EQ(Config(L"Ruler", L"RulerX"), L"101");
    EXPECT_EQ(Config(L"Ruler", L"RulerY"), L"NULL");
}

} // namespace
} // namespace dialogstest
