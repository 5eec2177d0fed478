// The scroll bar API, and the scroll bars of windows with WS_HSCROLL / WS_VSCROLL.
//
// A window's own bars are kept here per window and shown by Qt scroll bars laid over the
// window's peer in the non-client strip the frame reserves for them. The user's actions on them
// are posted to the window as WM_HSCROLL / WM_VSCROLL (lParam NULL). As on Windows, setting a
// range that leaves nothing to scroll hides the bar (the window loses WS_xSCROLL and its client
// area grows), unless SIF_DISABLENOSCROLL asks to keep it disabled; a range that can be
// scrolled shows it again.
#include "controls/ControlRegistry.h"
#include "controls/ScrollState.h"

#include "user/Peer.h"

#include "win32/error.h"

#include <QEvent>
#include <QScrollBar>

#include <map>
#include <mutex>

namespace platform::user {

namespace {

// Stores scroll state per window and mirrors it in Qt scroll bars. SetScrollInfo updates the
// record, adjusts the window style if the bar has to appear or vanish, then has UpdateOverlay
// refresh the Qt bars from the style and record. In the other direction, BarOverlay turns user
// actions into posted messages through PostScroll, which leaves the stored position for the window
// to set. The BarTable lock guards the records and has to be released before calls that can send
// messages, since a handler may well call the scroll functions again.
struct WindowBars {
    // Indexed directly by SB_HORZ (0) and SB_VERT (1), so SB_CTL and SB_BOTH have to be dealt with
    // before a record is touched.
    ScrollState bars[2]; // SB_HORZ, SB_VERT
};

struct BarTable {
    std::mutex lock;
    std::map<HWND, WindowBars> windows;
};

// The table is not deleted, so it stays usable during process shutdown whatever the order of
// static destruction.
BarTable& Bars()
{
    static BarTable* table = new BarTable;
    return *table;
}

// Takes a single bar; SB_BOTH would come out as vertical, which is why SetBarShown handles it
// separately.
DWORD StyleBit(int bar)
{
    return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
}

// Drops the records of windows that are gone. Table lock held.
void PruneLocked(BarTable& table)
{
    // Erasing returns the next iterator, which keeps the walk valid. Besides freeing memory, this
    // makes it less likely that a reused handle inherits the scroll state of a dead window.
    for (auto it = table.windows.begin(); it != table.windows.end();) {
        if (!IsWindow(it->first))
            it = table.windows.erase(it);
        else
            ++it;
    }
}

// Returns a copy, so callers can use it without the lock. A window without a record yields a
// default state, and looking it up does not create one.
ScrollState StateOf(HWND hwnd, int bar)
{
    auto& table = Bars();
    std::lock_guard guard(table.lock);
    auto it = table.windows.find(hwnd);
    return it == table.windows.end() ? ScrollState{} : it->second.bars[bar];
}

void PostScroll(HWND hwnd, int bar, WORD code, int position)
{
    UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    // The message has just 16 bits for the position, so the full value is kept in the record:
    // 70000 would arrive as 4464, while trackPos still holds 70000.
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        auto& table = Bars();
        std::lock_guard guard(table.lock);
        ScrollState& state = table.windows[hwnd].bars[bar];
        state.tracking = code == SB_THUMBTRACK;
        state.trackPos = position;
    }
    PostMessageW(hwnd, message, MAKEWPARAM(code, static_cast<WORD>(position)), 0);
    // A drag sends a run of SB_THUMBTRACK messages and ends with SB_THUMBPOSITION, so SB_ENDSCROLL
    // follows the final code and not the moves in between.
    if (code != SB_THUMBTRACK)
        PostMessageW(hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// Of() casts whatever direct child of the peer carries this name, so no other child object may use
// it.
constexpr char kOverlayName[] = "platform-user-scroll-bars";

// The two Qt bars over a window's peer, kept in place when the peer moves or resizes. Qt thread.
class BarOverlay : public QObject {
public:
    // The peer is the Qt parent of both the overlay and its bars, so they are destroyed with it
    // and need no cleanup here.
    BarOverlay(HWND hwnd, QWidget* peer) : QObject(peer), m_hwnd(hwnd), m_peer(peer)
    {
        setObjectName(QLatin1String(kOverlayName));
        peer->installEventFilter(this);
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
            auto* scroll = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, peer);
            scroll->hide();
            QObject::connect(
                scroll, &QAbstractSlider::actionTriggered, scroll, [this, bar, scroll](int action) {
                    // Drags also raise SliderMove, but sliderMoved below reports them; letting it
                    // through would post them twice. For the other actions sliderPosition()
                    // already holds the place the action leads to.
                    if (action != QAbstractSlider::SliderNoAction &&
                        action != QAbstractSlider::SliderMove)
                        PostScroll(m_hwnd, bar, CodeOfAction(action), scroll->sliderPosition());
                });
            QObject::connect(
                scroll, &QAbstractSlider::sliderMoved, scroll,
                [this, bar](int position) { PostScroll(m_hwnd, bar, SB_THUMBTRACK, position); });
            QObject::connect(scroll, &QAbstractSlider::sliderReleased, scroll, [this, bar, scroll] {
                PostScroll(m_hwnd, bar, SB_THUMBPOSITION, scroll->sliderPosition());
            });
            m_bars[bar] = scroll;
        }
    }

