// Timers: repetition, coalescing, KillTimer, timer procedures; on the Qt thread (timers woken by
// Qt) and on a thread of its own (timers checked by its GetMessage).
#include "WindowTestSupport.h"

#include "message/ThreadQueue.h"

#include <atomic>
#include <ostream>

using namespace user_test;

namespace {

// Runs the same timer checks on two kinds of thread, chosen by the test parameter. Test bodies are
// passed to OnThread, which calls them in place or on a new UiThread; windows and timers are made
// inside the body, so they belong to the thread that pumps them. Timer messages are counted in the
// shared log, or in two globals for the timer that has a procedure.
enum class TimerThread { Qt, Own };

// GoogleTest finds this overload through the enum's namespace and prints the name in place of a
// raw value.
void PrintTo(TimerThread thread, std::ostream* out)
{
    *out << (thread == TimerThread::Qt ? "QtThread" : "OwnThread");
}

class TimerTest : public UserTest, public ::testing::WithParamInterface<TimerThread> {
protected:
    // Runs fn on the thread under test.
    void OnThread(const std::function<void()>& fn)
    {
        if (GetParam() == TimerThread::Qt) {
            fn();
            return;
        }
        UiThread ui;
        ui.Run(fn);
    }
};

TEST_P(TimerTest, FiresRepeatedlyUntilKilled)
{
    // A failed ASSERT in the lambda leaves the lambda, not the test around it.
    OnThread([] {
        HWND hwnd = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10);
        ASSERT_EQ(SetTimer(hwnd, 5, 10, nullptr), 5u);
        ASSERT_TRUE(PumpUntil([&] { return Log().Count(hwnd, WM_TIMER) >= 3; }));
        for (auto& entry : Log().Entries()) {
            if (entry.message == WM_TIMER) {
                EXPECT_EQ(entry.wParam, 5u);
            }
        }
        ASSERT_TRUE(KillTimer(hwnd, 5));
        // Counted after KillTimer; the 80 ms that follow would fit eight more periods of 10 ms.
        size_t fired = Log().Count(hwnd, WM_TIMER);
        PumpFor(80ms);
        EXPECT_EQ(Log().Count(hwnd, WM_TIMER), fired);
        EXPECT_FALSE(KillTimer(hwnd, 5));
        DestroyWindow(hwnd);
    });
}

TEST_P(TimerTest, AtMostOneTimerMessageWaitsPerTimer)
{
    OnThread([] {
        HWND hwnd = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10);
        SetTimer(hwnd, 1, 10, nullptr);
        SetTimer(hwnd, 2, 10, nullptr);
        // Long enough for several periods without retrieving anything.
        auto until = std::chrono::steady_clock::now() + 60ms;
        // Spins instead of pumping, so about six periods pass per timer while nothing is taken
        // from the queue.
        while (std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        std::vector<WPARAM> ids;
        MSG msg{};
        while (PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE))
            ids.push_back(msg.wParam);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<WPARAM>{1, 2}));
        // KillTimer also takes back a WM_TIMER still waiting.
        until = std::chrono::steady_clock::now() + 20ms;
        // Two more periods, so that both timers are due again when they are killed.
        while (std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        KillTimer(hwnd, 1);
        KillTimer(hwnd, 2);
        EXPECT_FALSE(PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
        DestroyWindow(hwnd);
    });
}

// A timer procedure is a plain function without captures, so the test shares its state with it
// through globals.
std::atomic<int> g_procCalls{0};
std::atomic<UINT_PTR> g_procId{0};

void CALLBACK CountingTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD)
{
    if (!hwnd && message == WM_TIMER && id == g_procId)
        ++g_procCalls;
}

TEST_P(TimerTest, ThreadTimerCallsItsProcedureThroughDispatch)
{
    OnThread([] {
        g_procCalls = 0;
        // Without a window the id passed in is ignored and a new one is returned, which KillTimer
        // then needs.
        UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
        ASSERT_NE(id, 0u);
        // Must be set before pumping, since the procedure does not count calls with another id.
        g_procId = id;
        EXPECT_TRUE(PumpUntil([] { return g_procCalls >= 2; }));
        EXPECT_TRUE(KillTimer(nullptr, id));
    });
}

INSTANTIATE_TEST_SUITE_P(Threads, TimerTest, ::testing::Values(TimerThread::Qt, TimerThread::Own));

} // namespace
