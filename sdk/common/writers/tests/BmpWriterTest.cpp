// BMP files: the exact bytes of the file layout at widths that need row padding, and the
// pictures as PIL reads them.
#include "writers/ImageFiles.h"

#include <testsupport/OutsideTools.h>
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

namespace {

// Checks WriteBmpFile in two independent ways, against a file built byte by byte from the BMP
// layout and against the pixels PIL reads back, and checks that bad input is refused. Each BmpCase
// drives both: Frame makes the input, ExpectedFile the bytes that should result. One fixed golden
// file guards against a mistake shared by the writer and ExpectedFile.
struct BmpCase {
    int bits;
    int width;
    int height;
    int bottomUp;
};

// googletest finds this overload through the argument's namespace and prints it in place of the
// raw bytes of the struct.
void PrintTo(const BmpCase& c, std::ostream* os)
{
    *os << c.bits << " bits, " << c.width << " x " << c.height
        << (c.bottomUp ? ", bottom-up" : ", top-down");
}

// Test names may hold only letters, digits and underscores and must differ within the suite, so
// the name is built from all four fields, as in 8Bit5x3BottomUp.
std::string CaseName(const testing::TestParamInfo<BmpCase>& info)
{
    const BmpCase& c = info.param;
    return std::to_string(c.bits) + "Bit" + std::to_string(c.width) + "x" +
           std::to_string(c.height) + (c.bottomUp ? "BottomUp" : "TopDown");
}

std::vector<BYTE> Frame(const BmpCase& c)
{
    std::vector<BYTE> frame(static_cast<size_t>(c.width) * c.height * (c.bits / 8));
    // As 37 is odd, the byte values repeat only after 256 bytes, so swapped channels or shifted
    // rows show up in the comparison.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<BYTE>(i * 37 + 11);
    return frame;
}

void Le(std::string* out, uint64_t value, int bytes)
{
    // Lowest byte first: 78 in 4 bytes gives 4e 00 00 00.
    for (int i = 0; i < bytes; ++i)
        out->push_back(static_cast<char>(value >> (8 * i)));
}

// The file the table of the BMP layout gives for the frame.
std::string ExpectedFile(const BmpCase& c, const std::vector<BYTE>& frame)
{
    // 32-bit frames are stored as 24-bit files.
    const int fileBits = c.bits == 8 ? 8 : 24;
    // Rounds the row up to a multiple of 4 bytes: 3 pixels of 24 bits are 9 bytes, and (9 + 3) / 4
    // * 4 gives 12.
    const uint32_t rowBytes = (c.width * fileBits / 8 + 3) / 4 * 4;
    const uint32_t palette = c.bits == 8 ? 1024 : 0;
    const uint32_t image = rowBytes * c.height;
    std::string file = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header.
    Le(&file, 54 + palette + image, 4);
    Le(&file, 0, 4);
    // Offset of the pixels: 54 for colour, 54 + 1024 = 1078 with the grey palette.
    Le(&file, 54 + palette, 4);
    Le(&file, 40, 4);
    Le(&file, c.width, 4);
    // A positive height means that the file stores its bottom row first.
    Le(&file, c.height, 4);
    Le(&file, 1, 2);
    Le(&file, fileBits, 2);
    Le(&file, 0, 4);
    Le(&file, image, 4);
    Le(&file, 0, 8);
    Le(&file, palette ? 256 : 0, 4);
    Le(&file, palette ? 256 : 0, 4);
    // Each palette entry has blue, green and red equal to its index and a zero fourth byte: entry
    // 5 is 05 05 05 00.
    for (uint32_t i = 0; palette && i < 256; ++i)
        Le(&file, i * 0x010101, 4);
    const int step = c.bits / 8;
    for (int row = 0; row < c.height; ++row) {
        // The file starts with the bottom row, so a bottom-up frame is taken in order and a
        // top-down one from its last row.
        const int source = c.bottomUp ? row : c.height - 1 - row;
        for (int x = 0; x < c.width; ++x) {
            const BYTE* pixel = &frame[(static_cast<size_t>(source) * c.width + x) * step];
            // The source advances by step bytes but only fileBits / 8 are taken, which drops the
            // fourth byte of 32-bit pixels.
            file.append(reinterpret_cast<const char*>(pixel), fileBits / 8);
        }
        file.append(rowBytes - c.width * fileBits / 8, '\0');
    }
    return file;
}

class BmpWriterTest : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpWriterTest, FileMatchesTheLayoutAndReadsBackUpright)
{
    const BmpCase& c = GetParam();
    testsupport::TempDir folder;
    const std::vector<BYTE> frame = Frame(c);
    ASSERT_TRUE(writers::WriteBmpFile(folder.WidePath("shot.bmp").c_str(), frame.data(),
                                      frame.size(), c.width, c.height, c.bits, c.bottomUp));
    // Compared before the PIL part, so the layout is still checked where PIL is not available.
    EXPECT_EQ(folder.ReadFile("shot.bmp"), ExpectedFile(c, frame));

