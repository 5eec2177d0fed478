// Loading and saving: round trips of every format and depth, format detection, the file
// variants decoders must read, and the files they must refuse.
#include "TestFiles.h"
#include "TestPictures.h"
#include "testsupport/TempDir.h"

#include <filesystem>
#include <tuple>

namespace {

using cxtest::MakePicture;

// TIFF is the default branch, so a format code without a case of its own also gets ".tif". The
// names are cosmetic for loading, since Load goes by the content of the file.
const char* Extension(DWORD format)
{
    switch (format) {
    case CXIMAGE_FORMAT_BMP:
        return ".bmp";
    case CXIMAGE_FORMAT_JPG:
        return ".jpg";
    case CXIMAGE_FORMAT_PNG:
        return ".png";
    default:
        return ".tif";
    }
}

// A saved file of a w x h picture, as bytes.
std::string SavedBytes(const testsupport::TempDir& dir, DWORD format, int bpp, long w, long h)
{
    // The name depends on the format alone, so a second call with the same directory and format
    // writes to the same path. Callers keep the returned bytes rather than the path.
    const std::string name = std::string("saved") + Extension(format);
    CxImage img = MakePicture(w, h, bpp);
    // EXPECT is needed here because the ASSERT macros return without a value and do not compile in
    // a function that returns a string. After a failed save the function therefore still goes on
    // to read the file.
    EXPECT_TRUE(img.Save(dir.WidePath(name).c_str(), format)) << img.GetLastError();
    return dir.ReadFile(name);
}

struct Size {
    long w, h;
};

// Each case is one (format, depth, size) triple. The depth is both what the picture is made with
// and what the loaded file must report.
class CxImageRoundTripTest : public testing::TestWithParam<std::tuple<DWORD, int, Size>> {};

TEST_P(CxImageRoundTripTest, SavedPictureLoadsBackWithItsDepth)
{
    const auto [format, bpp, size] = GetParam();
    testsupport::TempDir dir;
    CxImage img = MakePicture(size.w, size.h, bpp);
    // Full quality keeps the JPEG loss within the tolerance used below. The call is made for every
    // format, but only the JPEG cases depend on it.
    img.SetJpegQuality(100);
    const std::wstring path = dir.WidePath(std::string("pic") + Extension(format));
    ASSERT_TRUE(img.Save(path.c_str(), format)) << img.GetLastError();

    CxImage back;
    ASSERT_TRUE(back.Load(path.c_str(), format)) << back.GetLastError();
    EXPECT_EQ(back.GetType(), format);
    // Grey pictures must come back with 8 bits, so a decoder that widens everything to 24 bits
    // fails here even when the colours match.
    EXPECT_EQ(back.GetBpp(), bpp);
    // JPEG is lossy even at quality 100, so a channel may be off by up to 8. The other formats
    // must return the exact bytes.
    const int tolerance = format == CXIMAGE_FORMAT_JPG ? 8 : 0;
    // A negative result stands for pictures of different geometry. It needs the separate check for
    // >= 0, because a negative number would pass the tolerance check on its own.
    const int diff = cxtest::MaxDifference(img, back);
    EXPECT_GE(diff, 0) << "geometry changed";
    EXPECT_LE(diff, tolerance);
}

// Four formats, two depths and four sizes give 32 cases. No width is a multiple of 4, so each row
// carries padding at both depths: 13 pixels take 39 bytes at 24 bits and are stored in 40. The two
// larger sizes also go past the 8 x 8 blocks of JPEG without filling the last ones.
INSTANTIATE_TEST_SUITE_P(AllFormats, CxImageRoundTripTest,
                         testing::Combine(testing::Values(CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_JPG,
                                                          CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_TIF),
                                          testing::Values(8, 24),
                                          testing::Values(Size{1, 1}, Size{5, 3}, Size{13, 7},
                                                          Size{33, 17})));

TEST(CxImageCodecTest, ContentDecidesTheFormatWhateverTheNameOrCode)
{
    testsupport::TempDir dir;
    CxImage img = MakePicture(6, 4, 24);
    const std::wstring path = dir.WidePath("really_a_jpeg.tif");
    // Save follows the format code and not the extension, which is how a JPEG ends up under a .tif
    // name.
    ASSERT_TRUE(img.Save(path.c_str(), CXIMAGE_FORMAT_JPG));
    CxImage back;
    // Name and code both say TIFF here and both must lose against the bytes. GetType then reports
    // the format that was found, not the one asked for.
    ASSERT_TRUE(back.Load(path.c_str(), CXIMAGE_FORMAT_TIF));
    EXPECT_EQ(back.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_JPG));
    ASSERT_TRUE(back.Load(path.c_str(), CXIMAGE_FORMAT_UNKNOWN));

