// Files opened on device interface paths: the CreateFileW hook, the handle's object, and the
// clean-up and close requests sent when the handle goes.
#include "../PnpInternal.h"
#include "UserRequest.h"

#include "core/FileObject.h"
#include "win32/error.h"

namespace platform::wdm::internal {
namespace {

// Opens device paths as handles and turns the file operations on them into requests for the driver
// stack. OpenDevice finds the target, builds the file with NewFileObject, sends the create request
// and wraps the file in a DeviceFile, whose reads and writes go through Transfer. The reference
// count in FileState keeps the file alive: the handle object owns one reference and requests in
// flight take others. The last ReleaseFile leads to CloseFile, which sends the close request only
// if the create succeeded, then frees the state and the file.
void CloseFile(PFILE_OBJECT file)
{
    FileState* state = StateOf(file);
    if (state->opened) {
        RequestArguments close;
        close.major = IRP_MJ_CLOSE;
        ULONG_PTR information = 0;
        // SendFileRequest takes no file reference for a close. The count is already zero here, and
        // raising it would lead to a second CloseFile.
        SendFileRequest(file, close, &information);
    }
    ObDereferenceObject(state->top);
    OnDeviceFileClosed(state->node);
    delete state;
    delete file;
}

// The object behind a device handle. Closing the handle sends the clean-up request; the file
// itself is closed once no request uses it any more.
class DeviceFile final : public core::FileObject {
public:
    explicit DeviceFile(PFILE_OBJECT file) : m_file(file) {}

    // Runs when the last shared pointer goes, so a call that still holds the object from
    // FileOfHandle delays the clean-up request.
    ~DeviceFile() override
    {
        RequestArguments cleanup;
        cleanup.major = IRP_MJ_CLEANUP;
        ULONG_PTR information = 0;
        SendFileRequest(m_file, cleanup, &information);
        ReleaseFile(m_file);
    }

    DWORD Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override
    {
        return Transfer(IRP_MJ_READ, buffer, size, done, overlapped);
    }

    DWORD Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override
    {
        return Transfer(IRP_MJ_WRITE, const_cast<void*>(buffer), size, done, overlapped);
    }

    PFILE_OBJECT File() const { return m_file; }

private:
    DWORD Transfer(UCHAR major, void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped)
    {
        RequestArguments arguments;
        arguments.major = major;
        arguments.output = buffer;
        arguments.outputLength = size;
        arguments.overlapped = overlapped;
        ULONG_PTR information = 0;
        NTSTATUS status = SendFileRequest(m_file, arguments, &information);
        if (done != nullptr) {
            *done = static_cast<DWORD>(information);
        }
        // STATUS_PENDING passes NT_SUCCESS, so it is picked out and translated like an error.
        // Otherwise an unfinished transfer would be reported as done.
        return NT_SUCCESS(status) && status != STATUS_PENDING ? ERROR_SUCCESS
                                                              : RtlNtStatusToDosError(status);
    }

    PFILE_OBJECT m_file;
};

DWORD OpenDevice(const core::DeviceOpenRequest& request, std::shared_ptr<core::FileObject>* object)
{
    EnsureKernelStarted();
    DevInst node = 0;
    PDEVICE_OBJECT top = nullptr;
    if (!AcquireOpenTarget(request.path, &node, &top)) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Without FILE_FLAG_OVERLAPPED the file is synchronous, and SendFileRequest then waits even
    // for a request that has an OVERLAPPED.
    PFILE_OBJECT file =
        NewFileObject(node, top, (request.flagsAndAttributes & FILE_FLAG_OVERLAPPED) == 0);
    RequestArguments create;
    create.major = IRP_MJ_CREATE;
    ULONG_PTR information = 0;
    NTSTATUS status = SendFileRequest(file, create, &information);
    if (!NT_SUCCESS(status)) {
        ReleaseFile(file); // no clean-up or close for a file that never opened
        return RtlNtStatusToDosError(status);
    }
    StateOf(file)->opened = true;
    *object = std::make_shared<DeviceFile>(file);
    return ERROR_SUCCESS;
}

// Registers the opener of interface paths when the library loads.
struct OpenerRegistration {
    OpenerRegistration()
    {
        core::RegisterDeviceOpener(L"\\\\?\\", OpenDevice);
        core::RegisterDeviceOpener(L"\\\\.\\", OpenDevice);
    }
} g_openerRegistration;

} // namespace

FileState* StateOf(PFILE_OBJECT file)
{
    return static_cast<FileState*>(file->IoManagerPrivate);
}

PFILE_OBJECT NewFileObject(DevInst node, PDEVICE_OBJECT top, bool synchronous)
{
    auto* file = new FILE_OBJECT{};
    file->Type = 5;
    file->Size = sizeof(FILE_OBJECT);
    file->DeviceObject = top;
    file->Flags = synchronous ? FO_SYNCHRONOUS_IO : 0;
    auto* state = new FileState;
    state->node = node;
    state->top = top;
    state->synchronous = synchronous;
    // Signalled when a request completes without a usable event of its own.
    state->event = std::make_shared<core::DispatcherEvent>(true, false);
    file->IoManagerPrivate = state;
    return file;
}

void ReferenceFile(PFILE_OBJECT file)
{
    StateOf(file)->references.fetch_add(1);
}

void ReleaseFile(PFILE_OBJECT file)
{
    // fetch_sub returns the count before the decrement: 2 means another user remains, 1 means this
    // was the last.
    if (StateOf(file)->references.fetch_sub(1) != 1) {
        return;
    }
    // Closing sends a request and waits for it, which is not allowed at DISPATCH_LEVEL, so a work
    // item does it.
    if (KeGetCurrentIrql() >= DISPATCH_LEVEL) {
        QueueWorkItem([file] { CloseFile(file); });
    } else {
        CloseFile(file);
    }
}

// The file behind a device handle, or null.
PFILE_OBJECT FileOfHandle(HANDLE handle, std::shared_ptr<core::FileObject>* keep)
{
    // Handles of other kinds give null too. The returned pointer is valid only while the caller
    // holds keep.
    auto device = core::LookupHandleAs<DeviceFile>(handle);
    if (!device) {
        return nullptr;
    }
    PFILE_OBJECT file = device->File();
    *keep = std::move(device);
    return file;
}

} // namespace platform::wdm::internal
