// The installers' command lines: resolved against the launcher's folder, one per bitness, each
// path a whole argument.
#include "InstallerCommands.h"

#include "core/StringConv.h"
#include "win32/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Splits a built command line back into its arguments, so the table test compares what a program
// would receive rather than how it was quoted. The table covers both bitnesses and folders with
// spaces and quotes, a second test pins the literal quoting, and the last one checks the
// launcher's folder against the running test program.
std::vector<std::string> Arguments(const CStringA& commandLine)
{
    std::vector<std::string> arguments;
    for (const std::wstring& argument :
         platform::core::SplitCommandLine(platform::core::Utf8ToWide(commandLine.GetString()))) {
        arguments.push_back(platform::core::WideToUtf8(argument));
    }
    return arguments;
}

TEST(InstallerCommands, EachInstallerWithItsArguments)
{
    struct Case {
        const char* folder;
        bool system64;
        std::string setup;
        std::string driver;
        std::string inf;
        // The first argument: the program's path, or its name where the path holds a quote.
        std::string setupArgument = setup;
        // A case that leaves out the last two values expects the full paths as first arguments,
        // since these initialisers copy setup and driver. Only the folder with quotes in its name
        // gives them.
        std::string driverArgument = driver;
    };
    const Case cases[] = {
        {"/media/disk/", true, "/media/disk/App/Setup.exe", "/media/disk/App/Quorvane_x64.exe",
         "/media/disk/Driver/Driver_x64/Pixusb.inf"},
        {"/media/disk/", false, "/media/disk/App/Setup.exe", "/media/disk/App/Quorvane_x86.exe",
         "/media/disk/Driver/Driver_x86/Pixusb.inf"},
        {"/media/My Disk \"2\"/", true, "/media/My Disk \"2\"/App/Setup.exe",
         "/media/My Disk \"2\"/App/Quorvane_x64.exe",
         "/media/My Disk \"2\"/Driver/Driver_x64/Pixusb.inf", "Setup.exe", "Quorvane_x64.exe"},
        {"/media/My Disk/", false, "/media/My Disk/App/Setup.exe",
         "/media/My Disk/App/Quorvane_x86.exe", "/media/My Disk/Driver/Driver_x86/Pixusb.inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.system64 ? " 64-bit" : " 32-bit"));
        // The folder must end in '/', because the builders append "App" and "Driver" to it
        // directly. The program path is checked apart from the command line, as the two differ for
        // the quoted folder: the full path starts the program, while its first argument is just
        // Setup.exe.
        const instlaunch::InstallerCommand setup = instlaunch::ApplicationInstaller(c.folder);
        EXPECT_EQ(std::string(setup.program.GetString()), c.setup);
        EXPECT_EQ(Arguments(setup.commandLine),
                  (std::vector<std::string>{c.setupArgument, "/VERYSILENT"}));
        const instlaunch::InstallerCommand driver =
            instlaunch::DriverInstaller(c.folder, c.system64);
        EXPECT_EQ(std::string(driver.program.GetString()), c.driver);
        EXPECT_EQ(Arguments(driver.commandLine),
                  (std::vector<std::string>{c.driverArgument, c.inf}));
    }
}

TEST(InstallerCommands, ThePlainCommandLinesOfAPlainFolder)
{
    // Splitting would hide the quotes, so the raw text is compared. The program is put in quotes
    // even when its path has no space, while the .inf path is quoted only as needed and stays bare
    // here.
    EXPECT_STREQ(instlaunch::ApplicationInstaller("/m/").commandLine.GetString(),
                 "\"/m/App/Setup.exe\" /VERYSILENT");
    EXPECT_STREQ(instlaunch::DriverInstaller("/m/", true).commandLine.GetString(),
                 "\"/m/App/Quorvane_x64.exe\" /m/Driver/Driver_x64/Pixusb.inf");
}

TEST(InstallerCommands, TheLauncherFolderIsThisProgramsOwn)
{
    const CStringA folder = instlaunch::LauncherFolder();
    // LauncherFolder gives an empty string when the module path does not fit its buffer, and the
    // checks below would then mean nothing.
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_STREQ(folder.Right(1).GetString(), "/");
    // The test program must be built under the name instlaunch_tests; finding it executable in the
    // folder shows that the folder is the right one.
    const std::string program = std::string(folder.GetString()) + "instlaunch_tests";
    EXPECT_EQ(access(program.c_str(), X_OK), 0) << program;
}

} // namespace
