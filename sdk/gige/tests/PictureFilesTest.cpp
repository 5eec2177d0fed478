// QMGE_FrameToImage judged from outside: PIL reads every type and depth back (size, mode, top
// row first, red and blue in place), tiffinfo shows the TIFF fields, pngcheck passes every PNG;
// the BMP row padding, the caller's buffer left as it was, and the answers for refused
// requests and failed writes.
#include "NetlynxCodes.h"
#include "netlynx/Netlynx.h"

#include "core/StringConv.h"

#include <testsupport/OutsideTools.h>
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace netlynx {
namespace {

// At 8 bits a row of 17 bytes is padded to 20 in a BMP, at 24 bits a row of 51 bytes to 52, so a
// reader that gets the padding wrong shears the picture.
constexpr int kWidth = 17;  // odd: BMP rows need padding
constexpr int kHeight = 32; // JPEG halves of 16 rows keep their colour blocks apart

// One row of the parameter table. The library gets only type and bits; extension, format and mode
// are what the test expects back.
struct TypeCase {
    const char* name;
    int type;
    int bits;
    const char* extension; // appended by the library
    const char* format;    // as PIL names it
    const char* mode;
};

// googletest finds this overload by argument-dependent lookup and prints the case name in
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.name;
}

bool Lossless(const TypeCase& c)
{
    // Type 1 is JPEG, the one type whose samples are compared with a tolerance instead of exactly.
    return c.type != 1;
}

// Distinct bytes for the lossless types; for JPEG two flat halves, red-orange over blue, which
// survive compression within a few levels away from where they meet.
std::vector<BYTE> Frame(const TypeCase& c)
{
    const int bytesPerPixel = c.bits / 8;
    // The caller's frame has no row padding: at 24 bits it is 17 * 32 * 3 = 1632 bytes.
    std::vector<BYTE> frame(static_cast<size_t>(kWidth) * kHeight * bytesPerPixel);
    for (size_t i = 0; i < frame.size(); ++i) {
        if (Lossless(c)) {
            // The cast keeps the value modulo 256. As 7 is odd, a value comes back only after 256
            // bytes, and neighbouring pixels and rows differ, so a shifted or swapped sample
            // shows.
            frame[i] = static_cast<BYTE>(i * 7 + 3);
            continue;
        }
        // The frame is stored bottom row first, so the later memory rows 16 to 31 are the upper
        // half of the picture. At 24 bits the upper half begins at byte 16 * 51 = 816.
        const bool topHalf = i / (static_cast<size_t>(kWidth) * bytesPerPixel) >= kHeight / 2;
        // Indexed by topHalf: entry 0 is the lower, bluish half and entry 1 the upper, red-orange
        // one.
        const BYTE blueGreenRed[2][3] = {{200, 120, 30}, {20, 60, 220}};
        frame[i] =
            bytesPerPixel == 1 ? (topHalf ? 210 : 40) : blueGreenRed[topHalf][i % bytesPerPixel];
    }
    return frame;
}

// The samples PIL shows, top row first: the bottom-up frame's last row first; colour pixels
// as red, green, blue from blue, green, red (and a fourth byte) in memory; 16-bit grey whole.
std::vector<int> ExpectedSamples(const TypeCase& c, const std::vector<BYTE>& frame)
{
    const int bytesPerPixel = c.bits / 8;
    std::vector<int> samples;
    for (int y = 0; y < kHeight; ++y) {
        // For y = 0 this is memory row 31, for y = 31 it is memory row 0.
        const BYTE* row =
            frame.data() + static_cast<size_t>(kHeight - 1 - y) * kWidth * bytesPerPixel;
        for (int x = 0; x < kWidth; ++x) {
            const BYTE* pixel = row + x * bytesPerPixel;
            // 16-bit samples are stored low byte first: the frame's first two bytes, 3 and 10,
            // make 3 + 10 * 256 = 2563. For 32-bit pixels the last branch leaves out the fourth
            // byte, so they give three samples like 24-bit ones.
            if (bytesPerPixel == 1)
                samples.push_back(pixel[0]);
            else if (bytesPerPixel == 2)
                samples.push_back(pixel[0] | pixel[1] << 8);
            else
                samples.insert(samples.end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    return samples;
}

class FrameToImageTest : public ::testing::TestWithParam<TypeCase> {
protected:
    // Writes the frame for the current parameter and returns the path of the file expected on
    // disk. The checks are EXPECT because googletest's fatal ASSERT macros work only in functions
    // that return void, so a path comes back even after a failure.
    std::string Write(const std::vector<BYTE>& frame)
    {
        const TypeCase& c = GetParam();
        // The name is passed without an extension, so that the path checked below exists only if
        // the library appended the right one for the type.
        const std::wstring name = folder.WidePath("picture");
        EXPECT_EQ(QMGE_FrameToImage(name.c_str(), frame.data(), kWidth, kHeight, c.bits, c.type),
                  kOk);
        const std::string path = (folder.Path() / (std::string("picture") + c.extension)).string();
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return path;
    }

    testsupport::TempDir folder;
};

TEST_P(FrameToImageTest, PilReadsThePictureUprightWithItsColoursInPlace)
{
    const TypeCase& c = GetParam();
    const std::vector<BYTE> frame = Frame(c);
    // A separate copy, because comparing the frame with itself after the call could not show a
    // change made through the pointer.
    const std::vector<BYTE> before = frame;
    const std::string path = Write(frame);
    EXPECT_EQ(frame, before) << "the caller's buffer changed";

    // The write and the buffer check above need no outside tool, so they stand before this skip
    // and still run where PIL is missing.
    SKIP_WITHOUT_PIL();
    const testsupport::PilPicture picture = testsupport::ReadWithPil(path);
    ASSERT_TRUE(picture.ok) << path;
    EXPECT_EQ(picture.format, c.format);
    EXPECT_EQ(picture.mode, c.mode);
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);
    const std::vector<int> expected = ExpectedSamples(c, frame);
    // Fatal, because the loop below indexes picture.samples by the length of expected.
    ASSERT_EQ(picture.samples.size(), expected.size());
    if (Lossless(c)) {
        EXPECT_EQ(picture.samples, expected);
        return;
    }
    // The decoder's chroma upsampling blends the rows next to the middle.
    const size_t perRow = expected.size() / kHeight;
    // A row holds 17 samples in grey and 51 in colour. Rows 13 to 19 lie within 3 of the middle
    // row 16 and are left out; rows 0 to 12 and 20 to 31 must each match within 4 levels.
    for (size_t i = 0; i < expected.size(); ++i) {
        const int row = static_cast<int>(i / perRow);
        if (std::abs(row - kHeight / 2) > 3) {
            ASSERT_NEAR(picture.samples[i], expected[i], 4) << "row " << row << " sample " << i;
        }
    }
}

// The 32-bit cases expect plain RGB, since the fourth byte does not reach the file. PIL names
// 16-bit grey differently by format, "I;16" for TIFF and "I" for PNG. The lambda turns the case
// name into the test name, so names must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(TypesAndDepths, FrameToImageTest,
                         ::testing::Values(TypeCase{"Bmp8", 0, 8, ".bmp", "BMP", "L"},
                                           TypeCase{"Bmp24", 0, 24, ".bmp", "BMP", "RGB"},
                                           TypeCase{"Jpeg8", 1, 8, ".jpg", "JPEG", "L"},
                                           TypeCase{"Jpeg24", 1, 24, ".jpg", "JPEG", "RGB"},
                                           TypeCase{"Tiff8", 2, 8, ".tif", "TIFF", "L"},
                                           TypeCase{"Tiff16", 2, 16, ".tif", "TIFF", "I;16"},
                                           TypeCase{"Tiff24", 2, 24, ".tif", "TIFF", "RGB"},
                                           TypeCase{"Tiff32", 2, 32, ".tif", "TIFF", "RGB"},
                                           TypeCase{"Png8", 3, 8, ".png", "PNG", "L"},
                                           TypeCase{"Png16", 3, 16, ".png", "PNG", "I"},
                                           TypeCase{"Png24", 3, 24, ".png", "PNG", "RGB"},
                                           TypeCase{"Png32", 3, 32, ".png", "PNG", "RGB"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FrameToImageFieldsTest, TiffinfoShowsTheFieldsOfEveryDepth)
{
    SKIP_WITHOUT_TOOL("tiffinfo", "libtiff-tools");
    struct Case {
        int bits;
        const char* photometric;
        int samples;
        int sampleBits;
    };
    // 32-bit input is expected to yield the same fields as 24-bit input: three samples of 8 bits.
    for (const Case& c : {Case{8, "min-is-black", 1, 8}, Case{16, "min-is-black", 1, 16},
                          Case{24, "RGB color", 3, 8}, Case{32, "RGB color", 3, 8}}) {
        testsupport::TempDir folder;
        const std::vector<BYTE> frame(static_cast<size_t>(kWidth) * kHeight * c.bits / 8, 0x51);
        ASSERT_EQ(QMGE_FrameToImage(folder.WidePath("f.tiff").c_str(), frame.data(), kWidth,
                                    kHeight, c.bits, 2),
                  kOk);
        // Standard error is merged into the output, so the messages tiffinfo prints there also
        // appear when a check fails.
        const testsupport::ToolResult info = testsupport::RunTool(
            "tiffinfo " + testsupport::Quoted((folder.Path() / "f.tiff").string()) + " 2>&1");
        ASSERT_EQ(info.status, 0) << info.output;
        for (const std::string& field :
             {std::string("Image Width: 17 Image Length: 32"),
              std::string("Orientation: row 0 top, col 0 lhs"),
              std::string("Planar Configuration: single image plane"),
              std::string("Photometric Interpretation: ") + c.photometric,
              "Samples/Pixel: " + std::to_string(c.samples),
              "Bits/Sample: " + std::to_string(c.sampleBits),
              std::string("Compression Scheme: None")}) {
            // Not fatal, so one run lists every missing field of every depth.
            EXPECT_NE(info.output.find(field), std::string::npos)
                << c.bits << " bits: no \"" << field << "\" in\n"
                << info.output;
        }
    }
}

TEST(FrameToImageFieldsTest, PngcheckPassesEveryDepth)
{
    SKIP_WITHOUT_TOOL("pngcheck", "pngcheck");
    for (int bits : {8, 16, 24, 32}) {
        testsupport::TempDir folder;
        const std::vector<BYTE> frame(static_cast<size_t>(kWidth) * kHeight * bits / 8, 0x77);
        ASSERT_EQ(QMGE_FrameToImage(folder.WidePath("f.PNG").c_str(), frame.data(), kWidth, kHeight,
                                    bits, 3),
                  kOk);
        const testsupport::ToolResult check = testsupport::RunTool(
            "pngcheck -v " + testsupport::Quoted((folder.Path() / "f.PNG").string()) + " 2>&1");
        EXPECT_EQ(check.status, 0) << bits << " bits:\n" << check.output;
        EXPECT_NE(check.output.find("No errors detected"), std::string::npos) << check.output;
        // 24 and 32 bits share the last text, because the fourth byte is dropped and no alpha
        // channel is written.
        EXPECT_NE(check.output.find(bits == 8    ? "8-bit grayscale"
                                    : bits == 16 ? "16-bit grayscale"
                                                 : "24-bit RGB"),
                  std::string::npos)
            << check.output;
    }
}

// 641 pixels of 3 bytes are 1923 bytes; each file row is padded with one zero byte to 1924.
TEST(FrameToImageBmpTest, RowsOf641PixelsArePaddedTo1924Bytes)
{
    testsupport::TempDir folder;
    std::vector<BYTE> frame(641 * 2 * 3, 0xAB);
    ASSERT_EQ(QMGE_FrameToImage(folder.WidePath("wide.BMP").c_str(), frame.data(), 641, 2, 24, 0),
              kOk);
    const std::string file = folder.ReadFile("wide.BMP");
    // 54 is the 14-byte file header plus the 40-byte info header, so the file is 54 + 3848 = 3902
    // bytes. The check is fatal because the reads below index into the file.
    ASSERT_EQ(file.size(), 54u + 2 * 1924);
    // Reads a little-endian 32-bit field. Each char passes through uint8_t first, since a signed
    // char of 0x80 or more would be sign-extended and spoil the higher bytes. The bytes 08 0F 00
    // 00 give 3848.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(
            static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8 |
            static_cast<uint8_t>(file[at + 2]) << 16 | static_cast<uint8_t>(file[at + 3]) << 24);
    };
    EXPECT_EQ(u32(10), 54u);       // pixel offset
    EXPECT_EQ(u32(34), 2u * 1924); // image size
    for (size_t row = 0; row < 2; ++row) {
        // The rows start at 54 and 1978. Offset 1922 is the last pixel byte of a row and offset
        // 1923 its padding.
        const size_t start = 54 + row * 1924;
        EXPECT_EQ(static_cast<uint8_t>(file[start + 1922]), 0xAB) << row;
        EXPECT_EQ(file[start + 1923], '\0') << row;
    }
}

TEST(FrameToImageAnswerTest, RefusedRequestsAndFailedWrites)
{
    testsupport::TempDir folder;
    // 64 bytes, enough for 4 x 4 pixels of 32 bits. The 20000 x 1 request asks for more than that,
    // so it has to fail before its pixels are read.
    const std::vector<BYTE> frame(4 * 4 * 4, 0x30);
    const std::wstring name = folder.WidePath("x");
    // With image false the call gets a null buffer. The names are bare pointers into the strings
    // of this test, which must outlive the table.
    struct Case {
        const wchar_t* name;
        bool image;
        int width, height, bits, type, result;
    };
    const std::wstring missingFolder = folder.WidePath("no/such/folder/x");
    // 300 characters are more than the 255 bytes that common Linux file systems allow for one
    // name.
    const std::wstring tooLong = folder.WidePath(std::string(300, 'n'));
    // Rows with two faults fix the order of the checks: a null name with type 4 answers
    // kOutOfRange, and a null name with 32-bit JPEG answers kNotSupported, so type and depth are
    // judged before pointers. A zero or negative size answers kNullPointer, like a missing name or
    // image.
    for (const Case& c : {
             Case{name.c_str(), true, 4, 4, 24, 7, kOutOfRange},
             Case{name.c_str(), true, 4, 4, 24, -1, kOutOfRange},
             Case{nullptr, true, 4, 4, 24, 4, kOutOfRange},
             Case{name.c_str(), true, 4, 4, 32, 0, kNotSupported},
             Case{name.c_str(), true, 4, 4, 16, 1, kNotSupported},
             Case{nullptr, true, 4, 4, 32, 1, kNotSupported},
             Case{nullptr, true, 4, 4, 24, 0, kNullPointer},
             Case{name.c_str(), false, 4, 4, 24, 2, kNullPointer},
             Case{name.c_str(), true, 0, 4, 8, 3, kNullPointer},
             Case{name.c_str(), true, 4, -2, 8, 3, kNullPointer},
             Case{missingFolder.c_str(), true, 4, 4, 8, 0, kFailed},
             Case{missingFolder.c_str(), true, 4, 4, 24, 1, kFailed},
             Case{missingFolder.c_str(), true, 4, 4, 24, 2, kFailed},
             Case{missingFolder.c_str(), true, 4, 4, 32, 3, kFailed},
             Case{tooLong.c_str(), true, 4, 4, 8, 0, kFailed},
             Case{name.c_str(), true, 4, 4, 12, 2, kFailed},
             Case{name.c_str(), true, 2, 2, 40, 3, kFailed},
             Case{name.c_str(), true, 20000, 1, 8, 3, kFailed},
         }) {
        EXPECT_EQ(QMGE_FrameToImage(c.name, c.image ? frame.data() : nullptr, c.width, c.height,
                                    c.bits, c.type),
                  c.result)
            << "type " << c.type << " bits " << c.bits << " size " << c.width << "x" << c.height;
    }
    // All cases share one folder, so a file or folder left behind by any of them shows here.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "a refused request wrote a file";
}

TEST(FrameToImageNameTest, AnAcceptedExtensionIsKeptAndOthersGetTheTypesOwn)
{
    testsupport::TempDir folder;
    const std::vector<BYTE> frame(8 * 8, 0x10);
    struct Case {
        const char* given;
        int type;
        const char* written;
    };
    // Accepted extensions keep their spelling and case. "e.bmp" does not fit type 3, so the PNG
    // extension is added after it instead of replacing it.
    for (const Case& c :
         {Case{"a.BMP", 0, "a.BMP"}, Case{"b.jpeg", 1, "b.jpeg"}, Case{"c.TIF", 2, "c.TIF"},
          Case{"d.png", 3, "d.png"}, Case{"e.bmp", 3, "e.bmp.png"}, Case{"f", 2, "f.tif"}}) {
        ASSERT_EQ(
            QMGE_FrameToImage(folder.WidePath(c.given).c_str(), frame.data(), 8, 8, 8, c.type),
            kOk);
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / c.written)) << c.written;
    }
}

} // namespace
} // namespace netlynx
