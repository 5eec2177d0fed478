// The control base: message routing, font and colours, state-to-widget syncing, peer steps.
#include "controls/Control.h"

#include "controls/ControlRegistry.h"
#include "user/Application.h"
#include "user/TestInput.h"

#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/thread.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>

#include <cstring>

namespace platform::user {

namespace {

// The control's own message that runs the queued peer steps (a message of the control
// classes, so it never reaches another window).
constexpr UINT kStepMessage = 0x7FF0;

// Gives the character that goes to InjectKey beside the virtual key. Letters, arrows and function
// keys give 0, so Ctrl+A is injected as a key with no character.
WCHAR CharOfKey(UINT vk)
{
    switch (vk) {
    case VK_TAB:
        return L'\t';
    case VK_RETURN:
        return L'\r';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

// Tells whether the brush a parent returned is merely the system's own for that message, so that
// QueryColors doesn't take it for a chosen colour. A null brush counts as default.
bool IsDefaultBrush(HBRUSH brush, UINT message)
{
    bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    return !brush || brush == GetSysColorBrush(field ? COLOR_WINDOW : COLOR_3DFACE);
}

} // namespace

UINT VirtualKeyOfQt(int key)
{
    switch (key) {
    // Qt reports Shift+Tab as Key_Backtab. Both codes become VK_TAB, and PeerEvent takes the Shift
    // from the event's modifiers.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Backspace:
        return VK_BACK;
    default:
        // Function keys are consecutive in both sets, so the offset carries over: Key_F5 is 4
        // above Key_F1 and gives VK_F1 + 4, which is VK_F5.
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
        // Qt's codes for letters and digits equal the virtual keys (Key_A and the A key are both
        // 0x41), so a cast is enough.
        if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
            return static_cast<UINT>(key);
        return 0;
    }
}

Control::Control(HWND hwnd) : m_hwnd(hwnd) {}

Control::~Control() = default;

LRESULT Control::Default(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

// Keeps the state shared by all kinds and hands the message to the kind's Message, except for
// kStepMessage and WM_GETFONT, which are answered here alone. Each lock scope is closed before
// Message runs, because the kind may send messages from it.
LRESULT Control::Procedure(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case kStepMessage:
        DrainSteps();
        return 0;
    case WM_SETFONT: {
        {
            // Stored before Message runs, so that the kind already gets the new font from Font().
            // The handle stays the sender's; nothing here deletes it.
            std::lock_guard guard(m_lock);
            m_font = reinterpret_cast<HFONT>(wParam);
        }
        MarkDirty(kDirtyFont);
        Message(msg, wParam, lParam);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(Font());
    case WM_STYLECHANGED:
        MarkDirty(kDirtyStyle);
        return Message(msg, wParam, lParam);
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create) {
            if (create->lpszName) {
                // The guard ends with this block, so Creating runs with the text already set and
                // the lock free.
                std::lock_guard guard(m_lock);
                m_text = create->lpszName;
            }
            Creating(*create);
        }
        return Message(msg, wParam, lParam);
    }
    case WM_SETTEXT: {
        // While the kind handles the message, Text() still gives the old text. The copy is then
        // replaced whatever the result, and marked dirty only afterwards, so that the sync finds
        // the new text. A null lParam stores an empty text.
        LRESULT result = Message(msg, wParam, lParam);
        {
            std::lock_guard guard(m_lock);
            m_text = TextIn(reinterpret_cast<LPCWSTR>(lParam));
        }
        MarkDirty(kDirtyText);
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        LRESULT result = Message(msg, wParam, lParam);
        FocusChanged(msg == WM_SETFOCUS);
        return result;
    }
    default:
        break;
    }
    LRESULT result = Message(msg, wParam, lParam);
    if (msg == WM_PAINT && CtlColorMessage())
        QueryColors();
    return result;
}

// Learns the parent's colours from what it does with a real DC: the text colour is read back from
// the DC, the background from the returned brush. The lock is free during the send, since the
// parent's handler may call back into this control.
void Control::QueryColors()
{
    HWND parent = Parent();
    UINT message = CtlColorMessage();
    // The window is checked again because the kind's paint handling, which has just run, may have
    // destroyed it.
    if (!parent || !message || !IsWindow(m_hwnd))
        return;
    HDC dc = GetDC(m_hwnd);
    if (!dc)
        return;
    // Seeds the DC with the default, so that a different colour afterwards must be the parent's
    // choice. A parent that picks exactly COLOR_WINDOWTEXT counts as having chosen none.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hwnd)));
    ControlColors colors;
    COLORREF text = GetTextColor(dc);
    if (text != GetSysColor(COLOR_WINDOWTEXT)) {
        colors.customText = true;
        colors.text = QtColorOf(text);
    }
    LOGBRUSH logBrush{};
    // A hollow brush has no colour to show, so it leaves the widget's default background, as does
    // a handle GetObjectW can't read.
    if (!IsDefaultBrush(brush, message) && GetObjectW(brush, sizeof(logBrush), &logBrush) &&
        logBrush.lbStyle != BS_NULL) {
        colors.customBackground = true;
        colors.background = QtColorOf(logBrush.lbColor);
    }
    ReleaseDC(m_hwnd, dc);
    bool changed = false;
    {
        std::lock_guard guard(m_lock);
        // Paints are frequent and the answer is mostly the same; comparing first keeps each paint
        // from queuing a palette update.
        changed = !(colors == m_colors);
        m_colors = colors;
    }
    if (changed)
        MarkDirty(kDirtyColors);
}

QWidget* Control::MakePeer()
{
    QWidget* widget = CreateWidget();
    if (!widget)
        return nullptr;
    m_widget = widget;
    RegisterPeerWidget(m_hwnd, widget);
    // Held over both the clearing and the full apply. A change made on the control's thread is
    // either already in the state shown here or sets its bit afterwards and is applied by the next
    // sync.
    std::lock_guard guard(m_lock);
    m_dirty = 0;
    ApplyAll(widget, kDirtyAll);
    return widget;
}

// Shows the shared parts, then lets the kind show its own. Called with the lock held, as it reads
// m_font and m_colors directly.
void Control::ApplyAll(QWidget* widget, unsigned dirty)
{
    if (dirty & kDirtyFont)
        widget->setFont(QtFontOf(m_font));
    if (dirty & kDirtyColors) {
        QPalette palette = widget->palette();
        // Taken afresh from the application, not from the widget, whose palette may still hold an
        // earlier custom colour. This is how a colour the parent no longer sets goes back to the
        // default.
        QPalette defaults = QApplication::palette(widget);
        palette.setColor(QPalette::WindowText, m_colors.customText
                                                   ? m_colors.text
                                                   : defaults.color(QPalette::WindowText));
        palette.setColor(QPalette::Text,
                         m_colors.customText ? m_colors.text : defaults.color(QPalette::Text));
        palette.setColor(QPalette::Window, m_colors.customBackground
                                               ? m_colors.background
                                               : defaults.color(QPalette::Window));
        widget->setPalette(palette);
        widget->setAutoFillBackground(m_colors.customBackground);
    }
    Apply(widget, dirty);
}

void Control::MarkDirty(unsigned bits)
{
    {
        std::lock_guard guard(m_lock);
        m_dirty |= bits;
        // One queued Sync serves every change made before it runs; the bits just added are picked
        // up by it.
        if (m_syncQueued)
            return;
        m_syncQueued = true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    // With no application there is nothing to run the sync. The flag is cleared so that a later
    // change can queue one; the dirty bits stay.
    if (!app) {
        std::lock_guard guard(m_lock);
        m_syncQueued = false;
        return;
    }
    // The queued call holds only a weak reference, so it neither keeps the control alive nor
    // touches one that is gone.
    std::weak_ptr<Control> weak = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [weak] {
            if (auto control = weak.lock())
                control->Sync();
        },
        Qt::QueuedConnection);
}

void Control::Sync()
{
    std::lock_guard guard(m_lock);
    // Cleared under the same lock that takes the bits, so a change made after this sync queues a
    // new one.
    m_syncQueued = false;
    if (!m_widget)
        return;
    unsigned dirty = std::exchange(m_dirty, 0u);
    if (dirty)
        ApplyAll(m_widget, dirty);
}

// Leaves m_syncQueued alone: a Sync still in the queue then finds no bits and does nothing.
void Control::SyncNow()
{
    std::lock_guard guard(m_lock);
    if (!m_widget)
        return;
    unsigned dirty = std::exchange(m_dirty, 0u);
    if (dirty)
        ApplyAll(m_widget, dirty);
}

void Control::RunOnControlThread(std::function<void()> fn)
{
    {
        std::lock_guard guard(m_stepLock);
        m_steps.push_back(std::move(fn));
    }
    // For a window of another thread this returns without waiting, so the Qt thread isn't held up
    // by a busy control. On the control's own thread it calls the window procedure directly, and
    // the step runs before this returns.
    SendNotifyMessageW(m_hwnd, kStepMessage, 0, 0);
}

// Runs the queued steps in order. One message may drain several, and the messages of the others
// then find the queue empty.
void Control::DrainSteps()
{
    for (;;) {
        std::function<void()> step;
        {
            std::lock_guard guard(m_stepLock);
            if (m_steps.empty())
                return;
            // The step is taken out and the lock released before it runs. A step may queue
            // another, which drains the queue in a nested call, and must neither deadlock nor run
            // twice.
            step = std::move(m_steps.front());
            m_steps.pop_front();
        }
        step();
        // A step may destroy the window, for example through a notification to the parent; the
        // steps left are then dropped.
        if (!IsWindow(m_hwnd))
            return;
    }
}

bool Control::KeyGoesToMessages(int qtKey, Qt::KeyboardModifiers modifiers) const
{
    // Keys held with Alt or Ctrl are the accelerators and menu keys of the window's frame,
    // whatever control has the focus; the controls take their own Ctrl keys as messages.
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier))
        return true;
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12;
    }
}

