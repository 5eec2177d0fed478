// Files and folders by name: delete, copy, move, create and remove folders, attributes.
#include "files/FileHelpers.h"
#include "win32/error.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::core {

namespace {

// Closes a descriptor when it goes out of scope.
class ScopedFd {
public:
    explicit ScopedFd(int fd) : m_fd(fd) {}
    ~ScopedFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Copies every byte of from into to; returns errno, 0 on success.
int CopyBytes(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(from, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        for (ssize_t put = 0; put < got;) {
            ssize_t n = ::write(to, buffer + put, static_cast<size_t>(got - put));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : EIO;
            put += n;
        }
    }
}

// Copies the contents, permission bits and times of one file, as CopyFileW does.
DWORD CopyFileByName(const std::string& from, const std::string& to, bool failIfExists)
{
    ScopedFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0)
        return PathError(errno, from);
    struct stat sourceStat {};
    if (::fstat(source.Get(), &sourceStat) != 0)
        return ErrorFromErrno(errno);
    if (S_ISDIR(sourceStat.st_mode))
        return ERROR_ACCESS_DENIED;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
    ScopedFd target(::open(to.c_str(), flags, 0666));
    if (target.Get() < 0)
        return errno == EEXIST ? ERROR_FILE_EXISTS : PathError(errno, to);
    struct stat targetStat {};
    if (::fstat(target.Get(), &targetStat) != 0)
        return ErrorFromErrno(errno);
    // Copying a file onto itself would truncate the only copy of its contents.
    if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)
        return ERROR_SHARING_VIOLATION;
    int err = ::ftruncate(target.Get(), 0) == 0 ? CopyBytes(source.Get(), target.Get()) : errno;
    if (err != 0) {
        ::unlink(to.c_str());
        return ErrorFromErrno(err);
    }
    ::fchmod(target.Get(), sourceStat.st_mode & 07777);
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    ::futimens(target.Get(), times);
    return ERROR_SUCCESS;
}

// Renames without replacing an existing target; returns errno, 0 on success.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without that rename: a file moves by a new link, which fails when the
    // target exists; a folder is checked first.
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0)
            return errno;
        return ::unlink(from.c_str()) == 0 ? 0 : errno;
    }
    if (Exists(to))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The error of a failed move: a missing source or a missing target folder.
DWORD MoveError(int err, const std::string& from, const std::string& to)
{
    if (err == EEXIST || err == ENOTEMPTY)
        return ERROR_ALREADY_EXISTS;
    if (err == ENOENT)
        return Exists(from) ? PathError(err, to) : PathError(err, from);
    return ErrorFromErrno(err);
}

DWORD MoveByName(const std::string& from, const std::string& to, DWORD flags)
{
    bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    // A folder is never replaced, as on Windows.
    if (replace && IsFolder(to) && Exists(from))
        return ERROR_ACCESS_DENIED;
    int err =
        replace ? (::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno) : RenameNoReplace(from, to);
    if (err == 0)
        return ERROR_SUCCESS;
    if (err != EXDEV)
        return MoveError(err, from, to);
    // Another file system: a file is copied and its source removed; a folder cannot move.
    if ((flags & MOVEFILE_COPY_ALLOWED) == 0 || IsFolder(from))
        return ERROR_NOT_SAME_DEVICE;
    DWORD error = CopyFileByName(from, to, !replace);
    if (error == ERROR_FILE_EXISTS)
        error = ERROR_ALREADY_EXISTS;
    if (error == ERROR_SUCCESS && ::unlink(from.c_str()) != 0)
        error = ErrorFromErrno(errno);
    return error;
}

BOOL Finish(DWORD error)
{
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

bool CheckName(LPCWSTR name)
{
    if (name && *name)
        return true;
    SetLastError(name ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

} // namespace platform::core

using namespace platform::core;

BOOL DeleteFileW(LPCWSTR lpFileName)
{
    if (!CheckName(lpFileName))
        return FALSE;
    std::string path = ToPosixPath(lpFileName);
    if (::unlink(path.c_str()) != 0)
        return Finish(PathError(errno, path));
    return TRUE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists)
{
    if (!CheckName(lpExistingFileName) || !CheckName(lpNewFileName))
        return FALSE;
    return Finish(CopyFileByName(ToPosixPath(lpExistingFileName), ToPosixPath(lpNewFileName),
                                 bFailIfExists != FALSE));
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName)
{
    return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags)
{
    // Moves scheduled for the next start of the system have no meaning here.
    if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT)
        return Finish(ERROR_NOT_SUPPORTED);
    if (!CheckName(lpExistingFileName) || !CheckName(lpNewFileName))
        return FALSE;
    return Finish(MoveByName(ToPosixPath(lpExistingFileName), ToPosixPath(lpNewFileName), dwFlags));
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    if (!CheckName(lpPathName))
        return FALSE;
    std::string path = ToPosixPath(lpPathName);
    if (::mkdir(path.c_str(), 0777) == 0)
        return TRUE;
    if (errno == ENOENT)
        return Finish(ERROR_PATH_NOT_FOUND);
    return Finish(ErrorFromErrno(errno));
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName)
{
    if (!CheckName(lpPathName))
        return FALSE;
    std::string path = ToPosixPath(lpPathName);
    if (::rmdir(path.c_str()) == 0)
        return TRUE;
    int err = errno;
    if (err == ENOTDIR && Exists(path))
        return Finish(ERROR_DIRECTORY);
    if (err == EEXIST || err == ENOTEMPTY)
        return Finish(ERROR_DIR_NOT_EMPTY);
    return Finish(PathError(err, path));
}

DWORD GetFileAttributesW(LPCWSTR lpFileName)
{
    if (!CheckName(lpFileName))
        return INVALID_FILE_ATTRIBUTES;
    std::string path = ToPosixPath(lpFileName);
    FileInfo info;
    int err = QueryFileInfo(AT_FDCWD, path.c_str(), 0, FileNamePart(path), &info);
    if (err != 0) {
        SetPathError(err, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return info.attributes;
}
