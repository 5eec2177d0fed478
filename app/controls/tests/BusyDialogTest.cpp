// The busy indicator and the busy dialog: the bar's colour steps and place, the bar as drawn,
// and the dialog over a window on ticks the test sends, for a real count and for the
// progress of fusion and stitching components (doubles with the two members the dialog reads).
#include "CBusyDlg.h"
#include "ControlsTestSupport.h"
#include "ProgramFolders.h"
#include "ProgressBarPaint.h"

#include "tallykit/CIMGCount.h"
#include "testsupport/TempDir.h"
#include "user/WindowImage.h"

#include "mfc/CWinApp.h"

#include "win32/module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace controlstest {
namespace {

using namespace appcontrols;

TEST(ProgressBarPaint, StepsKeepEveryChannelThatWouldLeaveTheRange)
{
    struct Case {
        COLORREF color;
        int n;
        COLORREF lighter;
        COLORREF darker;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), 51, RGB(255, 51, 51), RGB(204, 0, 0)},
        {RGB(204, 205, 50), 51, RGB(255, 205, 101), RGB(153, 154, 50)},
        {RGB(51, 50, 0), 51, RGB(102, 101, 51), RGB(0, 50, 0)},
        {RGB(255, 255, 255), 1, RGB(255, 255, 255), RGB(254, 254, 254)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.color << " by " << std::dec << c.n);
        EXPECT_EQ(LightenColor(c.color, c.n), c.lighter);
        EXPECT_EQ(DarkenColor(c.color, c.n), c.darker);
    }
}

TEST(ProgressBarPaint, TheIndicatorSitsCentredBelowThePointer)
{
    struct Case {
        POINT pointer;
        SIZE cursor;
        POINT origin;
    };
    const Case cases[] = {
        {{300, 200}, {32, 32}, {260, 232}},
        {{0, 0}, {16, 16}, {-45, 16}},
        {{1000, 5}, {33, 48}, {961, 53}},
    };
    for (const Case& c : cases) {
        const POINT origin = IndicatorOrigin(c.pointer, c.cursor);
        EXPECT_EQ(origin.x, c.origin.x) << c.pointer.x;
        EXPECT_EQ(origin.y, c.origin.y) << c.pointer.y;
    }
}

// A fusion or stitching component: working while progressing, at step.
struct ComponentDouble {
    int progressing = 1;
    float step = 0;
    int IsProgressing() const { return progressing; }
    float getProgressStep() const { return step; }
};

// Waits for the worker until done holds, for five seconds at most.
void WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

