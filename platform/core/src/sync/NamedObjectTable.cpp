// The process's namespace of named waitable objects.
//
// Names are resolved within the process only. A name meant to be seen by the user's other
// processes (the single-instance mutex) would be backed at FindOrCreate by a per-user lock
// keyed by the name; that backing belongs to the layer that owns the per-user runtime folder.
#include "sync/NamedObjectTable.h"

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
    entry = object;
    SweepIfGrown(table);
    return object;
}

std::shared_ptr<DispatcherObject> NamedObjectTable::Find(const std::wstring& name)
{
    Table& table = GetTable();
    std::lock_guard guard(table.lock);
    auto it = table.names.find(name);
    return it == table.names.end() ? nullptr : it->second.lock();
}

} // namespace platform::core
