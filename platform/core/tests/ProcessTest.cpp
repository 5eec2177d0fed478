// Processes: the command-line rules, starting a program without a shell, its folder and
// environment, waiting for its end and reading its exit status, start errors, and the system's
// architecture.
#include "win32/process.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/handle.h"
#include "win32/sync.h"

#include "FileTestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::core::SplitCommandLine;
using platform::core::WideToUtf8;

TEST(CommandLine, SplitsByTheWindowsRules)
{
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> arguments;
    };
    // Backslashes count only before a quote: two and a quote give one backslash and open a group,
    // so a\\"b c" becomes a\b c; three and a quote give a backslash and a literal quote. Inside a
    // group a doubled quote stands for one. In the program name a backslash never escapes, so
    // "quoted\" ends at its second quote. Shell characters are plain text, and $(touch x) simply
    // splits at the blank.
    const Case cases[] = {
        {L"", {}},
        {L"   \t ", {}},
        {L"App/Setup.exe /VERYSILENT", {L"App/Setup.exe", L"/VERYSILENT"}},
        {L"  prog   a\tb  ", {L"prog", L"a", L"b"}},
        {L"\"my prog\" \"Driver x\\Pixusb.inf\"", {L"my prog", L"Driver x\\Pixusb.inf"}},
        {L"p a\"b c\"d", {L"p", L"ab cd"}},
        {L"p \"\"", {L"p", L""}},
        {L"p \"a\"\"b\"", {L"p", L"a\"b"}},
        {L"p a\\\\\"b c\"", {L"p", L"a\\b c"}},
        {L"p a\\\\\\\"b", {L"p", L"a\\\"b"}},
        {L"p a\\b\\\\c", {L"p", L"a\\b\\\\c"}},
        {L"p \"unclosed group", {L"p", L"unclosed group"}},
        {L"C:\\dir\\prog.exe x", {L"C:\\dir\\prog.exe", L"x"}},
        {L"\"quoted\\\" x", {L"quoted\\", L"x"}},
        {L"p $(touch x) ; | && `id`", {L"p", L"$(touch", L"x)", L";", L"|", L"&&", L"`id`"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.line));
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
    }
}

// Quoting and splitting must be inverse to each other, so this runs each argument through both
// instead of fixing the quoted form, apart from the two checks at the end.
TEST(CommandLine, QuotedArgumentsComeBackWhole)
{
    const std::wstring arguments[] = {
        L"plain",
        L"",
        L"with blank",
        L"tab\there",
        L"Driver\\Driver_x64\\Pixusb.inf",
        L"/medium/App folder/Setup.exe",
        L"a\"quote",
        L"\"",
        L"trailing\\",
        L"two trailing\\\\",
        L"back\\\"quote",
        L"$(touch x) ; |",
    };
    for (const std::wstring& argument : arguments) {
        SCOPED_TRACE(WideToUtf8(argument));
        const std::wstring quoted = platform::core::QuoteArgument(argument);
        // The argument stands between two others on purpose: a quote left open would swallow
        // "next", an empty argument without quotes would vanish, and the first place follows the
        // different rules of the program name.
        EXPECT_EQ(SplitCommandLine(L"p " + quoted + L" next"),
                  (std::vector<std::wstring>{L"p", argument, L"next"}));
    }
    // Text that needs no quotes stays as it is; a blank is enough to require them.
    EXPECT_EQ(platform::core::QuoteArgument(L"plain"), L"plain");
    EXPECT_EQ(platform::core::QuoteArgument(L"a b"), L"\"a b\"");
}

// googletest builds a new fixture for each test, so each has its own folder and no report from an
// earlier test can be read by mistake.
class Process : public ::testing::Test {
protected:
    // The helper program is expected beside the test binary, whatever the current folder is.
    std::string Child() const
    {
        return WideToUtf8(platform::core::ProgramFolder()) + "CoreTestChild";
    }
    std::string Report() const { return m_folder.Posix("report.txt"); }