    // The picture still holds the JPEG from the successful load above, so the size check that
    // follows proves that a failed load drops the old content.
    EXPECT_FALSE(back.Load(dir.WriteFile("text.bmp", "just some text").c_str()));
    EXPECT_EQ(back.GetSize(), 0u) << "a failed load leaves an empty picture";
    EXPECT_FALSE(back.Load(dir.WidePath("missing.bmp").c_str()));
    EXPECT_FALSE(back.Load(dir.WideFolder().c_str())) << "a folder is not a picture";
    EXPECT_FALSE(back.Load(nullptr));
}

TEST(CxImageCodecTest, ChineseFileNamesWork)
{
    testsupport::TempDir dir;
    CxImage img = MakePicture(7, 5, 24, cxtest::BusySample);
    const std::wstring path = dir.WideFolder() + L"图片_测试.bmp";
    ASSERT_TRUE(img.Save(path.c_str(), CXIMAGE_FORMAT_BMP)) << img.GetLastError();
    // The name is looked up through the file system library as well. If Save and Load garbled it
    // in the same way, the round trip alone would still pass.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / u8"图片_测试.bmp"));
    // This constructor loads the file and has no return value. A failed load shows up in the
    // comparison below, because an empty picture has another geometry.
    CxImage back(path.c_str(), CXIMAGE_FORMAT_BMP);
    EXPECT_EQ(cxtest::MaxDifference(img, back), 0);
}

TEST(CxImageCodecTest, SaveRefusesWithoutPictureFormatOrFolder)
{
    testsupport::TempDir dir;
    CxImage empty;
    EXPECT_FALSE(empty.Save(dir.WidePath("a.bmp").c_str(), CXIMAGE_FORMAT_BMP));
    CxImage img = MakePicture(3, 3, 8);
    EXPECT_FALSE(img.Save(dir.WidePath("b.bmp").c_str(), CXIMAGE_FORMAT_UNKNOWN));
    // A code outside the known formats is refused just like the unknown one, without falling back
    // to the .bmp extension.
    EXPECT_FALSE(img.Save(dir.WidePath("c.bmp").c_str(), 99));
    // Save does not create missing folders; the path has to exist up to the file name.
    EXPECT_FALSE(img.Save(dir.WidePath("no/such/folder/d.bmp").c_str(), CXIMAGE_FORMAT_BMP));
    // The format has to be rejected before the file is opened for writing, otherwise an empty
    // b.bmp would be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "b.bmp"));
    EXPECT_TRUE(img.IsValid()) << "a failed save leaves the picture";
}

TEST(CxImageCodecTest, JpegQualityChangesTheFile)
{
    testsupport::TempDir dir;
    // A busy picture has much fine detail for the quantisation to remove. On a flat one both files
    // would be mostly headers and the sizes would hardly differ.
    CxImage img = MakePicture(64, 48, 24, cxtest::BusySample);
    // The quality is a setting of the picture object that the next Save uses, so one picture can
    // be saved twice with different values.
    img.SetJpegQuality(100);
    ASSERT_TRUE(img.Save(dir.WidePath("q100.jpg").c_str(), CXIMAGE_FORMAT_JPG));
    img.SetJpegQuality(10);
    ASSERT_TRUE(img.Save(dir.WidePath("q10.jpg").c_str(), CXIMAGE_FORMAT_JPG));
    // Asking for more than twice the size, not just for more, makes sure that the setting really
    // reaches the encoder.
    EXPECT_GT(dir.ReadFile("q100.jpg").size(), 2 * dir.ReadFile("q10.jpg").size());
}

// BMP variants written by other programs. Each expects a picture of the given depth whose
// top-down pixel (x, y) has the given blue, green, red (grey: all three equal).
struct BmpCase {
    const char* name;
    cxtest::BmpLayout layout;
    // The depth after loading, not the one in the file: palettes of pure grey give 8, everything
    // else gives 24.
    int bpp;
    std::function<RGBQUAD(int, int)> expected;
};

