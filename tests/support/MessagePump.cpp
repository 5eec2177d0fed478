// Message pumping for tests.
#include "testsupport/MessagePump.h"

#include "mfc/CWnd.h"
#include "win32/winuser.h"

namespace testsupport {

// Runs the message loop on behalf of tests, either until a condition holds or until the queue
// stays quiet. Both functions wait a few milliseconds when the queue is empty, so they neither
// spin nor miss a condition that changes without a message.
bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    MSG msg{};
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            // Tested after each message, so that later ones stay queued once the condition holds.
            if (done())
                return true;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

void PumpPendingMessages()
{
    MSG msg{};
    // Painting and peers answer in rounds: go on until a round finds nothing.
    for (int nQuiet = 0; nQuiet < 3;) {
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Three empty looks in a row are needed; one message starts the count again.
            nQuiet = 0;
            if (msg.message == WM_QUIT)
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        } else {
            ++nQuiet;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
        }
    }
}

} // namespace testsupport
