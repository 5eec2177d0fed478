// Requests that user-mode calls send down a device stack: their owner record, the files they
// go through, and the cancelling of a thread's requests.
#pragma once

#include "../IoManager.h"

#include "core/Dispatcher.h"
#include "core/FileObject.h"
#include "win32/file.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform::wdm::internal {

// The I/O manager's record of a file opened on a device stack (FILE_OBJECT::IoManagerPrivate).
// One reference belongs to the handle, one to each request in flight; the close request is sent
// when the last one goes.
struct FileState {
    std::atomic<LONG> references{1};
    DevInst node = 0;
    PDEVICE_OBJECT top = nullptr;                 // referenced while the file exists
    bool synchronous = true;                      // opened without FILE_FLAG_OVERLAPPED
    bool opened = false;                          // the create request succeeded
    std::shared_ptr<core::DispatcherEvent> event; // signalled when a request completes
};

FileState* StateOf(PFILE_OBJECT file);
PFILE_OBJECT NewFileObject(DevInst node, PDEVICE_OBJECT top, bool synchronous);
void ReferenceFile(PFILE_OBJECT file);
// Drops a reference; the last one sends the close request (from a worker when called at
// DISPATCH_LEVEL) and frees the file.
void ReleaseFile(PFILE_OBJECT file);

// The file behind a device handle (keep holds the handle's object for the call), or null.
PFILE_OBJECT FileOfHandle(HANDLE handle, std::shared_ptr<core::FileObject>* keep);

// What a request carries in and out.
struct RequestArguments {
    UCHAR major = 0;
    ULONG ioControlCode = 0;
    PVOID input = nullptr;
    ULONG inputLength = 0;
    PVOID output = nullptr;
    ULONG outputLength = 0;
    LPOVERLAPPED overlapped = nullptr;
};

// Sends one request through file. Returns STATUS_PENDING when it was left running (an
// OVERLAPPED request on an overlapped file); otherwise waits and returns its final status with
// the byte count in *information.
NTSTATUS SendFileRequest(PFILE_OBJECT file, const RequestArguments& arguments,
                         ULONG_PTR* information);

// Cancels the requests in flight through file that match: sent by the calling thread
// (thisThreadOnly), or with this OVERLAPPED (when not null). Returns how many were found.
size_t CancelFileRequests(PFILE_OBJECT file, bool thisThreadOnly, LPOVERLAPPED overlapped);

} // namespace platform::wdm::internal
