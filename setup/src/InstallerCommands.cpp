// The installers' command lines and their runs.
#include "InstallerCommands.h"

#include "core/StringConv.h"
#include "win32/handle.h"
#include "win32/module.h"
#include "win32/sync.h"

#include <string>
#include <vector>

namespace instlaunch {
namespace {

constexpr char kAppFolder[] = "App";
constexpr char kDriverFolder[] = "Driver";

CStringA Quoted(const CStringA& argument)
{
    const std::wstring wide = platform::core::Utf8ToWide(argument.GetString());
    return CStringA(platform::core::WideToUtf8(platform::core::QuoteArgument(wide)).c_str());
}

// The program as the first argument of its command line. That argument ends at its closing
// quote, so a path with a quote in it is carried by its file name alone (the program itself is
// started from its path).
CStringA ProgramArgument(const CStringA& program)
{
    if (program.Find('"') < 0) {
        return "\"" + program + "\"";
    }
    return Quoted(program.Mid(program.ReverseFind('/') + 1));
}

} // namespace

CStringA LauncherFolder()
{
    std::vector<char> path(4096, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    CStringA folder(path.data(), static_cast<int>(length < path.size() ? length : 0));
    return folder.Left(folder.ReverseFind('/') + 1);
}

bool IsSystem64Bit()
{
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
}

InstallerCommand ApplicationInstaller(const CStringA& folder)
{
    InstallerCommand command;
    command.program.Format("%s/%s", (folder + kAppFolder).GetString(), "Setup.exe");
    command.commandLine.Format("%s /VERYSILENT", ProgramArgument(command.program).GetString());
    return command;
}

InstallerCommand DriverInstaller(const CStringA& folder, bool system64)
{
    const char* installer = system64 ? "Quorvane_x64.exe" : "Quorvane_x86.exe";
    const char* driverFolder = system64 ? "Driver_x64" : "Driver_x86";
    InstallerCommand command;
    command.program.Format("%s/%s", (folder + kAppFolder).GetString(), installer);
    CStringA inf;
    inf.Format("%s/%s/%s", (folder + kDriverFolder).GetString(), driverFolder, "Pixusb.inf");
    command.commandLine = ProgramArgument(command.program) + " " + Quoted(inf);
    return command;
}

bool RunAndWait(const InstallerCommand& command, DWORD creationFlags, STARTUPINFOA* startup)
{
    std::string line = command.commandLine.GetString(); // CreateProcessA may write to it
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(command.program.GetString(), line.data(), nullptr, nullptr, TRUE,
                        creationFlags, nullptr, nullptr, startup, &process)) {
        return false;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace instlaunch
