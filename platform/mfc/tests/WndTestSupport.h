// Helpers of the window-class tests: the Qt application and the dialog hook for each test, the
// tests' resource module, pumping with a deadline, and a top-level parent window.
#pragma once

#include "mfc/AfxWin.h"

#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/file.h"
#include "win32/module.h"
#include "win32/sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace mfc_test {

using namespace std::chrono_literals;

// Dispatches the calling thread's messages until done() holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    MSG msg{};
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            if (done())
                return true;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

// The Qt application, a strict dialog hook (unanswered dialogs end at once) and, on request,
// the tests' resource module as the class library's resource module.
class WndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(platform::user::EnsureApplication(), nullptr); }
    void TearDown() override
    {
        if (m_hResources) {
            AfxSetResourceHandle(nullptr);
            ::FreeLibrary(m_hResources);
        }
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
    }

    // Loads the dialogs, menus and strings of the tests (tests/resources/MfcWndTest.rcs).
    void UseTestResources()
    {
        m_hResources = ::LoadLibraryW(L"MfcWndTestResources.dll");
        ASSERT_NE(m_hResources, nullptr) << "libMfcWndTestResources.so not in the program folder";
        AfxSetResourceHandle(m_hResources);
    }

    // A visible top-level window of the class library's default class.
    static BOOL CreateTopLevel(CWnd& wnd, int width = 400, int height = 300)
    {
        return wnd.CreateEx(0, AfxRegisterWndClass(0), L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            50, 50, width, height, nullptr, nullptr);
    }

    platform::user::DialogHookScope m_hook;
    HMODULE m_hResources = nullptr;
};

} // namespace mfc_test
