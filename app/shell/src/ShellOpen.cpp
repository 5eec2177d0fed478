// Opening a document with the desktop's program: xdg-open, started in the background.
#include "ShellOpen.h"

#include "core/StringConv.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace shell {

namespace {

DocumentOpener& Opener()
{
    static DocumentOpener opener;
    return opener;
}

// Starts xdg-open on the path through a shell that puts it in the background and ends at once,
// so that the viewer does not become a child of the program. The path is the shell's first
// positional parameter, never part of the script.
bool LaunchDesktopOpener(const CString& strPath)
{
    std::string path =
        platform::core::WideToUtf8(std::wstring_view(strPath.GetString(), strPath.GetLength()));
    std::string shell = "/bin/sh";
    std::string flag = "-c";
    std::string script = "xdg-open \"$1\" >/dev/null 2>&1 &";
    std::string name = "lumivue-open";
    char* argv[] = {shell.data(), flag.data(), script.data(), name.data(), path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, shell.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool OpenWithDesktop(const CString& strPath)
{
    if (Opener())
        return Opener()(strPath);
    return LaunchDesktopOpener(strPath);
}

void SetDocumentOpenerForTesting(DocumentOpener opener)
{
    Opener() = std::move(opener);
}

} // namespace shell
