// Handing frames to the client: get-frame (at once or waiting in the device's queue), release
// and the cancelling of waiting requests.
//
// Queue locking: the system cancel spin lock, then the wait-queue spin lock, then (briefly) the
// stream spin lock. A waiting request's cancel routine runs with the cancel spin lock held, so
// taking the queue out under both locks never races with it.
#include "PixusbDevice.h"

namespace {

void WriteAddress(PIRP Irp, ULONGLONG Address)
{
    auto* reply = static_cast<PixusbFrameAddress*>(Irp->AssociatedIrp.SystemBuffer);
    reply->address = Address;
}

void CancelWaitingRequest(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    PixusbDeviceExtension* extension = PixusbExtension(DeviceObject);
    KeAcquireSpinLockAtDpcLevel(&extension->WaitQueueLock);
    RemoveEntryList(&Irp->Tail.Overlay.ListEntry);
    extension->WaitQueueCount--;
    KeReleaseSpinLockFromDpcLevel(&extension->WaitQueueLock);
    IoReleaseCancelSpinLock(Irp->CancelIrql);
    PixusbCompleteRequest(Irp, STATUS_CANCELLED, 0);
}

// The frame at the read index, when one is published. Stream spin lock taken inside.
bool ReadyFrame(PixusbDeviceExtension* Extension, ULONGLONG* Address)
{
    KeAcquireSpinLockAtDpcLevel(&Extension->StreamLock);
    bool ready = Extension->SlotCount > 0 && Extension->ReadIndex != Extension->WriteIndex;
    *Address = ready ? Extension->RingSlots[Extension->ReadIndex].UserAddress : 0;
    KeReleaseSpinLockFromDpcLevel(&Extension->StreamLock);
    return ready;
}

} // namespace

NTSTATUS PixusbGetFrame(PixusbDeviceExtension* Extension, PIRP Irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(Irp);
    if (stack->Parameters.DeviceIoControl.OutputBufferLength < sizeof(PixusbFrameAddress)) {
        return PixusbCompleteRequest(Irp, STATUS_INVALID_PARAMETER, 0);
    }
    if (PixusbRead(&Extension->Streaming) != 1) {
        return PixusbCompleteRequest(Irp, STATUS_UNSUCCESSFUL, 0);
    }
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    KeAcquireSpinLockAtDpcLevel(&Extension->WaitQueueLock);
    ULONGLONG address = 0;
    bool ready = ReadyFrame(Extension, &address);
    // A stop clears the streaming flag before it empties the queue under these locks, so a
    // request queued here is always seen by it.
    bool streaming = PixusbRead(&Extension->Streaming) == 1;
    bool cancelled = Irp->Cancel != FALSE;
    if (ready || !streaming || PixusbRead(&Extension->WaitMode) != 1 || cancelled) {
        KeReleaseSpinLockFromDpcLevel(&Extension->WaitQueueLock);
        IoReleaseCancelSpinLock(irql);
        WriteAddress(Irp, address);
        if (ready) {
            return PixusbCompleteRequest(Irp, STATUS_SUCCESS, sizeof(PixusbFrameAddress));
        }
        return PixusbCompleteRequest(Irp, cancelled ? STATUS_CANCELLED : STATUS_UNSUCCESSFUL, 0);
    }
    IoSetCancelRoutine(Irp, CancelWaitingRequest);
    IoMarkIrpPending(Irp);
    InsertTailList(&Extension->WaitQueue, &Irp->Tail.Overlay.ListEntry);
    Extension->WaitQueueCount++;
    KeReleaseSpinLockFromDpcLevel(&Extension->WaitQueueLock);
    IoReleaseCancelSpinLock(irql);
    return STATUS_PENDING;
}

NTSTATUS PixusbReleaseFrame(PixusbDeviceExtension* Extension, PIRP Irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(Irp);
    if (stack->Parameters.DeviceIoControl.InputBufferLength < sizeof(PixusbFrameAddress)) {
        return PixusbCompleteRequest(Irp, STATUS_INVALID_PARAMETER, 0);
    }
    ULONGLONG address = static_cast<PixusbFrameAddress*>(Irp->AssociatedIrp.SystemBuffer)->address;
    KIRQL irql;
    KeAcquireSpinLock(&Extension->StreamLock, &irql);
    // Only a published frame can be given back: advancing past the write index would hand the
    // client slots the stream is still filling.
    bool valid = Extension->SlotCount > 0 && Extension->ReadIndex != Extension->WriteIndex &&
                 address == Extension->RingSlots[Extension->ReadIndex].UserAddress;
    if (valid) {
        Extension->ReadIndex = (Extension->ReadIndex + 1) % Extension->SlotCount;
    }
    KeReleaseSpinLock(&Extension->StreamLock, irql);
    if (!valid) {
        return PixusbCompleteRequest(Irp, STATUS_INVALID_PARAMETER, 0);
    }
    return PixusbCompleteRequest(Irp, STATUS_SUCCESS, sizeof(PixusbFrameAddress));
}

void PixusbCompleteOneWaiter(PixusbDeviceExtension* Extension)
{
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    KeAcquireSpinLockAtDpcLevel(&Extension->WaitQueueLock);
    // The waiter gets the frame at the read index as it is now, under the queue locks: between
    // the publication and this call a get-frame that did not wait may already have taken the
    // published frame, and a waiter queued after it must then go on waiting.
    PIRP irp = nullptr;
    ULONGLONG address = 0;
    if (!IsListEmpty(&Extension->WaitQueue) && ReadyFrame(Extension, &address)) {
        PLIST_ENTRY entry = RemoveHeadList(&Extension->WaitQueue);
        Extension->WaitQueueCount--;
        irp = CONTAINING_RECORD(entry, IRP, Tail.Overlay.ListEntry);
        IoSetCancelRoutine(irp, nullptr);
    }
    KeReleaseSpinLockFromDpcLevel(&Extension->WaitQueueLock);
    IoReleaseCancelSpinLock(irql);
    if (irp != nullptr) {
        WriteAddress(irp, address);
        PixusbCompleteRequest(irp, STATUS_SUCCESS, sizeof(PixusbFrameAddress));
    }
}

void PixusbCancelWaiters(PixusbDeviceExtension* Extension, PFILE_OBJECT FileObject)
{
    LIST_ENTRY cancelled;
    InitializeListHead(&cancelled);
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    KeAcquireSpinLockAtDpcLevel(&Extension->WaitQueueLock);
    PLIST_ENTRY entry = Extension->WaitQueue.Flink;
    while (entry != &Extension->WaitQueue) {
        PLIST_ENTRY next = entry->Flink;
        PIRP irp = CONTAINING_RECORD(entry, IRP, Tail.Overlay.ListEntry);
        if (FileObject == nullptr || IoGetCurrentIrpStackLocation(irp)->FileObject == FileObject) {
            RemoveEntryList(entry);
            Extension->WaitQueueCount--;
            IoSetCancelRoutine(irp, nullptr);
            InsertTailList(&cancelled, entry);
        }
        entry = next;
    }
    KeReleaseSpinLockFromDpcLevel(&Extension->WaitQueueLock);
    IoReleaseCancelSpinLock(irql);
    while (!IsListEmpty(&cancelled)) {
        PIRP irp = CONTAINING_RECORD(RemoveHeadList(&cancelled), IRP, Tail.Overlay.ListEntry);
        PixusbCompleteRequest(irp, STATUS_CANCELLED, 0);
    }
}
