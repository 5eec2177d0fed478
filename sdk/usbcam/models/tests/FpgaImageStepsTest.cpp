// The FPGA camera core's own auto-exposure step and white balance on frames built in the test:
// the steps per band and exposure, the every-second-call rule and the run cap, the region read
// turned by 180 degrees, regions reaching past the frame, the gain tables, the hardware
// balance's colour gains sent by the gain writer, the fast conversion of very low frames and
// the settings sent when a bad-pixel calibration ends.
#include "ModelTestSupport.h"
#include "TestFrames.h"

#include "models/CQM300C_FPGA.h"
#include "pipeline/DefectCorrection.h"
#include "protocol/FpgaBlocks.h"
#include "testsupport/TempDir.h"
#include "win32/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace pixlynx::device::test {
namespace {

class StepsFpga : public CQM300C_FPGA {
public:
    using CQM300C_FPGA::m_CapInfo;
    using CQM300C_FPGA::m_nExposureTime;
    using CQM300C_FPGA::m_nExposureUnit;
    using CQM300C_FPGA::m_nOutHeight;
    using CQM300C_FPGA::m_nOutWidth;
};

struct Done {
    int calls = 0;
    int value1 = 0;
    int value2 = 0;
};

int CALLBACK Record(int value1, int value2, void* context)
{
    auto* done = static_cast<Done*>(context);
    ++done->calls;
    done->value1 = value1;
    done->value2 = value2;
    return 0;
}

class FpgaImageStepsTest : public testing::Test {
protected:
    void SetUp() override
    {
        core.m_nOutWidth = kWidth;
        core.m_nOutHeight = kHeight;
        core.SetDoAE(1, &Record, &done);
    }
    int Exposure() const { return static_cast<int>(core.m_CapInfo.Exposure); }
    // One measured call and the skipped one after it.
    bool MeasuredPair(std::vector<BYTE>& frame, int limit = 10000, bool mark = false)
    {
        const bool changed =
            core.AutoExposureRegionStep(kWidth, kHeight, frame.data(), mark, limit);
        EXPECT_FALSE(core.AutoExposureRegionStep(kWidth, kHeight, frame.data(), mark, limit));
        return changed;
    }
    static std::vector<BYTE> Flat(BYTE value) { return std::vector<BYTE>(kWidth * kHeight, value); }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    StepsFpga core;
    Done done;
};

// Flat frames: a sample value v has the brightness 10 v against the level-0 band 1750..2000.
TEST_F(FpgaImageStepsTest, RegionStepsByBandAndExposure)
{
    struct Case {
        BYTE value;
        int exposure;
        int limit;
        int next;
        bool ends;
    } const cases[] = {
        {100, 10, 10000, 11, false},   // below, under 20 rows: one row up
        {100, 100, 10000, 105, false}, // below: 5 % up
        {250, 100, 10000, 96, false},  // above: 4 % down
        {250, 10, 10000, 9, false},    // above, under 20 rows: one row down
        {180, 100, 10000, 100, true},  // inside the band: the run ends
        {100, 0, 10000, 0, true},      // no exposure to scale
        {100, 300, 300, 300, true},    // at the limit
        {100, 100, 102, 102, false},   // the step is limited
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.value) << " at " << c.exposure);
        StepsFpga fresh;
        Done seen;
        fresh.SetDoAE(1, &Record, &seen);
        fresh.m_CapInfo.Exposure = static_cast<DWORD>(c.exposure);
        std::vector<BYTE> frame = Flat(c.value);
        EXPECT_EQ(fresh.AutoExposureRegionStep(kWidth, kHeight, frame.data(), false, c.limit),
                  c.next != c.exposure);
        EXPECT_EQ(static_cast<int>(fresh.m_CapInfo.Exposure), c.next);
        EXPECT_EQ(seen.calls, c.ends ? 1 : 0);
        if (c.ends) {
            EXPECT_EQ(seen.value1, c.next);
            EXPECT_EQ(seen.value2, 0);
        }
    }
}

