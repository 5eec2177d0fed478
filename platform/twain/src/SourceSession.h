// One data source opened by an application.
#pragma once

#include "twain/TwainTypes.h"

#include "win32/window.h"

#include <deque>
#include <string>

namespace platform::twain {

// An opened source: its library (loaded for the session, unloaded with the last reference),
// its entry point and the identity under which the manager opened it, the application that
// opened it, and the two ways its notifications reach that application: the callback the
// application registered, else its window, with the notifications that wait for the
// application's next MSG_PROCESSEVENT. Bound to the application's thread.
class SourceSession {
public:
    SourceSession(std::wstring path, HMODULE module, DSENTRYPROC entry, const TW_IDENTITY& identity,
                  TW_UINT32 application);
    ~SourceSession();
    SourceSession(const SourceSession&) = delete;
    SourceSession& operator=(const SourceSession&) = delete;

    TW_UINT16 Call(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                   TW_MEMREF data) const
    {
        return m_entry(origin, dg, dat, msg, data);
    }

    const std::wstring& Path() const { return m_path; }
    TW_IDENTITY& Identity() { return m_identity; }
    TW_UINT32 Id() const { return m_identity.Id; }
    TW_UINT32 Application() const { return m_application; }

    void SetCallback(DSMENTRYPROC callback) { m_callback = callback; }
    DSMENTRYPROC Callback() const { return m_callback; }
    void SetWindow(HWND window) { m_window = window; }
    HWND Window() const { return m_window; }

    void QueueNotification(TW_UINT16 message) { m_pending.push_back(message); }
    // The oldest waiting notification, or false when none waits.
    bool TakeNotification(TW_UINT16* message);

private:
    std::wstring m_path;
    HMODULE m_module;
    DSENTRYPROC m_entry;
    TW_IDENTITY m_identity;
    TW_UINT32 m_application;
    DSMENTRYPROC m_callback = nullptr;
    HWND m_window = nullptr;
    std::deque<TW_UINT16> m_pending;
};

} // namespace platform::twain