    // The overlay of a peer (found by name: it is a plain QObject to Qt's meta-object system).
    static BarOverlay* Of(QWidget* peer)
    {
        // Restricted to direct children so that an overlay belonging to a widget nested in this
        // peer is not taken for this one's.
        QObject* found =
            peer->findChild<QObject*>(QLatin1String(kOverlayName), Qt::FindDirectChildrenOnly);
        return static_cast<BarOverlay*>(found);
    }

    // Reads style, geometry and state afresh on each call, so it can be repeated at will and shows
    // what is current when it runs.
    void Update()
    {
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_STYLE));
        RECT client{};
        GetClientRect(m_hwnd, &client);
        POINT origin{0, 0};
        ClientToScreen(m_hwnd, &origin);
        QPoint peerOrigin = m_peer->mapToGlobal(QPoint(0, 0));
        // The client area may start inside the peer, behind a frame or caption, so its origin is
        // converted from screen to peer coordinates.
        QPoint clientInPeer(origin.x - peerOrigin.x(), origin.y - peerOrigin.y());
        int vWidth = GetSystemMetrics(SM_CXVSCROLL), hHeight = GetSystemMetrics(SM_CYHSCROLL);
        // The bars sit just outside the client area. For a client of 300 by 200 at (2, 30) in the
        // peer, the horizontal bar starts at (2, 230) and the vertical one at (302, 30).
        QRect rects[2] = {
            QRect(clientInPeer.x(), clientInPeer.y() + client.bottom, client.right, hHeight),
            QRect(clientInPeer.x() + client.right, clientInPeer.y(), vWidth, client.bottom)};
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
            QScrollBar* scroll = m_bars[bar];
            bool shown = (style & StyleBit(bar)) != 0;
            scroll->setVisible(shown);
            if (!shown)
                continue;
            scroll->setGeometry(rects[bar]);
            ScrollState state = StateOf(m_hwnd, bar);
            // While the user holds the thumb, range and value are left alone; writing the stored
            // position would pull the thumb from under the mouse.
            if (scroll->isSliderDown())
                continue;
            // Signals are blocked so that copying the stored state into the bar is not reported
            // back as a user action.
            QSignalBlocker blocker(scroll);
            // The range has to be set before the value, because Qt clamps the value to the range
            // in force. The upper end is kept from falling below min.
            scroll->setRange(state.min, std::max(state.min, state.MaxPos()));
            scroll->setPageStep(std::max(1, static_cast<int>(state.page)));
            scroll->setValue(state.pos);
            scroll->setEnabled(state.arrows != ESB_DISABLE_BOTH && state.Scrollable());
            scroll->raise();
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_peer && (event->type() == QEvent::Resize ||
                                  event->type() == QEvent::Move || event->type() == QEvent::Show))
            Update();
        // Returning false lets the peer go on to handle the event itself.
        return false;
    }

private:
    HWND m_hwnd;
    QWidget* m_peer;
    QScrollBar* m_bars[2] = {nullptr, nullptr};
};

