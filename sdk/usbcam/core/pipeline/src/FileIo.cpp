// Whole-file reads and writes for the calibration tables.
#include "FileIo.h"

#include "core/Paths.h"
#include "pipeline/CalibrationFiles.h"
#include "win32/file.h"
#include "win32/handle.h"

#include <algorithm>
#include <string>

namespace pixlynx::pipeline {

// Builds the calibration file path for a device type and reads or writes whole files through the
// Win32 file functions. FileHandle closes the handle on early returns too. ReadWholeFile checks
// the size before it fills the buffer, and ReplaceWholeFile writes a temporary file with
// WriteWholeFile, then moves it over the target. Type 7 and tail a.bin give the program folder
// followed by 7_a.bin.
std::wstring CalibrationFilePath(int deviceType, const wchar_t* tail)
{
    return platform::core::ProgramFolder() + std::to_wstring(deviceType) + L"_" + tail;
}

namespace detail {
namespace {

constexpr DWORD kChunk = 1u << 20;

// Closes the handle when the scope ends.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : m_handle(h) {}
    ~FileHandle()
    {
        if (Valid()) {
            CloseHandle(m_handle);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

} // namespace

// On failure bytesRead is 0, though the buffer may be partly filled. Any open error counts as
// Missing, including refused write access when readWrite is set.
ReadStatus ReadWholeFile(const wchar_t* path, void* buffer, size_t capacity, size_t unit,
                         bool readWrite, size_t* bytesRead)
{
    *bytesRead = 0;
    const DWORD access = readWrite ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
    FileHandle file(CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return ReadStatus::Missing;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) {
        return ReadStatus::Failed;
    }
    const auto bytes = static_cast<unsigned long long>(size.QuadPart);
    // Keeps the read inside the buffer and free of partial records. A unit of 0 or 1 turns the
    // record check off, and an empty file passes.
    if (bytes > capacity || (unit > 1 && bytes % unit != 0)) {
        return ReadStatus::WrongSize;
    }
    auto* out = static_cast<BYTE*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(kChunk, bytes - done));
        DWORD got = 0;
        // A successful read of 0 bytes means the file became shorter; without this test the loop
        // would not end.
        if (!ReadFile(file.Get(), out + done, want, &got, nullptr) || got == 0) {
            return ReadStatus::Failed;
        }
        done += got;
    }
    *bytesRead = done;
    return ReadStatus::Ok;
}

BOOL WriteWholeFile(const wchar_t* path, const void* data, size_t bytes)
{
    // CREATE_ALWAYS empties an existing file at once, so a failed write loses the old contents.
    FileHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return FALSE;
    }
    const auto* in = static_cast<const BYTE*>(data);
    size_t done = 0;
    while (done < bytes) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(kChunk, bytes - done));
        DWORD wrote = 0;
        if (!WriteFile(file.Get(), in + done, want, &wrote, nullptr) || wrote == 0) {
            return FALSE;
        }
        done += wrote;
    }
    return TRUE;
}

BOOL ReplaceWholeFile(const wchar_t* path, const void* data, size_t bytes)
{
    if (path == nullptr) {
        return FALSE;
    }
    const std::wstring temporary = std::wstring(path) + L".tmp";
    if (!WriteWholeFile(temporary.c_str(), data, bytes)) {
        DeleteFileW(temporary.c_str());
        return FALSE;
    }
    // The old file stays intact until this move. WriteWholeFile has already closed its handle,
    // which was opened without sharing and would block the move.
    if (!MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return FALSE;
    }
    return TRUE;
}

} // namespace detail
} // namespace pixlynx::pipeline
