// Opening a document with the desktop's program: xdg-open, started in the background.
#include "win32/shellapi.h"

#include "core/StringConv.h"

#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr INT_PTR kHandedOver = 42; // any value above 32

struct OpenerSlot {
    std::mutex mutex;
    platform::user::ShellOpener opener;
};

OpenerSlot& Slot()
{
    static OpenerSlot* slot = new OpenerSlot; // lives to the end of the process
    return *slot;
}

// Starts xdg-open on the path through a shell that puts it in the background and ends at once,
// so that the viewer does not become a child of the program. The path is the shell's first
// positional parameter, never part of the script.
bool LaunchDesktopOpener(const std::string& path)
{
    std::string shell = "/bin/sh";
    std::string flag = "-c";
    std::string script =
        "command -v xdg-open >/dev/null || exit 3; xdg-open \"$1\" >/dev/null 2>&1 &";
    std::string name = "lumivue-open";
    std::string argument = path;
    char* argv[] = {shell.data(), flag.data(),     script.data(),
                    name.data(),  argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, shell.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

HINSTANCE Result(INT_PTR code)
{
    return reinterpret_cast<HINSTANCE>(code);
}

} // namespace

HINSTANCE ShellExecuteW(HWND /*hwnd*/, LPCWSTR lpOperation, LPCWSTR lpFile,
                        LPCWSTR /*lpParameters*/, LPCWSTR /*lpDirectory*/, INT /*nShowCmd*/)
{
    const std::wstring verb = lpOperation ? lpOperation : L"";
    if (!verb.empty() && verb != L"open")
        return Result(SE_ERR_NOASSOC);
    if (lpFile == nullptr)
        return Result(SE_ERR_FNF);
    const std::string path = platform::core::WideToUtf8(lpFile);
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return Result(SE_ERR_FNF);
    platform::user::ShellOpener opener;
    {
        std::lock_guard lock(Slot().mutex);
        opener = Slot().opener;
    }
    if (opener)
        return Result(opener(lpFile) ? kHandedOver : SE_ERR_NOASSOC);
    return Result(LaunchDesktopOpener(path) ? kHandedOver : SE_ERR_NOASSOC);
}

namespace platform::user {

void SetShellOpenerForTesting(ShellOpener opener)
{
    std::lock_guard lock(Slot().mutex);
    Slot().opener = std::move(opener);
}

} // namespace platform::user
