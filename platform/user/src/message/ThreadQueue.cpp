// Per-thread message queues.
#include "message/ThreadQueue.h"

#include "message/MessageDispatch.h"
#include "window/WindowTable.h"

#include "win32/sync.h"
#include "win32/thread.h"
#include "win32/time.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace platform::user {

namespace {

// The function that WakeLocked calls for the Qt thread's queue. It is atomic because SetQtWakeHook
// stores it without a lock while any pushing thread may load it.
std::atomic<void (*)()> g_qtWakeHook{nullptr};

// Maps thread ids to queues. The pointers are weak, so a lookup never keeps a queue alive;
// ownership stays with the thread's QueueHolder and whoever holds a shared_ptr for the moment.
struct QueueRegistry {
    std::mutex lock;
    std::map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry()
{
    // Allocated once and never freed, so it still exists for QueueHolder destructors that run late
    // in process exit.
    static QueueRegistry* registry = new QueueRegistry;
    return *registry;
}

// Ends the thread's queue when the thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder()
    {
        if (!queue)
            return;
        // Shutdown comes first: it refuses new pushes and fails the waiting senders before the
        // windows go. The registry lock is taken last and not around Shutdown, because
        // QueueOfThread takes a queue's lock while holding the registry's.
        queue->Shutdown();
        DestroyWindowsOfThread(queue->ThreadId());
        std::lock_guard guard(Registry().lock);
        Registry().queues.erase(queue->ThreadId());
    }
};

thread_local QueueHolder t_holder;

DWORD StatusBitOf(UINT message, bool input)
{
    if (!input)
        return QS_POSTMESSAGE;
    if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE)
        return QS_MOUSEMOVE;
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        return QS_KEY;
    // Whatever input is neither a move nor a key counts as a button, the wheel included.
    return QS_MOUSEBUTTON;
}

// Needs the table lock for the ancestor check. A null filter window accepts everything, and
// (HWND)-1 accepts only entries that have no window.
bool InFilterWindow(const MessageFilter& filter, HWND hwnd)
{
    if (!filter.hwnd)
        return true;
    if (filter.hwnd == reinterpret_cast<HWND>(-1))
        return hwnd == nullptr;
    return hwnd == filter.hwnd || IsAncestorLocked(filter.hwnd, hwnd);
}

bool IsLiveWindowLocked(HWND hwnd)
{
    auto window = WindowTable::Instance().Find(hwnd);
    return window && window->state != WindowState::Dead;
}

const MSG& MessageOf(const MSG& msg)
{
    return msg;
}

const MSG& MessageOf(const QueuedInput& input)
{
    return input.msg;
}

// The first entry the filter accepts (removed when remove); entries for windows destroyed
// since they were queued are dropped on the way. Table lock held.
template <class Entry>
std::optional<Entry> TakeFirstLocked(std::deque<Entry>& from, const MessageFilter& filter,
                                     bool remove)
{
    for (auto it = from.begin(); it != from.end();) {
        const MSG& msg = MessageOf(*it);
        if (msg.hwnd && !IsLiveWindowLocked(msg.hwnd)) {
            it = from.erase(it);
            continue;
        }
        if (filter.Accepts(msg.message) && InFilterWindow(filter, msg.hwnd)) {
            // Copied before the erase, which destroys the entry and invalidates the iterator.
            Entry taken = *it;
            if (remove)
                from.erase(it);
            return taken;
        }
        ++it;
    }
    return std::nullopt;
}

} // namespace

bool MessageFilter::Accepts(UINT message) const
{
    // Only the pair 0, 0 means no limit. With min 0x100 and max 0 the range is empty and nothing
    // passes.
    if (min == 0 && max == 0)
        return true;
    return message >= min && message <= max;
}

