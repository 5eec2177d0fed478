// The installers as programs: Setup.exe installing a medium's application files into the
// folder its setting names, the driver installers checking a driver installation file and
// registering its module, and each failing with a non-zero status.
#include "DriverInf.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include "win32/error.h"
#include "win32/registry.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::Quoted;

// The folder of the test program, where the built installers and the driver module are expected
// too. Callers append file names directly, as in Bin() + "Setup.exe", so the text has to end with
// a separator.
std::string Bin()
{
    return platform::core::WideToUtf8(platform::core::ProgramFolder());
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so two missing
// files would compare equal; a comparison of two files needs a check that they exist.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own registry file, data folder and home folder below one temporary folder,
// so the installers, which run as child processes, do not write into the user's own.
class Installers : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_registry = m_dir.Path() / "registry";
        m_data = m_dir.Path() / "data";
        m_home = m_dir.Path() / "home";
        // The home folder is the one made here; the registry file and the data folder are just
        // names until something writes them.
        fs::create_directories(m_home);
    }

    // Runs the program with the private registry, data and home folders; its exit status and
    // standard output.
    testsupport::ToolResult Run(const fs::path& program, const std::string& arguments) const
    {
        // The variables are set through env, so they reach the child and leave the test process
        // alone. The library path points at the build folder because a program copied elsewhere,
        // such as Setup.exe on the temporary medium, still has to find its shared libraries.
        const std::string command =
            "env SCOPYRA_REGISTRY_FILE=" + Quoted(m_registry.string()) +
            " XDG_DATA_HOME=" + Quoted(m_data.string()) + " HOME=" + Quoted(m_home.string()) +
            " LD_LIBRARY_PATH=" + Quoted(Bin()) + " " + Quoted(program.string()) + " " + arguments;
        testsupport::ToolResult result = testsupport::RunTool(command + " 2>/dev/null");
        // The tool's status is in the form that wait gives, so the exit code has to be unpacked:
        // on Linux exit code 4 arrives as 1024. A command ended by a signal becomes -1, which
        // matches no status the tests expect.
        result.status = WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1;
        return result;
    }

    // Reads one value of the driver's service key from the private registry; nullopt when the key
    // or the value is missing, which is how the tests see that nothing was registered.
    std::optional<std::wstring> ServiceText(const wchar_t* name) const
    {
        // This reading happens in the test process itself, which Run's env does not touch, so the
        // variable is set here for the length of the reading and taken away again below.
        setenv("SCOPYRA_REGISTRY_FILE", m_registry.c_str(), 1);
        HKEY key = nullptr;
        std::optional<std::wstring> text;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Services\\Pixusb", 0,
                          KEY_READ, &key) == ERROR_SUCCESS) {
            wchar_t value[1024] = {};
            // The size is in bytes and holds back one character, so the zeroed last element ends
            // the text even if the stored value has no terminator. With a wchar_t of 4 bytes that
            // is 4096 - 4 = 4092.
            DWORD size = sizeof value - sizeof(wchar_t);
            if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                                 &size) == ERROR_SUCCESS) {
                text = value;
            }
            RegCloseKey(key);
        }
        unsetenv("SCOPYRA_REGISTRY_FILE");
        return text;
    }

    testsupport::TempDir m_dir;
    fs::path m_registry;
    fs::path m_data;
    fs::path m_home;
};

