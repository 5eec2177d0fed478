// The firewall profile of the network the machine is on now, as the system's firewall objects
// show it to a program: whether the firewall is enabled, and a request to enable it.
//
// Linux has no one firewall switch that a program reads or sets (packet filters are rule sets
// of their own, and changing them needs the administrator), so the system's profile reports
// the firewall as on and a request to enable it changes nothing. Tests put profiles of their
// own in its place (off, switched on by the request, refusing the request).
//
// Thread-safe.
#pragma once

#include "win32/hresult.h"

#include <functional>
#include <memory>

namespace platform::net {

class FirewallProfile {
public:
    virtual ~FirewallProfile();
    // S_OK with *enabled set, or the failure of the read.
    virtual HRESULT GetFirewallEnabled(bool* enabled) = 0;
    virtual HRESULT PutFirewallEnabled(bool enabled) = 0;
};

// The current profile in *profile, or the failure code of getting it.
HRESULT CurrentFirewallProfile(std::shared_ptr<FirewallProfile>* profile);

// Replaces where the current profile comes from; an empty source restores the system's.
using FirewallProfileSource = std::function<HRESULT(std::shared_ptr<FirewallProfile>* profile)>;
void SetFirewallProfileSource(FirewallProfileSource source);

} // namespace platform::net
