// The microscope family's luma flat field over the device's table: the calibration's mean and
// pairs, its file of 4 bytes a pixel, and the correction of luma only.
#include "models/MicroVxFrames.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixlynx::models::mvx {
namespace {

constexpr int kW = 8;
constexpr int kH = 4;

// V Y U Y with every luma 100 and chroma 128, luma 0 at pixel (0, 0), outside the centre half.
std::vector<BYTE> Frame()
{
    std::vector<BYTE> yuv(2 * kW * kH);
    for (size_t i = 0; i < yuv.size(); i += 2) {
        yuv[i] = 128;
        yuv[i + 1] = 100;
    }
    yuv[1] = 0;
    return yuv;
}

TEST(MicroVxFlatFieldTest, CalibrationPairsFollowTheCentreMean)
{
    const std::vector<BYTE> yuv = Frame();
    std::vector<SHORT> table(2 * kW * kH, 0);
    ASSERT_TRUE(CalibrateLuma(kW, kH, yuv.data(), table.data()));
    // Centre half: rows 1 and 2, pixels 2 to 5: 8 samples of 100, divided by 9: 88.
    const SHORT gain = static_cast<SHORT>(88 * 64 / 100);
    for (size_t i = 0; i < table.size(); i += 2) {
        EXPECT_EQ(table[i], 64) << i;
        EXPECT_EQ(table[i + 1], i == 0 ? 88 * 64 : gain) << i;
    }
    EXPECT_FALSE(CalibrateLuma(0, kH, yuv.data(), table.data()));
}

TEST(MicroVxFlatFieldTest, CalibrationWritesTheFileAndCorrectsLumaOnly)
{
    testsupport::TempDir dir;
    pipeline::LightAvgTable table;
    table.SetMaximumSize(kW, kH);
    table.SetDefaultFile(dir.WidePath("24_qm.lvf"));
    ASSERT_EQ(LoadLightAvgTable(table), 0);
    for (SHORT g : table.Snapshot()) {
        ASSERT_EQ(g, 64);
    }
    ASSERT_EQ(table.Snapshot().size(), static_cast<size_t>((kH + 2) * kW * 3));

    std::vector<BYTE> yuv = Frame();
    CalibrateLightAvg(table, kW, kH, yuv.data());
    EXPECT_EQ(dir.ReadFile("24_qm.lvf").size(), static_cast<size_t>((kH + 2) * kW * 4));

    // Another device object reads the same gains back from the file.
    pipeline::LightAvgTable other;
    other.SetMaximumSize(kW, kH);
    other.SetDefaultFile(dir.WidePath("24_qm.lvf"));
    ASSERT_EQ(LoadLightAvgTable(other), 0);
    EXPECT_EQ(other.Snapshot(), table.Snapshot());

    yuv[1] = 10; // gain 88 x 64: saturates
    ApplyLightAvg16(other, kW, kH, yuv.data());
    EXPECT_EQ(yuv[1], 255);
    for (size_t i = 2; i < yuv.size(); i += 2) {
        EXPECT_EQ(yuv[i], 128) << i;
        EXPECT_EQ(yuv[i + 1], 100 * (88 * 64 / 100) >> 6) << i;
    }
}

// A frame larger than the table is neither calibrated nor corrected.
TEST(MicroVxFlatFieldTest, FramesLargerThanTheTableAreLeftAlone)
{
    testsupport::TempDir dir;
    pipeline::LightAvgTable table;
    table.SetMaximumSize(2, 2);
    table.SetDefaultFile(dir.WidePath("26_qm.lvf"));
    ASSERT_EQ(LoadLightAvgTable(table), 0);
    std::vector<BYTE> yuv = Frame();
    const std::vector<BYTE> before = yuv;
    CalibrateLightAvg(table, kW, kH, yuv.data());
    ApplyLightAvg16(table, kW, kH, yuv.data());
    EXPECT_EQ(yuv, before);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "26_qm.lvf"));
}

} // namespace
} // namespace pixlynx::models::mvx
