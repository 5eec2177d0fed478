// PNG and TIFF files: every depth each writer takes, read back by PIL sample for sample, and
// the depths and frames they refuse.
#include "writers/ImageFiles.h"

#include "core/StringConv.h"

#include <testsupport/OutsideTools.h>
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Writes small frames through the PNG and TIFF writers and checks the files or the refusals.
// Writer selects the function inside Write, so the same test bodies serve both formats. The depth
// tests rebuild the samples PIL should report from the frame in memory, the refusal tests look for
// a false result and no file, and the last tests cover failing output paths and an unmodified
// input frame.
enum class Writer { Png, Tiff };

// Passes the vector's own size as the buffer length, so a test can offer a too short frame simply
// by making the vector shorter than width, height and bits require.
BOOL Write(Writer writer, const std::string& path, const std::vector<BYTE>& frame, int width,
           int height, int bits)
{
    const std::wstring name = platform::core::Utf8ToWide(path);
    return writer == Writer::Png ? writers::WritePngFile(name.c_str(), frame.data(), frame.size(),
                                                         width, height, bits)
                                 : writers::WriteTiffFile(name.c_str(), frame.data(), frame.size(),
                                                          width, height, bits);
}

struct DepthCase {
    const char* name;
    Writer writer;
    int bits;
    const char* mode; // as PIL opens the file
};

// Gives GoogleTest a readable case name for its failure messages in place of the struct's bytes.
void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << c.name;
}

class PngTiffDepthTest : public testing::TestWithParam<DepthCase> {};

// A 5 x 3 bottom-up frame with distinct bytes. PIL shows the top row first; it reads 16-bit
// grey whole, and 16-bit colour samples by their high byte. PNG frames are blue-green-red,
// TIFF frames hold their samples in file order; a 32-bit pixel's fourth byte is left out.
TEST_P(PngTiffDepthTest, PictureReadsBackTopRowFirstWithItsSamples)
{
    const DepthCase& c = GetParam();
    constexpr int kWidth = 5, kHeight = 3;
    const int bytesPerPixel = c.bits / 8;
    std::vector<BYTE> frame(kWidth * kHeight * bytesPerPixel);
    // 7 shares no factor with 256, so the values repeat only after 256 bytes; the largest frame
    // here, 5 x 3 at 64 bits, has 120. A swapped row, pixel or channel therefore changes the
    // result.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<BYTE>(i * 7 + 3);
    testsupport::TempDir folder;
    const std::string path =
        (folder.Path() / (c.writer == Writer::Png ? "f.png" : "f.tif")).string();
    // Asserted before the PIL check, so the write itself is tested even on a machine without PIL.
    ASSERT_TRUE(Write(c.writer, path, frame, kWidth, kHeight, c.bits));

    SKIP_WITHOUT_PIL();
    const testsupport::PilPicture picture = testsupport::ReadWithPil(path);
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.format, c.writer == Writer::Png ? "PNG" : "TIFF");
    EXPECT_EQ(picture.mode, c.mode);
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);
    // Two bytes per sample at 16, 48 and 64 bits; 32 bits is left out because it means four
    // one-byte samples.
    const bool wide = c.bits == 16 || c.bits >= 48;
    // Samples per pixel that PIL should return: 8 and 16 bits give 1, 24, 32 and 48 give 3, and 64
    // gives 4 (64 / 16).
    const int channels = c.bits == 32 ? 3 : wide ? c.bits / 16 : c.bits / 8;
    std::vector<int> expected;
    for (int y = 0; y < kHeight; ++y) {
        // Picture row 0 is the last row in memory: at 24 bits it starts at byte 2 * 5 * 3 = 30.
        const BYTE* row = &frame[static_cast<size_t>(kHeight - 1 - y) * kWidth * bytesPerPixel];
        for (int x = 0; x < kWidth; ++x) {
            const BYTE* pixel = row + x * bytesPerPixel;
            for (int k = 0; k < channels; ++k) {
                int channel = k;
                // PNG colour is read in the order 2, 1, 0; the fourth sample of a 64-bit pixel
                // keeps its place.
                if (c.writer == Writer::Png && channels >= 3 && k < 3)
                    channel = 2 - k; // blue-green-red in the frame
                // Wide samples lie low byte first, so sample[1] is the high byte. Bytes 3 and 10
                // give 3 + 10 * 256 = 2563 as grey, but 10 as a colour sample.
                const BYTE* sample = pixel + channel * (wide ? 2 : 1);
                if (!wide)
                    expected.push_back(sample[0]);
                else if (channels == 1)
                    expected.push_back(sample[0] | sample[1] << 8);
                else
                    expected.push_back(sample[1]);
            }
        }
    }
    EXPECT_EQ(picture.samples, expected);
}

