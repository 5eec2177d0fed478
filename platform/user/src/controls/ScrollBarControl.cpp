// Scroll bar controls (SB_CTL). The user's actions become WM_HSCROLL / WM_VSCROLL for the
// parent (lParam the scroll bar); as on Windows the bar's position changes only when the parent
// sets it, except that the thumb follows a drag while it lasts.
#include "controls/ControlRegistry.h"
#include "controls/ScrollState.h"

#include "win32/dialog.h"

#include <QScrollBar>

namespace platform::user {

namespace {

constexpr unsigned kDirtyScroll = kDirtyFirstOwn << 0;

// Position changes by the program go through SetInfo into m_state and on to the widget in Apply.
// The user's actions go the other way, from the Qt signals through UserAction to the parent,
// without setting m_state.pos here.
class ScrollBarControl : public Control {
public:
    ScrollBarControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

    void UserAction(WORD code, int position);

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;
    UINT CtlColorMessage() const override { return WM_CTLCOLORSCROLLBAR; }

private:
    // SBS_HORZ is zero and can't be tested for, so a bar without SBS_VERT is horizontal.
    bool Vertical() const { return (Style() & SBS_VERT) != 0; }
    int SetInfo(const SCROLLINFO& info);

    ScrollState m_state;
};

// Shared by the three setting messages. The position is read back after Set under the same lock,
// so the result is the one actually stored rather than the one asked for.
int ScrollBarControl::SetInfo(const SCROLLINFO& info)
{
    int pos = 0;
    {
        std::lock_guard guard(Mutex());
        m_state.Set(info);
        pos = m_state.pos;
    }
    MarkDirty(kDirtyScroll);
    return pos;
}

LRESULT ScrollBarControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        // A scroll bar control starts with an empty range (a window's own bar with 0..100).
        std::lock_guard guard(Mutex());
        m_state.max = 0;
        return 0;
    }
    case SBM_SETPOS: {
        int old = 0;
        {
            std::lock_guard guard(Mutex());
            old = m_state.pos;
        }
        // Only the fields named in the mask count; the zeros for range and page are fillers. The
        // message returns the old position, unlike SBM_SETSCROLLINFO, which returns the new one.
        SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
        SetInfo(info);
        return old;
    }
    case SBM_GETPOS: {
        std::lock_guard guard(Mutex());
        return m_state.pos;
    }
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = 0;
        {
            std::lock_guard guard(Mutex());
            old = m_state.pos;
        }
        // The range is set without naming a position or page in the mask. The result is the
        // position from before the change.
        SCROLLINFO info{
            sizeof(info), SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
        SetInfo(info);
        return old;
    }
    case SBM_GETRANGE: {
        std::lock_guard guard(Mutex());
        // Either pointer may be null when the caller wants just one limit.
        if (auto* low = reinterpret_cast<int*>(wParam))
            *low = m_state.min;
        if (auto* high = reinterpret_cast<int*>(lParam))
            *high = m_state.max;
        return 0;
    }
    case SBM_ENABLE_ARROWS: {
        bool changed = false;
        {
            std::lock_guard guard(Mutex());
            // The result tells whether the flags differ from the previous ones, so they must be
            // compared before being overwritten.
            changed = m_state.arrows != wParam;
            m_state.arrows = static_cast<UINT>(wParam);
        }
        MarkDirty(kDirtyScroll);
        return changed ? TRUE : FALSE;
    }
    case SBM_SETSCROLLINFO: {
        auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        return info ? SetInfo(*info) : 0;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!info)
            return FALSE;
        std::lock_guard guard(Mutex());
        m_state.Get(info);
        return TRUE;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    default:
        return Default(msg, wParam, lParam);
    }
}

// Reports one action to the parent. A line-down click on a vertical bar gives WM_VSCROLL with
// SB_LINEDOWN, then SB_ENDSCROLL; a drag gives a series of SB_THUMBTRACK, and on release
// SB_THUMBPOSITION and SB_ENDSCROLL. The tracking state is stored first, so it is already current
// when the parent handles the message, and the lock is released before notifying.
void ScrollBarControl::UserAction(WORD code, int position)
{
    UINT message = Vertical() ? WM_VSCROLL : WM_HSCROLL;
    {
        std::lock_guard guard(Mutex());
        m_state.tracking = code == SB_THUMBTRACK;
        m_state.trackPos = position;
    }
    NotifyScroll(message, code, position);
    if (code != SB_THUMBTRACK) {
        if (code != SB_ENDSCROLL)
            NotifyScroll(message, SB_ENDSCROLL, 0);
        // Qt has already moved its slider, so Apply has to put it back to m_state.pos, which is
        // the old position unless the parent set a new one.
        MarkDirty(kDirtyScroll);
    }
}

QWidget* ScrollBarControl::CreateWidget()
{
    auto* bar = new QScrollBar(Vertical() ? Qt::Vertical : Qt::Horizontal);
    std::weak_ptr<Control> weak = weak_from_this();
    auto post = [weak](WORD code, int position) {
        PostControlStep<ScrollBarControl>(
            weak, [code, position](ScrollBarControl* self) { self->UserAction(code, position); });
    };
    // Drags also raise this signal as SliderMove; they are skipped here because sliderMoved
    // reports them. sliderPosition() is used because Qt has already updated it for the action at
    // this point, while value() has not followed yet.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, post](int action) {
        if (action == QAbstractSlider::SliderNoAction || action == QAbstractSlider::SliderMove)
            return;
        post(CodeOfAction(action), bar->sliderPosition());
    });
    QObject::connect(bar, &QAbstractSlider::sliderMoved, bar,
                     [post](int position) { post(SB_THUMBTRACK, position); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar,
                     [bar, post] { post(SB_THUMBPOSITION, bar->sliderPosition()); });
    return bar;
}

void ScrollBarControl::Apply(QWidget* widget, unsigned dirty)
{
    auto* bar = qobject_cast<QScrollBar*>(widget);
    // While the user holds the thumb, the widget is left alone so that it doesn't jump away from
    // the pointer. Nothing is lost: the release goes through UserAction, which marks the bar dirty
    // again.
    if (!bar || !(dirty & kDirtyScroll) || bar->isSliderDown())
        return;
    // Values set by the program must not come back as actions of the user.
    QSignalBlocker blocker(bar);
    // Keeps the upper limit from falling below the minimum, whatever MaxPos() yields; the page
    // step is likewise at least 1 when no page size is set.
    bar->setRange(m_state.min, std::max(m_state.min, m_state.MaxPos()));
    bar->setPageStep(std::max(1, static_cast<int>(m_state.page)));
    bar->setValue(m_state.pos);
    // The bar is usable only if the window is enabled and the arrows aren't both disabled;
    // disabling a single arrow leaves the whole bar enabled.
    bar->setEnabled(m_state.arrows != ESB_DISABLE_BOTH && IsWindowEnabled(Hwnd()));
}

} // namespace

void RegisterScrollBarClass()
{
    RegisterControlClass(WC_SCROLLBARW, CS_DBLCLKS | CS_PARENTDC, nullptr,
                         &MakeControl<ScrollBarControl>);
}

} // namespace platform::user
