// The objects of a process-wide handle table by their handle values, under one lock. The table
// that holds one picks the values; this keeps the look-up and the removal alike for all of them.
// Thread context: every member takes the lock; callers that add hold it themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::core {

template <class Object>
struct HandleValueTable {
    std::mutex lock;
    std::unordered_map<uint32_t, std::shared_ptr<Object>> objects;

    // The object of the value; null for none.
    std::shared_ptr<Object> Find(uint32_t value)
    {
        std::lock_guard guard(lock);
        auto it = objects.find(value);
        return it == objects.end() ? nullptr : it->second;
    }

    // The object of the value, taken out of the table; null for none. The caller releases it
    // outside the lock, so that its destructor may release objects of its own.
    std::shared_ptr<Object> Take(uint32_t value)
    {
        std::lock_guard guard(lock);
        auto it = objects.find(value);
        if (it == objects.end())
            return nullptr;
        std::shared_ptr<Object> taken = std::move(it->second);
        objects.erase(it);
        return taken;
    }
};

} // namespace platform::core
