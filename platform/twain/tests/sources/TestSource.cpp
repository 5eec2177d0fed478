// A small data source for the manager tests: it tells its identity (product name
// TEST_SOURCE_NAME), opens and closes, sends MSG_XFERREADY when enabled without a user
// interface, answers every other triplet with the probe's routed answer, and records each call.
#include "TestSourceProbe.h"

#include "win32/module.h"

#include <cstring>

// Exports a TWAIN data source whose calls and settings live in one static probe, which tests reach
// through TestSource_Probe. DS_Entry logs each call, handles identity, status, event and enable
// requests itself, and gives routedAnswer to the rest. MSG_OPENDS has to succeed before a
// notification, because it stores the two identities that Notify hands to the manager.
#define TEST_SOURCE_API extern "C" __attribute__((visibility("default")))

using platform::twain::test::SourceProbe;

TEST_SOURCE_API SourceProbe* TestSource_Probe();
TEST_SOURCE_API TW_UINT16 TestSource_Notify(TW_UINT16 msg);
TEST_SOURCE_API TW_UINT16 DS_Entry(pTW_IDENTITY pOrigin, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                                   TW_MEMREF pData);

namespace {

SourceProbe& Probe()
{
    static SourceProbe probe;
    return probe;
}

TW_IDENTITY g_application{};
// Holds the reason of a refused open until DAT_STATUS reads it; a later successful open does not
// clear it.
TW_UINT16 g_condition = TWCC_SUCCESS;

TW_IDENTITY OwnIdentity()
{
    TW_IDENTITY identity{};
    identity.Version.MajorNum = 1;
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    // The struct starts zeroed and the copy stops one byte short, so the text stays terminated
    // even when it is cut.
    std::strncpy(identity.Manufacturer, "Test maker", sizeof identity.Manufacturer - 1);
    std::strncpy(identity.ProductFamily, "Test sources", sizeof identity.ProductFamily - 1);
    std::strncpy(identity.ProductName, TEST_SOURCE_NAME, sizeof identity.ProductName - 1);
    return identity;
}

// Tells the application through the manager, found by its name as a source finds it.
TW_UINT16 Notify(TW_UINT16 msg)
{
    HMODULE manager = LoadLibraryW(L"TWAIN_32.DLL");
    auto entry = manager != nullptr
                     ? reinterpret_cast<DSMENTRYPROC>(GetProcAddress(manager, "DSM_Entry"))
                     : nullptr;
    // Stored even when null, so a test can tell a failed lookup from a manager that answered with
    // failure.
    Probe().managerEntry = entry;
    TW_UINT16 rc = TWRC_FAILURE;
    if (entry != nullptr) {
        rc = entry(&Probe().own, &g_application, DG_CONTROL, DAT_NULL, msg, nullptr);
    }
    if (manager != nullptr) {
        FreeLibrary(manager);
    }
    Probe().notifyAnswer = rc;
    return rc;
}

TW_UINT16 Identity(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data)
{
    auto* identity = static_cast<pTW_IDENTITY>(data);
    switch (msg) {
    case MSG_GET:
        *identity = Probe().own.Id != 0 ? Probe().own : OwnIdentity();
        return TWRC_SUCCESS;
    case MSG_OPENDS:
        // A refused open leaves the stored identities as they were.
        if (Probe().openCondition != 0) {
            g_condition = Probe().openCondition;
            return TWRC_FAILURE;
        }
        Probe().own = *identity;
        g_application = *origin;
        return TWRC_SUCCESS;
    case MSG_CLOSEDS:
        // Clearing the Id alone is enough to make MSG_GET return a fresh OwnIdentity again.
        Probe().own.Id = 0;
        return TWRC_SUCCESS;
    default:
        return TWRC_FAILURE;
    }
}

} // namespace

SourceProbe* TestSource_Probe()
{
    return &Probe();
}

TW_UINT16 TestSource_Notify(TW_UINT16 msg)
{
    return Notify(msg);
}

TW_UINT16 DS_Entry(pTW_IDENTITY pOrigin, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                   TW_MEMREF pData)
{
    // Logged before dispatch, so failing calls appear too. Only the data pointer is kept, not what
    // it points to.
    Probe().calls.push_back({pOrigin != nullptr ? pOrigin->Id : 0, DG, DAT, MSG, pData});
    if (DG == DG_CONTROL && DAT == DAT_IDENTITY) {
        return Identity(pOrigin, MSG, pData);
    }
    if (DG == DG_CONTROL && DAT == DAT_STATUS) {
        static_cast<pTW_STATUS>(pData)->ConditionCode = g_condition;
        // Reading resets the condition, so a second status call gets TWCC_SUCCESS.
        g_condition = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    if (DG == DG_CONTROL && DAT == DAT_EVENT) {
        return TWRC_NOTDSEVENT;
    }
    if (DG == DG_CONTROL && DAT == DAT_USERINTERFACE && MSG == MSG_ENABLEDS) {
        // The notification goes out before this call returns, so the manager is entered again
        // while it may still be enabling the source.
        if (static_cast<pTW_USERINTERFACE>(pData)->ShowUI == 0) {
            Notify(MSG_XFERREADY);
        }
        return TWRC_SUCCESS;
    }
    return Probe().routedAnswer;
}