TEST_F(FpgaImageStepsTest, RunStepsEverySecondCallAndEndsOnItsThirtyFirstMeasuredCall)
{
    core.m_CapInfo.Exposure = 1;
    std::vector<BYTE> frame = Flat(100);
    for (int call = 1; call <= 30; ++call) {
        EXPECT_TRUE(MeasuredPair(frame));
        ASSERT_EQ(done.calls, 0) << call;
    }
    EXPECT_EQ(Exposure(), 31); // single rows up to 20, then 5 % steps truncated: 21, ..., 31
    const int before = Exposure();
    EXPECT_TRUE(MeasuredPair(frame));
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.value1, Exposure());
    EXPECT_GT(Exposure(), before);
    // A new run starts with the next measured call.
    EXPECT_TRUE(MeasuredPair(frame));
    EXPECT_EQ(done.calls, 1);
}

TEST_F(FpgaImageStepsTest, EndOfARunStoresTheTimeAndReportsIt)
{
    core.m_nExposureUnit = 1;
    core.m_CapInfo.Exposure = 100;
    std::vector<BYTE> frame = Flat(180);
    EXPECT_FALSE(MeasuredPair(frame));
    EXPECT_EQ(core.m_nExposureTime, core.ExposureToTime(100));
    EXPECT_EQ(done.value1, core.ExposureToTime(100));
}

// The region (8, 8)..(24, 24) of the picture is read at columns 42..55 and rows 26..39 of the
// frame: only there does the frame hold a level inside the band.
TEST_F(FpgaImageStepsTest, RegionIsReadTurnedAndThenCleared)
{
    core.SetDoAEInRegion(1, &Record, &done, 8, kHeight - 8, 24, kHeight - 24);
    std::vector<BYTE> frame = Flat(0);
    for (int y = 26; y < 40; ++y) {
        std::fill_n(frame.begin() + y * kWidth + 42, 14, BYTE{180});
    }
    core.m_CapInfo.Exposure = 100;
    EXPECT_FALSE(MeasuredPair(frame));
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(core.Exposure().GetRegion().IsNone());
    // Without a region the dark frame around it steps up.
    EXPECT_TRUE(MeasuredPair(frame));
    EXPECT_EQ(Exposure(), 105);
}

TEST_F(FpgaImageStepsTest, MarkerAddsToItsBlockOnly)
{
    constexpr int w = 128;
    constexpr int h = 120;
    std::vector<BYTE> frame(w * h, 200);
    core.m_CapInfo.Exposure = 100;
    core.AutoExposureRegionStep(w, h, frame.data(), true, 10000);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = y >= h - 100 && y < h - 50 && x >= 50 && x < 100;
            ASSERT_EQ(frame[y * w + x], inside ? BYTE{44} : BYTE{200}) << x << "," << y;
        }
    }
    // A frame of fewer than 100 rows carries no mark.
    std::vector<BYTE> low(w * 99, 200);
    core.AutoExposureRegionStep(w, 99, low.data(), true, 10000);
    core.AutoExposureRegionStep(w, 99, low.data(), true, 10000);
    EXPECT_EQ(std::count(low.begin(), low.end(), BYTE{200}), w * 99);
}

// Regions set for a large present frame and steps run on small frames read only the frame.
TEST_F(FpgaImageStepsTest, RegionsReachingPastTheFrameStayInside)
{
    core.m_nOutWidth = 4000;
    core.m_nOutHeight = 3000;
    const int regions[][4] = {{0, 0, 4000, 3000}, {3990, 10, 4000, 2990}, {1, 2999, 3, 2997}};
    for (const auto& r : regions) {
        for (int size : {2, 3, 5, 16}) {
            std::vector<BYTE> frame(static_cast<size_t>(size) * size, 90);
            core.SetDoAEInRegion(1, &Record, &done, r[0], r[1], r[2], r[3]);
            core.m_CapInfo.Exposure = 100;
            core.AutoExposureRegionStep(size, size, frame.data(), true, 10000);
            core.AutoExposureRegionStep(size, size, frame.data(), true, 10000);
            core.SetDoAWBInRegion(1, &Record, &done, r[0], r[1], r[2], r[3]);
            core.ComputeRegionStatistics(frame.data(), size, size);
            EXPECT_LE(Exposure(), 105);
        }
    }
}

