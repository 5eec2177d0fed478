// CFireWall: makes sure the firewall of the current network profile is on before
// QMGE_Initialize sets up the adapters, and switches it on when it is off. Each step prints
// what it found or what failed to the standard output, with the failure code.
//
// The profile comes from platform/net (net/FirewallProfile.h); there is no component-model
// step before it. Bound to the initialising thread.
#pragma once

#include "win32/hresult.h"

#include <memory>

namespace platform::net {
class FirewallProfile;
}

namespace netlynx {

class CFireWall {
public:
    CFireWall() = default;
    virtual ~CFireWall();

    // 0 when the firewall of the current profile is on (already, or after switching it on);
    // -1 when any step fails.
    int EnsureFirewallOn();

    HRESULT WindowsFirewallInitialize(std::shared_ptr<platform::net::FirewallProfile>* profile);
    HRESULT WindowsFirewallIsOn(platform::net::FirewallProfile& profile, bool* on);
    HRESULT WindowsFirewallTurnOn(platform::net::FirewallProfile& profile);
};

} // namespace netlynx
