// The Plug and Play manager: device nodes, their start, stop and removal, device interfaces,
// and the start of the kernel.
#include "PnpInternal.h"

#include "core/StringConv.h"

#include <condition_variable>
#include <deque>
#include <dlfcn.h>
#include <future>
#include <map>
#include <mutex>
#include <thread>

using platform::wdm::DeviceProperties;
using platform::wdm::DeviceState;
using platform::wdm::DevInst;

namespace {

// Keeps the registry of device nodes and their interfaces, and takes each reported device through
// add, start, stop and removal. Reports and requests become work on one manager thread, which
// sends synchronous IRPs to the top of the device's stack and records the outcome in the node.
// Nodes and interface records share g_lock, which is released before an IRP is sent or a
// notification queued, because drivers call back into functions that take it. Opens and closes
// count files on a node, and the last close of a surprise-removed device queues its final removal.
struct Node {
    DevInst id = 0;
    // Becomes null once a missing device has been removed. The node itself stays in the map, so
    // null here is what tells later requests that there is no device left to send to.
    PDEVICE_OBJECT pdo = nullptr;
    DeviceProperties properties;
    DeviceState state = DeviceState::Unknown;
    // Raised under g_lock when an open target is handed out and lowered on close. While it is
    // above zero, a surprise-removed device keeps its stack and the removal request waits.
    int openFiles = 0;
    bool missing = false;  // the bus reported it gone
    bool removing = false; // a removal request is being or has been sent
    // Claims the final removal of a surprise-removed device. ReportDeviceMissing and
    // OnDeviceFileClosed both test and set it under g_lock, so only one of them brings about that
    // removal.
    bool removeQueued = false;
};

// One registered interface. Disabling only clears the flag and the record stays in the list, so a
// device that returns under the same instance id finds its old record and is attached to it again.
struct InterfaceRecord {
    GUID classGuid;
    std::wstring kernelLink; // "\??\USB#VID_...#...#{guid}"
    std::wstring userPath;
    DevInst node;
    bool enabled = false;
};

std::mutex g_lock; // guards the nodes and interfaces
// Used with g_lock and notified after a node's state is written. One condition serves all nodes,
// so waiters must check their own node after each wake.
std::condition_variable g_stateChanged;
std::map<DevInst, Node>& Nodes()
{
    static auto* nodes = new std::map<DevInst, Node>; // lives to the end of the process
    return *nodes;
}
std::vector<InterfaceRecord>& Interfaces()
{
    static auto* interfaces = new std::vector<InterfaceRecord>; // lives to process end
    return *interfaces;
}
// Guarded by g_lock. It starts at 1 because 0 is the id that IoRegisterDeviceInterface treats as a
// device without a node.
DevInst g_nextNode = 1;

// The manager's thread: Plug and Play requests are sent from it, one operation at a time.
class PnpThread {
public:
    // Runs work on the manager's thread and waits for it; inline when already on it.
    void RunAndWait(std::function<void()> work)
    {
        // Work already on this thread may report or remove another device. Queuing that and
        // waiting would block the only thread able to run it, so it runs nested instead.
        if (t_onPnpThread) {
            work();
            return;
        }
        std::promise<void> done;
        auto future = done.get_future();
        // Capturing by reference works because this frame stays in place until the work has run
        // and the future is ready.
        Post([&work, &done] {
            work();
            done.set_value();
        });
        future.wait();
    }

    // Queues work without waiting, in first-in, first-out order. The thread is created on the
    // first call, with m_lock held, so two first callers cannot start two threads.
    void Post(std::function<void()> work)
    {
        std::lock_guard lock(m_lock);
        if (!m_started) {
            m_started = true;
            std::thread([this] { Run(); }).detach();
        }
        m_work.push_back(std::move(work));
        m_wake.notify_one();
    }

private:
    void Run()
    {
        t_onPnpThread = true;
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return !m_work.empty(); });
                work = std::move(m_work.front());
                m_work.pop_front();
            }
            // m_lock is no longer held here, so the work can itself call Post.
            work();
        }
    }

    static thread_local bool t_onPnpThread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_started = false;
};
thread_local bool PnpThread::t_onPnpThread = false;