// Entry i is blue 3i, green 255 - i and red 7i, each cut to a byte; entry 5 is (15, 250, 35). Up
// to 256 entries the green values all differ, so a wrong index shows up in the comparison. No
// entry has three equal channels, so the palette cannot pass for grey.
std::vector<RGBQUAD> ColourPalette(int n)
{
    std::vector<RGBQUAD> p;
    for (int i = 0; i < n; ++i)
        p.push_back(RGBQUAD{static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i),
                            static_cast<BYTE>(i * 7 % 256), 0});
    return p;
}

// The greys are spread evenly over 0 to 255 in steps of 255 / (n - 1): 1 for 256 entries, 255 for
// 2. n must be at least 2, or the division is by zero, and the end value is exact only if n - 1
// divides 255.
std::vector<RGBQUAD> GreyPalette(int n, bool inverted)
{
    std::vector<RGBQUAD> p;
    for (int i = 0; i < n; ++i) {
        const auto v =
            static_cast<BYTE>(inverted ? 255 - i * (255 / (n - 1)) : i * (255 / (n - 1)));
        p.push_back(RGBQUAD{v, v, v, 0});
    }
    return p;
}

std::vector<BmpCase> BmpCases()
{
    std::vector<BmpCase> cases;
    // 8-bit indices (x + 4y) on 3 x 2, bottom-up.
    auto rows8 = [](int fileRow) {
        // File row 0 is the bottom row, y = 1, and holds the indices 4, 5 and 6; file row 1 holds
        // 0, 1 and 2. A loader that turned the picture upside down would swap these two sets.
        const int y = 1 - fileRow;
        return std::string{static_cast<char>(4 * y), static_cast<char>(1 + 4 * y),
                           static_cast<char>(2 + 4 * y)};
    };
    const auto colours = ColourPalette(256);
    // The layout values are header size, width, height, bit count, compression, palette, colour
    // masks and the function that supplies the bytes of a file row. The palette is captured by
    // value in the expectation, because that function is called after this one has returned and
    // its locals are gone.
    cases.push_back({"8-bit colour palette becomes 24-bit",
                     {40, 3, 2, 8, 0, colours, {}, rows8},
                     24,
                     [colours](int x, int y) { return colours[static_cast<size_t>(x + 4 * y)]; }});
    // The stored indices have to go through the palette even though the depth stays 8. Pixel (2,
    // 1) has index 6 and must load as 255 - 6 = 249; copying the indices unchanged would give the
    // negative.
    cases.push_back({"8-bit inverted grey palette stays grey",
                     {40, 3, 2, 8, 0, GreyPalette(256, true), {}, rows8},
                     8,
                     [](int x, int y) {
                         const auto v = static_cast<BYTE>(255 - (x + 4 * y));
                         return RGBQUAD{v, v, v, 0};
                     }});
    // The 12-byte core header has palette entries of three bytes instead of four. Reading them as
    // four would shift every entry after the first.
    cases.push_back({"core header with grey triples",
                     {12, 3, 2, 8, 0, GreyPalette(256, false), {}, rows8},
                     8,
                     [](int x, int y) {
                         const auto v = static_cast<BYTE>(x + 4 * y);
                         return RGBQUAD{v, v, v, 0};
                     }});
    // 4-bit: 5 x 1, indices 0..4 packed high nibble first; 16-colour palette.
    const auto colours16 = ColourPalette(16);
    // The nibbles are 0 1 2 3 4 0. With a width of 5 the last one only fills up the byte and is
    // not a pixel.
    cases.push_back(
        {"4-bit colour palette",
         {40, 5, 1, 4, 0, colours16, {}, [](int) { return std::string("\x01\x23\x40", 3); }},
         24,
         [colours16](int x, int) { return colours16[static_cast<size_t>(x)]; }});
    // 1-bit: 9 x 1, bits 1010 1010 1 -> white black ...
    cases.push_back({"1-bit black and white",
                     {40,
                      9,
                      1,
                      1,
                      0,
                      GreyPalette(2, false),
                      {},
                      [](int) { return std::string("\xAA\x80", 2); }},
                     8,
                     [](int x, int) {
                         const BYTE v = x % 2 == 0 ? 255 : 0;
                         return RGBQUAD{v, v, v, 0};
                     }});
    // The green channel carries the file row, 100 for the first and 101 for the second, so the
    // picture tells which way up it was read.
    auto rows24 = [](int fileRow) {
        std::string r;
        for (int x = 0; x < 2; ++x)
            r += {static_cast<char>(10 * x), static_cast<char>(100 + fileRow), char{50}};
        return r;
    };
    // The negative height says that file row 0 is the top row, so pixel (1, 1) must be (10, 101,
    // 50). Ignoring the sign would swap the green values 100 and 101.
    cases.push_back(
        {"top-down 24-bit", {40, 2, -2, 24, 0, {}, {}, rows24}, 24, [](int x, int y) {
             return RGBQUAD{static_cast<BYTE>(10 * x), static_cast<BYTE>(100 + y), 50, 0};
         }});
    // 16-bit 5-5-5: pure red 0x7C00, green 0x03E0 in each row.
    auto rows555 = [](int) { return std::string("\x00\x7C\xE0\x03", 4); };
    // Full intensity must widen to 255 from any number of bits. Shifting the five-bit 31 left by
    // three would give only 248.
    auto redGreen = [](int x, int) {
        return x == 0 ? RGBQUAD{0, 0, 255, 0} : RGBQUAD{0, 255, 0, 0};
    };
    cases.push_back({"16-bit 5-5-5", {40, 2, 1, 16, 0, {}, {}, rows555}, 24, redGreen});
    // The red pixel is 0xF800 and the green one 0x07E0. Read as 5-5-5, the first would have red 30
    // of 31 and the second a trace of red, so the case fails if the masks are ignored.
    auto rows565 = [](int) { return std::string("\x00\xF8\xE0\x07", 4); };
    cases.push_back({"16-bit 5-6-5 bit fields",
                     {40, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, rows565},
                     24,
                     redGreen});
    // Each pixel is blue, green, red and a filler byte. The filler is 0x77 rather than zero so
    // that a loader which lets it leak into a colour is noticed.
    auto rows32 = [](int) { return std::string("\x00\x00\xFF\x77\x00\xFF\x00\x77", 8); };
    cases.push_back({"32-bit with unused byte", {40, 2, 1, 32, 0, {}, {}, rows32}, 24, redGreen});
    // V5 header, masks inside the header, red in the low byte.
    auto rowsV5 = [](int) { return std::string("\xFF\x00\x00\x00\x00\xFF\x00\x00", 8); };
    cases.push_back({"V5 header with bit fields",
                     {124, 2, 1, 32, 3, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}, rowsV5},
                     24,
                     redGreen});
    return cases;
}

