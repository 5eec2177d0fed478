// CreateFileW and the functions that work on any file handle.
#include "files/DeviceOpenerRegistry.h"
#include "files/FileHelpers.h"
#include "files/RegularFile.h"
#include "win32/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::core {

namespace {

// Opens files and devices by name and runs reads, writes, seeks and queries on their handles.
// CreateFileW checks its arguments, then sends device paths to the registered openers and other
// paths to a POSIX open; both routes end in RegisterHandle, which makes a handle for a FileObject.
// The remaining functions get the object back through FileOf, whose shared pointer keeps it alive
// during the call, and turn the error code it returns into a last error and a failure result. One
// bit of these masks is enough to grant reading or writing.
constexpr DWORD kReadRights = GENERIC_READ | GENERIC_ALL | FILE_READ_DATA;
constexpr DWORD kWriteRights = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA;
// Tries of an open-or-create whose file appears or vanishes between two calls.
constexpr int kCreateRetries = 8;

// Result of an open: err holds the errno value when fd is negative and 0 otherwise.
struct OpenResult {
    int fd = -1;
    bool existed = false;
    int err = 0;
};

// Repeats an open interrupted by a signal. O_CLOEXEC keeps the descriptor from passing to programs
// started with exec, and the process umask narrows the 0666 mode of new files.
int OpenFd(const std::string& path, int flags)
{
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens path by the creation disposition, telling whether the file was there before.
OpenResult OpenByDisposition(const std::string& path, int access, DWORD disposition)
{
    OpenResult result;
    for (int attempt = 0; attempt < kCreateRetries; ++attempt) {
        // Set when the file vanished or appeared between the two opens of one attempt.
        bool raced = false;
        switch (disposition) {
        case CREATE_NEW:
            // O_EXCL makes the test for an existing file and its creation one step, so two callers
            // cannot both create it.
            result.fd = OpenFd(path, access | O_CREAT | O_EXCL);
            break;
        case OPEN_EXISTING:
            result.fd = OpenFd(path, access);
            result.existed = true;
            break;
        case TRUNCATE_EXISTING:
            result.fd = OpenFd(path, access | O_TRUNC);
            result.existed = true;
            break;
        case OPEN_ALWAYS:
            // Tries the existing file first, because a plain O_CREAT would not tell whether the
            // file was there before.
            result.fd = OpenFd(path, access);
            result.existed = result.fd >= 0;
            if (result.fd < 0 && errno == ENOENT) {
                result.fd = OpenFd(path, access | O_CREAT | O_EXCL);
                // The file was missing at the first open but present at the second, so another
                // attempt should find it.
                raced = result.fd < 0 && errno == EEXIST;
            }
            break;
        case CREATE_ALWAYS:
            // Creates exclusively first, so that success proves the file is new; only on EEXIST is
            // the old file emptied.
            result.fd = OpenFd(path, access | O_CREAT | O_EXCL);
            if (result.fd < 0 && errno == EEXIST) {
                result.fd = OpenFd(path, access | O_TRUNC);
                result.existed = result.fd >= 0;
                // The file that blocked the creation is gone again, so the next attempt can create
                // it.
                raced = result.fd < 0 && errno == ENOENT;
            }
            break;
        }
        // errno is taken here, before another call can change it. After the last raced attempt it
        // is the error that the caller sees.
        result.err = result.fd < 0 ? errno : 0;
        if (!raced)
            break;
    }
    return result;
}

// EEXIST has its own code for CREATE_NEW, where it means that the name is taken; other cases go
// through PathError.
DWORD OpenError(int err, const std::string& path, DWORD disposition)
{
    if (err == EEXIST && disposition == CREATE_NEW)
        return ERROR_FILE_EXISTS;
    return PathError(err, path);
}

HANDLE OpenDevice(LPCWSTR path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    DeviceOpenRequest request{path, access, share, disposition, flags};
    std::shared_ptr<FileObject> object;
    DWORD error = OpenDevicePath(request, &object);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // The handle takes over this function's reference to the object. The last error is not set
    // here when registration fails.
    HANDLE handle = RegisterHandle(std::move(object));
    if (!handle)
        return INVALID_HANDLE_VALUE;
    SetLastError(ERROR_SUCCESS);
    return handle;
}

HANDLE OpenRegularFile(LPCWSTR lpFileName, DWORD access, DWORD disposition, DWORD flags)
{
    std::string path = ToPosixPath(lpFileName);
    bool canRead = (access & kReadRights) != 0;
    bool canWrite = (access & kWriteRights) != 0;
    // Replacing the contents needs a writable descriptor even when the handle only reads.
    bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    // For example, read access with CREATE_ALWAYS opens O_RDWR, while canWrite stays false and is
    // passed to RegularFile that way. Access 0 with OPEN_EXISTING gives O_RDONLY with both rights
    // false.
    bool writes = canWrite || truncates;
    int mode = canRead && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    OpenResult opened = OpenByDisposition(path, mode, disposition);
    if (opened.fd < 0) {
        SetLastError(OpenError(opened.err, path, disposition));
        return INVALID_HANDLE_VALUE;
    }
    struct stat st {};
    // A POSIX open for reading also succeeds on a folder, so folders are sorted out here. They
    // need FILE_FLAG_BACKUP_SEMANTICS, and without it the descriptor is closed and access denied.
    if (::fstat(opened.fd, &st) != 0 ||
        (S_ISDIR(st.st_mode) && (flags & FILE_FLAG_BACKUP_SEMANTICS) == 0)) {
        ::close(opened.fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The path is made absolute now, since a later change of the current folder would make a
    // relative one name another file. An empty text means that no deletion was asked for.
    std::string deletePath = (flags & FILE_FLAG_DELETE_ON_CLOSE) ? FullPath(path) : std::string();
    HANDLE handle = RegisterHandle(
        std::make_shared<RegularFile>(opened.fd, canRead, canWrite, std::move(deletePath)));
    if (!handle)
        return INVALID_HANDLE_VALUE;
    // The open succeeds either way; ERROR_ALREADY_EXISTS just tells the caller that the file was
    // not new. OPEN_EXISTING sets existed too, but has nothing to report.
    bool reportExisting =
        opened.existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// The file object of a handle, or nullptr with ERROR_INVALID_HANDLE.
std::shared_ptr<FileObject> FileOf(HANDLE handle)
{
    auto file = LookupHandleAs<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// Leaves the last error alone on success, so callers that promise a cleared one set it themselves.
BOOL Finish(DWORD error)
{
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

} // namespace

} // namespace platform::core

using namespace platform::core;

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   HANDLE)
{
    // The range test relies on the dispositions being consecutive, from CREATE_NEW to
    // TRUNCATE_EXISTING. OpenByDisposition has no default case and depends on it.
    if (!lpFileName || dwCreationDisposition < CREATE_NEW ||
        dwCreationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Device paths branch off before the checks below, so the openers receive the access and
    // disposition as given.
    if (IsDevicePath(lpFileName))
        return OpenDevice(lpFileName, dwDesiredAccess, dwShareMode, dwCreationDisposition,
                          dwFlagsAndAttributes);
    if (*lpFileName == L'\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Emptying an existing file needs a write right in the request. CREATE_ALWAYS is not held to
    // this, and OpenRegularFile widens its open mode instead.
    if (dwCreationDisposition == TRUNCATE_EXISTING && (dwDesiredAccess & kWriteRights) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return OpenRegularFile(lpFileName, dwDesiredAccess, dwCreationDisposition,
                           dwFlagsAndAttributes);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped)
{
    // Cleared before the handle is looked up, so that a failed call does not leave an old count
    // behind.
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    auto file = FileOf(hFile);
    if (!file)
        return FALSE;
    // A null buffer is accepted for a request of zero bytes, which still reaches the object.
    if (!lpBuffer && nNumberOfBytesToRead > 0)
        return Finish(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    DWORD error = file->Read(lpBuffer, nNumberOfBytesToRead, &done, lpOverlapped);
    // The count is stored even when the read fails, so a part already transferred is not hidden.
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = done;
    return Finish(error);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    auto file = FileOf(hFile);
    if (!file)
        return FALSE;
    // The same rule as in ReadFile: null is refused only when there are bytes to write.
    if (!lpBuffer && nNumberOfBytesToWrite > 0)
        return Finish(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    DWORD error = file->Write(lpBuffer, nNumberOfBytesToWrite, &done, lpOverlapped);
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = done;
    return Finish(error);
}

// Moves the position by a 32-bit distance, or by a 64-bit one when a high part is given, and
// returns the low 32 bits of the new position.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                     DWORD dwMoveMethod)
{
    auto file = FileOf(hFile);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    LONGLONG distance = lDistanceToMove;
    // The low part is made unsigned before joining, or its sign would overwrite the high part:
    // high -1 and low -16 give -16, while high 0 and low -16 give 4294967280.
    if (lpDistanceToMoveHigh)
        distance = static_cast<LONGLONG>((ULONGLONG(DWORD(*lpDistanceToMoveHigh)) << 32) |
                                         DWORD(lDistanceToMove));
    ULONGLONG position = 0;
    if (!lpDistanceToMoveHigh) {
        // Without a high part the new position must fit in 32 bits; check before moving.
        ULONGLONG current = 0;
        // A move of 0 from the current place reads the position, so that it can be restored below.
        DWORD error = file->Seek(0, FILE_CURRENT, &current);
        if (error == ERROR_SUCCESS)
            error = file->Seek(distance, dwMoveMethod, &position);
        // 0xFFFFFFFF is refused as well as larger positions, because here it is also the failure
        // result.
        if (error == ERROR_SUCCESS && position >= INVALID_SET_FILE_POINTER) {
            file->Seek(static_cast<LONGLONG>(current), FILE_BEGIN, nullptr);
            error = ERROR_INVALID_PARAMETER;
        }
        if (error != ERROR_SUCCESS) {
            SetLastError(error);
            return INVALID_SET_FILE_POINTER;
        }
    } else {
        DWORD error = file->Seek(distance, dwMoveMethod, &position);
        if (error != ERROR_SUCCESS) {
            SetLastError(error);
            return INVALID_SET_FILE_POINTER;
        }
        *lpDistanceToMoveHigh = static_cast<LONG>(position >> 32);
    }
    // A low part of 0xFFFFFFFF is a valid position; the caller tells it by this last error.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(position);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod)
{
    auto file = FileOf(hFile);
    if (!file)
        return FALSE;
    ULONGLONG position = 0;
    // The whole 64-bit position is returned, so the limits of SetFilePointer do not apply. The new
    // position is stored on success only.
    DWORD error = file->Seek(liDistanceToMove.QuadPart, dwMoveMethod, &position);
    if (error == ERROR_SUCCESS && lpNewFilePointer)
        lpNewFilePointer->QuadPart = static_cast<LONGLONG>(position);
    return Finish(error);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    auto file = FileOf(hFile);
    if (!file)
        return INVALID_FILE_SIZE;
    ULONGLONG size = 0;
    DWORD error = file->GetSize(&size);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_FILE_SIZE;
    }
    if (lpFileSizeHigh)
        *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // A size with the low part 0xFFFFFFFF looks like INVALID_FILE_SIZE, and the cleared last error
    // tells the two apart.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    auto file = FileOf(hFile);
    if (!file)
        return FALSE;
    if (!lpFileSize)
        return Finish(ERROR_INVALID_PARAMETER);
    ULONGLONG size = 0;
    DWORD error = file->GetSize(&size);
    if (error == ERROR_SUCCESS)
        lpFileSize->QuadPart = static_cast<LONGLONG>(size);
    return Finish(error);
}

BOOL SetEndOfFile(HANDLE hFile)
{
    auto file = FileOf(hFile);
    return file ? Finish(file->SetEndOfFile()) : FALSE;
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    auto file = FileOf(hFile);
    return file ? Finish(file->Flush()) : FALSE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime)
{
    auto file = FileOf(hFile);
    if (!file)
        return FALSE;
    // Times come from RegularFile alone, so other file objects, such as most devices, fail with
    // ERROR_INVALID_FUNCTION.
    auto* regular = dynamic_cast<RegularFile*>(file.get());
    if (!regular)
        return Finish(ERROR_INVALID_FUNCTION);
    return Finish(regular->GetTimes(lpCreationTime, lpLastAccessTime, lpLastWriteTime));
}
