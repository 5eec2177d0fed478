// User-mode requests: building them, waiting for them, finishing them and cancelling them.
#include "UserRequest.h"

#include "core/HandleTable.h"
#include "win32/sync.h"

#include <set>

namespace platform::wdm::internal {
namespace {

// Turns a file operation into an IRP, sends it to the top of the device stack and follows it until
// it finishes. SendFileRequest prepares the buffers, ties the IRP to a reference-counted
// UserRequest and enters it in a global set before calling the driver. OnCompleted hands back the
// data, leaves the set, publishes the result to the OVERLAPPED, to a thread in Wait and to an
// event, then drops its references. Cancelling by file, thread or OVERLAPPED searches the same
// set, and ThreadExitCanceller does this for an ending thread.
thread_local char t_threadMark;

// The address identifies the thread: each live thread has its own copy of the variable, whose
// value is not used.
void* ThreadMark()
{
    return &t_threadMark;
}

class UserRequest;

// Every user request in flight, for cancelling by thread, file or OVERLAPPED.
class PendingRequests {
public:
    void Add(UserRequest* request)
    {
        std::lock_guard lock(m_lock);
        m_requests.insert(request);
    }
    void Remove(UserRequest* request)
    {
        std::lock_guard lock(m_lock);
        m_requests.erase(request);
    }
    template <class Match>
    std::vector<UserRequest*> TakeMatching(Match match);

private:
    std::mutex m_lock;
    // Holds plain pointers without references. They stay valid because a request leaves the set
    // before it gives up its own reference.
    std::set<UserRequest*> m_requests;
};

PendingRequests& Pending()
{
    static auto* pending = new PendingRequests; // lives to the end of the process
    return *pending;
}

// Cancels the requests a thread still has in flight when it ends, as the system does.
struct ThreadExitCanceller {
    ~ThreadExitCanceller();
};
thread_local ThreadExitCanceller t_exitCanceller;

class UserRequest final : public RequestOwner {
public:
    UserRequest(PIRP irp, PFILE_OBJECT file, const RequestArguments& arguments,
                std::shared_ptr<core::DispatcherEvent> userEvent)
        : m_irp(irp), m_file(file), m_arguments(arguments), m_userEvent(std::move(userEvent)),
          m_thread(ThreadMark())
    {}

    void AddRef() { m_references.fetch_add(1); }

    // The last holder, either the completion, the waiting sender or a canceller, frees the IRP
    // together with the request.
    void Release()
    {
        if (m_references.fetch_sub(1) == 1) {
            m_irp->IoManagerPrivate = nullptr;
            IoFreeIrp(m_irp);
            delete this;
        }
    }

    void OnCompleted(PIRP irp) override
    {
        // Output goes back to the caller before any status or event is published, or a waiter
        // could read its buffer too early.
        if (m_arguments.major == IRP_MJ_DEVICE_CONTROL || m_arguments.major == IRP_MJ_READ ||
            m_arguments.major == IRP_MJ_WRITE) {
            // A write's buffer is the caller's data: nothing goes back into it.
            bool write = m_arguments.major == IRP_MJ_WRITE;
            FinishDeviceControlBuffers(irp, m_arguments.ioControlCode,
                                       write ? nullptr : m_arguments.output,
                                       write ? 0 : m_arguments.outputLength);
        }
        // After this no canceller can find the request. One that found it earlier holds a
        // reference of its own.
        Pending().Remove(this);
        NTSTATUS status = irp->IoStatus.Status;
        ULONG_PTR information = irp->IoStatus.Information;
        if (LPOVERLAPPED overlapped = m_arguments.overlapped) {
            // The byte count is stored before the status, because GetOverlappedResult treats a
            // status other than pending as the sign that both are ready.
            __atomic_store_n(&overlapped->InternalHigh, information, __ATOMIC_RELEASE);
            __atomic_store_n(&overlapped->Internal, static_cast<ULONG_PTR>(status),
                             __ATOMIC_RELEASE);
        }
        {
            std::lock_guard lock(m_lock);
            m_status = status;
            m_information = information;
            m_done = true;
        }
        m_doneChanged.notify_all();
        if (m_userEvent) {
            m_userEvent->Set();
        } else if (FileState* state = StateOf(m_file); state->event) {
            state->event->Set();
        }
        // Copied first because Release may delete this object.
        PFILE_OBJECT file = m_file;
        // SendFileRequest takes no file reference for a close, so none is given back.
        bool countsOnFile = m_arguments.major != IRP_MJ_CLOSE;
        Release();
        if (countsOnFile) {
            ReleaseFile(file);
        }
    }

