// Top-level windows on a real display (an X server of its own, run by the test's command)
// whose native windows another program destroys by their id, as xdotool's windowclose does
// without asking the window manager: the window gets the close request; one that closes leaves
// the pointer's input to the window below it, one that refuses is shown in a new native window.
#include "WindowTestSupport.h"

#include "user/Peer.h"
#include "user/TestInput.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <string>

namespace user_test {
namespace {

using platform::user::PeerWidget;

constexpr DWORD kOwnerStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD kOwnedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

// The window's native window once the display shows it; 0 when it does not in time.
WId ShownNativeWindow(HWND hwnd, WId other = 0)
{
    WId id = 0;
    PumpUntil([&] {
        QWidget* widget = PeerWidget(hwnd);
        QWindow* handle = widget ? widget->windowHandle() : nullptr;
        id = handle && handle->isExposed() ? handle->winId() : 0;
        return id != 0 && id != other;
    });
    return id != other ? id : 0;
}

bool DestroyFromOutside(WId id)
{
    const std::string command = "xdotool windowclose " + std::to_string(id) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void Click(POINT at)
{
    platform::user::InjectMouse(at, platform::user::MouseAction::LeftDown);
    platform::user::InjectMouse(at, platform::user::MouseAction::LeftUp);
}

class DestroyedNativeWindow : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no X display with xdotool: destroyed native windows are not checked";
        m_owner = Make(kLogClass, kOwnerStyle, 0, 0, 400, 300);
    }

    HWND m_owner = nullptr;
};

TEST_F(DestroyedNativeWindow, AWindowThatClosesLeavesThePointerToTheWindowBelow)
{
    HWND owned = Make(kLogClass, kOwnedStyle, 50, 50, 200, 150, m_owner);
    const WId id = ShownNativeWindow(owned);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(DestroyFromOutside(id));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(owned); }));
    EXPECT_EQ(Log().Count(owned, WM_CLOSE), 1u);
    // Where the window stood, a click reaches its owner.
    Log().Clear();
    Click(POINT{120, 120});
    EXPECT_TRUE(PumpUntil([&] { return Log().Count(m_owner, WM_LBUTTONUP) == 1; }));
    EXPECT_EQ(Log().Count(m_owner, WM_LBUTTONDOWN), 1u);
}

TEST_F(DestroyedNativeWindow, AWindowThatRefusesIsShownAgainAndTakesThePointer)
{
    SetNextHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CLOSE)
            return 0;
        return std::nullopt;
    });
    HWND owned = Make(kLogClass, kOwnedStyle, 50, 50, 200, 150, m_owner);
    const WId id = ShownNativeWindow(owned);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(DestroyFromOutside(id));
    const WId renewed = ShownNativeWindow(owned, id);
    EXPECT_NE(renewed, 0u);
    EXPECT_EQ(Log().Count(owned, WM_CLOSE), 1u);
    EXPECT_TRUE(IsWindowVisible(owned));
    RECT rect{};
    GetWindowRect(owned, &rect);
    EXPECT_EQ(rect.left, 50);
    Log().Clear();
    Click(POINT{120, 120});
    EXPECT_TRUE(PumpUntil([&] { return Log().Count(owned, WM_LBUTTONUP) == 1; }));
}

} // namespace
} // namespace user_test
