// A thread's message queue: sends waiting to be answered, posted messages, input, the quit flag,
// windows that need painting and the thread's timers.
//
// Thread-safe. Any thread may push; only the owning thread retrieves and answers sends. Lock
// order: the table lock (WindowTable::Lock) before the queue lock; the queue lock is never held
// while a window procedure runs.
#pragma once

#include "win32/message.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::user {

using SteadyTime = std::chrono::steady_clock::time_point;

class ThreadQueue;

// A message sent from another thread (or a task for the owning thread), waiting to be handled.
// The sender waits on its own queue until done is set.
struct SentCall {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<void()> task;        // runs instead of a message when set
    std::weak_ptr<ThreadQueue> sender; // empty for a call nobody waits for
    // Guarded by the sender queue's lock (or by the receiver's when there is no sender).
    bool started = false;
    bool done = false;
    bool failed = false;
    LRESULT result = 0;
};

// The key and button states (bit 7: down) at the time an input message was queued. The thread
// that retrieves the message sees them through GetKeyState, as on Windows, however the keys
// changed since.
using KeyStates = std::array<BYTE, 256>;

struct QueuedInput {
    MSG msg{};
    KeyStates keys{};
};

struct TimerEntry {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC proc = nullptr;
    SteadyTime due{};
    bool pending = false; // a WM_TIMER waits in the queue
};

// Which messages a retrieval accepts.
struct MessageFilter {
    HWND hwnd = nullptr; // NULL: all; (HWND)-1: thread messages only; else it and its children
    UINT min = 0;
    UINT max = 0;
    bool Accepts(UINT message) const;
};

class ThreadQueue : public std::enable_shared_from_this<ThreadQueue> {
public:
    explicit ThreadQueue(DWORD threadId);
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    DWORD ThreadId() const { return m_threadId; }
    bool Alive();
    void SetQtThread(bool qtThread);
    bool IsQtThread() const { return m_qtThread; }

    // Producers; each returns false when the thread has ended.
    bool PushSent(const std::shared_ptr<SentCall>& call);
    bool PushPosted(const MSG& msg);
    bool PushInput(const MSG& msg, const KeyStates& keys);
    void PostQuit(int exitCode);
    void AddPaintWindow(HWND hwnd);
    void RemovePaintWindow(HWND hwnd);

    // Timers of this queue.
    void SetTimer(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC proc);
    UINT_PTR NewTimerId();
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void KillWindowTimers(HWND hwnd);
    std::optional<SteadyTime> NextTimerDue();

    // Owning thread only. Answers one waiting send; false when there was none.
    bool AnswerOneSend();
    void AnswerSends();
    // One retrieval pass in the order sends > posted > quit > input > paint > timer. Sends are
    // answered first. True with *msg filled when a message was found (removed when remove).
    bool Retrieve(MSG* msg, const MessageFilter& filter, bool remove);
    // Whether the last message Retrieve found came from the input queue, and the key states
    // queued with it (owning thread only).
    bool LastWasInput() const { return m_lastWasInput; }
    const KeyStates& LastInputKeys() const { return m_lastInputKeys; }
    // Blocks until something is pushed, a timer falls due or deadline passes, answering sends.
    void WaitForInput(std::optional<SteadyTime> deadline);
    // Waits for call to be done, answering sends to this thread meanwhile; false on timeout.
    bool WaitForReply(SentCall& call, std::optional<SteadyTime> deadline);
    // Marks a call done and wakes its sender.
    static void Complete(const std::shared_ptr<SentCall>& call, LRESULT result, bool failed);
    // Withdraws a call that has not started; true when it was withdrawn.
    bool Withdraw(const std::shared_ptr<SentCall>& call);

    // The kinds of messages waiting (QS_* bits) and the ones added since the last call.
    DWORD Status(UINT flags);
    // A waitable event set whenever something is pushed (for MsgWaitForMultipleObjects).
    HANDLE WakeEvent();

    // The thread has ended: fails waiting sends and refuses new ones.
    void Shutdown();

    // Called (from any thread) when something is pushed to the Qt thread's queue.
    static void SetQtWakeHook(void (*hook)());

private:
    void WakeLocked();
    bool TakePaintLocked(MSG* msg, const MessageFilter& filter);
    bool TakeTimerLocked(MSG* msg, const MessageFilter& filter, bool remove);
    void FireDueTimersLocked(SteadyTime now);

    const DWORD m_threadId;
    bool m_qtThread = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_alive = true;
    std::deque<std::shared_ptr<SentCall>> m_sent;
    std::deque<MSG> m_posted;
    std::deque<QueuedInput> m_input;
    bool m_quit = false;
    int m_quitCode = 0;
    std::vector<HWND> m_paint;
    std::vector<TimerEntry> m_timers;
    UINT_PTR m_nextTimerId = 1;
    DWORD m_newBits = 0;
    uint64_t m_pushes = 0; // counts pushes; m_seen is the count the last retrieval saw
    uint64_t m_seen = 0;
    bool m_lastWasInput = false;
    KeyStates m_lastInputKeys{};
    HANDLE m_wakeEvent = nullptr;
};

// The calling thread's queue, created on first use. Ends with the thread.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The queue of a thread, or nullptr when it has none (or ended).
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);

} // namespace platform::user
