// I/O request packets: allocation, passing down, completion, cancelling, and the device-control
// requests the I/O manager builds for drivers.
#include "IoManager.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Moves a request down a chain of drivers and back up, with its position kept in CurrentLocation,
// which falls by one in IoCallDriver and rises by one for each step of IoCompleteRequest.
// Completion routines met on the way up may stop the walk; otherwise the request ends at the owner
// that OwnerOf finds, which disposes of it. A device-control request gets its buffers from
// PrepareDeviceControlBuffers before it is sent and gives them up in FinishDeviceControlBuffers,
// on completion or when building fails. The global lock serialises cancelling and is held when
// IoCancelIrp calls a cancel routine.
KSPIN_LOCK g_cancelSpinLock = 0;

// Completes requests whose major function the driver did not install.
NTSTATUS InvalidDeviceRequest(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    UNREFERENCED_PARAMETER(DeviceObject);
    Irp->IoStatus.Status = STATUS_INVALID_DEVICE_REQUEST;
    Irp->IoStatus.Information = 0;
    IoCompleteRequest(Irp, IO_NO_INCREMENT);
    // Returned as a constant, not read back from the request, because completion may already have
    // freed it.
    return STATUS_INVALID_DEVICE_REQUEST;
}

// Tests the cancel flag first, so a cancelled request reaches a routine registered with
// SL_INVOKE_ON_CANCEL alone, whatever its status. If that bit is missing, the status still decides
// between the success and error bits.
bool ShouldInvoke(UCHAR control, const IRP* irp)
{
    NTSTATUS status = irp->IoStatus.Status;
    if (__atomic_load_n(&irp->Cancel, __ATOMIC_SEQ_CST) && (control & SL_INVOKE_ON_CANCEL) != 0) {
        return true;
    }
    if (NT_SUCCESS(status)) {
        return (control & SL_INVOKE_ON_SUCCESS) != 0;
    }
    return (control & SL_INVOKE_ON_ERROR) != 0;
}

// Expects one block holding the IRP followed directly by its stack locations. Locations count from
// 1 and are used from the highest down, so a new request stands one past the end: with stackSize
// 2, CurrentLocation is 3 and the first IoCallDriver makes it 2.
void InitializeIrp(PIRP irp, USHORT size, CCHAR stackSize)
{
    std::memset(static_cast<void*>(irp), 0, size);
    irp->Size = size;
    irp->StackCount = stackSize;
    irp->CurrentLocation = static_cast<CHAR>(stackSize + 1);
    irp->Tail.Overlay.CurrentStackLocation =
        reinterpret_cast<PIO_STACK_LOCATION>(irp + 1) + stackSize;
    InitializeListHead(&irp->Tail.Overlay.ListEntry);
}

// The owner of a device-control request built for a driver (IoBuildDeviceIoControlRequest).
class BuiltRequest final : public platform::wdm::internal::RequestOwner {
public:
    BuiltRequest(ULONG code, PVOID output, ULONG outputLength)
        : m_code(code), m_output(output), m_outputLength(outputLength)
    {}

    // Ends the request and this object together. Everything still needed is copied out of the IRP
    // before it is freed, and neither the IRP nor the owner may be used afterwards.
    void OnCompleted(PIRP irp) override
    {
        platform::wdm::internal::FinishDeviceControlBuffers(irp, m_code, m_output, m_outputLength);
        PIO_STATUS_BLOCK iosb = irp->UserIosb;
        PKEVENT event = irp->UserEvent;
        IO_STATUS_BLOCK status = irp->IoStatus;
        // IoFreeIrp bug checks on a request that still has an owner, so the link is cut first.
        irp->IoManagerPrivate = nullptr;
        IoFreeIrp(irp);
        if (iosb != nullptr) {
            *iosb = status;
        }
        // Signalled after the status block is written, so a woken waiter finds the final status.
        // The waiter may then discard both the event and the status block, so neither is touched
        // again.
        if (event != nullptr) {
            KeSetEvent(event, IO_NO_INCREMENT, FALSE);
        }
        delete this;
    }

private:
    ULONG m_code;
    PVOID m_output;
    ULONG m_outputLength;
};

} // namespace