// Creates the overlay on first use and refreshes it. The handle alone is passed along, as Update
// looks up the rest.
void UpdateOverlay(HWND hwnd)
{
    RunOnPeer(hwnd, [hwnd](QWidget* peer) {
        BarOverlay* overlay = BarOverlay::Of(peer);
        if (!overlay)
            overlay = new BarOverlay(hwnd, peer);
        overlay->Update();
    });
}

void SetBarShown(HWND hwnd, int bar, bool show)
{
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : StyleBit(bar);
    DWORD next = show ? (style | bits) : (style & ~bits);
    // An unchanged style skips the frame recalculation, and with it the messages that would send
    // to the window.
    if (next == style)
        return;
    SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    // SWP_FRAMECHANGED makes the window work out its client area again, giving up or regaining the
    // strip for the bar. The messages this sends may lead to SetScrollInfo, so the table lock must
    // not be held here.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ValidBar(HWND hwnd, int bar)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // SB_BOTH is refused because the callers read or write one record.
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_CTL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

// Returns the position after the update, which may differ from the one asked for; 0 is also the
// answer for invalid arguments.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw)
{
    if (!lpsi || !ValidBar(hwnd, nBar))
        return 0;
    if (nBar == SB_CTL)
        return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw),
                                             reinterpret_cast<LPARAM>(lpsi)));
    ScrollState::Change change;
    int pos = 0;
    {
        auto& table = Bars();
        std::lock_guard guard(table.lock);
        PruneLocked(table);
        ScrollState& state = table.windows[hwnd].bars[nBar];
        // The outcome is copied out of the record, so that the style change and the overlay
        // refresh can happen after the lock is released.
        change = state.Set(*lpsi);
        pos = state.pos;
    }
    if (change.hide)
        SetBarShown(hwnd, nBar, false);
    else if (change.show)
        SetBarShown(hwnd, nBar, true);
    UpdateOverlay(hwnd);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi)
{
    if (!lpsi || !ValidBar(hwnd, nBar))
        return FALSE;
    if (nBar == SB_CTL)
        return static_cast<BOOL>(
            SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
    // A mask that asks for nothing fails and leaves the caller's structure untouched.
    if (!(lpsi->fMask & SIF_ALL))
        return FALSE;
    StateOf(hwnd, nBar).Get(lpsi);
    return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    if (!ValidBar(hWnd, nBar))
        return 0;
    // Has to be read before the update, since SetScrollInfo returns the new position.
    int old = GetScrollPos(hWnd, nBar);
    // With SIF_POS as the mask, the zeros for range and page are not values to be applied.
    SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(hWnd, nBar, &info, bRedraw);
    return old;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hWnd, nBar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    if (!ValidBar(hWnd, nBar))
        return FALSE;
    SCROLLINFO info{sizeof(info), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    // The result is a position and not a success flag, so it is dropped and TRUE is returned once
    // the arguments have passed.
    SetScrollInfo(hWnd, nBar, &info, bRedraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos)
{
    SCROLLINFO info{sizeof(info), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hWnd, nBar, &info))
        return FALSE;
    // Either pointer may be null if the caller wants just one end.
    if (lpMinPos)
        *lpMinPos = info.nMin;
    if (lpMaxPos)
        *lpMaxPos = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // With SB_CTL the handle is the scroll bar control itself, so it is shown or hidden as a
    // window.
    if (wBar == SB_CTL) {
        ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    // Changes the style alone; the stored range and position remain for when the bar is shown
    // again.
    SetBarShown(hWnd, wBar, bShow != 0);
    UpdateOverlay(hWnd);
    return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (wSBflags == SB_CTL)
        return static_cast<BOOL>(SendMessageW(hWnd, SBM_ENABLE_ARROWS, wArrows, 0));
    bool changed = false;
    {
        auto& table = Bars();
        std::lock_guard guard(table.lock);
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
            if (wSBflags != SB_BOTH && static_cast<int>(wSBflags) != bar)
                continue;
            ScrollState& state = table.windows[hWnd].bars[bar];
            // Collects over the bars handled: with SB_BOTH one differing bar is enough for TRUE,
            // and repeating the same call returns FALSE.
            changed = changed || state.arrows != wArrows;
            state.arrows = wArrows;
        }
    }
    UpdateOverlay(hWnd);
    return changed ? TRUE : FALSE;
}
