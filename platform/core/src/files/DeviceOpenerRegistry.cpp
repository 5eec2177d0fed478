// The registry of device-namespace openers.
#include "files/DeviceOpenerRegistry.h"

#include "profile/CaseFold.h"
#include "win32/error.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform::core {

namespace {

// Keeps the device openers and offers a device path to those whose prefix matches. OpenDevicePath
// takes a sorted snapshot of the entries under the lock, then CallOpener runs them one by one
// without it, so an opener may itself register, unregister or open devices. Because a snapshot can
// outlive a registration, CallOpener checks again that the entry is still listed and counts the
// call in activeCalls. UnregisterDeviceOpener removes the entry first and then waits for that
// count to fall, leaving out calls made by its own thread.
struct Entry {
    DeviceOpenerId id = 0;
    std::wstring prefix; // folded to lower case
    DeviceOpener opener;
    int activeCalls = 0; // guarded by Registry::lock
};

struct Registry {
    std::mutex lock;
    std::condition_variable idle;
    DeviceOpenerId lastId = 0;
    std::vector<std::shared_ptr<Entry>> entries;
};

Registry& GetRegistry()
{
    // Never destroyed: layers may unregister from static destructors at exit.
    static Registry* registry = new Registry;
    return *registry;
}

// The openers this thread is running, innermost last, so that an opener may unregister
// itself without waiting for its own call to end.
thread_local std::vector<const Entry*> t_running;

// The entries whose prefix matches, longest prefix first, then latest registration first.
std::vector<std::shared_ptr<Entry>> Candidates(Registry& registry, const std::wstring& path)
{
    std::vector<std::shared_ptr<Entry>> found;
    for (const auto& entry : registry.entries) {
        if (path.starts_with(entry->prefix))
            found.push_back(entry);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a->prefix.size() != b->prefix.size())
            return a->prefix.size() > b->prefix.size();
        // Ids are unique and grow, so entries with equal prefixes still have a definite order.
        return a->id > b->id;
    });
    return found;
}

bool IsRegistered(const Registry& registry, const Entry* entry)
{
    return std::any_of(registry.entries.begin(), registry.entries.end(),
                       [entry](const auto& e) { return e.get() == entry; });
}

DWORD CallOpener(Registry& registry, const std::shared_ptr<Entry>& entry,
                 const DeviceOpenRequest& request, std::shared_ptr<FileObject>* object)
{
    {
        std::lock_guard guard(registry.lock);
        // The entry may have been unregistered since the snapshot. This answer makes
        // OpenDevicePath go on to the next candidate.
        if (!IsRegistered(registry, entry.get()))
            return ERROR_FILE_NOT_FOUND;
        // Counted under the same lock as the check, so an unregistering thread either stops this
        // call or waits for it.
        ++entry->activeCalls;
    }
    t_running.push_back(entry.get());
    // This value stays if the opener throws, and since it is not ERROR_FILE_NOT_FOUND, no further
    // opener is tried.
    DWORD result = ERROR_GEN_FAILURE;
    try {
        result = entry->opener(request, object);
    } catch (...) {
        // An opener's exception must not leave through CreateFileW; the open fails.
        object->reset();
    }
    t_running.pop_back();
    {
        std::lock_guard guard(registry.lock);
        --entry->activeCalls;
    }
    // Waiters for different entries share this condition, so all are woken and each tests its own
    // entry.
    registry.idle.notify_all();
    return result;
}

} // namespace

bool IsDevicePath(std::wstring_view path)
{
    return path.starts_with(L"\\\\.\\") || path.starts_with(L"\\\\?\\");
}

DeviceOpenerId RegisterDeviceOpener(std::wstring_view prefix, DeviceOpener opener)
{
    if (!IsDevicePath(prefix) || !opener) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto entry = std::make_shared<Entry>();
    // The path is folded in the same way before matching, which makes prefixes ignore case.
    entry->prefix = FoldCase(prefix);
    entry->opener = std::move(opener);
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    // Ids start at 1, which leaves 0 free to report failure.
    entry->id = ++registry.lastId;
    registry.entries.push_back(entry);
    return entry->id;
}

bool UnregisterDeviceOpener(DeviceOpenerId id)
{
    Registry& registry = GetRegistry();
    std::unique_lock guard(registry.lock);
    auto it = std::find_if(registry.entries.begin(), registry.entries.end(),
                           [id](const auto& e) { return e->id == id; });
    if (it == registry.entries.end())
        return false;
    std::shared_ptr<Entry> entry = *it;
    // Erasing before the wait keeps new calls from starting, so the count can only fall.
    registry.entries.erase(it);
    // Nested calls count separately: an opener running twice on this thread gives 2, and waiting
    // for 0 would never end.
    int ownCalls = static_cast<int>(std::count(t_running.begin(), t_running.end(), entry.get()));
    registry.idle.wait(guard, [&] { return entry->activeCalls <= ownCalls; });
    return true;
}

DWORD OpenDevicePath(const DeviceOpenRequest& request, std::shared_ptr<FileObject>* object)
{
    Registry& registry = GetRegistry();
    std::vector<std::shared_ptr<Entry>> candidates;
    {
        std::lock_guard guard(registry.lock);
        candidates = Candidates(registry, FoldCase(request.path));
    }
    for (const auto& entry : candidates) {
        // Drops whatever an earlier opener left behind before it declined.
        object->reset();
        DWORD result = CallOpener(registry, entry, request, object);
        if (result == ERROR_SUCCESS && !*object)
            result = ERROR_GEN_FAILURE; // an opener that claims success must give an object
        if (result != ERROR_FILE_NOT_FOUND)
            return result;
    }
    object->reset();
    return ERROR_FILE_NOT_FOUND;
}

} // namespace platform::core
