// The bus driver of the simulated cameras.
#include "HubDriver.h"

#include "usb/SimBus.h"

#include "core/Paths.h"

#include <algorithm>
#include <mutex>

namespace platform::usb {
namespace {

// Serves the requests sent to the devices' bus objects and keeps the list of devices. Each
// object's extension points to its SimDevice: plug and play and power requests are answered here
// at once, while internal device control goes to SimDevice::Submit, which queues it for the
// device's thread. g_lock guards the hub pointer and the list, which holds a shared reference to
// each device until ForgetBusDevice. BusDriverEntry installs the dispatch routines before it plugs
// in the configured cameras.
std::mutex g_lock;
PDRIVER_OBJECT g_hub = nullptr;

// Callers hold g_lock while they use the returned reference.
std::vector<std::shared_ptr<SimDevice>>& Devices()
{
    static auto* devices = new std::vector<std::shared_ptr<SimDevice>>; // lives to process end
    return *devices;
}

SimDevice* DeviceOf(PDEVICE_OBJECT pdo)
{
    return static_cast<PdoExtension*>(pdo->DeviceExtension)->device;
}

// The status is returned from the parameter, since the request may be gone once IoCompleteRequest
// has run.
NTSTATUS CompleteWith(PIRP irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

void FillCapabilities(PDEVICE_CAPABILITIES capabilities, ULONG port)
{
    if (capabilities == nullptr || capabilities->Version < 1) {
        return;
    }
    capabilities->Removable = 1;
    capabilities->UniqueID = 1;
    capabilities->Address = port;
    capabilities->UINumber = port;
    capabilities->DeviceState[PowerSystemWorking] = PowerDeviceD0;
    for (int state = PowerSystemSleeping1; state < PowerSystemMaximum; ++state) {
        capabilities->DeviceState[state] = PowerDeviceD3;
    }
    capabilities->DeviceWake = PowerDeviceUnspecified;
}

NTSTATUS HubPnp(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(Irp);
    SimDevice* device = DeviceOf(DeviceObject);
    switch (stack->MinorFunction) {
    case IRP_MN_START_DEVICE:
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
    case IRP_MN_STOP_DEVICE:
    case IRP_MN_SURPRISE_REMOVAL:
        return CompleteWith(Irp, STATUS_SUCCESS);
    case IRP_MN_QUERY_CAPABILITIES:
        FillCapabilities(stack->Parameters.DeviceCapabilities.Capabilities, device->Device());
        return CompleteWith(Irp, STATUS_SUCCESS);
    case IRP_MN_REMOVE_DEVICE:
        // The object goes only with the device; a present device keeps it for a new driver.
        if (!device->Plugged() || device->RemovalRequested()) {
            device->MarkGone();
            // Stopping joins the thread, which answers the requests still queued. It must come
            // before ForgetBusDevice drops the list's reference, which may be the last one to the
            // device.
            device->StopThread();
            ForgetBusDevice(device);
            IoDeleteDevice(DeviceObject);
        }
        return CompleteWith(Irp, STATUS_SUCCESS);
    default:
        // A minor code not handled here completes with the status already in the request, so what
        // was set before it arrived is kept.
        return CompleteWith(Irp, Irp->IoStatus.Status);
    }
}

NTSTATUS HubPower(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    // The next power request is let in before the current one is completed, because the request
    // may not be used after completion.
    PoStartNextPowerIrp(Irp);
    DeviceOf(DeviceObject)->CountPowerRequest();
    return CompleteWith(Irp, STATUS_SUCCESS);
}

NTSTATUS HubInternalDeviceControl(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    return DeviceOf(DeviceObject)->Submit(Irp);
}

} // namespace

PDRIVER_OBJECT HubDriverObject()
{
    std::lock_guard lock(g_lock);
    return g_hub;
}

void SetHubDriverObject(PDRIVER_OBJECT driver)
{
    std::lock_guard lock(g_lock);
    g_hub = driver;
}

void InstallHubDispatch(PDRIVER_OBJECT driver)
{
    driver->MajorFunction[IRP_MJ_PNP] = HubPnp;
    driver->MajorFunction[IRP_MJ_POWER] = HubPower;
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = HubInternalDeviceControl;
}

void AddBusDevice(std::shared_ptr<SimDevice> device)
{
    std::lock_guard lock(g_lock);
    Devices().push_back(std::move(device));
}

void ForgetBusDevice(const SimDevice* device)
{
    std::lock_guard lock(g_lock);
    auto& devices = Devices();
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [device](const auto& d) { return d.get() == device; }),
                  devices.end());
}

std::vector<std::shared_ptr<SimDevice>> BusDevices()
{
    // The copy lets callers walk the devices without g_lock, and its shared pointers keep a device
    // alive even if it is forgotten meanwhile.
    std::lock_guard lock(g_lock);
    return Devices();
}

} // namespace platform::usb

extern "C" NTSTATUS BusDriverEntry(PDRIVER_OBJECT DriverObject, PUNICODE_STRING RegistryPath)
{
    UNREFERENCED_PARAMETER(RegistryPath);
    platform::usb::InstallHubDispatch(DriverObject);
    platform::usb::SetHubDriverObject(DriverObject);
    for (const auto& config :
         platform::usb::SimBus::ConfiguredCameras(platform::core::ProgramFolder())) {
        platform::usb::SimBus::Instance().Plug(config);
    }
    return STATUS_SUCCESS;
}
