// The auto-exposure steps and parameters on synthetic frames.
#include "FakeCamera.h"

#include "exposure/CExposureControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixlynx::exposure::test {
namespace {

// Drives the exposure steps with flat synthetic frames and checks the exposure left in the fake
// camera and the values recorded by the callback. Each test gets a new camera, starting at
// exposure 1000, and a control built on it; the camera is declared first because the control
// refers to it. Several steps measure only every second frame, so some tests pass a frame twice to
// get one measurement. The last tests check the frame statistics and the settings thread without
// the fixture.
class AutoExposureTest : public ::testing::Test {
protected:
    FakeCamera camera;
    CExposureControl control{camera};
    Calls calls;
};

// One byte per pixel, so the buffer fits the 8-bit and raw steps but not a 24-bit frame.
std::vector<BYTE> Flat(int width, int height, BYTE value)
{
    return std::vector<BYTE>(static_cast<size_t>(width) * height, value);
}

TEST_F(AutoExposureTest, TargetLightOutsideItsRangeFallsBackTo110)
{
    struct Case {
        int value;
        int target;
    };
    // 31 and 219 are the accepted ends and 30 lies just outside. 356 is judged by its low byte:
    // 356 - 256 = 100, which is in range.
    for (Case c :
         {Case{250, 110}, Case{31, 31}, Case{219, 219}, Case{30, 110}, Case{256 + 100, 100}}) {
        control.SetAeTargetLight(c.value);
        EXPECT_EQ(control.AETarget(), c.target) << c.value;
    }
}

TEST_F(AutoExposureTest, LevelSetsTheTargetAndKeepsTheSwitch)
{
    control.SetDoAE(1, RecordCall, &calls);
    // Level 3 is accepted and reported as 3, yet shares the target of level 0.
    for (auto [level, target] : {std::pair{1, 110}, {2, 90}, {0, 140}, {3, 140}}) {
        EXPECT_EQ(control.SetAELevel(level), 0);
        EXPECT_EQ(control.AELevel(), level);
        EXPECT_EQ(control.AETarget(), target);
        EXPECT_TRUE(control.IsAEOn());
    }
}

TEST_F(AutoExposureTest, LightParamChecksTheBandAndGuardsTheFrequency)
{
    // The upper bound comes first, so 100 over 120 is refused, and the period still at 0 shows
    // that nothing was stored.
    EXPECT_EQ(control.SetAELightParam(100, 120, 50), -1);
    EXPECT_EQ(control.LightPeriod(), 0);
    EXPECT_EQ(control.SetAELightParam(120, 100, 50), 0);
    EXPECT_EQ(control.LightPeriod(), 20000);
    // Follows a valid 50, so a period left over from it (1000000 / 50 = 20000) would be noticed.
    EXPECT_EQ(control.SetAELightParam(120, 100, 0), 0);
    EXPECT_EQ(control.LightPeriod(), 0);
    EXPECT_EQ(control.SetAELightParam(120, 100, -60), 0);
    EXPECT_EQ(control.LightPeriod(), 0);
}

// A black frame raises the exposure by a quarter on every second frame up to the limit; the
// step that no longer changes it ends the one-shot AE.
TEST_F(AutoExposureTest, BlackFrameClimbsToTheLimitThenEndsTheAE)
{
    std::vector<BYTE> frame = Flat(64, 48, 0);
    control.SetDoAE(1, RecordCall, &calls);
    camera.exposure = 1000;
    std::vector<int> seen = {camera.exposure};
    // Eight changes on every second frame need about 16 frames, so 40 leaves room and still ends
    // the loop if the AE does not switch itself off.
    for (int frameIndex = 0; frameIndex < 40 && control.IsAEOn(); ++frameIndex) {
        control.RunAutoExposure(64, 48, frame.data());
        if (seen.back() != camera.exposure) {
            seen.push_back(camera.exposure);
        }
    }
    // Each value is the one before x 1.25, cut to an integer: 1250 gives 1562.5 and so 1562. The
    // last would be 5956 and is held at 5000.
    const std::vector<int> expected = {1000, 1250, 1562, 1952, 2440, 3050, 3812, 4765, 5000};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(control.IsAEOn());
    // One call for each of the eight changes; the final step that changes nothing adds none.
    EXPECT_EQ(calls.count, 8);
    EXPECT_EQ(calls.value1, 5000);
    EXPECT_EQ(calls.value2, 0);
    // The count is raised on the worker thread, so it is read only after the worker is idle.
    // Requests may merge, hence a check for more than zero and not for an exact number.
    EXPECT_TRUE(control.Settings().WaitIdle(std::chrono::seconds(10)));
    EXPECT_GT(control.Settings().Applied(), 0u);
}

TEST_F(AutoExposureTest, OnlyEverySecondFrameIsMeasured)
{
    std::vector<BYTE> frame = Flat(64, 48, 0);
    control.SetDoAE(1, RecordCall, &calls);
    // The first call measures and gives 1250, the second is skipped, and the third gives 1562.
    control.ComputeAutoExposure(frame.data(), 64, 48, 5000);
    control.ComputeAutoExposure(frame.data(), 64, 48, 5000);
    EXPECT_EQ(camera.exposure, 1250);
    control.ComputeAutoExposure(frame.data(), 64, 48, 5000);
    EXPECT_EQ(camera.exposure, 1562);
}

TEST_F(AutoExposureTest, BrightFrameHalvesTheExposureAndContinuousAEKeepsRunning)
{
    std::vector<BYTE> frame = Flat(64, 48, 250);
    EXPECT_EQ(control.AEParam(1, 0, RecordCall, &calls), 0);
    control.RunAutoExposure(64, 48, frame.data());
    EXPECT_EQ(camera.exposure, 500);
    // On target: nothing changes, and the continuous AE stays on.
    std::vector<BYTE> onTarget = Flat(64, 48, 140);
    // The first of these two calls falls on the skipped frame; the second is the one that
    // measures.
    control.RunAutoExposure(64, 48, onTarget.data());
    control.RunAutoExposure(64, 48, onTarget.data());
    EXPECT_EQ(camera.exposure, 500);
    EXPECT_TRUE(control.IsAutoExposureActive());
}

TEST_F(AutoExposureTest, CallbackGetsTheTimeWhenTheUnitIsTime)
{
    std::vector<BYTE> frame = Flat(64, 48, 0);
    camera.inTime = true;
    camera.aeTag = 0x12345;
    control.SetDoAE(1, RecordCall, &calls);
    control.RunAutoExposure(64, 48, frame.data());
    // 1000 lines rise by a quarter to 1250, which the fake camera converts to 12500 microseconds.
    // The second value keeps only the low 16 bits of the tag.
    EXPECT_EQ(calls.value1, 12500);
    EXPECT_EQ(calls.value2, 0x2345);
}

TEST_F(AutoExposureTest, TinyFrameChangesNothing)
{
    std::vector<BYTE> frame = Flat(2, 2, 0);
    control.SetDoAE(1, RecordCall, &calls);
    EXPECT_FALSE(control.ComputeAutoExposure(frame.data(), 2, 2, 5000));
    EXPECT_EQ(camera.exposure, 1000);
    EXPECT_EQ(calls.count, 0);
}

TEST_F(AutoExposureTest, ComputeAEExposureCases)
{
    struct Case {
        int level;
        int brightness;
        int exposure;
        int expected;
        bool tooBright;
    };
    // The expected exposure is the middle of the level's band x exposure / (brightness + 10), cut
    // to an integer. For level 0 the middle is (1750 + 2000) / 2 = 1875. Far above the band the
    // exposure is divided by ten instead.
    const Case cases[] = {
        {0, 2500, 800, 80, true},                   // far too bright
        {0, 1000, 400, 742, false},                 // 1875 x 400 / 1010
        {0, 1800, 400, 400, false},                 // inside 1750..2000
        {0, 1000, 5000, 5000, false},               // below the band at the limit
        {2, 2000, 1000, 646, false},                // 1300 x 1000 / 2010
        {1, 1200, 1210, 1210 * 1600 / 1210, false}, // a x E a multiple of a + 10: scaled too
    };
    for (const Case& c : cases) {
        // A new control per case, so that the too-bright flag of one case cannot carry over into
        // the next.
        CExposureControl fresh(camera);
        fresh.SetAELevel(c.level);
        EXPECT_EQ(fresh.ComputeAEExposure(c.brightness, c.exposure, 5000), c.expected)
            << c.brightness << " " << c.exposure;
        EXPECT_EQ(fresh.IsTooBright(), c.tooBright);
    }
}

TEST_F(AutoExposureTest, UserBandReplacesTheLevelBand)
{
    control.SetAELightParam(120, 100, 50);
    // Bounds of 120 and 100 make a band of 1000 to 1200 tenths with 1100 as its middle, so 1100 x
    // 100 / 510 gives 215. A brightness of 1100 is inside and changes nothing.
    EXPECT_EQ(control.ComputeAEExposure(500, 100, 5000), 1100 * 100 / 510);
    EXPECT_EQ(control.ComputeAEExposure(1100, 100, 5000), 100);
}

TEST_F(AutoExposureTest, BayerStepFreezesATooBrightFrame)
{
    ASSERT_EQ(control.AEParam(1, 0, RecordCall, &calls), 0);
    std::vector<BYTE> bright = Flat(64, 48, 250); // brightness 2500
    camera.exposure = 800;
    EXPECT_TRUE(control.AutoExposureBayerStep(bright.data(), 64, 48, 5000));
    EXPECT_EQ(camera.exposure, 80);
    EXPECT_TRUE(control.IsFrozen());
    EXPECT_EQ(calls.value1, 80);
    // The next measured frame is replaced by the frozen copy while the freeze holds.
    std::vector<BYTE> dark = Flat(64, 48, 10);
    control.AutoExposureBayerStep(dark.data(), 64, 48, 5000);
    control.AutoExposureBayerStep(dark.data(), 64, 48, 5000);
    // The step writes the saved bright frame over the caller's own buffer, so the dark frame now
    // reads 250.
    EXPECT_EQ(dark[0], 250);
}

TEST_F(AutoExposureTest, EightBitStepEndsInsideTheBandWithTheCallback)
{
    control.SetDoAE(1, RecordCall, &calls);
    camera.exposure = 1000;
    std::vector<BYTE> dark = Flat(64, 48, 50);
    control.AutoExposureStep(dark.data(), 64, 48, false, 5000);
    EXPECT_EQ(camera.exposure, 1250);
    // This step changes the exposure without a callback; the single call comes when a frame inside
    // the band ends the AE.
    EXPECT_EQ(calls.count, 0);
    std::vector<BYTE> good = Flat(64, 48, 120);
    control.AutoExposureStep(good.data(), 64, 48, false, 5000); // not measured
    control.AutoExposureStep(good.data(), 64, 48, false, 5000);
    EXPECT_FALSE(control.IsAEOn());
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.value1, 1250);
}

