// Message queues: retrieval order, sends across threads, posting, quitting, hooks.
#include "WindowTestSupport.h"

#include "message/ThreadQueue.h"
#include "user/TestInput.h"
#include "win32/error.h"
#include "win32/sync.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>

using namespace user_test;

namespace {

class MessageQueueTest : public UserTest {};

// Waits until the thread's queue holds something of the kinds (QS_* flags).
bool WaitForQueued(DWORD thread, UINT kinds)
{
    // The deadline turns a message that never comes into a false result instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto queue = platform::user::QueueOfThread(thread);
        // As with GetQueueStatus, the high word tells what is in the queue now. The thread may
        // have no queue yet, so the pointer is checked first. Looking retrieves nothing, so the
        // order of the messages is left as it was.
        if (queue && (HIWORD(queue->Status(kinds)) & kinds))
            return true;
        std::this_thread::yield();
    }
    return false;
}

TEST_F(MessageQueueTest, RetrievalOrderIsSentPostedInputPaintTimer)
{
    HWND hwnd = Make(kLogClass, WS_POPUP | WS_VISIBLE, 300, 300, 50, 50);
    // The paint caused by showing the window is dealt with first, so the one seen later comes from
    // the InvalidateRect below.
    PumpUntil([&] { return !GetUpdateRect(hwnd, nullptr, FALSE); });
    SetTimer(hwnd, 9, 10, nullptr);
    // The timer must be due before anything else is queued. Otherwise it could come last merely
    // because it was late, not because of its rank.
    ASSERT_TRUE(WaitForQueued(GetCurrentThreadId(), QS_TIMER));
    InvalidateRect(hwnd, nullptr, FALSE);
    // The sources are set off in the reverse of the expected order, so arrival order cannot
    // produce the result. The point lies inside the window, which spans 300 to 350 both ways.
    platform::user::InjectMouse({310, 310}, platform::user::MouseAction::Move);
    PostMessageW(hwnd, WM_USER + 5, 0, 0);
    std::vector<UINT> order;
    MSG msg{};
    while (order.size() < 4 && PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) {
        // Other messages for the window are dispatched but not counted, as their number does not
        // matter here.
        if (msg.message == WM_USER + 5 || msg.message == WM_MOUSEMOVE || msg.message == WM_PAINT ||
            msg.message == WM_TIMER)
            order.push_back(msg.message);
        // WM_PAINT keeps coming back until the window is validated, which happens in its
        // procedure; without dispatching, the timer would never get its turn.
        DispatchMessageW(&msg);
    }
    KillTimer(hwnd, 9);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 5, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageQueueTest, SentMessagesAreAnsweredBeforePostedOnes)
{
    UiThread ui;
    HWND hwnd = nullptr;
    // A manual-reset event stays set, so it does not matter whether the window's thread is already
    // waiting when it is signalled.
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> holding{false};
    // The window belongs to the thread that creates it, so it is made on the other thread.
    ui.Run([&] { hwnd = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10); });
    // The window's thread is held inside the first message until the others wait for it.
    SetHandler(hwnd, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER + 1) {
            holding = true;
            WaitForSingleObject(go, 5000);
        }
        return std::nullopt;
    });
    Log().Clear();
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    PostMessageW(hwnd, WM_USER + 2, 0, 0);
    // From here on message 1 is being handled and message 2 is waiting behind it.
    ASSERT_TRUE(PumpUntil([&] { return holding.load(); }));
    LRESULT sent = -1;
    // The send blocks until it is answered, so it needs a thread of its own while this one opens
    // the gate.
    std::thread sender([&] { sent = SendMessageW(hwnd, WM_USER + 3, 0, 0); });
    // The gate opens only once the send is really waiting; earlier, message 2 could be retrieved
    // first and the order would prove nothing.
    ASSERT_TRUE(WaitForQueued(ui.Id(), QS_SENDMESSAGE));
    SetEvent(go);
    sender.join();
    EXPECT_EQ(sent, 0);
    // The sender returns as soon as message 3 is answered, when message 2 may still be queued. One
    // more trip through the window's thread comes before the log is read.
    ui.Run([] {});
    EXPECT_EQ(Log().Of({WM_USER + 1, WM_USER + 2, WM_USER + 3}, hwnd),
              (std::vector<UINT>{WM_USER + 1, WM_USER + 3, WM_USER + 2}));
    ui.Run([&] { DestroyWindow(hwnd); });
    CloseHandle(go);
}

