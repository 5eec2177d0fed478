// Reading, writing and positioning a file of the file system.
#include "files/RegularFile.h"

#include "files/FileHelpers.h"
#include "win32/error.h"
#include "win32/sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::core {

// Takes ownership of fd, which the destructor closes. A non-empty deletePath means the file is
// deleted when this object goes away.
RegularFile::RegularFile(int fd, bool canRead, bool canWrite, std::string deletePath)
    : m_fd(fd), m_canRead(canRead), m_canWrite(canWrite), m_deletePath(std::move(deletePath))
{}

RegularFile::~RegularFile()
{
    if (!m_deletePath.empty())
        ::unlink(m_deletePath.c_str());
    ::close(m_fd);
}

// Without a request record the transfer continues at the current position. With one, the shared
// position is moved and stays moved, so callers must hold m_lock from here to the end of the
// transfer.
DWORD RegularFile::PositionFor(const OVERLAPPED* overlapped)
{
    if (!overlapped)
        return ERROR_SUCCESS;
    // OffsetHigh is widened before the shift because shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0x10 give 0x100000010.
    auto offset =
        static_cast<off_t>((ULONGLONG(overlapped->OffsetHigh) << 32) | overlapped->Offset);
    // An OffsetHigh with its top bit set ends up here as a negative offset.
    if (offset < 0)
        return ERROR_NEGATIVE_SEEK;
    return ::lseek(m_fd, offset, SEEK_SET) < 0 ? ErrorFromErrno(errno) : ERROR_SUCCESS;
}

// A request on a file completes before ReadFile/WriteFile return: its status and count are
// stored and its event is left signalled, as for a request that completed at once.
void RegularFile::Complete(OVERLAPPED* overlapped, DWORD error, DWORD done)
{
    if (!overlapped)
        return;
    overlapped->Internal = error;
    overlapped->InternalHigh = done;
    if (overlapped->hEvent)
        SetEvent(overlapped->hEvent);
}

DWORD RegularFile::Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped)
{
    *done = 0;
    // This refusal returns before Complete, so the request record and its event stay untouched.
    if (!m_canRead)
        return ERROR_ACCESS_DENIED;
    // Held over positioning and the whole loop; otherwise another transfer could move the position
    // between two partial reads.
    std::lock_guard guard(m_lock);
    DWORD error = PositionFor(overlapped);
    auto* out = static_cast<char*>(buffer);
    while (error == ERROR_SUCCESS && *done < size) {
        ssize_t got = ::read(m_fd, out + *done, size - *done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = ErrorFromErrno(errno);
        // End of file is not an error. Asking for 16 bytes of a 10-byte file reads 10, then 0, and
        // returns ERROR_SUCCESS with *done at 10.
        if (got <= 0)
            break;
        *done += static_cast<DWORD>(got);
    }
    Complete(overlapped, error, *done);
    return error;
}

DWORD RegularFile::Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped)
{
    *done = 0;
    if (!m_canWrite)
        return ERROR_ACCESS_DENIED;
    std::lock_guard guard(m_lock);
    DWORD error = PositionFor(overlapped);
    const auto* in = static_cast<const char*>(buffer);
    while (error == ERROR_SUCCESS && *done < size) {
        ssize_t put = ::write(m_fd, in + *done, size - *done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that stores nothing would repeat forever, so 0 is turned into an error. Bytes
        // written before a failure stay counted in *done.
        if (put <= 0) {
            error = put < 0 ? ErrorFromErrno(errno) : ERROR_WRITE_FAULT;
            break;
        }
        *done += static_cast<DWORD>(put);
    }
    Complete(overlapped, error, *done);
    return error;
}

DWORD RegularFile::Seek(LONGLONG distance, DWORD method, ULONGLONG* position)
{
    std::lock_guard guard(m_lock);
    LONGLONG base = 0;
    if (method == FILE_CURRENT) {
        base = ::lseek(m_fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat st {};
        // -1 marks a failed call in either branch, and errno is still set when base is tested
        // below.
        base = ::fstat(m_fd, &st) == 0 ? st.st_size : -1;
    } else if (method != FILE_BEGIN) {
        return ERROR_INVALID_PARAMETER;
    }
    if (base < 0)
        return ErrorFromErrno(errno);
    LONGLONG target = 0;
    // The sum is checked for overflow before it is used. Base 100 with distance -150 gives -50,
    // which is refused below without moving the position.
    if (__builtin_add_overflow(base, distance, &target))
        return ERROR_INVALID_PARAMETER;
    if (target < 0)
        return ERROR_NEGATIVE_SEEK;
    // A target past the end is accepted and does not make the file grow by itself.
    if (::lseek(m_fd, target, SEEK_SET) < 0)
        return ErrorFromErrno(errno);
    if (position)
        *position = static_cast<ULONGLONG>(target);
    return ERROR_SUCCESS;
}

DWORD RegularFile::GetSize(ULONGLONG* size)
{
    struct stat st {};
    // fstat does not use the file position, so no lock is taken.
    if (::fstat(m_fd, &st) != 0)
        return ErrorFromErrno(errno);
    *size = static_cast<ULONGLONG>(st.st_size);
    return ERROR_SUCCESS;
}

DWORD RegularFile::SetEndOfFile()
{
    if (!m_canWrite)
        return ERROR_ACCESS_DENIED;
    std::lock_guard guard(m_lock);
    // The current position becomes the new size: data beyond it is cut off, and a file that was
    // shorter is extended with zeros. ftruncate leaves the position where it is.
    off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(m_fd, position) != 0)
        return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

DWORD RegularFile::Flush()
{
    if (!m_canWrite)
        return ERROR_ACCESS_DENIED;
    // fdatasync waits for the data and the metadata needed to read it back, such as the size, but
    // not for the file times.
    return ::fdatasync(m_fd) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno);
}

DWORD RegularFile::GetTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    FileInfo info;
    // The empty path with AT_EMPTY_PATH asks about the descriptor itself, so this works even after
    // the file was renamed or deleted. The name is empty because the attributes are not used here.
    int err = QueryFileInfo(m_fd, "", AT_EMPTY_PATH, {}, &info);
    if (err != 0)
        return ErrorFromErrno(err);
    // Each output is optional; a null pointer skips that time.
    if (creation)
        *creation = info.creationTime;
    if (lastAccess)
        *lastAccess = info.lastAccessTime;
    if (lastWrite)
        *lastWrite = info.lastWriteTime;
    return ERROR_SUCCESS;
}

} // namespace platform::core