TEST_F(AutoExposureTest, EightBitStepMarksTheFrame)
{
    control.SetDoAE(1, RecordCall, &calls);
    std::vector<BYTE> frame = Flat(200, 120, 120);
    control.AutoExposureStep(frame.data(), 200, 120, true, 5000);
    // The index is row x 200 + column. Row 60, column 120 is inside the mark, column 99 lies to
    // its left and row 110 below it.
    EXPECT_EQ(frame[60 * 200 + 120], 220);
    EXPECT_EQ(frame[60 * 200 + 99], 120);
    EXPECT_EQ(frame[110 * 200 + 120], 120);
}

// The region step ends with the exposure reduced to a multiple of the light period.
TEST_F(AutoExposureTest, RegionStepAlignsTheEndToTheLightPeriod)
{
    control.SetAELightParam(120, 100, 50); // band 1000..1200, period 20000 us
    control.SetDoAE(1, RecordCall, &calls);
    camera.exposure = 2345;                      // 23450 us
    std::vector<BYTE> frame = Flat(64, 48, 110); // brightness 1100: inside
    control.AutoExposureRegionStep(frame.data(), 64, 48, false, 5000);
    EXPECT_FALSE(control.IsAEOn());
    // 23450 us hold one whole period of 20000 us, which is 2000 lines at ten microseconds each.
    EXPECT_EQ(camera.exposure, 2000);
    EXPECT_EQ(calls.value1, 2000);
}

