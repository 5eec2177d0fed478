// The white-balance steps on synthetic frames, and the presets in "AWB.ini".
#include "FakeCamera.h"
#include "TestFrames.h"

#include "exposure/CExposureControl.h"

#include "testsupport/TempDir.h"

#include "win32/profile.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixlynx::exposure::test {
namespace {

// Runs CExposureControl against a fake camera and checks the tables, gains, exposure and callback
// values it leaves there. Flat colour frames and Bayer frames with known channel means make the
// results computable by hand. Tests that expect a callback first pass RecordCall to SetDoAWB or
// its region form, then feed frames through region statistics, gain balance or hardware balance.
// Hardware balance also ends by writing the preset that the last tests save and load directly. The
// control is built on the camera, so the camera must stay declared before it.
class WhiteBalanceTest : public ::testing::Test {
protected:
    FakeCamera camera;
    CExposureControl control{camera};
    Calls calls;
    testsupport::TempDir folder;

    // Presets go to a temporary folder, so a test starts without an "AWB.ini" and leaves none
    // behind for the next.
    void SetUp() override { control.SetPresetFolder(folder.WideFolder()); }
};

// A Bayer frame with red at (even, even), blue at (odd, odd) and green elsewhere.
std::vector<BYTE> Bayer(int width, int height, BYTE red, BYTE green, BYTE blue)
{
    std::vector<BYTE> frame(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool evenRow = y % 2 == 0;
            const bool evenColumn = x % 2 == 0;
            frame[static_cast<size_t>(y) * width + x] = evenRow && evenColumn     ? red
                                                        : !evenRow && !evenColumn ? blue
                                                                                  : green;
        }
    }
    return frame;
}

TEST_F(WhiteBalanceTest, MonochromeCameraRefusesWhiteBalance)
{
    camera.mono = true;
    EXPECT_EQ(control.SetDoAWB(1, RecordCall, &calls), 10);
    EXPECT_FALSE(camera.awbRunning);
    // The refused call left the flag off, so it is set by hand to show that a run on a monochrome
    // camera clears it.
    camera.awbRunning = true;
    std::vector<BYTE> frame = Bgr(64, 48, 10, 20, 30);
    control.RunAutoWhiteBalance(64, 48, frame.data());
    EXPECT_FALSE(camera.awbRunning);
}

TEST_F(WhiteBalanceTest, RegionStatisticsScaleEachSiteToTheLargestMean)
{
    ASSERT_EQ(control.SetDoAWB(1, RecordCall, &calls), 0);
    EXPECT_TRUE(camera.awbRunning);
    // Blue has the largest mean, 200, so the factors are 200 / 50 = 4 for red, 200 / 100 = 2 for
    // green and 1 for blue.
    std::vector<BYTE> raw = Bayer(16, 8, 50, 100, 200);
    control.ComputeRegionStatistics(raw.data(), 16, 8);
    EXPECT_EQ(camera.tables[0][10], 40);   // 10 x 200 / 50
    EXPECT_EQ(camera.tables[0][100], 255); // above 255: 254.9, rounded
    EXPECT_EQ(camera.tables[1][100], 200);
    EXPECT_EQ(camera.tables[2][77], 77);
    EXPECT_EQ(calls.count, 1);
    // Both callback values pack two numbers, one in the upper and one in the lower 16 bits.
    EXPECT_EQ(calls.value1, (1275 << 16) | 1000);
    EXPECT_EQ(calls.value2, (500 << 16) | 1000);
}