    SKIP_WITHOUT_PIL();
    const testsupport::PilPicture picture =
        testsupport::ReadWithPil((folder.Path() / "shot.bmp").string());
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.format, "BMP");
    // The palette is a plain grey ramp, so PIL is expected to report grey and not a palette
    // picture.
    EXPECT_EQ(picture.mode, c.bits == 8 ? "L" : "RGB");
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    // The picture's top row is the frame's last row when the frame is bottom-up.
    std::vector<int> expected;
    const int step = c.bits / 8;
    for (int y = 0; y < c.height; ++y) {
        // The reverse of the choice in ExpectedFile, because PIL delivers the top row first.
        const int row = c.bottomUp ? c.height - 1 - y : y;
        for (int x = 0; x < c.width; ++x) {
            const BYTE* pixel = &frame[(static_cast<size_t>(row) * c.width + x) * step];
            // Grey gives one sample per pixel; colour is stored blue first in the frame but comes
            // from PIL red first.
            if (c.bits == 8)
                expected.push_back(pixel[0]);
            else
                expected.insert(expected.end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    EXPECT_EQ(picture.samples, expected);
}

// Every width here needs padding: the rows take 5, 1, 9, 15, 1923, 9 and 6 bytes in the file and
// grow to the next multiple of 4.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpWriterTest,
                         testing::Values(BmpCase{8, 5, 3, 1}, BmpCase{8, 1, 2, 0},
                                         BmpCase{24, 3, 2, 1}, BmpCase{24, 5, 4, 0},
                                         BmpCase{24, 641, 2, 1}, BmpCase{32, 3, 3, 1},
                                         BmpCase{32, 2, 2, 0}),
                         CaseName);

// A 3-pixel-wide 24-bit frame: 9 data bytes and 3 padding bytes per row.
TEST(BmpWriterGoldenTest, ThreePixelWideRowsArePaddedToTwelveBytes)
{
    testsupport::TempDir folder;
    const BYTE frame[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    ASSERT_TRUE(
        writers::WriteBmpFile(folder.WidePath("g.bmp").c_str(), frame, sizeof(frame), 3, 2, 24, 1));
    // The length is passed explicitly because the text contains zero bytes, at which a plain C
    // string would end. It is 54 header bytes plus two rows of 12, the 4e in the size field.
    const std::string golden("BM\x4e\0\0\0\0\0\0\0\x36\0\0\0"
                             "\x28\0\0\0\x03\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0\x18\0\0\0"
                             "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                             "\x01\x02\x03\x04\x05\x06\x07\x08\x09\0\0\0"
                             "\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\0\0\0",
                             78);
    EXPECT_EQ(folder.ReadFile("g.bmp"), golden);
}

struct BadFrame {
    const char* name;
    int width;
    int height;
    int bits;
    size_t bytes; // of the buffer handed over
};

void PrintTo(const BadFrame& c, std::ostream* os)
{
    *os << c.name;
}

class BmpRefusalTest : public testing::TestWithParam<BadFrame> {};

TEST_P(BmpRefusalTest, FrameThatFailsItsChecksWritesNothing)
{
    const BadFrame& c = GetParam();
    testsupport::TempDir folder;
    // At least one byte is allocated, so data() is not null even for a case that states 0 bytes.
    const std::vector<BYTE> buffer(std::max<size_t>(c.bytes, 1), 0x80);
    EXPECT_FALSE(writers::WriteBmpFile(folder.WidePath("bad.bmp").c_str(), buffer.data(), c.bytes,
                                       c.width, c.height, c.bits, 1));
    // The refusal must come before the file is created, so not even an empty one may remain.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "bad.bmp"));
}

// The 16-bit frame needs 12 bytes and has 100, so only its depth can be the reason for refusal;
// ShortBuffer is one byte below the 3 * 2 * 3 = 18 it needs.
INSTANTIATE_TEST_SUITE_P(
    Frames, BmpRefusalTest,
    testing::Values(BadFrame{"ZeroWidth", 0, 2, 24, 100}, BadFrame{"NegativeWidth", -3, 2, 24, 100},
                    BadFrame{"ZeroHeight", 3, 0, 24, 100},
                    BadFrame{"NegativeHeight", 3, -2, 24, 100},
                    BadFrame{"TooWide", writers::kMaxImageDimension + 1, 1, 8, 20000},
                    BadFrame{"TooHigh", 1, writers::kMaxImageDimension + 1, 8, 20000},
                    BadFrame{"SixteenBits", 3, 2, 16, 100}, BadFrame{"ShortBuffer", 3, 2, 24, 17}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BmpWriterTest, NullBufferOrUncreatableFileWritesNothing)
{
    testsupport::TempDir folder;
    // The stated 100 bytes would be enough for this frame, which leaves the null pointer as the
    // only reason to refuse.
    EXPECT_FALSE(
        writers::WriteBmpFile(folder.WidePath("null.bmp").c_str(), nullptr, 100, 3, 2, 24, 1));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "null.bmp"));
    const BYTE frame[18] = {};
    // Here the frame is valid and the missing folder makes the write fail.
    EXPECT_FALSE(writers::WriteBmpFile(folder.WidePath("no/such/folder/x.bmp").c_str(), frame,
                                       sizeof(frame), 3, 2, 24, 1));
}

} // namespace