// Lays out a small medium with one of each kind of entry the installer treats differently: plain
// files, nested folders and a symbolic link.
class SetupInstaller : public Installers {
protected:
    void SetUp() override
    {
        Installers::SetUp();
        m_app = m_dir.Path() / "medium" / "App";
        fs::create_directories(m_app / "Program" / "lib" / "deep");
        // The program is copied, not run from the build folder, because it looks for Setup.ini and
        // Program beside itself.
        fs::copy_file(Bin() + "Setup.exe", m_app / "Setup.exe");
        std::ofstream(m_app / "Program" / "Lumivue") << "program";
        // A file made by a stream has no execute bit; it is added here so that the test can see it
        // carried over to the installed copy.
        fs::permissions(m_app / "Program" / "Lumivue", fs::perms::owner_all);
        std::ofstream(m_app / "Program" / "lib" / "deep" / "libX.so") << "library";
        // The link's target is relative, so the same link text leads to the neighbouring file on
        // the medium and in the install folder.
        fs::create_symlink("Lumivue", m_app / "Program" / "Viewer");
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // program is started.
    void WriteSetting(const std::string& text) const { std::ofstream(m_app / "Setup.ini") << text; }

    fs::path m_app;
};

TEST_F(SetupInstaller, InstallsTheApplicationFilesIntoTheFolderTheSettingNames)
{
    WriteSetting("[Setup]\nInstallFolder = ~/apps/Lumivue\n");
    const fs::path target = m_home / "apps" / "Lumivue";
    fs::create_directories(target);
    // An older copy without the execute bit stands in the way, so the checks below show that both
    // content and permissions are replaced.
    std::ofstream(target / "Lumivue") << "an older program";

    const testsupport::ToolResult loud = Run(m_app / "Setup.exe", "");
    EXPECT_EQ(loud.status, 0);
    EXPECT_NE(loud.output.find("Installing lib/deep/libX.so"), std::string::npos) << loud.output;
    EXPECT_EQ(ReadAll(target / "Lumivue"), "program");
    EXPECT_EQ(ReadAll(target / "lib" / "deep" / "libX.so"), "library");
    EXPECT_EQ((fs::status(target / "Lumivue").permissions() & fs::perms::owner_exec),
              fs::perms::owner_exec);
    // This has to stop the test on failure, because read_symlink throws for something that is not
    // a link.
    ASSERT_TRUE(fs::is_symlink(target / "Viewer"));
    EXPECT_EQ(fs::read_symlink(target / "Viewer"), "Lumivue");

    // The second run goes over a complete installation, so it also covers replacing the existing
    // link and entering folders that already exist.
    std::ofstream(m_app / "Program" / "lib" / "deep" / "libX.so") << "newer library";
    const testsupport::ToolResult quiet = Run(m_app / "Setup.exe", "/VERYSILENT");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output, "") << "quiet with /VERYSILENT";
    EXPECT_EQ(ReadAll(target / "lib" / "deep" / "libX.so"), "newer library");
}