namespace platform::wdm::internal {

RequestOwner::~RequestOwner() = default;

PDRIVER_DISPATCH DefaultDispatch()
{
    return InvalidDeviceRequest;
}

// On failure, whatever was already attached stays on the request; the caller must run
// FinishDeviceControlBuffers to release it, as IoBuildDeviceIoControlRequest does.
NTSTATUS PrepareDeviceControlBuffers(PIRP irp, ULONG ioControlCode, PVOID inputBuffer,
                                     ULONG inputLength, PVOID outputBuffer, ULONG outputLength)
{
    if ((inputBuffer == nullptr && inputLength != 0) ||
        (outputBuffer == nullptr && outputLength != 0)) {
        return STATUS_ACCESS_VIOLATION;
    }
    PIO_STACK_LOCATION stack = IoGetNextIrpStackLocation(irp);
    stack->Parameters.DeviceIoControl.IoControlCode = ioControlCode;
    stack->Parameters.DeviceIoControl.InputBufferLength = inputLength;
    stack->Parameters.DeviceIoControl.OutputBufferLength = outputLength;
    ULONG method = METHOD_FROM_CTL_CODE(ioControlCode);
    // The driver gets the caller's raw pointers; nothing is copied, allocated or locked.
    if (method == METHOD_NEITHER) {
        stack->Parameters.DeviceIoControl.Type3InputBuffer = inputBuffer;
        irp->UserBuffer = outputBuffer;
        return STATUS_SUCCESS;
    }
    // A buffered request shares one system buffer for both directions, so it must fit the larger
    // one. With 16 bytes in and 64 out, 64 are allocated, the input fills the first 16 and the
    // other 48 stay zero. The direct methods put just the input here and describe the output by an
    // MDL.
    ULONG systemLength =
        method == METHOD_BUFFERED ? std::max(inputLength, outputLength) : inputLength;
    if (systemLength != 0) {
        void* system =
            ExAllocatePoolWithTag(NonPagedPool, systemLength, platform::wdm::kIoManagerPoolTag);
        if (system == nullptr) {
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        std::memset(system, 0, systemLength);
        if (inputLength != 0) {
            std::memcpy(system, inputBuffer, inputLength);
        }
        irp->AssociatedIrp.SystemBuffer = system;
    }
    irp->UserBuffer = outputBuffer;
    // IoAllocateMdl returns null for a zero length, which would look like a lack of memory, so an
    // empty output gets no MDL.
    if (method != METHOD_BUFFERED && outputLength != 0) {
        PMDL mdl = IoAllocateMdl(outputBuffer, outputLength, FALSE, FALSE, irp);
        if (mdl == nullptr) {
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        MmProbeAndLockPages(mdl, UserMode,
                            method == METHOD_IN_DIRECT ? IoReadAccess : IoWriteAccess);
    }
    return STATUS_SUCCESS;
}

// Also serves as cleanup for a half-prepared request: an outputLength of 0 suppresses the copy,
// and absent buffers or MDLs are skipped.
void FinishDeviceControlBuffers(PIRP irp, ULONG ioControlCode, PVOID outputBuffer,
                                ULONG outputLength)
{
    ULONG method = METHOD_FROM_CTL_CODE(ioControlCode);
    void* system = irp->AssociatedIrp.SystemBuffer;
    // NT_ERROR lets warnings through, so partial data that a driver returns with a warning status
    // still reaches the caller.
    if (method == METHOD_BUFFERED && system != nullptr && outputLength != 0 &&
        !NT_ERROR(irp->IoStatus.Status)) {
        // Information is set by the driver, so it is clipped to the caller's buffer: 100 reported
        // against an output length of 64 copies 64 bytes.
        ULONG_PTR count = std::min<ULONG_PTR>(irp->IoStatus.Information, outputLength);
        std::memcpy(outputBuffer, system, count);
    }
    if (system != nullptr && method != METHOD_NEITHER) {
        ExFreePool(system);
        irp->AssociatedIrp.SystemBuffer = nullptr;
    }
    PMDL mdl = irp->MdlAddress;
    while (mdl != nullptr) {
        // Read before IoFreeMdl releases the descriptor that holds the link.
        PMDL next = mdl->Next;
        if ((mdl->MdlFlags & MDL_PAGES_LOCKED) != 0) {
            MmUnlockPages(mdl);
        }
        IoFreeMdl(mdl);
        mdl = next;
    }
    irp->MdlAddress = nullptr;
}

} // namespace platform::wdm::internal

// The result is released with IoFreeIrp. A StackSize below 1 gives null, as does a failed
// allocation.
PIRP IoAllocateIrp(CCHAR StackSize, BOOLEAN ChargeQuota)
{
    UNREFERENCED_PARAMETER(ChargeQuota);
    if (StackSize < 1) {
        return nullptr;
    }
    auto size = static_cast<USHORT>(sizeof(IRP) + StackSize * sizeof(IO_STACK_LOCATION));
    auto* irp = static_cast<PIRP>(std::malloc(size));
    if (irp == nullptr) {
        return nullptr;
    }
    InitializeIrp(irp, size, StackSize);
    return irp;
}

void IoFreeIrp(PIRP Irp)
{
    // A request that still has an owner must end through IoCompleteRequest; freeing it directly
    // would strand the owner object.
    if (Irp->IoManagerPrivate != nullptr) {
        KeBugCheckEx(MULTIPLE_IRP_COMPLETE_REQUESTS, reinterpret_cast<ULONG_PTR>(Irp), 1, 0, 0);
    }
    std::free(Irp);
}

void IoReuseIrp(PIRP Irp, NTSTATUS Iostatus)
{
    // Reinitialising zeroes the whole block, so the flags are carried across by hand. Size and
    // StackCount survive because they are passed in as arguments.
    UCHAR allocationFlags = Irp->AllocationFlags;
    InitializeIrp(Irp, Irp->Size, Irp->StackCount);
    Irp->AllocationFlags = allocationFlags;
    Irp->IoStatus.Status = Iostatus;
}

// The caller must have filled in the next stack location, including MajorFunction, beforehand. The
// request may be completed and freed inside the dispatch routine, so it is not touched after that
// call.
NTSTATUS IoCallDriver(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    IoSetNextIrpStackLocation(Irp);
    // Location 0 does not exist. A request with StackCount 2 can be passed down twice, through
    // locations 2 and 1; a third call stops here.
    if (Irp->CurrentLocation <= 0) {
        KeBugCheckEx(NO_MORE_IRP_STACK_LOCATIONS, reinterpret_cast<ULONG_PTR>(Irp), 0, 0, 0);
    }
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(Irp);
    stack->DeviceObject = DeviceObject;
    PDRIVER_DISPATCH dispatch = DeviceObject->DriverObject->MajorFunction[stack->MajorFunction];
    return dispatch(DeviceObject, Irp);
}

// Power requests are not queued or serialised, which is why PoStartNextPowerIrp has nothing to
// start.
NTSTATUS PoCallDriver(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    return IoCallDriver(DeviceObject, Irp);
}

void PoStartNextPowerIrp(PIRP Irp)
{
    UNREFERENCED_PARAMETER(Irp);
}

void IoCompleteRequest(PIRP Irp, CCHAR PriorityBoost)
{
    UNREFERENCED_PARAMETER(PriorityBoost);
    if (Irp->CurrentLocation > Irp->StackCount + 1) {
        KeBugCheckEx(MULTIPLE_IRP_COMPLETE_REQUESTS, reinterpret_cast<ULONG_PTR>(Irp), 0, 0, 0);
    }
    // The status must be final and the cancel routine already removed, or a later IoCancelIrp
    // could call it on a finished request.
    if (Irp->IoStatus.Status == STATUS_PENDING || Irp->CancelRoutine != nullptr) {
        KeBugCheckEx(MULTIPLE_IRP_COMPLETE_REQUESTS, reinterpret_cast<ULONG_PTR>(Irp), 2, 0, 0);
    }
    while (Irp->CurrentLocation <= Irp->StackCount) {
        PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(Irp);
        Irp->PendingReturned = (stack->Control & SL_PENDING_RETURNED) != 0;
        PIO_COMPLETION_ROUTINE routine = stack->CompletionRoutine;
        PVOID context = stack->Context;
        UCHAR control = stack->Control;
        // The location is cleared after its values are saved, so a request completed again after a
        // routine held it back does not run the same routine twice.
        stack->CompletionRoutine = nullptr;
        stack->Context = nullptr;
        stack->Control = 0;
        // Stepping up before the call gives the routine the location of the driver that registered
        // it, and that driver's device. A routine set by the request's creator has no location of
        // its own and gets a null device.
        IoSkipCurrentIrpStackLocation(Irp);
        bool atTop = Irp->CurrentLocation > Irp->StackCount;
        if (routine != nullptr && ShouldInvoke(control, Irp)) {
            PDEVICE_OBJECT device =
                atTop ? nullptr : IoGetCurrentIrpStackLocation(Irp)->DeviceObject;
            // The routine has taken the request over and may have freed it, so it must not be
            // touched. A later IoCompleteRequest resumes from the location already reached.
            if (routine(device, Irp, context) == STATUS_MORE_PROCESSING_REQUIRED) {
                return;
            }
        } else if (Irp->PendingReturned && !atTop) {
            IoMarkIrpPending(Irp);
        }
    }
    platform::wdm::internal::RequestOwner* owner = platform::wdm::internal::OwnerOf(Irp);
    if (owner == nullptr) {
        // A request the driver allocated must be kept by its completion routine.
        KeBugCheckEx(MULTIPLE_IRP_COMPLETE_REQUESTS, reinterpret_cast<ULONG_PTR>(Irp), 3, 0, 0);
    }
    owner->OnCompleted(Irp);
}

// The atomic exchange decides who handles a cancel: whoever gets the non-null routine back owns
// that step, and the other side sees null.
PDRIVER_CANCEL IoSetCancelRoutine(PIRP Irp, PDRIVER_CANCEL CancelRoutine)
{
    return __atomic_exchange_n(&Irp->CancelRoutine, CancelRoutine, __ATOMIC_SEQ_CST);
}

void IoAcquireCancelSpinLock(PKIRQL Irql)
{
    KeAcquireSpinLock(&g_cancelSpinLock, Irql);
}

void IoReleaseCancelSpinLock(KIRQL Irql)
{
    KeReleaseSpinLock(&g_cancelSpinLock, Irql);
}

BOOLEAN IoCancelIrp(PIRP Irp)
{
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    // Set before the routine is taken, so a driver that installs its routine and then reads Cancel
    // cannot miss a cancel that found no routine.
    __atomic_store_n(&Irp->Cancel, TRUE, __ATOMIC_SEQ_CST);
    PDRIVER_CANCEL routine = IoSetCancelRoutine(Irp, nullptr);
    if (routine == nullptr) {
        IoReleaseCancelSpinLock(irql);
        return FALSE;
    }
    // The routine is entered with the cancel lock held and must release it, passing CancelIrql to
    // IoReleaseCancelSpinLock.
    Irp->CancelIrql = irql;
    PDEVICE_OBJECT device = Irp->CurrentLocation <= Irp->StackCount
                                ? IoGetCurrentIrpStackLocation(Irp)->DeviceObject
                                : nullptr;
    routine(device, Irp);
    return TRUE;
}

// Completion frees the returned request, so the caller must not free it after sending.
// OutputBuffer, Event and IoStatusBlock must stay valid until then.
PIRP IoBuildDeviceIoControlRequest(ULONG IoControlCode, PDEVICE_OBJECT DeviceObject,
                                   PVOID InputBuffer, ULONG InputBufferLength, PVOID OutputBuffer,
                                   ULONG OutputBufferLength, BOOLEAN InternalDeviceIoControl,
                                   PKEVENT Event, PIO_STATUS_BLOCK IoStatusBlock)
{
    PIRP irp = IoAllocateIrp(DeviceObject->StackSize, FALSE);
    if (irp == nullptr) {
        return nullptr;
    }
    PIO_STACK_LOCATION stack = IoGetNextIrpStackLocation(irp);
    stack->MajorFunction =
        InternalDeviceIoControl ? IRP_MJ_INTERNAL_DEVICE_CONTROL : IRP_MJ_DEVICE_CONTROL;
    NTSTATUS status = platform::wdm::internal::PrepareDeviceControlBuffers(
        irp, IoControlCode, InputBuffer, InputBufferLength, OutputBuffer, OutputBufferLength);
    if (!NT_SUCCESS(status)) {
        platform::wdm::internal::FinishDeviceControlBuffers(irp, IoControlCode, nullptr, 0);
        IoFreeIrp(irp);
        return nullptr;
    }
    irp->RequestorMode = KernelMode;
    irp->UserIosb = IoStatusBlock;
    irp->UserEvent = Event;
    irp->IoManagerPrivate =
        new (std::nothrow) BuiltRequest(IoControlCode, OutputBuffer, OutputBufferLength);
    if (irp->IoManagerPrivate == nullptr) {
        platform::wdm::internal::FinishDeviceControlBuffers(irp, IoControlCode, nullptr, 0);
        IoFreeIrp(irp);
        return nullptr;
    }
    return irp;
}
