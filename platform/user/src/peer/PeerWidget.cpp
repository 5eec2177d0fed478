// The default peer widget and the input filter of peers.
#include "peer/PeerWidget.h"

#include "message/InputRouter.h"
#include "message/MessageDispatch.h"
#include "peer/PeerSnapshot.h"

#include "win32/input.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace platform::user {

namespace {

// Paints a window's frame and backing image into a Qt widget, and turns Qt input on a peer into
// calls of the input router with Win32 keys, flags and screen points. Each paint reads a new
// PeerSnapshot, so the widget keeps no window state besides the handle. Changes go the other way
// as requests: a close is posted as WM_SYSCOMMAND, and a move or resize made outside the program
// is run on the window's thread.
struct KeyPair {
    int qt;
    UINT vk;
};

// VirtualKeyOf searches this from the top for the Qt key, so each Qt key needs one row while
// several rows may share a virtual key. Qt reports Shift+Tab as Key_Backtab, which is still VK_TAB
// to a window.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},       {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},     {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},           {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},         {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},     {Qt::Key_Help, VK_HELP},
    {Qt::Key_Menu, VK_APPS},         {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Plus, VK_OEM_PLUS},     {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},   {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},       {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_QuoteLeft, VK_OEM_3},   {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},   {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},  {Qt::Key_Asterisk, VK_MULTIPLY},
};

// Shift and Control together give 0x0004 | 0x0008 = 0x000C; other Qt modifiers add nothing.
UINT Modifiers(Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

POINT ScreenPoint(QPointF global)
{
    // A plain cast rounds towards zero, so -0.5 would land on pixel 0 instead of -1. Coordinates
    // are negative on a screen left of or above the primary one.
    return {static_cast<LONG>(std::floor(global.x())), static_cast<LONG>(std::floor(global.y()))};
}

MouseAction PressAction(Qt::MouseButton button, bool down)
{
    switch (button) {
    case Qt::RightButton:
        return down ? MouseAction::RightDown : MouseAction::RightUp;
    case Qt::MiddleButton:
        return down ? MouseAction::MiddleDown : MouseAction::MiddleUp;
    default:
        return down ? MouseAction::LeftDown : MouseAction::LeftUp;
    }
}

} // namespace

UINT VirtualKeyOf(int qtKey)
{
    // Qt numbers these keys by their ASCII codes, as Windows does: Key_A is 0x41 and so is the
    // virtual key of A.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey);
    // Both ranges run without gaps, so the distance from F1 carries over: Key_F5 gives 0x70 + 4 =
    // 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    for (const auto& pair : kKeys) {
        if (pair.qt == qtKey)
            return pair.vk;
    }
    // Key relies on 0 meaning no virtual key, and then falls back on the event's text.
    return 0;
}

