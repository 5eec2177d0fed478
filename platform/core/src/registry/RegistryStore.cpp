// Loading, locking and saving the registry file.
#include "registry/RegistryStore.h"

#include "profile/AtomicFile.h"
#include "registry/RegistryCodec.h"
#include "win32/error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::core::registry {

namespace {

// Keeps an in-memory registry tree in step with a file that several processes may share. Read and
// Write take the mutex, work out the path, take the file lock and let Refresh reload the tree if
// the file's stamp differs, then run the caller's function on it. Write goes on to Save when that
// function reports a change. An empty m_path marks the tree as unusable, so failures leave it
// cleared and the next operation loads again.
std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder()
{
    std::string home = EnvironmentValue("HOME");
    if (!home.empty())
        return home;
    struct passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Creates the folders above path that are missing, private to the user.
int CreateParentFolders(const std::string& path)
{
    // The search starts at 1 to skip the root slash, and the last component is never created:
    // "/a/b/registry" makes "/a" and then "/a/b".
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// An flock held on the lock file beside the registry file for one operation.
class FileLock {
public:
    // The lock sits on a separate file because saving replaces the registry file by rename, which
    // would leave a lock on the old inode. Close-on-exec keeps a started program from inheriting
    // the descriptor and holding the lock on.
    FileLock(const std::string& path, bool exclusive)
    {
        m_fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        while (flock(m_fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                break;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

std::string RegistryFilePath()
{
    std::string file = EnvironmentValue("SCOPYRA_REGISTRY_FILE");
    if (!file.empty())
        return file;
    std::string config = EnvironmentValue("XDG_CONFIG_HOME");
    // A relative folder is ignored just like an unset one.
    if (config.empty() || config.front() != '/')
        config = HomeFolder() + "/.config";
    return config + "/scopyra/registry";
}

bool RegistryStore::Stamp::operator==(const Stamp& other) const
{
    if (exists != other.exists)
        return false;
    // Two missing files are equal whatever their other fields hold. The inode reveals a
    // replacement by rename even when size and times agree.
    return !exists || (device == other.device && inode == other.inode && size == other.size &&
                       SameTime(modified, other.modified) && SameTime(changed, other.changed));
}

RegistryStore::Stamp RegistryStore::StampOf(const std::string& path)
{
    Stamp stamp;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

RegistryStore& RegistryStore::Instance()
{
    static RegistryStore store;
    return store;
}

LONG RegistryStore::Read(const Reader& reader)
{
    // The mutex stays held while the callback runs and is not recursive, so a reader or writer
    // must not call back into the store.
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::string path = RegistryFilePath();
    // A store nobody can lock (no folder yet, read-only folder) is still read.
    FileLock lock(path, false);
    LONG status = Refresh(path, false);
    return status != ERROR_SUCCESS ? status : reader(m_tree);
}

LONG RegistryStore::Write(const Writer& writer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::string path = RegistryFilePath();
    // The folders come first because the lock file is created beside the registry file.
    if (int err = CreateParentFolders(path); err != 0)
        return static_cast<LONG>(ErrorFromErrno(err));
    FileLock lock(path, true);
    if (lock.Error() != 0)
        return static_cast<LONG>(ErrorFromErrno(lock.Error()));
    LONG status = Refresh(path, true);
    if (status != ERROR_SUCCESS)
        return status;
    bool changed = false;
    status = writer(m_tree, changed);
    // The flag decides about saving, not the status: a writer that fails halfway but sets changed
    // still has its changes saved.
    if (changed) {
        LONG saved = Save(path);
        if (saved != ERROR_SUCCESS)
            return saved;
    }
    return status;
}

// Re-reads the file when it is not the one the copy came from or changed since. A file that
// exists but cannot be read reads as empty, and is not overwritten by a change.
LONG RegistryStore::Refresh(const std::string& path, bool forWriting)
{
    // The stamp is taken before the read. If the file changes in between, the older stamp no
    // longer matches and the next operation reads again.
    Stamp stamp = StampOf(path);
    if (path == m_path && stamp == m_stamp)
        return ERROR_SUCCESS;
    std::string text;
    int err = ReadWholeFile(path, text);
    m_tree = RegTree();
    // Stays empty on the error return below, so an unreadable file is tried again by the next
    // operation instead of being cached as empty.
    m_path.clear();
    m_corrupt = false;
    if (err != 0 && err != ENOENT)
        return forWriting ? static_cast<LONG>(ErrorFromErrno(err)) : ERROR_SUCCESS;
    m_corrupt = !DecodeRegistry(text, m_tree);
    m_path = path;
    m_stamp = stamp;
    return ERROR_SUCCESS;
}

LONG RegistryStore::Save(const std::string& path)
{
    if (m_corrupt) {
        LONG kept = KeepCorruptCopy(path);
        if (kept != ERROR_SUCCESS) {
            m_path.clear(); // drops the change: the next operation reloads the file
            return kept;
        }
    }
    int err = ReplaceWholeFile(path, EncodeRegistry(m_tree), true);
    if (err != 0) {
        // The tree now holds a change that was not saved; clearing the path forces a reload that
        // discards it.
        m_path.clear();
        return static_cast<LONG>(ErrorFromErrno(err));
    }
    m_corrupt = false;
    // Stamped again while the exclusive lock is held, so the process does not reload what it just
    // wrote.
    m_stamp = StampOf(path);
    return ERROR_SUCCESS;
}

// Copies the raw bytes from disk, since the tree lacks what follows the fault. A file that has
// vanished leaves nothing to keep and counts as success.
LONG RegistryStore::KeepCorruptCopy(const std::string& path)
{
    std::string bytes;
    int err = ReadWholeFile(path, bytes);
    if (err == ENOENT)
        return ERROR_SUCCESS;
    if (err == 0)
        err = ReplaceWholeFile(path + ".corrupt", bytes, true);
    return err == 0 ? ERROR_SUCCESS : static_cast<LONG>(ErrorFromErrno(err));
}

} // namespace platform::core::registry
