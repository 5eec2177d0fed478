// DeviceIoControl, overlapped results and cancelling for device handles.
#include "UserRequest.h"

#include "win32/error.h"
#include "win32/ioapiset.h"
#include "win32/sync.h"

using platform::wdm::internal::FileOfHandle;

namespace {

// Carries out the Win32 control, result and cancel calls on device handles. Each call resolves its
// handle with FileOfHandle and holds the returned shared pointer, so the file outlives the call.
// DeviceIoControl packs its arguments for SendFileRequest, or hands them to ServedDeviceControl
// when no driver stack is behind the handle. GetOverlappedResult follows a request through the
// caller's OVERLAPPED, where Internal holds the status and InternalHigh the byte count. FinishCall
// turns a final status into the BOOL result and the last error.
BOOL FinishCall(NTSTATUS status)
{
    if (NT_SUCCESS(status)) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    SetLastError(RtlNtStatusToDosError(status));
    return FALSE;
}

// A device that a layer serves itself, without a driver stack: its file object answers the
// request at once; overlapped requests are not taken.
BOOL ServedDeviceControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                         DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped)
{
    const auto object = platform::core::LookupHandleAs<platform::core::FileObject>(device);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The byte count is written without a further test below, so its pointer is required here even
    // though DeviceIoControl accepts null for driver-backed files with an OVERLAPPED.
    if (returned == nullptr || overlapped != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null buffer is accepted only with length zero: null with size 4 fails with ERROR_NOACCESS.
    if ((in == nullptr && inSize != 0) || (out == nullptr && outSize != 0)) {
        *returned = 0;
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // The object returns a Win32 error, not an NTSTATUS, so the result does not go through
    // FinishCall.
    const DWORD error = object->DeviceControl(code, in, inSize, out, outSize, returned);
    SetLastError(error);
    return error == ERROR_SUCCESS ? TRUE : FALSE;
}

} // namespace

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                     LPOVERLAPPED lpOverlapped)
{
    std::shared_ptr<platform::core::FileObject> keep;
    PFILE_OBJECT file = FileOfHandle(hDevice, &keep);
    if (file == nullptr) {
        return ServedDeviceControl(hDevice, dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer,
                                   nOutBufferSize, lpBytesReturned, lpOverlapped);
    }
    // The byte count needs somewhere to go: the caller's variable or the OVERLAPPED.
    if (lpBytesReturned == nullptr && lpOverlapped == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::wdm::internal::RequestArguments arguments;
    arguments.major = IRP_MJ_DEVICE_CONTROL;
    arguments.ioControlCode = dwIoControlCode;
    arguments.input = lpInBuffer;
    arguments.inputLength = nInBufferSize;
    arguments.output = lpOutBuffer;
    arguments.outputLength = nOutBufferSize;
    arguments.overlapped = lpOverlapped;
    ULONG_PTR information = 0;
    NTSTATUS status = platform::wdm::internal::SendFileRequest(file, arguments, &information);
    if (lpBytesReturned != nullptr) {
        *lpBytesReturned = static_cast<DWORD>(information);
    }
    // Must come before FinishCall, which would take STATUS_PENDING for success.
    if (status == STATUS_PENDING) {
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    return FinishCall(status);
}

BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                         LPDWORD lpNumberOfBytesTransferred, BOOL bWait)
{
    std::shared_ptr<platform::core::FileObject> keep;
    PFILE_OBJECT file = FileOfHandle(hFile, &keep);
    if (file == nullptr || lpOverlapped == nullptr || lpNumberOfBytesTransferred == nullptr) {
        // With both a bad handle and a null pointer, the handle error wins.
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Completion stores InternalHigh before Internal, with release order. Once this acquire load
    // sees a final status, the byte count is final too.
    auto internal = __atomic_load_n(&lpOverlapped->Internal, __ATOMIC_ACQUIRE);
    if (internal == static_cast<ULONG_PTR>(STATUS_PENDING)) {
        if (!bWait) {
            SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        if (lpOverlapped->hEvent != nullptr) {
            WaitForSingleObject(lpOverlapped->hEvent, INFINITE);
        }
        // The handle's own event, or a lost signal on the caller's: wait for the request itself.
        auto state = platform::wdm::internal::StateOf(file);
        // The file's event is shared by requests without their own, so another request can set or
        // reset it. Only Internal decides, and the 10 ms limit makes the loop look again after a
        // missed signal.
        while (__atomic_load_n(&lpOverlapped->Internal, __ATOMIC_ACQUIRE) ==
               static_cast<ULONG_PTR>(STATUS_PENDING)) {
            platform::core::DispatcherObject* event = state->event.get();
            platform::core::WaitForObjects(std::span(&event, 1), platform::core::WaitType::Any,
                                           platform::core::DeadlineAfterMilliseconds(10));
        }
        internal = __atomic_load_n(&lpOverlapped->Internal, __ATOMIC_ACQUIRE);
    }
    *lpNumberOfBytesTransferred =
        static_cast<DWORD>(__atomic_load_n(&lpOverlapped->InternalHigh, __ATOMIC_ACQUIRE));
    return FinishCall(static_cast<NTSTATUS>(internal));
}

BOOL CancelIo(HANDLE hFile)
{
    std::shared_ptr<platform::core::FileObject> keep;
    PFILE_OBJECT file = FileOfHandle(hFile, &keep);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Cancels only what the calling thread started, and reports success even if nothing was in
    // flight.
    platform::wdm::internal::CancelFileRequests(file, true, nullptr);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CancelIoEx(HANDLE hFile, LPOVERLAPPED lpOverlapped)
{
    std::shared_ptr<platform::core::FileObject> keep;
    PFILE_OBJECT file = FileOfHandle(hFile, &keep);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A null OVERLAPPED matches every request on the file, from any thread. Cancelling does not
    // wait: the request still finishes through its normal completion.
    if (platform::wdm::internal::CancelFileRequests(file, false, lpOverlapped) == 0) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
