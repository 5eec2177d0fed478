// Window classes with widgets of their own: the factory, mirroring table state into the widget,
// and the widget's signals turned into notifications for the parent.
#include "WindowTestSupport.h"

#include "user/Peer.h"
#include "user/WindowImage.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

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

TEST_F(WindowPeerTest, WindowImageShowsTheWindowsOwnScrollBars)
{
    HWND hwnd = Make(kLogClass, WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 100, 200, 150);
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    PumpFor(10ms);
    RECT client{};
    GetClientRect(hwnd, &client);
    const QImage image = platform::user::CaptureWindowImage(hwnd);
    ASSERT_FALSE(image.isNull());
    // The bar's strip right of the client area shows the bar (arrows, groove, handle), not a
    // plain face-coloured frame.
    std::set<QRgb> colours;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = client.right; x < client.right + GetSystemMetrics(SM_CXVSCROLL); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2u) << "the scroll bar is missing from the window's image";
}

// A class whose window finishes its state in WM_CREATE (its user data) and lets Qt run there, as a
// window does that shows a message box or is created on another thread; its peer widget is named
// after the state it saw.
constexpr const wchar_t* kLateStateClass = L"UserTestLateState";

struct LateStateSeen {
    bool peerDuringCreation = false;
    HWND child = nullptr;
    HWND owned = nullptr;
};
LateStateSeen g_lateState;

LRESULT CALLBACK LateStateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        g_lateState.child =
            MakeWindow(kButtonClass, WS_CHILD | WS_VISIBLE, 5, 5, 40, 20, hwnd, 7, 0, L"child");
        g_lateState.owned =
            MakeWindow(kButtonClass, WS_POPUP | WS_VISIBLE, 300, 100, 60, 30, hwnd, 0, 0, L"owned");
        QCoreApplication::processEvents();
        g_lateState.peerDuringCreation = platform::user::PeerWidget(hwnd) != nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 42);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(WindowPeerTest, PeerIsBuiltWhenCreationCompletes)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = LateStateProc;
    wc.lpszClassName = kLateStateClass;
    RegisterClassExW(&wc);
    platform::user::SetClassPeerFactory(kLateStateClass, [](HWND hwnd) -> QWidget* {
        auto* widget = new QWidget;
        widget->setObjectName(QString::number(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
        return widget;
    });
    g_lateState = {};
    HWND hwnd = Make(kLateStateClass, WS_POPUP | WS_VISIBLE, 100, 100, 120, 80);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_FALSE(g_lateState.peerDuringCreation) << "peer built before WM_CREATE returned";

    QWidget* peer = platform::user::PeerWidget(hwnd);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->objectName(), QString("42")) << "the peer saw the state before WM_CREATE";
    // The child finished first and waited for its parent's widget.
    QWidget* child = platform::user::PeerWidget(g_lateState.child);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parentWidget(), peer);
    EXPECT_EQ(child->geometry(), QRect(5, 5, 40, 20));
    // So did the window it owns, which is kept above it.
    QWidget* owned = platform::user::PeerWidget(g_lateState.owned);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->parentWidget(), peer);
    EXPECT_TRUE(owned->isWindow());
    DestroyWindow(g_lateState.owned);
    platform::user::SetClassPeerFactory(kLateStateClass, {});
}

// For the window manager an owned window with a caption is a dialog kept above its owner
// (transient for it), a title bar offers only the buttons of the window's style, and a window
// without a sizing frame cannot be resized or maximised.
TEST_F(WindowPeerTest, OwnedCaptionWindowIsATransientDialogWithItsStylesButtons)
{
    HWND owner = Make(kLogClass, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300);
    HWND dialog = MakeWindow(kLogClass, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100,
                             200, 120, owner);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] { return platform::user::PeerWidget(dialog) && platform::user::PeerWidget(owner); }));
    QWidget* ownerPeer = platform::user::PeerWidget(owner);
    QWidget* dialogPeer = platform::user::PeerWidget(dialog);
    const Qt::WindowFlags dialogFlags = dialogPeer->windowFlags();
    EXPECT_EQ(dialogFlags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(dialogFlags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialogFlags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialogFlags & Qt::WindowMaximizeButtonHint);
    ASSERT_NE(dialogPeer->windowHandle(), nullptr);
    EXPECT_EQ(dialogPeer->windowHandle()->transientParent(), ownerPeer->windowHandle());
    // Without a sizing frame the dialog keeps the size its program gives it.
    EXPECT_EQ(dialogPeer->minimumSize(), dialogPeer->maximumSize());
    EXPECT_EQ(dialogPeer->maximumSize(), dialogPeer->size());
    EXPECT_NE(ownerPeer->minimumSize(), ownerPeer->maximumSize());

    const Qt::WindowFlags ownerFlags = ownerPeer->windowFlags();
    EXPECT_EQ(ownerFlags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(ownerFlags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(ownerFlags & Qt::WindowMaximizeButtonHint);
    DestroyWindow(dialog);
}

} // namespace
