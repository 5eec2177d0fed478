// Pixusb's entry: the dispatch table, and the helpers its routines share.
#include "PixusbDevice.h"

namespace {

// Has nothing to free, since DriverEntry only fills in the driver object.
void PixusbUnload(PDRIVER_OBJECT DriverObject)
{
    UNREFERENCED_PARAMETER(DriverObject);
}

} // namespace

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(PDRIVER_OBJECT DriverObject,
                                                                       PUNICODE_STRING RegistryPath)
{
    UNREFERENCED_PARAMETER(RegistryPath);
    DriverObject->DriverExtension->AddDevice = PixusbAddDevice;
    DriverObject->MajorFunction[IRP_MJ_CREATE] = PixusbDispatchCreate;
    DriverObject->MajorFunction[IRP_MJ_CLOSE] = PixusbDispatchClose;
    DriverObject->MajorFunction[IRP_MJ_CLEANUP] = PixusbDispatchCleanup;
    DriverObject->MajorFunction[IRP_MJ_DEVICE_CONTROL] = PixusbDispatchDeviceControl;
    DriverObject->MajorFunction[IRP_MJ_PNP] = PixusbDispatchPnp;
    DriverObject->MajorFunction[IRP_MJ_POWER] = PixusbDispatchPower;
    DriverObject->DriverUnload = PixusbUnload;
    return STATUS_SUCCESS;
}

// Counts first and tests the flag second. In the opposite order a removal could begin between the
// two steps and miss this caller. When it returns FALSE the count is already given back, so the
// caller must not release again.
BOOLEAN PixusbAcquireIo(PixusbDeviceExtension* Extension)
{
    InterlockedIncrement(&Extension->IoCount);
    if (__atomic_load_n(&Extension->Removing, __ATOMIC_SEQ_CST)) {
        PixusbReleaseIo(Extension);
        return FALSE;
    }
    return TRUE;
}

// The release that brings the count to 0 signals RemoveEvent, so each successful acquire needs
// exactly one release.
void PixusbReleaseIo(PixusbDeviceExtension* Extension)
{
    if (InterlockedDecrement(&Extension->IoCount) == 0) {
        KeSetEvent(&Extension->RemoveEvent, IO_NO_INCREMENT, FALSE);
    }
}

// Returns the Status argument because the request may already be freed once IoCompleteRequest has
// run.
NTSTATUS PixusbCompleteRequest(PIRP Irp, NTSTATUS Status, ULONG_PTR Information)
{
    Irp->IoStatus.Status = Status;
    Irp->IoStatus.Information = Information;
    IoCompleteRequest(Irp, IO_NO_INCREMENT);
    return Status;
}

// Waits without a timeout, so it must not be called with a spin lock held.
void PixusbLockStreamControl(PixusbDeviceExtension* Extension)
{
    KeWaitForSingleObject(&Extension->StreamControlLock, Executive, KernelMode, FALSE, nullptr);
}

void PixusbUnlockStreamControl(PixusbDeviceExtension* Extension)
{
    KeSetEvent(&Extension->StreamControlLock, IO_NO_INCREMENT, FALSE);
}

void PixusbSleepMilliseconds(LONG Milliseconds)
{
    LARGE_INTEGER interval;
    // 5 ms becomes -50000.
    interval.QuadPart = -10000LL * Milliseconds; // relative, in 100 ns units
    KeDelayExecutionThread(KernelMode, FALSE, &interval);
}
