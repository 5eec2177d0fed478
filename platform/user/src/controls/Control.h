// The base of every control window: its state object, the peer widget that shows the state,
// and the two ways between them.
//
// A control's state (texts, items, ranges, check state) lives in a Control object owned by the
// registry from WM_NCCREATE to WM_NCDESTROY; it is the authority every message answers from.
// The window procedure runs on the control's thread and changes the state under the control's
// lock; it then marks what changed (MarkDirty), and the Qt thread later applies those parts to
// the widget (Apply), once for any number of changes. User actions on the widget go the other
// way: the widget's slot (Qt thread) queues a step with RunOnControlThread, which runs on the
// control's thread, updates the state and sends the notification Windows sends. So a control
// behaves the same whatever thread it belongs to, and with no widget at all.
//
// Threads: Procedure and the steps run on the control's thread; MakePeer, Apply and PeerEvent
// on the Qt thread; MarkDirty and RunOnControlThread are thread-safe. The lock is recursive and
// never held while a message is sent.
#pragma once

#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/winuser.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QEvent;

namespace platform::user {

// Parts of the widget to bring up to date. Kinds of control add their own from kDirtyFirstOwn.
inline constexpr unsigned kDirtyFont = 1u << 0;
inline constexpr unsigned kDirtyColors = 1u << 1;
inline constexpr unsigned kDirtyStyle = 1u << 2;
inline constexpr unsigned kDirtyText = 1u << 3;
inline constexpr unsigned kDirtyFirstOwn = 1u << 8;
inline constexpr unsigned kDirtyAll = ~0u;

// Colours a parent chose through WM_CTLCOLOR*; unset fields keep the widget's defaults.
struct ControlColors {
    bool customText = false;
    QColor text;
    bool customBackground = false;
    QColor background;
    bool operator==(const ControlColors&) const = default;
};

class Control : public std::enable_shared_from_this<Control> {
public:
    explicit Control(HWND hwnd);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Hwnd() const { return m_hwnd; }

    // The window procedure's work. Control's thread.
    LRESULT Procedure(UINT msg, WPARAM wParam, LPARAM lParam);

    // Creates the peer widget and shows the whole state on it; nullptr leaves the window the
    // default peer (owner-drawn controls). Qt thread.
    QWidget* MakePeer();
    // An event on the peer widget or one of its children (keys, mouse, focus); true eats it.
    // Qt thread.
    virtual bool PeerEvent(QWidget* target, QEvent* event);

    // Queues fn to run on the control's thread (at once when called there). Thread-safe.
    void RunOnControlThread(std::function<void()> fn);

    // The widget, when this control made one. Qt thread.
    QWidget* Widget() const { return m_widget.data(); }

protected:
    // The kind's messages; Default passes on to DefWindowProcW.
    virtual LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
    // The kind's widget and how the state is shown on it (lock held, signals of the widget
    // blocked by the kind as needed). Qt thread.
    virtual QWidget* CreateWidget() = 0;
    virtual void Apply(QWidget* widget, unsigned dirty) = 0;
    // The WM_CTLCOLOR* message the control asks its parent with; 0 for none.
    virtual UINT CtlColorMessage() const { return 0; }
    // Whether a key pressed on the widget goes through the message loop (dialog navigation,
    // accelerators) rather than to the widget.
    virtual bool KeyGoesToMessages(int qtKey, Qt::KeyboardModifiers modifiers) const;
    // Whether the widget shows its own context menu (an edit's Undo/Cut/Copy/Paste), rather
    // than the control being sent WM_CONTEXTMENU.
    virtual bool OwnContextMenu() const { return false; }
    // Called on the control's thread when the control gains or loses the focus.
    virtual void FocusChanged(bool /*gained*/) {}
    // Takes what the kind needs from the creation parameters, at WM_NCCREATE (the control
    // object may exist earlier; see ControlRegistry). Control's thread.
    virtual void Creating(const CREATESTRUCTW& /*create*/) {}

    void MarkDirty(unsigned bits);
    // Applies what is pending now (Qt thread), for a widget about to show the state.
    void SyncNow();
    std::recursive_mutex& Mutex() const { return m_lock; }

    DWORD Style() const;
    int Id() const;
    HWND Parent() const;
    HFONT Font() const;
    // The window text as the control last set it (WM_NCCREATE, WM_SETTEXT); safe to read on
    // any thread, unlike GetWindowTextW, which sends to the control.
    std::wstring Text() const;
    bool IsOnControlThread() const;

    // Notifications to the parent (sent; 0 when there is no parent).
    LRESULT NotifyCommand(WORD code);
    LRESULT NotifyHeader(UINT code, NMHDR* header);
    LRESULT NotifyScroll(UINT message, WORD code, int position);
    // Paints an owner-drawn control: sends the parent WM_DRAWITEM (ODA_DRAWENTIRE, the whole
    // client area) with a DC over the control's backing image. The item state is the kind's
    // (itemState, read once painting began) with ODS_DISABLED for a disabled window.
    void PaintThroughParent(UINT ctlType, const std::function<UINT()>& itemState);

private:
    void Sync();
    void ApplyAll(QWidget* widget, unsigned dirty);
    void DrainSteps();
    void QueryColors();

    HWND m_hwnd;
    mutable std::recursive_mutex m_lock;
    unsigned m_dirty = 0;
    bool m_syncQueued = false;
    HFONT m_font = nullptr;
    std::wstring m_text;
    ControlColors m_colors;
    std::deque<std::function<void()>> m_steps;
    std::mutex m_stepLock;
    QPointer<QWidget> m_widget; // Qt thread
};

// Queues step(self) on the control's thread for the control of kind Kind that weak names, when
// it still lives: how a widget's slot (Qt thread) hands a user action to its control.
// Thread-safe.
template <class Kind, class Step>
void PostControlStep(const std::weak_ptr<Control>& weak, Step step)
{
    if (auto control = std::static_pointer_cast<Kind>(weak.lock())) {
        Kind* self = control.get();
        control->RunOnControlThread([self, step] { step(self); });
    }
}

// The virtual key of a Qt key code; 0 for keys without one here.
UINT VirtualKeyOfQt(int qtKey);

// The text of a window as a std::wstring (from the window table's text).
std::wstring WindowTextOf(HWND hwnd);
// Copies text into a caller's buffer of cch characters (with the terminator); returns the
// characters copied.
int CopyTextOut(const std::wstring& text, LPWSTR buffer, int cch);
// A null-safe wstring from a caller's text.
std::wstring TextIn(LPCWSTR text);
QString ToQString(const std::wstring& text);
std::wstring FromQString(const QString& text);

// The font a widget shows for an HFONT (the Qt default font for NULL).
QFont QtFontOf(HFONT font);
QColor QtColorOf(COLORREF color);
COLORREF ColorRefOf(const QColor& color);

// Text measurement with a control's font, through a memory DC. Thread-safe.
SIZE MeasureText(HFONT font, const std::wstring& text);
int FontHeight(HFONT font);

} // namespace platform::user