// A 40 x 20 grey picture with four separate objects in its edge image, whose count waits at
// each object found until the test lets it go on.
class GatedCount {
public:
    GatedCount()
    {
        std::vector<BYTE> bits(40 * 20, 0);
        EXPECT_TRUE(m_count.Initialize(bits.data(), 40, 20, 8));
        BYTE* edge = m_count.GetEdgeBits();
        for (int object = 0; object < 4; ++object)
            edge[10 * 40 + object * 10 + 2] = 1;
        m_count.RefCountsResultList();
        m_count.SetMeasureObserver([this](int nFound) {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [&] { return m_nAllowed >= nFound; });
        });
    }
    ~GatedCount()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_nAllowed = 4;
        m_wake.notify_all();
    }
    // Lets the count go on up to nFound objects and waits until it got there.
    void Allow(int nFound)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_nAllowed = nFound;
        }
        m_wake.notify_all();
        WaitFor([&] { return m_count.getCurrentNum() >= nFound; });
    }
    void WaitDone()
    {
        WaitFor([&] { return m_count.getResultStation() == CIMGCount::kStationDone; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_nAllowed = 0;

public:
    // Last, so that it is gone, its worker joined, before the gate.
    CIMGCount m_count;
};

class BusyDialogTest : public BusyFixture {
protected:
    BusyDialogTest() : BusyFixture(RECT{40, 30, 440, 330}) {}

    // Runs the dialog; act runs inside it with the dialog's window and sends its ticks.
    INT_PTR Run(CBusyDlg& dlg, const std::function<void(HWND)>& act)
    {
        platform::user::AnswerDialog(
            CBusyDlg::IDD,
            [&](HWND hDlg) {
                act(hDlg);
                return 0;
            },
            1);
        return dlg.DoModal();
    }
    // One tick of the dialog's timer; the progress the indicator shows after it.
    static int Tick(CBusyDlg& dlg, HWND hDlg)
    {
        ::SendMessageW(hDlg, WM_TIMER, static_cast<WPARAM>(dlg.GetKind()), 0);
        return dlg.GetIndicator() ? dlg.GetIndicator()->GetProgress() : -1;
    }
    // Ticks until the dialog goes past 100 (at most a few hundred ticks); the shown values.
    static std::vector<int> TickToTheEnd(CBusyDlg& dlg, HWND hDlg)
    {
        std::vector<int> shown;
        for (int i = 0; i < 300 && dlg.GetProgress() <= 100; ++i)
            shown.push_back(Tick(dlg, hDlg));
        return shown;
    }
    // The values counted up by one from first to 100, shown once each.
    static std::vector<int> CountUp(int nFirst)
    {
        std::vector<int> values;
        for (int i = nFirst; i <= 100; ++i)
            values.push_back(i);
        return values;
    }
};

TEST_F(BusyDialogTest, ARealCountShowsItsProgressThenCountsOnToTheEnd)
{
    GatedCount count;
    CBusyDlg dlg(&m_covered);
    dlg.SetCounter(&count.m_count);
    std::vector<int> during;
    std::vector<int> after;
    CRect covering;
    LONG_PTR exStyle = 0;
    bool bHooked = false;
    count.m_count.creatAimImg();
    const INT_PTR nResult = Run(dlg, [&](HWND hDlg) {
        ::GetWindowRect(hDlg, &covering);
        exStyle = ::GetWindowLongPtrW(hDlg, GWL_EXSTYLE);
        bHooked = dlg.GetIndicator() && dlg.GetIndicator()->IsHooked();
        during.push_back(Tick(dlg, hDlg));
        for (int nFound : {1, 3}) {
            count.Allow(nFound);
            during.push_back(Tick(dlg, hDlg));
        }
        count.Allow(4);
        count.WaitDone();
        after = TickToTheEnd(dlg, hDlg);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(during, (std::vector<int>{0, 25, 75}));
    EXPECT_EQ(after, CountUp(75)) << "from the last reading, one per tick";
    EXPECT_EQ(covering, CRect(40, 30, 440, 330)) << "the dialog covers the window";
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(bHooked) << "the hook library from the program folder";
}

struct ComponentCase {
    const char* name;
    int kind;
};

class BusyComponentTest : public BusyDialogTest,
                          public ::testing::WithParamInterface<ComponentCase> {};

TEST_P(BusyComponentTest, TheComponentsStepIsShownUntilItStopsAndTheBarCountsOn)
{
    ComponentDouble component;
    CBusyDlg dlg(&m_covered);
    if (GetParam().kind == CBusyDlg::kFusion)
        dlg.SetFusion(&component);
    else
        dlg.SetStitching(&component);
    std::vector<int> during;
    std::vector<int> after;
    const INT_PTR nResult = Run(dlg, [&](HWND hDlg) {
        for (float step : {5.0f, 40.7f, 40.0f}) {
            component.step = step;
            during.push_back(Tick(dlg, hDlg));
        }
        component.progressing = 0;
        component.step = 90;
        after = TickToTheEnd(dlg, hDlg);
    });
    EXPECT_EQ(dlg.GetKind(), GetParam().kind);
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(during, (std::vector<int>{5, 40, 40}));
    EXPECT_EQ(after, CountUp(40)) << "the step of a stopped component is not read";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BusyComponentTest,
                         ::testing::Values(ComponentCase{"Fusion", CBusyDlg::kFusion},
                                           ComponentCase{"Stitching", CBusyDlg::kStitching}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BusyDialogTest, TheIndicatorDrawsItsBarOverItsPercentOfTheWidth)
{
    CCursorProgressWnd indicator(AfxGetInstanceHandle(), m_covered.m_hWnd);
    indicator.SetPlacement(CCursorProgressWnd::Placement::BelowPointer);
    indicator.SetBarColor(RGB(255, 0, 0));
    struct Case {
        int percent;
        int shown;
        int barEnd; // the first column of the background after the bar
    };
    const Case cases[] = {{40, 40, 40}, {0, 0, 1}, {100, 100, 99}, {250, 100, 99}, {-3, 0, 1}};
    const QRgb body = Rgb(RGB(255, 153, 153));
    const QRgb background = Rgb(RGB(200, 200, 200));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        indicator.SetProgress(c.percent);
        EXPECT_EQ(indicator.GetProgress(), c.shown);
        const QImage image = platform::user::CaptureWindowImage(indicator.GetHwnd())
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(kIndicatorWidth, kIndicatorHeight));
        for (int x : {2, 10, 30, 70, 95}) {
            const bool bInBar = x < c.barEnd;
            EXPECT_EQ(image.pixel(x, 10), bInBar ? body : background) << "column " << x;
        }
        if (c.barEnd > 5) {
            // The cylinder's shading: the bar colour along the top, two steps darker along the
            // bottom.
            EXPECT_EQ(image.pixel(5, 1), Rgb(RGB(255, 0, 0)));
            EXPECT_EQ(image.pixel(5, kIndicatorHeight - 2), Rgb(RGB(153, 0, 0)));
        }
        bool bText = false;
        for (int x = 35; x < 65 && !bText; ++x)
            bText = image.pixel(x, 10) == Rgb(RGB(255, 255, 255));
        EXPECT_TRUE(bText) << "the percentage in white";
    }
}

TEST_F(BusyDialogTest, WithoutTheHookLibraryOneBoxSaysSoAndTheBarStaysAtTheCorner)
{
    testsupport::TempDir emptyFolder;
    appcore::SetProgramFolderForTesting(CString(emptyFolder.WideFolder().c_str()));
    ComponentDouble component;
    component.step = 60;
    CBusyDlg dlg(&m_covered);
    dlg.SetFusion(&component);
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    CRect place;
    bool bVisible = false;
    std::vector<int> shown;
    Run(dlg, [&](HWND hDlg) {
        shown.push_back(Tick(dlg, hDlg));
        component.progressing = 0;
        shown.push_back(Tick(dlg, hDlg));
        shown.push_back(Tick(dlg, hDlg));
        ::GetWindowRect(dlg.GetIndicator()->GetHwnd(), &place);
        bVisible = ::IsWindowVisible(dlg.GetIndicator()->GetHwnd());
        TickToTheEnd(dlg, hDlg);
    });
    appcore::SetProgramFolderForTesting(CString());
    int nBoxes = 0;
    for (const platform::user::ShownDialog& shownDialog : platform::user::ShownDialogs()) {
        if (shownDialog.kind != platform::user::ShownKind::MessageBox)
            continue;
        ++nBoxes;
        EXPECT_EQ(shownDialog.text, L"Can't find Latchkit.dll\n");
        EXPECT_EQ(shownDialog.caption, L"Error");
    }
    EXPECT_EQ(nBoxes, 1);
    EXPECT_EQ(place, CRect(0, 0, kIndicatorWidth, kIndicatorHeight));
    EXPECT_TRUE(bVisible);
    EXPECT_EQ(shown, (std::vector<int>{60, 60, 61})) << "the work goes on";
}

} // namespace
} // namespace controlstest
