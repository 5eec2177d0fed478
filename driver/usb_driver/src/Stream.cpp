// Bulk streaming into the frame ring: the streaming thread that keeps ten reads in flight, the
// read completion that cuts the byte stream into frames, resynchronisation, start and stop.
//
// Frame contract: a frame is W full blocks of PIXUSB_BLOCK_BYTES followed by one short
// transfer of exactly R bytes (a zero-length one when R is 0). Anything else is a broken
// frame, and the next frame starts after its short transfer, in the same slot. Reads are
// issued at the fill position and land directly in the ring; after a failed read or a broken
// frame the completion side restarts at block 0 of the slot at the write index, so the fill
// side holds back (discard count) and completions copy their data to the block the completion
// side expects (copy count) until both positions agree again.
#include "PixusbDevice.h"

namespace {

LONG CountIdleReads(PixusbDeviceExtension* Extension)
{
    LONG idle = 0;
    for (PixusbReadSlot& slot : Extension->ReadSlots) {
        if (PixusbRead(&slot.Busy) == 0) {
            ++idle;
        }
    }
    return idle;
}

// Aborts the stream pipe until every read has completed.
void DrainReads(PixusbDeviceExtension* Extension)
{
    while (CountIdleReads(Extension) < PIXUSB_READ_SLOTS) {
        NTSTATUS status = PixusbAbortPipe(Extension, PixusbReadPipe(&Extension->StreamPipe));
        if (!NT_SUCCESS(status)) {
            PixusbSleepMilliseconds(1); // no pipe to abort: the reads finish on their own
        }
    }
}

void GiveBackReadCount(PixusbDeviceExtension* Extension)
{
    KeReleaseSemaphore(&Extension->ReadSemaphore, IO_NO_INCREMENT, 1, FALSE);
}

// Takes the busy flag shared with command transfers. Gives up when the stream is being
// stopped, so a stop never waits on a thread that waits for a command transfer.
bool TakeBusyFlag(PixusbDeviceExtension* Extension)
{
    while (InterlockedCompareExchange(&Extension->BusyFlag, 1, 0) != 0) {
        if (PixusbRead(&Extension->Streaming) != 1) {
            return false;
        }
        PixusbSleepMilliseconds(1);
    }
    return true;
}

// Resynchronises after a failed read: pipe and port reset with every read back. False when
// streaming must end (port gone, or stop requested); the semaphore count has then been given
// back.
bool Resynchronise(PixusbDeviceExtension* Extension)
{
    ULONG port = 0;
    if (!NT_SUCCESS(PixusbGetPortStatus(Extension, &port)) || (port & USBD_PORT_CONNECTED) == 0) {
        GiveBackReadCount(Extension);
        PixusbWrite(&Extension->Streaming, 0);
        return false;
    }
    if (!TakeBusyFlag(Extension)) {
        GiveBackReadCount(Extension);
        return false;
    }
    PixusbSleepMilliseconds(5);
    USBD_PIPE_HANDLE pipe = PixusbReadPipe(&Extension->StreamPipe);
    PixusbAbortPipe(Extension, pipe);
    PixusbResetPipe(Extension, pipe);
    DrainReads(Extension);
    PixusbResetPort(Extension);
    InterlockedExchange(&Extension->BusyFlag, 0);
    PixusbWrite(&Extension->ResyncFlag, 0);
    return true;
}

// Chooses where the next read lands and advances the fill position. Stream spin lock held.
PUCHAR ChooseDestination(PixusbDeviceExtension* Extension, PixusbReadSlot* Slot)
{
    PUCHAR destination;
    if (Extension->DiscardCount > 0) {
        destination = Slot->DiscardBuffer;
        Extension->DiscardCount--;
    } else {
        destination = Extension->FillAddress + SIZE_T(Extension->FillBlock) * PIXUSB_BLOCK_BYTES;
        Extension->FillBlock++;
        if (Extension->FillBlock > Extension->WholeBlocks) {
            LONG next = (Extension->FillSlot + 1) % Extension->SlotCount;
            if (next == Extension->ReadIndex) {
                // The client's frame is protected: this slot is filled again from its start.
                Extension->RingSlots[Extension->FillSlot].OverrunCount++;
            } else {
                Extension->FillSlot = next;
                Extension->FillAddress = Extension->RingSlots[next].KernelAddress;
            }
            Extension->FillBlock = 0;
        }
    }
    Extension->InFlightCount++;
    return destination;
}

NTSTATUS ReadComplete(PDEVICE_OBJECT DeviceObject, PIRP Irp, PVOID Context);

void SubmitRead(PixusbDeviceExtension* Extension, PixusbReadSlot* Slot)
{
    IoReuseIrp(Slot->Irp, STATUS_SUCCESS);
    UsbBuildInterruptOrBulkTransferRequest(
        Slot->Urb, sizeof(_URB_BULK_OR_INTERRUPT_TRANSFER), PixusbReadPipe(&Extension->StreamPipe),
        Slot->Destination, nullptr, PIXUSB_BLOCK_BYTES,
        USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK, nullptr);
    PIO_STACK_LOCATION next = Slot->NextStack;
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->Parameters.Others.Argument1 = Slot->Urb;
    IoSetCompletionRoutine(Slot->Irp, ReadComplete, Slot, TRUE, TRUE, TRUE);
    NTSTATUS status = IoCallDriver(Extension->LowerDeviceObject, Slot->Irp);
    if (!NT_SUCCESS(status)) {
        InterlockedExchange(&Slot->Busy, 0);
    }
}

PixusbReadSlot* TakeIdleRead(PixusbDeviceExtension* Extension)
{
    for (PixusbReadSlot& slot : Extension->ReadSlots) {
        if (InterlockedCompareExchange(&slot.Busy, 1, 0) == 0) {
            return &slot;
        }
    }
    return nullptr;
}

// The streaming thread: one read submitted per idle read slot, until the stream stops.
void StreamThread(PVOID Context)
{
    auto* extension = static_cast<PixusbDeviceExtension*>(Context);
    PVOID objects[2] = {&extension->ReadSemaphore, &extension->StopEvent};
    NTSTATUS wait;
    for (;;) {
        wait = KeWaitForMultipleObjects(2, objects, WaitAny, Executive, KernelMode, FALSE, nullptr,
                                        nullptr);
        if (PixusbRead(&extension->Streaming) != 1) {
            break;
        }
        if (wait != STATUS_WAIT_0) {
            continue; // a stop signal without a stop: no read count was taken
        }
        if (PixusbRead(&extension->ResyncFlag) != 0 && !Resynchronise(extension)) {
            wait = STATUS_WAIT_1; // the count went back with the resynchronisation
            continue;
        }
        PixusbReadSlot* slot = TakeIdleRead(extension);
        if (slot == nullptr) {
            continue;
        }
        if (PixusbRead(&extension->Streaming) != 1) {
            InterlockedExchange(&slot->Busy, 0);
            GiveBackReadCount(extension);
            continue;
        }
        KIRQL irql;
        KeAcquireSpinLock(&extension->StreamLock, &irql);
        slot->Destination = ChooseDestination(extension, slot);
        KeReleaseSpinLock(&extension->StreamLock, irql);
        SubmitRead(extension, slot);
    }
    if (wait == STATUS_WAIT_0) {
        GiveBackReadCount(extension);
    }
    PsTerminateSystemThread(STATUS_SUCCESS);
}

// A read that failed: resynchronise; reads already chosen are copied to where the completion
// side expects them. Stream spin lock held.
void OnReadFailed(PixusbDeviceExtension* Extension)
{
    PixusbWrite(&Extension->ResyncFlag, 1);
    Extension->DiscardCount += Extension->CompletionBlock + 1;
    Extension->CopyCount = Extension->InFlightCount + Extension->DiscardCount - 1;
    Extension->CompletionBlock = 0;
}

// A transfer that does not fit the frame: the next frame starts after it. Lock held.
void OnBrokenFrame(PixusbDeviceExtension* Extension)
{
    LONG block = Extension->CompletionBlock;
    Extension->DiscardCount += block + 1;
    Extension->CopyCount = Extension->InFlightCount + Extension->DiscardCount + block - 1;
    Extension->CompletionBlock = 0;
}

// Copies a read to its block of the slot at the write index while positions disagree. The
// two ranges are the same memory once they agree again, hence the move. Lock held.
void PlaceBlock(PixusbDeviceExtension* Extension, PixusbReadSlot* Slot, PUCHAR Base, LONG Block,
                ULONG Bytes)
{
    if (Extension->CopyCount > 0) {
        RtlMoveMemory(Base + SIZE_T(Block) * PIXUSB_BLOCK_BYTES, Slot->Destination, Bytes);
        Extension->CopyCount--;
    }
}

// The end of a frame in the slot at the write index. True when it was published. Lock held.
bool FinishFrame(PixusbDeviceExtension* Extension)
{
    Extension->CompletionBlock = 0;
    PixusbRingSlot& written = Extension->RingSlots[Extension->WriteIndex];
    if (Extension->FillSlot == Extension->WriteIndex || written.OverrunCount != 0) {
        written.OverrunCount--; // a newer frame is being written over this one
        return false;
    }
    Extension->WriteIndex = (Extension->WriteIndex + 1) % Extension->SlotCount;
    return true;
}

NTSTATUS ReadComplete(PDEVICE_OBJECT DeviceObject, PIRP Irp, PVOID Context)
{
    UNREFERENCED_PARAMETER(DeviceObject);
    auto* slot = static_cast<PixusbReadSlot*>(Context);
    PixusbDeviceExtension* extension = slot->Extension;
    InterlockedExchange(&extension->CompletionRunning, 1);
    KIRQL irql;
    KeAcquireSpinLock(&extension->StreamLock, &irql);
    bool publish = false;
    if (PixusbRead(&extension->Streaming) == 1) {
        PURB urb = slot->Urb;
        if (!NT_SUCCESS(Irp->IoStatus.Status) || USBD_ERROR(urb->UrbHeader.Status)) {
            OnReadFailed(extension);
        } else {
            ULONG n = urb->UrbBulkOrInterruptTransfer.TransferBufferLength;
            PUCHAR base = extension->RingSlots[extension->WriteIndex].KernelAddress;
            LONG block = extension->CompletionBlock;
            if (n == PIXUSB_BLOCK_BYTES && block < extension->WholeBlocks) {
                PlaceBlock(extension, slot, base, block, n);
                extension->CompletionBlock++;
            } else if (n < PIXUSB_BLOCK_BYTES && block == extension->WholeBlocks &&
                       n == extension->Remainder) {
                PlaceBlock(extension, slot, base, block, n);
                publish = FinishFrame(extension) && PixusbRead(&extension->WaitMode) == 1;
            } else {
                OnBrokenFrame(extension);
            }
        }
    }
    if (publish) {
        KeReleaseSpinLock(&extension->StreamLock, irql);
        PixusbCompleteOneWaiter(extension);
        KeAcquireSpinLock(&extension->StreamLock, &irql);
    }
    extension->InFlightCount--;
    InterlockedExchange(&slot->Busy, 0);
    KeReleaseSpinLock(&extension->StreamLock, irql);
    GiveBackReadCount(extension);
    InterlockedExchange(&extension->CompletionRunning, 0);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

} // namespace

// Contract: stops any running stream first, then stores the geometry, resets the ring and
// starts the thread. A start that does not fit the ring leaves a running stream untouched.
NTSTATUS PixusbStartStream(PixusbDeviceExtension* Extension, const PixusbStreamRequest* Request,
                           PFILE_OBJECT FileObject)
{
    ULONG frameBytes = Request->lineBytes * Request->lines;
    PixusbLockStreamControl(Extension);
    KIRQL irql;
    KeAcquireSpinLock(&Extension->StreamLock, &irql);
    bool fits = Extension->SlotCount > 0 && frameBytes <= Extension->SlotBytes;
    KeReleaseSpinLock(&Extension->StreamLock, irql);
    if (!fits) {
        PixusbUnlockStreamControl(Extension);
        return STATUS_INVALID_PARAMETER;
    }
    PixusbStopStreamLocked(Extension);
    Extension->FrameBytes = frameBytes;
    Extension->WholeBlocks = static_cast<LONG>(frameBytes >> 19);
    Extension->Remainder = frameBytes & (PIXUSB_BLOCK_BYTES - 1);
    PixusbWrite(&Extension->WaitMode, static_cast<LONG>(Request->waitMode));
    NTSTATUS status = PixusbResetPositions(Extension);
    if (NT_SUCCESS(status)) {
        PixusbWrite(&Extension->Streaming, 1);
        HANDLE thread = nullptr;
        status = PsCreateSystemThread(&thread, THREAD_ALL_ACCESS, nullptr, nullptr, nullptr,
                                      StreamThread, Extension);
        if (NT_SUCCESS(status)) {
            ObReferenceObjectByHandle(thread, THREAD_ALL_ACCESS, *PsThreadType, KernelMode,
                                      &Extension->StreamThread, nullptr);
            ZwClose(thread);
            Extension->StreamOwner = FileObject;
        } else {
            PixusbWrite(&Extension->Streaming, 0);
        }
    }
    PixusbUnlockStreamControl(Extension);
    return status;
}

void PixusbStopStreamLocked(PixusbDeviceExtension* Extension)
{
    if (Extension->StreamThread != nullptr) {
        PixusbWrite(&Extension->Streaming, 0);
        PixusbCancelWaiters(Extension, nullptr);
        ULONG port = 0;
        if (NT_SUCCESS(PixusbGetPortStatus(Extension, &port))) {
            USBD_PIPE_HANDLE pipes[3] = {PixusbReadPipe(&Extension->CommandPipe),
                                         PixusbReadPipe(&Extension->StreamPipe),
                                         PixusbReadPipe(&Extension->ReplyPipe)};
            for (USBD_PIPE_HANDLE pipe : pipes) {
                PixusbAbortPipe(Extension, pipe);
                PixusbResetPipe(Extension, pipe);
            }
        }
        KeSetEvent(&Extension->StopEvent, IO_NO_INCREMENT, FALSE);
        KeWaitForSingleObject(Extension->StreamThread, Executive, KernelMode, FALSE, nullptr);
        ObDereferenceObject(Extension->StreamThread);
        Extension->StreamThread = nullptr;
    }
    PixusbWrite(&Extension->Streaming, 0);
    DrainReads(Extension);
    KeClearEvent(&Extension->StopEvent);
    Extension->StreamOwner = nullptr;
}

void PixusbStopStream(PixusbDeviceExtension* Extension)
{
    PixusbLockStreamControl(Extension);
    PixusbStopStreamLocked(Extension);
    PixusbUnlockStreamControl(Extension);
}
