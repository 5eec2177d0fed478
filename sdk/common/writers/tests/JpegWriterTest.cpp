// JPEG files: colour and grey pictures as PIL reads them, the frame preparation (row order,
// pixel depths, red and blue) and the failures, which show a message and return 0.
#include "writers/CJpegFile.h"
#include "writers/ImageFiles.h"
#include "writers/WriterMessages.h"

#include "core/StringConv.h"

#include <testsupport/OutsideTools.h>
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// A wide file name that lives until the end of the call it is passed to.
struct WideName {
    explicit WideName(const std::string& path) : text(platform::core::Utf8ToWide(path)) {}
    operator LPCWSTR() const { return text.c_str(); }
    std::wstring text;
};

struct Message {
    std::wstring text;
    std::wstring caption;
    UINT style;
};

class JpegWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        writers::SetMessageBoxHook(
            [this](const std::wstring& text, const std::wstring& caption, UINT style) {
                m_messages.push_back(Message{text, caption, style});
            });
    }
    void TearDown() override { writers::SetMessageBoxHook({}); }

    std::string PathOf(const std::string& name) const { return (m_folder.Path() / name).string(); }

    testsupport::TempDir m_folder;
    std::vector<Message> m_messages;
};

// A bottom-up frame of 16 x 8 pixels: the picture's top half red, its bottom half blue (blue,
// green, red byte order; 32-bit pixels carry 0x77 as fourth byte).
std::vector<BYTE> RedOverBlue(int bits)
{
    const int step = bits / 8;
    std::vector<BYTE> frame(16 * 8 * step, 0x77);
    for (int row = 0; row < 8; ++row) {
        const bool top = row >= 4; // bottom-up: the last rows are the top of the picture
        for (int x = 0; x < 16; ++x) {
            BYTE* pixel = &frame[(row * 16 + x) * step];
            pixel[0] = top ? 0 : 255;
            pixel[1] = 0;
            pixel[2] = top ? 255 : 0;
        }
    }
    return frame;
}

// Mean of a sample over the picture's top or bottom half.
double HalfMean(const testsupport::PilPicture& picture, int channels, int channel, bool top)
{
    double sum = 0;
    int count = 0;
    for (int y = top ? 0 : picture.height / 2; y < (top ? picture.height / 2 : picture.height);
         ++y) {
        for (int x = 0; x < picture.width; ++x, ++count)
            sum +=
                picture.samples[(static_cast<size_t>(y) * picture.width + x) * channels + channel];
    }
    return sum / count;
}

