// Flat patches through our RGB565, GBRG and YUV 4:2:2 conversions and through ffmpeg's
// rgb565le, bayer_gbrg8 and yvyu422 readers: the same colours.
#include "models/GbrgBayer.h"
#include "models/Rgb565.h"
#include "models/Yuv422.h"

#include "FfmpegRawSupport.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixlynx::models {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;

// The file ffmpeg makes of a raw input file in the pixel format as packed BGR rows.
std::string FfmpegBgr(const testsupport::TempDir& dir, const std::string& input,
                      const char* pixelFormat)
{
    return FfmpegRawToBgr(dir, input, pixelFormat, kWidth, kHeight);
}

// The YUV camera's pairs (Y0, Cr, Y1, Cb) are ffmpeg's yvyu422; both use the studio-range
// coefficients, ours in coarser fixed point, so the channels agree within 3.
TEST(OutsideCrossCheckTest, YuvFlatPatchesAgreeWithFfmpeg)
{
    SKIP_WITHOUT_FFMPEG();
    testsupport::TempDir dir;
    struct Patch {
        int y, cr, cb;
    };
    for (const Patch& p :
         {Patch{16, 128, 128}, Patch{235, 128, 128}, Patch{128, 128, 128}, Patch{100, 150, 100},
          Patch{80, 110, 160}, Patch{150, 140, 110}, Patch{60, 160, 150}}) {
        std::string frame;
        for (int i = 0; i < kWidth * kHeight / 2; ++i) {
            frame += {static_cast<char>(p.y), static_cast<char>(p.cr), static_cast<char>(p.y),
                      static_cast<char>(p.cb)};
        }
        std::vector<BYTE> ours(3 * kWidth * kHeight);
        int width = kWidth;
        int height = kHeight;
        ASSERT_TRUE(ConvertYuvToBgr(reinterpret_cast<const BYTE*>(frame.data()), width, height,
                                    ours.data(), 2));
        const std::string theirs = FfmpegBgr(dir, frame, "yvyu422");
        ASSERT_EQ(theirs.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_NEAR(ours[i], static_cast<BYTE>(theirs[i]), 3)
                << "patch " << p.y << " " << p.cr << " " << p.cb << " byte " << i;
        }
    }
}

TEST(OutsideCrossCheckTest, Rgb565FlatPatchesAgreeWithFfmpeg)
{
    SKIP_WITHOUT_FFMPEG();
    testsupport::TempDir dir;
    // ffmpeg widens 5 and 6 bits by repeating their top bits; the cameras' conversion leaves
    // the low bits 0, so ours is ffmpeg's with those bits cleared.
    for (unsigned pixel : {0xFFFFu, 0x001Fu, 0xF800u, 0x07E0u, 0x1234u, 0x8410u, 0x0000u}) {
        const std::string frame = [&] {
            std::string bytes;
            for (int i = 0; i < kWidth * kHeight; ++i) {
                bytes.push_back(static_cast<char>(pixel & 0xFF));
                bytes.push_back(static_cast<char>(pixel >> 8));
            }
            return bytes;
        }();
        std::vector<BYTE> ours(3 * kWidth * kHeight);
        ASSERT_TRUE(Rgb565ToBgr(reinterpret_cast<const BYTE*>(frame.data()), frame.size(), kWidth,
                                kHeight, ours.data(), ours.size()));
        const std::string theirs = FfmpegBgr(dir, frame, "rgb565le");
        ASSERT_EQ(theirs.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            const BYTE mask = i % 3 == 1 ? 0xFC : 0xF8;
            ASSERT_EQ(ours[i], static_cast<BYTE>(theirs[i]) & mask)
                << std::hex << "pixel 0x" << pixel << " byte " << std::dec << i;
        }
    }
}

TEST(OutsideCrossCheckTest, GbrgFlatPatchesAgreeWithFfmpeg)
{
    SKIP_WITHOUT_FFMPEG();
    testsupport::TempDir dir;
    struct Patch {
        BYTE red, green, blue;
    };
    for (const Patch& p : {Patch{200, 120, 40}, Patch{10, 250, 90}, Patch{255, 0, 255}}) {
        std::string raw;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool evenRow = y % 2 == 0;
                const bool green = evenRow == (x % 2 == 0);
                raw.push_back(static_cast<char>(green ? p.green : evenRow ? p.blue : p.red));
            }
        }
        // The top-down, unmirrored variant lays its rows out as ffmpeg does.
        std::vector<BYTE> ours(3 * kWidth * kHeight);
        gbrg::InterpolateBayer10(kWidth, kHeight, ours.data(),
                                 reinterpret_cast<const BYTE*>(raw.data()));
        const std::string theirs = FfmpegBgr(dir, raw, "bayer_gbrg8");
        ASSERT_EQ(theirs.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i], static_cast<BYTE>(theirs[i])) << "byte " << i;
        }
        const BYTE expected[3] = {p.blue, p.green, p.red};
        EXPECT_TRUE(std::equal(expected, expected + 3, ours.begin()));
    }
}

} // namespace
} // namespace pixlynx::models
