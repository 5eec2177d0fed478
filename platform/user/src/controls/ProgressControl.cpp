// Progress bars: range, position and step, clamped as on Windows; PBM_STEPIT starts over
// from the minimum once it passes the maximum.
#include "controls/ControlRegistry.h"

#include <QProgressBar>

namespace platform::user {

namespace {

constexpr unsigned kDirtyProgress = kDirtyFirstOwn << 0;

// The fields hold the bar's state and are changed by messages under the lock. Each change that can
// be seen then marks the control dirty, and Apply copies the state to the Qt bar.
class ProgressControl : public Control {
public:
    ProgressControl(HWND hwnd, const CREATESTRUCTW* /*create*/) : Control(hwnd) {}

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;

private:
    // std::clamp requires low <= high, so a reversed range is treated as the single value m_min:
    // with 50..20 every position becomes 50.
    int Clamp(int value) const { return std::clamp(value, m_min, std::max(m_min, m_max)); }
    LRESULT SetPos(int value);
    LRESULT SetRange(int low, int high);

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_step = 10;
    // Has an effect only while the window also has PBS_MARQUEE; Apply tests both.
    bool m_marquee = false;
    // CLR_DEFAULT means no colour was set, and Apply then leaves the palette entry alone.
    COLORREF m_barColor = CLR_DEFAULT;
    COLORREF m_backColor = CLR_DEFAULT;
};

LRESULT ProgressControl::SetPos(int value)
{
    int old = 0;
    {
        std::lock_guard guard(Mutex());
        old = m_pos;
        m_pos = Clamp(value);
    }
    MarkDirty(kDirtyProgress);
    return old;
}

LRESULT ProgressControl::SetRange(int low, int high)
{
    LRESULT old = 0;
    {
        std::lock_guard guard(Mutex());
        // The old limits are packed into 16 bits each, minimum in the low word, so larger values
        // are cut: a maximum of 70000 comes back as 4464.
        old = MAKELRESULT(static_cast<WORD>(m_min), static_cast<WORD>(m_max));
        m_min = low;
        m_max = high;
        // A narrower range pulls the position in with it: position 80 becomes 50 when the range
        // changes to 0..50.
        m_pos = Clamp(m_pos);
    }
    MarkDirty(kDirtyProgress);
    return old;
}

LRESULT ProgressControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // Both limits arrive as unsigned 16-bit words; negative or larger limits need PBM_SETRANGE32.
    case PBM_SETRANGE:
        return SetRange(LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32:
        return SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE: {
        std::lock_guard guard(Mutex());
        // The structure is optional; wParam alone chooses which limit is returned.
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = m_min;
            range->iHigh = m_max;
        }
        return wParam ? m_min : m_max;
    }
    case PBM_SETPOS:
        return SetPos(static_cast<int>(wParam));
    case PBM_GETPOS: {
        std::lock_guard guard(Mutex());
        return m_pos;
    }
    case PBM_DELTAPOS: {
        int pos = 0;
        {
            std::lock_guard guard(Mutex());
            pos = m_pos;
        }
        // The cast keeps negative deltas. Unlike PBM_STEPIT this stops at the ends: in 0..100, 95
        // plus 10 gives 100.
        return SetPos(pos + static_cast<int>(wParam));
    }
    // The step isn't visible, so nothing is marked dirty.
    case PBM_SETSTEP: {
        std::lock_guard guard(Mutex());
        return std::exchange(m_step, static_cast<int>(wParam));
    }
    case PBM_STEPIT: {
        int old = 0;
        {
            std::lock_guard guard(Mutex());
            old = m_pos;
            // With the default range and step, 95 goes to 105 and so back to 0, while 90 goes to
            // 100 and stays there. With a step of -10, position 5 wraps to 100.
            int next = m_pos + m_step;
            // Past either end the bar starts over, as on Windows.
            if (next > m_max)
                next = m_min;
            else if (next < m_min)
                next = m_max;
            m_pos = Clamp(next);
        }
        MarkDirty(kDirtyProgress);
        return old;
    }
    case PBM_SETMARQUEE: {
        {
            std::lock_guard guard(Mutex());
            m_marquee = wParam != 0;
        }
        MarkDirty(kDirtyProgress);
        return TRUE;
    }
    case PBM_SETBARCOLOR: {
        COLORREF old = CLR_DEFAULT;
        {
            std::lock_guard guard(Mutex());
            old = std::exchange(m_barColor, static_cast<COLORREF>(lParam));
        }
        MarkDirty(kDirtyProgress);
        return old;
    }
    case PBM_SETBKCOLOR: {
        COLORREF old = CLR_DEFAULT;
        {
            std::lock_guard guard(Mutex());
            old = std::exchange(m_backColor, static_cast<COLORREF>(lParam));
        }
        MarkDirty(kDirtyProgress);
        return old;
    }
    default:
        return Default(msg, wParam, lParam);
    }
}

QWidget* ProgressControl::CreateWidget()
{
    auto* bar = new QProgressBar;
    bar->setTextVisible(false);
    bar->setOrientation((Style() & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

// Needs no signal blocking, as nothing is connected to the bar.
void ProgressControl::Apply(QWidget* widget, unsigned dirty)
{
    auto* bar = qobject_cast<QProgressBar*>(widget);
    if (!bar || !(dirty & kDirtyProgress))
        return;
    // An empty 0..0 range makes QProgressBar show its busy animation. Turning the marquee off
    // marks the control dirty again, and the next Apply restores the real range and position.
    if (m_marquee && (Style() & PBS_MARQUEE)) {
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(m_min, std::max(m_min, m_max));
    bar->setValue(m_pos);
    QPalette palette = bar->palette();
    if (m_barColor != CLR_DEFAULT)
        palette.setColor(QPalette::Highlight, QtColorOf(m_barColor));
    if (m_backColor != CLR_DEFAULT)
        palette.setColor(QPalette::Base, QtColorOf(m_backColor));
    bar->setPalette(palette);
}

} // namespace

void RegisterProgressClass()
{
    RegisterControlClass(PROGRESS_CLASSW, CS_PARENTDC, nullptr, &MakeControl<ProgressControl>);
}

} // namespace platform::user