TEST_F(MessageQueueTest, CrossThreadSendRunsOnTheOwnerAndReturnsItsResult)
{
    UiThread ui;
    HWND hwnd = nullptr;
    ui.Run([&] {
        hwnd = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10);
        SetHandler(hwnd, [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_USER)
                return static_cast<LRESULT>(wParam * 3);
            return std::nullopt;
        });
    });
    // The messages of the window's creation are dropped, so the entries checked below come from
    // the send.
    Log().Clear();
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 14, 0), 42);
    ASSERT_EQ(Log().Count(hwnd, WM_USER), 1u);
    for (auto& entry : Log().Entries()) {
        EXPECT_EQ(entry.thread, ui.Id());
        EXPECT_NE(entry.thread, GetCurrentThreadId());
    }
    ui.Run([&] { DestroyWindow(hwnd); });
}

TEST_F(MessageQueueTest, ThreadsSendingToEachOtherDoNotDeadlock)
{
    UiThread first;
    UiThread second;
    HWND a = nullptr;
    HWND b = nullptr;
    first.Run([&] { a = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10); });
    second.Run([&] { b = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10); });
    // a asks b, b asks a back while a is still waiting for b: a answers from inside its wait.
    SetHandler(a, [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // With 1 coming in, a sends 2 to b, b sends 3 back, a answers 30, b adds 1, and a passes
        // on 31.
        if (message == WM_USER)
            return SendMessageW(b, WM_USER, wParam + 1, 0);
        if (message == WM_USER + 1)
            return static_cast<LRESULT>(wParam * 10);
        return std::nullopt;
    });
    SetHandler(b, [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            return SendMessageW(a, WM_USER + 1, wParam + 1, 0) + 1;
        return std::nullopt;
    });
    DWORD_PTR result = 0;
    // The time limit makes a deadlock show as a failure instead of a hanging run.
    ASSERT_TRUE(SendMessageTimeoutW(a, WM_USER, 1, 0, SMTO_NORMAL, 5000, &result));
    EXPECT_EQ(result, 31u); // ((1 + 1) + 1) * 10 + 1
    first.Run([&] { DestroyWindow(a); });
    second.Run([&] { DestroyWindow(b); });
}

TEST_F(MessageQueueTest, SendsToAWindowWhoseThreadEndedFail)
{
    HWND orphan = nullptr;
    HWND pending = nullptr;
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] { orphan = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10); });
    owner.join();
    // The error is reset so that the code checked below can only come from the send.
    SetLastError(0);
    EXPECT_EQ(SendMessageW(orphan, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(IsWindow(orphan));
    // Posting fails as well, since the window went away with its thread.
    EXPECT_FALSE(PostMessageW(orphan, WM_USER, 0, 0));

    // A send already waiting when the thread ends fails instead of hanging.
    DWORD ownerId = 0;
    std::thread busy([&] {
        pending = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10);
        ownerId = GetCurrentThreadId();
        WaitForSingleObject(release, 5000); // never pumps
    });
    while (!pending)
        std::this_thread::yield();
    std::atomic<bool> finished{false};
    // Starts at a value other than 0, so the 0 checked below must come from the failed send.
    LRESULT sent = 1;
    std::thread sender([&] {
        sent = SendMessageW(pending, WM_USER, 0, 0);
        finished = true;
    });
    // The send must be waiting before the thread is let go; otherwise this would only repeat the
    // case of a window already gone.
    ASSERT_TRUE(WaitForQueued(ownerId, QS_SENDMESSAGE));
    SetEvent(release);
    busy.join();
    sender.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(sent, 0);
    CloseHandle(release);
}

TEST_F(MessageQueueTest, SendTimeoutGivesUpOnABusyThread)
{
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND hwnd = nullptr;
    std::thread busy([&] {
        hwnd = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10);
        WaitForSingleObject(release, 5000);
        MSG msg{};
        // Even a peek that removes nothing delivers waiting sends, so this is the moment when the
        // timed-out message could still wrongly reach the procedure.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // answers the withdrawn send: nothing
        DestroyWindow(hwnd);
    });
    while (!hwnd)
        std::this_thread::yield();
    DWORD_PTR result = 99;
    SetLastError(0);
    // The limit of 30 ms is far below the 5000 ms for which the owner may stay blocked.
    EXPECT_EQ(SendMessageTimeoutW(hwnd, WM_USER, 0, 0, SMTO_NORMAL, 30, &result), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    SetEvent(release);
    busy.join();
    // Read only after the join, when the owner has peeked and a late delivery would be in the log.
    EXPECT_EQ(Log().Count(hwnd, WM_USER), 0u);
    CloseHandle(release);
}

