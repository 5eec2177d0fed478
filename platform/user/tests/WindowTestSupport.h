// Helpers of the window-layer tests: a logging window class, pumping with deadlines, and a
// second user-interface thread with its own message loop.
#pragma once

#include "user/Application.h"
#include "win32/gdi.h"
#include "win32/thread.h"
#include "win32/winuser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace user_test {

using namespace std::chrono_literals;

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
};

// Every message the logging class's procedure sees. Thread-safe.
class MessageLog {
public:
    void Add(const Logged& entry)
    {
        std::lock_guard guard(m_lock);
        m_entries.push_back(entry);
    }
    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_entries.clear();
    }
    std::vector<Logged> Entries()
    {
        std::lock_guard guard(m_lock);
        return m_entries;
    }
    // The messages of the set, in order (all windows when hwnd is NULL).
    std::vector<UINT> Of(const std::set<UINT>& wanted, HWND hwnd = nullptr)
    {
        std::vector<UINT> out;
        for (auto& entry : Entries()) {
            if (wanted.count(entry.message) && (!hwnd || entry.hwnd == hwnd))
                out.push_back(entry.message);
        }
        return out;
    }
    size_t Count(HWND hwnd, UINT message)
    {
        size_t count = 0;
        for (auto& entry : Entries())
            count += entry.hwnd == hwnd && entry.message == message;
        return count;
    }

private:
    std::mutex m_lock;
    std::vector<Logged> m_entries;
};

MessageLog& Log();

// A handler returns a result to answer the message itself, or nothing for DefWindowProcW.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
void SetHandler(HWND hwnd, Handler handler);
// The handler of the next window this thread creates, from its first message on.
void SetNextHandler(Handler handler);

// "UserTestLog" (no class style), "UserTestLogDbl" (CS_DBLCLKS, arrow cursor, white brush),
// "UserTestLogOwnDC" (CS_OWNDC), registered once.
void RegisterClasses();
constexpr const wchar_t* kLogClass = L"UserTestLog";
constexpr const wchar_t* kDblClass = L"UserTestLogDbl";

HWND MakeWindow(const wchar_t* cls, DWORD style, int x, int y, int width, int height,
                HWND parent = nullptr, int id = 0, DWORD exStyle = 0, const wchar_t* title = L"");

// Dispatches the calling thread's messages until done() holds or the time runs out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);
// Dispatches the calling thread's messages for the given time.
void PumpFor(std::chrono::milliseconds time);

// A thread with its own message loop; Run executes a function there and waits for it.
class UiThread {
public:
    UiThread();
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    void Run(const std::function<void()>& fn);
    // Ends the loop and joins the thread.
    void Stop();
    DWORD Id() const { return m_id; }

private:
    std::thread m_thread;
    DWORD m_id = 0;
};

// Ensures the application, registers the classes and clears the log.
class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Windows made here are destroyed at the end of the test.
    HWND Make(const wchar_t* cls, DWORD style, int x, int y, int width, int height,
              HWND parent = nullptr, int id = 0, DWORD exStyle = 0, const wchar_t* title = L"");

private:
    std::vector<HWND> m_windows;
};

} // namespace user_test
