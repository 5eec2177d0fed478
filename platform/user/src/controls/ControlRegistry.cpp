// The registry of live controls, the control classes' procedure, and the application-wide
// event filter that hands peer widget events to their controls.
#include "controls/ControlRegistry.h"

#include "user/Peer.h"

#include "win32/error.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>

#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace platform::user {

namespace {

struct Registry {
    std::mutex lock;
    std::map<HWND, std::shared_ptr<Control>> controls;
    std::map<WNDPROC, ControlMaker> makers; // by class procedure
    // Controls past WM_NCDESTROY whose windows may still be in the table: no control is made
    // for them again when their peer is asked for late.
    std::set<HWND> finished;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

// Qt thread only.
QHash<QWidget*, HWND>& PeerWidgets()
{
    static QHash<QWidget*, HWND> widgets;
    return widgets;
}

// One procedure per kind: the maker is found by the procedure's address.
template <int N>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Makes the control of a window, or returns the one already made. early is the peer layer
// asking for the widget of a window whose thread has not yet run WM_NCCREATE (a window made
// on another thread can be shown before its creation messages ran there).
std::shared_ptr<Control> CreateControl(WNDPROC proc, HWND hwnd, const CREATESTRUCTW* create,
                                       bool early)
{
    auto& registry = TheRegistry();
    ControlMaker maker = nullptr;
    {
        std::lock_guard guard(registry.lock);
        if (early && registry.finished.count(hwnd))
            return nullptr;
        auto it = registry.makers.find(proc);
        if (it == registry.makers.end())
            return nullptr;
        maker = it->second;
    }
    auto control = maker(hwnd, create);
    std::lock_guard guard(registry.lock);
    if (early && registry.finished.count(hwnd))
        return nullptr;
    if (!early)
        registry.finished.erase(hwnd); // a handle used again
    return registry.controls.emplace(hwnd, std::move(control)).first->second;
}

void RemoveControl(HWND hwnd)
{
    std::shared_ptr<Control> control;
    std::vector<HWND> finished;
    {
        auto& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        auto it = registry.controls.find(hwnd);
        if (it == registry.controls.end())
            return;
        control = std::move(it->second);
        registry.controls.erase(it);
        registry.finished.insert(hwnd);
        finished.assign(registry.finished.begin(), registry.finished.end());
    }
    // Windows gone from the table need no mark any more (checked outside the registry lock).
    std::vector<HWND> gone;
    for (HWND window : finished) {
        if (window != hwnd && !IsWindow(window))
            gone.push_back(window);
    }
    if (!gone.empty()) {
        auto& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        for (HWND window : gone) {
            if (!registry.controls.count(window))
                registry.finished.erase(window);
        }
    }
    // control is released here, outside the registry lock.
}

LRESULT RunControl(WNDPROC self, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<Control> control = FindControl(hwnd);
    if (!control && msg == WM_NCCREATE)
        control = CreateControl(self, hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam), false);
    if (!control)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = control->Procedure(msg, wParam, lParam);
    if (msg == WM_NCDESTROY)
        RemoveControl(hwnd);
    return result;
}

template <int N>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RunControl(&ControlProc<N>, hwnd, msg, wParam, lParam);
}

constexpr WNDPROC kProcs[] = {
    &ControlProc<0>,  &ControlProc<1>,  &ControlProc<2>,  &ControlProc<3>,
    &ControlProc<4>,  &ControlProc<5>,  &ControlProc<6>,  &ControlProc<7>,
    &ControlProc<8>,  &ControlProc<9>,  &ControlProc<10>, &ControlProc<11>,
    &ControlProc<12>, &ControlProc<13>, &ControlProc<14>, &ControlProc<15>,
};

// Hands key, mouse, focus and context-menu events of peer widgets to their controls.
class PeerEventFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto control = ControlOfWidget(widget);
        if (!control)
            return false;
        if (event->type() == QEvent::KeyPress &&
            UpDownBuddyKey(control->Hwnd(), static_cast<QKeyEvent*>(event)->key()))
            return true;
        return control->PeerEvent(widget, event);
    }
};

} // namespace

bool RegisterControlClass(LPCWSTR name, UINT classStyle, HBRUSH background, ControlMaker maker)
{
    auto& registry = TheRegistry();
    WNDPROC proc = nullptr;
    {
        std::lock_guard guard(registry.lock);
        size_t index = registry.makers.size();
        if (index >= std::size(kProcs))
            return false;
        proc = kProcs[index];
        registry.makers[proc] = maker;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    SetClassPeerFactory(
        name,
        [proc](HWND hwnd) -> QWidget* {
            auto control = FindControl(hwnd);
            if (!control)
                control = CreateControl(proc, hwnd, nullptr, true);
            return control ? control->MakePeer() : nullptr;
        },
        PeerInput::Widget);
    return true;
}

std::shared_ptr<Control> FindControl(HWND hwnd)
{
    auto& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto it = registry.controls.find(hwnd);
    return it == registry.controls.end() ? nullptr : it->second;
}

std::shared_ptr<Control> ControlOfWidget(QWidget* widget)
{
    auto& widgets = PeerWidgets();
    if (widgets.isEmpty() || !widget)
        return nullptr;
    QWidget* top = widget->window();
    for (QWidget* current = widget; current; current = current->parentWidget()) {
        auto it = widgets.find(current);
        if (it != widgets.end())
            return current->window() == top ? FindControl(it.value()) : nullptr;
        if (current->isWindow())
            break;
    }
    return nullptr;
}

void RegisterPeerWidget(HWND hwnd, QWidget* widget)
{
    static bool filterInstalled = false;
    if (!filterInstalled && qApp) {
        qApp->installEventFilter(new PeerEventFilter(qApp));
        filterInstalled = true;
    }
    PeerWidgets().insert(widget, hwnd);
    QObject::connect(widget, &QObject::destroyed, qApp, [widget] { PeerWidgets().remove(widget); });
}

void RegisterStandardControls()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterButtonClass();
        RegisterStaticClass();
        RegisterEditClass();
        RegisterComboBoxClass();
        RegisterListBoxClass();
        RegisterScrollBarClass();
        RegisterTrackbarClass();
        RegisterProgressClass();
        RegisterUpDownClass();
        RegisterTabClass();
        RegisterListViewClass();
        RegisterTreeViewClass();
        RegisterTooltipClass();
    });
}

namespace {

// The standard classes exist from the start, as on Windows.
const bool g_standardControls = (RegisterStandardControls(), true);

} // namespace

} // namespace platform::user

void InitCommonControls()
{
    platform::user::RegisterStandardControls();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    platform::user::RegisterStandardControls();
    return TRUE;
}