// Sites of the family's phase: red at odd columns of even rows, blue at even columns of odd rows.
std::vector<BYTE> Sites(int width, int height, BYTE red, BYTE green, BYTE blue)
{
    std::vector<BYTE> frame(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool evenRow = y % 2 == 0;
            const bool oddColumn = x % 2 == 1;
            frame[y * width + x] = evenRow && oddColumn     ? red
                                   : !evenRow && !oddColumn ? blue
                                                            : green;
        }
    }
    return frame;
}

TEST_F(FpgaImageStepsTest, WhiteBalanceTablesScaleToTheLargestMeanAndStopAt255)
{
    core.SetDoAWB(1, &Record, &done);
    const std::vector<BYTE> frame = Sites(kWidth, kHeight, 200, 100, 50);
    core.ComputeRegionStatistics(frame.data(), kWidth, kHeight);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(core.GainTable(0)[i], i);
        EXPECT_EQ(core.GainTable(1)[i], std::min(2 * i, 255));
        EXPECT_EQ(core.GainTable(2)[i], std::min(4 * i, 255));
    }
    EXPECT_EQ(done.calls, 1);
}

TEST_F(FpgaImageStepsTest, BlackFrameGivesIdentityTables)
{
    const std::vector<BYTE> bright = Sites(kWidth, kHeight, 200, 100, 50);
    core.ComputeRegionStatistics(bright.data(), kWidth, kHeight);
    ASSERT_EQ(core.GainTable(2)[10], 40);
    const std::vector<BYTE> black(kWidth * kHeight, 0);
    core.ComputeRegionStatistics(black.data(), kWidth, kHeight);
    for (int channel = 0; channel < 3; ++channel) {
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(core.GainTable(channel)[i], i) << channel;
        }
    }
}

// The white-balance region is read turned like the AE region: only its turned cells are grey.
TEST_F(FpgaImageStepsTest, WhiteBalanceReadsTheTurnedRegion)
{
    std::vector<BYTE> frame = Sites(kWidth, kHeight, 200, 100, 50);
    for (int y = 26; y < 40; ++y) {
        std::fill_n(frame.begin() + y * kWidth + 42, 14, BYTE{120});
    }
    core.SetDoAWBInRegion(1, &Record, &done, 8, kHeight - 8, 24, kHeight - 24);
    core.ComputeRegionStatistics(frame.data(), kWidth, kHeight);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(core.GainTable(channel)[100], 100) << channel;
    }
    EXPECT_TRUE(core.Exposure().GetRegion().IsNone());
}

