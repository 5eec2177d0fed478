// The system's firewall profile and the source tests replace.
#include "net/FirewallProfile.h"

#include <mutex>

namespace platform::net {

namespace {

// CurrentFirewallProfile hands out the replacement source's profile if one is set, otherwise a new
// SystemProfile, which holds no state and gives fixed answers.
class SystemProfile final : public FirewallProfile {
public:
    HRESULT GetFirewallEnabled(bool* enabled) override
    {
        if (enabled == nullptr) {
            return E_POINTER;
        }
        *enabled = true;
        return S_OK;
    }

    HRESULT PutFirewallEnabled(bool /*enabled*/) override { return S_OK; }
};

std::mutex g_lock;
FirewallProfileSource g_source;

} // namespace

FirewallProfile::~FirewallProfile() = default;

HRESULT CurrentFirewallProfile(std::shared_ptr<FirewallProfile>* profile)
{
    if (profile == nullptr) {
        return E_POINTER;
    }
    FirewallProfileSource source;
    {
        std::lock_guard lock(g_lock);
        // Copied under the lock and called after it is released, so a source may itself call
        // SetFirewallProfileSource without deadlock, and a replacement meanwhile does not disturb
        // the call.
        source = g_source;
    }
    if (source) {
        return source(profile);
    }
    *profile = std::make_shared<SystemProfile>();
    return S_OK;
}

void SetFirewallProfileSource(FirewallProfileSource source)
{
    std::lock_guard lock(g_lock);
    g_source = std::move(source);
}

} // namespace platform::net
