// Device-change notifications of the kernel layer delivered as WM_DEVICECHANGE: the kernel
// layer's notification thread hands each interface arrival and removal to this sink, which
// sends it to the registered window (wParam the event, lParam the record, valid for the call),
// waiting until the window's thread has handled it, as Windows does.
#include "wdm/KernelHost.h"
#include "win32/dbt.h"
#include "win32/message.h"

namespace {

void DeliverDeviceChange(HANDLE recipient, DWORD flags, UINT eventType,
                         const DEV_BROADCAST_HDR* record)
{
    // Registrations for service handles have no window to receive the message.
    if ((flags & DEVICE_NOTIFY_SERVICE_HANDLE) != 0) {
        return;
    }
    SendMessageW(static_cast<HWND>(recipient), WM_DEVICECHANGE, eventType,
                 reinterpret_cast<LPARAM>(record));
}

// Installed when the window layer loads; it stays for the life of the process.
const bool kSinkInstalled = [] {
    platform::wdm::SetDeviceNotificationSink(DeliverDeviceChange);
    return true;
}();

} // namespace
