// The firewall profile: the system's reports the firewall on and changes nothing; a source of
// a test's own takes its place until it is removed.
#include "net/FirewallProfile.h"

#include <gtest/gtest.h>

namespace {

using platform::net::FirewallProfile;

class FixedProfile final : public FirewallProfile {
public:
    HRESULT GetFirewallEnabled(bool* enabled) override
    {
        *enabled = false;
        return S_OK;
    }
    HRESULT PutFirewallEnabled(bool) override { return E_FAIL; }
};

TEST(FirewallProfile, TheSystemsProfileIsOnAndEnablingItChangesNothing)
{
    std::shared_ptr<FirewallProfile> profile;
    ASSERT_EQ(platform::net::CurrentFirewallProfile(&profile), S_OK);
    bool enabled = false;
    ASSERT_EQ(profile->GetFirewallEnabled(&enabled), S_OK);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(profile->PutFirewallEnabled(true), S_OK);
    EXPECT_EQ(profile->GetFirewallEnabled(nullptr), E_POINTER);
    EXPECT_EQ(platform::net::CurrentFirewallProfile(nullptr), E_POINTER);
}

TEST(FirewallProfile, AReplacedSourceAnswersUntilItIsRemoved)
{
    platform::net::SetFirewallProfileSource([](std::shared_ptr<FirewallProfile>* profile) {
        *profile = std::make_shared<FixedProfile>();
        return S_OK;
    });
    std::shared_ptr<FirewallProfile> profile;
    ASSERT_EQ(platform::net::CurrentFirewallProfile(&profile), S_OK);
    // Starts at the opposite of the expected value, so a call that writes nothing cannot pass.
    bool enabled = true;
    profile->GetFirewallEnabled(&enabled);
    EXPECT_FALSE(enabled);
    // A source's own failure code has to reach the caller unchanged.
    platform::net::SetFirewallProfileSource(
        [](std::shared_ptr<FirewallProfile>*) { return static_cast<HRESULT>(E_NOTIMPL); });
    EXPECT_EQ(platform::net::CurrentFirewallProfile(&profile), E_NOTIMPL);
    // An empty function removes the source; left in place, it would answer later tests too.
    platform::net::SetFirewallProfileSource({});
    ASSERT_EQ(platform::net::CurrentFirewallProfile(&profile), S_OK);
    profile->GetFirewallEnabled(&enabled);
    EXPECT_TRUE(enabled);
}

} // namespace