    // The caller must hold a reference. A request that is already complete returns at once,
    // because m_done is tested before sleeping.
    void Wait(NTSTATUS* status, ULONG_PTR* information)
    {
        std::unique_lock lock(m_lock);
        m_doneChanged.wait(lock, [this] { return m_done; });
        *status = m_status;
        *information = m_information;
    }

    // Null means any: a file with a null thread and a null OVERLAPPED matches all requests on that
    // file.
    bool Matches(PFILE_OBJECT file, const void* thread, LPOVERLAPPED overlapped) const
    {
        return (file == nullptr || file == m_file) && (thread == nullptr || thread == m_thread) &&
               (overlapped == nullptr || overlapped == m_arguments.overlapped);
    }

    PIRP Irp() const { return m_irp; }

private:
    PIRP m_irp;
    PFILE_OBJECT m_file;
    RequestArguments m_arguments;
    std::shared_ptr<core::DispatcherEvent> m_userEvent;
    const void* m_thread;
    std::atomic<int> m_references{1}; // the request's own, given back at completion
    std::mutex m_lock;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    NTSTATUS m_status = STATUS_PENDING;
    ULONG_PTR m_information = 0;
};

template <class Match>
std::vector<UserRequest*> PendingRequests::TakeMatching(Match match)
{
    std::vector<UserRequest*> found;
    std::lock_guard lock(m_lock);
    for (UserRequest* request : m_requests) {
        if (match(*request)) {
            // Taken under the lock, so the request and its IRP survive even if it completes before
            // the caller gets to it.
            request->AddRef();
            found.push_back(request);
        }
    }
    return found;
}

size_t CancelMatching(PFILE_OBJECT file, const void* thread, LPOVERLAPPED overlapped)
{
    auto found = Pending().TakeMatching(
        [&](const UserRequest& request) { return request.Matches(file, thread, overlapped); });
    for (UserRequest* request : found) {
        // Called without the set's lock, since cancelling can complete the request at once and
        // OnCompleted then takes that lock in Remove.
        IoCancelIrp(request->Irp());
        request->Release();
    }
    return found.size();
}

ThreadExitCanceller::~ThreadExitCanceller()
{
    CancelMatching(nullptr, ThreadMark(), nullptr);
}

NTSTATUS PrepareReadWrite(PIRP irp, PDEVICE_OBJECT top, const RequestArguments& arguments)
{
    PIO_STACK_LOCATION stack = IoGetNextIrpStackLocation(irp);
    // Serves writes as well: in WDM the Read and Write parameters overlay each other and both
    // begin with Length.
    stack->Parameters.Read.Length = arguments.outputLength;
    if (arguments.output == nullptr && arguments.outputLength != 0) {
        return STATUS_ACCESS_VIOLATION;
    }
    irp->UserBuffer = arguments.output;
    // The device's flags choose the transfer: locked pages for direct I/O, a system buffer for
    // buffered I/O, otherwise just UserBuffer. A length of zero needs neither.
    if ((top->Flags & DO_DIRECT_IO) != 0 && arguments.outputLength != 0) {
        if (IoAllocateMdl(arguments.output, arguments.outputLength, FALSE, FALSE, irp) == nullptr) {
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        MmProbeAndLockPages(irp->MdlAddress, UserMode, IoModifyAccess);
    } else if ((top->Flags & DO_BUFFERED_IO) != 0 && arguments.outputLength != 0) {
        irp->AssociatedIrp.SystemBuffer = ExAllocatePoolWithTag(
            NonPagedPool, arguments.outputLength, platform::wdm::kIoManagerPoolTag);
        if (irp->AssociatedIrp.SystemBuffer == nullptr) {
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        // Only a write has caller data to bring in before the driver runs.
        if (arguments.major == IRP_MJ_WRITE) {
            std::memcpy(irp->AssociatedIrp.SystemBuffer, arguments.output, arguments.outputLength);
        }
    }
    return STATUS_SUCCESS;
}

NTSTATUS PrepareBuffers(PIRP irp, PDEVICE_OBJECT top, const RequestArguments& arguments)
{
    switch (arguments.major) {
    case IRP_MJ_DEVICE_CONTROL:
        return PrepareDeviceControlBuffers(irp, arguments.ioControlCode, arguments.input,
                                           arguments.inputLength, arguments.output,
                                           arguments.outputLength);
    case IRP_MJ_READ:
    case IRP_MJ_WRITE:
        return PrepareReadWrite(irp, top, arguments);
    // Create, clean-up and close requests carry no data buffers.
    default:
        return STATUS_SUCCESS;
    }
}

} // namespace

NTSTATUS SendFileRequest(PFILE_OBJECT file, const RequestArguments& arguments,
                         ULONG_PTR* information)
{
    (void)&t_exitCanceller; // the calling thread's requests are cancelled when it ends
    *information = 0;
    FileState* state = StateOf(file);
    PIRP irp = IoAllocateIrp(state->top->StackSize, FALSE);
    if (irp == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    PIO_STACK_LOCATION stack = IoGetNextIrpStackLocation(irp);
    stack->MajorFunction = arguments.major;
    stack->FileObject = file;
    irp->RequestorMode = UserMode;
    irp->Tail.Overlay.OriginalFileObject = file;
    irp->Tail.Overlay.Thread = ThreadMark();
    NTSTATUS status = PrepareBuffers(irp, state->top, arguments);
    if (!NT_SUCCESS(status)) {
        // No UserRequest owns the IRP yet, so this path must free it directly. The null output
        // keeps anything from being copied back.
        FinishDeviceControlBuffers(irp, arguments.ioControlCode, nullptr, 0);
        IoFreeIrp(irp);
        return status;
    }
    std::shared_ptr<core::DispatcherEvent> userEvent;
    if (LPOVERLAPPED overlapped = arguments.overlapped) {
        // The pending mark and the event resets must precede IoCallDriver. The request may
        // complete inside that call, and resetting later would wipe out its result.
        overlapped->Internal = static_cast<ULONG_PTR>(STATUS_PENDING);
        overlapped->InternalHigh = 0;
        if (overlapped->hEvent != nullptr) {
            // A handle that is not an event gives null, and the file's own event is used in its
            // place.
            userEvent = core::LookupHandleAs<core::DispatcherEvent>(overlapped->hEvent);
            if (userEvent) {
                userEvent->Reset();
            }
        }
    }
    if (!userEvent && state->event) {
        state->event->Reset();
    }
    auto* request = new UserRequest(irp, file, arguments, std::move(userEvent));
    irp->IoManagerPrivate = request;
    if (arguments.major != IRP_MJ_CLOSE) {
        ReferenceFile(file);
    }
    Pending().Add(request);
    // Must be taken before the driver is called: a request that completes at once drops its own
    // reference, and Wait would touch a deleted object.
    request->AddRef(); // the caller's, for waiting
    // Only an OVERLAPPED on a file opened for overlapped use may be left running. All other
    // requests are waited for below.
    bool leaveRunning = arguments.overlapped != nullptr && !state->synchronous;
    status = IoCallDriver(state->top, irp);
    if (status == STATUS_PENDING && leaveRunning) {
        request->Release();
        return STATUS_PENDING;
    }
    // Also covers a driver that finished at once. The status returned is the one stored in the
    // IRP, not the one from IoCallDriver.
    request->Wait(&status, information);
    request->Release();
    return status;
}

size_t CancelFileRequests(PFILE_OBJECT file, bool thisThreadOnly, LPOVERLAPPED overlapped)
{
    return CancelMatching(file, thisThreadOnly ? ThreadMark() : nullptr, overlapped);
}

} // namespace platform::wdm::internal
