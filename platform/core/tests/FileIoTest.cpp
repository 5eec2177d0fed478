// Reading, writing, positioning and sizing files through their handles.
#include "FileTestFolder.h"

#include "win32/error.h"
#include "win32/sync.h"

#include <cstring>

namespace platform::core::testing {
namespace {

// Each test starts with a new, empty data.bin, open for reading and writing at position 0.
class FileIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When this fails the handle is never opened and the test body is skipped, but TearDown
        // still runs, hence its check for an invalid handle.
        ASSERT_TRUE(m_folder.Ok());
        m_handle =
            CreateFileW(m_folder.Path("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(m_handle, INVALID_HANDLE_VALUE);
    }
    void TearDown() override
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    void Write(const std::string& bytes)
    {
        DWORD done = 0;
        // A fatal assertion leaves only this helper, so the calling test goes on after a failed
        // write.
        ASSERT_TRUE(WriteFile(m_handle, bytes.data(), DWORD(bytes.size()), &done, nullptr));
        ASSERT_EQ(done, bytes.size());
    }
    std::string Read(DWORD size)
    {
        std::string bytes(size, '\0');
        DWORD done = 12345;
        EXPECT_TRUE(ReadFile(m_handle, bytes.data(), size, &done, nullptr));
        // If ReadFile never set the count, 12345 would remain. For the small sizes used here that
        // is more than size, so the result becomes empty instead of growing.
        bytes.resize(done <= size ? done : 0);
        return bytes;
    }
    // With no high part, low is a signed 32-bit distance and the result has to fit in 32 bits.
    DWORD Seek(LONG low, DWORD method) { return SetFilePointer(m_handle, low, nullptr, method); }

    TestFolder m_folder;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

TEST_F(FileIo, ReadsBackWhatWasWrittenAndEndOfFileGivesZeroBytes)
{
    Write("hello world");
    // Writing left the position at 11, so it must go back before anything can be read.
    EXPECT_EQ(Seek(0, FILE_BEGIN), 0u);
    EXPECT_EQ(Read(5), "hello");
    EXPECT_EQ(Read(100), " world"); // short read at the end
    EXPECT_EQ(Read(10), "");        // end of file: TRUE with no bytes
    EXPECT_EQ(Read(0), "");
    // Starts non-zero to show that the call writes the upper half even when it is 0.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(m_handle, &high), 11u);
    EXPECT_EQ(high, 0u);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(m_handle, &size));
    EXPECT_EQ(size.QuadPart, 11);
}

TEST_F(FileIo, SeekOriginsAndRefusals)
{
    Write("0123456789");
    EXPECT_EQ(Seek(3, FILE_BEGIN), 3u);
    EXPECT_EQ(Seek(2, FILE_CURRENT), 5u);
    EXPECT_EQ(Read(1), "5");
    // From here 10 - 2 = 8, which leaves two bytes for the read of five.
    EXPECT_EQ(Seek(-2, FILE_END), 8u);
    EXPECT_EQ(Read(5), "89");

    // A position before the start is refused and the position stays.
    EXPECT_EQ(Seek(-11, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // Moving by 0 only reports the position, still 10 from the last read.
    EXPECT_EQ(Seek(0, FILE_CURRENT), 10u);
    EXPECT_EQ(Seek(0, 3), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    LARGE_INTEGER distance{};
    LARGE_INTEGER position{};
    distance.QuadPart = -4;
    ASSERT_TRUE(SetFilePointerEx(m_handle, distance, &position, FILE_CURRENT));
    // 10 - 4 = 6; the next move, by -7, would end at -1 and is refused.
    EXPECT_EQ(position.QuadPart, 6);
    distance.QuadPart = -7;
    EXPECT_FALSE(SetFilePointerEx(m_handle, distance, &position, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
}

TEST_F(FileIo, HighPartCarriesPositionsPastFourGigabytes)
{
    // 0x1'0000'0010: seeking past the end is allowed and writes extend the (sparse) file.
    LONG high = 1;
    // The high part goes in as the upper 32 bits of the distance and comes back as those of the
    // new position.
    EXPECT_EQ(SetFilePointer(m_handle, 0x10, &high, FILE_BEGIN), 0x10u);
    EXPECT_EQ(high, 1);
    Write("z");
    DWORD sizeHigh = 0;
    // One byte written at 0x1'0000'0010 makes the size 0x1'0000'0011, split into 0x11 and 1.
    EXPECT_EQ(GetFileSize(m_handle, &sizeHigh), 0x11u);
    EXPECT_EQ(sizeHigh, 1u);

    // Without a high part the result must fit in 32 bits; the position is kept.
    EXPECT_EQ(Seek(0, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Still no move, but now there is somewhere to put the upper half, so the same position can be
    // reported.
    high = 0;
    EXPECT_EQ(SetFilePointer(m_handle, 0, &high, FILE_CURRENT), 0x11u);
    EXPECT_EQ(high, 1);

    // A low part of 0xFFFFFFFF is a real position, told apart by NO_ERROR.
    high = 0;
    // Leaves an old error behind, to show that a successful seek clears it.
    SetLastError(ERROR_GEN_FAILURE);
    EXPECT_EQ(SetFilePointer(m_handle, -1, &high, FILE_BEGIN), 0xFFFFFFFFu);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(GetLastError(), NO_ERROR);
    // A negative distance with its high part is a 64-bit move back.
    high = -1;
    // The pair -1 and -0xF forms the 64-bit value -15, and 0xFFFFFFFF - 0xF = 0xFFFFFFF0.
    EXPECT_EQ(SetFilePointer(m_handle, -0xF, &high, FILE_CURRENT), 0xFFFFFFF0u);
    EXPECT_EQ(high, 0);
}

TEST_F(FileIo, SetEndOfFileShortensAndExtendsAtThePosition)
{
    Write("0123456789");
    Seek(4, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(m_handle));
    EXPECT_EQ(GetFileSize(m_handle, nullptr), 4u);
    // Two bytes past the new end; setting the end there fills the gap with zeros. The expected
    // string needs its length of 6 because it contains NULs.
    Seek(6, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(m_handle));
    EXPECT_EQ(m_folder.ReadFile("data.bin"), std::string("0123\0\0", 6));
}

TEST_F(FileIo, OverlappedRequestRunsAtItsOffsetAndSignalsItsEvent)
{
    Write("abcdefgh");
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    OVERLAPPED request{};
    request.Offset = 2;
    request.hEvent = event;
    char buffer[4] = {};
    DWORD done = 0;
    // The file position is 8 after the write, so getting "cde" proves that the read started at
    // Offset 2.
    ASSERT_TRUE(ReadFile(m_handle, buffer, 3, &done, &request));
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(std::string(buffer, 3), "cde");
    EXPECT_EQ(request.InternalHigh, 3u);
    // The zero timeout means that the event must already be signalled when ReadFile returns.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);

    OVERLAPPED write{};
    write.Offset = 6;
    // With an OVERLAPPED the byte count pointer may be null, and InternalHigh carries the count.
    // Starting at 6, the three bytes replace "gh" and lengthen the file from 8 to 9.
    ASSERT_TRUE(WriteFile(m_handle, "XYZ", 3, nullptr, &write));
    EXPECT_EQ(write.InternalHigh, 3u);
    EXPECT_EQ(m_folder.ReadFile("data.bin"), "abcdefXYZ");
    CloseHandle(event);
}

TEST_F(FileIo, FileTimesFollowWrites)
{
    FILETIME created{};
    FILETIME written{};
    ASSERT_TRUE(GetFileTime(m_handle, &created, nullptr, &written));
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    ULONGLONG writeTicks = (ULONGLONG(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    // 100 ns units since 1601: any time after 2020-01-01 is above this value.
    EXPECT_GT(writeTicks, 132223104000000000ull);
    // A value expected to name no open handle, so the call fails on the handle and not on its
    // output pointers.
    EXPECT_FALSE(
        GetFileTime(reinterpret_cast<HANDLE>(uintptr_t(0x7ffffff0)), &created, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
} // namespace platform::core::testing
