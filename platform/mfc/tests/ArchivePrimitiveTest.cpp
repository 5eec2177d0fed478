// Archive numbers: exact little-endian images, round trips across buffer boundaries, the
// buffer's hand-back on close, and reads past the end.
#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <type_traits>

namespace {

using namespace archive_test;

// LONG is int and DWORD is UINT here, so each of them must reach a 4-byte overload.
static_assert(std::is_same_v<LONG, int> && std::is_same_v<DWORD, UINT>);

// The order and widths here, in kEveryPrimitive and in the test's chain of >> must agree: the
// image holds no type tags, so a swapped pair would shift or reinterpret the bytes. The casts pick
// the overload, and with it the stored width.
void StoreEveryPrimitive(CArchive& ar)
{
    ar << static_cast<BYTE>(0x81) << static_cast<WORD>(0xA1B2) << static_cast<short>(-2) << 'z'
       << L'\x03bc' << -5 << 0xC0FFEEu << static_cast<LONG>(-1) << static_cast<DWORD>(0x01020304)
       << static_cast<LONGLONG>(-2) << static_cast<ULONGLONG>(0x1122334455667788ull) << 1.5f
       << -0.25;
}

// 52 bytes in all, more than a buffer of 16 or 17 and far less than 4096. Values are stored low
// byte first: 1.5f is 0x3FC00000, so 00 00 C0 3F.
const Bytes kEveryPrimitive = {
    0x81,                                           // BYTE
    0xB2, 0xA1,                                     // WORD
    0xFE, 0xFF,                                     // short -2
    0x7A,                                           // char 'z'
    0xBC, 0x03,                                     // wchar_t, one UTF-16 unit
    0xFB, 0xFF, 0xFF, 0xFF,                         // int -5
    0xEE, 0xFF, 0xC0, 0x00,                         // UINT
    0xFF, 0xFF, 0xFF, 0xFF,                         // LONG -1
    0x04, 0x03, 0x02, 0x01,                         // DWORD
    0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // LONGLONG -2
    0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, // ULONGLONG
    0x00, 0x00, 0xC0, 0x3F,                         // float 1.5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0xBF, // double -0.25
};

class ArchivePrimitive : public ::testing::TestWithParam<int> {};

TEST_P(ArchivePrimitive, StoresTheExactLittleEndianImageAndLoadsItBack)
{
    const int nBufSize = GetParam();
    EXPECT_EQ(Store(StoreEveryPrimitive, nBufSize), kEveryPrimitive);

    // No expected value is zero, so a load that leaves its target untouched fails its check.
    BYTE by = 0;
    WORD w = 0;
    short n = 0;
    char ch = 0;
    wchar_t wch = 0;
    int i = 0;
    UINT u = 0;
    LONG l = 0;
    DWORD dw = 0;
    LONGLONG ll = 0;
    ULONGLONG ull = 0;
    float f = 0;
    double d = 0;
    const ULONGLONG nPosition = Load(
        kEveryPrimitive,
        [&](CArchive& ar) {
            ar >> by >> w >> n >> ch >> wch >> i >> u >> l >> dw >> ll >> ull >> f >> d;
        },
        nBufSize);
    EXPECT_EQ(nPosition, kEveryPrimitive.size());
    EXPECT_EQ(by, 0x81);
    EXPECT_EQ(w, 0xA1B2);
    EXPECT_EQ(n, -2);
    EXPECT_EQ(ch, 'z');
    EXPECT_EQ(wch, L'\x03bc');
    EXPECT_EQ(i, -5);
    EXPECT_EQ(u, 0xC0FFEEu);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(dw, 0x01020304u);
    EXPECT_EQ(ll, -2);
    EXPECT_EQ(ull, 0x1122334455667788ull);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -0.25);
}

