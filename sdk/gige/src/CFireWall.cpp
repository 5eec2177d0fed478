// CFireWall over the current firewall profile.
#include "CFireWall.h"

#include "net/FirewallProfile.h"

#include <cstdio>

namespace netlynx {

namespace {

// Brings the firewall of the current profile to the on state in three steps: fetch the profile,
// read its state, and write it only if it is off. The helpers pass failures up as HRESULTs, and
// EnsureFirewallOn turns them into 0 or -1. The cast through 32 bits keeps a negative code at
// eight hex digits where unsigned long has 64 bits.
unsigned long Code(HRESULT result)
{
    return static_cast<unsigned long>(static_cast<uint32_t>(result));
}

} // namespace

CFireWall::~CFireWall() = default;

int CFireWall::EnsureFirewallOn()
{
    // Holds the profile alive for both steps; the helpers below receive only a reference to it.
    std::shared_ptr<platform::net::FirewallProfile> profile;
    HRESULT result = WindowsFirewallInitialize(&profile);
    if (FAILED(result)) {
        std::printf("WindowsFirewallInitialize failed: 0x%08lx\n", Code(result));
        std::fflush(stdout);
        return -1;
    }
    result = WindowsFirewallTurnOn(*profile);
    if (FAILED(result)) {
        std::printf("WindowsFirewallTurnOn failed: 0x%08lx\n", Code(result));
        std::fflush(stdout);
        return -1;
    }
    // The helpers print without flushing, so each exit of this method flushes for them.
    std::fflush(stdout);
    return 0;
}

HRESULT
CFireWall::WindowsFirewallInitialize(std::shared_ptr<platform::net::FirewallProfile>* profile)
{
    const HRESULT result = platform::net::CurrentFirewallProfile(profile);
    // A success code with an empty pointer counts as E_FAIL, because the caller dereferences the
    // profile after any success.
    if (FAILED(result) || !*profile) {
        std::printf("get_CurrentProfile failed: 0x%08lx\n", Code(FAILED(result) ? result : E_FAIL));
        return FAILED(result) ? result : E_FAIL;
    }
    return S_OK;
}

HRESULT CFireWall::WindowsFirewallIsOn(platform::net::FirewallProfile& profile, bool* on)
{
    const HRESULT result = profile.GetFirewallEnabled(on);
    if (FAILED(result)) {
        std::printf("get_FirewallEnabled failed: 0x%08lx\n", Code(result));
        std::printf("WindowsFirewallIsOn failed: 0x%08lx\n", Code(result));
        return result;
    }
    std::printf(*on ? "The firewall is on.\n" : "The firewall is off.\n");
    return S_OK;
}

HRESULT CFireWall::WindowsFirewallTurnOn(platform::net::FirewallProfile& profile)
{
    bool on = false;
    HRESULT result = WindowsFirewallIsOn(profile, &on);
    // One exit serves two cases: a failed query returns its error, and a firewall that is already
    // on returns S_OK without a write.
    if (FAILED(result) || on) {
        return result;
    }
    result = profile.PutFirewallEnabled(true);
    if (FAILED(result)) {
        std::printf("put_FirewallEnabled failed: 0x%08lx\n", Code(result));
        return result;
    }
    std::printf("The firewall is now on.\n");
    return S_OK;
}

} // namespace netlynx
