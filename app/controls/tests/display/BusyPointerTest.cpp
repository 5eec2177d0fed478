// The busy indicator on a real display (an X server of its own, run by the test's command)
// with the real pointer moved by xdotool: over the covered window the bar shows below the
// pointer, over the desktop it hides.
#include "CBusyDlg.h"
#include "ControlsTestSupport.h"
#include "ProgressBarPaint.h"

#include "testsupport/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace controlstest {
namespace {

using namespace std::chrono_literals;

// The busy dialog runs modally over a covered window while a callback inside its loop moves the
// real pointer and watches the indicator bar. This small component stands for the work in
// progress: the dialog is given its address, and clearing its flag lets the callback bring the
// dialog to its end. What the callback sees is stored in local variables and checked after DoModal
// has returned.
struct WorkingComponent {
    int progressing = 1;
    int IsProgressing() const { return progressing; }
    float getProgressStep() const { return 30; }
};

bool MovePointer(int x, int y)
{
    const std::string command =
        "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " >/dev/null 2>&1";
    // True means that xdotool ran and exited with 0, not that the dialog has already reacted, so
    // callers pump messages afterwards.
    return std::system(command.c_str()) == 0;
}

class BusyPointerTest : public BusyFixture {
protected:
    BusyPointerTest() : BusyFixture(RECT{100, 100, 500, 400}) {}
    void SetUp() override
    {
        // DISPLAY is tested first, so without it no shell is started. The skip comes before the
        // base SetUp, which is then not run.
        if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no X display with xdotool: the real pointer is not checked";
        BusyFixture::SetUp();
    }
};

TEST_F(BusyPointerTest, TheBarFollowsThePointerOverTheCoveredWindowAndHidesOverTheDesktop)
{
    // Declared before the dialog, so it outlives the dialog that holds its address.
    WorkingComponent component;
    CBusyDlg dlg(&m_covered);
    dlg.SetFusion(&component);
    bool bHooked = false;
    bool bShownBelow = false;
    CRect shownAt;
    bool bHidden = false;
    platform::user::AnswerDialog(
        CBusyDlg::IDD,
        [&](HWND hDlg) {
            HWND hBar = dlg.GetIndicator()->GetHwnd();
            bHooked = dlg.GetIndicator()->IsHooked();
            // The expected place depends on the system's cursor size, so it is computed from the
            // pointer position instead of being written as fixed pixels.
            const POINT origin = appcontrols::IndicatorOrigin(
                POINT{300, 250},
                SIZE{::GetSystemMetrics(SM_CXCURSOR), ::GetSystemMetrics(SM_CYCURSOR)});
            const CRect expected(CPoint(origin.x, origin.y), CSize(appcontrols::kIndicatorWidth,
                                                                   appcontrols::kIndicatorHeight));
            if (MovePointer(300, 250)) {
                // Visibility and position must both match within five seconds. The last rectangle
                // read stays in shownAt for the failure message.
                bShownBelow = testsupport::PumpMessagesUntil(
                    [&] {
                        ::GetWindowRect(hBar, &shownAt);
                        return ::IsWindowVisible(hBar) && shownAt == expected;
                    },
                    5s);
            }
            // This point lies outside the covered window's 100,100 to 500,400. A bar that never
            // appeared would pass this wait too, so the result counts only together with
            // bShownBelow.
            if (MovePointer(900, 700))
                bHidden =
                    testsupport::PumpMessagesUntil([&] { return !::IsWindowVisible(hBar); }, 5s);
            component.progressing = 0;
            // Timer messages are sent directly instead of waiting for the real timer, until the
            // progress passes 100. The limit of 300 keeps a stuck progress from looping for ever.
            for (int i = 0; i < 300 && dlg.GetProgress() <= 100; ++i)
                ::SendMessageW(hDlg, WM_TIMER, static_cast<WPARAM>(dlg.GetKind()), 0);
            return 0;
        },
        1);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(bHooked);
    EXPECT_TRUE(bShownBelow) << "the bar at " << shownAt.left << "," << shownAt.top;
    EXPECT_TRUE(bHidden) << "the bar over the desktop";
}

} // namespace
} // namespace controlstest