// Turns user events on the widget into window messages. Steps capture the window handle by value
// and run later on the control's thread, so they check the state again there.
bool Control::PeerEvent(QWidget* /*target*/, QEvent* event)
{
    HWND hwnd = m_hwnd;
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Only the user's own moves of the focus (a click, a mnemonic) go back to the window
        // table; the focus the table gave the widget must not come back as a change.
        Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::ShortcutFocusReason)
            return false;
        RunOnControlThread([hwnd] {
            // By the time the step runs the focus may already be here or the window may be
            // disabled; SetFocus is then skipped.
            if (GetFocus() != hwnd && IsWindowEnabled(hwnd))
                SetFocus(hwnd);
        });
        return false;
    }
    case QEvent::ContextMenu: {
        if (OwnContextMenu())
            return false;
        auto* menu = static_cast<QContextMenuEvent*>(event);
        QPoint global = menu->globalPos();
        RunOnControlThread([hwnd, global] {
            SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                         MAKELPARAM(global.x(), global.y()));
        });
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!KeyGoesToMessages(key->key(), key->modifiers()))
            return false;
        UINT vk = VirtualKeyOfQt(key->key());
        if (!vk)
            return false;
        bool down = event->type() == QEvent::KeyPress;
        const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
        const bool control = (key->modifiers() & Qt::ControlModifier) != 0 && vk != VK_CONTROL &&
                             vk != VK_LCONTROL && vk != VK_RCONTROL;
        // Modifiers go down before the key and come up after it, so the key is seen with them
        // held. Shift+Tab gives Shift down, Tab down, then Tab up, Shift up.
        if (down && shift)
            InjectKey(VK_SHIFT, true);
        if (down && control)
            InjectKey(VK_CONTROL, true);
        InjectKey(vk, down, CharOfKey(vk), (key->modifiers() & Qt::AltModifier) != 0);
        if (!down && control)
            InjectKey(VK_CONTROL, false);
        if (!down && shift)
            InjectKey(VK_SHIFT, false);
        return true;
    }
    default:
        return false;
    }
}