TEST_F(JpegWriterTest, ColourFramesOfEitherDepthComeOutUprightWithRedAndBlueInPlace)
{
    for (int bits : {24, 32}) {
        const std::vector<BYTE> frame = RedOverBlue(bits);
        const std::string path = PathOf("colour" + std::to_string(bits) + ".jpg");
        ASSERT_EQ(writers::WriteJpegFile(WideName(path), frame.data(), frame.size(), 1, 1, 16, 8,
                                         bits, 100),
                  1);
        SKIP_WITHOUT_PIL();
        const testsupport::PilPicture picture = testsupport::ReadWithPil(path);
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.format, "JPEG");
        EXPECT_EQ(picture.mode, "RGB");
        EXPECT_EQ(picture.width, 16);
        EXPECT_EQ(picture.height, 8);
        EXPECT_GT(HalfMean(picture, 3, 0, true), 230); // red on top
        EXPECT_LT(HalfMean(picture, 3, 2, true), 25);
        EXPECT_GT(HalfMean(picture, 3, 2, false), 230); // blue below
        EXPECT_LT(HalfMean(picture, 3, 0, false), 25);
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(JpegWriterTest, WithoutFlipTheFirstRowInMemoryIsTheTop)
{
    const std::vector<BYTE> frame = RedOverBlue(24);
    const std::string path = PathOf("unflipped.jpg");
    ASSERT_EQ(
        writers::WriteJpegFile(WideName(path), frame.data(), frame.size(), 0, 1, 16, 8, 24, 100),
        1);
    SKIP_WITHOUT_PIL();
    const testsupport::PilPicture picture = testsupport::ReadWithPil(path);
    ASSERT_TRUE(picture.ok);
    EXPECT_GT(HalfMean(picture, 3, 2, true), 230);
    EXPECT_GT(HalfMean(picture, 3, 0, false), 230);
}

// Grey JPEGs: from colour frames with the colour flag 0 (red 255 gives 0.299 x 255 = 76) and
// from 8-bit frames whatever the flag.
TEST_F(JpegWriterTest, GreyPicturesFromColourAndFromEightBitFrames)
{
    const std::vector<BYTE> red(16 * 8 * 3, 0);
    std::vector<BYTE> redFrame = red;
    for (size_t i = 2; i < redFrame.size(); i += 3)
        redFrame[i] = 255;
    std::vector<BYTE> ramp(16 * 8);
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; x < 16; ++x)
            ramp[row * 16 + x] = static_cast<BYTE>(row * 30); // bottom-up: dark at the bottom
    }
    ASSERT_EQ(writers::WriteJpegFile(WideName(PathOf("red.jpg")), redFrame.data(), redFrame.size(),
                                     1, 0, 16, 8, 24, 100),
              1);
    ASSERT_EQ(writers::WriteJpegFile(WideName(PathOf("ramp.jpg")), ramp.data(), ramp.size(), 1, 1,
                                     16, 8, 8, 100),
              1);
    SKIP_WITHOUT_PIL();
    const testsupport::PilPicture grey = testsupport::ReadWithPil(PathOf("red.jpg"));
    ASSERT_TRUE(grey.ok);
    EXPECT_EQ(grey.mode, "L");
    for (int value : grey.samples)
        ASSERT_NEAR(value, 76, 1);
    const testsupport::PilPicture rampPicture = testsupport::ReadWithPil(PathOf("ramp.jpg"));
    ASSERT_TRUE(rampPicture.ok);
    EXPECT_EQ(rampPicture.mode, "L");
    for (int y = 0; y < 8; ++y)
        EXPECT_NEAR(rampPicture.samples[y * 16 + 5], (7 - y) * 30, 3) << "row " << y;
}

std::vector<BYTE> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frame as one top-down red-green-blue copy, as the writer once made it before compressing:
// rows reversed for flip, a 32-bit pixel's fourth byte dropped, an 8-bit pixel repeated.
std::vector<BYTE> RgbCopy(const std::vector<BYTE>& frame, int width, int height, int bits,
                          bool flip)
{
    const int step = bits / 8;
    std::vector<BYTE> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const int row = flip ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            const BYTE* p = &frame[(static_cast<size_t>(row) * width + x) * step];
            BYTE* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = step == 1 ? p[0] : p[2];
            out[1] = step == 1 ? p[0] : p[1];
            out[2] = p[0];
        }
    }
    return rgb;
}

