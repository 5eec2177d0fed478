// The program folder and the private per-user runtime folder.
#include "core/Paths.h"

#include "core/StringConv.h"
#include "win32/error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform::core {

namespace {

// A real folder (not a link) of this user, fully open to the user and closed to others.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0777) == 0700;
}

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string TemporaryRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    return (tmp && tmp[0] == '/') ? std::string(tmp) : std::string("/tmp");
}

// $XDG_RUNTIME_DIR when it is a private folder of this user.
const char* PrivateRuntimeDir()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && runtime[0] == '/' && IsPrivateFolder(runtime) ? runtime : nullptr;
}

std::string FallbackFolder()
{
    return WithSlash(TemporaryRoot()) + "lumivue-" +
           std::to_string(static_cast<unsigned>(::geteuid()));
}

} // namespace

std::wstring UserRuntimeFolderName()
{
    const char* runtime = PrivateRuntimeDir();
    return Utf8ToWide(WithSlash(runtime ? std::string(runtime) : FallbackFolder()));
}

std::wstring UserRuntimeFolder()
{
    if (const char* runtime = PrivateRuntimeDir())
        return Utf8ToWide(WithSlash(runtime));
    std::string folder = FallbackFolder();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno(errno);
        return {};
    }
    // An existing folder of that name may have been made by someone else to catch our files.
    if (!IsPrivateFolder(folder)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    return Utf8ToWide(folder + '/');
}

std::wstring ProgramFolder()
{
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        SetLastErrorFromErrno(errno);
        return {};
    }
    std::string program(path, static_cast<size_t>(length));
    return Utf8ToWide(program.substr(0, program.find_last_of('/') + 1));
}

} // namespace platform::core
