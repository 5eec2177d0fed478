// The single instance: a second Lumivue process hands its command line to the first, whose
// view opens a measurement file once and ignores other paths; records whose size does not
// match their text are ignored.
#include "CLumivueView.h"
#include "CommandLineHandOver.h"
#include "MeasurementFileSupport.h"
#include "StartupFixture.h"

#include "core/Paths.h"
#include "core/StringConv.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>

extern char** environ;

namespace shelltest {
namespace {

// Runs the built program with one argument while this thread keeps answering its windows;
// the exit status, or -1 when it did not end in time.
int RunSecondInstance(const std::string& argument)
{
    std::string program = platform::core::WideToUtf8(platform::core::ProgramFolder()) + "Lumivue";
    std::string arg = argument;
    std::vector<char*> argv{program.data()};
    if (!arg.empty())
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (!PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30s)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SingleInstanceTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        ASSERT_TRUE(Start(L""));
        ASSERT_NE(View(), nullptr);
    }

    // A file of that name; a real measurement file when bMeasurement.
    std::string MeasurementFile(const char* pszName, bool bMeasurement = false)
    {
        const std::filesystem::path path = m_dir.Path() / "with blank" / pszName;
        std::filesystem::create_directories(path.parent_path());
        if (bMeasurement)
            WriteMeasurementFile(path.wstring(), 8, 6, RGB(10, 20, 30));
        else
            std::ofstream(path) << "x";
        return path.string();
    }
};

TEST_F(SingleInstanceTest, SecondProcessHandsAMeasurementFileToTheFirstOnce)
{
    const std::string file = MeasurementFile("cells 2.qmmk", true);
    EXPECT_EQ(RunSecondInstance(file), 0);
    const std::vector<CString> expected{CString(platform::core::Utf8ToWide(file).c_str())};
    EXPECT_EQ(OpenMeasurementFiles(*View()), expected);

    // Other files and an empty command line open nothing; the second process still ends.
    EXPECT_EQ(RunSecondInstance(MeasurementFile("picture.bmp")), 0);
    EXPECT_EQ(RunSecondInstance(MeasurementFile("notes.qmmk.txt")), 0);
    EXPECT_EQ(RunSecondInstance(""), 0);
    EXPECT_EQ(OpenMeasurementFiles(*View()), expected);
    EXPECT_EQ(ShownMessageBoxCount(), 0u) << "no other file was tried";
    EXPECT_TRUE(::IsWindow(MainFrame()->m_hWnd)) << "the first instance runs on";
}

// A record of raw UTF-16LE units with the size the sender claims.
struct RecordCase {
    const char* pszName;
    std::u16string units; // as sent, terminator included where there is one
    long nSizeAdjust;     // added to the units' byte count to give cbData
    bool bTaken;
};

class CopyDataRecordTest : public SingleInstanceTest,
                           public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CopyDataRecordTest, ViewTakesOnlyARecordWhoseSizeMatchesItsText)
{
    const RecordCase& c = GetParam();
    std::vector<char> bytes(c.units.size() * 2 + 8, '\0');
    std::memcpy(bytes.data(), c.units.data(), c.units.size() * 2);
    COPYDATASTRUCT record{
        0, static_cast<DWORD>(static_cast<long>(c.units.size() * 2) + c.nSizeAdjust), bytes.data()};
    MainFrame()->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    // The path names no file: a record the view takes ends in the reported failure to read it.
    EXPECT_EQ(ShownMessageBoxCount(), c.bTaken ? 1u : 0u) << c.pszName;
    EXPECT_TRUE(View()->m_canvases.empty()) << c.pszName;
}

INSTANTIATE_TEST_SUITE_P(
    Records, CopyDataRecordTest,
    ::testing::Values(
        RecordCase{"exact", u"\"/data/a b.qmmk\"" + std::u16string(1, u'\0'), 0, true},
        RecordCase{"longer than its text", u"/data/a b.qmmk" + std::u16string(1, u'\0'), 4, false},
        RecordCase{"without terminator", u"/data/a b.qmmk", 0, false},
        RecordCase{"cut inside the text", u"/data/a b.qmmk" + std::u16string(1, u'\0'), -6, false},
        RecordCase{"odd size", u"/data/a b.qmmk" + std::u16string(1, u'\0'), -1, false},
        RecordCase{"empty", u"", 0, false}));

} // namespace
} // namespace shelltest