// Each pass (every fifth call) leaves the colour gains to the gain writer, which sends red,
// green, green and blue; the settings' gain bytes are not the balance's.
TEST(FpgaHardwareWhiteBalanceTest, PassesSendTheColourGainsAndLeaveTheGainBytes)
{
    using exposure::test::Bgr;
    using protocol::FpgaRegisterEntry;
    testsupport::TempDir folder;
    pixlynx::models::test::Exposed<StepsFpga> core;
    core.SetDeviceType(11);
    core.Exposure().SetPresetFolder(folder.WideFolder());
    core.m_CapInfo.Gain[0] = core.m_CapInfo.Gain[1] = core.m_CapInfo.Gain[2] = 30;
    Done done;
    ASSERT_EQ(core.SetDoAWB(1, &Record, &done), kOk);
    const std::vector<BYTE> before = Bgr(64, 48, 50, 100, 150);
    const std::vector<BYTE> after = Bgr(64, 48, 60, 100, 140);
    // The gains each pass sends: the start, red and blue one up, the secant step.
    const std::vector<std::vector<FpgaRegisterEntry>> passes = {
        {{8, 45}, {8, 43}, {8, 46}, {8, 44}},
        {{9, 45}, {8, 43}, {8, 46}, {9, 44}},
        {{13, 45}, {8, 43}, {8, 46}, {12, 44}},
    };
    for (size_t pass = 0; pass < passes.size(); ++pass) {
        SCOPED_TRACE(pass);
        for (int call = 0; call < 5; ++call) {
            std::vector<BYTE> frame = pass < 2 ? before : after;
            EXPECT_FALSE(core.DoHardwareWhiteBalance(frame.data(), 64, 48, 20));
        }
        core.DrainWritesForTesting();
        ASSERT_EQ(core.sent.size(), 1u);
        const auto list = protocol::DecodeFpgaSettings(core.sent[0]);
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(std::vector<FpgaRegisterEntry>(list->entries.begin(),
                                                 list->entries.begin() + list->count),
                  passes[pass]);
        core.sent.clear();
    }
    std::vector<BYTE> frame = after;
    EXPECT_TRUE(core.DoHardwareWhiteBalance(frame.data(), 64, 48, 20));
    EXPECT_EQ(core.m_CapInfo.Gain[0], 30);
    EXPECT_EQ(core.m_CapInfo.Gain[2], 30);
    EXPECT_EQ(GetPrivateProfileIntW(L"AWB11", L"RValue", -1, core.Exposure().PresetPath().c_str()),
              13);
}

// Frames of 2 and 4 rows: each raw row pair becomes two equal output rows, bottom-up, from the
// family's cells (red at odd columns of even rows, blue at even columns of odd rows).
TEST(FpgaLowFrameTest, FramesOfTwoAndFourRowsTakeTheFastDemosaic)
{
    constexpr int w = 8;
    for (int h : {2, 4}) {
        SCOPED_TRACE(h);
        std::vector<BYTE> raw = Sites(w, 2, 200, 100, 50);
        if (h == 4) {
            const std::vector<BYTE> dark = Sites(w, 2, 20, 10, 5);
            raw.insert(raw.end(), dark.begin(), dark.end());
        }
        std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3, 0);
        StepsFpga core;
        ASSERT_EQ(core.RawToRgb(w, h, rgb.data(), raw.data(), 16, 0), kOk);
        for (int y = 0; y < h; ++y) {
            const bool first = y >= h - 2; // raw rows 0 and 1
            for (int x = 0; x + 1 < w; ++x) {
                const BYTE* pixel = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                EXPECT_EQ(pixel[0], first ? 50 : 5) << x << "," << y;
                EXPECT_EQ(pixel[1], first ? 100 : 10) << x << "," << y;
                EXPECT_EQ(pixel[2], first ? 200 : 20) << x << "," << y;
            }
        }
    }
}

// The end of a calibration restores the saved window and exposure and sends them.
TEST(FpgaCalibrationTest, EndOfACalibrationSendsTheRestoredSettings)
{
    pixlynx::models::test::Exposed<StepsFpga> core;
    core.m_CapInfo.Width = 640;
    core.m_CapInfo.Height = 480;
    core.m_CapInfo.Exposure = 300;
    pipeline::DefectFrameActions save;
    save.saveCaptureSettings = true;
    core.ApplyDefectActions(save);
    core.m_CapInfo.Exposure = 50;
    ASSERT_TRUE(core.Exposure().Settings().WaitIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(core.sent.empty());
    pipeline::DefectFrameActions restore;
    restore.restoreCaptureSettings = true;
    core.ApplyDefectActions(restore);
    ASSERT_TRUE(core.Exposure().Settings().WaitIdle(std::chrono::seconds(10)));
    ASSERT_FALSE(core.sent.empty());
    const auto list = protocol::DecodeFpgaSettings(core.sent.back());
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->width, 640);
    EXPECT_EQ(list->height, 480);
    EXPECT_EQ(core.m_CapInfo.Exposure, 300u);
}

} // namespace
} // namespace pixlynx::device::test
