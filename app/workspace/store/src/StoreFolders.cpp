// Folder and file primitives of the history store.
#include "StoreFolders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace storeimpl {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

} // namespace

bool MakePrivateFolder(const std::string& path, bool& bCreated)
{
    bCreated = false;
    if (path.empty())
        return false;
    if (::mkdir(path.c_str(), kPrivateFolderMode) == 0) {
        bCreated = true;
        return true;
    }
    // Only a name that is already taken needs a closer look; another mkdir error, such as a
    // missing parent, ends here.
    if (errno != EEXIST)
        return false;
    struct stat st {};
    // lstat describes the link itself, so a link to a folder is not S_ISDIR and falls through to
    // unlink.
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        if (st.st_uid != ::geteuid())
            return false;
        // The mask 07777 includes the setuid, setgid and sticky bits, so a folder with mode 01700
        // is reset as well.
        return (st.st_mode & 07777) == kPrivateFolderMode ||
               ::chmod(path.c_str(), kPrivateFolderMode) == 0;
    }
    // A link or a file stands where the folder belongs: it is replaced, never followed.
    if (::unlink(path.c_str()) != 0 || ::mkdir(path.c_str(), kPrivateFolderMode) != 0)
        return false;
    bCreated = true;
    return true;
}

void ClearFileName(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        (void)::unlink(path.c_str());
}

bool RemoveEntry(const std::string& path)
{
    struct stat st {};
    // An entry that is already absent counts as removed.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    // rmdir refuses a folder that still has entries, so its contents must go first.
    if (S_ISDIR(st.st_mode))
        return ::rmdir(path.c_str()) == 0;
    return ::unlink(path.c_str()) == 0;
}

} // namespace storeimpl
