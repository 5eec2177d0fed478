// The library's message thread, its hidden window and the hot-plug and power handlings.
#include "HotPlug.h"

#include "CameraTable.h"

#include "device/DeviceInterfaces.h"

#include "pixusb/PixusbIoctl.h"

#include "win32/dbt.h"
#include "win32/module.h"
#include "win32/syscolor.h"
#include "win32/winuser.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pixlynx::library {
namespace {

// Runs a hidden window on its own thread and turns its device and power messages into work on the
// open cameras. Start launches the thread; Run creates the window, publishes it and pumps messages
// until WM_DESTROY ends the loop. Removal, arrival and resume each have a handler that works under
// the camera table's change lock, and the first two report to the devices after releasing it. The
// count of lost cameras links them: a removal raises it, and an arrival does nothing while it is
// zero.
constexpr WCHAR kWindowClass[] = L"My Msg Win";
constexpr WPARAM kPbtApmSuspend = 4;
constexpr WPARAM kPbtApmResumeSuspend = 7;
constexpr WPARAM kPbtApmResumeAutomatic = 18;
constexpr WPARAM kDeviceArrival = DBT_DEVICEARRIVAL;
constexpr WPARAM kDeviceRemoveComplete = DBT_DEVICEREMOVECOMPLETE;

// Raised when a device accepts its removal, lowered when one comes back or is forgotten. Atomic,
// so it can be read outside the message thread.
std::atomic<int> g_lostCameras{0};
std::atomic<bool> g_notifying{false};
HDEVNOTIFY g_registration = nullptr; // message thread only

void HotPlugLog(const char* text)
{
    std::fprintf(stderr, "[Pixlynx hot-plug] %s\n", text);
}

// Only its address matters: it lies inside this library's image, so the module lookup finds the
// library and not the host program.
const int kModuleAnchor = 0;

using Interfaces = std::vector<pixlynx::device::CameraInterface>;

bool Present(const Interfaces& interfaces, const std::wstring& instanceId)
{
    return std::any_of(interfaces.begin(), interfaces.end(), [&](const auto& entry) {
        // An entry with an empty instance id matches no camera, so it cannot make an absent one
        // look present.
        return !entry.instanceId.empty() &&
               pixlynx::device::SameInstanceId(entry.instanceId, instanceId);
    });
}

void RegisterNotifications(HWND window)
{
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_PIXUSB;
    g_registration = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    g_notifying = g_registration != nullptr;
    if (g_registration == nullptr) {
        // Without notifications unplugged cameras are neither reported nor reopened; power
        // events still work.
        HotPlugLog("no device notifications: unplugged cameras are not followed");
    }
}

void UnregisterNotifications()
{
    // Can run twice, from WM_DESTROY and again at the end of Run; clearing the handle makes the
    // second call do nothing.
    if (g_registration != nullptr) {
        UnregisterDeviceNotification(g_registration);
        g_registration = nullptr;
    }
    g_notifying = false;
}

LRESULT OnPowerBroadcast(HWND window, UINT message, WPARAM event, LPARAM data)
{
    switch (event) {
    case kPbtApmSuspend:
    // Answered without work. A wake-up can send both resume messages, and acting on
    // kPbtApmResumeSuspend alone restores the cameras once.
    case kPbtApmResumeAutomatic:
        return 0;
    case kPbtApmResumeSuspend:
        HandleResume();
        return 0;
    default:
        return DefWindowProcW(window, message, event, data);
    }
}

LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        RegisterNotifications(window);
        return 0;
    case WM_DESTROY:
        UnregisterNotifications();
        // Makes GetMessageW return 0, which ends the loop in Run.
        PostQuitMessage(0);
        return 0;
    case WM_POWERBROADCAST:
        return OnPowerBroadcast(window, message, wParam, lParam);
    case WM_DEVICECHANGE:
        if (wParam == kDeviceArrival) {
            HandleDeviceArrival();
            return 0;
        }
        if (wParam == kDeviceRemoveComplete) {
            HandleDeviceRemoval();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT: {
        // Validated, so that the hidden window is not asked to paint again.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_COMMAND:
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND CreateMessageWindow(HINSTANCE module)
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MessageWindowProc;
    windowClass.hInstance = module;
    // Win32 takes a system colour as a class brush when 1 is added to its index, so that index 0
    // differs from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszMenuName = L"";
    windowClass.lpszClassName = kWindowClass;
    // The result is not tested: after a Stop and a new Start the class is still registered and
    // this call fails, yet the window can be created from the existing class.
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, module, nullptr);
}

} // namespace

void HotPlugWindow::Start()
{
    std::unique_lock lock(m_lock);
    if (m_started) {
        return;
    }
    m_started = true;
    m_ended = false;
    m_stopping = false;
    m_window = nullptr;
    // The module is looked up here, so the message thread never waits for the loader.
    HINSTANCE module = platform::core::ModuleFromAddress(&kModuleAnchor);
    m_thread = std::thread([this, module] { Run(module); });
    // Publish needs m_lock, which is released only inside this wait, so its signal cannot be
    // missed. The wait also ends on failure or on timeout; after a timeout Window() stays null
    // until the thread publishes.
    m_changed.wait_for(lock, std::chrono::milliseconds(kStopWaitMs),
                       [this] { return m_window != nullptr || m_ended; });
}