TEST_F(MessageQueueTest, QuitEndsGetMessageAfterThePostedMessages)
{
    std::vector<UINT> seen;
    int exitCode = -1;
    // The loop has a thread of its own, so the quit request does not end up in the queue of the
    // test's thread.
    std::thread loop([&] {
        PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);
        // This only marks the queue as quitting. WM_QUIT is produced when no posted message is
        // left, so the message posted after it is still retrieved.
        PostQuitMessage(3);
        PostThreadMessageW(GetCurrentThreadId(), WM_USER + 2, 0, 0);
        MSG msg{};
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            seen.push_back(msg.message);
        // GetMessageW returned 0 for WM_QUIT and left that message in msg, with the exit code in
        // wParam.
        exitCode = static_cast<int>(msg.wParam);
    });
    loop.join();
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(exitCode, 3);
}

TEST_F(MessageQueueTest, RegisteredMessagesAreStablePerName)
{
    UINT show = RegisterWindowMessageW(L"MOUSEPROGRESS-MOUSE-MESSAGE-SHOW");
    UINT hide = RegisterWindowMessageW(L"MOUSEPROGRESS-MOUSE-MESSAGE-HIDE");
    // Registered messages lie between 0xC000 and 0xFFFF, apart from the WM_USER range.
    EXPECT_GE(show, 0xC000u);
    EXPECT_LE(show, 0xFFFFu);
    EXPECT_NE(show, hide);
    // Names are compared without regard to case, so this spelling gives the same number.
    EXPECT_EQ(RegisterWindowMessageW(L"mouseprogress-mouse-message-show"), show);
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
}

// For this hook type lParam points to the message about to be returned, so a change made here is
// what the caller of PeekMessageW or GetMessageW sees.
LRESULT CALLBACK MarkingHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && msg->message == WM_USER + 7)
        msg->wParam = 77;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MessageQueueTest, GetMessageHookSeesAndChangesRetrievedMessages)
{
    HWND hwnd = Make(kLogClass, WS_POPUP, 0, 0, 10, 10);
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, MarkingHook, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    PostMessageW(hwnd, WM_USER + 7, 1, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, WM_USER + 7, WM_USER + 7, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 77u);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    // The same message is posted again: with the hook gone its wParam stays 1 instead of becoming
    // 77.
    PostMessageW(hwnd, WM_USER + 7, 1, 0);
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, WM_USER + 7, WM_USER + 7, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(MessageQueueTest, NestedLoopOnTheQtThreadKeepsQtEventsFlowing)
{
    HWND hwnd = Make(kLogClass, WS_POPUP, 0, 0, 10, 10);
    bool qtRan = false;
    SetHandler(hwnd, [&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER)
            return std::nullopt;
        // A modal loop inside a procedure: the Qt event below must run inside GetMessageW.
        QTimer::singleShot(0, [&qtRan, h] {
            // A zero timer fires only when Qt events are processed, and during the loop below
            // nothing but GetMessageW can do that.
            qtRan = true;
            PostMessageW(h, WM_USER + 1, 0, 0);
        });
        SetTimer(h, 1, 3000, nullptr); // ends the loop should the Qt event never come
        MSG msg{};
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
            // The message is dispatched before the loop ends, so a WM_TIMER that ended it would be
            // in the log.
            if (msg.hwnd == h && (msg.message == WM_USER + 1 || msg.message == WM_TIMER))
                break;
        }
        KillTimer(h, 1);
        return 5;
    });
    // A send to a window of the same thread calls its procedure directly, so the whole inner loop
    // runs within this call.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 5);
    EXPECT_TRUE(qtRan);
    // No timer message means that the Qt event ended the loop, not the fallback after 3 seconds.
    EXPECT_EQ(Log().Count(hwnd, WM_TIMER), 0u);
}

TEST_F(MessageQueueTest, QtEventLoopDispatchesMessagesPostedToMainThreadWindows)
{
    HWND hwnd = Make(kLogClass, WS_POPUP, 0, 0, 10, 10);
    QEventLoop loop;
    SetHandler(hwnd, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER + 9)
            loop.quit();
        return std::nullopt;
    });
    std::thread poster([&] { PostMessageW(hwnd, WM_USER + 9, 0, 0); });
    // The message is already queued when the Qt loop starts, so the loop must notice what was
    // posted before it ran.
    poster.join();
    // If the message never comes the loop ends with 1, which tells this apart from the 0 that
    // quit() gives.
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_EQ(Log().Count(hwnd, WM_USER + 9), 1u);
}

} // namespace