TEST_F(WhiteBalanceTest, RegionStatisticsUseTheRegionAndTheUserBand)
{
    camera.width = 16;
    camera.height = 8;
    control.SetAELightParam(120, 80, 50); // target 100
    // Rows 8 - 6 = 2 to 8 - 2 = 6, columns 2 to 10.
    control.SetDoAWBInRegion(1, RecordCall, &calls, 2, 6, 10, 2);
    // Everything outside the region is 250, so a single pixel read beyond its edges would shift
    // the means and fail the table checks.
    std::vector<BYTE> raw = Bayer(16, 8, 250, 250, 250);
    const std::vector<BYTE> inside = Bayer(16, 8, 50, 100, 25);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 10; ++x) {
            raw[static_cast<size_t>(y) * 16 + x] = inside[static_cast<size_t>(y) * 16 + x];
        }
    }
    control.ComputeRegionStatistics(raw.data(), 16, 8);
    // The means inside are 50, 100 and 25 and are brought to 100, which gives factors of 2, 1 and
    // 4.
    EXPECT_EQ(camera.tables[0][50], 100);
    EXPECT_EQ(camera.tables[1][50], 50);
    EXPECT_EQ(camera.tables[2][10], 40);
    // The region serves one computation and is then cleared.
    EXPECT_TRUE(control.GetRegion().IsNone());
}

// A black frame (every mean 0) and a frame too small to hold a blue site leave those channels'
// tables as they were, without failing.
TEST_F(WhiteBalanceTest, ZeroMeansLeaveTheTables)
{
    // The value 7 matches neither a black table nor an identity table at the entries checked, so a
    // rewritten table would show.
    for (auto& table : camera.tables) {
        table.fill(7);
    }
    std::vector<BYTE> black(16 * 8, 0);
    control.ComputeRegionStatistics(black.data(), 16, 8);
    EXPECT_EQ(camera.tables[0][100], 7);
    EXPECT_EQ(camera.tables[1][100], 7);
    EXPECT_EQ(camera.tables[2][100], 7);
    // A 1 x 1 frame holds only the red site at (0, 0). Red is then its own largest mean, the
    // factor is 1 and entry 1 becomes 1.
    std::vector<BYTE> single = {200};
    control.ComputeRegionStatistics(single.data(), 1, 1);
    EXPECT_EQ(camera.tables[0][1], 1);
    EXPECT_EQ(camera.tables[2][100], 7);
    EXPECT_EQ(calls.count, 0); // no callback was stored
}

TEST_F(WhiteBalanceTest, GainBalanceSettlesAndReportsTheGains)
{
    ASSERT_EQ(control.SetDoAWB(1, RecordCall, &calls), 0);
    std::vector<BYTE> grey = Bgr(64, 48, 180, 180, 180);
    control.RunAutoWhiteBalance(64, 48, grey.data()); // measures: settles all three
    control.RunAutoWhiteBalance(64, 48, grey.data()); // skipped
    control.RunAutoWhiteBalance(64, 48, grey.data()); // finishes
    EXPECT_FALSE(camera.awbRunning);
    ASSERT_EQ(calls.count, 1);
    // The three low bytes hold gains of 16 and the top byte holds 1000 / 8 = 125. A top byte of
    // 128 or more would not fit a positive int.
    EXPECT_EQ(calls.value1, 16 | 16 << 8 | 16 << 16 | ((1000 / 8) % 256) << 24);
    EXPECT_EQ(calls.value2, 1000);
}

TEST_F(WhiteBalanceTest, GainBalanceMovesRedAndBlueTowardsGreen)
{
    control.SetDoAWB(1, RecordCall, &calls);
    // The colour arguments are red, green, blue. Red 200 is above green 180, so its gain drops
    // from 16 to 15; blue 150 is below, so its gain rises to 17.
    std::vector<BYTE> frame = Bgr(64, 48, 200, 180, 150);
    control.ComputeAWBStatistics(frame.data(), 64, 48, false);
    EXPECT_EQ(camera.gainBytes[0], 15);
    EXPECT_EQ(camera.gainBytes[2], 17);
    EXPECT_EQ(camera.exposure, 1000); // green inside 150..220
}

