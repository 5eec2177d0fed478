// Driver objects, device objects and stacks, function driver loading and the I/O manager's
// worker thread.
#include "IoManager.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/registry.h"

#include <condition_variable>
#include <deque>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The I/O manager's record of a device object.
struct DeviceRecord {
    // Set once by IoDeleteDevice. The memory can outlive it while references remain, so this flag
    // and not the pointer tells whether the device is still usable.
    bool deleted = false;
    // Null while the device is not attached; IoAttachDeviceToDeviceStack and IoDetachDevice keep
    // it in step with AttachedDevice of the device below.
    PDEVICE_OBJECT lower = nullptr; // the device this one is attached to
    platform::wdm::DevInst node = 0;
};

// Guards the links between devices: AttachedDevice, lower, the deleted flag and each driver's
// NextDevice chain. It is not recursive, so code holding it must not call a function here that
// takes it again.
std::mutex& StackLock()
{
    static std::mutex* lock = new std::mutex; // lives to the end of the process
    return *lock;
}

// Valid only for devices made by IoCreateDevice, which stores the record, and only until
// FreeDeviceObject deletes it.
DeviceRecord* RecordOf(PDEVICE_OBJECT device)
{
    return static_cast<DeviceRecord*>(device->IoManagerPrivate);
}

// Runs when the last reference to the device goes. The record is a separate C++ object, so it is
// deleted before the pool block that points to it; the device extension lies in that same block
// and goes with it.
void FreeDeviceObject(PDEVICE_OBJECT device)
{
    delete RecordOf(device);
    device->IoManagerPrivate = nullptr;
    ExFreePool(device);
}

// The outcome of one load attempt. A null driver records a failure, whether the module was not
// found, had no entry, or its entry returned an error.
struct LoadedDriver {
    void* module = nullptr;
    PDRIVER_OBJECT driver = nullptr;
};

std::mutex g_driversLock;
// The caller must hold g_driversLock for as long as it uses the map.
std::map<std::wstring, LoadedDriver>& Drivers()
{
    static auto* drivers = new std::map<std::wstring, LoadedDriver>; // lives to process end
    return *drivers;
}

// The folder of this library: function drivers are looked for there as well as in the program
// folder.
std::string LibraryFolder()
{
    Dl_info info{};
    // Looks up the address of this very function, so the answer is the module containing this code
    // and not the main program.
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    // Keeps the trailing slash so that a file name can be appended: "/opt/app/libx.so" gives
    // "/opt/app/". A path without a slash gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The module file a driver installer registered for the service (the value "ImagePath" of
// HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\<service>); empty when none is.
std::string RegisteredImagePath(const std::wstring& service)
{
    HKEY key = nullptr;
    const std::wstring path = L"System\\CurrentControlSet\\Services\\" + service;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return {};
    }
    wchar_t image[4096] = {};
    // Holds back one character of the zeroed buffer, so the text ends in a null even if the stored
    // value has none. At most 4095 characters fit; a longer value makes the query fail and counts
    // as not registered.
    DWORD size = sizeof image - sizeof(wchar_t);
    DWORD type = 0;
    const LONG status =
        RegQueryValueExW(key, L"ImagePath", nullptr, &type, reinterpret_cast<BYTE*>(image), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    return platform::core::WideToUtf8(image);
}

// lib<service>.so in the program folder (a program that carries its own driver uses it), then
// the module a driver installer registered, then lib<service>.so beside this library and on the
// loader's path.
void* OpenDriverModule(const std::wstring& service)
{
    std::string file = "lib" + platform::core::WideToUtf8(service) + ".so";
    std::vector<std::string> candidates = {
        platform::core::WideToUtf8(platform::core::ProgramFolder()) + file, LibraryFolder() + file,
        file};
    if (std::string registered = RegisteredImagePath(service); !registered.empty()) {
        // Inserting at index 1 puts the registered module behind the program folder's and ahead of
        // the one beside this library.
        candidates.insert(candidates.begin() + 1, registered);
    }
    for (const std::string& candidate : candidates) {
        // RTLD_NOW makes a module with unresolved functions fail here, so the next candidate is
        // tried, instead of failing at a later call. RTLD_LOCAL keeps the symbols of one driver,
        // such as DriverEntry, from resolving references in another.
        if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return module;
        }
    }
    return nullptr;
}

