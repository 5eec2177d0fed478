// The raw test devices of the kernel layer's tests.
#include "TestBus.h"

#include "win32/setupapi.h"

#include <cwchar>
#include <memory>
#include <thread>

namespace wdmtest {
namespace {

// Runs during static initialisation, so the empty list of boot buses is in place before
// AddTestDevice first starts the kernel. The constant exists to make the lambda run.
const bool kNoBootBuses = [] {
    platform::wdm::SetBootBusModulesForTesting({});
    return true;
}();

// Set by the first AddTestDevice and then shared by the devices that follow.
PDRIVER_OBJECT g_bus = nullptr;

// Holds just a pointer back. The TestDevice lives outside the extension, so its recorded events
// can still be read after IoDeleteDevice.
struct Extension {
    TestDevice* device;
};

TestDevice* DeviceOf(PDEVICE_OBJECT object)
{
    return static_cast<Extension*>(object->DeviceExtension)->device;
}

NTSTATUS DispatchAny(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    return DeviceOf(DeviceObject)->Dispatch(Irp);
}

void CancelPending(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    // The I/O manager calls a cancel routine with the cancel spin lock held. It must be released,
    // at the IRQL saved in the request, before the request is completed.
    IoReleaseCancelSpinLock(Irp->CancelIrql);
    DeviceOf(DeviceObject)->Cancelled(Irp);
}

NTSTATUS BusEntry(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    // Taken by reference so that the driver's own table is filled; each major function then
    // arrives at TestDevice::Dispatch.
    for (PDRIVER_DISPATCH& dispatch : driver->MajorFunction) {
        dispatch = DispatchAny;
    }
    return STATUS_SUCCESS;
}

NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR information = 0)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    // Returns the parameter, not the field in the request: after IoCompleteRequest the request may
    // be gone.
    return status;
}

} // namespace

std::vector<UCHAR> TestDevice::Events()
{
    std::lock_guard lock(m_lock);
    return m_events;
}

bool TestDevice::WaitForEvent(UCHAR major, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_lock);
    // Searches the whole history, so an event recorded before the call satisfies the wait at once.
    return m_changed.wait_for(lock, timeout, [&] {
        return std::find(m_events.begin(), m_events.end(), major) != m_events.end();
    });
}

size_t TestDevice::PendingCount()
{
    std::lock_guard lock(m_lock);
    return m_pending.size();
}

bool TestDevice::WaitForPending(size_t count)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, kDeadline, [&] { return m_pending.size() >= count; });
}

void TestDevice::Record(UCHAR major)
{
    std::lock_guard lock(m_lock);
    m_events.push_back(major);
    m_changed.notify_all();
}

void TestDevice::CompletePending(NTSTATUS status, ULONG_PTR information)
{
    PIRP irp = nullptr;
    {
        std::lock_guard lock(m_lock);
        while (!m_pending.empty() && irp == nullptr) {
            irp = m_pending.front();
            m_pending.pop_front();
            // A null return means cancellation has already taken the routine, and Cancelled will
            // complete that request; completing it here too would do so twice. With A being
            // cancelled and B waiting, A is dropped from the queue and B is completed.
            if (IoSetCancelRoutine(irp, nullptr) == nullptr) {
                irp = nullptr; // its cancel routine owns it
            }
        }
    }
    ASSERT_NE(irp, nullptr);
    // The raised IRQL belongs to a thread of its own and leaves the caller's untouched. The join
    // means the completion has run when CompletePending returns.
    std::thread([irp, status, information] {
        KIRQL irql;
        KeRaiseIrql(DISPATCH_LEVEL, &irql);
        Complete(irp, status, information);
        KeLowerIrql(irql);
    }).join();
}

void TestDevice::Cancelled(PIRP irp)
{
    {
        std::lock_guard lock(m_lock);
        auto it = std::find(m_pending.begin(), m_pending.end(), irp);
        // The request may already be gone from the queue if CompletePending popped it and lost the
        // race. It is still completed here, and outside the lock, so completion code can call back
        // into the device.
        if (it != m_pending.end()) {
            m_pending.erase(it);
        }
    }
    Complete(irp, STATUS_CANCELLED);
}