DefaultPeerWidget::DefaultPeerWidget(HWND hwnd) : m_hwnd(hwnd)
{
    // Qt no longer clears the background before paintEvent, so pixels that paintEvent leaves alone
    // keep no defined content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held, and the window would get no
    // hover moves.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void DefaultPeerWidget::paintEvent(QPaintEvent* event)
{
    PeerSnapshot s;
    if (!ReadSnapshot(m_hwnd, &s, false))
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The frame is laid out in window coordinates, while the widget's own corner lies at
    // PeerOrigin inside the window. With an origin of (4, 30) the window's corner falls at (-4,
    // -30) and that part is cut off.
    PaintFrame(painter, s, -s.PeerOrigin(), false);
    if (!s.surface)
        return;
    // Set after the frame is painted, so it fades only the image: an alpha of 128 gives about 0.5.
    // Top-level windows are left out here.
    if (s.Layered() && (s.layeredFlags & LWA_ALPHA) && !s.TopLevel())
        painter.setOpacity(s.layeredAlpha / 255.0);
    QPoint client = s.ClientInPeer();
    s.surface->Read([&](const QImage& image) {
        if (!(s.Layered() && (s.layeredFlags & LWA_COLORKEY))) {
            painter.drawImage(client, image);
            return;
        }
        // Only the part being painted is keyed.
        const QRect part = event->rect().translated(-client) & image.rect();
        // Empty when only the frame needs painting. With the client at (4, 4) and an event
        // rectangle of 50 x 20 at (0, 0), a large enough image gives a part of 46 x 16 at its own
        // (0, 0), drawn at (4, 4).
        if (!part.isEmpty())
            painter.drawImage(client + part.topLeft(), ApplyColorKey(image, part, s.layeredKey));
    });
}

void DefaultPeerWidget::closeEvent(QCloseEvent* event)
{
    // The window decides: the close request becomes SC_CLOSE for its procedure, whose default
    // handling destroys the window and with it this peer.
    event->ignore();
    // Posted, not sent, so closeEvent returns before the window's procedure can destroy this
    // widget.
    PostMessageW(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool DefaultPeerWidget::focusNextPrevChild(bool /*next*/)
{
    return false; // Tab is a key for the window, as on Windows
}

PeerInputFilter::PeerInputFilter(HWND hwnd, bool forwardInput, QObject* parent)
    : QObject(parent), m_hwnd(hwnd), m_forwardInput(forwardInput)
{}

// Returning true keeps the event from the widget. That happens only for input that was forwarded;
// moves, resizes and leaves are merely observed, and the widget still gets them.
bool PeerInputFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return m_forwardInput && Mouse(event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return m_forwardInput && Key(event);
    case QEvent::Move:
    case QEvent::Resize:
        // Only a top-level widget can be moved by the window manager, and only its geometry is in
        // screen coordinates.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
            Moved(widget);
        return false;
    case QEvent::Leave:
        if (auto* widget = qobject_cast<QWidget*>(watched); m_forwardInput && widget)
            PointerLeft(widget);
        return false;
    default:
        return false;
    }
}

// On a real display the pointer can leave every window of the program, for the desktop or
// another program's window, and no move of ours follows: the pointer's place and the window
// under it are brought up to date from the display's pointer (leaving the last window it was
// tracked over). Offscreen there is no pointer but the one the program's input moves.
void PeerInputFilter::PointerLeft(QWidget* widget)
{
    const QString platform = QGuiApplication::platformName();
    if (!widget->isWindow() || platform == QLatin1String("offscreen") ||
        platform == QLatin1String("minimal"))
        return;
    RouteMouse(ScreenPoint(QPointF(QCursor::pos())), MouseAction::Move, 0, 0);
}

bool PeerInputFilter::Mouse(QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        int delta = wheel->angleDelta().y();
        // Qt and Windows both count 120 for one wheel notch, so the delta passes unscaled. A
        // purely horizontal turn has y = 0 and is consumed without a message.
        if (delta)
            RouteMouse(ScreenPoint(wheel->globalPosition()), MouseAction::Wheel, delta,
                       Modifiers(wheel->modifiers()));
        return true;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    POINT screen = ScreenPoint(mouse->globalPosition());
    UINT modifiers = Modifiers(mouse->modifiers());
    switch (event->type()) {
    case QEvent::MouseMove:
        RouteMouse(screen, MouseAction::Move, 0, modifiers);
        break;
    case QEvent::MouseButtonRelease:
        RouteMouse(screen, PressAction(mouse->button(), false), 0, modifiers);
        break;
    default: // a Qt double click is a second press here; the router finds double clicks itself
        RouteMouse(screen, PressAction(mouse->button(), true), 0, modifiers);
        break;
    }
    return true;
}

bool PeerInputFilter::Key(QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    bool down = event->type() == QEvent::KeyPress;
    // Qt may report a held key as pairs of release and press, whereas Windows repeats only the
    // key-down. Repeated releases are swallowed and repeated presses go through.
    if (!down && key->isAutoRepeat())
        return true;
    UINT vk = VirtualKeyOf(key->key());
    QString text = key->text();
    // Only a single UTF-16 unit counts as a character. Longer text, such as a surrogate pair,
    // gives 0.
    WCHAR ch = text.size() == 1 ? static_cast<WCHAR>(text.at(0).unicode()) : 0;
    // With neither a key nor a character there is nothing to route, so Qt keeps the event.
    if (!vk && !ch)
        return false;
    bool alt = (key->modifiers() & Qt::AltModifier) != 0;
    RouteKey(vk ? vk : 0xE7 /* a character without a key of its own */, down, ch, alt);
    return true;
}

void PeerInputFilter::Moved(QWidget* widget)
{
    QRect geometry = widget->geometry();
    // A local copy, so the lambda below captures the handle and not this filter, which might be
    // gone by the time it runs.
    HWND hwnd = m_hwnd;
    PeerSnapshot s;
    if (!ReadSnapshot(hwnd, &s, false) || !s.TopLevel())
        return;
    // The widget covers the window without its managed insets. A window of 400 x 300 with insets
    // of 4 left, 4 right, 30 top and 4 bottom is expected as 392 x 266.
    QRect expected(QPoint(s.screenRect.left, s.screenRect.top) + s.PeerOrigin(),
                   QSize(s.screenRect.right - s.screenRect.left - s.insets.managed.left -
                             s.insets.managed.right,
                         s.screenRect.bottom - s.screenRect.top - s.insets.managed.top -
                             s.insets.managed.bottom));
    // Moves made by the program itself also arrive here. Matching geometry means the table already
    // agrees, and stopping then keeps the change from echoing back and forth.
    if (geometry == expected || !widget->isVisible())
        return;
    // The user moved or sized the window through the window manager: the table follows.
    int x = geometry.x() - s.insets.managed.left;
    // Position and size get the managed insets added back, the reverse of the expected rectangle:
    // 392 x 266 becomes 400 x 300 again.
    int y = geometry.y() - s.insets.managed.top;
    int width = geometry.width() + s.insets.managed.left + s.insets.managed.right;
    int height = geometry.height() + s.insets.managed.top + s.insets.managed.bottom;
    RunOnWindowThread(hwnd, [=] {
        SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

} // namespace platform::user