TEST_F(AutoExposureTest, RegionStepMeasuresTheRegionOnly)
{
    // Set before the region, because the host's bottom-up corners are flipped with the camera's
    // frame height.
    camera.width = 64;
    camera.height = 48;
    // Host corners bottom-up: rows 48 - 40 = 8 to 48 - 24 = 24 of the frame, columns 0 to 16.
    control.SetDoAEInRegion(1, RecordCall, &calls, 0, 40, 16, 24);
    const Region region = control.GetRegion();
    EXPECT_EQ(region.x0, 0);
    EXPECT_EQ(region.y0, 8);
    EXPECT_EQ(region.x1, 16);
    EXPECT_EQ(region.y1, 24);
    std::vector<BYTE> frame = Flat(64, 48, 250);
    for (int y = 8; y < 24; ++y) {
        for (int x = 0; x < 16; ++x) {
            frame[static_cast<size_t>(y) * 64 + x] = 100; // brightness 1000: below 1950
        }
    }
    control.AutoExposureRegionStep(frame.data(), 64, 48, false, 5000);
    // A rise of 5 % shows that the bright surroundings did not count: the whole frame would
    // average about 237, not 100.
    EXPECT_EQ(camera.exposure, 1050);
}

TEST_F(AutoExposureTest, RegionsAreClippedToTheFrame)
{
    struct Case {
        int x1, y1, x2, y2;
        Region expected;
    };
    // The camera is 640 x 480 here. In the third case rows 470 and 100 flip to 10 and 380, and
    // column 700 is cut to 640. In the fourth, row 500 flips to -20 and is raised to 0.
    const Case cases[] = {
        {10, 400, 10, 300, Region{}},  // no width: none
        {10, 300, 200, 300, Region{}}, // no height: none
        {600, 470, 700, 100, Region{600, 10, 640, 380}},
        {-50, 500, 100, 200, Region{0, 0, 100, 280}},
        {700, 100, 900, 200, Region{}}, // wholly outside: none
    };
    for (const Case& c : cases) {
        control.SetDoAEInRegion(1, RecordCall, &calls, c.x1, c.y1, c.x2, c.y2);
        const Region r = control.GetRegion();
        EXPECT_EQ(r.x0, c.expected.x0) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(r.y0, c.expected.y0);
        EXPECT_EQ(r.x1, c.expected.x1);
        EXPECT_EQ(r.y1, c.expected.y1);
    }
}

