// The two installers Instlaunch runs and how it runs them: the application installer
// "App/Setup.exe /VERYSILENT" and the driver installer of the system's bitness with its
// installation file, "App/Quorvane_x64.exe Driver/Driver_x64/Pixusb.inf" (x86 on a 32-bit
// system). Paths are resolved against the launcher's own folder and passed as whole arguments;
// the programs start directly, never through a shell. Strings are 8-bit (UTF-8).
#pragma once

#include "mfc/CString.h"

#include "win32/process.h"

namespace instlaunch {

struct InstallerCommand {
    CStringA program;     // the program file, absolute
    CStringA commandLine; // the program and its arguments, each quoted as needed
};

// The folder of the running program, with a trailing '/'.
CStringA LauncherFolder();
// Whether the system runs a 64-bit processor architecture, whatever this program was built for.
bool IsSystem64Bit();

InstallerCommand ApplicationInstaller(const CStringA& folder);
InstallerCommand DriverInstaller(const CStringA& folder, bool system64);

// Starts the command with the launcher's start-up information and waits, without a time limit,
// for it to end; false, and nothing waited for, when it could not be started.
bool RunAndWait(const InstallerCommand& command, DWORD creationFlags, STARTUPINFOA* startup);

} // namespace instlaunch