DWORD Control::Style() const
{
    return static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_STYLE));
}

int Control::Id() const
{
    return static_cast<int>(GetWindowLongPtrW(m_hwnd, GWLP_ID));
}

HWND Control::Parent() const
{
    return GetParent(m_hwnd);
}

std::wstring Control::Text() const
{
    std::lock_guard guard(m_lock);
    return m_text;
}

HFONT Control::Font() const
{
    std::lock_guard guard(m_lock);
    return m_font;
}

bool Control::IsOnControlThread() const
{
    // For a window that no longer exists the thread id is 0, so the answer is false.
    return GetWindowThreadProcessId(m_hwnd, nullptr) == GetCurrentThreadId();
}

LRESULT Control::NotifyCommand(WORD code)
{
    HWND parent = Parent();
    if (!parent)
        return 0;
    // MAKEWPARAM keeps the low 16 bits of the id: an id of -1 arrives as 0xFFFF.
    return SendMessageW(parent, WM_COMMAND, MAKEWPARAM(Id(), code),
                        reinterpret_cast<LPARAM>(m_hwnd));
}

// Needs a callable itemState, and must run in answer to WM_PAINT. EndPaint runs even without a
// parent, so the area is validated and WM_PAINT doesn't keep coming back.
void Control::PaintThroughParent(UINT ctlType, const std::function<UINT()>& itemState)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (!dc)
        return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(Id());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = itemState();
    if (!IsWindowEnabled(m_hwnd))
        dis.itemState |= ODS_DISABLED;
    dis.hwndItem = m_hwnd;
    dis.hDC = dc;
    GetClientRect(m_hwnd, &dis.rcItem);
    if (HWND parent = Parent())
        SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    EndPaint(m_hwnd, &ps);
}

