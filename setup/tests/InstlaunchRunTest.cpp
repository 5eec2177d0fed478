// Instlaunch as a program: a copy of it on a medium of fake installers (which log their
// arguments and times), started from another folder. It runs its own folder's installers, the
// application installer first and the driver installer after the first has ended, with the
// arguments of their command lines, and starts them without a shell.
#include "core/Paths.h"
#include "core/StringConv.h"
#include "testsupport/TempDir.h"

#include "win32/handle.h"
#include "win32/process.h"
#include "win32/sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the launcher as a process of its own and judges it by the log that the fake installers
// leave. SetUp builds the medium with a copy of the launcher, and a second folder that becomes the
// working directory; a test then places installers, calls Run and reads Log. Variables changed
// with Set reach the child by inheritance, so they must be set before Run, and TearDown puts the
// old values back. The limit here is in milliseconds, one minute for a whole run.
constexpr DWORD kRunTimeout = 60000;

// One line of the installers' log. Log fills it by position with braces, so the order of these
// fields matters.
struct LogEntry {
    std::string program;
    std::string event;
    long long nanoseconds = 0;
    std::vector<std::string> arguments;
};

// Wall-clock time rather than a steady clock, because it is compared with times that other
// processes write to the log.
long long NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class InstlaunchRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Joined to file names by plain concatenation below, so it has to end in a separator.
        m_bin = platform::core::WideToUtf8(platform::core::ProgramFolder());
        // The blanks put the quoting to the test: an unquoted path would break apart at the first
        // one.
        m_medium = m_dir.Path() / "medium with blanks";
        m_elsewhere = m_dir.Path() / "elsewhere";
        m_log = m_dir.Path() / "installers.log";
        fs::create_directories(m_medium / "App");
        fs::create_directories(m_medium / "Driver" / "Driver_x64");
        fs::create_directories(m_elsewhere);
        // The launcher is copied so that its own folder is the medium, not the folder of the test
        // program.
        fs::copy_file(m_bin + "Instlaunch", m_medium / "Instlaunch");
        std::ofstream(m_medium / "Driver" / "Driver_x64" / "Pixusb.inf") << "[Version]\n";
        // The installers the elsewhere folder has must not be the ones that run.
        fs::create_directories(m_elsewhere / "App");
        PlaceInstaller(m_elsewhere / "App" / "Setup.exe");
        Set("FAKE_INSTALLER_LOG", m_log.string());
        Set("LUMIVUE_STRICT_DIALOGS", "0"); // the dialog waits for its timer, not for a test
        const char* libraries = std::getenv("LD_LIBRARY_PATH");
        // The program folder goes first and the old list follows after a colon. Without an old
        // list no colon is added, since an empty entry would mean the current directory.
        Set("LD_LIBRARY_PATH", m_bin + (libraries != nullptr ? std::string(":") + libraries : ""));
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            // Set stores an empty string for a variable that did not exist, so empty means remove
            // it again.
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
    }

    void Set(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        // The old value is copied into a string before setenv, which may make the pointer from
        // getenv invalid.
        m_saved.emplace_back(name, old != nullptr ? old : "");
        setenv(name.c_str(), value.c_str(), 1);
    }

    void PlaceInstaller(const fs::path& path) const
    {
        fs::copy_file(m_bin + "FakeInstaller", path, fs::copy_options::overwrite_existing);
    }

    void PlaceInstallers(bool withSetup) const
    {
        if (withSetup) {
            PlaceInstaller(m_medium / "App" / "Setup.exe");
        }
        // Both driver installers are there, so the log shows which of the two the launcher chose.
        PlaceInstaller(m_medium / "App" / "Quorvane_x64.exe");
        PlaceInstaller(m_medium / "App" / "Quorvane_x86.exe");
    }

    // Runs the command line from the elsewhere folder to its end; false when it did not start
    // or end in time.
    bool Run(std::string commandLine) const
    {
        STARTUPINFOA startup{};
        PROCESS_INFORMATION process{};
        // CreateProcessA may write into the command line, hence the parameter taken by value. No
        // program name is given apart from it, so the first token names the program and must be
        // quoted if it has blanks.
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            m_elsewhere.c_str(), &startup, &process)) {
            return false;
        }
        const DWORD waited = WaitForSingleObject(process.hProcess, kRunTimeout);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // The exit code is not read: true means no more than that the process ended within the
        // limit.
        return waited == WAIT_OBJECT_0;
    }

    std::string InMedium(const fs::path& relative) const
    {
        // Links are resolved, so that a temporary folder reached through one still compares equal.
        // The file must exist, or canonical throws.
        return fs::canonical(m_medium / relative).string();
    }

    std::string Launcher() const
    {
        return platform::core::WideToUtf8(platform::core::QuoteArgument(
            platform::core::Utf8ToWide((m_medium / "Instlaunch").string())));
    }

    // Splits each line at its tabs: program, event, time, then the arguments. A missing log gives
    // an empty list.
    std::vector<LogEntry> Log() const
    {
        std::vector<LogEntry> entries;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::stringstream stream(line);
            for (std::string field; std::getline(stream, field, '\t');) {
                fields.push_back(field);
            }
            // With exactly three fields, begin() + 3 is the end and the argument list is empty;
            // shorter lines are passed over.
            if (fields.size() >= 3) {
                entries.push_back({fields[0], fields[1], std::stoll(fields[2]),
                                   std::vector<std::string>(fields.begin() + 3, fields.end())});
            }
        }
        return entries;
    }

    testsupport::TempDir m_dir;
    std::string m_bin;
    fs::path m_medium;
    fs::path m_elsewhere;
    fs::path m_log;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(InstlaunchRun, RunsItsOwnInstallersOneAfterTheOther)
{
    PlaceInstallers(true);
    Set("FAKE_INSTALLER_STATUS", "3"); // the exit codes are not looked at
    const long long started = NowNanoseconds();
    ASSERT_TRUE(Run(Launcher()));
    const std::vector<LogEntry> log = Log();
    // Two installers with a start and an end each.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].program, InMedium("App/Setup.exe"));
    EXPECT_EQ(log[0].event, "start");
    EXPECT_EQ(log[0].arguments, std::vector<std::string>{"/VERYSILENT"});
    EXPECT_EQ(log[1].program, InMedium("App/Setup.exe"));
    EXPECT_EQ(log[1].event, "end");
    EXPECT_EQ(log[2].program, InMedium("App/Quorvane_x64.exe"));
    EXPECT_EQ(log[2].event, "start");
    // One argument in spite of the blanks: unquoted, the path would arrive in at least three
    // pieces.
    EXPECT_EQ(log[2].arguments, std::vector<std::string>{
                                    (m_medium / "Driver" / "Driver_x64" / "Pixusb.inf").string()});
    EXPECT_EQ(log[3].event, "end");
    EXPECT_GE(log[2].nanoseconds, log[1].nanoseconds) << "the driver installer did not wait";
    // The dialog stays up for about a second before the first installer starts.
    EXPECT_GE(log[0].nanoseconds - started, 900'000'000LL);
}