// The detached thread keeps using this object, so it must not be destroyed by static destructors
// at exit.
PnpThread& Manager()
{
    static auto* manager = new PnpThread; // lives to the end of the process
    return *manager;
}

// Wakes SendStackRequest and stops completion at this point. The sender still has to read the
// status and free the IRP, so the I/O manager must not finish with it first.
NTSTATUS SignalCompletion(PDEVICE_OBJECT DeviceObject, PIRP Irp, PVOID Context)
{
    UNREFERENCED_PARAMETER(DeviceObject);
    UNREFERENCED_PARAMETER(Irp);
    KeSetEvent(static_cast<PKEVENT>(Context), IO_NO_INCREMENT, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Sends one request to the top of the stack pdo belongs to and waits for it.
NTSTATUS SendStackRequest(PDEVICE_OBJECT pdo, UCHAR major, UCHAR minor,
                          const std::function<void(PIO_STACK_LOCATION)>& setup)
{
    // The reference keeps the top device object alive until the request has come back, and every
    // return path has to drop it.
    PDEVICE_OBJECT top = IoGetAttachedDeviceReference(pdo);
    PIRP irp = IoAllocateIrp(top->StackSize, FALSE);
    if (irp == nullptr) {
        ObDereferenceObject(top);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // A Plug and Play request that no driver answers comes back as STATUS_NOT_SUPPORTED. The
    // query-remove and query-stop callers rely on this to tell silence from a refusal.
    irp->IoStatus.Status = major == IRP_MJ_PNP ? STATUS_NOT_SUPPORTED : STATUS_SUCCESS;
    PIO_STACK_LOCATION stack = IoGetNextIrpStackLocation(irp);
    stack->MajorFunction = major;
    stack->MinorFunction = minor;
    if (setup) {
        setup(stack);
    }
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IoSetCompletionRoutine(irp, SignalCompletion, &done, TRUE, TRUE, TRUE);
    IoCallDriver(top, irp);
    // The wait is made whether the stack completes the request at once or later. The event lives
    // in this frame, so returning early would leave the completion routine signalling dead memory.
    // The result is taken from the IRP, not from what IoCallDriver returned.
    KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    NTSTATUS status = irp->IoStatus.Status;
    IoFreeIrp(irp);
    ObDereferenceObject(top);
    return status;
}

NTSTATUS SendPnp(PDEVICE_OBJECT pdo, UCHAR minor,
                 const std::function<void(PIO_STACK_LOCATION)>& setup = {})
{
    return SendStackRequest(pdo, IRP_MJ_PNP, minor, setup);
}

// Wakes every waiter, since they may be waiting for different nodes or states. It takes g_lock
// itself, so the caller must not hold it.
void SetState(DevInst id, DeviceState state)
{
    std::lock_guard lock(g_lock);
    Nodes()[id].state = state;
    g_stateChanged.notify_all();
}

// Disables the interfaces of a node that its driver left enabled.
void DisableNodeInterfaces(DevInst id)
{
    // Copies are collected under the lock and announced after it is released. The copies stay
    // valid even if another thread registers an interface and the vector reallocates.
    std::vector<InterfaceRecord> disabled;
    {
        std::lock_guard lock(g_lock);
        for (InterfaceRecord& record : Interfaces()) {
            if (record.node == id && record.enabled) {
                record.enabled = false;
                disabled.push_back(record);
            }
        }
    }
    for (const InterfaceRecord& record : disabled) {
        platform::wdm::internal::QueueInterfaceNotification(DBT_DEVICEREMOVECOMPLETE,
                                                            record.classGuid, record.userPath);
    }
}

// Sends the removal request (on the manager's thread) and retires the node.
void RemoveNode(DevInst id)
{
    PDEVICE_OBJECT pdo;
    bool missing;
    {
        std::lock_guard lock(g_lock);
        Node& node = Nodes()[id];
        // Nothing is sent when the device object is gone or the stack was already removed. A
        // device removed on request and later unplugged still passes: its state is Removed but
        // missing is now set, so the bus driver gets the second request and can give up the device
        // object.
        if (node.pdo == nullptr || (node.state == DeviceState::Removed && !node.missing)) {
            return;
        }
        // Set before the request is sent, so AcquireOpenTarget refuses new files while the stack
        // is being taken down.
        node.removing = true;
        pdo = node.pdo;
        missing = node.missing;
    }
    // Sent without g_lock, because a driver handling removal may call IoSetDeviceInterfaceState,
    // which takes the same non-recursive mutex.
    SendPnp(pdo, IRP_MN_REMOVE_DEVICE);
    DisableNodeInterfaces(id);
    std::lock_guard lock(g_lock);
    Node& node = Nodes()[id];
    if (missing) {
        node.pdo = nullptr; // the bus driver deleted it
    }
    // A device that failed to start keeps saying so until it is gone.
    if (missing || node.state != DeviceState::StartFailed) {
        node.state = DeviceState::Removed;
    }
    g_stateChanged.notify_all();
}

// Shared by the first start and by a restart. On failure the node is closed to new opens before
// the failure is published, then the stack is removed. A thread waiting for StartFailed can
// therefore wake while the removal request is still running.
NTSTATUS StartNode(DevInst id, PDEVICE_OBJECT pdo)
{
    NTSTATUS status = SendPnp(pdo, IRP_MN_START_DEVICE);
    if (NT_SUCCESS(status)) {
        SetState(id, DeviceState::Started);
        return status;
    }
    // A device that fails to start loses its function driver at once.
    {
        std::lock_guard lock(g_lock);
        Nodes()[id].removing = true;
    }
    SetState(id, DeviceState::StartFailed);
    SendPnp(pdo, IRP_MN_REMOVE_DEVICE);
    DisableNodeInterfaces(id);
    return status;
}

// Loads the function driver, lets it attach its device through AddDevice, queries capabilities and
// then starts the stack. A failure before the start leaves NoDriver or AddFailed in the node and
// sends no start request.
NTSTATUS AddAndStart(DevInst id, PDEVICE_OBJECT pdo, const std::wstring& service)
{
    if (service.empty()) {
        return StartNode(id, pdo); // a raw device: its bus driver serves it alone
    }
    PDRIVER_OBJECT driver = platform::wdm::internal::LoadFunctionDriver(service);
    if (driver == nullptr || driver->DriverExtension->AddDevice == nullptr) {
        SetState(id, DeviceState::NoDriver);
        return STATUS_DRIVER_UNABLE_TO_LOAD;
    }
    NTSTATUS status = driver->DriverExtension->AddDevice(driver, pdo);
    if (!NT_SUCCESS(status)) {
        SetState(id, DeviceState::AddFailed);
        return status;
    }
    DEVICE_CAPABILITIES capabilities{};
    capabilities.Size = sizeof(capabilities);
    capabilities.Version = 1;
    capabilities.Address = 0xFFFFFFFF;
    capabilities.UINumber = 0xFFFFFFFF;
    // The answer is not used here, and a failure does not stop the start. The request lets the
    // newly built stack see a capabilities query before it is started.
    SendPnp(pdo, IRP_MN_QUERY_CAPABILITIES, [&capabilities](PIO_STACK_LOCATION stack) {
        stack->Parameters.DeviceCapabilities.Capabilities = &capabilities;
    });
    return StartNode(id, pdo);
}

// Returns false, with the outputs untouched, for an unknown id or a device object that is gone. No
// reference is taken: callers run on the manager's thread, which is also where RemoveNode clears
// the pointer.
bool NodePdo(DevInst id, PDEVICE_OBJECT* pdo, DeviceState* state)
{
    std::lock_guard lock(g_lock);
    auto it = Nodes().find(id);
    if (it == Nodes().end() || it->second.pdo == nullptr) {
        return false;
    }
    *pdo = it->second.pdo;
    *state = it->second.state;
    return true;
}

// Turns an instance id into one path component, since a backslash would split it. For example,
// USB\VID_1234\7 becomes USB#VID_1234#7.
std::wstring MungedInstanceId(const std::wstring& instanceId)
{
    std::wstring munged = instanceId;
    for (wchar_t& c : munged) {
        if (c == L'\\') {
            c = L'#';
        }
    }
    return munged;
}

// The path without its "\\?\", "\\.\" or "\??\" prefix.
std::wstring_view PathBody(std::wstring_view path)
{
    if (path.size() >= 4 && path[0] == L'\\' && (path[1] == L'\\' || path[1] == L'?') &&
        (path[2] == L'?' || path[2] == L'.') && path[3] == L'\\') {
        return path.substr(4);
    }
    return path;
}

std::vector<std::wstring> g_bootModules = {L"platform_usb"};
// Set only on the thread that runs the boot, so that a nested EnsureKernelStarted there can be
// recognised.
thread_local bool t_booting = false;

void StartBootBus(const std::wstring& module)
{
    std::string file = "lib" + platform::core::WideToUtf8(module) + ".so";
    // RTLD_NOLOAD finds the module only if the process has already loaded it. Otherwise it is
    // loaded from the folder of the library that contains this function.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr) {
        Dl_info info{};
        std::string folder;
        if (dladdr(reinterpret_cast<void*>(&StartBootBus), &info) != 0 && info.dli_fname) {
            folder = info.dli_fname;
            // With no slash in the name, rfind gives npos, and adding 1 wraps to 0. The folder is
            // then empty and dlopen falls back to its normal search.
            folder = folder.substr(0, folder.rfind('/') + 1);
        }
        handle = dlopen((folder + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    auto entry = handle == nullptr
                     ? nullptr
                     : reinterpret_cast<PDRIVER_INITIALIZE>(dlsym(handle, "BusDriverEntry"));
    if (entry == nullptr) {
        return; // no such bus: its devices simply do not exist
    }
    PDRIVER_OBJECT driver = nullptr;
    platform::wdm::CreateBuiltInDriver(L"\\Driver\\" + module, entry, &driver);
}

} // namespace

namespace platform::wdm {

// Takes effect only before the first EnsureKernelStarted, because the list is read once, inside
// call_once.
void SetBootBusModulesForTesting(std::vector<std::wstring> modules)
{
    g_bootModules = std::move(modules);
}

void EnsureKernelStarted()
{
    static std::once_flag started;
    // A bus entry point may reach this function again on the same thread. Entering call_once from
    // within its own callback would deadlock, so the nested call returns at once.
    if (t_booting) {
        return;
    }
    std::call_once(started, [] {
        t_booting = true;
        for (const std::wstring& module : g_bootModules) {
            StartBootBus(module);
        }
        t_booting = false;
    });
}

// Creates the node, then adds and starts the device before returning. The id is returned even when
// the start fails; the reason is in startStatus, which may be null, and in the node's state.
DevInst ReportPhysicalDevice(PDEVICE_OBJECT pdo, const DeviceProperties& properties,
                             NTSTATUS* startStatus)
{
    DevInst id;
    {
        std::lock_guard lock(g_lock);
        id = g_nextNode++;
        Node& node = Nodes()[id];
        node.id = id;
        node.pdo = pdo;
        node.properties = properties;
        node.state = DeviceState::Unknown;
    }
    // Must come before AddDevice runs, because a driver registering an interface is matched to its
    // node through this link.
    internal::SetNodeOfDevice(pdo, id);
    NTSTATUS status = STATUS_SUCCESS;
    Manager().RunAndWait([&] { status = AddAndStart(id, pdo, properties.service); });
    if (startStatus != nullptr) {
        *startStatus = status;
    }
    return id;
}

// Handles a device that has vanished. With one file open on a started device, the surprise removal
// is sent and the state becomes SurpriseRemoved; the later close takes the count from 1 to 0 and
// queues RemoveNode. With no files open, both steps happen here. Unknown devices and repeated
// reports are ignored.
void ReportDeviceMissing(DevInst device)
{
    Manager().RunAndWait([device] {
        PDEVICE_OBJECT pdo;
        DeviceState state;
        bool removeNow;
        {
            std::lock_guard lock(g_lock);
            auto it = Nodes().find(device);
            if (it == Nodes().end() || it->second.pdo == nullptr || it->second.missing) {
                return;
            }
            it->second.missing = true;
            pdo = it->second.pdo;
            state = it->second.state;
            removeNow = it->second.openFiles == 0;
        }
        // Only a stack that has been started gets a surprise removal. In any other state
        // RemoveNode follows directly, whatever the file count.
        if (state == DeviceState::Started || state == DeviceState::Stopped) {
            SendPnp(pdo, IRP_MN_SURPRISE_REMOVAL);
            DisableNodeInterfaces(device);
            SetState(device, DeviceState::SurpriseRemoved);
            // A client that closes its files on the interface's removal notice may have closed
            // the last one while the surprise removal ran, when the device was not yet marked
            // removed: the removal then falls to this step.
            std::lock_guard lock(g_lock);
            auto it = Nodes().find(device);
            if (it != Nodes().end() && it->second.openFiles == 0 && !it->second.removeQueued) {
                it->second.removeQueued = true;
                removeNow = true;
            }
        }
        if (removeNow || (state != DeviceState::Started && state != DeviceState::Stopped)) {
            RemoveNode(device);
        }
    });
}

NTSTATUS RequestDeviceRemoval(DevInst device)
{
    NTSTATUS status = STATUS_NO_SUCH_DEVICE;
    Manager().RunAndWait([&] {
        PDEVICE_OBJECT pdo;
        DeviceState state;
        if (!NodePdo(device, &pdo, &state) || state == DeviceState::Removed) {
            return;
        }
        status = SendPnp(pdo, IRP_MN_QUERY_REMOVE_DEVICE);
        // STATUS_NOT_SUPPORTED means that no driver objected, so it counts as consent. On a real
        // refusal the cancel request tells drivers that had already agreed to carry on, and the
        // caller receives the refusal status.
        if (!NT_SUCCESS(status) && status != STATUS_NOT_SUPPORTED) {
            SendPnp(pdo, IRP_MN_CANCEL_REMOVE_DEVICE);
            return;
        }
        status = STATUS_SUCCESS;
        RemoveNode(device);
    });
    return status;
}

// Stops and starts the same stack without unloading it. Only a started device qualifies; otherwise
// STATUS_NO_SUCH_DEVICE is returned. After the stop, the result is that of StartNode, so a failed
// restart also removes the stack.
NTSTATUS RequestDeviceRestart(DevInst device)
{
    NTSTATUS status = STATUS_NO_SUCH_DEVICE;
    Manager().RunAndWait([&] {
        PDEVICE_OBJECT pdo;
        DeviceState state;
        if (!NodePdo(device, &pdo, &state) || state != DeviceState::Started) {
            return;
        }
        status = SendPnp(pdo, IRP_MN_QUERY_STOP_DEVICE);
        if (!NT_SUCCESS(status) && status != STATUS_NOT_SUPPORTED) {
            SendPnp(pdo, IRP_MN_CANCEL_STOP_DEVICE);
            return;
        }
        SendPnp(pdo, IRP_MN_STOP_DEVICE);
        SetState(device, DeviceState::Stopped);
        status = StartNode(device, pdo);
    });
    return status;
}

// Goes through the manager's thread so that it cannot overlap a start or removal. It needs a
// device object but does not check the node's state.
NTSTATUS SendPowerRequest(DevInst device, UCHAR minorFunction, POWER_STATE_TYPE type,
                          POWER_STATE state)
{
    NTSTATUS status = STATUS_NO_SUCH_DEVICE;
    Manager().RunAndWait([&] {
        PDEVICE_OBJECT pdo;
        DeviceState nodeState;
        if (!NodePdo(device, &pdo, &nodeState)) {
            return;
        }
        status = SendStackRequest(pdo, IRP_MJ_POWER, minorFunction,
                                  [type, state](PIO_STACK_LOCATION stack) {
                                      stack->Parameters.Power.Type = type;
                                      stack->Parameters.Power.State = state;
                                  });
    });
    return status;
}

// Clears the caller's structure before asking, so fields that no driver fills read as zero. If
// there is no device, the structure is left as it was.
NTSTATUS QueryDeviceCapabilities(DevInst device, USHORT version, DEVICE_CAPABILITIES* capabilities)
{
    NTSTATUS status = STATUS_NO_SUCH_DEVICE;
    Manager().RunAndWait([&] {
        PDEVICE_OBJECT pdo;
        DeviceState state;
        if (!NodePdo(device, &pdo, &state)) {
            return;
        }
        *capabilities = DEVICE_CAPABILITIES{};
        capabilities->Size = sizeof(DEVICE_CAPABILITIES);
        capabilities->Version = version;
        status = SendPnp(pdo, IRP_MN_QUERY_CAPABILITIES, [capabilities](PIO_STACK_LOCATION s) {
            s->Parameters.DeviceCapabilities.Capabilities = capabilities;
        });
    });
    return status;
}

// Unknown means either that the id was never issued or that the device has not got through its
// first start yet.
DeviceState GetDeviceState(DevInst device)
{
    std::lock_guard lock(g_lock);
    auto it = Nodes().find(device);
    return it == Nodes().end() ? DeviceState::Unknown : it->second.state;
}

// Checks for the state at the moment of waking, so a brief one can be missed: a restart may pass
// through Stopped to Started before the waiter runs. States are set on the manager's thread, so
// waiting there would block the change being waited for.
bool WaitForDeviceState(DevInst device, DeviceState state, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(g_lock);
    return g_stateChanged.wait_for(lock, timeout, [&] {
        auto it = Nodes().find(device);
        return it != Nodes().end() && it->second.state == state;
    });
}

} // namespace platform::wdm

namespace platform::wdm::internal {

void OnDeviceFileOpened(DevInst node)
{
    std::lock_guard lock(g_lock);
    ++Nodes()[node].openFiles;
}

void OnDeviceFileClosed(DevInst id)
{
    std::lock_guard lock(g_lock);
    Node& node = Nodes()[id];
    // The decrement comes first in the condition, so the count falls whatever the state is. A
    // close on a device that is still present needs nothing more.
    if (--node.openFiles > 0 || node.state != DeviceState::SurpriseRemoved || node.removeQueued) {
        return;
    }
    node.removeQueued = true;
    // Posted rather than awaited: g_lock is held here and RemoveNode needs it, so waiting would
    // deadlock.
    Manager().Post([id] { RemoveNode(id); });
}

// Returns copies, so callers can walk the result without the lock while interfaces come and go.
std::vector<InterfaceSnapshot> SnapshotInterfaces(const GUID* classGuid, bool presentOnly)
{
    std::vector<InterfaceSnapshot> result;
    std::lock_guard lock(g_lock);
    for (const InterfaceRecord& record : Interfaces()) {
        if ((classGuid != nullptr && !(record.classGuid == *classGuid)) ||
            (presentOnly && !record.enabled)) {
            continue;
        }
        result.push_back({record.classGuid, record.userPath, record.enabled, record.node});
    }
    return result;
}

bool GetNodeProperties(DevInst node, DeviceProperties* properties)
{
    std::lock_guard lock(g_lock);
    auto it = Nodes().find(node);
    if (it == Nodes().end()) {
        return false;
    }
    *properties = it->second.properties;
    return true;
}

bool AcquireOpenTarget(std::wstring_view path, DevInst* node, PDEVICE_OBJECT* top)
{
    std::lock_guard lock(g_lock);
    for (const InterfaceRecord& record : Interfaces()) {
        if (!record.enabled || !EqualsNoCase(PathBody(record.userPath), PathBody(path))) {
            continue;
        }
        Node& owner = Nodes()[record.node];
        if (owner.pdo == nullptr || owner.removing || owner.missing) {
            return false;
        }
        // Counted under the same lock as the checks above. A removal that starts afterwards sees
        // the file, and one that started earlier has already made the check fail.
        ++owner.openFiles;
        *node = record.node;
        *top = IoGetAttachedDeviceReference(owner.pdo);
        return true;
    }
    return false;
}

} // namespace platform::wdm::internal

// Builds the link from the instance id, the class GUID and an optional reference string, and
// records it disabled until IoSetDeviceInterfaceState enables it. Registering the same link again
// adds no second record. The returned name is pool memory that the caller frees, for instance with
// RtlFreeUnicodeString.
NTSTATUS IoRegisterDeviceInterface(PDEVICE_OBJECT PhysicalDeviceObject,
                                   const GUID* InterfaceClassGuid, PUNICODE_STRING ReferenceString,
                                   PUNICODE_STRING SymbolicLinkName)
{
    DevInst id = platform::wdm::internal::NodeOfDevice(PhysicalDeviceObject);
    if (id == 0 || InterfaceClassGuid == nullptr || SymbolicLinkName == nullptr) {
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    std::wstring link;
    {
        std::lock_guard lock(g_lock);
        std::wstring body = MungedInstanceId(Nodes()[id].properties.instanceId) + L"#" +
                            platform::wdm::internal::GuidToString(*InterfaceClassGuid);
        if (ReferenceString != nullptr && ReferenceString->Length != 0) {
            body += L"\\" +
                    std::wstring(ReferenceString->Buffer, ReferenceString->Length / sizeof(WCHAR));
        }
        link = L"\\??\\" + body;
        bool known = false;
        for (InterfaceRecord& record : Interfaces()) {
            if (platform::wdm::internal::EqualsNoCase(record.kernelLink, link)) {
                // A device plugged in again under the same instance id keeps its interface.
                record.node = id;
                known = true;
            }
        }
        if (!known) {
            Interfaces().push_back(InterfaceRecord{
                *InterfaceClassGuid, link, L"\\\\?\\" + platform::wdm::internal::ToLowerAscii(body),
                id, false});
        }
    }
    SIZE_T bytes = (link.size() + 1) * sizeof(WCHAR);
    auto* buffer = static_cast<PWSTR>(
        ExAllocatePoolWithTag(PagedPool, bytes, platform::wdm::kIoManagerPoolTag));
    if (buffer == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    std::wmemcpy(buffer, link.c_str(), link.size() + 1);
    SymbolicLinkName->Buffer = buffer;
    // Length leaves out the terminator and MaximumLength includes it, as counted strings require.
    SymbolicLinkName->Length = static_cast<USHORT>(link.size() * sizeof(WCHAR));
    SymbolicLinkName->MaximumLength = static_cast<USHORT>(bytes);
    return STATUS_SUCCESS;
}

NTSTATUS IoSetDeviceInterfaceState(PUNICODE_STRING SymbolicLinkName, BOOLEAN Enable)
{
    if (SymbolicLinkName == nullptr || SymbolicLinkName->Buffer == nullptr) {
        return STATUS_INVALID_PARAMETER;
    }
    std::wstring link(SymbolicLinkName->Buffer, SymbolicLinkName->Length / sizeof(WCHAR));
    GUID classGuid{};
    std::wstring path;
    {
        std::lock_guard lock(g_lock);
        InterfaceRecord* found = nullptr;
        for (InterfaceRecord& record : Interfaces()) {
            if (platform::wdm::internal::EqualsNoCase(record.kernelLink, link)) {
                found = &record;
            }
        }
        if (found == nullptr) {
            return STATUS_OBJECT_NAME_NOT_FOUND;
        }
        // Setting the state it already has succeeds silently, so recipients do not get a second
        // arrival or removal notice.
        if (found->enabled == (Enable != FALSE)) {
            return STATUS_SUCCESS;
        }
        found->enabled = Enable != FALSE;
        classGuid = found->classGuid;
        path = found->userPath;
    }
    platform::wdm::internal::QueueInterfaceNotification(
        Enable ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, classGuid, path);
    return STATUS_SUCCESS;
}
