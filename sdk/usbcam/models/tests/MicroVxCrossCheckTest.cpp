// Flat patches through the microscope family's YUV conversion and through ffmpeg's yvyu422
// reader (Y0, V, Y1, U): the family's groups V, Y, U, Y are that format with the bytes of each
// 16-bit sample swapped.
#include "models/MicroVxFrames.h"

#include "FfmpegRawSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pixlynx::models::mvx {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;

// Both use the studio-range coefficients, ours in coarser fixed point and one higher through its
// clamp table, so the channels agree within 3.
TEST(MicroVxCrossCheckTest, YuvFlatPatchesAgreeWithFfmpeg)
{
    SKIP_WITHOUT_FFMPEG();
    testsupport::TempDir dir;
    const YuvTables tables;
    struct Patch {
        int y, v, u;
    };
    for (const Patch& p :
         {Patch{16, 128, 128}, Patch{235, 128, 128}, Patch{128, 128, 128}, Patch{100, 150, 100},
          Patch{80, 110, 160}, Patch{150, 140, 110}, Patch{60, 160, 150}, Patch{200, 90, 70}}) {
        std::string frame;
        for (int i = 0; i < kWidth * kHeight / 2; ++i) {
            frame += {static_cast<char>(p.v), static_cast<char>(p.y), static_cast<char>(p.u),
                      static_cast<char>(p.y)};
        }
        std::vector<BYTE> ours(3 * kWidth * kHeight);
        int width = kWidth;
        int height = kHeight;
        ASSERT_TRUE(ConvertYuv(tables, reinterpret_cast<const BYTE*>(frame.data()), width, height,
                               ours.data(), 0));
        std::string swapped = frame;
        for (size_t i = 0; i + 1 < swapped.size(); i += 2) {
            std::swap(swapped[i], swapped[i + 1]);
        }
        const std::string theirs = FfmpegRawToBgr(dir, swapped, "yvyu422", kWidth, kHeight);
        ASSERT_EQ(theirs.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_NEAR(ours[i], static_cast<BYTE>(theirs[i]), 3)
                << "patch " << p.y << " " << p.v << " " << p.u << " byte " << i;
        }
    }
}

} // namespace
} // namespace pixlynx::models::mvx