TEST(CxImageCodecTest, ReadsTheBmpVariantsOfOtherPrograms)
{
    testsupport::TempDir dir;
    for (const BmpCase& c : BmpCases()) {
        SCOPED_TRACE(c.name);
        CxImage img;
        // ASSERT ends the whole test at the first variant that does not load, and the trace names
        // it. Later variants are then not tried.
        ASSERT_TRUE(img.Load(dir.WriteFile("v.bmp", cxtest::BuildBmp(c.layout)).c_str()))
            << img.GetLastError();
        ASSERT_EQ(img.GetBpp(), c.bpp);
        // The height is negative in the top-down case, so the row count is its absolute value.
        const int h = c.layout.height < 0 ? -c.layout.height : c.layout.height;
        ASSERT_EQ(img.GetWidth(), static_cast<DWORD>(c.layout.width));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < c.layout.width; ++x) {
                const RGBQUAD want = c.expected(x, y);
                // The expectations count rows from the top, GetPixelColor from the bottom: with h
                // = 2, y = 0 is row 1.
                const RGBQUAD got = img.GetPixelColor(x, h - 1 - y);
                EXPECT_EQ(got.rgbBlue, want.rgbBlue) << x << "," << y;
                EXPECT_EQ(got.rgbGreen, want.rgbGreen) << x << "," << y;
                EXPECT_EQ(got.rgbRed, want.rgbRed) << x << "," << y;
            }
        }
    }
}

// Files that must fail with FALSE, and the reason they give.
struct BadFile {
    std::string name;
    std::string bytes;
    std::string reason; // a part of GetLastError; empty: any
};

