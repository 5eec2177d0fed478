// Window classes with widgets of their own: the factory, mirroring table state into the widget,
// and the widget's signals turned into notifications for the parent.
#include "WindowTestSupport.h"

#include "user/Peer.h"
#include "user/WindowImage.h"

#include <QPushButton>
#include <QTest>

using namespace user_test;

namespace {

constexpr const wchar_t* kButtonClass = L"UserTestButton";
constexpr UINT kClicked = 0;

class WindowPeerTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = kButtonClass;
            RegisterClassExW(&wc);
            registered = true;
        }
        platform::user::SetClassPeerFactory(kButtonClass, [](HWND hwnd) -> QWidget* {
            wchar_t text[64];
            GetWindowTextW(hwnd, text, 64);
            auto* button = new QPushButton(QString::fromWCharArray(text));
            QObject::connect(button, &QPushButton::clicked, [hwnd] {
                platform::user::NotifyParent(hwnd, WM_COMMAND,
                                             MAKEWPARAM(GetDlgCtrlID(hwnd), kClicked),
                                             reinterpret_cast<LPARAM>(hwnd));
            });
            return button;
        });
    }
    void TearDown() override
    {
        UserTest::TearDown();
        platform::user::SetClassPeerFactory(kButtonClass, {});
    }
};

TEST_F(WindowPeerTest, ClassWidgetFollowsTheTableAndReportsItsClicks)
{
    HWND dialog = Make(kLogClass, WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
    HWND button = Make(kButtonClass, WS_CHILD | WS_VISIBLE, 20, 30, 80, 24, dialog, 1001, 0, L"OK");
    auto* widget = qobject_cast<QPushButton*>(platform::user::PeerWidget(button));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->text(), QString("OK"));
    EXPECT_EQ(widget->geometry(), QRect(20, 30, 80, 24));
    EXPECT_EQ(platform::user::WindowFromPeer(widget), button);

    MoveWindow(button, 40, 30, 90, 24, TRUE);
    EnableWindow(button, FALSE);
    PumpFor(10ms);
    EXPECT_EQ(widget->geometry(), QRect(40, 30, 90, 24));
    EXPECT_FALSE(widget->isEnabled());
    EnableWindow(button, TRUE);

    platform::user::RunOnPeer(
        button, [](QWidget* peer) { static_cast<QPushButton*>(peer)->setText("Apply"); });
    EXPECT_EQ(widget->text(), QString("Apply")); // on the Qt thread the call runs at once

    PumpFor(10ms);
    QTest::mouseClick(widget, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return Log().Count(dialog, WM_COMMAND) == 1; }));
    for (auto& entry : Log().Entries()) {
        if (entry.message == WM_COMMAND) {
            EXPECT_EQ(LOWORD(entry.wParam), 1001);
            EXPECT_EQ(entry.lParam, reinterpret_cast<LPARAM>(button));
        }
    }
    // The window image shows the widget, rendered by Qt, at its place.
    QImage image = platform::user::CaptureWindowImage(dialog);
    QImage own = widget->grab().toImage();
    EXPECT_EQ(image.pixel(40 + 45, 30 + 12) | 0xFF000000u, own.pixel(45, 12) | 0xFF000000u);

    DestroyWindow(button);
    PumpFor(10ms);
    EXPECT_EQ(platform::user::PeerWidget(button), nullptr);
}

} // namespace
