// The process's namespace of named waitable objects.
//
// Names are resolved within the process. A layer that owns the per-user runtime folder may
// install a hook that backs each new name with a per-user claim, so that the user's other
// processes see it (the single-instance mutex); the claim lives as long as the object.
#include "sync/NamedObjectTable.h"

#include "core/NamedObjectBacking.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform::core {

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<std::wstring, std::weak_ptr<DispatcherObject>> names;
    size_t sweepAt = 64;
};

Table& GetTable()
{
    static Table* table = new Table;
    return *table;
}

std::atomic<CrossProcessNameHook> g_nameHook{nullptr};

// Ties the claim's lifetime to the object's: the returned pointer owns both.
std::shared_ptr<DispatcherObject> WithClaim(std::shared_ptr<DispatcherObject> object,
                                            std::shared_ptr<void> claim)
{
    DispatcherObject* raw = object.get();
    return std::shared_ptr<DispatcherObject>(
        raw, [object = std::move(object), claim = std::move(claim)](DispatcherObject*) mutable {
            object.reset();
            claim.reset();
        });
}

// Drops the names of objects that no longer exist, once the table has doubled since the last
// sweep, so that many short-lived names do not pile up.
void SweepIfGrown(Table& table)
{
    if (table.names.size() < table.sweepAt)
        return;
    std::erase_if(table.names, [](const auto& entry) { return entry.second.expired(); });
    table.sweepAt = std::max<size_t>(64, table.names.size() * 2);
}

} // namespace

std::shared_ptr<DispatcherObject>
NamedObjectTable::FindOrCreate(const std::wstring& name,
                               const std::function<std::shared_ptr<DispatcherObject>()>& make,
                               bool* existed)
{
    Table& table = GetTable();
    std::lock_guard guard(table.lock);
    auto& entry = table.names[name];
    if (auto object = entry.lock()) {
        *existed = true;
        return object;
    }
    *existed = false;
    auto object = make();
    if (CrossProcessNameHook hook = g_nameHook.load()) {
        bool elsewhere = false;
        if (auto claim = hook(name, &elsewhere))
            object = WithClaim(std::move(object), std::move(claim));
        *existed = elsewhere;
    }
    entry = object;
    SweepIfGrown(table);
    return object;
}

void SetCrossProcessNameHook(CrossProcessNameHook hook)
{
    g_nameHook.store(hook);
}

std::shared_ptr<DispatcherObject> NamedObjectTable::Find(const std::wstring& name)
{
    Table& table = GetTable();
    std::lock_guard guard(table.lock);
    auto it = table.names.find(name);
    return it == table.names.end() ? nullptr : it->second.lock();
}

} // namespace platform::core
