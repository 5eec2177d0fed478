// Helpers of the synchronisation and thread tests: owned handles, and waiting for a condition
// or for waiters to block, each with a deadline.
#pragma once

#include "core/Dispatcher.h"
#include "win32/handle.h"
#include "win32/sync.h"
#include "win32/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace synctest {

constexpr auto kDeadline = std::chrono::seconds(10);

// Closes its handle at the end of the scope.
class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~UniqueHandle()
    {
        if (m_handle)
            CloseHandle(m_handle);
    }
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.m_handle)
    {
        other.m_handle = nullptr;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HANDLE m_handle;
};

// True once condition holds; false when the deadline passes first.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Waits until count waits are pending on the object behind handle.
inline bool WaitForPending(HANDLE handle, size_t count)
{
    auto object = platform::core::LookupHandleAs<platform::core::DispatcherObject>(handle);
    if (!object)
        return false;
    return WaitUntil([&] { return platform::core::PendingWaitCount(*object) == count; });
}

inline DWORD Poll(HANDLE handle)
{
    return WaitForSingleObject(handle, 0);
}

} // namespace synctest
