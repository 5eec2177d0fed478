// A log of chosen backend calls that a test's stand-in entries write (from the test's thread and
// from stream threads, so it has a lock) and the test reads back by entry name.
// Thread context: any thread.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace cameratest {

// One logged call: the entry's name and its int arguments after the handle.
struct LoggedCall {
    std::string name;
    std::vector<int> args;
};

class CallLog {
public:
    void Add(const char* pszName, std::vector<int> args)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back({pszName, std::move(args)});
    }

    // The calls of one entry, oldest first.
    std::vector<LoggedCall> Calls(const std::string& name) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<LoggedCall> calls;
        for (const LoggedCall& call : m_calls)
            if (call.name == name)
                calls.push_back(call);
        return calls;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<LoggedCall> m_calls;
};

} // namespace cameratest
