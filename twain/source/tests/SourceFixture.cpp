// The data source as an application reaches it through the source manager.
#include "SourceFixture.h"

#include "core/Paths.h"
#include "user/Application.h"

#include "win32/dialog.h"
#include "win32/module.h"
#include "win32/thread.h"
#include "win32/window.h"

#include <cstring>

namespace twainsource::test {

namespace {

// The callback is a plain function without access to the fixture, so it records into this
// file-level list. It outlives a single test, which is why SetUp clears it.
std::vector<Notification> g_notifications;
// True while Call is running. Each notification stores it, so a test can tell one sent from inside
// the application's own call from one that came later.
bool g_inCall = false;

TW_UINT16 RecordNotification(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16 msg,
                             TW_MEMREF)
{
    g_notifications.push_back({msg, g_inCall});
    return TWRC_SUCCESS;
}

// The position in this table is the resolution index that the tests choose and expect, so adding
// or reordering entries changes their numbers.
TwainResolution kResolutions[] = {
    {"640 * 480", 640, 480},
    {"800 * 600", 800, 600},
    {"1024 * 768", 1024, 768},
    {"1280 * 1024", 1280, 1024},
};

// Replaces the whole state first, so call logs, counters and switches from an earlier test are
// gone before the defaults go in.
void SetDefaults(FakeAdapterState* state)
{
    *state = FakeAdapterState{};
    state->resolutions.assign(std::begin(kResolutions), std::end(kResolutions));
    // Packs as the adapter reports: the value in the low word, the maximum in the high word. The
    // shift binds tighter than the or, so pair(100, 5000) is 5000 * 65536 + 100 = 327680100. Both
    // numbers have to be nonnegative and below 32768.
    const auto pair = [](LONG value, LONG maximum) { return value | maximum << 16; };
    state->params = {
        {0, pair(100, 5000)},
        {1, pair(500, 6000)},
        {2, pair(500, 6000)},
        {3, pair(500, 6000)},
        {4, pair(116, 544)},
        {5, pair(215, 640)},
        {6, pair(16, 32)},
        {7, pair(640, 1280)},
        {8, pair(480, 1024)},
        {9, pair(16, 63)},
        {10, 0},
        {12, 0},
        {13, 0},
        {14, 1},
        {17, 0},
        {18, 1},
        {19, 0},
        {21, 0},
        {22, 0},
        {23, 0},
        {24, 0},
        {25, 0},
        {26, 0},
        {27, 0},
        {31, 1},
        {32, 0},
        {33, pair(0, 1023)},
        {34, 0},
        {35, 0},
    };
}

struct DialogSearch {
    HWND owner;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match. The owner is compared as well as the
// class, so dialogs that belong to other windows are passed over.
BOOL CALLBACK FindOwnedDialog(HWND hwnd, LPARAM context)
{
    auto* search = reinterpret_cast<DialogSearch*>(context);
    WCHAR name[16] = {};
    GetClassNameW(hwnd, name, 16);
    if (std::wcscmp(name, WC_DIALOGW) == 0 && GetWindow(hwnd, GW_OWNER) == search->owner) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

void SourceFixture::SetUp()
{
    platform::user::EnsureApplication();
    g_notifications.clear();
    // Loaded first, so that its state lives as long as the test and the source finds it.
    const std::wstring fake = platform::core::ProgramFolder() + L"twain_32/Pixtwain.dll";
    m_fakeModule = LoadLibraryW(fake.c_str());
    ASSERT_NE(m_fakeModule, nullptr);
    // The pointer leads into the library's own data, so it is valid just as long as m_fakeModule
    // stays loaded.
    m_fake = reinterpret_cast<FakeStateProc>(GetProcAddress(m_fakeModule, "FakeAdapter_State"))();
    SetDefaults(m_fake);
    m_manager = LoadLibraryW(L"TWAIN_32.DLL");
    ASSERT_NE(m_manager, nullptr);
    m_entry = reinterpret_cast<DSMENTRYPROC>(GetProcAddress(m_manager, "DSM_Entry"));
    ASSERT_NE(m_entry, nullptr);
    // Created without WS_VISIBLE, so nothing appears on screen. It is the parent given to the
    // manager and to MSG_ENABLEDS, and Dialog finds the source's dialog by this owner.
    m_window = CreateWindowExW(0, L"STATIC", L"scanning application", WS_POPUP, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_window, nullptr);
}

// Runs in the reverse order of opening: source, manager, window, libraries. The manager still
// needs the window for MSG_CLOSEDSM, and the fake's state must outlast the source. The checks
// cover a SetUp or a test that stopped halfway.
void SourceFixture::TearDown()
{
    if (m_sourceOpen) {
        CloseSource();
    }
    if (m_managerOpen) {
        CallManager(DAT_PARENT, MSG_CLOSEDSM, &m_window);
    }
    if (m_window != nullptr) {
        DestroyWindow(m_window);
    }
    if (m_manager != nullptr) {
        FreeLibrary(m_manager);
    }
    if (m_fakeModule != nullptr) {
        FreeLibrary(m_fakeModule);
    }
}

void SourceFixture::OpenManager(TW_UINT16 protocolMajor, TW_UINT16 protocolMinor)
{
    m_app = TW_IDENTITY{};
    m_app.ProtocolMajor = protocolMajor;
    m_app.ProtocolMinor = protocolMinor;
    m_app.SupportedGroups = DG_CONTROL | DG_IMAGE;
    // The identity was zeroed and the copy stops one byte short, so the name stays terminated.
    std::strncpy(m_app.ProductName, "Source tests", sizeof m_app.ProductName - 1);
    ASSERT_EQ(CallManager(DAT_PARENT, MSG_OPENDSM, &m_window), TWRC_SUCCESS);
    m_managerOpen = true;
}

TW_UINT16 SourceFixture::OpenSource()
{
    if (m_entry == nullptr) {
        return TWRC_FAILURE; // SetUp found no source manager
    }
    if (!m_managerOpen) {
        OpenManager();
    }
    m_source = TW_IDENTITY{};
    // The manager picks the source by this product name and fills in the rest of the identity,
    // which later calls pass as their destination.
    std::strncpy(m_source.ProductName, "PIXTWAIN", sizeof m_source.ProductName - 1);
    const TW_UINT16 rc = CallManager(DAT_IDENTITY, MSG_OPENDS, &m_source);
    if (rc != TWRC_SUCCESS) {
        return rc;
    }
    m_sourceOpen = true;
    // Can be registered once the source is open, as the call is addressed to it. The check does
    // not stop the function, so the caller still gets the result of opening.
    TW_CALLBACK callback{reinterpret_cast<TW_MEMREF>(&RecordNotification), 0, 0};
    EXPECT_EQ(Call(DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback), TWRC_SUCCESS);
    return rc;
}

void SourceFixture::CloseSource()
{
    EXPECT_EQ(CallManager(DAT_IDENTITY, MSG_CLOSEDS, &m_source), TWRC_SUCCESS);
    // Cleared even when closing failed, so TearDown does not try again and report the same failure
    // twice.
    m_sourceOpen = false;
}

TW_UINT16 SourceFixture::Call(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data, TW_UINT32 dg)
{
    g_inCall = true;
    const TW_UINT16 rc = m_entry(&m_app, &m_source, dg, dat, msg, data);
    g_inCall = false;
    // A test may close the source with a direct triplet instead of CloseSource. Following that
    // here keeps TearDown from closing it again.
    if (dat == DAT_IDENTITY && msg == MSG_CLOSEDS && rc == TWRC_SUCCESS) {
        m_sourceOpen = false;
    }
    return rc;
}

// For calls with other identities than the fixture's own. It touches neither g_inCall nor
// m_sourceOpen, so a source closed this way still counts as open for TearDown.
TW_UINT16 SourceFixture::CallFrom(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 dg,
                                  TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    return m_entry(origin, destination, dg, dat, msg, data);
}

TW_UINT16 SourceFixture::CallManager(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    // The null destination addresses the manager itself and not the source.
    const TW_UINT16 rc = m_entry(&m_app, nullptr, DG_CONTROL, dat, msg, data);
    if (dat == DAT_IDENTITY && msg == MSG_CLOSEDS && rc == TWRC_SUCCESS) {
        m_sourceOpen = false;
    }
    return rc;
}

TW_UINT16 SourceFixture::SourceStatus()
{
    TW_STATUS status{};
    EXPECT_EQ(Call(DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
    return status.ConditionCode;
}

TW_UINT16 SourceFixture::ManagerStatus()
{
    TW_STATUS status{};
    EXPECT_EQ(CallManager(DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
    return status.ConditionCode;
}

TW_UINT16 SourceFixture::Enable(bool showUI)
{
    TW_USERINTERFACE ui{static_cast<TW_BOOL>(showUI ? 1 : 0), 0, m_window};
    return Call(DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
}

// Works out the TWAIN state from which operations the source accepts, and returns -1 if the
// answers fit none. State 3 needs both a bad destination from the manager and no dialog. A refused
// memory setup means 7, image info available means 6, and otherwise the dialog decides between 5
// and 4.
int SourceFixture::ProbeState()
{
    TW_PENDINGXFERS pending{};
    if (Call(DAT_PENDINGXFERS, MSG_GET, &pending) != TWRC_SUCCESS) {
        return ManagerStatus() == TWCC_BADDEST && Dialog() == nullptr ? 3 : -1;
    }
    int state = -1;
    TW_SETUPMEMXFER setup{};
    TW_IMAGEINFO info{};
    if (Call(DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS) {
        state = 7;
    } else if (Call(DAT_IMAGEINFO, MSG_GET, &info, DG_IMAGE) == TWRC_SUCCESS) {
        state = 6;
    } else {
        state = Dialog() != nullptr ? 5 : 4;
    }
    // Reading the status resets it, so a refused probe does not leave its condition code for the
    // test's next SourceStatus.
    SourceStatus(); // the probes' own codes go
    return state;
}

HWND SourceFixture::Dialog() const
{
    // Searched afresh on each call, so the result is null as soon as the dialog is gone. The
    // dialog has to belong to the calling thread.
    DialogSearch search{m_window, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SourceFixture::PressCapture()
{
    ASSERT_NE(Dialog(), nullptr);
    // BM_CLICK is sent and not posted, so the dialog has handled the press when this returns.
    SendDlgItemMessageW(Dialog(), IDOK, BM_CLICK, 0, 0);
}

// The handle belongs to the application after TWRC_XFERDONE, so it is freed here. MSG_ENDXFER is
// left to the test, and until then the source stays in state 7.
void SourceFixture::TransferNative()
{
    TW_HANDLE picture = nullptr;
    ASSERT_EQ(Call(DAT_IMAGENATIVEXFER, MSG_GET, &picture, DG_IMAGE), TWRC_XFERDONE);
    GlobalFree(picture);
}

const std::vector<Notification>& SourceFixture::Notifications() const
{
    // A reference to the live list, so a later notification or ClearNotifications changes what the
    // caller sees.
    return g_notifications;
}

void SourceFixture::ClearNotifications()
{
    g_notifications.clear();
}

} // namespace twainsource::test