// The lambda supplies the test name suffix, which GoogleTest requires to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Depths, PngTiffDepthTest,
                         testing::Values(DepthCase{"Png8", Writer::Png, 8, "L"},
                                         DepthCase{"Png16", Writer::Png, 16, "I"},
                                         DepthCase{"Png24", Writer::Png, 24, "RGB"},
                                         DepthCase{"Png32", Writer::Png, 32, "RGB"},
                                         DepthCase{"Png48", Writer::Png, 48, "RGB"},
                                         DepthCase{"Png64", Writer::Png, 64, "RGBA"},
                                         DepthCase{"Tiff8", Writer::Tiff, 8, "L"},
                                         DepthCase{"Tiff16", Writer::Tiff, 16, "I;16"},
                                         DepthCase{"Tiff24", Writer::Tiff, 24, "RGB"},
                                         DepthCase{"Tiff32", Writer::Tiff, 32, "RGB"},
                                         DepthCase{"Tiff48", Writer::Tiff, 48, "RGB"}),
                         [](const auto& param) { return std::string(param.param.name); });

// bytes is the length offered to the writer, set apart from the geometry so that the two can
// disagree.
struct RefusalCase {
    const char* name;
    int width;
    int height;
    int bits;
    size_t bytes;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PngTiffRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(PngTiffRefusalTest, BothWritersRefuseTheFrameAndWriteNothing)
{
    const RefusalCase& c = GetParam();
    testsupport::TempDir folder;
    const std::vector<BYTE> buffer(std::max<size_t>(c.bytes, 1), 0x40);
    for (Writer writer : {Writer::Png, Writer::Tiff}) {
        const std::string path = (folder.Path() / "bad.img").string();
        // Cut to exactly c.bytes, since Write reports the vector's size.
        std::vector<BYTE> frame(buffer.begin(), buffer.begin() + c.bytes);
        EXPECT_FALSE(Write(writer, path, frame, c.width, c.height, c.bits));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// The FortyBits buffer has the right size, 2 * 2 * 5 = 20, so only the depth can be the reason for
// refusal. The short buffers lack a single byte: 4 * 2 * 3 = 24 against 23, and 4 * 2 * 4 = 32
// against 31.
INSTANTIATE_TEST_SUITE_P(
    Frames, PngTiffRefusalTest,
    testing::Values(RefusalCase{"FortyBits", 2, 2, 40, 20}, RefusalCase{"TwelveBits", 2, 2, 12, 16},
                    RefusalCase{"ZeroWidth", 0, 2, 8, 16},
                    RefusalCase{"NegativeHeight", 2, -2, 8, 16},
                    RefusalCase{"TooWide", writers::kMaxImageDimension + 1, 1, 8, 20000},
                    RefusalCase{"ShortBuffer", 4, 2, 24, 23},
                    RefusalCase{"ShortThirtyTwoBitBuffer", 4, 2, 32, 31}),
    [](const auto& param) { return std::string(param.param.name); });

// The missing folder makes opening fail, while /dev/full on Linux opens normally and then rejects
// the data with a no-space error, so both stages must lead to a false result.
TEST(PngTiffWriterTest, WriteFailuresAreReported)
{
    const std::vector<BYTE> frame(64 * 64 * 3, 0x33);
    testsupport::TempDir folder;
    const std::string missing = (folder.Path() / "no" / "such" / "x").string();
    EXPECT_FALSE(Write(Writer::Png, missing, frame, 64, 64, 24));
    EXPECT_FALSE(Write(Writer::Tiff, missing, frame, 64, 64, 24));
    EXPECT_FALSE(Write(Writer::Tiff, "/dev/full", frame, 64, 64, 24));
    EXPECT_FALSE(Write(Writer::Png, "/dev/full", frame, 64, 64, 24));
}

// libpng changes the byte order on its own copy of each row.
TEST(PngTiffWriterTest, WritersLeaveTheFrameUnchanged)
{
    // Twelve bytes are exactly 2 x 1 pixels of 48 bits, and all differ, so any swap left behind in
    // the frame would be seen.
    std::vector<BYTE> frame{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const std::vector<BYTE> before = frame;
    testsupport::TempDir folder;
    ASSERT_TRUE(Write(Writer::Tiff, (folder.Path() / "f.tif").string(), frame, 2, 1, 48));
    ASSERT_TRUE(Write(Writer::Png, (folder.Path() / "f.png").string(), frame, 2, 1, 48));
    EXPECT_EQ(frame, before);
}

} // namespace
