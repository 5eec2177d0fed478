// Saving through a temporary file: a complete save replaces the old file; a save that fails
// anywhere (the writer, the temporary, the rename) leaves the old file as it was and no
// temporary behind.
#include "store/MeasurementFile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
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

TEST(AtomicSave, AMissingFolderFails)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(SaveThrows(dir.WidePath("no/such/a.qmmk"), Writes(1)));
}

} // namespace
