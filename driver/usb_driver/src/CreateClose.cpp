// Handles: open, close, and the clean-up when a client's last handle goes.
#include "PixusbDevice.h"

NTSTATUS PixusbDispatchCreate(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    PixusbDeviceExtension* extension = PixusbExtension(DeviceObject);
    if (!__atomic_load_n(&extension->Started, __ATOMIC_SEQ_CST)) {
        return PixusbCompleteRequest(Irp, STATUS_UNSUCCESSFUL, 0);
    }
    InterlockedIncrement(&extension->OpenHandleCount);
    return PixusbCompleteRequest(Irp, STATUS_SUCCESS, 0);
}

NTSTATUS PixusbDispatchClose(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    InterlockedDecrement(&PixusbExtension(DeviceObject)->OpenHandleCount);
    return PixusbCompleteRequest(Irp, STATUS_SUCCESS, 0);
}

// The closing client's waiting requests are cancelled; the stream and the ring go only with
// the client that started and allocated them, so one client's clean-up never takes them from
// another. A ring is freed with its client even while other handles are open, so no memory
// stays mapped for a client that is gone.
NTSTATUS PixusbDispatchCleanup(PDEVICE_OBJECT DeviceObject, PIRP Irp)
{
    PixusbDeviceExtension* extension = PixusbExtension(DeviceObject);
    PFILE_OBJECT file = IoGetCurrentIrpStackLocation(Irp)->FileObject;
    PixusbCancelWaiters(extension, file);
    PixusbLockStreamControl(extension);
    bool ownsStream = extension->StreamOwner == file;
    bool ownsRing = extension->RingOwner == file;
    if (ownsStream || ownsRing) {
        PixusbWrite(&extension->Streaming, 0);
        PixusbStopStreamLocked(extension);
    }
    if (ownsRing) {
        PixusbFreeRing(extension);
    }
    PixusbUnlockStreamControl(extension);
    return PixusbCompleteRequest(Irp, STATUS_SUCCESS, 0);
}
