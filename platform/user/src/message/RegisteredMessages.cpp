// RegisterWindowMessageW: one number per name for every process of the user. The names live in
// a file in the per-user runtime folder, one per line, under an exclusive lock; a name's number is
// 0xC000 plus its line. Without a runtime folder the numbers are kept in the process only.
#include "core/Paths.h"
#include "core/StringConv.h"
#include "window/WindowTable.h"

#include "win32/error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace platform::user;

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr size_t kMaxRegistered = 0x4000;
constexpr size_t kMaxNameBytes = 255 * 4;

struct NameCache {
    std::mutex lock;
    std::map<std::wstring, UINT> numbers; // folded names
    std::vector<std::wstring> local;      // names without a shared file
};

NameCache& Cache()
{
    static NameCache* cache = new NameCache;
    return *cache;
}

std::wstring Fold(std::wstring name)
{
    for (auto& ch : name)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return name;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// The number of a name from the shared file (appending it when new); 0 on failure.
UINT NumberFromFile(const std::wstring& folded)
{
    std::wstring folder = platform::core::UserRuntimeFolder();
    if (folder.empty())
        return 0;
    std::string path = platform::core::WideToUtf8(folder) + "window-messages";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    UINT number = 0;
    if (flock(fd, LOCK_EX) == 0) {
        std::string text = ReadAll(fd);
        std::string wanted = platform::core::WideToUtf8(folded);
        size_t line = 0;
        size_t start = 0;
        while (start < text.size() && line < kMaxRegistered) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                break;
            if (text.compare(start, end - start, wanted) == 0) {
                number = kFirstRegistered + static_cast<UINT>(line);
                break;
            }
            ++line;
            start = end + 1;
        }
        if (!number && line < kMaxRegistered && start == text.size()) {
            std::string record = wanted + "\n";
            lseek(fd, 0, SEEK_END);
            if (write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size()))
                number = kFirstRegistered + static_cast<UINT>(line);
        }
        flock(fd, LOCK_UN);
    }
    close(fd);
    return number;
}

} // namespace

UINT RegisterWindowMessageW(LPCWSTR lpString)
{
    if (!lpString || !*lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring folded = Fold(lpString);
    if (folded.find(L'\n') != std::wstring::npos ||
        platform::core::WideToUtf8(folded).size() > kMaxNameBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& cache = Cache();
    std::lock_guard guard(cache.lock);
    if (auto it = cache.numbers.find(folded); it != cache.numbers.end())
        return it->second;
    UINT number = NumberFromFile(folded);
    if (!number) {
        // No shared file: numbers from the top of the range, for this process only.
        if (cache.local.size() >= 0x1000) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        cache.local.push_back(folded);
        number = 0xFFFF - static_cast<UINT>(cache.local.size() - 1);
    }
    cache.numbers[folded] = number;
    return number;
}
