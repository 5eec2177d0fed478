// Device set-up and Plug and Play: the device object of each camera, its USB configuration at
// start, stop, surprise removal and removal, and the power pass-down.
#include "PixusbDevice.h"

#include <algorithm>

namespace {

constexpr int kCreateTries = 8;

// Completion routine of ForwardAndWait. The returned status halts completion at this driver, so
// the request is still owned here and has to be completed again by whoever called ForwardAndWait.
NTSTATUS SignalForwarded(PDEVICE_OBJECT DeviceObject, PIRP Irp, PVOID Context)
{
    UNREFERENCED_PARAMETER(DeviceObject);
    UNREFERENCED_PARAMETER(Irp);
    KeSetEvent(static_cast<PKEVENT>(Context), IO_NO_INCREMENT, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Sends the request down and waits for the lower drivers; the request stays with this driver.
NTSTATUS ForwardAndWait(PixusbDeviceExtension* Extension, PIRP Irp)
{
    // The event lives on this stack, so the function must not return before SignalForwarded has
    // run. On STATUS_PENDING the wait ensures that; otherwise the routine has already run inside
    // IoCallDriver.
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    // Copied rather than skipped: the completion routine is stored in the next stack location, and
    // after a skip that would be this driver's own.
    IoCopyCurrentIrpStackLocationToNext(Irp);
    IoSetCompletionRoutine(Irp, SignalForwarded, &event, TRUE, TRUE, TRUE);
    NTSTATUS status = IoCallDriver(Extension->LowerDeviceObject, Irp);
    if (status == STATUS_PENDING) {
        KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
    }
    // Read from the request, because after a wait the local status is still STATUS_PENDING.
    return Irp->IoStatus.Status;
}

// Gives the request away for good. Skipping the stack location is enough as no completion routine
// is set. Callers store their status in the request beforehand and must not touch it afterwards.
NTSTATUS PassDown(PixusbDeviceExtension* Extension, PIRP Irp)
{
    IoSkipCurrentIrpStackLocation(Irp);
    return IoCallDriver(Extension->LowerDeviceObject, Irp);
}

// Copes with slots that are only partly filled, as AllocateReadSlots leaves them on failure, and
// clears each one so that a second call finds nothing to free. No read may be in flight.
void FreeReadSlots(PixusbDeviceExtension* Extension)
{
    for (PixusbReadSlot& slot : Extension->ReadSlots) {
        if (slot.DiscardBuffer != nullptr) {
            ExFreePool(slot.DiscardBuffer);
        }
        if (slot.Urb != nullptr) {
            ExFreePool(slot.Urb);
        }
        if (slot.Irp != nullptr) {
            IoFreeIrp(slot.Irp);
        }
        slot = PixusbReadSlot{};
    }
}

// On failure it keeps what it has allocated, and the caller has to call FreeReadSlots. That works
// because the extension was zeroed first, so slots not reached hold null pointers.
bool AllocateReadSlots(PixusbDeviceExtension* Extension)
{
    // Needs the lower device, so PixusbAddDevice attaches to the stack before calling this.
    CCHAR stackSize = static_cast<CCHAR>(Extension->LowerDeviceObject->StackSize + 1);
    for (PixusbReadSlot& slot : Extension->ReadSlots) {
        slot.Irp = IoAllocateIrp(stackSize, FALSE);
        slot.Urb = static_cast<PURB>(
            ExAllocatePoolWithTag(NonPagedPool, PIXUSB_URB_BYTES, PIXUSB_POOL_TAG));
        slot.DiscardBuffer = static_cast<PUCHAR>(
            ExAllocatePoolWithTag(NonPagedPool, PIXUSB_BLOCK_BYTES, PIXUSB_POOL_TAG));
        if (slot.Irp == nullptr || slot.Urb == nullptr || slot.DiscardBuffer == nullptr) {
            return false;
        }
        // Kept once for all reads: IoReuseIrp puts the request back to its initial stack position
        // before each submission, so SubmitRead finds the same location as next every time.
        slot.NextStack = IoGetNextIrpStackLocation(slot.Irp);
        RtlZeroMemory(slot.Urb, PIXUSB_URB_BYTES);
        slot.Extension = Extension;
        slot.Busy = 0;
    }
    return true;
}

// Expects an extension that is already zeroed, and sets up the locks, events and counts that need
// more than zeros. The interface name and the lower device, stored earlier by PixusbAddDevice, are
// left alone.
void InitializeExtension(PixusbDeviceExtension* Extension)
{
    Extension->LastUrbStatus = 0;
    // The device's own reference keeps the count above zero until RemoveDevice drops it.
    Extension->IoCount = 1;
    KeInitializeEvent(&Extension->RemoveEvent, NotificationEvent, FALSE);
    KeInitializeSpinLock(&Extension->StreamLock);
    // The count stands for idle reads. The streaming thread takes one per submission and
    // ReadComplete gives it back, so it starts full and its limit equals the number of read slots.
    KeInitializeSemaphore(&Extension->ReadSemaphore, PIXUSB_READ_SLOTS, PIXUSB_READ_SLOTS);
    KeInitializeEvent(&Extension->StopEvent, SynchronizationEvent, FALSE);
    KeInitializeEvent(&Extension->StreamControlLock, SynchronizationEvent, TRUE);
    InitializeListHead(&Extension->WaitQueue);
    KeInitializeSpinLock(&Extension->WaitQueueLock);
    Extension->WaitQueueCount = 0;
    Extension->StreamThread = nullptr;
    Extension->Streaming = 0;
    Extension->FrameBytes = 0;
    PixusbForgetPipes(Extension);
    Extension->BusyFlag = 0;
}

// Reads a descriptor from the device into a new non-paged buffer of Length bytes (zeroed, so
// bytes the device did not send read as 0); *Received is the count it sent.
NTSTATUS ReadDescriptor(PixusbDeviceExtension* Extension, UCHAR Type, ULONG Length, PUCHAR* Buffer,
                        ULONG* Received)
{
    *Buffer = nullptr;
    *Received = 0;
    // Both allocations are made before either is checked, so the failure path frees whichever one
    // succeeded.
    auto* urb = static_cast<PURB>(ExAllocatePoolWithTag(
        NonPagedPool, sizeof(_URB_CONTROL_DESCRIPTOR_REQUEST), PIXUSB_POOL_TAG));
    auto* buffer =
        static_cast<PUCHAR>(ExAllocatePoolWithTag(NonPagedPool, Length, PIXUSB_POOL_TAG));
    if (urb == nullptr || buffer == nullptr) {
        if (urb != nullptr) {
            ExFreePool(urb);
        }
        if (buffer != nullptr) {
            ExFreePool(buffer);
        }
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    RtlZeroMemory(urb, sizeof(_URB_CONTROL_DESCRIPTOR_REQUEST));
    RtlZeroMemory(buffer, Length);
    UsbBuildGetDescriptorRequest(urb, sizeof(_URB_CONTROL_DESCRIPTOR_REQUEST), Type, 0, 0, buffer,
                                 nullptr, Length, nullptr);
    NTSTATUS status = PixusbSubmitUrb(Extension, urb);
    *Received = urb->UrbControlDescriptorRequest.TransferBufferLength;
    // The received length had to be read first, because the bus driver reports it inside the URB.
    ExFreePool(urb);
    if (!NT_SUCCESS(status)) {
        ExFreePool(buffer);
        return status;
    }
    *Buffer = buffer;
    // From here the caller owns the buffer and has to free it. On failure *Buffer is null and
    // there is nothing to free.
    return STATUS_SUCCESS;
}

// Selects the first interface of the configuration; pipe 0 commands, pipe 1 streams, pipe 2
// replies (only with exactly three pipes).
NTSTATUS SelectInterface(PixusbDeviceExtension* Extension, PUSB_CONFIGURATION_DESCRIPTOR Config)
{
    // Each -1 matches any value, so the search returns the first interface descriptor, or null
    // when there is none. The result points into Config, which has to outlive this call.
    PUSB_INTERFACE_DESCRIPTOR interface =
        USBD_ParseConfigurationDescriptorEx(Config, Config, -1, -1, -1, -1, -1);
    // The entry with null pointers ends the list.
    USBD_INTERFACE_LIST_ENTRY list[2] = {{interface, nullptr}, {nullptr, nullptr}};
    PURB urb = interface == nullptr ? nullptr : USBD_CreateConfigurationRequestEx(Config, list);
    if (urb == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // This information lies inside the URB and goes away with it, which is why a copy is made
    // below for the extension to keep.
    PUSBD_INTERFACE_INFORMATION info = list[0].Interface;
    for (ULONG i = 0; i < info->NumberOfPipes; ++i) {
        // Set before submission, since the bus driver takes the pipe settings from the URB.
        info->Pipes[i].MaximumTransferSize = 0xFFFF;
    }
    NTSTATUS status = PixusbSubmitUrb(Extension, urb);
    if (NT_SUCCESS(status)) {
        auto* copy = static_cast<PUSBD_INTERFACE_INFORMATION>(
            ExAllocatePoolWithTag(NonPagedPool, info->Length, PIXUSB_POOL_TAG));
        if (copy == nullptr) {
            status = STATUS_INSUFFICIENT_RESOURCES;
        } else {
            RtlCopyMemory(copy, info, info->Length);
            // A device that is started again after a stop still has the copy from its previous
            // start.
            if (Extension->InterfaceInformation != nullptr) {
                ExFreePool(Extension->InterfaceInformation);
            }
            Extension->InterfaceInformation = copy;
            Extension->ConfigurationHandle = urb->UrbSelectConfiguration.ConfigurationHandle;
            ULONG pipes = copy->NumberOfPipes;
            // Stored atomically because other contexts read the handles. Two pipes give a command
            // and a stream pipe with no reply pipe; four pipes also leave ReplyPipe null, as only
            // a count of exactly 3 sets it.
            __atomic_store_n(&Extension->CommandPipe,
                             pipes > 0 ? copy->Pipes[0].PipeHandle : nullptr, __ATOMIC_SEQ_CST);
            __atomic_store_n(&Extension->StreamPipe,
                             pipes > 1 ? copy->Pipes[1].PipeHandle : nullptr, __ATOMIC_SEQ_CST);
            __atomic_store_n(&Extension->ReplyPipe,
                             pipes == 3 ? copy->Pipes[2].PipeHandle : nullptr, __ATOMIC_SEQ_CST);
        }
    }
    ExFreePool(urb);
    return status;
}

// Contract: the device descriptor is kept when it can be read; the configuration descriptor
// must be read (first its 9-byte header for the total length, then whole) and is parsed only
// within the bytes the device sent.
NTSTATUS ConfigureDevice(PixusbDeviceExtension* Extension)
{
    PUCHAR device = nullptr;
    ULONG received = 0;
    if (NT_SUCCESS(ReadDescriptor(Extension, USB_DEVICE_DESCRIPTOR_TYPE,
                                  sizeof(USB_DEVICE_DESCRIPTOR), &device, &received))) {
        if (Extension->DeviceDescriptor != nullptr) {
            ExFreePool(Extension->DeviceDescriptor);
        }
        // The buffer now belongs to the extension and is freed by RemoveDevice or replaced at the
        // next start.
        Extension->DeviceDescriptor = reinterpret_cast<PUSB_DEVICE_DESCRIPTOR>(device);
    }
    PUCHAR header = nullptr;
    NTSTATUS status = ReadDescriptor(Extension, USB_CONFIGURATION_DESCRIPTOR_TYPE,
                                     sizeof(USB_CONFIGURATION_DESCRIPTOR), &header, &received);
    if (!NT_SUCCESS(status)) {
        return status;
    }
    // Taken before the buffer is freed, and judged only below. If the device sends just 3 bytes of
    // a header whose total is 0x0120, the missing high byte reads as 0 and total becomes 0x20, or
    // 32. That passes the size test, so the check on received is what refuses it.
    ULONG total = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(header)->wTotalLength;
    ExFreePool(header);
    if (received < sizeof(USB_CONFIGURATION_DESCRIPTOR) ||
        total < sizeof(USB_CONFIGURATION_DESCRIPTOR)) {
        return STATUS_UNSUCCESSFUL; // not a configuration descriptor
    }
    PUCHAR whole = nullptr;
    status =
        ReadDescriptor(Extension, USB_CONFIGURATION_DESCRIPTOR_TYPE, total + 16, &whole, &received);
    if (!NT_SUCCESS(status)) {
        return status;
    }
    auto* config = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(whole);
    // Keeps the parser from walking past the data that arrived. If the descriptor claims 200 bytes
    // and 120 arrive, the length becomes 120; if 210 arrive, it stays 200. The cast is lossless
    // because total came from a 16-bit field.
    config->wTotalLength = static_cast<USHORT>(std::min<ULONG>(received, total));
    status = SelectInterface(Extension, config);
    // SelectInterface has copied what the extension keeps, so nothing points into this buffer any
    // more.
    ExFreePool(whole);
    return status;
}

// Selecting a null configuration descriptor puts the device back into its unconfigured state. The
// outcome of the transfer is not reported; only a failed allocation is.
NTSTATUS Unconfigure(PixusbDeviceExtension* Extension)
{
    auto* urb = static_cast<PURB>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(_URB_SELECT_CONFIGURATION), PIXUSB_POOL_TAG));
    if (urb == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    RtlZeroMemory(urb, sizeof(_URB_SELECT_CONFIGURATION));
    UsbBuildSelectConfigurationRequest(urb, sizeof(_URB_SELECT_CONFIGURATION), nullptr);
    PixusbSubmitUrb(Extension, urb);
    ExFreePool(urb);
    return STATUS_SUCCESS;
}

// Frees the link name as well, so the interface cannot be enabled again afterwards.
// RtlFreeUnicodeString clears the string, which turns a second call into a no-op.
void DisableInterface(PixusbDeviceExtension* Extension)
{
    if (Extension->InterfaceLinkName.Buffer != nullptr) {
        IoSetDeviceInterfaceState(&Extension->InterfaceLinkName, FALSE);
        RtlFreeUnicodeString(&Extension->InterfaceLinkName);
    }
}

// The order matters: stopping the stream aborts reads through the stored pipe handles, so they may
// be cleared only afterwards. It takes the stream-control lock, so the caller must not hold it.
void StopAndForget(PixusbDeviceExtension* Extension)
{
    PixusbStopStream(Extension);
    PixusbForgetPipes(Extension);
    Extension->FrameBytes = 0;
}

NTSTATUS StartDevice(PixusbDeviceExtension* Extension, PIRP Irp)
{
    // The lower drivers have to start first, since the descriptor reads in ConfigureDevice go
    // through them.
    NTSTATUS status = ForwardAndWait(Extension, Irp);
    if (NT_SUCCESS(status)) {
        status = ConfigureDevice(Extension);
        // Started before the interface is announced: a client that opens the interface as soon
        // as its arrival is reported must not be refused.
        if (NT_SUCCESS(status)) {
            __atomic_store_n(&Extension->Started, TRUE, __ATOMIC_SEQ_CST);
        }
        IoSetDeviceInterfaceState(&Extension->InterfaceLinkName, TRUE);
    }
    // ForwardAndWait kept the request here, so success and failure both have to complete it.
    return PixusbCompleteRequest(Irp, status, 0);
}

NTSTATUS StopDevice(PixusbDeviceExtension* Extension, PIRP Irp)
{
    StopAndForget(Extension);
    Irp->IoStatus.Status = STATUS_SUCCESS;
    PassDown(Extension, Irp);
    NTSTATUS status = Unconfigure(Extension);
    if (!Extension->SurpriseRemoved && Extension->InterfaceLinkName.Buffer != nullptr) {
        // Only the state changes and the name is kept, because a later start needs it to enable
        // the interface again.
        IoSetDeviceInterfaceState(&Extension->InterfaceLinkName, FALSE);
    }
    return status;
}

// Contract: removal stops the stream, waits until every other request has left the driver
// and the last read completion has returned, then frees everything and deletes the device.
NTSTATUS RemoveDevice(PixusbDeviceExtension* Extension, PIRP Irp)
{
    StopAndForget(Extension);
    __atomic_store_n(&Extension->Removing, TRUE, __ATOMIC_SEQ_CST);
    PixusbReleaseIo(Extension); // this request's reference
    PixusbReleaseIo(Extension); // the device's own
    // With one other request inside the driver the count is 3: the device, this request and the
    // other. The two releases above leave 1, and the wait lasts until the other request drops its
    // reference.
    KeWaitForSingleObject(&Extension->RemoveEvent, Executive, KernelMode, FALSE, nullptr);
    if (Extension->DeviceDescriptor != nullptr) {
        ExFreePool(Extension->DeviceDescriptor);
        Extension->DeviceDescriptor = nullptr;
    }
    if (Extension->InterfaceInformation != nullptr) {
        ExFreePool(Extension->InterfaceInformation);
        Extension->InterfaceInformation = nullptr;
    }
    Irp->IoStatus.Status = STATUS_SUCCESS;
    // The device stays attached until the request has gone down, because PassDown sends it through
    // LowerDeviceObject.
    PDEVICE_OBJECT lower = Extension->LowerDeviceObject;
    NTSTATUS status = PassDown(Extension, Irp);
    FreeReadSlots(Extension);
    IoDetachDevice(lower);
    Extension->LowerDeviceObject = nullptr;
    // After a surprise removal the interface has already been disabled and its name freed.
    if (!PixusbRead(&Extension->SurpriseRemoved)) {
        DisableInterface(Extension);
    }
    // ReadComplete marks its read idle, which lets the drain finish, before it releases the
    // semaphore and clears CompletionRunning. Both live in the extension, so the device must not
    // be deleted in between.
    while (PixusbRead(&Extension->CompletionRunning) != 0) {
        PixusbSleepMilliseconds(5);
    }
    // The extension goes with the device, so nothing may use it after this. That is why
    // PixusbDispatchPnp returns at once for a removal instead of releasing a reference.
    IoDeleteDevice(Extension->DeviceObject);
    return status;
}

NTSTATUS SurpriseRemoval(PixusbDeviceExtension* Extension, PIRP Irp)
{
    // Cleared before StopAndForget, which may have to wait for the stream-control lock. Meanwhile
    // the streaming thread already leaves its loop and completions ignore their data.
    PixusbWrite(&Extension->Streaming, 0);
    StopAndForget(Extension);
    DisableInterface(Extension);
    // Tells StopDevice and RemoveDevice to leave the interface alone.
    PixusbWrite(&Extension->SurpriseRemoved, 1);
    Irp->IoStatus.Status = STATUS_SUCCESS;
    return PassDown(Extension, Irp);
}

NTSTATUS QueryCapabilities(PixusbDeviceExtension* Extension, PIRP Irp)
{
    PDEVICE_CAPABILITIES capabilities =
        IoGetCurrentIrpStackLocation(Irp)->Parameters.DeviceCapabilities.Capabilities;
    // Without a usable structure there is nothing to amend, so the request goes down unchanged.
    if (capabilities == nullptr || capabilities->Version == 0) {
        return PassDown(Extension, Irp);
    }
    NTSTATUS status = ForwardAndWait(Extension, Irp);
    if (NT_SUCCESS(status)) {
        // Set on the way back up, so that the lower drivers' answer cannot overwrite it.
        capabilities->SurpriseRemovalOK = 1;
    }
    return PixusbCompleteRequest(Irp, status, Irp->IoStatus.Information);
}

} // namespace

// Builds the device in steps: create, attach, register the interface, initialise, allocate the
// reads. A step that fails undoes the ones before it, so an error leaves no device behind.
NTSTATUS PixusbAddDevice(PDRIVER_OBJECT DriverObject, PDEVICE_OBJECT PhysicalDeviceObject)
{
    PDEVICE_OBJECT device = nullptr;
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    for (int attempt = 0; attempt < kCreateTries; ++attempt) {
        status =
            IoCreateDevice(DriverObject, sizeof(PixusbDeviceExtension), nullptr,
                           FILE_DEVICE_UNKNOWN, FILE_AUTOGENERATED_DEVICE_NAME, FALSE, &device);
        if (NT_SUCCESS(status)) {
            break;
        }
    }
    if (!NT_SUCCESS(status)) {
        return status;
    }
    PixusbDeviceExtension* extension = PixusbExtension(device);
    // The null checks in the clean-up routines and at the first start rely on these zeros.
    RtlZeroMemory(extension, sizeof(PixusbDeviceExtension));
    extension->DeviceObject = device;
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    device->Flags |= DO_DIRECT_IO | DO_POWER_PAGABLE;
    // Returns the device that was on top of the stack until now; requests are sent down to it.
    extension->LowerDeviceObject = IoAttachDeviceToDeviceStack(device, PhysicalDeviceObject);
    if (extension->LowerDeviceObject == nullptr) {
        IoDeleteDevice(device);
        return STATUS_UNSUCCESSFUL;
    }
    // The name stored here is owned by the extension until DisableInterface frees it. On failure
    // there is no name, so only the attachment and the device are undone.
    if (!NT_SUCCESS(IoRegisterDeviceInterface(PhysicalDeviceObject, &GUID_DEVINTERFACE_PIXUSB,
                                              nullptr, &extension->InterfaceLinkName))) {
        IoDetachDevice(extension->LowerDeviceObject);
        IoDeleteDevice(device);
        return STATUS_UNSUCCESSFUL;
    }
    InitializeExtension(extension);
    if (!AllocateReadSlots(extension)) {
        FreeReadSlots(extension);
        IoDetachDevice(extension->LowerDeviceObject);
        // The interface has not been enabled yet; the call is needed to free its name.
        DisableInterface(extension);
        IoDeleteDevice(device);
        return STATUS_UNSUCCESSFUL;
    }
    return STATUS_SUCCESS; // the interface stays disabled until the device starts
}

NTSTATUS PixusbDispatchPnp(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    PixusbDeviceExtension* extension = PixusbExtension(DeviceObject);
    // Without a reference the request is completed here and PixusbReleaseIo must not be called.
    // With one, every path except removal reaches the release at the end.
    if (!PixusbAcquireIo(extension)) {
        return PixusbCompleteRequest(Irp, STATUS_DELETE_PENDING, 0);
    }
    NTSTATUS status;
    switch (IoGetCurrentIrpStackLocation(Irp)->MinorFunction) {
    case IRP_MN_START_DEVICE:
        status = StartDevice(extension, Irp);
        break;
    case IRP_MN_STOP_DEVICE:
        status = StopDevice(extension, Irp);
        break;
    case IRP_MN_REMOVE_DEVICE:
        return RemoveDevice(extension, Irp); // its reference went with the removal
    case IRP_MN_SURPRISE_REMOVAL:
        status = SurpriseRemoval(extension, Irp);
        break;
    case IRP_MN_QUERY_CAPABILITIES:
        status = QueryCapabilities(extension, Irp);
        break;
    default:
        status = PassDown(extension, Irp);
        break;
    }
    PixusbReleaseIo(extension);
    return status;
}

// Every power request is passed down as it is. Whether it pends is the lower driver's answer;
// the request is not touched once it has been passed on.
NTSTATUS PixusbDispatchPower(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    PixusbDeviceExtension* extension = PixusbExtension(DeviceObject);
    Irp->IoStatus.Status = STATUS_SUCCESS;
    Irp->IoStatus.Information = 0;
    IoCopyCurrentIrpStackLocationToNext(Irp);
    // Has to be called while the request still belongs to this driver, hence before PoCallDriver.
    PoStartNextPowerIrp(Irp);
    return PoCallDriver(extension->LowerDeviceObject, Irp);
}
