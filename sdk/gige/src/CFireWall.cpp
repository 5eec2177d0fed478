// CFireWall. This platform has no firewall manager object for the library to ask or switch,
// so the check has nothing to turn on and reports the firewall as on.
#include "CFireWall.h"

namespace netlynx {

CFireWall::~CFireWall() = default;

int CFireWall::EnsureFirewallOn()
{
    return 0;
}

} // namespace netlynx
