// Files and folders by name: delete, copy, move, folders and attributes.
#include "FileTestFolder.h"

#include "core/Paths.h"
#include "win32/error.h"

#include <sys/stat.h>

namespace platform::core::testing {
namespace {

// Runs the by-name file calls on real files and checks the return value together with the last
// error. Each test starts from two files with different contents, so a later read shows which one
// ended up where, and one empty folder. The calls under test make the changes, and TestFolder's
// helpers, which use the standard library, observe them. The error tables run their rows in order
// over one folder, so they count on failing calls to leave it unchanged.
class FileNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. With an empty root, TestFolder
        // would turn "a.txt" into "/a.txt", and the tests would work in the root of the file
        // system.
        ASSERT_TRUE(m_folder.Ok());
        m_folder.WriteFile("a.txt", "alpha");
        m_folder.WriteFile("b.txt", "beta");
        m_folder.MakeFolder("dir");
    }
    // Returns a temporary, so c_str() on the result is valid only until the end of the full
    // expression. That covers a call made on the same line.
    std::wstring P(const std::string& name) const { return m_folder.Path(name); }
    TestFolder m_folder;
};

TEST_F(FileNames, DeleteFileAndItsErrors)
{
    EXPECT_TRUE(DeleteFileW(P("a.txt").c_str()));
    EXPECT_FALSE(m_folder.Exists("a.txt"));
    // The first row needs the deletion above. The second fails differently because the parent
    // folder is missing, not just the file, and the third because the name is a folder.
    struct Case {
        std::string name;
        DWORD error;
    } cases[] = {{"a.txt", ERROR_FILE_NOT_FOUND},
                 {"missing/a.txt", ERROR_PATH_NOT_FOUND},
                 {"dir", ERROR_ACCESS_DENIED}};
    for (const Case& c : cases) {
        EXPECT_FALSE(DeleteFileW(P(c.name).c_str())) << c.name;
        // The error is read directly after the call, since a later call could replace it.
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

TEST_F(FileNames, CopyFileHonoursFailIfExistsAndKeepsTheSource)
{
    ::chmod(m_folder.Posix("a.txt").c_str(), 0640);
    // TRUE means fail if the target exists. There is no c.txt yet, so this copy must go through.
    ASSERT_TRUE(CopyFileW(P("a.txt").c_str(), P("c.txt").c_str(), TRUE));
    EXPECT_EQ(m_folder.ReadFile("c.txt"), "alpha");
    struct stat st {};
    ASSERT_EQ(::stat(m_folder.Posix("c.txt").c_str(), &st), 0);
    // The mode travels with the contents. Under a umask of 022 a newly created file would normally
    // get 0644, so 0640 shows that the source's bits were applied.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    EXPECT_FALSE(CopyFileW(P("b.txt").c_str(), P("c.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // The two sources differ in content, so still reading "alpha" proves that the refused copy did
    // not touch the target.
    EXPECT_EQ(m_folder.ReadFile("c.txt"), "alpha");
    ASSERT_TRUE(CopyFileW(P("b.txt").c_str(), P("c.txt").c_str(), FALSE));
    EXPECT_EQ(m_folder.ReadFile("c.txt"), "beta");
    EXPECT_EQ(m_folder.ReadFile("b.txt"), "beta");
}

TEST_F(FileNames, CopyFileErrors)
{
    // Both names are relative to the test folder. The last two rows name the same file, once with
    // a different spelling, so comparing the path strings would not be enough to notice it.
    struct Case {
        std::string from;
        std::string to;
        DWORD error;
    } cases[] = {
        {"gone.txt", "x.txt", ERROR_FILE_NOT_FOUND},
        {"missing/a.txt", "x.txt", ERROR_PATH_NOT_FOUND},
        {"a.txt", "missing/x.txt", ERROR_PATH_NOT_FOUND},
        {"dir", "x.txt", ERROR_ACCESS_DENIED},
        {"a.txt", "dir", ERROR_ACCESS_DENIED},
        // Copying a file onto itself must not truncate it.
        {"a.txt", "a.txt", ERROR_SHARING_VIOLATION},
        {"a.txt", "./a.txt", ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        // FALSE allows replacing, so an existing target cannot by itself be the cause of a
        // failure.
        EXPECT_FALSE(CopyFileW(P(c.from).c_str(), P(c.to).c_str(), FALSE)) << c.from << " " << c.to;
        EXPECT_EQ(GetLastError(), c.error) << c.from << " " << c.to;
    }
    EXPECT_EQ(m_folder.ReadFile("a.txt"), "alpha");
    // Several rows aim at x.txt. Its absence shows that a failed copy leaves no empty or partial
    // target behind.
    EXPECT_FALSE(m_folder.Exists("x.txt"));
}

TEST_F(FileNames, MoveFileFailsOnAnExistingTargetUnlessReplacing)
{
    EXPECT_FALSE(MoveFileW(P("a.txt").c_str(), P("b.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(m_folder.ReadFile("b.txt"), "beta");
    // Without flags the extended call follows the same rule as MoveFileW: an existing target stops
    // the move.
    EXPECT_FALSE(MoveFileExW(P("a.txt").c_str(), P("b.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    // From here on b.txt holds "alpha" and a.txt is gone. The moves below build on that state.
    ASSERT_TRUE(MoveFileExW(P("a.txt").c_str(), P("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(m_folder.ReadFile("b.txt"), "alpha");
    EXPECT_FALSE(m_folder.Exists("a.txt"));

    ASSERT_TRUE(MoveFileW(P("b.txt").c_str(), P("dir/moved.txt").c_str()));
    EXPECT_EQ(m_folder.ReadFile("dir/moved.txt"), "alpha");
    // A folder moves as a whole, so the file placed in it above must appear under the new name.
    ASSERT_TRUE(MoveFileW(P("dir").c_str(), P("renamed").c_str()));
    EXPECT_TRUE(m_folder.Exists("renamed/moved.txt"));
}

TEST_F(FileNames, MoveFileErrors)
{
    // Creates both levels, which makes "full" a folder that is not empty. The row that moves it
    // onto "dir" shows that even an empty folder is not replaced by another one.
    m_folder.MakeFolder("full/inner");
    struct Case {
        std::string from;
        std::string to;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {"gone.txt", "x.txt", MOVEFILE_COPY_ALLOWED, ERROR_FILE_NOT_FOUND},
        {"missing/a.txt", "x.txt", 0, ERROR_PATH_NOT_FOUND},
        {"a.txt", "missing/x.txt", 0, ERROR_PATH_NOT_FOUND},
        {"a.txt", "dir", 0, ERROR_ALREADY_EXISTS},
        // A folder is never replaced.
        {"a.txt", "dir", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"full", "dir", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"a.txt", "later.txt", MOVEFILE_DELAY_UNTIL_REBOOT, ERROR_NOT_SUPPORTED},
    };
    // The rows share a.txt as a source, which works only because each move is expected to fail and
    // leave it in place.
    for (const Case& c : cases) {
        EXPECT_FALSE(MoveFileExW(P(c.from).c_str(), P(c.to).c_str(), c.flags))
            << c.from << " " << c.to;
        EXPECT_EQ(GetLastError(), c.error) << c.from << " " << c.to;
    }
    EXPECT_EQ(m_folder.ReadFile("a.txt"), "alpha");
    EXPECT_TRUE(m_folder.Exists("dir"));
    EXPECT_TRUE(m_folder.Exists("full/inner"));
}

TEST_F(FileNames, MoveFileCrossesFileSystemsByCopying)
{
    // The per-user runtime folder and /dev/shm are often on other file systems than the
    // temporary folder; use whichever differs.
    struct stat here {};
    // The device number of the test folder is the reference: a candidate with another st_dev lies
    // on another file system, where a plain rename cannot reach.
    ASSERT_EQ(::stat(m_folder.Posix().c_str(), &here), 0);
    std::string other;
    for (std::string candidate : {WideToUtf8(UserRuntimeFolder()), std::string("/dev/shm/")}) {
        struct stat st {};
        // An empty candidate means that no runtime folder could be had. The write check matters
        // because the test creates a file there.
        if (!candidate.empty() && ::stat(candidate.c_str(), &st) == 0 && st.st_dev != here.st_dev &&
            ::access(candidate.c_str(), W_OK) == 0) {
            other = candidate;
            break;
        }
    }
    if (other.empty())
        GTEST_SKIP() << "no writable folder on another file system than " << m_folder.Posix();
    // The process id keeps test runs that happen at the same time apart. This file lies outside
    // the test folder, so TestFolder does not remove it; the last move below brings it back.
    std::string target = other + "corefiles-move-" + std::to_string(::getpid()) + ".txt";
    std::wstring wideTarget = Utf8ToWide(target);
    ASSERT_TRUE(MoveFileW(P("a.txt").c_str(), wideTarget.c_str()));
    EXPECT_FALSE(m_folder.Exists("a.txt"));
    std::wstring back = P("back.txt");
    // Without MOVEFILE_COPY_ALLOWED the move may not fall back to copying, so it reports the
    // device difference. MoveFileW above managed the same kind of move.
    EXPECT_FALSE(MoveFileExW(wideTarget.c_str(), back.c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
    // An existing target is refused across file systems too, and the source must survive for the
    // move that follows.
    EXPECT_FALSE(MoveFileW(wideTarget.c_str(), P("b.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(MoveFileW(wideTarget.c_str(), back.c_str()));
    EXPECT_EQ(m_folder.ReadFile("back.txt"), "alpha");
    // The source has to be gone after the copy, or the move would have left two files.
    EXPECT_NE(::access(target.c_str(), F_OK), 0);
}

TEST_F(FileNames, CreateAndRemoveDirectory)
{
    EXPECT_TRUE(CreateDirectoryW(P("new").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(P("new").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // A file in the way gives the same error as a folder of that name.
    EXPECT_FALSE(CreateDirectoryW(P("a.txt").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(P("missing/new").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // One entry is enough to block the removal. It is deleted further down so that the same folder
    // can then be removed.
    m_folder.WriteFile("new/file", "");
    EXPECT_FALSE(RemoveDirectoryW(P("new").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(RemoveDirectoryW(P("a.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(RemoveDirectoryW(P("gone").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(DeleteFileW(P("new/file").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(P("new").c_str()));
    EXPECT_FALSE(m_folder.Exists("new"));
}

// Attributes are derived from the name and the mode: a leading dot gives hidden, and a file
// without write permission gives read-only.
TEST_F(FileNames, AttributesByName)
{
    m_folder.WriteFile(".config", "");
    m_folder.WriteFile("locked.txt", "");
    ::chmod(m_folder.Posix("locked.txt").c_str(), 0444);
    struct Case {
        std::string name;
        // Compared as a whole value, so an extra attribute bit fails the test as much as a missing
        // one.
        DWORD attributes;
    } cases[] = {
        {"a.txt", FILE_ATTRIBUTE_ARCHIVE},
        {"dir", FILE_ATTRIBUTE_DIRECTORY},
        {"dir/", FILE_ATTRIBUTE_DIRECTORY},
        {".config", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
        {"locked.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
        {"gone", INVALID_FILE_ATTRIBUTES},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileAttributesW(P(c.name).c_str()), c.attributes) << c.name;
    // Checks the error of the last table row, so "gone" has to stay last.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(P("missing/gone").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

} // namespace
} // namespace platform::core::testing
