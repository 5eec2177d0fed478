// The object behind every file-like handle, and the hook through which other layers open the
// device namespace ("\\.\name", "\\?\interface-path") with CreateFileW.
#pragma once

#include "core/HandleTable.h"
#include "win32/file.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::core {

// A file-like object named by a handle: regular files (created by CreateFileW), devices and
// pipes (created by the layer that owns them). ReadFile, WriteFile, SetFilePointer(Ex),
// GetFileSize(Ex), SetEndOfFile and FlushFileBuffers look the handle up and call the matching
// operation; CloseHandle drops the handle's reference, and the object is destroyed once no
// call is using it and the layer that made it holds no reference of its own. Nothing is called
// on the object when its handle is closed: clean-up belongs in the destructor.
//
// Every operation returns ERROR_SUCCESS or an error code, which the Windows function sets as
// the last error. Byte counts are written on success and on failure (0 when nothing moved).
// A device that completes a request later returns ERROR_IO_PENDING for an OVERLAPPED request;
// regular files always complete before returning. The default implementations of all but
// Read and Write return ERROR_INVALID_FUNCTION, as a device without a file position does.
//
// Thread-safety: an object may be called from several threads at once (one handle may be
// shared); each implementation makes its operations thread-safe.
class FileObject : public KernelObject {
public:
    ~FileObject() override;

    virtual DWORD Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) = 0;
    virtual DWORD Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) = 0;
    // Moves the file position by distance from FILE_BEGIN, FILE_CURRENT or FILE_END and gives
    // the new position; a position before the start is refused with ERROR_NEGATIVE_SEEK.
    virtual DWORD Seek(LONGLONG distance, DWORD method, ULONGLONG* position);
    virtual DWORD GetSize(ULONGLONG* size);
    // Ends the file at the current position (shortening or extending it).
    virtual DWORD SetEndOfFile();
    virtual DWORD Flush();
    // One device I/O control, for devices that a layer serves without a driver stack
    // (DeviceIoControl sends the request down the driver stack of devices that have one).
    // *returned receives the output byte count, also on failure.
    virtual DWORD DeviceControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                                DWORD* returned);
};

// What CreateFileW was asked, handed to a device opener. path is the name as given; it is
// valid only during the opener's call.
struct DeviceOpenRequest {
    std::wstring_view path;
    DWORD desiredAccess = 0;
    DWORD shareMode = 0;
    DWORD creationDisposition = 0;
    DWORD flagsAndAttributes = 0;
};

// Opens one device path: returns ERROR_SUCCESS and sets *object, ERROR_FILE_NOT_FOUND to
// decline (the next opener is asked), or another error code, which CreateFileW reports.
// Ownership: the opener makes the object; CreateFileW registers it as the new handle's object
// (the handle holds one reference) and the layer may keep references of its own. An opener
// must not throw; an exception is caught and the open fails with ERROR_GEN_FAILURE.
using DeviceOpener =
    std::function<DWORD(const DeviceOpenRequest& request, std::shared_ptr<FileObject>* object)>;

// Identifies a registration; 0 is never a valid id.
using DeviceOpenerId = uint64_t;

// Registers an opener for the device paths that begin with prefix (compared without regard to
// case). prefix must itself begin with "\\.\" or "\\?\"; a bare "\\.\" sees every path of that
// namespace. CreateFileW offers a device path to the openers whose prefix matches, longest
// prefix first and, among equal prefixes, latest registration first; when all decline, the
// open fails with ERROR_FILE_NOT_FOUND. Returns 0 (ERROR_INVALID_PARAMETER) for a prefix
// outside the device namespace or an empty opener.
//
// The registry keeps its own copy of the opener and calls it without holding any lock, from
// whichever thread calls CreateFileW; the opener may call CreateFileW itself.
// Thread-safe.
DeviceOpenerId RegisterDeviceOpener(std::wstring_view prefix, DeviceOpener opener);

// Removes a registration; once it returns, the opener is never called again and no call of it
// is still running, so its owner may be destroyed (or its library unloaded). Must not be called
// from inside that opener. false for an unknown id. Thread-safe.
bool UnregisterDeviceOpener(DeviceOpenerId id);

// True when CreateFileW hands path to the device openers instead of the file system.
bool IsDevicePath(std::wstring_view path);

} // namespace platform::core