TEST_F(InstlaunchRun, TheDriverStepRunsWithoutTheApplicationInstaller)
{
    PlaceInstallers(false);
    ASSERT_TRUE(Run(Launcher()));
    const std::vector<LogEntry> log = Log();
    // Setup.exe is absent from the medium, and its absence must not keep the driver installer from
    // running.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].program, InMedium("App/Quorvane_x64.exe"));
    EXPECT_EQ(log[1].event, "end");
}

TEST_F(InstlaunchRun, NoShellIsStarted)
{
    if (std::system("command -v strace >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed: the check for a shell is skipped";
    }
    // An installed strace can still be refused by the system, so it is tried on a harmless program
    // first.
    if (std::system("strace -f -qq -e trace=execve -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace may not trace here (ptrace refused): the check for a shell is "
                        "skipped";
    }
    PlaceInstallers(true);
    const fs::path trace = m_dir.Path() / "execve.trace";
    // With -f, strace follows the launcher's children too, so the installers' own starts are in
    // the trace.
    ASSERT_TRUE(Run("strace -f -qq -e trace=execve -o \"" + trace.string() + "\" " + Launcher()));
    std::ifstream in(trace);
    std::vector<std::string> programs;
    for (std::string line; std::getline(in, line);) {
        const size_t call = line.find("execve(\"");
        // A call that returned 0 did start a program; failed attempts, such as those of a search
        // along PATH, are not counted.
        if (call == std::string::npos || line.find(" = 0") == std::string::npos) {
            continue;
        }
        // Eight is the length of the text searched for, up to and including the opening quote, so
        // start is the first character of the path.
        const size_t start = call + 8;
        programs.push_back(
            fs::path(line.substr(start, line.find('"', start) - start)).filename().string());
    }
    // A shell would stand in this list under its own name, for example sh between the launcher and
    // Setup.exe.
    EXPECT_EQ(programs, (std::vector<std::string>{"Instlaunch", "Setup.exe", "Quorvane_x64.exe"}));
    EXPECT_EQ(Log().size(), 4u);
}

} // namespace
