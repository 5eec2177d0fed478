// The source manager as an application meets it: loaded as "TWAIN_32.DLL", opened, listing the
// sources of the program folder's twain_32/ (not of the working folder), opening them by name,
// default or Id under unique Ids, routing every other triplet unchanged, keeping the condition
// code, and delivering the sources' notifications through the callback or the window.
#include "TestSourceProbe.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"

#include "win32/file.h"
#include "win32/message.h"
#include "win32/module.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::twain::test {
namespace {

// Drives the manager through its exported DSM_Entry, with two test source libraries whose probes
// record the triplets they receive. The fixture loads the manager and both sources, and its
// helpers wrap DSM_Entry for opening, listing, enabling and event handling; the tests then compare
// return codes, condition codes, probe records and recorded callbacks. Opened sources are
// remembered in m_open so that teardown closes them before the manager, which refuses to close
// while a source is open.
const char kSourceA[] = "Test source A";
const char kSourceB[] = "Test source B";

TW_IDENTITY Named(const char* product)
{
    TW_IDENTITY identity{};
    // The zeroed identity and the size less one keep the name terminated even when product is too
    // long for the field.
    std::strncpy(identity.ProductName, product, sizeof identity.ProductName - 1);
    return identity;
}

// What the application's callback saw, and whether the manager's call was still running then.
struct CallbackRecord {
    TW_UINT32 source = 0;
    TW_UINT32 destination = 0;
    TW_UINT16 msg = 0;
    bool duringCall = false;
};
std::vector<CallbackRecord> g_callbacks;
// True only while Enable is inside DSM_Entry, so the callback can tell a nested delivery from a
// later one.
bool g_inCall = false;

TW_UINT16 RecordingCallback(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32, TW_UINT16,
                            TW_UINT16 msg, TW_MEMREF)
{
    // Only the Ids are copied, so no record depends on the identity pointers after the callback
    // returns. A null destination is recorded as 0.
    g_callbacks.push_back(
        {origin->Id, destination != nullptr ? destination->Id : 0, msg, g_inCall});
    return TWRC_SUCCESS;
}

// A test source loaded by its path, so that its probe lives through the manager's loads.
struct LoadedSource {
    HMODULE module = nullptr;
    SourceProbe* probe = nullptr;
    NotifyProc notify = nullptr;
};

class SourceManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        g_callbacks.clear();
        m_manager = LoadLibraryW(L"TWAIN_32.DLL");
        ASSERT_NE(m_manager, nullptr);
        m_entry = reinterpret_cast<DSMENTRYPROC>(GetProcAddress(m_manager, "DSM_Entry"));
        ASSERT_NE(m_entry, nullptr);
        m_a = Load(L"twain_32/TestSourceA.ds");
        // Source B lies in a subfolder, so the manager's listing must descend into subfolders to
        // find it.
        m_b = Load(L"twain_32/more/TestSourceB.ds");
        m_window = CreateWindowExW(0, L"STATIC", L"application", WS_POPUP, 0, 0, 10, 10, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        std::strncpy(m_app.ProductName, "Manager test", sizeof m_app.ProductName - 1);
        m_app.ProtocolMajor = 1;
        m_app.ProtocolMinor = 9;
        m_app.SupportedGroups = DG_CONTROL | DG_IMAGE;
    }
    void TearDown() override
    {
        for (TW_IDENTITY& source : m_open) {
            Call(nullptr, DAT_IDENTITY, MSG_CLOSEDS, &source);
        }
        // A test that closes the manager itself and leaves it closed sets m_app.Id back to 0, so
        // that this close is skipped.
        if (m_app.Id != 0) {
            Call(nullptr, DAT_PARENT, MSG_CLOSEDSM, &m_window);
        }
        // The window goes only after MSG_CLOSEDSM, which is handed a pointer to its handle. The
        // manager library is freed last, because m_entry points into it.
        DestroyWindow(m_window);
        for (LoadedSource* source : {&m_a, &m_b}) {
            if (source->module != nullptr) {
                FreeLibrary(source->module);
            }
        }
        FreeLibrary(m_manager);
    }