// Fills in the common fields; header must not be null. It is usually the start of a larger
// structure, and since the message is sent, the parent can write its answer there before this
// returns.
LRESULT Control::NotifyHeader(UINT code, NMHDR* header)
{
    HWND parent = Parent();
    if (!parent)
        return 0;
    header->hwndFrom = m_hwnd;
    header->idFrom = static_cast<UINT_PTR>(Id());
    header->code = code;
    return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

LRESULT Control::NotifyScroll(UINT message, WORD code, int position)
{
    HWND parent = Parent();
    if (!parent)
        return 0;
    // The position has only 16 bits here: 70000 arrives as 4464.
    return SendMessageW(parent, message, MAKEWPARAM(code, static_cast<WORD>(position)),
                        reinterpret_cast<LPARAM>(m_hwnd));
}

std::wstring WindowTextOf(HWND hwnd)
{
    int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return {};
    // One more than the length, because GetWindowTextW writes a terminator. The text may change
    // between the two calls, so the string is then cut to what was really copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

int CopyTextOut(const std::wstring& text, LPWSTR buffer, int cch)
{
    if (!buffer || cch <= 0)
        return 0;
    // One place is kept for the terminator: "Hello" with cch 4 copies "Hel" and returns 3, and cch
    // 1 writes only the terminator and returns 0.
    size_t copied = std::min(text.size(), static_cast<size_t>(cch) - 1);
    std::wmemcpy(buffer, text.data(), copied);
    buffer[copied] = 0;
    return static_cast<int>(copied);
}

std::wstring TextIn(LPCWSTR text)
{
    return text ? std::wstring(text) : std::wstring();
}

QString ToQString(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

std::wstring FromQString(const QString& text)
{
    return text.toStdWString();
}

QFont QtFontOf(HFONT font)
{
    QFont qfont = QApplication::font();
    LOGFONTW log{};
    if (!font || !GetObjectW(font, sizeof(log), &log))
        return qfont;
    // The face name comes from a caller's font, so it is terminated by force before being read as
    // a string.
    log.lfFaceName[LF_FACESIZE - 1] = 0;
    // The application's family follows as a fallback for a face that isn't installed.
    if (log.lfFaceName[0])
        qfont.setFamilies({QString::fromWCharArray(log.lfFaceName), qfont.family()});
    // A negative height is the character height and is used as pixels: -11 gives 11. A positive
    // one is the cell height with its leading, so about four fifths are taken, rounded: 20 gives
    // 16. Zero keeps the default size.
    int height = log.lfHeight < 0 ? -log.lfHeight : (log.lfHeight * 4 + 2) / 5;
    if (height > 0)
        qfont.setPixelSize(height);
    if (log.lfWeight)
        qfont.setWeight(static_cast<QFont::Weight>(std::clamp<int>(log.lfWeight / 10, 1, 1000)));
    qfont.setItalic(log.lfItalic != 0);
    qfont.setUnderline(log.lfUnderline != 0);
    qfont.setStrikeOut(log.lfStrikeOut != 0);
    return qfont;
}

QColor QtColorOf(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ColorRefOf(const QColor& color)
{
    // A COLORREF has no alpha, so the transparency of the QColor is lost.
    return RGB(color.red(), color.green(), color.blue());
}

// Measures the text as a single line; line breaks don't start a new one. Gives a zero size when no
// DC can be made.
SIZE MeasureText(HFONT font, const std::wstring& text)
{
    SIZE size{};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return size;
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font goes back before the DC is deleted, so the caller's font isn't left selected in
    // it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}

int FontHeight(HFONT font)
{
    TEXTMETRICW metrics{};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return 13;
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The metrics stay zero when the call fails; the fallback keeps callers from getting a height
    // of 0.
    return metrics.tmHeight > 0 ? metrics.tmHeight : 13;
}

} // namespace platform::user
