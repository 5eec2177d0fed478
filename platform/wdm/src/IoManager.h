// Internal interface of the I/O manager: owners of the requests it builds, and its driver and
// device records.
#pragma once

#include "KernelInternal.h"

#include "wdm/KernelHost.h"

#include <functional>
#include <string>

namespace platform::wdm::internal {

// The owner of a request the I/O manager built (a user-mode request, a device-control request
// built for a driver). IoCompleteRequest hands the request to its owner once no completion
// routine kept it; the owner finishes it (buffers back, events, status block) and frees it.
class RequestOwner {
public:
    virtual ~RequestOwner();
    virtual void OnCompleted(PIRP irp) = 0;
};

// The owner of a request, or null for one a driver allocated itself.
inline RequestOwner* OwnerOf(PIRP irp)
{
    return static_cast<RequestOwner*>(irp->IoManagerPrivate);
}

// Completes a request with STATUS_INVALID_DEVICE_REQUEST: the dispatch routine of every major
// function a driver does not install.
PDRIVER_DISPATCH DefaultDispatch();

// Builds the buffers of a device-control request as the buffer rules of wdm/io.h describe.
// Returns STATUS_SUCCESS or the failure to report (STATUS_ACCESS_VIOLATION for a null buffer
// of non-zero length, STATUS_INSUFFICIENT_RESOURCES).
NTSTATUS PrepareDeviceControlBuffers(PIRP irp, ULONG ioControlCode, PVOID inputBuffer,
                                     ULONG inputLength, PVOID outputBuffer, ULONG outputLength);
// Gives the buffers of a completed device-control request back: copies buffered output (not
// for an error status), frees the system buffer, unlocks and frees the MDLs.
void FinishDeviceControlBuffers(PIRP irp, ULONG ioControlCode, PVOID outputBuffer,
                                ULONG outputLength);

// Loads a function driver by its service name (once per name) and runs its DriverEntry.
// Null when the module or its entry is missing or the entry fails.
PDRIVER_OBJECT LoadFunctionDriver(const std::wstring& service);

// The Plug and Play node of a physical device object (0 for another device).
DevInst NodeOfDevice(PDEVICE_OBJECT device);
void SetNodeOfDevice(PDEVICE_OBJECT device, DevInst node);

// Called when a file opened on a device's stack has been closed (after IRP_MJ_CLOSE).
void OnDeviceFileClosed(DevInst node);
// Called when a file has been opened on a device's stack.
void OnDeviceFileOpened(DevInst node);

// Runs work on the I/O manager's worker thread (passive level), in order.
void QueueWorkItem(std::function<void()> work);

} // namespace platform::wdm::internal
