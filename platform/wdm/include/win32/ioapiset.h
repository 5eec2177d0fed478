// Device I/O from user mode: DeviceIoControl, overlapped results and cancelling, on handles that
// CreateFileW opened on a device interface path. DeviceIoControl also reaches a device that a
// layer serves without a driver stack (core/FileObject.h, DeviceControl): it answers at once and
// takes no OVERLAPPED (ERROR_INVALID_PARAMETER).
//
// A handle opened with FILE_FLAG_OVERLAPPED and given an OVERLAPPED returns FALSE with
// ERROR_IO_PENDING while the driver keeps the request; the OVERLAPPED's event (reset when the
// request starts, or the handle itself when hEvent is NULL) is signalled when it completes, and
// Internal / InternalHigh then hold the status and the byte count. Without an OVERLAPPED, or on a
// handle opened without the flag, the call waits for completion.
#pragma once

#include "win32/deverror.h"
#include "win32/file.h"
#include "win32/types.h"

#define HasOverlappedIoCompleted(lpOverlapped) ((lpOverlapped)->Internal != 0x00000103)

// *lpBytesReturned (required without an OVERLAPPED) receives the driver's byte count, also on
// failure. FALSE with ERROR_INVALID_HANDLE for a handle that is not a device, ERROR_NOACCESS for
// a null buffer with a non-zero length.
BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                     LPOVERLAPPED lpOverlapped);
// bWait FALSE on a request still running: FALSE with ERROR_IO_INCOMPLETE. Otherwise the
// request's byte count, and TRUE for success or FALSE with the request's error.
BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                         LPDWORD lpNumberOfBytesTransferred, BOOL bWait);
// Cancels the requests the calling thread sent through hFile.
BOOL CancelIo(HANDLE hFile);
// Cancels the request of lpOverlapped (every request of the handle when it is NULL), whichever
// thread sent it; FALSE with ERROR_NOT_FOUND when there is none.
BOOL CancelIoEx(HANDLE hFile, LPOVERLAPPED lpOverlapped);
