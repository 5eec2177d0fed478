// CFireWall: makes sure the system's firewall is on before the adapters are set up.
#pragma once

namespace netlynx {

class CFireWall {
public:
    CFireWall() = default;
    virtual ~CFireWall();

    // 0 when the firewall of the current profile is on; -1 when any step fails.
    int EnsureFirewallOn();
};

} // namespace netlynx