    // Starts the command line and waits for the end; the exit status, or -1 when it did not
    // start.
    long Run(std::string commandLine, const char* folder = nullptr, void* environment = nullptr)
    {
        STARTUPINFOA startup{};
        GetStartupInfoA(&startup);
        PROCESS_INFORMATION process{};
        // The command line is a by-value parameter because CreateProcessA takes a writable buffer.
        // The program name argument is null, so the program comes from the first part of that
        // line.
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                            NORMAL_PRIORITY_CLASS, environment, folder, &startup, &process)) {
            // With a 64-bit long no DWORD status turns negative, so -1 cannot be confused with a
            // real exit status.
            return -1;
        }
        // Ten seconds is a limit for a child that hangs, not an expected duration.
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
        // Once the process has ended its main thread must count as ended too, so a wait of zero
        // already succeeds.
        EXPECT_EQ(WaitForSingleObject(process.hThread, 0), WAIT_OBJECT_0);
        DWORD status = 0;
        EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &status));
        // The caller owns both handles and closes each of them, the thread's as well.
        EXPECT_TRUE(CloseHandle(process.hThread));
        EXPECT_TRUE(CloseHandle(process.hProcess));
        return static_cast<long>(status);
    }

    std::vector<std::string> ReportLines() const
    {
        std::ifstream in(Report());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    platform::core::testing::TestFolder m_folder;
};

TEST_F(Process, ArgumentsArriveAsGivenWithoutAShell)
{
    const std::string marker = m_folder.Posix("touched");
    const std::string line = "\"" + Child() + "\" \"" + Report() +
                             "\" 7 \"Driver\\Driver_x64\\Pixusb.inf\" \"with blank\" $(touch " +
                             marker + ") ';' \"a\\\"quote\"";
    // The third word of the command line tells the child which status to end with.
    ASSERT_EQ(Run(line), 7);
    const std::vector<std::string> lines = ReportLines();
    // Three leading lines and nine arguments. The substitution counts as two, split at its blank,
    // and ';' keeps its single quotes because they mean nothing in the Windows rules.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[2], "9");
    const std::vector<std::string> arguments(lines.begin() + 3, lines.end());
    const std::vector<std::string> expected = {
        Child(),      Report(),  "7",          "Driver\\Driver_x64\\Pixusb.inf",
        "with blank", "$(touch", marker + ")", "';'",
        "a\"quote"};
    EXPECT_EQ(arguments, expected);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a shell ran the command substitution";
}

TEST_F(Process, FolderAndEnvironmentAreTheChildsOwn)
{
    const std::string folder = m_folder.Posix("work");
    std::filesystem::create_directory(folder);
    // The block is a run of null-terminated entries closed by an empty one. The literal's own null
    // after the written \0 supplies that second null.
    char environment[] = "CORE_TEST_CHILD=given\0OTHER=1\0";
    ASSERT_EQ(Run("\"" + Child() + "\" \"" + Report() + "\" 0", folder.c_str(), environment), 0);
    std::vector<std::string> lines = ReportLines();
    ASSERT_GE(lines.size(), 2u);
    // Compared in canonical form, since the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(std::filesystem::canonical(lines[0]), std::filesystem::canonical(folder));
    EXPECT_EQ(lines[1], "given");

    // A null environment means the child inherits this process's variables, so the name is removed
    // here first; the second report must then show it as unset.
    unsetenv("CORE_TEST_CHILD");
    ASSERT_EQ(Run("\"" + Child() + "\" \"" + Report() + "\" 0"), 0);
    lines = ReportLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "<unset>");
}

TEST_F(Process, ARelativeProgramIsFoundFromTheCallersFolderNotTheChilds)
{
    const std::string folder = m_folder.Posix("elsewhere");
    std::filesystem::create_directory(folder);
    // The copy lies in the caller's folder and not in "elsewhere". If the child's folder were
    // entered before the relative name is resolved, "./CoreTestChild" would not exist there and
    // Run would give -1.
    std::filesystem::copy_file(Child(), m_folder.Posix("CoreTestChild"));
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(m_folder.Posix());
    const long status = Run("./CoreTestChild \"" + Report() + "\" 3", folder.c_str());
    // The current folder belongs to the whole test process, so it is put back before the result is
    // checked.
    std::filesystem::current_path(previous);
    EXPECT_EQ(status, 3);
}