TEST_F(WhiteBalanceTest, GainBalanceRaisesTheExposureOnADarkFrame)
{
    std::vector<BYTE> frame = Bgr(64, 48, 100, 100, 100);
    // The last argument asks for the mark. With 48 rows it would cover rows -53 to -4, all above
    // the buffer.
    control.ComputeAWBStatistics(frame.data(), 64, 48, true);
    EXPECT_EQ(camera.exposure, 1050);
    // The mark: rows h - 101 to h - 52 would be outside a 48-row frame; nothing is marked.
    EXPECT_EQ(frame[0], 100);
}

// Start, first measurement, secant step, done: four runs five frames apart.
TEST_F(WhiteBalanceTest, HardwareWhiteBalanceTakesOneSecantStep)
{
    ASSERT_EQ(control.SetDoAWB(1, RecordCall, &calls), 0);
    // Green starts away from 8 so that the final check proves the balance has rewritten it.
    camera.channelGains[1] = 11;
    camera.gainBytes[1] = 8;
    const std::vector<BYTE> before = Bgr(64, 48, 50, 100, 150);
    std::vector<BYTE> after = Bgr(64, 48, 60, 100, 140);
    std::vector<BYTE> frame = before;
    std::vector<bool> done;
    for (int call = 0; call < 16; ++call) {
        // Work happens at calls 0, 5, 10 and 15. The frame changes at call 10, so the second
        // measurement sees the effect of the probe made at call 5.
        frame = call < 10 ? before : after;
        done.push_back(control.DoHardwareWhiteBalance(frame.data(), 64, 48, 20));
        if (call == 0) {
            EXPECT_EQ(camera.channelGains[0], 8);
            EXPECT_EQ(camera.gainBytes[2], 8);
        }
        // The first measurement raises red and blue by one, from 8 to 9, to learn how far one gain
        // step moves each mean.
        if (call == 5) {
            EXPECT_EQ(camera.gainBytes[0], 9);
            EXPECT_EQ(camera.channelGains[2], 9);
        }
    }
    // Red: 9 + trunc(0.5 + 50 / 10) - 1; blue: 9 + trunc(-0.5 + -50 / -10) - 1.
    EXPECT_EQ(camera.channelGains[0], 13);
    // Blue is as far from green as red is, but its rounding term is -0.5: 4.5 truncates to 4,
    // where red's 5.5 gives 5.
    EXPECT_EQ(camera.channelGains[2], 12);
    EXPECT_EQ(camera.channelGains[1], 8);
    EXPECT_EQ(camera.gainBytes[0], 13);
    EXPECT_FALSE(done[14]);
    EXPECT_TRUE(done[15]);
    EXPECT_TRUE(control.IsHardwareWBDone());
    // Finishing also stores the gains as a preset; the default of -1 would reveal a missing key.
    EXPECT_EQ(GetPrivateProfileIntW(L"AWB3", L"RValue", -1, control.PresetPath().c_str()), 13);
    // The settings are applied in the background, so the count is read only after the queue is
    // idle.
    EXPECT_TRUE(control.Settings().WaitIdle(std::chrono::seconds(10)));
    EXPECT_GE(camera.applies.load(), 1);
}

// A model's rules: every tenth call, from 32, probing red by 5 and blue by 10, steps in probes.
TEST_F(WhiteBalanceTest, HardwareWhiteBalanceFollowsTheModelsRules)
{
    ASSERT_EQ(control.SetDoAWB(1, RecordCall, &calls), 0);
    HardwareWbRules rules;
    rules.channelGainsOnly = true;
    rules.period = 10;
    rules.startGain = 32;
    rules.redProbe = 5;
    rules.blueProbe = 10;
    const std::vector<BYTE> before = Bgr(64, 48, 50, 100, 150);
    const std::vector<BYTE> after = Bgr(64, 48, 60, 100, 140);
    // With a period of 10, calls 0, 10 and 20 are the start, the probe and the step, so the loop
    // ends right after the step.
    for (int call = 0; call < 21; ++call) {
        std::vector<BYTE> frame = call < 20 ? before : after;
        control.DoHardwareWhiteBalance(frame.data(), 64, 48, 200, rules);
        if (call == 0) {
            EXPECT_EQ(camera.channelGains[0], 32);
            EXPECT_EQ(camera.channelGains[2], 32);
        }
        if (call == 9) {
            EXPECT_EQ(camera.channelGains[0], 32) << "nothing measured between";
        }
        if (call == 10) {
            EXPECT_EQ(camera.channelGains[0], 37);
            EXPECT_EQ(camera.channelGains[2], 42);
        }
    }
    // Red: 37 + 5 x trunc(0.5 + 50 / 10) - 5; blue: 42 + 10 x trunc(-0.5 + -50 / -10) - 10.
    EXPECT_EQ(camera.channelGains[0], 57);
    EXPECT_EQ(camera.channelGains[2], 72);
    EXPECT_EQ(camera.gainBytes[0], 16) << "the settings' gain bytes are left alone";
}

