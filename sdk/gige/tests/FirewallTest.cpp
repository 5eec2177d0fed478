// The firewall step of QMGE_Initialize over profiles of the test's own: what it prints, what
// it changes, and the message a failure shows through the window layer.
#include "CFireWall.h"
#include "NetlynxFixture.h"

#include "net/FirewallProfile.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/dialog.h"

namespace netlynx::testing {
namespace {

// Replaces the system's firewall profile with one whose state and answers a test chooses, then
// checks the firewall step alone and inside QMGE_Initialize. The profile source hands the
// TestProfile to the code under test, while the test keeps a shared pointer to read the final
// state. The source outlives a single call, so it has to be reset before the objects captured by
// its lambda are gone.
class TestProfile final : public platform::net::FirewallProfile {
public:
    TestProfile(bool enabled, HRESULT readResult, HRESULT writeResult)
        : m_enabled(enabled), m_read(readResult), m_write(writeResult)
    {}
    HRESULT GetFirewallEnabled(bool* enabled) override
    {
        *enabled = m_enabled;
        return m_read;
    }
    HRESULT PutFirewallEnabled(bool enabled) override
    {
        // A refused write leaves the state alone, so Enabled tells whether the firewall was really
        // switched.
        if (SUCCEEDED(m_write)) {
            m_enabled = enabled;
        }
        return m_write;
    }
    bool Enabled() const { return m_enabled; }

private:
    bool m_enabled;
    HRESULT m_read;
    HRESULT m_write;
};

// With profileFound false the source fails first, so the profile's own answers play no part and
// onAfter simply repeats enabled.
struct FirewallCase {
    const char* name;
    bool profileFound;
    bool enabled;
    HRESULT read;
    HRESULT write;
    int result;
    bool onAfter;
    const char* printed;
};

class FirewallCases : public ::testing::TestWithParam<FirewallCase> {
protected:
    // The source's lambda refers to locals of the test body, so it must not stay installed after
    // the test.
    void TearDown() override { platform::net::SetFirewallProfileSource({}); }
};

TEST_P(FirewallCases, EnsureFirewallOnReportsEachStep)
{
    const FirewallCase& c = GetParam();
    auto profile = std::make_shared<TestProfile>(c.enabled, c.read, c.write);
    platform::net::SetFirewallProfileSource(
        [&](std::shared_ptr<platform::net::FirewallProfile>* current) -> HRESULT {
            if (!c.profileFound) {
                return E_NOTIMPL;
            }
            *current = profile;
            return S_OK;
        });
    ::testing::internal::CaptureStdout();
    CFireWall firewall;
    EXPECT_EQ(firewall.EnsureFirewallOn(), c.result);
    // The output is compared as a whole, so a missing, extra or reordered line fails the case.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(profile->Enabled(), c.onAfter);
}

// A failure is printed by the inner step and again by its callers, with the same code: E_FAIL
// appears as 0x80004005 and E_NOTIMPL as 0x80004001. The last argument names each test, and
// GoogleTest accepts no spaces or punctuation there.
INSTANTIATE_TEST_SUITE_P(
    Profiles, FirewallCases,
    ::testing::Values(FirewallCase{"on", true, true, S_OK, S_OK, 0, true, "The firewall is on.\n"},
                      FirewallCase{"offAndTurnedOn", true, false, S_OK, S_OK, 0, true,
                                   "The firewall is off.\nThe firewall is now on.\n"},
                      FirewallCase{"offAndRefused", true, false, S_OK, E_FAIL, -1, false,
                                   "The firewall is off.\nput_FirewallEnabled failed: 0x80004005\n"
                                   "WindowsFirewallTurnOn failed: 0x80004005\n"},
                      FirewallCase{
                          "unreadable", true, true, E_FAIL, S_OK, -1, true,
                          "get_FirewallEnabled failed: 0x80004005\nWindowsFirewallIsOn failed: "
                          "0x80004005\nWindowsFirewallTurnOn failed: 0x80004005\n"},
                      FirewallCase{"noProfile", false, true, S_OK, S_OK, -1, true,
                                   "get_CurrentProfile failed: 0x80004001\n"
                                   "WindowsFirewallInitialize failed: 0x80004001\n"}),
    [](const ::testing::TestParamInfo<FirewallCase>& param) { return param.param.name; });

TEST_F(NetlynxFixture, AFailedFirewallStepAsksTheUserAndLeavesTheLibraryUninitialised)
{
    platform::user::EnsureApplication();
    platform::user::DialogHookScope dialogs;
    // The answer has to be in place before QMGE_Initialize shows its message box.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    auto refusing = std::make_shared<TestProfile>(false, S_OK, E_FAIL);
    platform::net::SetFirewallProfileSource(
        [&](std::shared_ptr<platform::net::FirewallProfile>* current) -> HRESULT {
            *current = refusing;
            return S_OK;
        });
    StartCameras(1);
    EXPECT_EQ(QMGE_Initialize(), kFailed);
    // The second QMGE_Initialize below needs the system's profile, and the lambda must not outlive
    // refusing.
    platform::net::SetFirewallProfileSource({});
    int count = 0;
    EXPECT_EQ(QMGE_GetCameraCount(&count), kNotInitialised);
    const std::vector<platform::user::ShownDialog> shown = platform::user::ShownDialogs();
    // A fatal check, because the lines below index the first entry.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, platform::user::ShownKind::MessageBox);
    EXPECT_EQ(shown[0].text, L"Please open the firewall manually!");
    EXPECT_EQ(shown[0].caption, L"AutoSetup");
    EXPECT_NE(shown[0].flags & MB_SYSTEMMODAL, 0u);
    EXPECT_TRUE(shown[0].answered);
    // With the system's profile back, initialisation succeeds without a message.
    EXPECT_EQ(QMGE_Initialize(), kOk);
    // The count includes the first message, so staying at 1 means that the successful call showed
    // none.
    EXPECT_EQ(platform::user::ShownDialogs().size(), 1u);
}

} // namespace
} // namespace netlynx::testing