    LoadedSource Load(const std::wstring& relative)
    {
        LoadedSource source;
        source.module = LoadLibraryW((platform::core::ProgramFolder() + relative).c_str());
        EXPECT_NE(source.module, nullptr) << platform::core::WideToUtf8(relative);
        if (source.module != nullptr) {
            // TestSource_Probe is called at once and its result kept, while TestSource_Notify is
            // kept as a function for the tests to call later.
            source.probe =
                reinterpret_cast<ProbeProc>(GetProcAddress(source.module, "TestSource_Probe"))();
            source.notify =
                reinterpret_cast<NotifyProc>(GetProcAddress(source.module, "TestSource_Notify"));
        }
        return source;
    }

    TW_UINT16 Call(pTW_IDENTITY destination, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data,
                   TW_UINT32 dg = DG_CONTROL)
    {
        // The origin is m_app itself, not a copy, so the Id assigned by MSG_OPENDSM lands there
        // and goes out with the calls that follow.
        return m_entry(&m_app, destination, dg, dat, msg, data);
    }
    // Without a destination the manager's own condition code is read. Reading clears it, so a test
    // has to ask once, straight after the call that failed.
    TW_UINT16 Status(pTW_IDENTITY destination = nullptr)
    {
        TW_STATUS status{};
        EXPECT_EQ(Call(destination, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
        return status.ConditionCode;
    }
    void OpenManager()
    {
        // A failing ASSERT leaves only this helper; the test body that called it goes on.
        ASSERT_EQ(Call(nullptr, DAT_PARENT, MSG_OPENDSM, &m_window), TWRC_SUCCESS);
    }
    // Opens a source and keeps it for closing at the end.
    TW_IDENTITY Open(const char* product)
    {
        TW_IDENTITY source = Named(product);
        EXPECT_EQ(Call(nullptr, DAT_IDENTITY, MSG_OPENDS, &source), TWRC_SUCCESS) << product;
        // The identity started as a bare name and now carries the Id the manager gave it, which
        // closing needs. The copy must therefore be taken after the call.
        m_open.push_back(source);
        return source;
    }
    void Close(TW_IDENTITY source)
    {
        EXPECT_EQ(Call(nullptr, DAT_IDENTITY, MSG_CLOSEDS, &source), TWRC_SUCCESS);
        // Without this, TearDown would close the source a second time. The match is by Id because
        // a reopened source keeps its name but gets a new Id.
        std::erase_if(m_open, [&](const TW_IDENTITY& open) { return open.Id == source.Id; });
    }
    std::vector<std::string> ListedNames()
    {
        std::vector<std::string> names;
        TW_IDENTITY listed{};
        // The loop stops at the first answer other than TWRC_SUCCESS, so a failure and the end of
        // the list look the same here: the caller gets the names read so far.
        for (TW_UINT16 rc = Call(nullptr, DAT_IDENTITY, MSG_GETFIRST, &listed); rc == TWRC_SUCCESS;
             rc = Call(nullptr, DAT_IDENTITY, MSG_GETNEXT, &listed)) {
            names.emplace_back(listed.ProductName);
        }
        return names;
    }
    TW_UINT16 Enable(TW_IDENTITY* source, TW_BOOL showUI, HWND parent)
    {
        TW_USERINTERFACE ui{showUI, 0, parent};
        g_inCall = true;
        const TW_UINT16 rc = Call(source, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
        g_inCall = false;
        return rc;
    }
    TW_UINT16 ProcessEvent(TW_IDENTITY* source, TW_UINT16* told)
    {
        MSG msg{};
        msg.hwnd = m_window;
        msg.message = WM_NULL;
        // The message field starts as MSG_NULL, so *told shows a notification only if one was
        // delivered during this call. The event points to the local msg and is valid only until
        // the call returns.
        TW_EVENT event{&msg, MSG_NULL};
        const TW_UINT16 rc = Call(source, DAT_EVENT, MSG_PROCESSEVENT, &event);
        *told = event.TWMessage;
        return rc;
    }

    HMODULE m_manager = nullptr;
    DSMENTRYPROC m_entry = nullptr;
    LoadedSource m_a;
    LoadedSource m_b;
    HWND m_window = nullptr;
    TW_IDENTITY m_app{};
    std::vector<TW_IDENTITY> m_open;
};

TEST_F(SourceManager, OpeningAndClosingTheManagerFollowsItsStates)
{
    TW_IDENTITY listed{};
    EXPECT_EQ(Call(nullptr, DAT_IDENTITY, MSG_GETFIRST, &listed), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_SEQERROR);
    // The refused null window must not count as an open: OpenManager below still has to succeed.
    EXPECT_EQ(Call(nullptr, DAT_PARENT, MSG_OPENDSM, nullptr), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADVALUE);
    OpenManager();
    const TW_UINT32 first = m_app.Id;
    EXPECT_NE(first, 0u);
    EXPECT_EQ(Call(nullptr, DAT_PARENT, MSG_OPENDSM, &m_window), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_SEQERROR);
    EXPECT_EQ(Call(nullptr, DAT_PARENT, MSG_GET, &m_window), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADPROTOCOL);
    EXPECT_EQ(Status(), TWCC_SUCCESS) << "reading the status clears it";

    TW_IDENTITY source = Open(kSourceA);
    EXPECT_EQ(Call(nullptr, DAT_PARENT, MSG_CLOSEDSM, &m_window), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_SEQERROR) << "a source is still open";
    Close(source);
    EXPECT_EQ(Call(nullptr, DAT_PARENT, MSG_CLOSEDSM, &m_window), TWRC_SUCCESS);
    EXPECT_EQ(Call(nullptr, DAT_PARENT, MSG_CLOSEDSM, &m_window), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_SEQERROR);
    // The old Id ended with the close. Ids come from a counter that only rises, hence the strict
    // greater-than after reopening.
    m_app.Id = 0;
    OpenManager();
    EXPECT_GT(m_app.Id, first) << "Ids are not reused";
}

TEST_F(SourceManager, ListsTheSourcesOfTheProgramFolderNotOfTheWorkingFolder)
{
    // A working folder with a source folder of its own, which must not be looked at.
    testsupport::TempDir working;
    std::filesystem::create_directories(working.Path() / "twain_32");
    // The decoy is a working copy of source A under another file name. If the working folder were
    // searched, its product name would turn up in the list.
    std::filesystem::copy_file(
        platform::core::WideToUtf8(platform::core::ProgramFolder() + L"twain_32/TestSourceA.ds"),
        working.Path() / "twain_32" / "Decoy.ds");
    ASSERT_TRUE(SetCurrentDirectoryW(platform::core::Utf8ToWide(working.Path().string()).c_str()));
    OpenManager();
    // The order is that of the paths: 'T' (84) sorts before 'm' (109), so TestSourceA.ds comes
    // ahead of more/TestSourceB.ds.
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{kSourceA, kSourceB}));
    TW_IDENTITY listed{};
    // ListedNames has already run into the end. Asking once more must report the end again and not
    // wrap round to the first source.
    EXPECT_EQ(Call(nullptr, DAT_IDENTITY, MSG_GETNEXT, &listed), TWRC_ENDOFLIST);
    ASSERT_EQ(Call(nullptr, DAT_IDENTITY, MSG_GETFIRST, &listed), TWRC_SUCCESS);
    EXPECT_STREQ(listed.Manufacturer, "Test maker");
    EXPECT_EQ(listed.Id, 0u) << "a source gets its Id when it is opened";
    ASSERT_EQ(Call(nullptr, DAT_IDENTITY, MSG_GETDEFAULT, &listed), TWRC_SUCCESS);
    EXPECT_STREQ(listed.ProductName, kSourceA);
}

TEST_F(SourceManager, OpensSourcesByNameDefaultOrIdUnderUniqueIds)
{
    OpenManager();
    // B is opened before A so that opening order and path order differ. The listing checked below
    // must give {a.Id, b.Id}, which opening order would reverse.
    TW_IDENTITY b = Open(kSourceB);
    EXPECT_STREQ(b.ProductName, kSourceB);
    EXPECT_NE(b.Id, 0u);
    EXPECT_NE(b.Id, m_app.Id);
    EXPECT_EQ(m_b.probe->own.Id, b.Id) << "the source was opened under the Id it reports";
    TW_IDENTITY a = Open("");
    EXPECT_STREQ(a.ProductName, kSourceA) << "no name: the first source";
    EXPECT_NE(a.Id, b.Id);
    EXPECT_EQ(m_a.probe->calls.back().origin, m_app.Id);

    // The open source's Id in the listing; a second open reaches the source itself.
    std::vector<TW_UINT32> ids;
    TW_IDENTITY listed{};
    for (TW_UINT16 rc = Call(nullptr, DAT_IDENTITY, MSG_GETFIRST, &listed); rc == TWRC_SUCCESS;
         rc = Call(nullptr, DAT_IDENTITY, MSG_GETNEXT, &listed)) {
        ids.push_back(listed.Id);
    }
    EXPECT_EQ(ids, (std::vector<TW_UINT32>{a.Id, b.Id}));
    const size_t callsBefore = m_b.probe->calls.size();
    TW_IDENTITY again = b;
    // The return code is left unchecked, since it is the source's own answer. What counts is that
    // exactly one more call reached B and that it was MSG_OPENDS. The call works on a copy, so b
    // keeps the identity needed for closing.
    Call(nullptr, DAT_IDENTITY, MSG_OPENDS, &again);
    ASSERT_EQ(m_b.probe->calls.size(), callsBefore + 1);
    EXPECT_EQ(m_b.probe->calls.back().msg, MSG_OPENDS);

    Close(b);
    TW_IDENTITY reopened = Open(kSourceB);
    // a.Id was the latest Id handed out before this, so the comparison is with it and not with B's
    // earlier, lower one.
    EXPECT_GT(reopened.Id, a.Id) << "a reopened source gets a new Id";

    // A name that matches nothing is an error; the manager does not fall back to the first source.
    TW_IDENTITY missing = Named("No such source");
    EXPECT_EQ(Call(nullptr, DAT_IDENTITY, MSG_OPENDS, &missing), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_NODS);
}

TEST_F(SourceManager, ASourceThatRefusesToOpenLeavesItsReason)
{
    OpenManager();
    // This must be set before the open, because the source reads it while it handles MSG_OPENDS.
    // The code expected below is the source's own reason, handed on as the manager's condition.
    m_a.probe->openCondition = TWCC_LOWMEMORY;
    TW_IDENTITY a = Named(kSourceA);
    EXPECT_EQ(Call(nullptr, DAT_IDENTITY, MSG_OPENDS, &a), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_LOWMEMORY);
    EXPECT_EQ(Call(&a, DAT_PENDINGXFERS, MSG_GET, nullptr), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADDEST) << "the refused source is not open";
    // MSG_CLOSEDSM fails while a source is open, so success here also shows that the refused open
    // left no session behind.
    EXPECT_EQ(Call(nullptr, DAT_PARENT, MSG_CLOSEDSM, &m_window), TWRC_SUCCESS);
    m_app.Id = 0;
}

TEST_F(SourceManager, RoutesEveryOtherTripletUnchanged)
{
    OpenManager();
    TW_IDENTITY a = Open(kSourceA);
    // Neither plain success nor failure, so getting this value back shows that the source's return
    // code was passed on.
    m_a.probe->routedAnswer = TWRC_CHECKSTATUS;
    const size_t otherCalls = m_b.probe->calls.size(); // its identity, read for the list
    struct Triplet {
        TW_UINT32 dg;
        TW_UINT16 dat;
        TW_UINT16 msg;
    } triplets[] = {
        {DG_CONTROL, DAT_CAPABILITY, MSG_GET},
        {DG_CONTROL, DAT_CAPABILITY, MSG_QUERYSUPPORT},
        {DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER},
        {DG_CONTROL, DAT_XFERGROUP, MSG_SET},
        {DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET},
        {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET},
        {DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET},
        {DG_IMAGE, DAT_PALETTE8, MSG_GET},
        {DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS},
    };
    // One buffer serves all the triplets, whatever record type they would normally take, because
    // only its address is compared.
    BYTE record[300] = {};
    for (const Triplet& t : triplets) {
        SCOPED_TRACE(t.dat);
        const size_t before = m_a.probe->calls.size();
        EXPECT_EQ(Call(&a, t.dat, t.msg, record, t.dg), TWRC_CHECKSTATUS);
        ASSERT_EQ(m_a.probe->calls.size(), before + 1);
        const SourceCall& call = m_a.probe->calls.back();
        EXPECT_EQ(call.origin, m_app.Id);
        EXPECT_EQ(call.dg, t.dg);
        EXPECT_EQ(call.dat, t.dat);
        EXPECT_EQ(call.msg, t.msg);
        EXPECT_EQ(call.data, static_cast<TW_MEMREF>(record));
    }
    EXPECT_EQ(m_b.probe->calls.size(), otherCalls) << "the other source heard nothing";

    // Everything but the Id still matches the open source, product name included, so this call
    // fails only if routing goes by Id.
    TW_IDENTITY stranger = a;
    stranger.Id = a.Id + 1000;
    EXPECT_EQ(Call(&stranger, DAT_CAPABILITY, MSG_GET, record), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADDEST);
}

TEST_F(SourceManager, NotificationsReachTheRegisteredCallbackAtOnce)
{
    OpenManager();
    TW_IDENTITY a = Open(kSourceA);
    TW_CALLBACK callback{reinterpret_cast<TW_MEMREF>(&RecordingCallback), 0, 0};
    ASSERT_EQ(Call(&a, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback), TWRC_SUCCESS);
    EXPECT_TRUE(std::none_of(m_a.probe->calls.begin(), m_a.probe->calls.end(),
                             [](const SourceCall& call) { return call.dat == DAT_CALLBACK; }))
        << "the manager keeps the callback itself";

    // The test source sends MSG_XFERREADY while it is still handling MSG_ENABLEDS, so the manager
    // is entered a second time inside the first call.
    EXPECT_EQ(Enable(&a, FALSE, m_window), TWRC_SUCCESS);
    ASSERT_EQ(g_callbacks.size(), 1u);
    EXPECT_EQ(g_callbacks[0].msg, MSG_XFERREADY);
    EXPECT_TRUE(g_callbacks[0].duringCall) << "delivered before MSG_ENABLEDS returned";
    EXPECT_EQ(g_callbacks[0].source, a.Id);
    EXPECT_EQ(g_callbacks[0].destination, m_app.Id);
    EXPECT_EQ(m_a.probe->managerEntry, m_entry) << "the source found the loaded manager by name";
    EXPECT_EQ(m_a.probe->notifyAnswer, TWRC_SUCCESS);

    // Sent with no application call running, so g_inCall is false. The callback must fire at once
    // all the same, without waiting for an event.
    EXPECT_EQ(m_a.notify(MSG_CLOSEDSREQ), TWRC_SUCCESS);
    ASSERT_EQ(g_callbacks.size(), 2u);
    EXPECT_EQ(g_callbacks[1].msg, MSG_CLOSEDSREQ);
    EXPECT_FALSE(g_callbacks[1].duringCall);

    EXPECT_EQ(m_a.notify(MSG_GET), TWRC_FAILURE) << "not a notification";
    EXPECT_EQ(g_callbacks.size(), 2u);
}

TEST_F(SourceManager, WithoutCallbackNotificationsWaitForTheNextProcessEvent)
{
    OpenManager();
    TW_IDENTITY a = Open(kSourceA);
    MSG drained{};
    // Empties the window's queue first, so that the message found after enabling can only be one
    // posted since then.
    while (PeekMessageW(&drained, m_window, 0, 0, PM_REMOVE)) {
    }
    ASSERT_EQ(Enable(&a, FALSE, m_window), TWRC_SUCCESS);
    MSG wake{};
    ASSERT_TRUE(PeekMessageW(&wake, m_window, 0, 0, PM_REMOVE)) << "the window was woken";
    EXPECT_EQ(wake.message, static_cast<UINT>(WM_NULL));

    TW_UINT16 told = MSG_NULL;
    // Each MSG_PROCESSEVENT hands over one waiting notification. This call takes MSG_XFERREADY;
    // the next finds nothing waiting and returns what the source says about the event.
    EXPECT_EQ(ProcessEvent(&a, &told), TWRC_DSEVENT);
    EXPECT_EQ(told, MSG_XFERREADY);
    EXPECT_EQ(ProcessEvent(&a, &told), TWRC_NOTDSEVENT) << "the source's own answer again";
    EXPECT_EQ(told, MSG_NULL);

    // Two notifications wait in their order.
    m_a.notify(MSG_CLOSEDSREQ);
    // Both are sent before any event is processed, so the checks below show that they leave first
    // in, first out, one for each call.
    m_a.notify(MSG_DEVICEEVENT);
    EXPECT_EQ(ProcessEvent(&a, &told), TWRC_DSEVENT);
    EXPECT_EQ(told, MSG_CLOSEDSREQ);
    EXPECT_EQ(ProcessEvent(&a, &told), TWRC_DSEVENT);
    EXPECT_EQ(told, MSG_DEVICEEVENT);
    EXPECT_TRUE(g_callbacks.empty());
}

} // namespace
} // namespace platform::twain::test