TEST_F(WhiteBalanceTest, HardwareStepIsLimitedToTheGainRange)
{
    control.SetDoAWB(1, RecordCall, &calls);
    // Red is 190 short and the probe moves it by 1, which asks for gain 198. Blue is 1 short and
    // moves by -9, a quotient that truncates to 0.
    const std::vector<BYTE> before = Bgr(64, 48, 10, 200, 199);
    const std::vector<BYTE> after = Bgr(64, 48, 11, 200, 190);
    for (int call = 0; call < 11; ++call) {
        std::vector<BYTE> frame = call < 10 ? before : after;
        control.DoHardwareWhiteBalance(frame.data(), 64, 48, 20);
    }
    EXPECT_EQ(camera.channelGains[0], 20); // 9 + 190 - 1, limited
    EXPECT_EQ(camera.channelGains[2], 8);  // 9 + 0 - 1, at least the minimum
}

TEST_F(WhiteBalanceTest, PresetIsWrittenAndReadBack)
{
    camera.channelGains[0] = 13;
    camera.channelGains[1] = 9;
    camera.channelGains[2] = 12;
    EXPECT_EQ(control.SaveAWBPreset(), 1);
    const std::wstring path = folder.WidePath("AWB.ini");
    EXPECT_EQ(control.PresetPath(), path);
    // The section name ends in the device type, which is 3 for the fake camera until a test
    // changes it.
    EXPECT_EQ(GetPrivateProfileIntW(L"AWB3", L"RValue", -1, path.c_str()), 13);
    EXPECT_EQ(GetPrivateProfileIntW(L"AWB3", L"GValue", -1, path.c_str()), 9);
    EXPECT_EQ(GetPrivateProfileIntW(L"AWB3", L"BValue", -1, path.c_str()), 12);
    // Different gains are put in place so that only a real load can bring the saved ones back.
    camera.channelGains[0] = camera.channelGains[1] = camera.channelGains[2] = 30;
    EXPECT_EQ(control.LoadAWBPreset(), 1);
    EXPECT_EQ(camera.channelGains[0], 13);
    EXPECT_EQ(camera.channelGains[1], 9);
    EXPECT_EQ(camera.channelGains[2], 12);
    // Another device type has no section yet: its gains read as the minimum gain.
    camera.deviceType = 5;
    // The file exists, so the load still reports 1; only a missing file gives 0 and keeps the
    // current gains.
    EXPECT_EQ(control.LoadAWBPreset(), 1);
    EXPECT_EQ(camera.channelGains[0], 8);
}

TEST_F(WhiteBalanceTest, MissingOrUnwritablePresetFile)
{
    camera.channelGains[0] = 30;
    EXPECT_EQ(control.LoadAWBPreset(), 0);
    EXPECT_EQ(camera.channelGains[0], 30);
    // The parent folder does not exist, so the file cannot be created and the save reports 0.
    control.SetPresetFolder(folder.WidePath("missing/folder"));
    EXPECT_EQ(control.SaveAWBPreset(), 0);
}

} // namespace
} // namespace pixlynx::exposure::test
