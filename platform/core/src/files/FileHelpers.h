// Helpers shared by the file functions: path conversion, error refinement, file times and
// attributes, and the buffer rules of the path queries.
#pragma once

#include "win32/file.h"

#include <string>
#include <string_view>

namespace platform::core {

// The UTF-8 form of a wide path for the POSIX calls; empty for NULL.
std::string ToPosixPath(LPCWSTR path);

// The error of a failed call on path: ENOENT becomes ERROR_PATH_NOT_FOUND when the folder
// part of path does not exist, ERROR_FILE_NOT_FOUND otherwise; other values map as errno.
DWORD PathError(int err, const std::string& path);
// Sets PathError as last error.
void SetPathError(int err, const std::string& path);

// What a file's metadata says in Windows terms.
struct FileInfo {
    DWORD attributes = 0;
    ULONGLONG size = 0;
    FILETIME creationTime{};
    FILETIME lastAccessTime{};
    FILETIME lastWriteTime{};
};

// Reads the metadata of path relative to dirFd (AT_FDCWD, or a descriptor with an empty path
// and AT_EMPTY_PATH in flags); name is the file name that decides the hidden attribute.
// Follows symbolic links; returns errno, 0 on success.
int QueryFileInfo(int dirFd, const char* path, int flags, std::string_view name, FileInfo* info);

// The Windows file time of a POSIX time (100 ns units since 1601-01-01 UTC).
FILETIME ToFileTime(long long seconds, long nanoseconds);

// The last component of path (after trailing '/' are dropped).
std::string_view FileNamePart(std::string_view path);

// The absolute form of path: relative to the current folder, with "." and ".." resolved and
// repeated '/' joined, without looking at the file system; a trailing '/' is kept.
std::string FullPath(std::string_view path);

// Copies text and its terminator into buffer when size allows and returns text.size();
// otherwise leaves buffer alone and returns the size needed, terminator included.
DWORD CopyPathOut(std::wstring_view text, LPWSTR buffer, DWORD size);

} // namespace platform::core
