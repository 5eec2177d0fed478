// CreateProcess and the process functions of the kernel subset, on posix_spawn: the program is
// started directly (no shell), and one watcher thread per started process waits for its end
// and signals the process object.
#include "win32/process.h"

#include "core/Dispatcher.h"
#include "core/Paths.h"
#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/thread.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

// Starts programs and reports on them and on the machine. Both CreateProcess variants build a
// StartRequest in wide text, which StartProcess checks and Spawn turns into UTF-8 arguments, a
// program path and a posix_spawn call. The new pid goes into a ProcessObject shared by the
// returned handles and a detached thread; that thread waits for the child and calls Finish, which
// stores the exit code and wakes waiters. GetExitCodeProcess reads the code from the same object
// under the dispatcher lock.
extern char** environ;

namespace {

using platform::core::DispatcherLock;
using platform::core::WideToUtf8;

// Signalled, for good, when its process ends. Thread-safe.
class ProcessObject final : public platform::core::DispatcherObject {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid) {}

    pid_t Pid() const { return m_pid; }
    DWORD ExitCode() const
    {
        DispatcherLock lock;
        return m_exitCode;
    }
    // The code and the flag change under one lock before waiters wake, so a woken thread finds the
    // final exit code.
    void Finish(DWORD exitCode)
    {
        DispatcherLock lock;
        m_exitCode = exitCode;
        m_finished = true;
        WakeWaiters(lock);
    }

protected:
    // Reads m_finished without locking, so the caller must already hold the dispatcher lock.
    bool IsSignaledFor(DWORD /*threadId*/) const override { return m_finished; }
    // Changes nothing, so one finished wait leaves the process signalled for the next.
    bool Satisfy(DWORD /*threadId*/) override { return false; }

private:
    const pid_t m_pid;
    bool m_finished = false;         // guarded by the dispatcher lock
    DWORD m_exitCode = STILL_ACTIVE; // guarded by the dispatcher lock
};

// An exit with status 3 gives 3; an end by signal 9 gives 128 + 9 = 137, as shells report it.
DWORD ExitStatusCode(int status)
{
    if (WIFEXITED(status)) {
        return static_cast<DWORD>(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return static_cast<DWORD>(128 + WTERMSIG(status));
    }
    return 0;
}

void WatchProcess(std::shared_ptr<ProcessObject> process)
{
    // The lambda holds its own shared_ptr, so the object outlives the wait even if the caller
    // closes both handles at once.
    std::thread([process] {
        int status = 0;
        // A signal can interrupt the wait without the child having ended, so EINTR means wait
        // again. A successful wait also reaps the child, which would otherwise stay a zombie.
        while (waitpid(process->Pid(), &status, 0) < 0 && errno == EINTR) {
        }
        process->Finish(ExitStatusCode(status));
    }).detach();
}

bool IsExecutableFile(const std::string& path)
{
    // Folders often carry the execute bit too, so the regular-file test keeps them from being
    // taken for programs.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    // ERANGE means the path did not fit: the buffer doubles from 4096 to 8192 and so on until it
    // does.
    while (getcwd(buffer.data(), buffer.size()) == nullptr && errno == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data()) + "/";
}

// The program to start: a name with a '/' as given (made absolute, as the child's current
// folder may differ), a bare name from the program folder, the current folder or PATH.
std::string ResolveProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos) {
        return name.front() == '/' ? name : CurrentFolder() + name;
    }
    // The order is the priority: the first folder with an executable file of that name wins, so a
    // program beside this one hides its namesake in PATH.
    std::vector<std::string> folders = {WideToUtf8(platform::core::ProgramFolder()),
                                        CurrentFolder()};
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        while (!rest.empty()) {
            // "/usr/bin:/opt" gives "/usr/bin/" and then "/opt/". An empty entry stands for the
            // current folder, and with no colon left the rest becomes empty and ends the loop.
            const size_t colon = rest.find(':');
            std::string folder(rest.substr(0, colon));
            folders.push_back(folder.empty() ? "./" : folder + "/");
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const std::string& folder : folders) {
        if (IsExecutableFile(folder + name)) {
            return folder + name;
        }
    }
    return CurrentFolder() + name; // missing: the start reports it
}

