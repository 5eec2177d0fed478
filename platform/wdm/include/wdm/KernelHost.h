// The kernel layer's own interface: starting the kernel, built-in and loadable drivers, the
// Plug and Play manager that bus drivers report their devices to, the seam through which the
// window layer receives device-change notifications, and the inspection points tests use.
//
// Who creates whom: the first user-mode call that needs devices (SetupAPI, CreateFileW on a
// device path, a device-change registration) starts the kernel once. Starting loads the boot
// bus modules (by default the USB layer, "platform_usb"), whose bus driver reports its devices;
// for each device the Plug and Play manager loads the function driver the device names (its
// service, "Pixusb" -> libPixusb.so beside the program), calls its DriverEntry once and its
// AddDevice per device, and sends the start request. Plug and Play requests run on one system
// thread of the manager.
#pragma once

#include "wdm/wdm.h"
#include "win32/dbt.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace platform::wdm {

// Starts the kernel if it has not started: loads the boot bus modules and runs their entries.
// Thread-safe; returns once every boot bus has reported its first devices.
void EnsureKernelStarted();

// The boot bus modules (module names as for the module loader, each exporting
// "BusDriverEntry"). Takes effect only before the kernel starts; tests of the kernel layer
// itself pass an empty list.
void SetBootBusModulesForTesting(std::vector<std::wstring> modules);

// Creates a driver object for a driver built into a layer (a bus driver) and runs its entry.
NTSTATUS CreateBuiltInDriver(const std::wstring& name, PDRIVER_INITIALIZE entry,
                             PDRIVER_OBJECT* driverObject);

// What a bus driver reports about a physical device.
struct DeviceProperties {
    std::wstring instanceId; // "USB\VID_xxxx&PID_xxxx\serial"
    std::vector<std::wstring> hardwareIds;
    std::wstring deviceDescription;
    std::wstring friendlyName; // empty: the device has no friendly name
    std::wstring manufacturer;
    std::wstring service; // the function driver's module name; empty: a raw device
    GUID classGuid{};
};

// The device's identity in the Plug and Play manager (SP_DEVINFO_DATA.DevInst); 0 is none.
using DevInst = DWORD;

enum class DeviceState {
    Unknown,     // no such device
    NoDriver,    // its function driver did not load
    AddFailed,   // AddDevice failed
    StartFailed, // the start request failed; the stack has been removed
    Started,
    Stopped,
    SurpriseRemoved, // gone; removal follows when its last file is closed
    Removed,
};

// Reports a new physical device (pdo, created by the bus driver): adds the function driver
// and starts the device. Returns the device's id (also when the start fails) and the start
// status in *startStatus. Runs on the manager's thread; waits for it.
DevInst ReportPhysicalDevice(PDEVICE_OBJECT pdo, const DeviceProperties& properties,
                             NTSTATUS* startStatus);
// The device has gone without warning: the stack gets the surprise-removal request now and the
// removal request once every file opened on the device is closed. Waits for the surprise
// removal, not for the removal.
void ReportDeviceMissing(DevInst device);
// Orderly removal of a present device: query-remove, then remove (cancel-remove when the query
// fails). Files still open stay valid objects; their requests reach a removed driver. Returns
// the query's status.
NTSTATUS RequestDeviceRemoval(DevInst device);
// Stops and starts the device again (query-stop, stop, start); returns the start status.
NTSTATUS RequestDeviceRestart(DevInst device);
// Sends a power request (IRP_MN_SET_POWER or IRP_MN_QUERY_POWER) down the device's stack.
NTSTATUS SendPowerRequest(DevInst device, UCHAR minorFunction, POWER_STATE_TYPE type,
                          POWER_STATE state);
// Sends a capabilities query with the given version through the device's stack.
NTSTATUS QueryDeviceCapabilities(DevInst device, USHORT version, DEVICE_CAPABILITIES* capabilities);

DeviceState GetDeviceState(DevInst device);
// Waits until the device reaches state (or the time passes); true when it did.
bool WaitForDeviceState(DevInst device, DeviceState state, std::chrono::milliseconds timeout);

// Device-change notifications (RegisterDeviceNotificationW). The sink is called once per
// matching registration, in order, on the manager's notification thread (never while a
// kernel lock is held); record lives for the call only. The window layer installs a sink that
// turns each call into WM_DEVICECHANGE (wParam eventType, lParam record) for the recipient.
using DeviceNotificationSink = std::function<void(HANDLE recipient, DWORD flags, UINT eventType,
                                                  const DEV_BROADCAST_HDR* record)>;
// Replaces the sink. Once this returns the old sink is not running and is not called again (a
// sink that replaces itself is the exception), so its owner may go away.
void SetDeviceNotificationSink(DeviceNotificationSink sink);

// Pool use, for tests that check that memory and mappings are given back.
struct PoolStatistics {
    size_t blocks;
    size_t bytes;
    size_t userMappings;
};
PoolStatistics GetPoolStatistics();

// While set, an allocation for which the hook returns true fails.
using PoolFailureHook = std::function<bool(POOL_TYPE type, SIZE_T size, ULONG tag)>;
void SetPoolFailureHook(PoolFailureHook hook);

} // namespace platform::wdm
