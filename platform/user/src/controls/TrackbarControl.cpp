// Trackbars (sliders). Range, position, line and page sizes, ticks and the selection range are
// kept here; every position is clamped to the range. The user's moves change the position
// and are reported to the parent as WM_HSCROLL (or WM_VSCROLL for TBS_VERT) with lParam the
// trackbar: TB_LINE*/TB_PAGE*/TB_TOP/TB_BOTTOM, TB_THUMBTRACK while dragging and
// TB_THUMBPOSITION when the thumb is released, then TB_ENDTRACK.
#include "controls/ControlRegistry.h"

#include "win32/dialog.h"
#include "win32/input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>

#include <vector>

namespace platform::user {

namespace {

// One flag covers the range, position, step sizes and tick interval, because Apply writes them to
// the slider together.
constexpr unsigned kDirtyRange = kDirtyFirstOwn << 0;

// State flows two ways. Messages from the program change the fields and mark them dirty, and Apply
// then copies them to the slider; actions on the slider are posted back as UserMoved and
// UserEnded, which update the fields and notify the parent. Keys that arrive as WM_KEYDOWN join
// the same path through KeyDown.
class TrackbarControl : public Control {
public:
    TrackbarControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

    void UserMoved(WORD code, int position);
    void UserEnded();
    bool PeerEvent(QWidget* target, QEvent* event) override;

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;
    UINT CtlColorMessage() const override { return WM_CTLCOLORSTATIC; }

private:
    bool Vertical() const { return (Style() & TBS_VERT) != 0; }
    // The inner max keeps the bounds in order, which std::clamp requires. With a minimum of 50 and
    // a maximum of 10, every position becomes 50. Call it with the lock held.
    int Clamp(int position) const { return std::clamp(position, m_min, std::max(m_min, m_max)); }
    void SetRange(int low, int high);
    LRESULT SetPos(int position, bool notify);
    LRESULT KeyDown(UINT vk);

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_line = 1;
    int m_page = 20;
    int m_ticFrequency = 1;
    std::vector<int> m_tics;
    int m_selStart = 0;
    int m_selEnd = 0;
    HWND m_buddies[2] = {nullptr, nullptr}; // left or top, right or bottom
    bool m_moved = false;                   // an action since the last TB_ENDTRACK
};

// The position is clamped again because the new range may exclude it: at position 80, a range of 0
// to 50 moves it to 50. The parent is not notified of this.
void TrackbarControl::SetRange(int low, int high)
{
    {
        std::lock_guard guard(Mutex());
        m_min = low;
        m_max = high;
        m_pos = Clamp(m_pos);
    }
    MarkDirty(kDirtyRange);
}

LRESULT TrackbarControl::SetPos(int position, bool notify)
{
    int pos = 0;
    {
        std::lock_guard guard(Mutex());
        m_pos = Clamp(position);
        pos = m_pos;
    }
    MarkDirty(kDirtyRange);
    // The notification is sent after the lock is released, so a parent that answers with
    // TBM_GETPOS can be served. It carries the clamped position, not the requested one.
    if (notify)
        NotifyScroll(Vertical() ? WM_VSCROLL : WM_HSCROLL, TB_THUMBPOSITION, pos);
    return 0;
}

LRESULT TrackbarControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TBM_GETPOS: {
        std::lock_guard guard(Mutex());
        return m_pos;
    }
    case TBM_SETPOS:
        return SetPos(static_cast<int>(lParam), false);
    case TBM_SETPOSNOTIFY:
        return SetPos(static_cast<int>(lParam), true);
    case TBM_GETRANGEMIN: {
        std::lock_guard guard(Mutex());
        return m_min;
    }
    case TBM_GETRANGEMAX: {
        std::lock_guard guard(Mutex());
        return m_max;
    }
    case TBM_SETRANGE:
        // Both ends are packed as signed 16-bit values, so -100 to 100 works here, but a range
        // beyond 32767 has to be set with TBM_SETRANGEMIN and TBM_SETRANGEMAX.
        SetRange(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        return 0;
    case TBM_SETRANGEMIN: {
        int high = 0;
        {
            std::lock_guard guard(Mutex());
            // The other end is read in its own scope because SetRange takes the lock itself.
            high = m_max;
        }
        SetRange(static_cast<int>(lParam), high);
        return 0;
    }
    case TBM_SETRANGEMAX: {
        int low = 0;
        {
            std::lock_guard guard(Mutex());
            low = m_min;
        }
        SetRange(low, static_cast<int>(lParam));
        return 0;
    }
    case TBM_SETLINESIZE: {
        std::lock_guard guard(Mutex());
        return std::exchange(m_line, static_cast<int>(lParam));
    }
    case TBM_GETLINESIZE: {
        std::lock_guard guard(Mutex());
        return m_line;
    }
    case TBM_SETPAGESIZE: {
        std::lock_guard guard(Mutex());
        return std::exchange(m_page, static_cast<int>(lParam));
    }
    case TBM_GETPAGESIZE: {
        std::lock_guard guard(Mutex());
        return m_page;
    }
    case TBM_SETTICFREQ: {
        {
            std::lock_guard guard(Mutex());
            // A frequency of 0 would be no usable interval, so the least is 1.
            m_ticFrequency = std::max(1, static_cast<int>(wParam));
        }
        MarkDirty(kDirtyRange);
        return 0;
    }
    case TBM_SETTIC: {
        std::lock_guard guard(Mutex());
        int tic = static_cast<int>(lParam);
        // Ticks outside the current range are refused. Accepted ones are kept in the order they
        // were set, duplicates included, and TBM_GETTIC indexes that order.
        if (tic < m_min || tic > m_max)
            return FALSE;
        m_tics.push_back(tic);
        return TRUE;
    }
    case TBM_GETTIC: {
        std::lock_guard guard(Mutex());
        size_t index = static_cast<size_t>(wParam);
        return index < m_tics.size() ? m_tics[index] : -1;
    }
    case TBM_CLEARTICS: {
        std::lock_guard guard(Mutex());
        m_tics.clear();
        return 0;
    }
    case TBM_GETNUMTICS: {
        std::lock_guard guard(Mutex());
        if (Style() & TBS_NOTICKS)
            return 0;
        // The ticks at the two ends of the range are not stored in m_tics, so they are added here:
        // three ticks that were set give a count of 5.
        return static_cast<LRESULT>(m_tics.size()) + 2;
    }
    case TBM_SETSEL: {
        std::lock_guard guard(Mutex());
        m_selStart = static_cast<SHORT>(LOWORD(lParam));
        m_selEnd = static_cast<SHORT>(HIWORD(lParam));
        return 0;
    }
    case TBM_SETSELSTART: {
        std::lock_guard guard(Mutex());
        m_selStart = static_cast<int>(lParam);
        return 0;
    }
    case TBM_SETSELEND: {
        std::lock_guard guard(Mutex());
        m_selEnd = static_cast<int>(lParam);
        return 0;
    }
    case TBM_GETSELSTART: {
        std::lock_guard guard(Mutex());
        return m_selStart;
    }
    case TBM_GETSELEND: {
        std::lock_guard guard(Mutex());
        return m_selEnd;
    }
    case TBM_CLEARSEL: {
        std::lock_guard guard(Mutex());
        m_selStart = m_selEnd = 0;
        return 0;
    }
    case TBM_SETBUDDY: {
        std::lock_guard guard(Mutex());
        // A non-zero wParam selects the left or top buddy, zero the right or bottom one. The
        // previous buddy is returned.
        HWND& slot = m_buddies[wParam ? 0 : 1];
        return reinterpret_cast<LRESULT>(std::exchange(slot, reinterpret_cast<HWND>(lParam)));
    }
    case TBM_GETBUDDY: {
        std::lock_guard guard(Mutex());
        return reinterpret_cast<LRESULT>(m_buddies[wParam ? 0 : 1]);
    }
    case TBM_GETCHANNELRECT:
    case TBM_GETTHUMBRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return 0;
        GetClientRect(Hwnd(), rect);
        if (msg == TBM_GETTHUMBRECT) {
            std::lock_guard guard(Mutex());
            // An empty range would divide by zero below, so the span is at least 1.
            int span = std::max(1, m_max - m_min);
            int length = Vertical() ? rect->bottom : rect->right;
            // The thumb is taken as 10 pixels long, so its centre runs from 5 to length - 5. With
            // a length of 200, range 0 to 100 and position 50, it is 5 + 190 * 50 / 100 = 100, and
            // the thumb covers 95 to 105.
            int at = 5 + (length - 10) * (m_pos - m_min) / span;
            if (Vertical())
                *rect = RECT{rect->left, at - 5, rect->right, at + 5};
            else
                *rect = RECT{at - 5, rect->top, at + 5, rect->bottom};
        }
        return 0;
    }
    case WM_GETDLGCODE:
        // Tells the dialog manager to leave the arrow keys to the trackbar instead of moving the
        // focus with them.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        return KeyDown(static_cast<UINT>(wParam));
    case WM_KEYUP:
        // The virtual key codes from VK_PRIOR to VK_DOWN are contiguous and are exactly the
        // paging, Home, End and arrow keys that KeyDown handles.
        if (wParam >= VK_PRIOR && wParam <= VK_DOWN)
            UserEnded();
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

// The fields are copied under the lock, and the target may lie outside the range because UserMoved
// clamps it: position 95 with a page of 20 and a maximum of 100 ends at 100. Down and right
// increase the position.
LRESULT TrackbarControl::KeyDown(UINT vk)
{
    int line = 0, page = 0, low = 0, high = 0, pos = 0;
    {
        std::lock_guard guard(Mutex());
        line = m_line;
        page = m_page;
        low = m_min;
        high = m_max;
        pos = m_pos;
    }
    switch (vk) {
    case VK_RIGHT:
    case VK_DOWN:
        UserMoved(TB_LINEDOWN, pos + line);
        return 0;
    case VK_LEFT:
    case VK_UP:
        UserMoved(TB_LINEUP, pos - line);
        return 0;
    case VK_NEXT:
        UserMoved(TB_PAGEDOWN, pos + page);
        return 0;
    case VK_PRIOR:
        UserMoved(TB_PAGEUP, pos - page);
        return 0;
    case VK_HOME:
        UserMoved(TB_TOP, low);
        return 0;
    case VK_END:
        UserMoved(TB_BOTTOM, high);
        return 0;
    default:
        return 0;
    }
}

void TrackbarControl::UserMoved(WORD code, int position)
{
    int pos = 0;
    {
        std::lock_guard guard(Mutex());
        m_pos = Clamp(position);
        pos = m_pos;
        // Remembers that an end of track is owed; UserEnded sends it once and clears this.
        m_moved = true;
    }
    // During a drag the slider already shows the position, so nothing has to be written back to
    // it.
    if (code != TB_THUMBTRACK)
        MarkDirty(kDirtyRange);
    NotifyScroll(Vertical() ? WM_VSCROLL : WM_HSCROLL, code, pos);
}

void TrackbarControl::UserEnded()
{
    {
        std::lock_guard guard(Mutex());
        // Releasing a key or button without having moved anything sends no TB_ENDTRACK, and
        // neither does a second release.
        if (!m_moved)
            return;
        m_moved = false;
    }
    // Brings the slider to m_pos after a drag, during which Apply leaves its value alone.
    MarkDirty(kDirtyRange);
    NotifyScroll(Vertical() ? WM_VSCROLL : WM_HSCROLL, TB_ENDTRACK, 0);
}

bool TrackbarControl::PeerEvent(QWidget* target, QEvent* event)
{
    // The end of a mouse or key action on the slider ends the track, as on Windows.
    bool end =
        (event->type() == QEvent::MouseButtonRelease) ||
        (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
    if (end) {
        TrackbarControl* self = this;
        // The event arrives on the widget's side, while UserEnded notifies the parent and so has
        // to run on the control's thread.
        RunOnControlThread([self] { self->UserEnded(); });
    }
    return Control::PeerEvent(target, event);
}

// Translates a Qt slider action to the scroll code. Adding is "down" because a larger position
// lies further down or right in a trackbar.
WORD TrackCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return TB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return TB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return TB_BOTTOM;
    default:
        return TB_THUMBTRACK;
    }
}

QWidget* TrackbarControl::CreateWidget()
{
    auto* slider = new QSlider(Vertical() ? Qt::Vertical : Qt::Horizontal);
    // The slider's connections hold only a weak reference, so they do not keep the control alive.
    std::weak_ptr<Control> weak = weak_from_this();
    auto post = [weak](WORD code, int position) {
        PostControlStep<TrackbarControl>(
            weak, [code, position](TrackbarControl* self) { self->UserMoved(code, position); });
    };
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider, post](int action) {
        // SliderMove is left out because dragging is reported through sliderMoved below; otherwise
        // one movement would be posted twice.
        if (action != QAbstractSlider::SliderNoAction && action != QAbstractSlider::SliderMove)
            post(TrackCode(action), slider->sliderPosition());
    });
    QObject::connect(slider, &QAbstractSlider::sliderMoved, slider,
                     [post](int position) { post(TB_THUMBTRACK, position); });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider,
                     [slider, post] { post(TB_THUMBPOSITION, slider->sliderPosition()); });
    return slider;
}

