// Path queries and the private runtime folder.
#include "FileTestFolder.h"

#include "core/Paths.h"
#include "win32/error.h"

#include <sys/stat.h>

#include <cstdlib>
#include <set>

namespace platform::core::testing {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // A null value clears the variable. Only the pointer to the name is kept, so the name must
    // outlive the object; the callers pass string literals.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied at once, because the memory getenv points to may change when the
        // variable is set below.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Puts back the earlier state. Objects for the same variable have to end in reverse order of
    // their creation, which nested scopes ensure.
    ~ScopedEnv() { m_had ? ::setenv(m_name, m_old.c_str(), 1) : ::unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was set to an empty string, as m_old is empty
    // in both cases.
    bool m_had = false;
};

// Gives the permission bits, including the set-id and sticky bits, or 0 if the path cannot be
// read. lstat reports on a link itself instead of its target.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Points the temporary folder at a fresh test folder and hides the user's real runtime folder, so
// UserRuntimeFolder has to create its own in a known place.
class FileRuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }
    // The folder name ends in the effective user id, for example 1000. The trailing "/" is part of
    // the expected result; tests that create the folder themselves remove it first.
    std::string Expected() const
    {
        return m_folder.Posix("lumivue-" + std::to_string(::geteuid())) + "/";
    }
    // Must be declared before m_tmp, which takes its path. It also has to be created while TMPDIR
    // still has its old value, since that decides where TestFolder puts itself.
    TestFolder m_folder;
    ScopedEnv m_noRuntime{"XDG_RUNTIME_DIR", nullptr};
    // setenv copies the value, so the temporary string may go away. The variable is restored
    // before m_folder is destroyed, as members end in reverse order.
    ScopedEnv m_tmp{"TMPDIR", m_folder.Posix().c_str()};
};

TEST_F(FileRuntimeFolder, IsCreatedPrivateInTheTemporaryFolder)
{
    EXPECT_EQ(WideToUtf8(UserRuntimeFolder()), Expected());
    EXPECT_EQ(ModeOf(Expected()), 0700u);
    // Used again as it is on the next call.
    EXPECT_EQ(WideToUtf8(UserRuntimeFolder()), Expected());
    WCHAR buffer[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, buffer);
    // GetTempPathW must lead to the same private folder. Its length leaves out the terminator, so
    // it can size the string directly.
    EXPECT_EQ(WideToUtf8(std::wstring(buffer, length)), Expected());
}

TEST_F(FileRuntimeFolder, RefusesAFolderOthersCouldUse)
{
    std::string path = Expected();
    // Without the trailing "/" the path names the entry itself, which is needed for putting a link
    // in its place later.
    path.pop_back();
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    // mkdir applies the umask, so asking it for 0755 could still give 0700 under a umask of 077.
    // chmod sets the exact mode the test needs.
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    // An empty string is how UserRuntimeFolder reports failure. The reason is in the last error.
    EXPECT_EQ(UserRuntimeFolder(), L"");
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetTempPathW(0, nullptr), 0u);
    EXPECT_EQ(ModeOf(path), 0755u); // left as found

    // A link to a private folder is refused too: it could point anywhere.
    ASSERT_EQ(::rmdir(path.c_str()), 0);
    m_folder.MakeFolder("elsewhere");
    // The target would be acceptable by its mode, which leaves the link as the reason for the
    // refusal.
    ASSERT_EQ(::chmod(m_folder.Posix("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(m_folder.Posix("elsewhere").c_str(), path.c_str()), 0);
    EXPECT_EQ(UserRuntimeFolder(), L"");
}

TEST_F(FileRuntimeFolder, RefusesAFolderOfAnotherOwner)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "making a folder of another owner needs root";
    std::string path = Expected();
    path.pop_back();
    // The mode is the private one, so only the owner set on the next line can cause the refusal.
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(UserRuntimeFolder(), L"");
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileRuntimeFolder, PrefersAUsableXdgRuntimeFolder)
{
    m_folder.MakeFolder("xdg");
    std::string xdg = m_folder.Posix("xdg");
    ASSERT_EQ(::chmod(xdg.c_str(), 0700), 0);
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", xdg.c_str());
        EXPECT_EQ(WideToUtf8(UserRuntimeFolder()), xdg + "/");
        // The same folder stops being usable between two calls, so this also shows that the choice
        // is checked again on each call and not remembered.
        ASSERT_EQ(::chmod(xdg.c_str(), 0777), 0);
        EXPECT_EQ(WideToUtf8(UserRuntimeFolder()), Expected()); // unusable: falls back
    }
    // The inner object has already unset the variable again. A relative path is ignored, since its
    // meaning would depend on the current folder.
    ScopedEnv relative("XDG_RUNTIME_DIR", "relative/path");
    EXPECT_EQ(WideToUtf8(UserRuntimeFolder()), Expected());
}

TEST(FileTempName, CreatesUniqueFilesWithPrefixAndHexNumber)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    std::set<std::wstring> names;
    for (int i = 0; i < 20; ++i) {
        WCHAR name[MAX_PATH];
        // The number 0 asks the call to pick one and create the file. Only the first three
        // characters of the prefix are used, so "mpx_long" becomes "mpx".
        UINT unique = GetTempFileNameW(folder.Path().c_str(), L"mpx_long", 0, name);
        ASSERT_NE(unique, 0u);
        wchar_t expected[MAX_PATH];
        // Upper-case hex without padding: the number 0x1A2B gives "mpx1A2B.tmp".
        swprintf(expected, MAX_PATH, L"%ls/mpx%X.tmp", folder.Path().c_str(), unique);
        EXPECT_STREQ(name, expected);
        // insert reports false for a name already in the set. The files stay in place during the
        // loop, so a name cannot become free again.
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_EQ(GetFileAttributesW(name), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    }
}

