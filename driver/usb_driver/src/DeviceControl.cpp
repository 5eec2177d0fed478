// The request set: every device-control request a client may send, its buffer checks and
// its status.
#include "PixusbDevice.h"

namespace {

// The request is buffered, so the reply is written to the system buffer and the Information value
// of 6 tells the system how many bytes to copy to the caller. A short buffer gives
// STATUS_UNSUCCESSFUL here, where the stream and ring requests give STATUS_INVALID_PARAMETER.
NTSTATUS GetVersion(PIRP Irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(Irp);
    if (stack->Parameters.DeviceIoControl.OutputBufferLength < sizeof(PixusbVersion)) {
        return PixusbCompleteRequest(Irp, STATUS_UNSUCCESSFUL, 0);
    }
    auto* version = static_cast<PixusbVersion*>(Irp->AssociatedIrp.SystemBuffer);
    version->major = PIXUSB_VERSION_MAJOR;
    version->minor = PIXUSB_VERSION_MINOR;
    version->build = PIXUSB_VERSION_BUILD;
    return PixusbCompleteRequest(Irp, STATUS_SUCCESS, sizeof(PixusbVersion));
}

// Start passes on the file object of the calling handle, stop does not. Any mode other than 0 or 1
// is refused with STATUS_UNSUCCESSFUL.
NTSTATUS Stream(PixusbDeviceExtension* Extension, PIRP Irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(Irp);
    if (stack->Parameters.DeviceIoControl.InputBufferLength < sizeof(PixusbStreamRequest)) {
        return PixusbCompleteRequest(Irp, STATUS_INVALID_PARAMETER, 0);
    }
    PixusbStreamRequest request;
    RtlCopyMemory(&request, Irp->AssociatedIrp.SystemBuffer, sizeof(request));
    NTSTATUS status;
    switch (request.mode) {
    case PIXUSB_STREAM_STOP:
        PixusbStopStream(Extension);
        status = STATUS_SUCCESS;
        break;
    case PIXUSB_STREAM_START:
        status = PixusbStartStream(Extension, &request, stack->FileObject);
        break;
    default:
        status = STATUS_UNSUCCESSFUL;
        break;
    }
    return PixusbCompleteRequest(Irp, status, 0);
}

NTSTATUS FrameRing(PixusbDeviceExtension* Extension, PIRP Irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(Irp);
    if (stack->Parameters.DeviceIoControl.InputBufferLength < sizeof(PixusbRingRequest)) {
        return PixusbCompleteRequest(Irp, STATUS_INVALID_PARAMETER, 0);
    }
    PixusbRingRequest request;
    RtlCopyMemory(&request, Irp->AssociatedIrp.SystemBuffer, sizeof(request));
    // The file object identifies the calling client to the ring code. Information is 0 because the
    // request returns no data.
    return PixusbCompleteRequest(Irp,
                                 PixusbFrameRingRequest(Extension, &request, stack->FileObject), 0);
}

// Every branch either completes the request or, for a get-frame that has to wait, queues it and
// returns STATUS_PENDING. The request may be gone on return, so callers must use only the returned
// status.
NTSTATUS Dispatch(PixusbDeviceExtension* Extension, PIRP Irp)
{
    switch (IoGetCurrentIrpStackLocation(Irp)->Parameters.DeviceIoControl.IoControlCode) {
    case IOCTL_PIXUSB_GET_VERSION:
        return GetVersion(Irp);
    case IOCTL_PIXUSB_STREAM:
        return Stream(Extension, Irp);
    case IOCTL_PIXUSB_FRAME_RING:
        return FrameRing(Extension, Irp);
    case IOCTL_PIXUSB_GET_FRAME:
        return PixusbGetFrame(Extension, Irp);
    case IOCTL_PIXUSB_RELEASE_FRAME:
        return PixusbReleaseFrame(Extension, Irp);
    case IOCTL_PIXUSB_BULK_READ:
        return PixusbBulkTransfer(Extension, Irp, TRUE);
    case IOCTL_PIXUSB_BULK_WRITE:
        return PixusbBulkTransfer(Extension, Irp, FALSE);
    default:
        return PixusbCompleteRequest(Irp, STATUS_INVALID_PARAMETER, 0);
    }
}

} // namespace

NTSTATUS PixusbDispatchDeviceControl(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    PixusbDeviceExtension* extension = PixusbExtension(DeviceObject);
    if (!PixusbAcquireIo(extension)) {
        // No release is due here: a refused PixusbAcquireIo has already given its count back.
        return PixusbCompleteRequest(Irp, STATUS_DELETE_PENDING, 0);
    }
    NTSTATUS status = Dispatch(extension, Irp);
    // Also runs for STATUS_PENDING, so a queued get-frame is not covered by the I/O count while it
    // waits.
    PixusbReleaseIo(extension);
    return status;
}
