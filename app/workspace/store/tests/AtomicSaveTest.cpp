// Saving through a temporary file: a complete save replaces the old file; a save that fails
// anywhere (the writer, the temporary, the rename) leaves the old file as it was and no
// temporary behind.
#include "store/MeasurementFile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::function<void(CArchive&)> Writes(int value)
{
    return [value](CArchive& ar) { ar << value << value; };
}

size_t EntriesIn(const fs::path& folder)
{
    size_t n = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it)
        ++n;
    return n;
}

// Runs the save and reports whether it threw the class library's exception.
bool SaveThrows(const std::wstring& path, const std::function<void(CArchive&)>& writer)
{
    try {
        SaveMeasurementFileAtomically(CString(path.c_str()), writer);
    } catch (CException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(AtomicSave, ReplacesTheOldFileAndKeepsItsPermissions)
{
    testsupport::TempDir dir;
    const std::wstring path = dir.WriteFile("a.qmmk", "old contents");
    ::chmod(dir.Path().c_str(), 0700);
    ::chmod((dir.Path() / "a.qmmk").c_str(), 0640);
    ASSERT_FALSE(SaveThrows(path, Writes(7)));
    EXPECT_EQ(dir.ReadFile("a.qmmk"), std::string("\x07\0\0\0\x07\0\0\0", 8));
    struct stat st {};
    ASSERT_EQ(::stat((dir.Path() / "a.qmmk").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(AtomicSave, AWriterThatFailsLeavesTheOldFile)
{
    testsupport::TempDir dir;
    const std::wstring path = dir.WriteFile("a.qmmk", "old contents");
    EXPECT_TRUE(SaveThrows(path, [](CArchive& ar) {
        ar << 1;
        AfxThrowFileException(CFileException::diskFull);
    }));
    EXPECT_EQ(dir.ReadFile("a.qmmk"), "old contents");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A rename onto a folder fails for every user, root included.
TEST(AtomicSave, AFailedRenameLeavesWhatWasThere)
{
    testsupport::TempDir dir;
    fs::create_directory(dir.Path() / "a.qmmk");
    dir.WriteFile("a.qmmk/inside", "kept");
    EXPECT_TRUE(SaveThrows(dir.WidePath("a.qmmk"), Writes(1)));
    EXPECT_EQ(dir.ReadFile("a.qmmk/inside"), "kept");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(AtomicSave, AReadOnlyFolderFailsAndLeavesTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which may write into a read-only folder";
    testsupport::TempDir dir;
    const std::wstring path = dir.WriteFile("a.qmmk", "old contents");
    ::chmod(dir.Path().c_str(), 0500);
    EXPECT_TRUE(SaveThrows(path, Writes(1)));
    ::chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(dir.ReadFile("a.qmmk"), "old contents");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A save that a kill interrupted leaves its temporary; the next save of that file removes it,
// and nothing else: not another file's, not a name outside the pattern, not a link or a
// folder, and not the temporary that a save in progress holds.
TEST(AtomicSave, TheNextSaveRemovesStaleTemporariesOfItsFileOnly)
{
    testsupport::TempDir dir;
    const std::wstring path = dir.WriteFile("a.qmmk", "old contents");
    dir.WriteFile(".a.qmmk.123456.tmp", "killed save");
    dir.WriteFile(".a.qmmk.7.tmp", "killed save");
    const char* const kept[] = {".a.qmmk.12x.tmp", ".a.qmmk.1234567.tmp", ".a.qmmk..tmp",
                                ".b.qmmk.5.tmp",   "a.qmmk.5.tmp",        ".a.qmmk.5.tmpx",
                                "a.qmmk.bak"};
    for (const char* name : kept)
        dir.WriteFile(name, name);
    dir.WriteFile("target", "linked");
    fs::create_symlink(dir.Path() / "target", dir.Path() / ".a.qmmk.8.tmp");
    fs::create_directory(dir.Path() / ".a.qmmk.9.tmp");
    dir.WriteFile(".a.qmmk.10.tmp", "in progress");
    const int held = ::open((dir.Path() / ".a.qmmk.10.tmp").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_FALSE(SaveThrows(path, Writes(3)));
    ::close(held);
    EXPECT_FALSE(fs::exists(dir.Path() / ".a.qmmk.123456.tmp"));
    EXPECT_FALSE(fs::exists(dir.Path() / ".a.qmmk.7.tmp"));
    for (const char* name : kept)
        EXPECT_EQ(dir.ReadFile(name), name);
    EXPECT_TRUE(fs::is_symlink(dir.Path() / ".a.qmmk.8.tmp"));
    EXPECT_EQ(dir.ReadFile("target"), "linked");
    EXPECT_TRUE(fs::is_directory(dir.Path() / ".a.qmmk.9.tmp"));
    EXPECT_EQ(dir.ReadFile(".a.qmmk.10.tmp"), "in progress");
    EXPECT_EQ(dir.ReadFile("a.qmmk").size(), 8u);
}

// The message of a failed save names the user's file, never the hidden temporary: a write that
// the file-size limit refuses (as a full disk would), and a writer's own failure.
TEST(AtomicSave, AFailedSaveNamesTheUsersFile)
{
    testsupport::TempDir dir;
    const std::wstring path = dir.WriteFile("a.qmmk", "old contents");
    struct Case {
        const char* what;
        std::function<void(CArchive&)> writer;
        int cause;
    };
    const Case cases[] = {
        {"the write of a file too large",
         [](CArchive& ar) {
             const std::string block(64 * 1024, 'x');
             ar.Write(block.data(), static_cast<UINT>(block.size()));
         },
         CFileException::diskFull},
        {"the writer's own exception without a name",
         [](CArchive&) { AfxThrowFileException(CFileException::hardIO); }, CFileException::hardIO},
    };
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{16 * 1024, limit.rlim_max};
    for (const Case& c : cases) {
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        CString strMessage;
        int cause = CFileException::none;
        try {
            SaveMeasurementFileAtomically(CString(path.c_str()), c.writer);
        } catch (CFileException* e) {
            WCHAR szMessage[512] = {};
            e->GetErrorMessage(szMessage, 512);
            strMessage = szMessage;
            cause = e->m_cause;
            e->Delete();
        }
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(cause, c.cause) << c.what;
        EXPECT_GE(strMessage.Find(path.c_str()), 0) << c.what;
        EXPECT_LT(strMessage.Find(L".tmp"), 0) << c.what;
        EXPECT_EQ(dir.ReadFile("a.qmmk"), "old contents") << c.what;
        EXPECT_EQ(EntriesIn(dir.Path()), 1u) << c.what;
    }
    ::sigaction(SIGXFSZ, &old, nullptr);
}

TEST(AtomicSave, AMissingFolderFails)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(SaveThrows(dir.WidePath("no/such/a.qmmk"), Writes(1)));
}

} // namespace
