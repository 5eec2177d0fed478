// The source manager behind DSM_Entry: applications open it, list and open data sources by
// name, and talk to an opened source through it; sources send their notifications through it.
#pragma once

#include "SourceList.h"
#include "SourceSession.h"

#include <map>
#include <memory>

namespace platform::twain {

// One manager per process. Applications get a unique Id when they open the manager, sources
// when they are opened; Ids are never reused. Every triplet addressed to an opened source goes
// to its DS_Entry unchanged, except the callback registration, which the manager keeps. A
// source's notification (DAT_NULL) reaches the application at once through the callback it
// registered; without one it waits for the application's next MSG_PROCESSEVENT of that source,
// and a WM_NULL posted to the application's window wakes its message loop for it.
//
// Bound to the thread of the application: the protocol makes every call on that thread.
// Calls may nest (a source notifies while it serves an application's call); a source's
// library stays loaded until the outermost call that uses it has returned.
class CSourceManager {
public:
    static CSourceManager& Instance();

    TW_UINT16 Entry(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 dg, TW_UINT16 dat,
                    TW_UINT16 msg, TW_MEMREF data);
    // No application has the manager open and no source is open.
    bool Idle() const { return m_applications.empty() && m_sessions.empty(); }

private:
    struct Application {
        TW_IDENTITY identity{};
        HWND window = nullptr;
        std::vector<SourceFile> sources;
        size_t next = 0; // the position MSG_GETNEXT reports
    };
    using SessionPtr = std::shared_ptr<SourceSession>;

    TW_UINT16 Fail(TW_UINT16 condition);
    TW_UINT16 ManagerTriplet(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                             TW_MEMREF data);
    TW_UINT16 OpenManager(pTW_IDENTITY origin, TW_MEMREF data);
    TW_UINT16 CloseManager(pTW_IDENTITY origin);
    TW_UINT16 IdentityTriplet(pTW_IDENTITY origin, TW_UINT16 msg, pTW_IDENTITY identity);
    TW_UINT16 ListSource(Application& application, bool first, pTW_IDENTITY out);
    TW_UINT16 OpenSource(Application& application, pTW_IDENTITY origin, pTW_IDENTITY wanted);
    TW_UINT16 CloseSource(pTW_IDENTITY origin, pTW_IDENTITY source);
    TW_UINT16 SourceTriplet(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 dg,
                            TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    TW_UINT16 ProcessEvent(const SessionPtr& session, pTW_IDENTITY origin, TW_MEMREF data);
    TW_UINT16 Notify(const SessionPtr& session, TW_UINT16 msg);
    // The identity the listed source gets for the application: the session's when it is open.
    TW_IDENTITY ListedIdentity(const SourceFile& source) const;
    const SourceFile* ChooseSource(Application& application, const TW_IDENTITY& wanted);

    Application* FindApplication(const TW_IDENTITY* identity);
    SessionPtr FindSession(TW_UINT32 id) const;
    SessionPtr FindSessionByPath(const std::wstring& path) const;
    TW_UINT32 NewId() { return ++m_lastId; }

    std::map<TW_UINT32, Application> m_applications;
    std::map<TW_UINT32, SessionPtr> m_sessions;
    TW_UINT32 m_lastId = 0;
    TW_UINT16 m_condition = TWCC_SUCCESS;
};

} // namespace platform::twain