std::vector<BadFile> BadBmps()
{
    auto rows = [](int) { return std::string(12, '\x11'); };
    std::vector<BadFile> bad;
    // Each case builds a fresh sound file and lets edit overwrite header fields in it, so one
    // defect cannot hide behind another. The positions count from the start of the file: 14 bytes
    // of file header with the pixel offset at 10, then the info header with its size at 14, width
    // at 18, height at 22, planes at 26, bit count at 28 and compression at 30.
    auto with = [&](const char* name, auto edit, const char* reason) {
        cxtest::BmpLayout layout{40, 4, 4, 24, 0, {}, {}, rows};
        std::string bytes = cxtest::BuildBmp(layout);
        edit(&bytes);
        bad.push_back({name, bytes, reason});
    };
    // 70000 x 4 pixels are only 840000 bytes, so the refusal has to come from the limit on a side
    // and not from the one on bytes.
    with(
        "width beyond the side limit", [](std::string* b) { cxtest::Put32(b, 18, 70000); },
        "picture too large");
    // 30000 x 30000 x 3 is 2.7 billion bytes, more than a signed 32-bit number holds. The size
    // must be computed in a wider type or it comes out wrong before it is compared.
    with(
        "pixel bytes beyond the limit",
        [](std::string* b) { cxtest::Put32(b, 18, 30000), cxtest::Put32(b, 22, 30000); },
        "picture too large");
    // Negative heights are legal, but this one, -2147483648, has no positive counterpart in 32
    // bits. It must be caught before the sign is turned.
    with(
        "lowest height", [](std::string* b) { cxtest::Put32(b, 22, 0x80000000u); },
        "picture too large");
    // Only the height may be negative, where the sign gives the row order. A negative width has no
    // meaning.
    with(
        "negative width", [](std::string* b) { cxtest::Put32(b, 18, static_cast<uint32_t>(-5)); },
        "negative");
    // 1000 rows of 12 bytes need 12000 bytes and the file has 48. The size is well within the
    // limits, so only a comparison with the file length finds this.
    with(
        "more rows than the file holds", [](std::string* b) { cxtest::Put32(b, 22, 1000); },
        "truncated");
    with(
        "run-length compression", [](std::string* b) { cxtest::Put32(b, 30, 1); }, "compressed");
    with(
        "two planes", [](std::string* b) { cxtest::Put16(b, 26, 2); }, "plane");
    with(
        "bit count 7", [](std::string* b) { cxtest::Put16(b, 28, 7); }, "bit count");
    // The headers take 54 bytes, so an offset of 20 would have header fields read as pixels.
    with(
        "pixels inside the header", [](std::string* b) { cxtest::Put32(b, 10, 20); }, "offset");
    with(
        "pixels past the end", [](std::string* b) { cxtest::Put32(b, 10, 5000); }, "offset");
    with(
        "unknown header size", [](std::string* b) { cxtest::Put32(b, 14, 20); }, "header");
    return bad;
}

TEST(CxImageCodecTest, RefusesImpossibleAndDamagedBmpHeaders)
{
    testsupport::TempDir dir;
    for (const BadFile& f : BadBmps()) {
        SCOPED_TRACE(f.name);
        // Starting with a valid 2 x 2 picture makes the IsValid check below meaningful: it shows
        // that the failed load emptied the picture.
        CxImage img(2, 2, 24);
        EXPECT_FALSE(img.Load(dir.WriteFile("bad.bmp", f.bytes).c_str()));
        EXPECT_FALSE(img.IsValid());
        EXPECT_NE(std::string(img.GetLastError()).find(f.reason), std::string::npos)
            << img.GetLastError();
    }
}