NTSTATUS TestDevice::Dispatch(PIRP irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    // Recorded before the request is answered, so a test that sees its call return also finds the
    // event.
    Record(stack->MajorFunction);
    switch (stack->MajorFunction) {
    case IRP_MJ_CREATE:
        return Complete(irp, createStatus);
    case IRP_MJ_PNP:
        // The link names the interface, so the interface is switched off before the string is
        // freed. Neither link nor pdo may be used after this.
        if (stack->MinorFunction == IRP_MN_REMOVE_DEVICE) {
            IoSetDeviceInterfaceState(&link, FALSE);
            RtlFreeUnicodeString(&link);
            IoDeleteDevice(pdo);
        }
        // Minor functions not handled here keep the status already in the request, as Plug and
        // Play requires of a bus driver.
        return Complete(irp, stack->MinorFunction == IRP_MN_START_DEVICE ||
                                     stack->MinorFunction == IRP_MN_REMOVE_DEVICE ||
                                     stack->MinorFunction == IRP_MN_SURPRISE_REMOVAL
                                 ? STATUS_SUCCESS
                                 : irp->IoStatus.Status);
    case IRP_MJ_DEVICE_CONTROL:
        break;
    default:
        return Complete(irp, STATUS_SUCCESS);
    }
    ULONG in = stack->Parameters.DeviceIoControl.InputBufferLength;
    ULONG out = stack->Parameters.DeviceIoControl.OutputBufferLength;
    switch (stack->Parameters.DeviceIoControl.IoControlCode) {
    case TEST_IOCTL_ECHO: {
        auto* buffer = static_cast<UCHAR*>(irp->AssociatedIrp.SystemBuffer);
        NTSTATUS status = STATUS_SUCCESS;
        ULONG information = 0;
        // Buffered requests share one system buffer for input and output, so the echo needs no
        // copy. Input of 0 then 4 gives STATUS_SUCCESS with 4 bytes returned; fewer than 8 bytes
        // give success with 0.
        if (in >= 8) {
            std::memcpy(&status, buffer, 4);
            std::memcpy(&information, buffer + 4, 4);
        }
        return Complete(irp, status, information);
    }
    case TEST_IOCTL_FILL: {
        // The I/O manager builds no MDL for an empty output buffer.
        if (irp->MdlAddress == nullptr) {
            return Complete(irp, STATUS_INVALID_PARAMETER);
        }
        auto* data =
            static_cast<UCHAR*>(MmGetSystemAddressForMdlSafe(irp->MdlAddress, NormalPagePriority));
        for (ULONG i = 0; i < MmGetMdlByteCount(irp->MdlAddress); ++i) {
            // The cast wraps at 256, so byte 256 holds 0 again.
            data[i] = static_cast<UCHAR>(i);
        }
        return Complete(irp, STATUS_SUCCESS, out);
    }
    case TEST_IOCTL_PEND: {
        // Held across all the steps. Cancellation can strike as soon as the routine is set, but
        // Cancelled then waits for the lock and finds the request queued.
        std::lock_guard lock(m_lock);
        IoSetCancelRoutine(irp, CancelPending);
        IoMarkIrpPending(irp);
        m_pending.push_back(irp);
        m_changed.notify_all();
        return STATUS_PENDING;
    }
    default:
        return Complete(irp, STATUS_INVALID_DEVICE_REQUEST);
    }
}

TestDevice* AddTestDevice(const std::wstring& serial, const std::wstring& friendlyName,
                          const std::wstring& service)
{
    platform::wdm::EnsureKernelStarted();
    if (g_bus == nullptr) {
        EXPECT_EQ(platform::wdm::CreateBuiltInDriver(L"\\Driver\\TestBus", BusEntry, &g_bus),
                  STATUS_SUCCESS);
    }
    // Entries are not removed, and unique_ptr keeps each object in place as the vector grows, so a
    // TestDevice pointer stays usable after the device is unplugged.
    static std::vector<std::unique_ptr<TestDevice>> devices; // the bus owns its devices
    devices.push_back(std::make_unique<TestDevice>());
    TestDevice* device = devices.back().get();
    device->instanceId = L"TEST\\DEVICE\\" + serial;
    EXPECT_EQ(IoCreateDevice(g_bus, sizeof(Extension), nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE,
                             &device->pdo),
              STATUS_SUCCESS);
    // Must precede ReportPhysicalDevice, which can send requests: DispatchAny follows this
    // pointer.
    static_cast<Extension*>(device->pdo->DeviceExtension)->device = device;
    device->pdo->Flags &= ~DO_DEVICE_INITIALIZING;
    // Affects reads and writes; for control requests the method in the code decides how buffers
    // are passed.
    device->pdo->Flags |= DO_DIRECT_IO;
    platform::wdm::DeviceProperties properties;
    properties.instanceId = device->instanceId;
    properties.deviceDescription = L"Test device";
    properties.friendlyName = friendlyName;
    properties.service = service;
    NTSTATUS start = STATUS_SUCCESS;
    device->node = platform::wdm::ReportPhysicalDevice(device->pdo, properties, &start);
    // Comes after the device is reported, since an interface can be registered only for a device
    // that Plug and Play knows.
    EXPECT_EQ(IoRegisterDeviceInterface(device->pdo, &kTestInterface, nullptr, &device->link),
              STATUS_SUCCESS);
    SetInterfaceEnabled(device, true);
    return device;
}

void RemoveTestDevice(TestDevice* device)
{
    platform::wdm::ReportDeviceMissing(device->node);
}

void SetInterfaceEnabled(TestDevice* device, bool enabled)
{
    EXPECT_EQ(IoSetDeviceInterfaceState(&device->link, enabled ? TRUE : FALSE), STATUS_SUCCESS);
}

std::wstring InterfacePathOf(TestDevice* device)
{
    // Lists present interfaces, so a disabled one yields an empty string.
    HDEVINFO set = SetupDiGetClassDevsW(&kTestInterface, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    std::wstring found;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &kTestInterface, i, &data); ++i) {
        std::vector<std::byte> storage(1024);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(*detail);
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof(info);
        wchar_t id[256];
        // One call yields both the path and the owning device's record; the record gives the
        // instance id that is compared.
        if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, 1024, nullptr, &info) &&
            SetupDiGetDeviceInstanceIdW(set, &info, id, 256, nullptr) && device->instanceId == id) {
            found = detail->DevicePath;
        }
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

} // namespace wdmtest
