// CreateFileW on the file system: creation dispositions, access and flags.
#include "FileTestFolder.h"

#include "win32/error.h"

#include <sys/stat.h>

namespace platform::core::testing {
namespace {

// One row of the table: the starting state, the disposition to try, and the result, last error and
// file content expected from it.
struct DispositionCase {
    const char* label;
    DWORD disposition;
    bool fileExists;
    bool opens;
    // Checked for successful opens too, because some dispositions succeed and still report
    // ERROR_ALREADY_EXISTS.
    DWORD lastError;     // after the call
    // An empty string means that the file exists with no bytes, which is a different outcome from
    // nullptr.
    const char* content; // afterwards, or nullptr when no file is left
};

// GoogleTest finds this through the argument's namespace and prints the label instead of the raw
// bytes of the struct.
void PrintTo(const DispositionCase& c, std::ostream* os)
{
    *os << c.label;
}

class FileDisposition : public ::testing::TestWithParam<DispositionCase> {};

TEST_P(FileDisposition, OpensCreatesOrFailsAsWindowsDoes)
{
    const DispositionCase& c = GetParam();
    // Every case gets its own folder object, and data.bin is there beforehand only when the row
    // asks for it.
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    if (c.fileExists)
        folder.WriteFile("data.bin", "old");
    // A marker that no row expects. Where ERROR_SUCCESS is expected, it shows that CreateFileW
    // reset the last error instead of leaving it alone.
    SetLastError(12345);
    HANDLE handle = CreateFileW(folder.Path("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Read straight after the open, before CloseHandle or the folder helpers can change the last
    // error.
    EXPECT_EQ(GetLastError(), c.lastError);
    ASSERT_EQ(handle != INVALID_HANDLE_VALUE, c.opens);
    if (handle != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(CloseHandle(handle));
    }
    if (c.content) {
        EXPECT_EQ(folder.ReadFile("data.bin"), c.content);
    } else {
        EXPECT_FALSE(folder.Exists("data.bin"));
    }
}

// CREATE_ALWAYS and OPEN_ALWAYS both succeed on an existing file with ERROR_ALREADY_EXISTS; the
// content tells them apart, as the first empties the file and the second keeps "old". The labels
// become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    File, FileDisposition,
    ::testing::Values(
        DispositionCase{"CreateNewMissing", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"CreateNewExisting", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        DispositionCase{"CreateAlwaysMissing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"CreateAlwaysExisting", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS,
                        ""},
        DispositionCase{"OpenExistingMissing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        nullptr},
        DispositionCase{"OpenExistingExisting", OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        DispositionCase{"OpenAlwaysMissing", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"OpenAlwaysExisting", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        DispositionCase{"TruncateMissing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        nullptr},
        DispositionCase{"TruncateExisting", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""}),
    [](const auto& param) { return std::string(param.param.label); });

TEST(FileCreate, BadArgumentsAndMissingFoldersFailWithTheirCodes)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    struct Case {
        std::wstring path;
        DWORD access;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {folder.Path("missing/data.bin"), GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {folder.Path("missing/data.bin"), GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {L"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {folder.Path("x"), GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
        {folder.Path("x"), GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
        // Truncation needs write access.
        {folder.Path("x"), GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
        // A folder opens only with backup semantics.
        {folder.Path(), GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
    };
    // With x in place, its rows fail because of their arguments and not because the file is
    // missing. Its content is checked after the loop to show that the refused calls, truncation
    // among them, changed nothing.
    folder.WriteFile("x", "keep");
    for (const Case& c : cases) {
        // The rows share one set of checks, so a failure needs the path in its message to be told
        // apart.
        SCOPED_TRACE(WideToUtf8(c.path));
        HANDLE handle = CreateFileW(c.path.c_str(), c.access, FILE_SHARE_READ, nullptr,
                                    c.disposition, 0, nullptr);
        EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(folder.ReadFile("x"), "keep");
    // Tested outside the table because a std::wstring cannot stand for a null pointer.
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // The same folder and access that gave ERROR_ACCESS_DENIED in the table; only the flag
    // differs.
    ScopedHandle dir(CreateFileW(folder.Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    EXPECT_TRUE(dir.Valid());
}

TEST(FileCreate, AccessRightsLimitWhatTheHandleMayDo)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    folder.WriteFile("data.bin", "abc");
    char buffer[4] = {};
    // Starts at a value no call here would report, so the later 0 shows that the refused write set
    // the count itself.
    DWORD done = 99;
    ScopedHandle reader(CreateFileW(folder.Path("data.bin").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader.Valid());
    EXPECT_FALSE(WriteFile(reader.Get(), "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(done, 0u);
    // Changing the file size needs write access just as WriteFile does.
    EXPECT_FALSE(SetEndOfFile(reader.Get()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // Opened while reader, which shares only reading, is still open. The test expects both to
    // work, so making share modes exclude each other would break it.
    ScopedHandle writer(CreateFileW(folder.Path("data.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    ASSERT_TRUE(writer.Valid());
    EXPECT_FALSE(ReadFile(writer.Get(), buffer, 3, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The refused read did not move the position, so the two bytes land at offset 0 and turn "abc"
    // into "XYc".
    EXPECT_TRUE(WriteFile(writer.Get(), "XY", 2, &done, nullptr));
    EXPECT_TRUE(FlushFileBuffers(writer.Get()));
    EXPECT_EQ(folder.ReadFile("data.bin"), "XYc");
}

TEST(FileCreate, UnreadableFileIsAccessDenied)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "running as root: permission bits do not stop root from opening a file";
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    folder.WriteFile("secret.bin", "s");
    // Clears every permission bit, so the open fails on access although the file is there. The
    // path is the POSIX form because chmod is called directly.
    ASSERT_EQ(::chmod(folder.Posix("secret.bin").c_str(), 0), 0);
    HANDLE handle = CreateFileW(folder.Path("secret.bin").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(FileCreate, DeleteOnCloseRemovesTheFileWithItsLastHandle)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    HANDLE handle =
        CreateFileW(folder.Path("scratch.tmp").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The file must stay visible under its name while the handle is open, so it cannot be removed
    // as early as the open.
    EXPECT_TRUE(folder.Exists("scratch.tmp"));
    EXPECT_TRUE(CloseHandle(handle));
    // Checked straight after closing the only handle, so the removal has to be finished when
    // CloseHandle returns.
    EXPECT_FALSE(folder.Exists("scratch.tmp"));
}

TEST(FileCreate, ClosedHandleNamesNothing)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    HANDLE handle = CreateFileW(folder.Path("f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(handle));
    DWORD done = 0;
    // Uses the old handle value on purpose. Nothing may be opened between the close and this call,
    // as a new object might be given the same value.
    EXPECT_FALSE(WriteFile(handle, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // No buffer is needed because no bytes are asked for; even an empty read must report the bad
    // handle.
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, nullptr, 0, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FileCreate, OpenFileCreatesAnEmptyFileAndFillsItsRecord)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    // The old contents make the later check meaningful: OF_CREATE has to empty an existing file,
    // not merely open it.
    folder.WriteFile("list.ini", "old contents");
    OFSTRUCT record{};
    // OpenFile takes a narrow path, hence Posix() where the CreateFileW tests use Path().
    HFILE file = OpenFile(folder.Posix("list.ini").c_str(), &record, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(record.cBytes, sizeof(OFSTRUCT));
    EXPECT_EQ(record.nErrCode, 0);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(folder.ReadFile("list.ini"), "");
    // The first _lclose ended the handle, so closing it again fails.
    EXPECT_EQ(_lclose(file), HFILE_ERROR);

    // The record keeps as much of the path as fits, terminated.
    std::string longName = std::string(150, 'n') + ".ini";
    // The name alone has 150 + 4 = 154 characters, more than the OFS_MAXPATHNAME of 128 in the
    // Windows headers, so the path overflows the field whatever the folder is. The file is still
    // created under its full name.
    file = OpenFile(folder.Posix(longName).c_str(), &record, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    // Building the string reads up to the terminator, so equality proves both the cut at
    // OFS_MAXPATHNAME - 1 characters and the NUL behind them.
    EXPECT_EQ(std::string(record.szPathName),
              folder.Posix(longName).substr(0, OFS_MAXPATHNAME - 1));
    EXPECT_EQ(_lclose(file), 0);

    EXPECT_EQ(OpenFile(folder.Posix("missing/x.ini").c_str(), &record, OF_CREATE), HFILE_ERROR);
    // The failure is reported in the record as well as through GetLastError, and both must agree.
    EXPECT_EQ(record.nErrCode, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

} // namespace
} // namespace platform::core::testing