ThreadQueue::ThreadQueue(DWORD threadId) : m_threadId(threadId)
{
    // Auto-reset and initially unset: one satisfied wait consumes the signal.
    m_wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

ThreadQueue::~ThreadQueue()
{
    if (m_wakeEvent)
        CloseHandle(m_wakeEvent);
}

bool ThreadQueue::Alive()
{
    std::lock_guard guard(m_lock);
    return m_alive;
}

void ThreadQueue::SetQtThread(bool qtThread)
{
    std::lock_guard guard(m_lock);
    m_qtThread = qtThread;
}

void ThreadQueue::SetQtWakeHook(void (*hook)())
{
    g_qtWakeHook = hook;
}

// Every producer ends here with m_lock held. The counter makes WaitForInput return even when the
// push came before the wait began, the condition variable wakes waits inside this class, and the
// event wakes waits on handles. The hook also runs under m_lock, which is not recursive, so it
// must not call back into this queue's locking methods.
void ThreadQueue::WakeLocked()
{
    ++m_pushes;
    m_changed.notify_all();
    if (m_wakeEvent)
        SetEvent(m_wakeEvent);
    if (m_qtThread) {
        if (auto hook = g_qtWakeHook.load())
            hook();
    }
}

bool ThreadQueue::PushSent(const std::shared_ptr<SentCall>& call)
{
    std::lock_guard guard(m_lock);
    if (!m_alive)
        return false;
    m_sent.push_back(call);
    m_newBits |= QS_SENDMESSAGE;
    WakeLocked();
    return true;
}

bool ThreadQueue::PushPosted(const MSG& msg)
{
    std::lock_guard guard(m_lock);
    if (!m_alive)
        return false;
    m_posted.push_back(msg);
    m_newBits |= QS_POSTMESSAGE;
    WakeLocked();
    return true;
}

// Only the newest queued entry is considered for replacement, so a button press between two moves
// keeps both moves and their order. The replacement takes the new key states along with the new
// position.
bool ThreadQueue::PushInput(const MSG& msg, const KeyStates& keys)
{
    std::lock_guard guard(m_lock);
    if (!m_alive)
        return false;
    // Mouse moves coalesce as on Windows: a newer move replaces one not yet retrieved.
    if (msg.message == WM_MOUSEMOVE && !m_input.empty() &&
        m_input.back().msg.message == WM_MOUSEMOVE && m_input.back().msg.hwnd == msg.hwnd) {
        m_input.back() = QueuedInput{msg, keys};
    } else {
        m_input.push_back(QueuedInput{msg, keys});
    }
    m_newBits |= StatusBitOf(msg.message, true);
    WakeLocked();
    return true;
}

// Quit is a flag and not an entry in m_posted, which lets Retrieve hand out the posted messages
// first. A second call before retrieval just overwrites the exit code.
void ThreadQueue::PostQuit(int exitCode)
{
    std::lock_guard guard(m_lock);
    m_quit = true;
    m_quitCode = exitCode;
    WakeLocked();
}

void ThreadQueue::AddPaintWindow(HWND hwnd)
{
    std::lock_guard guard(m_lock);
    // A window is listed once however often it is invalidated; a repeat neither wakes the thread
    // nor sets QS_PAINT again.
    if (std::find(m_paint.begin(), m_paint.end(), hwnd) != m_paint.end())
        return;
    m_paint.push_back(hwnd);
    m_newBits |= QS_PAINT;
    WakeLocked();
}

void ThreadQueue::RemovePaintWindow(HWND hwnd)
{
    std::lock_guard guard(m_lock);
    std::erase(m_paint, hwnd);
}

// A timer is identified by window and id together, and setting an existing one restarts its
// period. Periods outside the limits are clamped, so 0 becomes USER_TIMER_MINIMUM. The wake
// matters for a thread already blocked in WaitForInput, whose deadline was computed without this
// timer.
void ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC proc)
{
    std::lock_guard guard(m_lock);
    period = std::clamp<UINT>(period, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    SteadyTime due = std::chrono::steady_clock::now() + std::chrono::milliseconds(period);
    for (auto& timer : m_timers) {
        if (timer.hwnd == hwnd && timer.id == id) {
            timer.period = period;
            timer.proc = proc;
            timer.due = due;
            WakeLocked();
            return;
        }
    }
    m_timers.push_back(TimerEntry{hwnd, id, period, proc, due, false});
    WakeLocked();
}

UINT_PTR ThreadQueue::NewTimerId()
{
    std::lock_guard guard(m_lock);
    // Ids the system chooses stay clear of the small ids programs pick for their own timers.
    return 0x7FFF0000u + m_nextTimerId++;
}

// A waiting WM_TIMER exists only as the entry's pending flag, so removing the entry also cancels a
// tick that was due but not yet retrieved.
bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard guard(m_lock);
    return std::erase_if(m_timers, [&](const TimerEntry& timer) {
               return timer.hwnd == hwnd && timer.id == id;
           }) > 0;
}

void ThreadQueue::KillWindowTimers(HWND hwnd)
{
    std::lock_guard guard(m_lock);
    std::erase_if(m_timers, [&](const TimerEntry& timer) { return timer.hwnd == hwnd; });
}

std::optional<SteadyTime> ThreadQueue::NextTimerDue()
{
    std::lock_guard guard(m_lock);
    std::optional<SteadyTime> next;
    for (auto& timer : m_timers) {
        // Pending timers are skipped: their due time may already have passed, and counting it
        // would make WaitForInput return at once again and again.
        if (!timer.pending && (!next || timer.due < *next))
            next = timer.due;
    }
    return next;
}