// The environment block's "name=value" texts, or nullopt to keep the caller's environment.
std::optional<std::vector<std::string>> EnvironmentTexts(LPVOID block, bool wide)
{
    if (block == nullptr) {
        return std::nullopt;
    }
    // An empty block gives an empty list, not nullopt, so the child then starts with no variables
    // at all.
    std::vector<std::string> texts;
    if (wide) {
        // Each text ends in a null and an empty text ends the block: "A=1", "B=2", "" yields two
        // entries.
        for (auto* at = static_cast<const wchar_t*>(block); *at != L'\0';
             at += std::wcslen(at) + 1) {
            texts.push_back(WideToUtf8(at));
        }
    } else {
        for (auto* at = static_cast<const char*>(block); *at != '\0'; at += std::strlen(at) + 1) {
            texts.emplace_back(at);
        }
    }
    return texts;
}

// A list of texts as the char* array spawning takes, ended by a null.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    // The pointers refer to the strings' own storage, so texts must stay alive and unchanged while
    // they are in use.
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// One form for calls of either width. The optional fields keep a null argument apart from an empty
// text.
struct StartRequest {
    std::optional<std::wstring> application;
    std::wstring commandLine;
    std::optional<std::wstring> folder;
    std::optional<std::vector<std::string>> environment;
};