// Prepares the object but does not call entry; the callers do that.
PDRIVER_OBJECT NewDriverObject(const std::wstring& name, PDRIVER_INITIALIZE entry)
{
    auto* driver = new DRIVER_OBJECT{};
    driver->Type = 4;
    driver->Size = sizeof(DRIVER_OBJECT);
    driver->DriverExtension = new DRIVER_EXTENSION{};
    driver->DriverExtension->DriverObject = driver;
    driver->DriverInit = entry;
    // RtlInitUnicodeString only points at its source, so the name needs a buffer of its own that
    // outlives the argument. The extra character is the terminator.
    auto* nameBuffer = new wchar_t[name.size() + 1];
    std::wmemcpy(nameBuffer, name.c_str(), name.size() + 1);
    RtlInitUnicodeString(&driver->DriverName, nameBuffer);
    // Filled before the driver's entry runs, so the entry only replaces the functions it supports
    // and no slot is ever left null.
    for (PDRIVER_DISPATCH& dispatch : driver->MajorFunction) {
        dispatch = platform::wdm::internal::DefaultDispatch();
    }
    return driver;
}

// The I/O manager's worker: one passive-level thread that runs queued work in order.
class WorkQueue {
public:
    void Queue(std::function<void()> work)
    {
        std::lock_guard lock(m_lock);
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { Run(); });
            m_thread.detach();
        }
        m_work.push_back(std::move(work));
        m_wake.notify_one();
    }

private:
    void Run()
    {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(m_lock);
                // The predicate covers spurious wake-ups and work queued before the wait began.
                m_wake.wait(lock, [this] { return !m_work.empty(); });
                work = std::move(m_work.front());
                m_work.pop_front();
            }
            // Called with the lock released, so a work item may queue further work without
            // deadlocking. An exception leaving it would end the process.
            work();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    std::thread m_thread;
};

} // namespace

namespace platform::wdm {

// Runs entry before returning and writes *driverObject only on success, so a caller must check the
// status before reading it.
NTSTATUS CreateBuiltInDriver(const std::wstring& name, PDRIVER_INITIALIZE entry,
                             PDRIVER_OBJECT* driverObject)
{
    PDRIVER_OBJECT driver = NewDriverObject(name, entry);
    UNICODE_STRING registryPath;
    RtlInitUnicodeString(&registryPath, L"\\Registry\\Machine\\System\\CurrentControlSet");
    NTSTATUS status = entry(driver, &registryPath);
    if (!NT_SUCCESS(status)) {
        return status; // the driver object stays, as a failed driver's does
    }
    *driverObject = driver;
    return STATUS_SUCCESS;
}

} // namespace platform::wdm

namespace platform::wdm::internal {

PDRIVER_OBJECT LoadFunctionDriver(const std::wstring& service)
{
    // Held through DriverEntry, so a second caller waits for the finished result. A DriverEntry
    // must therefore not lead back into this function on the same thread.
    std::lock_guard lock(g_driversLock);
    auto it = Drivers().find(service);
    if (it != Drivers().end()) {
        return it->second.driver;
    }
    LoadedDriver loaded;
    loaded.module = OpenDriverModule(service);
    auto entry = loaded.module == nullptr
                     ? nullptr
                     : reinterpret_cast<PDRIVER_INITIALIZE>(dlsym(loaded.module, "DriverEntry"));
    if (entry != nullptr) {
        PDRIVER_OBJECT driver = NewDriverObject(L"\\Driver\\" + service, entry);
        std::wstring path = L"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\" + service;
        UNICODE_STRING registryPath;
        // The string points into the local path, so a driver that needs it after DriverEntry
        // returns must copy it.
        RtlInitUnicodeString(&registryPath, path.c_str());
        if (NT_SUCCESS(entry(driver, &registryPath))) {
            loaded.driver = driver;
        }
    }
    // Failures are stored too: a later request for the same service returns null at once, without
    // searching for the module or running its entry again.
    Drivers()[service] = loaded;
    return loaded.driver;
}

DevInst NodeOfDevice(PDEVICE_OBJECT device)
{
    return RecordOf(device)->node;
}

void SetNodeOfDevice(PDEVICE_OBJECT device, DevInst node)
{
    RecordOf(device)->node = node;
}

void QueueWorkItem(std::function<void()> work)
{
    static auto* queue = new WorkQueue; // lives to the end of the process
    queue->Queue(std::move(work));
}

} // namespace platform::wdm::internal