// Takes the oldest call off the queue under the lock, then handles it with no queue lock held,
// since the window procedure may itself send, post or set timers on this queue. Once popped, the
// call can no longer be withdrawn.
bool ThreadQueue::AnswerOneSend()
{
    std::shared_ptr<SentCall> call;
    {
        std::lock_guard guard(m_lock);
        if (m_sent.empty())
            return false;
        call = m_sent.front();
        m_sent.pop_front();
    }
    {
        auto sender = call->sender.lock();
        if (sender) {
            // The call's flags belong to the sender's lock, not this queue's, because the sender
            // reads them while waiting on its own queue.
            std::lock_guard guard(sender->m_lock);
            call->started = true;
        }
    }
    HandleSentCall(call);
    return true;
}

void ThreadQueue::AnswerSends()
{
    while (AnswerOneSend()) {
    }
}

void ThreadQueue::Complete(const std::shared_ptr<SentCall>& call, LRESULT result, bool failed)
{
    auto sender = call->sender.lock();
    if (!sender) {
        call->done = true;
        return;
    }
    std::lock_guard guard(sender->m_lock);
    // The first completion wins; a later one must not change a result the sender may already be
    // reading.
    if (call->done)
        return;
    call->result = result;
    call->failed = failed;
    call->done = true;
    sender->m_changed.notify_all();
}

// Being still in m_sent is the proof that the call has not begun. False means the receiver has
// taken it, or the queue was shut down, so the caller cannot assume that the message will go
// unhandled.
bool ThreadQueue::Withdraw(const std::shared_ptr<SentCall>& call)
{
    std::lock_guard guard(m_lock);
    auto it = std::find(m_sent.begin(), m_sent.end(), call);
    if (it == m_sent.end())
        return false;
    m_sent.erase(it);
    return true;
}

// Table lock and queue lock held. WM_PAINT is made up on demand and the window stays listed, so
// the message comes back on each pass until the window's update region is empty and internalPaint
// is clear.
bool ThreadQueue::TakePaintLocked(MSG* msg, const MessageFilter& filter)
{
    if (!filter.Accepts(WM_PAINT))
        return false;
    // Dropping vanished and fully painted windows first also guarantees that the Find calls below
    // succeed, as the table lock is held throughout.
    std::erase_if(m_paint, [](HWND hwnd) {
        auto window = WindowTable::Instance().Find(hwnd);
        return !window || window->state == WindowState::Dead ||
               (window->update.isEmpty() && !window->internalPaint);
    });
    for (HWND hwnd : m_paint) {
        // A hidden window keeps its update region until it is shown, as on Windows.
        auto window = WindowTable::Instance().Find(hwnd);
        if (!InFilterWindow(filter, hwnd) || !IsVisibleLocked(*window))
            continue;
        // Parents paint before their children.
        HWND chosen = hwnd;
        // Climbs to the topmost listed ancestor. With a grandchild, its parent and the top window
        // listed in that order, chosen moves from the first to the second to the third.
        for (HWND other : m_paint) {
            if (other != chosen && IsAncestorLocked(other, chosen) &&
                InFilterWindow(filter, other) &&
                IsVisibleLocked(*WindowTable::Instance().Find(other)))
                chosen = other;
        }
        *msg = MSG{chosen, WM_PAINT, 0, 0, GetTickCount(), {}};
        return true;
    }
    return false;
}

// Each timer has at most one tick waiting, and the next due time counts from now, so missed
// periods are not made up. A 100 ms timer due at 1000 but checked at 1350 yields one tick and is
// next due at 1450.
void ThreadQueue::FireDueTimersLocked(SteadyTime now)
{
    for (auto& timer : m_timers) {
        if (!timer.pending && now >= timer.due) {
            timer.pending = true;
            timer.due = now + std::chrono::milliseconds(timer.period);
        }
    }
}

bool ThreadQueue::TakeTimerLocked(MSG* msg, const MessageFilter& filter, bool remove)
{
    if (!filter.Accepts(WM_TIMER))
        return false;
    FireDueTimersLocked(std::chrono::steady_clock::now());
    for (auto& timer : m_timers) {
        if (!timer.pending || !InFilterWindow(filter, timer.hwnd))
            continue;
        if (timer.hwnd && !IsLiveWindowLocked(timer.hwnd))
            continue;
        *msg = MSG{timer.hwnd,     WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc),
                   GetTickCount(), {}};
        if (remove)
            timer.pending = false;
        return true;
    }
    return false;
}

