// Folder searches: FindFirstFileW, FindNextFileW, FindClose.
#include "core/HandleTable.h"
#include "core/StringConv.h"
#include "files/FileHelpers.h"
#include "files/WildcardMatch.h"
#include "profile/CaseFold.h"
#include "win32/error.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <mutex>
#include <vector>

namespace platform::core {

namespace {

// One search: the entries that matched, read when the search began, handed out in order.
// Thread-safe.
class FindSearch final : public KernelObject {
public:
    // Takes over the finished list, so a search reads nothing from the folder after FindFirstFileW
    // has returned.
    explicit FindSearch(std::vector<WIN32_FIND_DATAW> entries) : m_entries(std::move(entries)) {}

    bool Next(WIN32_FIND_DATAW* data)
    {
        // The test and the step to the next entry happen under one lock, so two threads that share
        // a handle get different entries.
        std::lock_guard guard(m_lock);
        if (m_next >= m_entries.size())
            return false;
        *data = m_entries[m_next++];
        return true;
    }

private:
    std::mutex m_lock;
    std::vector<WIN32_FIND_DATAW> m_entries;
    // Index of the entry to hand out next. FindFirstFileW takes entry 0 itself, so the first
    // FindNextFileW returns entry 1.
    size_t m_next = 0;
};

// Closes a folder stream when it goes out of scope.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool FillEntry(int dirFd, const char* posixName, WIN32_FIND_DATAW* data)
{
    std::wstring name = Utf8ToWide(posixName);
    // cFileName has MAX_PATH characters including the terminator, so the longest name that fits
    // has MAX_PATH - 1.
    if (name.size() >= MAX_PATH)
        return false; // cannot be named in the record
    FileInfo info;
    // The name is resolved against the open folder, not through its path again. It is passed a
    // second time as the name that decides the hidden attribute.
    if (QueryFileInfo(dirFd, posixName, 0, posixName, &info) != 0)
        return false; // vanished while the folder was read
    *data = WIN32_FIND_DATAW{};
    data->dwFileAttributes = info.attributes;
    data->ftCreationTime = info.creationTime;
    data->ftLastAccessTime = info.lastAccessTime;
    data->ftLastWriteTime = info.lastWriteTime;
    // The 64-bit size is split in two halves: 5 GiB is 0x140000000, which gives high 1 and low
    // 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(info.size);
    wmemcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

// "." and ".." first, then by name without regard to case, as the folder listing shows them.
bool ListsBefore(const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b)
{
    // Lower ranks sort first; names of equal rank go on to the comparison below.
    auto rank = [](const WCHAR* name) {
        return wcscmp(name, L".") == 0 ? 0 : wcscmp(name, L"..") == 0 ? 1 : 2;
    };
    int ra = rank(a.cFileName);
    int rb = rank(b.cFileName);
    if (ra != rb)
        return ra < rb;
    // The loop stops at the first difference or when both names end, so it never reads past a
    // terminator. "a" sorts before "ab" because 0 is less than 'b'.
    for (size_t i = 0;; ++i) {
        wchar_t ca = FoldCase(a.cFileName[i]);
        wchar_t cb = FoldCase(b.cFileName[i]);
        // Names that differ only in case are ordered by wcscmp, so "README" comes before "readme".
        // The sort order therefore does not depend on the order in which the folder was read.
        if (ca != cb || ca == 0)
            return ca != cb ? ca < cb : wcscmp(a.cFileName, b.cFileName) < 0;
    }
}

// Reads the entries of folder that match pattern; returns the error of opening the folder.
DWORD ReadMatches(const std::string& folder, std::wstring_view pattern,
                  std::vector<WIN32_FIND_DATAW>* entries)
{
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
    // The descriptor belongs to the stream and is closed with it; it must not be closed
    // separately.
    int dirFd = ::dirfd(dir.get());
    while (dirent* entry = ::readdir(dir.get())) {
        // The pattern is tested first, so metadata is read only for names that match.
        if (!MatchesWildcard(pattern, Utf8ToWide(entry->d_name)))
            continue;
        WIN32_FIND_DATAW data;
        // An entry that cannot be described is left out and the search goes on. FillEntry resets
        // the record before filling it, so data needs no initial value.
        if (FillEntry(dirFd, entry->d_name, &data))
            entries->push_back(data);
    }
    // readdir promises no order, so the whole list is sorted once here.
    std::sort(entries->begin(), entries->end(), ListsBefore);
    return ERROR_SUCCESS;
}

} // namespace

} // namespace platform::core

using namespace platform::core;

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring_view path = lpFileName;
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    size_t slash = path.find_last_of(L'/');
    std::wstring_view pattern = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
    std::string folder = slash == std::wstring_view::npos ? std::string(".")
                         : slash == 0                     ? std::string("/")
                                                          : WideToUtf8(path.substr(0, slash));
    std::vector<WIN32_FIND_DATAW> entries;
    DWORD error = ReadMatches(folder, pattern, &entries);
    // A folder that opens but holds no match is reported differently from a missing folder, which
    // ReadMatches reports as ERROR_PATH_NOT_FOUND.
    if (error == ERROR_SUCCESS && entries.empty())
        error = ERROR_FILE_NOT_FOUND;
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<FindSearch>(std::move(entries));
    // The list is not empty at this point, so the result needs no test.
    search->Next(lpFindFileData);
    HANDLE handle = RegisterHandle(std::move(search));
    // Callers compare with INVALID_HANDLE_VALUE, so a null handle is turned into it.
    return handle ? handle : INVALID_HANDLE_VALUE;
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    auto search = LookupHandleAs<FindSearch>(hFindFile);
    if (!search || !lpFindFileData) {
        // A bad handle is reported ahead of a null record when both are wrong.
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!search->Next(lpFindFileData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile)
{
    // The typed lookup comes first so that a handle of another kind is refused before
    // UnregisterHandle could remove it.
    if (!LookupHandleAs<FindSearch>(hFindFile) || !UnregisterHandle(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
