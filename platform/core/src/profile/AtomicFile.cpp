// Whole-file read and replace-by-rename.
#include "profile/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::core {

namespace {

// Closes a descriptor when it goes out of scope.
class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return m_fd; }
    // Closes now and reports the result, so a failed close of a written file is seen.
    int Close()
    {
        // The descriptor is forgotten even when close fails, so the destructor does not close the
        // same number a second time.
        int rc = close(m_fd);
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

// Returns 0 or an errno value. Empty input returns 0 without calling write.
int WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked: if it takes 4 of 10, the next round sends the
        // remaining 6 from offset 4.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

// "a/b.ini" gives "a", "b.ini" gives "." and "/b.ini" gives "/", so the result can be opened as a
// folder.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write goes to: the target of a symbolic link, else the path itself.
std::string ResolveTarget(const std::string& path)
{
    struct stat st;
    // rename onto a link would replace the link itself, so links are resolved first. A path that
    // does not exist yet comes back unchanged.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

// Opens a fresh file beside target, with a name no other writer uses.
int CreateTemporary(const std::string& target, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    std::string folder = FolderOf(target);
    std::string base =
        target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id separates processes and the counter separates threads: "/etc/app.ini" may
        // give "/etc/.app.ini.tmp-123-0". The same folder keeps the later rename within one file
        // system.
        tempPath = folder + "/." + base + ".tmp-" + std::to_string(getpid()) + "-" +
                   std::to_string(counter.fetch_add(1));
        // O_EXCL makes open fail with EEXIST if the name is taken, for example by a leftover file;
        // the next attempt then uses a new counter value.
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Failures are not reported, because the rename has already taken effect by then.
void SyncFolder(const std::string& target)
{
    int fd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

int ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    // Non-blocking, so that a FIFO at the path cannot stall the reader.
    FdGuard fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return errno;
    struct stat st;
    if (fstat(fd.Get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    // The size is only a hint for the allocation; the loop reads until read returns 0.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // errno is saved before other calls can change it.
            int err = errno;
            bytes.clear();
            return err;
        }
        if (n == 0)
            return 0;
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

int ReplaceWholeFile(const std::string& path, std::string_view bytes, bool syncFolder)
{
    const std::string target = ResolveTarget(path);
    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        // access alone would let root through on a 0444 file, so the mode bits are tested too.
        // rename needs write permission on the folder only and would not refuse either case.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK))
            return EACCES;
    }
    std::string tempPath;
    FdGuard fd(CreateTemporary(target, tempPath));
    if (fd.Get() < 0)
        return errno;
    // From here err holds the first failure. Later steps are skipped once it is set, except the
    // close and the removal of the temporary file.
    int err = WriteAll(fd.Get(), bytes);
    // Done before the rename, so the new file never appears at the target with other permissions.
    // The mask drops the file type bits: 0100644 becomes 0644.
    if (err == 0 && exists && fchmod(fd.Get(), old.st_mode & 07777) != 0)
        err = errno;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (err == 0 && fsync(fd.Get()) != 0)
        err = errno;
    if (fd.Close() != 0 && err == 0)
        err = errno;
    if (err == 0 && rename(tempPath.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        unlink(tempPath.c_str());
        return err;
    }
    if (syncFolder)
        SyncFolder(target);
    return 0;
}

} // namespace platform::core
