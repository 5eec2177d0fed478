// The process's namespace of named waitable objects.
#pragma once

#include "core/Dispatcher.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::core {

// Names map to live objects only: a name whose last handle closed is free again.
// Thread-safe; make runs under the table's lock, which is taken before the dispatcher lock.
class NamedObjectTable {
public:
    // The object of the name; when there is none, the result of make, entered under the name.
    // existed tells which happened.
    static std::shared_ptr<DispatcherObject>
    FindOrCreate(const std::wstring& name,
                 const std::function<std::shared_ptr<DispatcherObject>()>& make, bool* existed);
    // The object of the name, or nullptr.
    static std::shared_ptr<DispatcherObject> Find(const std::wstring& name);
};

} // namespace platform::core
