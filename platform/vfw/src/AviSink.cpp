// The movie file behind an AVI writer.
#include "AviSink.h"

#include "win32/error.h"
#include "win32/file.h"
#include "win32/handle.h"

#include <algorithm>

namespace platform::vfw {

namespace {

// WriteFile takes a 32-bit count; larger writes go in pieces of this size.
constexpr size_t kWritePiece = 1u << 30;

} // namespace

AviSink::~AviSink() = default;

std::unique_ptr<AviFileSink> AviFileSink::Create(LPCWSTR path)
{
    // Other programs may read the file while it is being written. CREATE_ALWAYS empties a file
    // that already exists.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::unique_ptr<AviFileSink>(new AviFileSink(file));
}

AviFileSink::~AviFileSink()
{
    CloseHandle(m_file);
}

bool AviFileSink::WriteAt(uint64_t offset, const void* data, size_t bytes)
{
    // m_position mirrors the kernel's file pointer, so writes that follow one another need no
    // seek.
    if (offset != m_position) {
        LARGE_INTEGER distance;
        distance.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(m_file, distance, nullptr, FILE_BEGIN))
            return false;
        m_position = offset;
    }
    const auto* bytePointer = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        // The cast is lossless because a piece is at most 1 GiB: 2.5 GiB goes out as 1, 1 and 0.5
        // GiB.
        const auto piece = static_cast<DWORD>(std::min(bytes, kWritePiece));
        DWORD written = 0;
        const BOOL ok = WriteFile(m_file, bytePointer, piece, &written, nullptr);
        // Counted before the result is looked at, so that m_position still matches the file
        // pointer after a partial write.
        m_position += written;
        // A short write that reports success leaves no error code of its own, so one is set for
        // the caller.
        if (!ok || written != piece) {
            if (ok)
                SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytePointer += piece;
        bytes -= piece;
    }
    return true;
}

bool AviFileSink::Truncate(uint64_t size)
{
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(m_file, distance, nullptr, FILE_BEGIN))
        return false;
    // The pointer has moved even if SetEndOfFile fails next, and the following WriteAt relies on
    // m_position.
    m_position = size;
    return SetEndOfFile(m_file) != FALSE;
}

} // namespace platform::vfw
