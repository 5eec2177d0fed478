// Internal interface between the Plug and Play manager (device nodes, device interfaces) and
// the user-mode side of the kernel layer (SetupAPI, CreateFileW, notifications).
#pragma once

#include "IoManager.h"

#include <string>
#include <vector>

namespace platform::wdm::internal {

struct InterfaceSnapshot {
    GUID classGuid;
    std::wstring userPath; // "\\?\usb#vid_...#...#{guid}"
    bool enabled;
    DevInst node;
};

// The registered interfaces of a class (every class when classGuid is null), in registration
// order; only the enabled ones with presentOnly.
std::vector<InterfaceSnapshot> SnapshotInterfaces(const GUID* classGuid, bool presentOnly);
bool GetNodeProperties(DevInst node, DeviceProperties* properties);

// Finds the enabled interface with this path (compared without regard to case, "\\?\" or
// "\\.\" prefix) on a device that is not being removed, counts a file as open on it and returns
// the top of its stack, referenced. False when there is none.
bool AcquireOpenTarget(std::wstring_view path, DevInst* node, PDEVICE_OBJECT* top);

// Queues an interface arrival or removal for the registered recipients.
void QueueInterfaceNotification(UINT eventType, const GUID& classGuid, const std::wstring& path);

} // namespace platform::wdm::internal