TEST(FileTempName, GivenNumberOnlyFormatsTheName)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    WCHAR name[MAX_PATH];
    std::wstring withSlash = folder.Path() + L"/";
    // A number other than 0 is cut to its low 16 bits: 0x1abcd becomes 0xabcd, giving "ABCD.tmp".
    // The null prefix adds nothing, and the "/" already there is not doubled.
    EXPECT_EQ(GetTempFileNameW(withSlash.c_str(), nullptr, 0x1abcd, name), 0xabcdu);
    EXPECT_EQ(std::wstring(name), folder.Path() + L"/ABCD.tmp");
    // With a given number the name is only formatted, and no file is created.
    EXPECT_FALSE(folder.Exists("ABCD.tmp"));

    EXPECT_EQ(GetTempFileNameW(folder.Path("missing").c_str(), L"x", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // With the usual MAX_PATH of 260 this is 250 characters. "/x1.tmp" and the terminator would
    // bring it to 258, so the folder is refused although this short name would still fit.
    std::wstring tooLong(MAX_PATH - 10, L'a');
    EXPECT_EQ(GetTempFileNameW(tooLong.c_str(), L"x", 1, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

TEST(FilePathQuery, BufferRulesOfCurrentAndFullPath)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    // The current folder belongs to the whole process, so it is saved here and set back at the
    // end, before the test folder is removed.
    WCHAR saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path().c_str()));
    std::wstring here = folder.Path();
    // Too small: the size needed with the terminator, the buffer untouched.
    WCHAR small[4] = {L'k', L'e', L'e', L'p'};
    EXPECT_EQ(GetCurrentDirectoryW(4, small), here.size() + 1);
    EXPECT_EQ(small[0], L'k');
    EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), here.size() + 1);
    WCHAR exact[MAX_PATH];
    // The smallest buffer that fits. A path of 8 characters needs room for 9 and returns 8:
    // success leaves out the terminator, while the "too small" answer counts it.
    EXPECT_EQ(GetCurrentDirectoryW(DWORD(here.size() + 1), exact), here.size());
    EXPECT_EQ(std::wstring(exact), here);

    WCHAR full[MAX_PATH];
    LPWSTR filePart = nullptr;
    // "." drops out and "x/.." cancels itself. None of these folders exist, so the path is worked
    // out from the text alone.
    DWORD length = GetFullPathNameW(L"sub/./x/../name.txt", MAX_PATH, full, &filePart);
    EXPECT_EQ(std::wstring(full, length), here + L"/sub/name.txt");
    ASSERT_NE(filePart, nullptr);
    EXPECT_STREQ(filePart, L"name.txt");
    // The double "/" shrinks to one, leaving 5 characters. A path ending in "/" has no file part,
    // and filePart still points at the earlier name, so the call must reset it.
    EXPECT_EQ(GetFullPathNameW(L"/a//b/", MAX_PATH, full, &filePart), 5u);
    EXPECT_STREQ(full, L"/a/b/");
    EXPECT_EQ(filePart, nullptr);
    // ".." cannot climb above the root.
    EXPECT_EQ(GetFullPathNameW(L"/../..", MAX_PATH, full, nullptr), 1u);
    EXPECT_STREQ(full, L"/");

    EXPECT_FALSE(SetCurrentDirectoryW(folder.Path("gone").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    folder.WriteFile("file", "");
    EXPECT_FALSE(SetCurrentDirectoryW(folder.Path("file").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    ASSERT_TRUE(SetCurrentDirectoryW(saved));
}

TEST(FilePathQuery, SearchPathFindsFilesAndMappedLibraries)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    folder.MakeFolder("one");
    folder.MakeFolder("two");
    folder.WriteFile("two/tool.txt", "");
    folder.WriteFile("one/libHook.so", "");
    // Folders are separated by ";" and only the second one holds tool.txt, so the search has to go
    // on past the first.
    std::wstring path = folder.Path("one") + L";" + folder.Path("two");
    WCHAR found[MAX_PATH];
    LPWSTR filePart = nullptr;
    // The extension is added because "tool" has none, and filePart points at the name within the
    // result.
    DWORD length = SearchPathW(path.c_str(), L"tool", L".txt", MAX_PATH, found, &filePart);
    EXPECT_EQ(std::wstring(found, length), folder.Path("two/tool.txt"));
    EXPECT_STREQ(filePart, L"tool.txt");
    // A ".dll" name is looked up as a shared library: "Hook.dll" finds "libHook.so".
    length = SearchPathW(path.c_str(), L"Hook.dll", nullptr, MAX_PATH, found, nullptr);
    EXPECT_EQ(std::wstring(found, length), folder.Path("one/libHook.so"));
    EXPECT_EQ(SearchPathW(path.c_str(), L"absent.dll", nullptr, MAX_PATH, found, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Without a path the program folder is searched first.
    length = SearchPathW(nullptr, L"CoreTestPlugin.dll", nullptr, MAX_PATH, found, nullptr);
    EXPECT_EQ(std::wstring(found, length), ProgramFolder() + L"libCoreTestPlugin.so");
}

// The folder is absolute and ends in "/", so a file name can be appended directly. The last check
// relies on the test program being named platform_core_tests.
TEST(FilePathQuery, ProgramFolderHoldsTheProgram)
{
    std::wstring folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'/');
    EXPECT_EQ(folder.front(), L'/');
    EXPECT_NE(GetFileAttributesW((folder + L"platform_core_tests").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

} // namespace
} // namespace platform::core::testing