NTSTATUS IoCreateDevice(PDRIVER_OBJECT DriverObject, ULONG DeviceExtensionSize,
                        PUNICODE_STRING DeviceName, DEVICE_TYPE DeviceType,
                        ULONG DeviceCharacteristics, BOOLEAN Exclusive,
                        PDEVICE_OBJECT* DeviceObject)
{
    UNREFERENCED_PARAMETER(DeviceName);
    *DeviceObject = nullptr;
    // Rounds the header up to a multiple of 16 so the extension behind it starts at a 16-byte
    // offset; a size of 200 would become 215 / 16 * 16 = 208.
    constexpr SIZE_T kHeader = (sizeof(DEVICE_OBJECT) + 15) / 16 * 16;
    SIZE_T total = kHeader + DeviceExtensionSize;
    auto* block = static_cast<char*>(
        ExAllocatePoolWithTag(NonPagedPool, total, platform::wdm::kIoManagerPoolTag));
    if (block == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // The pool does not clear memory, and AttachedDevice, among others, must start out null.
    std::memset(block, 0, total);
    auto* device = reinterpret_cast<PDEVICE_OBJECT>(block);
    device->Type = 3;
    device->Size = static_cast<USHORT>(sizeof(DEVICE_OBJECT));
    device->DriverObject = DriverObject;
    device->DeviceType = DeviceType;
    device->Characteristics = DeviceCharacteristics & ~FILE_AUTOGENERATED_DEVICE_NAME;
    device->Flags = DO_DEVICE_INITIALIZING | (Exclusive ? DO_EXCLUSIVE : 0);
    // A device on its own needs one stack location; attaching it above another raises this.
    device->StackSize = 1;
    device->DeviceExtension = DeviceExtensionSize == 0 ? nullptr : block + kHeader;
    device->IoManagerPrivate = new DeviceRecord;
    // The initial reference belongs to the driver and is dropped by IoDeleteDevice. The block is
    // freed only when attachments and other holders have dropped theirs as well.
    platform::wdm::internal::RegisterReferencedObject(device, 1,
                                                      [device] { FreeDeviceObject(device); });
    {
        std::lock_guard lock(StackLock());
        // New devices go to the front, so the driver's list runs from newest to oldest.
        device->NextDevice = DriverObject->DeviceObject;
        DriverObject->DeviceObject = device;
    }
    *DeviceObject = device;
    return STATUS_SUCCESS;
}

void IoDeleteDevice(PDEVICE_OBJECT DeviceObject)
{
    {
        std::lock_guard lock(StackLock());
        DeviceRecord* record = RecordOf(DeviceObject);
        if (record->deleted) {
            KeBugCheckEx(INVALID_KERNEL_HANDLE, reinterpret_cast<ULONG_PTR>(DeviceObject), 3, 0, 0);
        }
        record->deleted = true;
        // Walks the links themselves rather than the devices, so removing the first device needs
        // no special case.
        PDEVICE_OBJECT* link = &DeviceObject->DriverObject->DeviceObject;
        while (*link != nullptr && *link != DeviceObject) {
            link = &(*link)->NextDevice;
        }
        if (*link == DeviceObject) {
            *link = DeviceObject->NextDevice;
        }
        // Code that deletes all devices of a driver must read NextDevice before the call, or start
        // again from the driver's DeviceObject.
        DeviceObject->NextDevice = nullptr;
    }
    // May free the device, so it must not be touched afterwards. If another device is still
    // attached, its reference keeps the memory until IoDetachDevice.
    ObDereferenceObject(DeviceObject);
}

// Attaches above the current top of the stack, which need not be TargetDevice, and returns the
// device directly below. Requests must be passed to that result. Null means the top was already
// deleted, and SourceDevice is unchanged.
PDEVICE_OBJECT IoAttachDeviceToDeviceStack(PDEVICE_OBJECT SourceDevice, PDEVICE_OBJECT TargetDevice)
{
    std::lock_guard lock(StackLock());
    PDEVICE_OBJECT top = TargetDevice;
    while (top->AttachedDevice != nullptr) {
        top = top->AttachedDevice;
    }
    if (RecordOf(top)->deleted) {
        return nullptr;
    }
    top->AttachedDevice = SourceDevice;
    // One location more than the device below needs: above a top with StackSize 2, the new device
    // gets 3.
    SourceDevice->StackSize = static_cast<CCHAR>(top->StackSize + 1);
    RecordOf(SourceDevice)->lower = top;
    // The device below stays in memory while something is attached to it, even once its
    // driver has deleted it.
    ObReferenceObject(top);
    return top;
}

// Takes the lower device, the one IoAttachDeviceToDeviceStack returned, not the one being removed.
void IoDetachDevice(PDEVICE_OBJECT TargetDevice)
{
    {
        std::lock_guard lock(StackLock());
        PDEVICE_OBJECT upper = TargetDevice->AttachedDevice;
        if (upper == nullptr) {
            // With nothing attached there is no attachment reference to drop, so the release below
            // must be skipped.
            return;
        }
        RecordOf(upper)->lower = nullptr;
        TargetDevice->AttachedDevice = nullptr;
    }
    // Gives back the reference taken when attaching, which frees the lower device if it was
    // deleted meanwhile.
    ObDereferenceObject(TargetDevice);
}

PDEVICE_OBJECT IoGetAttachedDeviceReference(PDEVICE_OBJECT DeviceObject)
{
    std::lock_guard lock(StackLock());
    PDEVICE_OBJECT top = DeviceObject;
    while (top->AttachedDevice != nullptr) {
        top = top->AttachedDevice;
    }
    // Taken under the lock, before the stack can change. The caller must release it with
    // ObDereferenceObject, also when the result is DeviceObject itself.
    ObReferenceObject(top);
    return top;
}
