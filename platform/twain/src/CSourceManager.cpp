// The source manager: its own triplets (opening the manager, listing, opening and closing
// sources, its status), the routing of every other triplet to the opened source, and the
// delivery of the sources' notifications.
#include "CSourceManager.h"

#include "win32/message.h"
#include "win32/module.h"

#include <cstring>

namespace platform::twain {

namespace {

// A plain pointer has no destructor of its own, so ReleaseIdleManager alone decides whether the
// manager is deleted at unload.
CSourceManager* g_pManager = nullptr; // made at the first call

// When the library is unloaded, an idle manager goes with it, so nothing of it stays behind.
// One that still serves an application (a program that ends without closing its source) is left
// as it is: at process exit its sources' libraries may already be finalised.
__attribute__((destructor)) void ReleaseIdleManager()
{
    if (g_pManager != nullptr && g_pManager->Idle()) {
        delete g_pManager;
        g_pManager = nullptr;
    }
}

} // namespace

// Makes the manager on first use and returns the same one until ReleaseIdleManager deletes it.
CSourceManager& CSourceManager::Instance()
{
    if (g_pManager == nullptr) {
        g_pManager = new CSourceManager;
    }
    return *g_pManager;
}

// Keeps the reason for a later DAT_STATUS call, since the return code can say only that the call
// failed. Callers return its result directly.
TW_UINT16 CSourceManager::Fail(TW_UINT16 condition)
{
    m_condition = condition;
    return TWRC_FAILURE;
}

// Routes by identity: an origin whose Id belongs to an open session is a source, a null
// destination means the manager itself, and the rest goes to a source. Applications and sessions
// both take their Id from NewId, and the first test relies on the two never sharing one.
TW_UINT16 CSourceManager::Entry(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 dg,
                                TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    if (origin == nullptr) {
        return Fail(TWCC_BADVALUE);
    }
    if (SessionPtr sender = FindSession(origin->Id)) {
        // A source speaks only to tell its application something.
        if (dg == DG_CONTROL && dat == DAT_NULL) {
            return Notify(sender, msg);
        }
        return Fail(TWCC_BADPROTOCOL);
    }
    if (destination == nullptr) {
        return ManagerTriplet(origin, dg, dat, msg, data);
    }
    return SourceTriplet(origin, destination, dg, dat, msg, data);
}

TW_UINT16 CSourceManager::ManagerTriplet(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat,
                                         TW_UINT16 msg, TW_MEMREF data)
{
    if (dg != DG_CONTROL) {
        return Fail(TWCC_BADPROTOCOL);
    }
    // The status is answered before the condition is cleared below; otherwise the query would wipe
    // out the very reason it asks for.
    if (dat == DAT_STATUS) {
        if (msg != MSG_GET) {
            return Fail(TWCC_BADPROTOCOL);
        }
        auto* status = static_cast<pTW_STATUS>(data);
        if (status == nullptr) {
            return Fail(TWCC_BADVALUE);
        }
        status->ConditionCode = m_condition;
        status->Reserved = 0;
        // Reading the condition uses it up: a second query in a row returns TWCC_SUCCESS.
        m_condition = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    // Every other control triplet to the manager starts without the reason of an earlier failure.
    m_condition = TWCC_SUCCESS;
    if (dat == DAT_PARENT) {
        if (msg == MSG_OPENDSM) {
            return OpenManager(origin, data);
        }
        if (msg == MSG_CLOSEDSM) {
            return CloseManager(origin);
        }
        return Fail(TWCC_BADPROTOCOL);
    }
    if (dat == DAT_IDENTITY) {
        return IdentityTriplet(origin, msg, static_cast<pTW_IDENTITY>(data));
    }
    return Fail(TWCC_BADPROTOCOL);
}

// The data is a pointer to the window handle, not the handle itself. An application whose Id is
// already known is refused, so opening twice does not replace its record.
TW_UINT16 CSourceManager::OpenManager(pTW_IDENTITY origin, TW_MEMREF data)
{
    if (data == nullptr) {
        return Fail(TWCC_BADVALUE);
    }
    if (FindApplication(origin) != nullptr) {
        return Fail(TWCC_SEQERROR);
    }
    Application application;
    // The Id goes into the caller's record before the copy is made, so the stored identity carries
    // it too, and the caller must present it in every later call.
    origin->Id = NewId();
    application.identity = *origin;
    application.window = *static_cast<HWND*>(data);
    m_applications[origin->Id] = application;
    return TWRC_SUCCESS;
}

TW_UINT16 CSourceManager::CloseManager(pTW_IDENTITY origin)
{
    Application* application = FindApplication(origin);
    if (application == nullptr) {
        return Fail(TWCC_SEQERROR);
    }
    // An application cannot leave while it owns a session, because Notify would no longer find a
    // receiver for that session.
    for (const auto& [id, session] : m_sessions) {
        if (session->Application() == origin->Id) {
            return Fail(TWCC_SEQERROR);
        }
    }
    m_applications.erase(origin->Id);
    return TWRC_SUCCESS;
}

TW_UINT16 CSourceManager::IdentityTriplet(pTW_IDENTITY origin, TW_UINT16 msg, pTW_IDENTITY identity)
{
    Application* application = FindApplication(origin);
    if (application == nullptr) {
        return Fail(TWCC_SEQERROR);
    }
    if (identity == nullptr) {
        return Fail(TWCC_BADVALUE);
    }
    switch (msg) {
    // Reads the folder again and starts the listing over, so the list reflects the folder at this
    // moment.
    case MSG_GETFIRST:
        application->sources = FindSources(SourceFolder(), &application->identity);
        application->next = 0;
        return ListSource(*application, true, identity);
    case MSG_GETNEXT:
        return ListSource(*application, false, identity);
    case MSG_GETDEFAULT: {
        // With neither Id nor product name set, ChooseSource takes the first source of the list.
        TW_IDENTITY none{};
        const SourceFile* source = ChooseSource(*application, none);
        if (source == nullptr) {
            return Fail(TWCC_NODS);
        }
        *identity = ListedIdentity(*source);
        return TWRC_SUCCESS;
    }
    case MSG_OPENDS:
        return OpenSource(*application, origin, identity);
    case MSG_CLOSEDS:
        return CloseSource(origin, identity);
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

// The cursor next is the index of the source to return. With two sources, MSG_GETFIRST returns
// index 0, MSG_GETNEXT returns index 1, and the following call finds 2 >= 2 and ends the list.
TW_UINT16 CSourceManager::ListSource(Application& application, bool first, pTW_IDENTITY out)
{
    // The cursor also stays 0 after MSG_GETFIRST on an empty folder, so MSG_GETNEXT is a sequence
    // error there as well.
    if (!first && application.next == 0) {
        return Fail(TWCC_SEQERROR); // MSG_GETNEXT before MSG_GETFIRST
    }
    if (application.next >= application.sources.size()) {
        return TWRC_ENDOFLIST;
    }
    *out = ListedIdentity(application.sources[application.next++]);
    return TWRC_SUCCESS;
}

// An open source is listed with the identity of its session, whose Id the application needs to
// address it; a closed one is listed as found in its file.
TW_IDENTITY CSourceManager::ListedIdentity(const SourceFile& source) const
{
    if (SessionPtr session = FindSessionByPath(source.path)) {
        return session->Identity();
    }
    return source.identity;
}

// The source an application asks for: the open source of its Id when it has one, else the
// first source of that product name, else (no name) the first source of the folder.
const SourceFile* CSourceManager::ChooseSource(Application& application, const TW_IDENTITY& wanted)
{
    // The folder is read only when there is no list yet, so a choice otherwise uses the list of
    // the last MSG_GETFIRST. The returned pointer points into this list and is valid until it is
    // filled again.
    if (application.sources.empty()) {
        application.sources = FindSources(SourceFolder(), &application.identity);
    }
    if (wanted.Id != 0) {
        for (const SourceFile& source : application.sources) {
            SessionPtr session = FindSessionByPath(source.path);
            if (session && session->Id() == wanted.Id) {
                return &source;
            }
        }
    }
    // An Id that matches no open source does not end the search; the name decides then.
    for (const SourceFile& source : application.sources) {
        if (wanted.ProductName[0] == 0 || SameProductName(source.identity, wanted)) {
            return &source;
        }
    }
    return nullptr;
}

TW_UINT16 CSourceManager::OpenSource(Application& application, pTW_IDENTITY origin,
                                     pTW_IDENTITY wanted)
{
    const SourceFile* source = ChooseSource(application, *wanted);
    if (source == nullptr) {
        return Fail(TWCC_NODS);
    }
    // There is one session for each library path, so a second open neither loads the library again
    // nor gives the source a new Id.
    if (SessionPtr open = FindSessionByPath(source->path)) {
        // Opened already: the source itself answers a second open.
        *wanted = open->Identity();
        return open->Call(origin, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, wanted);
    }
    const std::wstring path = source->path;
    HMODULE module = LoadLibraryW(path.c_str());
    auto entry = module != nullptr
                     ? reinterpret_cast<DSENTRYPROC>(GetProcAddress(module, "DS_Entry"))
                     : nullptr;
    // Covers a library that did not load and one without the entry point; only the second has a
    // module to release.
    if (entry == nullptr) {
        if (module != nullptr) {
            FreeLibrary(module);
        }
        return Fail(TWCC_NODS);
    }
    *wanted = source->identity;
    // The source gets its Id before MSG_OPENDS, so it already sees it in that call.
    wanted->Id = NewId();
    auto session = std::make_shared<SourceSession>(path, module, entry, *wanted, origin->Id);
    const TW_UINT16 rc = session->Call(origin, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, wanted);
    if (rc != TWRC_SUCCESS) {
        // The source's reason becomes the manager's, since the source goes away with it.
        TW_STATUS status{};
        // The source must be asked now, while the local session still exists; it was never put
        // into m_sessions.
        session->Call(origin, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
        // Set directly and not through Fail, so that the source's own return code reaches the
        // application.
        m_condition = status.ConditionCode;
        return rc;
    }
    // The window given when the manager was opened serves until MSG_ENABLEDS names another.
    session->SetWindow(application.window);
    // The session is entered only after a successful open. Until then FindSession does not know
    // its Id, so a call the source makes from inside MSG_OPENDS is not recognised as coming from a
    // source.
    m_sessions[session->Id()] = session;
    return TWRC_SUCCESS;
}

// The source is asked first, and its session stays open if it refuses. The local pointer keeps the
// session alive through the call and the erase.
TW_UINT16 CSourceManager::CloseSource(pTW_IDENTITY origin, pTW_IDENTITY source)
{
    SessionPtr session = FindSession(source->Id);
    if (session == nullptr) {
        return Fail(TWCC_NODS);
    }
    const TW_UINT16 rc = session->Call(origin, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, source);
    if (rc == TWRC_SUCCESS) {
        m_sessions.erase(session->Id());
    }
    return rc;
}

TW_UINT16 CSourceManager::SourceTriplet(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 dg,
                                        TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    if (FindApplication(origin) == nullptr) {
        return Fail(TWCC_SEQERROR);
    }
    SessionPtr session = FindSession(destination->Id);
    if (session == nullptr) {
        return Fail(TWCC_BADDEST);
    }
    // Registration is answered here and not passed on to the source. Only the application that
    // opened the session may register, and a null CallBackProc returns it to queued delivery.
    if (dg == DG_CONTROL && dat == DAT_CALLBACK) {
        auto* callback = static_cast<pTW_CALLBACK>(data);
        if (msg != MSG_REGISTER_CALLBACK) {
            return Fail(TWCC_BADPROTOCOL);
        }
        if (callback == nullptr || session->Application() != origin->Id) {
            return Fail(TWCC_BADVALUE);
        }
        session->SetCallback(reinterpret_cast<DSMENTRYPROC>(callback->CallBackProc));
        return TWRC_SUCCESS;
    }
    if (dg == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
        return ProcessEvent(session, origin, data);
    }
    // The manager only takes note of the window here; the triplet still goes on to the source
    // below. A null hParent keeps the window known so far.
    if (dg == DG_CONTROL && dat == DAT_USERINTERFACE && msg == MSG_ENABLEDS && data != nullptr &&
        session->Application() == origin->Id) {
        auto* ui = static_cast<pTW_USERINTERFACE>(data);
        if (ui->hParent != nullptr) {
            session->SetWindow(static_cast<HWND>(ui->hParent));
        }
    }
    // A failure of the source is not copied into m_condition; the application asks that source for
    // its status.
    return session->Call(origin, dg, dat, msg, data);
}

// The source sees the event first. A queued notification is then handed over in the same record,
// one for each event, and turns even TWRC_NOTDSEVENT into TWRC_DSEVENT.
TW_UINT16 CSourceManager::ProcessEvent(const SessionPtr& session, pTW_IDENTITY origin,
                                       TW_MEMREF data)
{
    const TW_UINT16 rc = session->Call(origin, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, data);
    TW_UINT16 waiting = MSG_NULL;
    // TakeNotification comes last because it removes what it returns: when an earlier test ends
    // the condition, the notification stays queued for a later event.
    if (rc == TWRC_FAILURE || data == nullptr || session->Application() != origin->Id ||
        !session->TakeNotification(&waiting)) {
        return rc;
    }
    static_cast<pTW_EVENT>(data)->TWMessage = waiting;
    return TWRC_DSEVENT;
}

// Delivers in one of two ways: at once through the registered callback, or through a queue that
// ProcessEvent empties.
TW_UINT16 CSourceManager::Notify(const SessionPtr& session, TW_UINT16 msg)
{
    if (msg != MSG_XFERREADY && msg != MSG_CLOSEDSREQ && msg != MSG_CLOSEDSOK &&
        msg != MSG_DEVICEEVENT) {
        return Fail(TWCC_BADPROTOCOL);
    }
    auto application = m_applications.find(session->Application());
    if (application == m_applications.end()) {
        return Fail(TWCC_BADDEST);
    }
    if (DSMENTRYPROC callback = session->Callback()) {
        // The callback gets a copy, so nothing it writes there changes the manager's record of the
        // application. Its return value is not used.
        TW_IDENTITY destination = application->second.identity;
        callback(&session->Identity(), &destination, DG_CONTROL, DAT_NULL, msg, nullptr);
        return TWRC_SUCCESS;
    }
    // Queued before the message is posted, so the notification is already there when the
    // application handles that message.
    session->QueueNotification(msg);
    if (session->Window() != nullptr) {
        // The empty message wakes an application that is waiting in its message loop. Once it
        // passes the message on with MSG_PROCESSEVENT, ProcessEvent can deliver; without it the
        // notification would wait for some other event.
        PostMessageW(session->Window(), WM_NULL, 0, 0);
    }
    return TWRC_SUCCESS;
}

// An Id of 0 belongs to a caller that has not opened the manager. The result points into
// m_applications and must not be used after that entry is erased.
CSourceManager::Application* CSourceManager::FindApplication(const TW_IDENTITY* identity)
{
    if (identity == nullptr || identity->Id == 0) {
        return nullptr;
    }
    auto it = m_applications.find(identity->Id);
    return it != m_applications.end() ? &it->second : nullptr;
}

// Returns a shared pointer, so a caller can go on using the session even if it is erased from the
// map meanwhile.
CSourceManager::SessionPtr CSourceManager::FindSession(TW_UINT32 id) const
{
    auto it = m_sessions.find(id);
    return it != m_sessions.end() ? it->second : nullptr;
}

CSourceManager::SessionPtr CSourceManager::FindSessionByPath(const std::wstring& path) const
{
    for (const auto& [id, session] : m_sessions) {
        // The comparison is exact, so it finds a session only when the path is spelled as it was
        // when the source was opened.
        if (session->Path() == path) {
            return session;
        }
    }
    return nullptr;
}

} // namespace platform::twain