void HotPlugWindow::Stop()
{
    std::unique_lock lock(m_lock);
    if (!m_started) {
        return;
    }
    // A window still being created is closed by the thread itself once it exists.
    m_stopping = true;
    // Posted rather than destroyed here, because a window can be destroyed only by the thread that
    // created it. DefWindowProcW answers WM_CLOSE by destroying it.
    if (m_window != nullptr) {
        PostMessageW(m_window, WM_CLOSE, 0, 0);
    }
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(kStopWaitMs),
                            [this] { return m_ended; })) {
        HotPlugLog("the message thread did not end within 2000 ms; waiting for it");
    }
    // The thread is moved out and the lock released before the join, because Run takes m_lock in
    // its last Publish and would otherwise never finish.
    std::thread thread = std::move(m_thread);
    lock.unlock();
    if (thread.joinable()) {
        thread.join();
    }
    lock.lock();
    m_started = false;
    m_window = nullptr;
}

HWND HotPlugWindow::Window() const
{
    std::lock_guard lock(m_lock);
    return m_window;
}

bool HotPlugWindow::Notifying() const
{
    return g_notifying;
}

// Storing the window and reading m_stopping under one lock closes the gap between creation and
// Stop: either Stop finds the window and posts WM_CLOSE, or Run gets true and destroys the window
// itself.
bool HotPlugWindow::Publish(HWND window, bool ended)
{
    std::lock_guard lock(m_lock);
    m_window = window;
    m_ended = ended;
    m_changed.notify_all();
    return m_stopping;
}

void HotPlugWindow::Run(HINSTANCE module)
{
    HWND window = CreateMessageWindow(module);
    if (window == nullptr) {
        HotPlugLog("the hidden window could not be created: no hot-plug handling");
        // Reporting the end at once spares Start the full wait.
        Publish(nullptr, true);
        return;
    }
    ShowWindow(window, SW_HIDE);
    UpdateWindow(window);
    if (Publish(window, false)) {
        // WM_DESTROY is handled inside this call and posts the quit message, so the loop below
        // still starts and then ends on it.
        DestroyWindow(window);
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UnregisterNotifications();
    Publish(nullptr, true);
}

HotPlugWindow& MessageWindow()
{
    static HotPlugWindow window;
    return window;
}

void EnsureMessageWindow()
{
    MessageWindow().Start();
    // Registered after the window exists, so it runs before the window layer's own objects
    // made for it go away.
    static const bool stopAtEnd = [] {
        std::atexit([] { MessageWindow().Stop(); });
        return true;
    }();
    (void)stopAtEnd;
}

// A list that cannot be read says nothing about which cameras left: nothing is marked lost.
void HandleDeviceRemoval()
{
    // Filled under the change lock and reported after it is released: a host callback that closes
    // the camera needs the same lock, which is not recursive.
    std::vector<std::shared_ptr<CBaseDevice>> removed;
    {
        auto changes = Cameras().LockChanges();
        const auto devices = Cameras().Devices();
        if (devices.empty()) {
            return;
        }
        const auto interfaces = pixlynx::device::ListCameraInterfaces();
        if (!interfaces) {
            return;
        }
        for (const auto& device : devices) {
            // Only an absent camera is asked, and only a result of 0 counts it as lost and queues
            // its report.
            if (!Present(*interfaces, device->GetInstanceId()) && device->OnDeviceRemoved() == 0) {
                ++g_lostCameras;
                removed.push_back(device);
            }
        }
    }
    for (const auto& device : removed) {
        device->ReportDeviceEvent(0);
    }
}

void HandleDeviceArrival()
{
    // With no camera lost, an arrival cannot concern this table, so the interfaces are not listed.
    if (g_lostCameras <= 0) {
        return;
    }
    std::vector<std::shared_ptr<CBaseDevice>> returned;
    {
        auto changes = Cameras().LockChanges();
        const auto interfaces = pixlynx::device::ListCameraInterfaces();
        if (!interfaces) {
            return;
        }
        for (const auto& device : Cameras().Devices()) {
            for (const auto& entry : *interfaces) {
                // Each open camera is offered each present interface and decides by its result
                // whether it has returned; results other than 0 and kNoCamera are passed over.
                const int result = device->OnDeviceArrived(entry.instanceId, entry.path);
                if (result == 0) {
                    --g_lostCameras;
                    returned.push_back(device);
                } else if (result == pixlynx::device::kNoCamera) {
                    HotPlugLog("a camera that came back could not be opened; it stays lost");
                }
            }
        }
    }
    for (const auto& device : returned) {
        device->ReportDeviceEvent(1);
    }
}

void HandleResume()
{
    auto changes = Cameras().LockChanges();
    for (const auto& device : Cameras().Devices()) {
        device->OnResume();
    }
}

int LostCameraCount()
{
    return g_lostCameras;
}

// Without this, closing a lost camera would leave the count above zero and later arrivals would
// list the interfaces for nothing.
void ForgetLostCamera()
{
    if (g_lostCameras > 0) {
        --g_lostCameras;
    }
}

} // namespace pixlynx::library
