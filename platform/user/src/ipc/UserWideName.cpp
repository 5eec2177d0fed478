// Per-user names over lock files. Every holder keeps a shared lock on the name's file; a new
// claimant that gets the exclusive lock at once knows no other process holds the name.
#include "ipc/UserWideName.h"

#include "core/NamedObjectBacking.h"
#include "core/Paths.h"
#include "core/StringConv.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::user::ipc {

namespace {

// A file name for any name: hexadecimal UTF-8 when short, else a hash with a readable prefix.
std::string FileNameOf(const std::wstring& name)
{
    std::string bytes = platform::core::WideToUtf8(name);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    if (bytes.size() <= 96) {
        for (unsigned char c : bytes) {
            hex += kHex[c >> 4];
            hex += kHex[c & 15];
        }
        return "n-" + hex + ".lock";
    }
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    for (int shift = 60; shift >= 0; shift -= 4)
        hex += kHex[(hash >> shift) & 15];
    return "h-" + hex + "-" + std::to_string(bytes.size()) + ".lock";
}

struct NameClaim {
    int fd = -1;
    ~NameClaim()
    {
        if (fd >= 0)
            close(fd); // releases the lock
    }
};

} // namespace

std::shared_ptr<void> ClaimUserWideName(const std::wstring& name, bool* heldElsewhere)
{
    *heldElsewhere = false;
    std::wstring runtime = platform::core::UserRuntimeFolder();
    if (runtime.empty() || name.empty())
        return nullptr;
    std::string folder = platform::core::WideToUtf8(runtime) + "names/";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return nullptr;
    auto claim = std::make_shared<NameClaim>();
    claim->fd = open((folder + FileNameOf(name)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (claim->fd < 0)
        return nullptr;
    if (flock(claim->fd, LOCK_EX | LOCK_NB) == 0) {
        flock(claim->fd, LOCK_SH); // from now on others may hold it beside us
        return claim;
    }
    *heldElsewhere = true;
    // The first holder turns its exclusive lock into a shared one at once; wait for that.
    if (flock(claim->fd, LOCK_SH) != 0)
        return nullptr;
    return claim;
}

} // namespace platform::user::ipc

namespace {

// Named kernel objects are claimed for the user as well, so that a second process creating the
// single-instance mutex finds that it exists.
const bool g_namesBacked = [] {
    platform::core::SetCrossProcessNameHook(&platform::user::ipc::ClaimUserWideName);
    return true;
}();

} // namespace
