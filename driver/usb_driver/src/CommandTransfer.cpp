// Command transfers: the caller's buffer sent on the command pipe, or filled from the reply
// pipe, serialised by the busy flag and retried once after a pipe reset.
#include "PixusbDevice.h"

namespace {

// One bulk transfer of the request's locked buffer on pipe; *Moved receives the bytes moved.
NTSTATUS TransferOnce(PixusbDeviceExtension* Extension, USBD_PIPE_HANDLE Pipe, PMDL Mdl,
                      ULONG Length, BOOLEAN Read, ULONG* Moved)
{
    *Moved = 0;
    if (Pipe == nullptr) {
        return STATUS_UNSUCCESSFUL;
    }
    if (Length > PIXUSB_BLOCK_BYTES) {
        return STATUS_INVALID_PARAMETER;
    }
    auto* urb =
        static_cast<PURB>(ExAllocatePoolWithTag(NonPagedPool, PIXUSB_URB_BYTES, PIXUSB_POOL_TAG));
    if (urb == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    RtlZeroMemory(urb, PIXUSB_URB_BYTES);
    ULONG flags =
        USBD_SHORT_TRANSFER_OK | (Read ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT);
    UsbBuildInterruptOrBulkTransferRequest(urb, sizeof(_URB_BULK_OR_INTERRUPT_TRANSFER), Pipe,
                                           nullptr, Mdl, Length, flags, nullptr);
    NTSTATUS status = PixusbSubmitUrb(Extension, urb);
    if (NT_SUCCESS(status)) {
        *Moved = urb->UrbBulkOrInterruptTransfer.TransferBufferLength;
    }
    ExFreePool(urb);
    return status;
}

} // namespace

// Contract: a transfer owns the pipes from taking the busy flag to giving it back; waiting for
// the flag sleeps 5 ms between attempts. A failed transfer resets its pipe (and, when that
// fails, the port) and is tried once more; the second result is final. A read retries only
// when a reply pipe exists. A buffer over 512 KB is refused before anything is sent.
NTSTATUS PixusbBulkTransfer(PixusbDeviceExtension* Extension, PIRP Irp, BOOLEAN Read)
{
    ULONG length = IoGetCurrentIrpStackLocation(Irp)->Parameters.DeviceIoControl.OutputBufferLength;
    if (length > PIXUSB_BLOCK_BYTES) {
        return PixusbCompleteRequest(Irp, STATUS_INVALID_PARAMETER, 0);
    }
    while (InterlockedCompareExchange(&Extension->BusyFlag, 1, 0) != 0) {
        PixusbSleepMilliseconds(5);
    }
    USBD_PIPE_HANDLE pipe = PixusbReadPipe(Read ? &Extension->ReplyPipe : &Extension->CommandPipe);
    ULONG moved = 0;
    NTSTATUS status = TransferOnce(Extension, pipe, Irp->MdlAddress, length, Read, &moved);
    if (!NT_SUCCESS(status) && (!Read || pipe != nullptr)) {
        PixusbResetPipe(Extension, pipe);
        status = TransferOnce(Extension, pipe, Irp->MdlAddress, length, Read, &moved);
    }
    InterlockedExchange(&Extension->BusyFlag, 0);
    return PixusbCompleteRequest(Irp, status, NT_SUCCESS(status) ? moved : 0);
}
