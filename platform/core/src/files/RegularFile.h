// The file object behind a CreateFileW handle on the file system.
#pragma once

#include "core/FileObject.h"

#include <mutex>
#include <string>

namespace platform::core {

// Owns one open descriptor. The file position is the descriptor's; each operation runs under
// the object's lock, so a positioned request (seek, then read or write) is atomic.
// Thread-safe.
class RegularFile final : public FileObject {
public:
    // Takes ownership of fd. deletePath, when not empty, is removed when the object goes
    // (FILE_FLAG_DELETE_ON_CLOSE).
    RegularFile(int fd, bool canRead, bool canWrite, std::string deletePath);
    ~RegularFile() override;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    DWORD Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;
    DWORD Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;
    DWORD Seek(LONGLONG distance, DWORD method, ULONGLONG* position) override;
    DWORD GetSize(ULONGLONG* size) override;
    DWORD SetEndOfFile() override;
    DWORD Flush() override;

    DWORD GetTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

private:
    // Moves to the request's offset when there is one.
    DWORD PositionFor(const OVERLAPPED* overlapped);
    static void Complete(OVERLAPPED* overlapped, DWORD error, DWORD done);

    std::mutex m_lock;
    int m_fd;
    bool m_canRead;
    bool m_canWrite;
    std::string m_deletePath;
};

} // namespace platform::core