TEST(CxImageCodecTest, SizeLimitIsCheckedBeforeDecodingEveryFormat)
{
    testsupport::TempDir dir;
    std::vector<BadFile> bad;
    std::string jpeg = SavedBytes(dir, CXIMAGE_FORMAT_JPG, 24, 16, 16);
    // 65000 x 65000 x 3 is about 12.7 billion bytes. The bytes are copied into the list, so the
    // same string can be patched again for the next case.
    ASSERT_TRUE(cxtest::PatchJpegSize(&jpeg, 65000, 65000));
    bad.push_back({"JPEG beyond the byte limit", jpeg, "picture too large"});
    // 4000 x 4000 x 3 is 48 million bytes, which the size limit lets through. The load has to fail
    // because data written for 16 x 16 pixels cannot describe that many.
    ASSERT_TRUE(cxtest::PatchJpegSize(&jpeg, 4000, 4000));
    bad.push_back({"JPEG larger than its data can be", jpeg, "impossible"});
    std::string png = SavedBytes(dir, CXIMAGE_FORMAT_PNG, 24, 16, 16);
    cxtest::PatchPngSize(&png, 40000, 40000);
    bad.push_back({"PNG beyond the byte limit", png, "picture too large"});
    cxtest::PatchPngSize(&png, 5000, 5000);
    bad.push_back({"PNG larger than its data can be", png, "impossible"});
    // One row of 70000 pixels is just 210000 bytes, so this is about the side alone.
    cxtest::PatchPngSize(&png, 70000, 1);
    bad.push_back({"PNG beyond the side limit", png, ""});
    bad.push_back({"TIFF beyond the byte limit", cxtest::BuildGreyTiff(40000, 40000, 16),
                   "picture too large"});
    bad.push_back({"TIFF strip beyond the file", cxtest::BuildGreyTiff(500, 500, 16), ""});
    for (const BadFile& f : bad) {
        SCOPED_TRACE(f.name);
        CxImage img;
        // The file name has no extension and no format is passed, so each decoder is reached
        // through the content.
        EXPECT_FALSE(img.Load(dir.WriteFile("big", f.bytes).c_str()));
        EXPECT_NE(std::string(img.GetLastError()).find(f.reason), std::string::npos)
            << img.GetLastError();
    }
    // The hand-built TIFF itself is sound.
    CxImage tiff;
    // The refused TIFFs come from the same builder and differ only in their sides, so a load that
    // works here shows that they failed for their size and not for a flaw in their structure.
    EXPECT_TRUE(tiff.Load(dir.WriteFile("ok.tif", cxtest::BuildGreyTiff(4, 4, 16)).c_str()))
        << tiff.GetLastError();
    EXPECT_EQ(tiff.GetBpp(), 8);
}

class CxImageTruncationTest : public testing::TestWithParam<std::tuple<DWORD, int>> {};

TEST_P(CxImageTruncationTest, TruncatedFilesFailQuietly)
{
    const auto [format, bpp] = GetParam();
    testsupport::TempDir dir;
    // 33 x 17 pixels give enough data for the cuts at one half and nine tenths to differ clearly
    // from the short ones.
    const std::string whole = SavedBytes(dir, format, bpp, 33, 17);
    // The cuts run from an empty file through broken signatures and headers to missing pixel data.
    std::vector<size_t> cuts = {0, 1, 2, 8, 20, 60, whole.size() / 2, whole.size() * 9 / 10};
    // A JPEG that lacks only its end marker, and a TIFF whose last directory lacks only its
    // (empty) link to a next one, still hold every pixel and load; any earlier cut fails.
    if (format == CXIMAGE_FORMAT_TIF)
        cuts.push_back(whole.size() - 8);
    else if (format != CXIMAGE_FORMAT_JPG)
        cuts.push_back(whole.size() - 1);
    // Decoder libraries may print their own messages to stderr, and a failed load has to stay
    // silent. The checks up to the end of the capture are EXPECT, because leaving the test early
    // would keep stderr captured.
    testing::internal::CaptureStderr();
    for (size_t cut : cuts) {
        CxImage img;
        EXPECT_FALSE(img.Load(dir.WriteFile("cut", whole.substr(0, cut)).c_str()))
            << "cut at " << cut << " of " << whole.size();
    }
    CxImage endless;
    if (format == CXIMAGE_FORMAT_JPG) {
        // The end marker of a JPEG is two bytes long, so this cut removes exactly that.
        EXPECT_TRUE(endless.Load(dir.WriteFile("cut", whole.substr(0, whole.size() - 2)).c_str()));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(AllFormats, CxImageTruncationTest,
                         testing::Combine(testing::Values(CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_JPG,
                                                          CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_TIF),
                                          testing::Values(8, 24)));

TEST(CxImageCodecTest, CorruptJpegDataFailsInsteadOfShowingGarbage)
{
    testsupport::TempDir dir;
    std::string jpeg = SavedBytes(dir, CXIMAGE_FORMAT_JPG, 24, 64, 64);
    // A marker in the middle of the entropy data: the rest of the scan is missing.
    const size_t mid = jpeg.size() * 3 / 4;
    jpeg[mid] = '\xFF';
    // The two bytes form 0xFF 0xD3, a restart marker. A decoder may fill the missing part with
    // guessed blocks and carry on; Load has to report FALSE instead, again without printing
    // anything.
    jpeg[mid + 1] = '\xD0' + 3;
    testing::internal::CaptureStderr();
    CxImage img;
    EXPECT_FALSE(img.Load(dir.WriteFile("corrupt.jpg", jpeg).c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
