// Path queries: temporary folder and file names, current folder, full paths, path search.
#include "core/Paths.h"
#include "core/StringConv.h"
#include "files/FileHelpers.h"
#include "module/ModuleNames.h"
#include "win32/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cwchar>

namespace platform::core {

namespace {

// The longest folder GetTempFileNameW accepts, leaving room for "pre" + 4 digits + ".tmp".
constexpr size_t kMaxTempFolder = MAX_PATH - 14;
// Keeps the number in a temporary name to 16 bits, which is at most four hex digits.
constexpr UINT kUniqueMask = 0xFFFF;

// The first number a search for a free temporary name tries; successive calls start at
// different numbers so that they rarely probe names taken by the previous ones.
UINT NextUniqueStart()
{
    // The clock and the process id are mixed into the first value so that processes tend to start
    // apart. The counter is shared by all threads, and the atomic add gives each call its own
    // value.
    static std::atomic<UINT> counter{static_cast<UINT>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ (::getpid() << 8))};
    return counter.fetch_add(1) & kUniqueMask;
}

std::wstring TempFileName(const std::wstring& folder, std::wstring_view prefix, UINT unique)
{
    wchar_t digits[16];
    // No leading zeros are written: prefix "abc" and number 0x2A give "abc2A.tmp".
    swprintf(digits, 16, L"%X", unique);
    return folder + std::wstring(prefix) + digits + L".tmp";
}

// Creates a new file under the first free number; returns the number, 0 when none is free.
UINT CreateUniqueFile(const std::wstring& folder, std::wstring_view prefix, std::wstring* name)
{
    UINT unique = NextUniqueStart();
    // There are 0xFFFF numbers other than 0, and the loop makes that many tries. Starting at
    // 0xFFFE it goes on with 0xFFFF, then 1, 2 and so on, so each number is tried once.
    for (UINT tries = 0; tries < kUniqueMask; ++tries, unique = (unique + 1) & kUniqueMask) {
        // 0 is skipped because the caller takes it as failure.
        if (unique == 0)
            unique = 1;
        *name = TempFileName(folder, prefix, unique);
        std::string path = WideToUtf8(*name);
        // O_EXCL makes the test for a free name and the creation a single step, so two processes
        // cannot both get the same file. Mode 0600 keeps other users out.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return unique;
        }
        // Only a taken name is worth another number; an error such as a missing folder would come
        // back for every one.
        if (errno != EEXIST) {
            SetPathError(errno, path);
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

// Writes full (UTF-8) into the caller's buffer by the path-query rules and points filePart
// at its last component.
DWORD ReturnPath(const std::string& full, DWORD size, LPWSTR buffer, LPWSTR* filePart)
{
    std::wstring wide = Utf8ToWide(full);
    DWORD result = CopyPathOut(wide, buffer, size);
    if (filePart) {
        // CopyPathOut returns the length without the terminator only when it wrote the text.
        // "/tmp/a" has 6 characters: a buffer of 7 gives 6, while a buffer of 6 gives 7 and stays
        // unwritten, so filePart must not point into it.
        bool written = result == wide.size();
        size_t slash = wide.find_last_of(L'/');
        // A path that ends in '/' has no last component, and filePart becomes null.
        bool hasName = slash != std::wstring::npos && slash + 1 < wide.size();
        *filePart = (written && hasName) ? buffer + slash + 1 : nullptr;
    }
    return result;
}

bool IsFile(const std::string& path)
{
    struct stat st {};
    // Anything that exists and is not a folder counts. stat follows links, so a link to a folder
    // is not a file here.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::vector<std::string> SearchFolders(LPCWSTR searchPath)
{
    std::vector<std::string> folders;
    // Adds the parts of list to folders and skips empty ones, so "/usr/bin::/bin" gives two
    // folders. The parts are copied, since list may view a temporary string.
    auto split = [&folders](std::string_view list, char separator) {
        while (!list.empty()) {
            size_t end = list.find(separator);
            std::string_view part = list.substr(0, end);
            if (!part.empty())
                folders.emplace_back(part);
            list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        }
    };
    // A search path from the caller replaces the default folders entirely and is split at ';', not
    // at ':' as PATH is.
    if (searchPath) {
        split(WideToUtf8(searchPath), ';');
        return folders;
    }
    folders.push_back(WideToUtf8(ProgramFolder()));
    folders.push_back(".");
    if (const char* path = std::getenv("PATH"))
        split(path, ':');
    return folders;
}

// The names a search tries in each folder: the name (with the default extension when it has
// none), then for a library name the files the module loader would load for it.
std::vector<std::string> SearchNames(const std::string& name, LPCWSTR extension)
{
    std::string file(FileNamePart(name));
    std::vector<std::string> names{name};
    // Only the last component is tested for a dot, so "v1.2/tool" still gets the extension. The
    // extension is appended as given and has to bring its own dot.
    if (extension && file.find('.') == std::string::npos)
        names[0] += WideToUtf8(extension);
    if (HasDllExtension(names[0])) {
        // The folder part of the name is put back in front of each mapped file name.
        std::string folder = name.substr(0, name.size() - file.size());
        for (const std::string& mapped : MapModuleName(names[0]).names)
            names.push_back(folder + mapped);
    }
    return names;
}

} // namespace

} // namespace platform::core

using namespace platform::core;

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    // The name already ends in '/'. On failure UserRuntimeFolder returns an empty string and has
    // set the last error.
    std::wstring folder = UserRuntimeFolder();
    if (folder.empty())
        return 0;
    return CopyPathOut(folder, lpBuffer, nBufferLength);
}

UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique,
                      LPWSTR lpTempFileName)
{
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring folder = lpPathName;
    // An empty folder stays empty, which makes the name relative to the current folder; a '/'
    // would point it at the root.
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    // With MAX_PATH at 260 the folder may have 246 characters. Prefix, digits and ".tmp" add at
    // most 11 and the terminator 1, which makes 258.
    if (folder.size() > kMaxTempFolder) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    std::wstring_view prefix = lpPrefixString ? lpPrefixString : L"";
    prefix = prefix.substr(0, 3);
    std::wstring name;
    UINT unique = uUnique & kUniqueMask;
    if (uUnique == 0) {
        unique = CreateUniqueFile(folder, prefix, &name);
        if (unique == 0)
            return 0;
    } else {
        // A number from the caller only forms the name; no file is created or looked for. 0x12345
        // is cut to 0x2345.
        name = TempFileName(folder, prefix, unique);
    }
    // No buffer size is passed in, so the caller must provide MAX_PATH characters; the folder
    // limit above keeps the name within that.
    wmemcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return unique;
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof(cwd))) {
        SetLastErrorFromErrno(errno);
        return 0;
    }
    return CopyPathOut(Utf8ToWide(cwd), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName)
{
    if (!lpPathName || !*lpPathName) {
        SetLastError(lpPathName ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = ToPosixPath(lpPathName);
    if (::chdir(path.c_str()) == 0)
        return TRUE;
    struct stat st {};
    // ENOTDIR also comes when a file stands in the middle of the path. stat succeeds only if the
    // path itself exists, which tells the two cases apart.
    if (errno == ENOTDIR && ::stat(path.c_str(), &st) == 0)
        SetLastError(ERROR_DIRECTORY);
    else
        SetPathError(errno, path);
    return FALSE;
}

DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart)
{
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return ReturnPath(FullPath(ToPosixPath(lpFileName)), nBufferLength, lpBuffer, lpFilePart);
}

DWORD SearchPathW(LPCWSTR lpPath, LPCWSTR lpFileName, LPCWSTR lpExtension, DWORD nBufferLength,
                  LPWSTR lpBuffer, LPWSTR* lpFilePart)
{
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = ToPosixPath(lpFileName);
    std::vector<std::string> names = SearchNames(name, lpExtension);
    // A name with a folder is looked up there only.
    std::vector<std::string> folders =
        name.find('/') != std::string::npos ? std::vector<std::string>{""} : SearchFolders(lpPath);
    // Every name is tried in one folder before the next folder, so folder order outweighs name
    // order. An empty folder adds no prefix and leaves the name as it was given.
    for (const std::string& folder : folders) {
        std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
        for (const std::string& candidate : names) {
            if (IsFile(prefix + candidate))
                return ReturnPath(FullPath(prefix + candidate), nBufferLength, lpBuffer,
                                  lpFilePart);
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}