TEST_F(SetupInstaller, FailuresEndWithTheirStatus)
{
    struct Case {
        const char* what;
        std::string setting; // "" leaves no Setup.ini
        std::string arguments;
        bool removeFiles;
        int status;
    };
    // A plain file cannot hold a subfolder, so creating blocked/x fails whatever rights the test
    // runs with, and Setup ends with status 4.
    const std::string blocked = (m_dir.Path() / "blocked").string();
    std::ofstream(blocked) << "a file where the folder should be";
    const Case cases[] = {
        {"an unknown option", "[Setup]\nInstallFolder=~/x\n", "/SILENT", false, 1},
        {"no setting file", "", "/VERYSILENT", false, 2},
        {"no install folder", "[Setup]\nOther=1\n", "/VERYSILENT", false, 2},
        {"a folder that cannot be made", "[Setup]\nInstallFolder=" + blocked + "/x\n",
         "/VERYSILENT", false, 4},
        {"no application files", "[Setup]\nInstallFolder=~/x\n", "/VERYSILENT", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting of the case before has to go, or "no setting file" would find the one
        // written for the unknown option.
        fs::remove(m_app / "Setup.ini");
        if (!c.setting.empty()) {
            WriteSetting(c.setting);
        }
        // The files are not put back afterwards, so a case that removes them has to stay last in
        // the table.
        if (c.removeFiles) {
            fs::remove_all(m_app / "Program");
        }
        EXPECT_EQ(Run(m_app / "Setup.exe", c.arguments).status, c.status);
    }
    // Two cases name ~/x. One ends at its option before the setting is read, the other at the
    // missing Program folder before the target is created, so neither may leave the folder behind.
    EXPECT_FALSE(fs::exists(m_home / "x"));
}

class DriverInstaller : public Installers {
protected:
    void SetUp() override
    {
        Installers::SetUp();
        m_driver = m_dir.Path() / "medium" / "Driver" / "Driver_x64";
        fs::create_directories(m_driver);
        fs::copy_file(Bin() + "libPixusb.so", m_driver / "libPixusb.so");
    }
    // Builds an installation file around the two parts the tests vary. The default device list is
    // valid, so a case that changes the driver section is refused for that section alone.
    std::string Inf(const std::string& driverSection,
                    const std::string& devices = "Cameras=USB\\VID_5343\n") const
    {
        return "[Version]\nSignature=$Scopyra$\nClass=Camera\n\n[Driver]\n" + driverSection +
               "\n[Devices]\n" + devices;
    }
    fs::path WriteInf(const std::string& text) const
    {
        const fs::path inf = m_driver / "Pixusb.inf";
        std::ofstream(inf) << text;
        return inf;
    }

    fs::path m_driver;
};

// A driver section the 64-bit installer accepts; several refusal cases below differ from it in a
// single line.
const std::string kDriverSection = "Service=Pixusb\nModule=libPixusb.so\nArchitecture=x64\n";

TEST_F(DriverInstaller, InstallsAndRegistersTheModule)
{
    // Two device lines are given to show that their ids end up in one registry value, in file
    // order and joined by a semicolon.
    const fs::path inf =
        WriteInf(Inf(kDriverSection, "Cameras=USB\\VID_5343\nOther=USB\\VID_7343&PID_0030\n"));
    const testsupport::ToolResult result = Run(Bin() + "Quorvane_x64.exe", Quoted(inf.string()));
    ASSERT_EQ(result.status, 0);
    const fs::path installed = m_data / "scopyra" / "drivers" / "Pixusb" / "libPixusb.so";
    ASSERT_TRUE(fs::exists(installed));
    EXPECT_EQ(ReadAll(installed), ReadAll(m_driver / "libPixusb.so"));
    // The registered path has to be that of the installed copy, since the medium may be gone
    // later.
    EXPECT_EQ(ServiceText(L"ImagePath"), platform::core::Utf8ToWide(installed.string()));
    EXPECT_EQ(ServiceText(L"HardwareIds"), L"USB\\VID_5343;USB\\VID_7343&PID_0030");
    EXPECT_EQ(ServiceText(L"DisplayName"), L"Pixusb");
}

TEST_F(DriverInstaller, RefusesWhatItCannotInstall)
{
    struct Case {
        const char* what;
        const char* installer;
        std::string inf; // "" writes none
        int status;
    };
    // Two cases share one x86 file: the 64-bit installer has to refuse it for its architecture,
    // the 32-bit one because the module itself is 64-bit. Module=Pixusb.inf names the installation
    // file, which does exist, so that refusal rests on the content and not on a missing file.
    const Case cases[] = {
        {"no installation file", "Quorvane_x64.exe", "", 2},
        {"no signature", "Quorvane_x64.exe",
         "[Version]\nClass=Camera\n[Driver]\n" + kDriverSection + "[Devices]\nA=USB\\VID_5343\n",
         2},
        {"a file for the other architecture", "Quorvane_x64.exe",
         Inf("Service=Pixusb\nModule=libPixusb.so\nArchitecture=x86\n"), 2},
        {"a 64-bit module for the 32-bit installer", "Quorvane_x86.exe",
         Inf("Service=Pixusb\nModule=libPixusb.so\nArchitecture=x86\n"), 2},
        {"a service that is no plain name", "Quorvane_x64.exe",
         Inf("Service=../Pixusb\nModule=libPixusb.so\nArchitecture=x64\n"), 2},
        {"a module outside the file's folder", "Quorvane_x64.exe",
         Inf("Service=Pixusb\nModule=../Driver_x64/libPixusb.so\nArchitecture=x64\n"), 2},
        {"a missing module", "Quorvane_x64.exe",
         Inf("Service=Pixusb\nModule=libGone.so\nArchitecture=x64\n"), 2},
        {"a module that is no program file", "Quorvane_x64.exe",
         Inf("Service=Pixusb\nModule=Pixusb.inf\nArchitecture=x64\n"), 2},
        {"no devices", "Quorvane_x64.exe", Inf(kDriverSection, ""), 2},
        {"a device id of another form", "Quorvane_x64.exe",
         Inf(kDriverSection, "A=USB\\VID_53&PID_0030\n"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(m_driver / "Pixusb.inf");
        // For the case without a file the path is still passed, so the installer gets a
        // well-formed argument that leads nowhere.
        const fs::path inf = c.inf.empty() ? m_driver / "Pixusb.inf" : WriteInf(c.inf);
        EXPECT_EQ(Run(Bin() + c.installer, Quoted(inf.string())).status, c.status);
        // The registry is shared by the whole loop, so a refused driver that was registered after
        // all shows up at its own case.
        EXPECT_EQ(ServiceText(L"ImagePath"), std::nullopt);
    }
    // A missing argument has its own status, 1, apart from the 2 of a file that is refused.
    EXPECT_EQ(Run(Bin() + "Quorvane_x64.exe", "").status, 1);
    EXPECT_FALSE(fs::exists(m_data / "scopyra"));
}

// An accepted id has exactly four hexadecimal digits after VID_ and, if present, after PID_, in
// either letter case. The refused ones are a digit short or over, hold a G, or use another suffix
// or bus.
TEST(DriverInf, DeviceIds)
{
    const std::pair<const char*, bool> cases[] = {
        {"USB\\VID_5343", true},          {"USB\\VID_5343&PID_0030", true},
        {"USB\\VID_abcd&PID_00Ff", true}, {"USB\\VID_534", false},
        {"USB\\VID_5343&PID_003", false}, {"USB\\VID_5343&PID_00300", false},
        {"USB\\VID_5343&MI_00", false},   {"PCI\\VEN_5343", false},
        {"USB\\VID_53G3", false},         {"", false},
    };
    for (const auto& [id, valid] : cases) {
        EXPECT_EQ(installers::IsDeviceId(id), valid) << id;
    }
}

// The medium the build lays out, run as a user would: Instlaunch installs the application into
// the folder of the medium's setting (below the home folder) and registers the driver.
TEST_F(Installers, TheLaidOutMediumInstallsTheApplicationAndTheDriver)
{
    // Bin() ends with a separator, so the first parent_path just drops it and the second climbs
    // one folder: "/build/bin/" becomes "/build/bin", then "/build", and the medium is
    // "/build/medium".
    const fs::path medium = fs::path(Bin()).parent_path().parent_path() / "medium";
    ASSERT_TRUE(fs::exists(medium / "Instlaunch")) << medium;
    for (const char* file : {"App/Setup.exe", "App/Quorvane_x64.exe", "App/Quorvane_x86.exe",
                             "App/Setup.ini", "App/Program/Lumivue", "App/Program/libPixtwain.so",
                             "Driver/Driver_x64/Pixusb.inf", "Driver/Driver_x64/libPixusb.so"}) {
        EXPECT_TRUE(fs::exists(medium / file)) << file;
    }
    // The library path is removed, so the medium has to bring along or locate its own libraries,
    // and the start in the home folder shows that the launcher does not need the medium as its
    // current folder.
    const std::string command =
        "cd " + Quoted(m_home.string()) +
        " && env -u LD_LIBRARY_PATH LUMIVUE_STRICT_DIALOGS=0 HOME=" + Quoted(m_home.string()) +
        " SCOPYRA_REGISTRY_FILE=" + Quoted(m_registry.string()) +
        " XDG_DATA_HOME=" + Quoted(m_data.string()) + " " +
        Quoted((medium / "Instlaunch").string()) + " >/dev/null 2>&1";
    ASSERT_EQ(testsupport::RunTool(command).status, 0);
    // The application goes where the medium's setting says, below HOME, while the driver follows
    // XDG_DATA_HOME; the two are therefore looked for in different folders.
    const fs::path installed = m_home / ".local" / "share" / "scopyra" / "Lumivue";
    EXPECT_EQ(ReadAll(installed / "Lumivue"), ReadAll(medium / "App" / "Program" / "Lumivue"));
    EXPECT_TRUE(fs::exists(installed / "libplatform_core.so"));
    const fs::path driver = m_data / "scopyra" / "drivers" / "Pixusb" / "libPixusb.so";
    EXPECT_TRUE(fs::exists(driver));
    EXPECT_EQ(ServiceText(L"ImagePath"), platform::core::Utf8ToWide(driver.string()));
}

} // namespace