bool ThreadQueue::Retrieve(MSG* msg, const MessageFilter& filter, bool remove)
{
    // Must precede both locks, because answering a send runs window procedures.
    AnswerSends();
    auto tableLock = WindowTable::Instance().Lock();
    std::lock_guard guard(m_lock);
    // Marks all pushes so far as seen. One arriving after this pass makes m_pushes differ from
    // m_seen, so the following WaitForInput does not sleep through it.
    m_seen = m_pushes;
    m_lastWasInput = false;
    if (auto posted = TakeFirstLocked(m_posted, filter, remove)) {
        *msg = *posted;
        return true;
    }
    if (m_quit && filter.Accepts(WM_QUIT)) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, GetTickCount(), {}};
        if (remove)
            m_quit = false;
        return true;
    }
    if (auto input = TakeFirstLocked(m_input, filter, remove)) {
        *msg = input->msg;
        m_lastWasInput = true;
        m_lastInputKeys = input->keys;
        return true;
    }
    if (TakePaintLocked(msg, filter))
        return true;
    return TakeTimerLocked(msg, filter, remove);
}

// Only waits: a send or a due timer ends the wait, and the next Retrieve handles it. The earlier
// of deadline and next timer counts. NextTimerDue locks m_lock itself, so it has to run before the
// lock is taken here.
void ThreadQueue::WaitForInput(std::optional<SteadyTime> deadline)
{
    auto timerDue = NextTimerDue();
    if (timerDue && (!deadline || *timerDue < *deadline))
        deadline = timerDue;
    std::unique_lock lock(m_lock);
    // m_sent is checked separately because a send pushed between AnswerSends and the counter
    // update in Retrieve is already counted as seen.
    auto ready = [this] { return !m_sent.empty() || m_pushes != m_seen || !m_alive; };
    if (deadline)
        m_changed.wait_until(lock, *deadline, ready);
    else
        m_changed.wait(lock, ready);
}

// Called on the sender's own queue, whose lock guards call.done and whose condition Complete
// signals. Answering sends meanwhile keeps two threads that send to each other from deadlocking.
bool ThreadQueue::WaitForReply(SentCall& call, std::optional<SteadyTime> deadline)
{
    std::unique_lock lock(m_lock);
    while (!call.done) {
        if (!m_sent.empty()) {
            // AnswerOneSend takes m_lock itself and runs a window procedure, so the lock is
            // released around it; done is then checked afresh.
            lock.unlock();
            AnswerOneSend();
            lock.lock();
            continue;
        }
        if (deadline) {
            // A reply or a new send that arrives just as the time runs out still counts, so a
            // timeout is reported only when neither is there.
            if (m_changed.wait_until(lock, *deadline) == std::cv_status::timeout && !call.done &&
                m_sent.empty())
                return false;
        } else {
            m_changed.wait(lock);
        }
    }
    return true;
}

// The high word tells what is waiting now, the low word what was added since the last query, and
// only the queried bits are cleared. With one posted message and QS_POSTMESSAGE (0x0008) asked
// for, the first call returns 0x00080008 and the next 0x00080000 while the message stays queued.
DWORD ThreadQueue::Status(UINT flags)
{
    auto tableLock = WindowTable::Instance().Lock();
    std::lock_guard guard(m_lock);
    FireDueTimersLocked(std::chrono::steady_clock::now());
    DWORD now = 0;
    if (!m_sent.empty())
        now |= QS_SENDMESSAGE;
    if (!m_posted.empty() || m_quit)
        now |= QS_POSTMESSAGE;
    for (auto& input : m_input)
        now |= StatusBitOf(input.msg.message, true);
    if (!m_paint.empty())
        now |= QS_PAINT;
    for (auto& timer : m_timers) {
        if (timer.pending)
            now |= QS_TIMER;
    }
    DWORD added = m_newBits & flags;
    m_newBits &= ~flags;
    return ((now & flags) << 16) | added;
}

HANDLE ThreadQueue::WakeEvent()
{
    return m_wakeEvent;
}

void ThreadQueue::Shutdown()
{
    // The calls are moved out and completed after m_lock is released, because Complete locks the
    // sender's queue. Holding both could deadlock two ending threads that had sent to each other.
    std::deque<std::shared_ptr<SentCall>> pending;
    {
        std::lock_guard guard(m_lock);
        m_alive = false;
        pending.swap(m_sent);
        m_posted.clear();
        m_input.clear();
        m_timers.clear();
        m_paint.clear();
    }
    for (auto& call : pending)
        Complete(call, 0, true);
}

std::shared_ptr<ThreadQueue> CurrentQueue()
{
    if (!t_holder.queue) {
        DWORD id = GetCurrentThreadId();
        t_holder.queue = std::make_shared<ThreadQueue>(id);
        std::lock_guard guard(Registry().lock);
        Registry().queues[id] = t_holder.queue;
    }
    return t_holder.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId)
{
    std::lock_guard guard(Registry().lock);
    auto it = Registry().queues.find(threadId);
    if (it == Registry().queues.end())
        return nullptr;
    auto queue = it->second.lock();
    // A queue can outlive its thread through other shared pointers, so the alive flag is checked
    // as well as the pointer.
    return queue && queue->Alive() ? queue : nullptr;
}

} // namespace platform::user