TEST(FrameStatisticsTest, FlatGreyOfHundredIsThousandTenths)
{
    std::vector<BYTE> frame = Flat(32, 16, 100);
    EXPECT_EQ(BrightnessTenths(frame.data(), 32, 16, WholeFrame(32, 16)), 1000);
    // A window of a single pixel yields 0, while the window below, larger than the frame on all
    // sides, is clipped to it.
    EXPECT_EQ(BrightnessTenths(frame.data(), 32, 16, Window{5, 5, 6, 6}), 0);
    EXPECT_EQ(MeanOfSamples(frame.data(), 32, 16, Window{-10, -10, 100, 100}), 100);
}

TEST(SettingsWorkerTest, RequestsCoalesceAndStopJoins)
{
    std::mutex gate;
    // Holding the gate blocks the first run inside the callback while the other requests come in.
    std::unique_lock hold(gate);
    std::atomic<int> applies{0};
    SettingsWorker worker([&] {
        std::lock_guard wait(gate);
        ++applies;
    });
    worker.Request();
    worker.Request();
    worker.Request();
    hold.unlock();
    EXPECT_TRUE(worker.WaitIdle(std::chrono::seconds(10)));
    EXPECT_GE(applies.load(), 1);
    // The thread may take the first request before the others arrive, which gives two runs, or
    // find all three merged, which gives one.
    EXPECT_LE(applies.load(), 2);
    worker.Stop();
    const int before = applies;
    worker.Request();
    // Idle at once, since a request after Stop leaves nothing pending.
    EXPECT_TRUE(worker.WaitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(applies.load(), before);
}

} // namespace
} // namespace pixlynx::exposure::test