// Spawns the request's program; 0 and *pid, or the errno of the failure.
int Spawn(StartRequest& request, pid_t* pid)
{
    std::vector<std::string> arguments;
    for (const std::wstring& argument : platform::core::SplitCommandLine(request.commandLine)) {
        arguments.push_back(WideToUtf8(argument));
    }
    // StartProcess lets an empty command line through only when an application is given, so the
    // dereference below has a value.
    if (arguments.empty()) {
        arguments.push_back(WideToUtf8(*request.application));
    }
    // A given application decides which file runs, while argv, its first entry included, still
    // comes from the command line.
    const std::string program =
        ResolveProgram(request.application ? WideToUtf8(*request.application) : arguments.front());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string folder;
    if (request.folder) {
        folder = WideToUtf8(*request.folder);
        // The folder change happens in the child, so the caller's own current folder stays as it
        // is.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    // Taken only after the last push_back, since a growing vector could move its strings and leave
    // these pointers dangling.
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp;
    if (request.environment) {
        envp = Pointers(*request.environment);
    }
    // posix_spawn returns the error number itself. It does not search PATH, which is why the
    // program was resolved beforehand.
    const int error = posix_spawn(pid, program.c_str(), &actions, nullptr, argv.data(),
                                  request.environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

DWORD StartError(int error)
{
    return error == ENOENT || error == ENOTDIR ? ERROR_FILE_NOT_FOUND
                                               : platform::core::ErrorFromErrno(error);
}

bool IsFolder(const std::wstring& path)
{
    struct stat info {};
    return stat(WideToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

BOOL StartProcess(StartRequest request, LPPROCESS_INFORMATION information)
{
    if (information == nullptr ||
        (!request.application && platform::core::SplitCommandLine(request.commandLine).empty())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Checked before spawning, because a missing folder would otherwise come back as ENOENT and be
    // reported as a missing program.
    if (request.folder && !IsFolder(*request.folder)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    pid_t pid = 0;
    if (const int error = Spawn(request, &pid); error != 0) {
        SetLastError(StartError(error));
        return FALSE;
    }
    auto process = std::make_shared<ProcessObject>(pid);
    // The child may end before the handles are registered; nothing is lost, as the object keeps
    // its signalled state.
    WatchProcess(process);
    information->hProcess = platform::core::RegisterHandle(process);
    // Both handles stand for the same object, so waiting on hThread also waits for the process to
    // end. Each handle is registered separately.
    information->hThread = platform::core::RegisterHandle(process);
    information->dwProcessId = static_cast<DWORD>(pid);
    information->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

template <class Char>
std::optional<std::wstring> OptionalText(const Char* text)
{
    if (text == nullptr) {
        return std::nullopt;
    }
    if constexpr (std::is_same_v<Char, char>) {
        return platform::core::Utf8ToWide(text);
    } else {
        return std::wstring(text);
    }
}

// The request of a CreateProcess call of either width.
template <class Char>
StartRequest MakeRequest(const Char* application, const Char* commandLine, DWORD flags,
                         LPVOID environment, const Char* folder)
{
    // A null command line becomes empty text, which makes Spawn use the application name as the
    // only argument.
    std::optional<std::wstring> line = OptionalText(commandLine);
    // The creation flag alone decides the width of the environment block; a CreateProcessW call
    // without it passes narrow text.
    return StartRequest{OptionalText(application), line ? *line : std::wstring(),
                        OptionalText(folder),
                        EnvironmentTexts(environment, (flags & CREATE_UNICODE_ENVIRONMENT) != 0)};
}

WORD NativeArchitecture()
{
    struct utsname name {};
    if (uname(&name) != 0) {
        return PROCESSOR_ARCHITECTURE_UNKNOWN;
    }
    const std::string_view machine(name.machine);
    if (machine == "x86_64") {
        return PROCESSOR_ARCHITECTURE_AMD64;
    }
    if (machine == "aarch64" || machine == "arm64") {
        return PROCESSOR_ARCHITECTURE_ARM64;
    }
    // Matches i386 to i686: four characters, 'i' first and "86" last, with the digit between left
    // open.
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") {
        return PROCESSOR_ARCHITECTURE_INTEL;
    }
    // Must follow the exact "arm64" test above, or that name would count as 32-bit; "armv7l" is
    // one that ends here.
    if (machine.substr(0, 3) == "arm") {
        return PROCESSOR_ARCHITECTURE_ARM;
    }
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

} // namespace

// The command line is copied into the request and never written to.
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                    LPSECURITY_ATTRIBUTES /*lpProcessAttributes*/,
                    LPSECURITY_ATTRIBUTES /*lpThreadAttributes*/, BOOL /*bInheritHandles*/,
                    DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                    LPSTARTUPINFOA /*lpStartupInfo*/, LPPROCESS_INFORMATION lpProcessInformation)
{
    return StartProcess(MakeRequest(lpApplicationName, lpCommandLine, dwCreationFlags,
                                    lpEnvironment, lpCurrentDirectory),
                        lpProcessInformation);
}

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                    LPSECURITY_ATTRIBUTES /*lpProcessAttributes*/,
                    LPSECURITY_ATTRIBUTES /*lpThreadAttributes*/, BOOL /*bInheritHandles*/,
                    DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                    LPSTARTUPINFOW /*lpStartupInfo*/, LPPROCESS_INFORMATION lpProcessInformation)
{
    return StartProcess(MakeRequest(lpApplicationName, lpCommandLine, dwCreationFlags,
                                    lpEnvironment, lpCurrentDirectory),
                        lpProcessInformation);
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode)
{
    auto process = platform::core::LookupHandleAs<ProcessObject>(hProcess);
    if (!process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A running process reports STILL_ACTIVE, 259. Exit statuses stop at 255, so a finished one
    // cannot be mistaken for it.
    if (lpExitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpExitCode = process->ExitCode();
    return TRUE;
}

// Every field but cb is left zero; the pointer must not be null.
void GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo)
{
    *lpStartupInfo = STARTUPINFOA{};
    lpStartupInfo->cb = sizeof(STARTUPINFOA);
}

void GetStartupInfoW(LPSTARTUPINFOW lpStartupInfo)
{
    *lpStartupInfo = STARTUPINFOW{};
    lpStartupInfo->cb = sizeof(STARTUPINFOW);
}

void GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo)
{
    *lpSystemInfo = SYSTEM_INFO{};
    lpSystemInfo->wProcessorArchitecture = NativeArchitecture();
    // sysconf answers -1 on failure, so page size and processor count fall back to 4096 and 1.
    const long pageSize = sysconf(_SC_PAGESIZE);
    lpSystemInfo->dwPageSize = pageSize > 0 ? static_cast<DWORD>(pageSize) : 4096;
    lpSystemInfo->dwAllocationGranularity = 65536;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    lpSystemInfo->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    // Eight processors give the mask 0xFF. The mask has at most 64 bits, and 64 is handled apart
    // because shifting a 64-bit value by 64 is undefined; dwNumberOfProcessors keeps the full
    // count.
    const DWORD count = std::min<DWORD>(lpSystemInfo->dwNumberOfProcessors, 64);
    lpSystemInfo->dwActiveProcessorMask =
        count >= 64 ? ~DWORD_PTR{0} : ((DWORD_PTR{1} << count) - 1);
}

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo)
{
    GetNativeSystemInfo(lpSystemInfo);
}