void TrackbarControl::Apply(QWidget* widget, unsigned dirty)
{
    auto* slider = qobject_cast<QSlider*>(widget);
    if (!slider)
        return;
    // Without this, the setters below could emit signals into the connections made in
    // CreateWidget, and a change by the program could come back as a move by the user.
    QSignalBlocker blocker(slider);
    DWORD style = Style();
    if (dirty & kDirtyStyle) {
        // A vertical trackbar has its minimum at the top, a Qt slider at the bottom.
        bool reversed = (style & TBS_REVERSED) != 0;
        slider->setInvertedAppearance(Vertical() ? !reversed : reversed);
        // Makes Qt's own key handling agree with KeyDown: on a vertical trackbar, Up and Page Up
        // decrease the position.
        slider->setInvertedControls(Vertical());
        // TBS_BOTTOM and TBS_RIGHT are zero and cannot be tested for, so they are the last branch.
        // TBS_TOP has the same value as TBS_LEFT, hence the choice by orientation.
        if (style & TBS_NOTICKS)
            slider->setTickPosition(QSlider::NoTicks);
        else if (style & TBS_BOTH)
            slider->setTickPosition(QSlider::TicksBothSides);
        else if (style & TBS_TOP)
            slider->setTickPosition(Vertical() ? QSlider::TicksLeft : QSlider::TicksAbove);
        else
            slider->setTickPosition(Vertical() ? QSlider::TicksRight : QSlider::TicksBelow);
    }
    if (dirty & kDirtyRange) {
        // The range goes first because setValue clamps to the range in force: going from 0 to 100
        // up to 0 to 500 with position 300, the value would otherwise stop at 100.
        slider->setRange(m_min, std::max(m_min, m_max));
        slider->setSingleStep(std::max(1, m_line));
        slider->setPageStep(std::max(1, m_page));
        slider->setTickInterval(m_ticFrequency);
        // Setting the value during a drag would pull the thumb from under the user's pointer.
        if (!slider->isSliderDown())
            slider->setValue(m_pos);
    }
}

} // namespace

void RegisterTrackbarClass()
{
    RegisterControlClass(TRACKBAR_CLASSW, CS_DBLCLKS | CS_PARENTDC, nullptr,
                         &MakeControl<TrackbarControl>);
}

} // namespace platform::user
