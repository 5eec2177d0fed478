// The open sessions of a stand-in camera library, by the handle its callers hold, and the
// result codes its entry points share.
// Thread context: thread-safe; a session found stays alive while its finder holds it.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace outside::simcam {

// Results of the entry points.
inline constexpr int kOk = 0;
inline constexpr int kUnknownHandle = 1; // the handle names no open camera
inline constexpr int kNoCamera = 3;      // no camera at that number
inline constexpr int kRefused = 10;      // a value or an operation the camera does not take now
inline constexpr int kNoFrame = 13;      // no frame came in time
inline constexpr int kTableFull = 19;    // no more sessions can be opened
inline constexpr int kBadArgument = -1;  // a null pointer, a bad path or an unwritable file

inline constexpr size_t kMaxSessions = 16;

template <typename Session>
class SessionTable {
public:
    // A new non-zero handle that is never given out again in this process; null when full.
    HANDLE Add(std::shared_ptr<Session> session)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_sessions.size() >= kMaxSessions)
            return nullptr;
        HANDLE handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(++m_lastHandle));
        m_sessions.emplace(handle, std::move(session));
        return handle;
    }

    std::shared_ptr<Session> Find(HANDLE handle) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = m_sessions.find(handle);
        return found == m_sessions.end() ? nullptr : found->second;
    }

    std::shared_ptr<Session> Remove(HANDLE handle)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = m_sessions.find(handle);
        if (found == m_sessions.end())
            return nullptr;
        std::shared_ptr<Session> session = std::move(found->second);
        m_sessions.erase(found);
        return session;
    }

private:
    mutable std::mutex m_lock;
    std::map<HANDLE, std::shared_ptr<Session>> m_sessions;
    uint32_t m_lastHandle = 0x100;
};

} // namespace outside::simcam
