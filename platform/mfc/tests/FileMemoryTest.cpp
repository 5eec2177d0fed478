// CMemFile: growth, seeking, attached buffers and the file contract it shares with CFile.
#include "mfc/CMemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Returns the cause of the file exception that fn throws, or -1 if it throws none. The cause is
// read before Delete frees the exception.
template <class Fn>
int FileCause(Fn fn)
{
    try {
        fn();
    } catch (CFileException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(FileMemory, GrowsInSmallStepsAndKeepsEveryByte)
{
    // Growing by 3 is less than the longest chunk of 5, so a single write can need more than one
    // step.
    CMemFile file(3);
    std::vector<BYTE> expected;
    for (int i = 0; i < 2000; ++i) {
        const BYTE chunk[5] = {BYTE(i), BYTE(i >> 8), BYTE(i * 3), 0xAB, BYTE(i % 7)};
        // Lengths run 1, 2, 3, 4, 5 and repeat, which makes 6000 bytes over 2000 rounds.
        const UINT nChunk = 1 + i % 5;
        file.Write(chunk, nChunk);
        expected.insert(expected.end(), chunk, chunk + nChunk);
    }
    ASSERT_EQ(file.GetLength(), expected.size());
    EXPECT_EQ(file.GetPosition(), expected.size());
    // Ten bytes too many, so the read must stop at the end of the file and return the shorter
    // count.
    std::vector<BYTE> actual(expected.size() + 10);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(actual.data(), static_cast<UINT>(actual.size())), expected.size());
    actual.resize(expected.size());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(file.Read(actual.data(), 1), 0u);

    // Detach hands the buffer to the caller, who frees it, and leaves the file empty.
    BYTE* buffer = file.Detach();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[expected.size() - 1], expected.back());
    std::free(buffer);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(FileMemory, SeekSetLengthAndGapsFollowTheFileContract)
{
    CMemFile file;
    file.Write("abcdef", 6);
    EXPECT_EQ(file.Seek(-2, CFile::end), 4u);
    EXPECT_EQ(file.Seek(1, CFile::current), 5u);
    EXPECT_EQ(FileCause([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
    // The length is 6, so this would land at -1.
    EXPECT_EQ(FileCause([&] { file.Seek(-7, CFile::end); }), CFileException::badSeek);
    EXPECT_EQ(file.GetPosition(), 5u) << "a failed seek must not move";

    // Writing past the end leaves zeros in the gap.
    file.Seek(10, CFile::begin);
    // Bytes 6 to 9 were never written and must read as zeros; the length becomes 11.
    file.Write("z", 1);
    char text[11];
    file.SeekToBegin();
    ASSERT_EQ(file.Read(text, 11), 11u);
    EXPECT_EQ(std::string(text, 11), std::string("abcdef\0\0\0\0z", 11));

    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetPosition(), 3u);
    // The bytes cut off above were 'd' and 'e'; growing again must give zeros, not bring them
    // back.
    file.SetLength(5);
    file.SeekToBegin();
    ASSERT_EQ(file.Read(text, 11), 5u);
    EXPECT_EQ(std::string(text, 5), std::string("abc\0\0", 5));
}

TEST(FileMemory, AttachedBufferIsTheFileAndDoesNotGrowWithoutGrowBytes)
{
    BYTE* block = static_cast<BYTE*>(std::malloc(4));
    block[0] = 'w';
    block[1] = 'x';
    block[2] = 'y';
    block[3] = 'z';
    CMemFile file(block, 4);
    EXPECT_EQ(file.GetLength(), 4u);
    char text[4];
    EXPECT_EQ(file.Read(text, 4), 4u);
    EXPECT_EQ(std::string(text, 4), "wxyz");

    file.SeekToBegin();
    file.Write("AB", 2);
    bool bThrown = false;
    try {
        // The position is 2, so three more bytes need 5 and the block has 4. The write must fail
        // whole: "AByz" below shows that not even 'C' was stored.
        file.Write("CDE", 3);
    } catch (CMemoryException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    EXPECT_EQ(file.Detach(), block);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "AByz");

    // With grow bytes the buffer only lends its memory: the file starts empty and may move.
    file.Attach(block, 4, 16);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("0123456789", 10);
    // Ten bytes don't fit in four, so the buffer had to grow and may have moved. From here only
    // grown may be used and freed, not block.
    BYTE* grown = file.Detach();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(grown), 10), "0123456789");
    std::free(grown);
}

} // namespace