// Frames go to libjpeg where they lie, as blue-green-red rows, bottom-up through a negative row
// step, grey one row at a time: the file holds the bytes of the red-green-blue copy.
TEST_F(JpegWriterTest, FramesInPlaceGiveTheBytesOfTheRgbCopy)
{
    const int width = 37;
    const int height = 23;
    std::mt19937 random(5);
    for (int bits : {8, 24, 32}) {
        std::vector<BYTE> frame(static_cast<size_t>(width) * height * bits / 8);
        for (auto& b : frame)
            b = static_cast<BYTE>(random());
        for (int flip : {0, 1}) {
            for (int colour : {0, 1}) {
                const int quality = colour != 0 ? 100 : 75;
                const std::string name = std::to_string(bits) + "-" + std::to_string(flip) + "-" +
                                         std::to_string(colour);
                ASSERT_EQ(writers::WriteJpegFile(WideName(PathOf(name + ".jpg")), frame.data(),
                                                 frame.size(), flip, colour, width, height, bits,
                                                 quality),
                          1)
                    << name;
                const std::vector<BYTE> rgb = RgbCopy(frame, width, height, bits, flip != 0);
                const BOOL inColour = bits != 8 && colour != 0;
                ASSERT_EQ(CJpegFile::RgbToJpegFile(WideName(PathOf(name + "-copy.jpg")), rgb.data(),
                                                   rgb.size(), width, height, inColour, quality),
                          TRUE)
                    << name;
                const std::vector<BYTE> written = FileBytes(PathOf(name + ".jpg"));
                EXPECT_FALSE(written.empty()) << name;
                EXPECT_TRUE(written == FileBytes(PathOf(name + "-copy.jpg"))) << name;
            }
        }
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(JpegWriterTest, UnsupportedDepthsAndBadFramesWriteNothing)
{
    const std::vector<BYTE> buffer(16 * 8 * 4, 1);
    const std::string path = PathOf("bad.jpg");
    EXPECT_EQ(
        writers::WriteJpegFile(WideName(path), buffer.data(), buffer.size(), 1, 1, 16, 8, 16, 100),
        0);
    EXPECT_EQ(
        writers::WriteJpegFile(WideName(path), buffer.data(), 16 * 8 * 3 - 1, 1, 1, 16, 8, 24, 100),
        0);
    EXPECT_EQ(
        writers::WriteJpegFile(WideName(path), buffer.data(), buffer.size(), 1, 1, 0, 8, 24, 100),
        0);
    EXPECT_EQ(CJpegFile::RgbToJpegFile(WideName(path), nullptr, 100, 4, 4, TRUE, 100), 0);
    EXPECT_EQ(CJpegFile::RgbToJpegFile(WideName(path), buffer.data(), 47, 4, 4, TRUE, 100), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(JpegWriterTest, UncreatableFileShowsItsNameAndFails)
{
    const std::string path = PathOf("no/such/folder/x.jpg");
    const std::vector<BYTE> rgb(4 * 4 * 3, 9);
    EXPECT_EQ(CJpegFile::RgbToJpegFile(WideName(path), rgb.data(), rgb.size(), 4, 4, TRUE, 90), 0);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, L"JpegFile :\nCan't open " + WideName(path).text + L"\n");
    EXPECT_EQ(m_messages[0].caption, L"KT");
}

// A libjpeg error (here: the device refuses the data) shows libjpeg's text in the
// "JPEG Fatal Error" box and returns 0 to the caller, which goes on.
TEST_F(JpegWriterTest, LibjpegFatalErrorFailsWithoutEndingTheProgram)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is missing: no device to refuse the data";
    const std::vector<BYTE> rgb(64 * 64 * 3, 200);
    for (BOOL colour : {TRUE, FALSE}) {
        m_messages.clear();
        EXPECT_EQ(
            CJpegFile::RgbToJpegFile(L"/dev/full", rgb.data(), rgb.size(), 64, 64, colour, 100), 0);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].caption, L"JPEG Fatal Error");
        EXPECT_EQ(m_messages[0].style, writers::kMessageBoxIconError);
        EXPECT_FALSE(m_messages[0].text.empty());
    }
}

TEST(CJpegFileTest, SwapRedBlueExchangesTheOuterBytesOfTheGivenRows)
{
    BYTE pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_TRUE(CJpegFile::SwapRedBlue(pixels, 2, 2));
    const BYTE expected[] = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 13, 14, 15};
    EXPECT_TRUE(std::equal(std::begin(pixels), std::end(pixels), std::begin(expected)));
    EXPECT_FALSE(CJpegFile::SwapRedBlue(nullptr, 2, 2));
    EXPECT_FALSE(CJpegFile::SwapRedBlue(pixels, 0, 2));
}

} // namespace