TEST_F(Process, ExitCodeIsStillActiveUntilTheEnd)
{
    // Opening a fifo for reading blocks until a writer opens it. That holds the child at a known
    // point, and the checks for a running process need no sleep.
    const std::string fifo = m_folder.Posix("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string line = "\"" + Child() + "\" \"" + Report() + "\" wait:" + fifo;
    STARTUPINFOA startup{};
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    EXPECT_NE(process.dwProcessId, 0u);
    DWORD status = 0;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &status));
    // While the process runs the call itself succeeds and the status is the STILL_ACTIVE constant,
    // so success alone does not mean that the process has ended.
    EXPECT_EQ(status, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    {
        // The inner block ends before the wait, because the stream's destructor is what flushes
        // and closes it. The child then ends with the number it read, 42.
        std::ofstream release(fifo); // opens once the child reads
        release << "42\n";
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &status));
    EXPECT_EQ(status, 42u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

TEST_F(Process, ASignalEndsWithItsNumberAbove128)
{
    // Signal 15 is SIGTERM on Linux, so the status is 143, the form shells use as well.
    EXPECT_EQ(Run("\"" + Child() + "\" \"" + Report() + "\" signal"), 128 + 15);
}

TEST_F(Process, StartErrors)
{
    const std::string text = m_folder.Posix("notes.txt");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is started. It gets no execute permission, which is what makes this case an access error.
    std::ofstream(text) << "echo not a program\n";
    const std::string script = m_folder.Posix("script");
    std::ofstream(script) << "echo no interpreter line\n";
    // With execute permission the start gets as far as the content. There is no "#!" line, so the
    // system refuses the format; execvp would pass such a file to a shell, which must not happen
    // here.
    chmod(script.c_str(), 0700);
    struct Case {
        const char* what;
        std::string line;
        const char* folder;
        DWORD error;
    };
    const Case cases[] = {
        {"missing program", "\"" + m_folder.Posix("missing") + "\" x", nullptr,
         ERROR_FILE_NOT_FOUND},
        {"missing bare name", "no-such-program-here x", nullptr, ERROR_FILE_NOT_FOUND},
        {"not executable", "\"" + text + "\"", nullptr, ERROR_ACCESS_DENIED},
        {"not a program", "\"" + script + "\"", nullptr, ERROR_BAD_EXE_FORMAT},
        {"missing folder", "\"" + Child() + "\" r 0", "/no/such/folder", ERROR_DIRECTORY},
        {"empty command line", "   ", nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases are const and CreateProcessA needs a writable line, so each round works on a
        // copy.
        std::string line = c.line;
        STARTUPINFOA startup{};
        PROCESS_INFORMATION process{};
        SetLastError(0);
        EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                    c.folder, &startup, &process));
        EXPECT_EQ(GetLastError(), c.error);
        // A failed start leaves the zeroed structure without a process handle, so there is nothing
        // to close.
        EXPECT_EQ(process.hProcess, nullptr);
    }
}

TEST(SystemInfo, ArchitectureIsTheMachines)
{
    struct utsname name {};
    ASSERT_EQ(uname(&name), 0);
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    // The expected value comes from the kernel's machine name, independent of the function being
    // checked.
    if (std::string(name.machine) == "x86_64") {
        EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
    } else if (std::string(name.machine) == "aarch64") {
        EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_ARM64);
    } else {
        // The skip leaves the test at once, so the processor and page checks below do not run on
        // other machines.
        GTEST_SKIP() << "no expected architecture for machine " << name.machine;
    }
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_GE(info.dwPageSize, 4096u);
}

} // namespace
