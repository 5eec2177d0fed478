// CFile on real files: open modes and their failures, reading, writing, seeking, status,
// removing and renaming, and an archive stored and loaded through a file.
#include "mfc/CArchive.h"
#include "mfc/CFile.h"

#include "win32/error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs fn and hands the caught exception to the caller, who must call Delete on it. Null means
// that nothing was thrown; exceptions of other classes pass through.
template <class Fn>
CFileException* CaughtFileException(Fn fn)
{
    try {
        fn();
    } catch (CFileException* e) {
        return e;
    }
    return nullptr;
}

// Each test gets a new directory of its own, so fixed names such as "f.bin" can't clash between
// tests.
class FileDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the path is
        // usable only after the call.
        std::string pattern = (fs::temp_directory_path() / "mfcfileXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // Runs after the test body has returned, when its local CFile objects are already destroyed.
    void TearDown() override { fs::remove_all(m_dir); }

    CStringW PathOf(const char* name) const { return CStringW((m_dir / name).c_str()); }
    void WriteText(const char* name, const std::string& text) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test opens it through CFile.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    std::string ReadText(const char* name) const
    {
        // A missing file also reads as an empty string, so "" alone doesn't prove that the file
        // exists.
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_dir;
};

TEST_F(FileDisk, OpenModesCreateTruncateKeepOrFail)
{
    struct Case {
        const char* name;
        bool bExists;
        UINT nFlags;
        bool bOpens;
        int cause;            // when it fails
        std::string contents; // afterwards, when it opens
    };
    // Without modeCreate a missing file is an error; with it an existing file is emptied unless
    // modeNoTruncate is added. The contents column is compared only for rows that open, so the
    // "old" in the last row is not checked.
    const Case cases[] = {
        {"read existing", true, CFile::modeRead | CFile::shareDenyWrite, true, 0, "old"},
        {"read missing", false, CFile::modeRead, false, CFileException::fileNotFound, ""},
        {"write existing", true, CFile::modeWrite, true, 0, "old"},
        {"write missing", false, CFile::modeWrite | CFile::shareExclusive, false,
         CFileException::fileNotFound, ""},
        {"create truncates", true, CFile::modeCreate | CFile::modeReadWrite, true, 0, ""},
        {"create new", false, CFile::modeCreate | CFile::modeWrite, true, 0, ""},
        {"create keeps", true, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite,
         true, 0, "old"},
        {"create no-truncate new", false,
         CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, true, 0, ""},
        {"bad access mode", true, 0x3, false, CFileException::generic, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows use the same name, so what the previous row left must go first. Removing a
        // missing file is no error here.
        fs::remove(m_dir / "f.bin");
        if (c.bExists)
            WriteText("f.bin", "old");
        CFile file;
        CFileException error;
        // With an error object passed in, a failure is reported there and by the return value, not
        // by an exception.
        const BOOL bOpened = file.Open(PathOf("f.bin"), c.nFlags, &error);
        ASSERT_EQ(bOpened != FALSE, c.bOpens);
        if (bOpened) {
            // Closed before the contents are read back by other means.
            file.Close();
            EXPECT_EQ(file.m_hFile, CFile::hFileNull);
            EXPECT_EQ(ReadText("f.bin"), c.contents);
        } else {
            EXPECT_EQ(error.m_cause, c.cause);
            EXPECT_TRUE(error.m_strFileName == PathOf("f.bin"));
            EXPECT_EQ(file.m_hFile, CFile::hFileNull);
        }
    }
}

TEST_F(FileDisk, OpeningConstructorThrowsAndErrorsNameTheirCause)
{
    // The constructor has no return value to report with, so the failure has to come out as an
    // exception, which the caller then owns.
    CFileException* e =
        CaughtFileException([&] { CFile file(PathOf("none.bin"), CFile::modeRead); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_lOsError, ERROR_FILE_NOT_FOUND);
    e->Delete();

    // modeCreate makes the file but not its directory, so the cause is badPath and not
    // fileNotFound.
    e = CaughtFileException(
        [&] { CFile file(PathOf("missing-dir/none.bin"), CFile::modeCreate | CFile::modeWrite); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::badPath) << e->m_lOsError;
    e->Delete();

    // Reading a file opened for writing only.
    CFile file(PathOf("w.bin"), CFile::modeCreate | CFile::modeWrite);
    char ch;
    // The file itself is fine; the handle was opened without read access.
    e = CaughtFileException([&] { file.Read(&ch, 1); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::accessDenied) << e->m_lOsError;
    e->Delete();
}

TEST_F(FileDisk, ReadWriteSeekAndSetLength)
{
    CFile file(PathOf("data.bin"), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetLength(), 10u);
    // Three back from the end of 10 bytes is 7, which leaves "789" to read.
    EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
    // Zeroed so that the three bytes read are followed by a terminator for the string comparison.
    char text[16] = {};
    EXPECT_EQ(file.Read(text, 16), 3u);
    EXPECT_STREQ(text, "789");
    // Reading at the end returns 0 and doesn't throw.
    EXPECT_EQ(file.Read(text, 16), 0u);
    // The reads stopped at 10, so five back gives 5.
    EXPECT_EQ(file.Seek(-5, CFile::current), 5u);

    CFileException* e = CaughtFileException([&] { file.Seek(-1, CFile::begin); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::badSeek);
    e->Delete();

    // SetLength also moves the position to the new end, here from 5 to 4.
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(file.GetPosition(), 4u);
    // Growing from 4 to 6 adds two zero bytes. The comparison below gives explicit lengths because
    // a C string would stop at the first of them.
    file.SetLength(6);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(text, 16), 6u);
    EXPECT_EQ(std::string(text, 6), std::string("0123\0\0", 6));
    EXPECT_EQ(file.SeekToEnd(), 6u);
    file.Flush();
    file.Close();
    EXPECT_EQ(fs::file_size(m_dir / "data.bin"), 6u);
}

TEST_F(FileDisk, WriteToAFullDeviceThrowsDiskFull)
{
    // This device opens normally but refuses each write for lack of space; systems without it skip
    // the test.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is missing";
    CFile file(L"/dev/full", CFile::modeWrite);
    const std::string block(8192, 'x');
    CFileException* e =
        CaughtFileException([&] { file.Write(block.data(), static_cast<UINT>(block.size())); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    e->Delete();
    // Abort gives up the handle without throwing, which suits a file whose last write failed.
    file.Abort();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
}

TEST_F(FileDisk, NamesAndStatus)
{
    // Two dots in the name, to show that the title loses only the last extension.
    WriteText("shot.2.qmmk", "12345");
    CFile file(PathOf("shot.2.qmmk"), CFile::modeRead);
    EXPECT_TRUE(file.GetFileName() == L"shot.2.qmmk");
    EXPECT_TRUE(file.GetFileTitle() == L"shot.2");
    EXPECT_TRUE(file.GetFilePath() == PathOf("shot.2.qmmk"));

    CFileStatus status;
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_STREQ(status.m_szFullName, PathOf("shot.2.qmmk").GetString());
    EXPECT_EQ(status.m_attribute & CFile::directory, 0);
    const CTime now = CTime::GetCurrentTime();
    // Ten minutes either way allows for clock differences, yet a time shifted by a whole hour, as
    // from a time zone mix-up, would fail.
    EXPECT_LE((now - status.m_mtime).GetTotalSeconds(), 600);
    EXPECT_GE((now - status.m_mtime).GetTotalSeconds(), -600);

    // The static form takes a path, so it needs no open file and works on a directory; for a
    // missing name it returns FALSE instead of throwing.
    ASSERT_TRUE(CFile::GetStatus(CStringW(m_dir.c_str()), status));
    EXPECT_NE(status.m_attribute & CFile::directory, 0);
    EXPECT_FALSE(CFile::GetStatus(PathOf("none"), status));
}

TEST_F(FileDisk, RemoveAndRenameThrowOnFailure)
{
    WriteText("a.bmp", "a");
    WriteText("b.bmp", "b");
    // A plain POSIX rename would silently replace the target, so the refusal has to be made
    // explicitly. Both files must survive it: b.bmp is read next, and a.bmp is renamed after that.
    CFileException* e =
        CaughtFileException([&] { CFile::Rename(PathOf("a.bmp"), PathOf("b.bmp")); });
    ASSERT_NE(e, nullptr) << "renaming onto an existing file must fail";
    EXPECT_EQ(e->m_cause, CFileException::accessDenied) << e->m_lOsError;
    e->Delete();
    EXPECT_EQ(ReadText("b.bmp"), "b");

    CFile::Rename(PathOf("a.bmp"), PathOf("c.bmp"));
    EXPECT_EQ(ReadText("c.bmp"), "a");
    CFile::Remove(PathOf("c.bmp"));
    EXPECT_FALSE(fs::exists(m_dir / "c.bmp"));
    e = CaughtFileException([&] { CFile::Remove(PathOf("c.bmp")); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
}

TEST_F(FileDisk, ArchiveOverAFileRoundTripsAndReportsTruncation)
{
    {
        CFile file(PathOf("m.qmmk"),
                   CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store, 4096);
        ar << 2 << 3.5f;
        // Even at one byte a character, 3000 strings of two characters make 6000 bytes, more than
        // the 4096-byte buffer, so storing and loading both have to go through it more than once.
        for (int i = 0; i < 3000; ++i)
            ar << CStringW(L"\x03bcm");
        // The archive is closed first because it still has to write its buffered bytes to the
        // file.
        ar.Close();
        file.Close();
    }
    {
        CFile file(PathOf("m.qmmk"), CFile::modeRead | CFile::shareExclusive);
        CArchive ar(&file, CArchive::load, 4096);
        int n = 0;
        float f = 0;
        // Values must be read in the order and with the types they were stored.
        ar >> n >> f;
        EXPECT_EQ(n, 2);
        EXPECT_EQ(f, 3.5f);
        CStringW text;
        for (int i = 0; i < 3000; ++i)
            ar >> text;
        // Only the last string is compared.
        EXPECT_TRUE(text == L"\x03bcm");
        int past = 0;
        CArchiveException* pEnd = nullptr;
        try {
            // Everything stored has been read, so this int finds no bytes. The archive reports
            // that with its own exception class and takes the name from the file beneath it.
            ar >> past;
        } catch (CArchiveException* e) {
            pEnd = e;
        }
        ASSERT_NE(pEnd, nullptr);
        EXPECT_EQ(pEnd->m_cause, CArchiveException::endOfFile);
        EXPECT_TRUE(pEnd->m_strFileName == PathOf("m.qmmk"));
        pEnd->Delete();
    }
}

} // namespace