TEST_P(ArchivePrimitive, BlocksLargerAndSmallerThanTheBufferRoundTrip)
{
    const int nBufSize = GetParam();
    // 10007 bytes exceed even the 4096-byte buffer. In the fill below, k * 7 alone would repeat
    // every 256 bytes; adding k / 251 breaks that, so a chunk copied from the wrong offset shows.
    // Byte 0 is 0, but byte 256 is 1792 + 1, which the cast reduces to 1.
    Bytes block(10007);
    for (size_t k = 0; k < block.size(); ++k)
        block[k] = static_cast<unsigned char>(k * 7 + k / 251);
    const Bytes stored = Store(
        [&](CArchive& ar) {
            // The int and the 13 bytes make 17, one more than the smallest buffer and exactly the
            // next one, before the large block starts. The closing FLT_MAX reads wrong if a byte
            // is lost or doubled.
            ar << 7;
            ar.Write(block.data(), 13);
            ar.Write(block.data(), static_cast<UINT>(block.size()));
            ar << FLT_MAX;
        },
        nBufSize);
    ASSERT_EQ(stored.size(), 4 + 13 + block.size() + 4);

    Bytes head(13), body(block.size());
    int seven = 0;
    float last = 0;
    Load(
        stored,
        [&](CArchive& ar) {
            ar >> seven;
            EXPECT_EQ(ar.Read(head.data(), 13), 13u);
            EXPECT_EQ(ar.Read(body.data(), static_cast<UINT>(body.size())), body.size());
            ar >> last;
        },
        nBufSize);
    EXPECT_EQ(seven, 7);
    EXPECT_EQ(head, Bytes(block.begin(), block.begin() + 13));
    EXPECT_EQ(body, block);
    EXPECT_EQ(last, FLT_MAX);
}

INSTANTIATE_TEST_SUITE_P(BufferSizes, ArchivePrimitive, ::testing::Values(16, 17, 4096));

TEST(Archive, ReadIsShortAtTheEndAndValuesPastItThrowEndOfFile)
{
    const Bytes five = {1, 2, 3, 4, 5};
    Load(five, [](CArchive& ar) {
        BYTE buffer[8] = {};
        EXPECT_EQ(ar.Read(buffer, 8), 5u);
        EXPECT_EQ(buffer[4], 5);
        // At the end of the data Read reports 0 and does not throw; only a typed load, as below,
        // raises endOfFile.
        EXPECT_EQ(ar.Read(buffer, 8), 0u);
    });

    int value = 42;
    EXPECT_EQ(ArchiveCause([&] {
                  Load(Bytes{1, 2, 3}, [&](CArchive& ar) { ar >> value; });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(value, 42) << "a failed read must leave its target alone";
}

TEST(Archive, CloseGivesUnreadBytesBackToTheFile)
{
    // The archive buffers more than the four bytes it hands out, so Close has to move the file
    // position back to 4, or the file's next reader would miss data.
    const Bytes bytes(100, 0x5A);
    const ULONGLONG nPosition = Load(bytes, [](CArchive& ar) {
        int value;
        ar >> value;
        EXPECT_FALSE(ar.IsBufferEmpty());
    });
    EXPECT_EQ(nPosition, 4u);
}

TEST(Archive, DirectionIsEnforced)
{
    EXPECT_EQ(ArchiveCause([] {
                  Store([](CArchive& ar) {
                      int value;
                      ar >> value;
                  });
              }),
              CArchiveException::writeOnly);
    // Four bytes are supplied so that running out of data cannot be the cause.
    EXPECT_EQ(ArchiveCause([] {
                  Load(Bytes{0, 0, 0, 0}, [](CArchive& ar) { ar << 1; });
              }),
              CArchiveException::readOnly);
}

TEST(Archive, DestructorWritesTheBufferUnlessToldNotTo)
{
    for (UINT nMode : {0u, static_cast<UINT>(CArchive::bNoFlushOnDelete)}) {
        CMemFile file;
        {
            // Close is not called, so the destructor at the end of the block decides: the two ints
            // give 8 bytes with plain store and 0 with the flag.
            CArchive ar(&file, CArchive::store | nMode);
            EXPECT_TRUE(ar.IsStoring());
            EXPECT_EQ(ar.GetFile(), &file);
            ar << 1 << 2;
        }
        EXPECT_EQ(file.GetLength(), nMode == 0 ? 8u : 0u);
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << 1;
        // Abort lets go of the file and drops the buffered int, so the destructor has nothing left
        // to write.
        ar.Abort();
        EXPECT_EQ(ar.GetFile(), nullptr);
    }
    EXPECT_EQ(file.GetLength(), 0u);
}

} // namespace
