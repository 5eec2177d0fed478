// Synchronous requests to the USB bus driver: URB submission, pipe reset and abort, port
// reset and port status.
#include "PixusbDevice.h"

namespace {

// Sends an internal device-control request down and waits for it. Argument1 of the lower
// driver's stack location is argument.
NTSTATUS SendInternal(PixusbDeviceExtension* Extension, ULONG Code, PVOID Argument)
{
    PDEVICE_OBJECT lower = Extension->LowerDeviceObject;
    if (lower == nullptr) {
        return STATUS_NO_SUCH_DEVICE; // detached at removal
    }
    // The event and iosb live on this stack frame and are written when the request completes, so
    // the function must not return while the request is outstanding.
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    IO_STATUS_BLOCK iosb{};
    // TRUE makes this an internal device-control request. The I/O manager frees the IRP on
    // completion, so it must not be freed or touched after IoCallDriver.
    PIRP irp =
        IoBuildDeviceIoControlRequest(Code, lower, nullptr, 0, nullptr, 0, TRUE, &event, &iosb);
    if (irp == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = Argument;
    NTSTATUS status = IoCallDriver(lower, irp);
    // iosb holds the final status of a request that pended; otherwise the value returned by
    // IoCallDriver is already final.
    if (status == STATUS_PENDING) {
        KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
        status = iosb.Status;
    }
    return status;
}

// A pipe request (reset or abort) for the pipe, with the length rule of older interfaces.
NTSTATUS SendPipeRequest(PixusbDeviceExtension* Extension, USBD_PIPE_HANDLE Pipe, USHORT Function)
{
    if (Pipe == nullptr) {
        return STATUS_INVALID_PARAMETER;
    }
    auto* urb = static_cast<PURB>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(_URB_PIPE_REQUEST), PIXUSB_POOL_TAG));
    if (urb == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    RtlZeroMemory(urb, sizeof(_URB_PIPE_REQUEST));
    USBD_VERSION_INFORMATION version{};
    USBD_GetUSBDIVersion(&version);
    USHORT length = sizeof(_URB_PIPE_REQUEST);
    // Only the length reported in the header shrinks; the allocation keeps its full size.
    if (version.USBDI_Version < 0x101) {
        length -= sizeof(ULONG);
    }
    urb->UrbHeader.Length = length;
    urb->UrbHeader.Function = Function;
    urb->UrbPipeRequest.PipeHandle = Pipe;
    NTSTATUS status = PixusbSubmitUrb(Extension, urb);
    ExFreePool(urb);
    return status;
}

} // namespace

NTSTATUS PixusbSubmitUrb(PixusbDeviceExtension* Extension, PURB Urb)
{
    // The caller must have initialised the header status, since SendInternal can fail before
    // anything below has written it.
    NTSTATUS status = SendInternal(Extension, IOCTL_INTERNAL_USB_SUBMIT_URB, Urb);
    if (USBD_ERROR(Urb->UrbHeader.Status)) {
        InterlockedExchange(&Extension->LastUrbStatus, Urb->UrbHeader.Status);
        // A request can complete successfully while its URB carries an error, so the URB error is
        // turned into a failure. A status that already failed is kept, being more specific.
        if (NT_SUCCESS(status)) {
            status = STATUS_UNSUCCESSFUL;
        }
    }
    return status;
}

NTSTATUS PixusbResetPipe(PixusbDeviceExtension* Extension, USBD_PIPE_HANDLE Pipe)
{
    // Checked here as well as in SendPipeRequest: the STATUS_INVALID_PARAMETER from there would
    // count as a failed reset below and reset the whole port.
    if (Pipe == nullptr) {
        return STATUS_INVALID_PARAMETER;
    }
    NTSTATUS status =
        SendPipeRequest(Extension, Pipe, URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL);
    // A shortage of memory says nothing about the pipe, so it does not escalate. After any other
    // failure the caller gets the port reset's status.
    if (!NT_SUCCESS(status) && status != STATUS_INSUFFICIENT_RESOURCES) {
        status = PixusbResetPort(Extension);
    }
    return status;
}

NTSTATUS PixusbAbortPipe(PixusbDeviceExtension* Extension, USBD_PIPE_HANDLE Pipe)
{
    return SendPipeRequest(Extension, Pipe, URB_FUNCTION_ABORT_PIPE);
}

NTSTATUS PixusbResetPort(PixusbDeviceExtension* Extension)
{
    return SendInternal(Extension, IOCTL_INTERNAL_USB_RESET_PORT, nullptr);
}

NTSTATUS PixusbGetPortStatus(PixusbDeviceExtension* Extension, PULONG PortStatus)
{
    *PortStatus = 0;
    // The result comes back through Argument1; the zero stored beforehand is what the caller sees
    // if the request never gets down.
    return SendInternal(Extension, IOCTL_INTERNAL_USB_GET_PORT_STATUS, PortStatus);
}
