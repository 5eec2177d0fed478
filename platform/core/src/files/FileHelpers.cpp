// Helpers shared by the file functions.
#include "files/FileHelpers.h"

#include "core/StringConv.h"
#include "win32/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <vector>

namespace platform::core {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr long long kEpochDifference = 11644473600LL;
// A FILETIME tick is 100 nanoseconds.
constexpr long long kTicksPerSecond = 10000000LL;

FILETIME FromStatxTime(const statx_timestamp& time)
{
    return ToFileTime(time.tv_sec, static_cast<long>(time.tv_nsec));
}

// Tells whether the folder part of a path exists, which lets PathError separate a missing file
// from a missing folder. For "/a/b" it tests "/a", and for "/a" the root.
bool FolderExists(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true; // the current folder
    std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

DWORD AttributesOf(const struct statx& st, std::string_view name)
{
    DWORD attributes = 0;
    if (S_ISDIR(st.stx_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
        // Judged by the owner's write bit, not by what the current user may do. Folders are not
        // marked read-only.
        if ((st.stx_mode & S_IWUSR) == 0)
            attributes |= FILE_ATTRIBUTE_READONLY;
        if (S_ISREG(st.stx_mode))
            attributes |= FILE_ATTRIBUTE_ARCHIVE;
    }
    // The size test leaves out "." and the comparison "..", so ".cache" is hidden but the two
    // folder links are not.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL stands for no other attribute, for example for a writable device node.
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

} // namespace

std::string ToPosixPath(LPCWSTR path)
{
    return path ? WideToUtf8(path) : std::string();
}

DWORD PathError(int err, const std::string& path)
{
    if (err == ENOENT)
        return FolderExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    return ErrorFromErrno(err);
}

void SetPathError(int err, const std::string& path)
{
    SetLastError(PathError(err, path));
}

int QueryFileInfo(int dirFd, const char* path, int flags, std::string_view name, FileInfo* info)
{
    struct statx st {};
    unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    if (::statx(dirFd, path, flags, mask, &st) != 0) {
        // Saved because the second statx may change errno; if that fails too, the first error is
        // returned and info stays untouched.
        int err = errno;
        // A dangling link is still listed, with the link's own metadata.
        if (err != ENOENT || (flags & AT_SYMLINK_NOFOLLOW) != 0 ||
            ::statx(dirFd, path, flags | AT_SYMLINK_NOFOLLOW, mask, &st) != 0)
            return err;
    }
    info->attributes = AttributesOf(st, name);
    info->size = S_ISDIR(st.stx_mode) ? 0 : st.stx_size;
    info->lastAccessTime = FromStatxTime(st.stx_atime);
    info->lastWriteTime = FromStatxTime(st.stx_mtime);
    // File systems without a birth time give the last write time as creation time.
    info->creationTime = FromStatxTime((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime);
    return 0;
}

FILETIME ToFileTime(long long seconds, long nanoseconds)
{
    // The Unix time 0 becomes 116444736000000000 ticks, and 150 nanoseconds add 1 since the rest
    // is cut off.
    long long ticks = (seconds + kEpochDifference) * kTicksPerSecond + nanoseconds / 100;
    // Times before 1601 become 0, as a negative count would turn into a huge unsigned value.
    if (ticks < 0)
        ticks = 0;
    auto value = static_cast<ULONGLONG>(ticks);
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

std::string_view FileNamePart(std::string_view path)
{
    // Trailing slashes are ignored, so "/a/b//" gives "b". The loop keeps one character, and "/"
    // ends as an empty name.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FullPath(std::string_view path)
{
    // The views in parts point into this string, so it must not change once the splitting has
    // begun.
    std::string joined;
    if (!path.starts_with('/')) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof(cwd)))
            joined = cwd;
        joined += '/';
    }
    joined += path;
    std::vector<std::string_view> parts;
    std::string_view rest = joined;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // The parent step works on the text alone, without following links, and at the root it
            // is dropped: "/../a" gives "/a".
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string full;
    for (std::string_view part : parts) {
        full += '/';
        full += part;
    }
    // With "/home/x" as current folder, "a/../b/" becomes "/home/x/b/": a final slash is kept. If
    // no parts remain, the result is "/".
    if (full.empty() || (path.ends_with('/') && !parts.empty()))
        full += '/';
    return full;
}

DWORD CopyPathOut(std::wstring_view text, LPWSTR buffer, DWORD size)
{
    // Returns the needed size with the terminator when the text does not fit, otherwise the length
    // without it. "abc" with size 3 returns 4 and writes nothing; with size 4 it is copied and 3
    // is returned.
    if (!buffer || text.size() >= size)
        return static_cast<DWORD>(text.size() + 1);
    wmemcpy(buffer, text.data(), text.size());
    buffer[text.size()] = L'\0';
    return static_cast<DWORD>(text.size());
}

} // namespace platform::core
