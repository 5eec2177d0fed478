// Handle-to-wrapper maps behind FromHandle: a process-wide map of the objects that own their
// handle (attached objects) and per-thread maps of temporary wrappers.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace platform::mfc {

// The objects that own a handle, by handle. Thread-safe. Attaching a handle that is already
// in the map makes the newer object its entry; removing only removes the entry of that object.
template <class Object>
class PermanentHandleMap {
public:
    void Set(void* handle, Object* object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_map[handle] = object;
    }
    void Remove(void* handle, const Object* object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_map.find(handle);
        if (it != m_map.end() && it->second == object) {
            m_map.erase(it);
        }
    }
    Object* Find(void* handle) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_map.find(handle);
        return it == m_map.end() ? nullptr : it->second;
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<void*, Object*> m_map;
};

// Temporary wrappers of one thread, one per handle and wrapper class. Release gives the
// wrapper's handle up (without deleting it) before the wrapper is destroyed.
// Bound to the thread that owns the map.
template <class Object, void (*Release)(Object*)>
class TemporaryHandleMap {
public:
    TemporaryHandleMap() = default;
    ~TemporaryHandleMap() { Clear(); }
    TemporaryHandleMap(const TemporaryHandleMap&) = delete;
    TemporaryHandleMap& operator=(const TemporaryHandleMap&) = delete;

    // The wrapper of class T for handle, made with assign(T*, handle) when there is none yet.
    template <class T, class Assign>
    T* Find(void* handle, Assign assign)
    {
        Object*& slot = m_map[Key(handle, std::type_index(typeid(T)))];
        if (!slot) {
            auto wrapper = std::make_unique<T>();
            assign(wrapper.get(), handle);
            slot = wrapper.release();
        }
        return static_cast<T*>(slot);
    }

    void Clear()
    {
        auto map = std::move(m_map);
        m_map.clear();
        for (auto& entry : map) {
            Release(entry.second);
        }
    }

private:
    using Key = std::pair<void*, std::type_index>;
    std::map<Key, Object*> m_map;
};

} // namespace platform::mfc
