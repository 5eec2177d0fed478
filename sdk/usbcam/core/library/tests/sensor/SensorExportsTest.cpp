// Pixlynx through its exports on the default simulated camera, whose frames show the test chart
// through the sensor: the picture follows exposure and gain, the software auto exposure and
// white balance reach their targets on it, and trigger mode sends one frame per soft trigger.
#include "FrameCounter.h"
#include "LibraryFixture.h"

#include "CameraTable.h"

#include "device/DeviceHooks.h"

#include "usbsim/TestChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pixlynx::library::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 20s;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The frames reaching the frame callback. Thread-safe.
double Mean(const std::vector<BYTE>& frame, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            sum += frame[static_cast<size_t>(y) * kWidth + x];
        }
    }
    return sum / (double(x1 - x0) * (y1 - y0));
}

double FrameMean(const std::vector<BYTE>& frame)
{
    return Mean(frame, 0, 0, kWidth, kHeight);
}

// The window the base auto exposure measures: the middle half in both directions.
double MiddleMean(const std::vector<BYTE>& frame)
{
    return Mean(frame, kWidth / 4, kHeight / 4, kWidth - kWidth / 4, kHeight - kHeight / 4);
}

double SaturatedShare(const std::vector<BYTE>& frame)
{
    return double(std::count(frame.begin(), frame.end(), BYTE{255})) / frame.size();
}

// The mean levels above the sensor's black sample double while at most a sliver of the picture
// (the sequence mark) saturates; past that the mean falls behind, until most of the frame is
// white.
void ExpectDoublingUntilSaturation(const std::vector<std::vector<BYTE>>& frames, double black)
{
    bool saturating = false;
    for (size_t i = 1; i < frames.size(); ++i) {
        const double ratio = (FrameMean(frames[i]) - black) / (FrameMean(frames[i - 1]) - black);
        saturating = saturating || SaturatedShare(frames[i]) > 0.01;
        if (!saturating) {
            EXPECT_NEAR(ratio, 2.0, 0.06) << "doubling " << i;
        } else {
            EXPECT_LT(ratio, 1.9) << "doubling " << i << ": parts of the picture saturate";
        }
    }
    EXPECT_TRUE(saturating);
    EXPECT_GT(SaturatedShare(frames.back()), 0.5) << "most of the frame is white at last";
}

class SensorExportsTest : public LibraryFixture {
protected:
    // The default camera, opened at 640 x 480.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The library's own poll waits (5 and 10 ms) run for real, so that a frame the camera
        // is about to send is not given up on; its long fixed waits cost nothing.
        pixlynx::device::SetSleepForTesting([](DWORD milliseconds) {
            if (milliseconds <= 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            }
        });
        // Frames one at a time, as the test lets them go (Config: manual pacing).
        sim = Plug(Config());
        camera = Open(1);
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(QM_SetFrameCallBack(camera, FrameCounter::OnFrame, &counter), 0);
    }

    CBaseDevice& Device() { return *Cameras().Find(camera).device; }
    // The sample a dark pixel of the camera reads.
    double Black() const { return 255.0 * usbsim::ModelOf(*sim)->Sensor().blackLevel; }

    void SetExposureAndGain(DWORD exposure, BYTE gain)
    {
        CapInfo info = Vga();
        info.Exposure = exposure;
        info.Gain[0] = info.Gain[1] = info.Gain[2] = gain;
        ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
    }

    // One raw frame taken straight from the stream.
    std::vector<BYTE> RawFrame()
    {
        std::vector<BYTE> frame(size_t{kWidth} * kHeight);
        BYTE* raw = frame.data();
        sim->AllowFrames(1);
        EXPECT_EQ(QM_GetRawFrame(camera, &raw), 0);
        return frame;
    }

    // Lets the camera send one frame of the live view and waits until the view has shown it
    // and the settings an adjustment re-sent for it have reached the camera, so the next frame
    // is of those settings; false on time-out.
    bool NextFrame()
    {
        const int before = counter.Frames();
        sim->AllowFrames(1);
        if (counter.WaitUntil([&](int frames) { return frames > before; }) < 0) {
            return false;
        }
        // The frame callback comes early in the display step, which holds the frame lock.
        std::lock_guard settled(Device().FrameLock());
        return Device().Exposure().Settings().WaitIdle(kWait);
    }

    // The mean blue, green and red of a sensor area in the RGB picture of the live view (a
    // bottom-up 24-bit frame of the window at offset 0), within a margin of 8 pixels.
    std::array<double, 3> PictureMeans(const usbsim::ChartArea& area)
    {
        std::vector<BYTE> rgb(size_t{kWidth} * kHeight * 3);
        BYTE* raw = nullptr;
        EXPECT_EQ(QM_GetRgbFrameNow(camera, &raw, rgb.data(), 0), 0);
        std::array<double, 3> sums{};
        int count = 0;
        for (int y = area.top + 8; y < std::min(area.bottom, kHeight) - 8; ++y) {
            const BYTE* row = rgb.data() + size_t(kHeight - 1 - y) * kWidth * 3;
            for (int x = area.left + 8; x < std::min(area.right, kWidth) - 8; ++x, ++count) {
                for (int c = 0; c < 3; ++c) {
                    sums[c] += row[3 * x + c];
                }
            }
        }
        EXPECT_GT(count, 0);
        for (double& sum : sums) {
            sum /= std::max(count, 1);
        }
        return sums;
    }

    // Starts the live view with one-shot auto exposure from an exposure; the frames it took to
    // end, or -1 when it had not ended after limit frames.
    int RunAutoExposure(DWORD exposure, int limit)
    {
        SetExposureAndGain(exposure, 16);
        EXPECT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
        EXPECT_EQ(QM_SetDoAE(camera, 1, 0, FrameCounter::OnAdjusted, &counter), 0);
        int frames = 0;
        while (Device().IsAutoExposureActive() && frames < limit && NextFrame()) {
            ++frames;
        }
        EXPECT_EQ(QM_StopView(camera), 0);
        return Device().IsAutoExposureActive() ? -1 : frames;
    }

    std::shared_ptr<platform::usb::SimCamera> sim;
    HANDLE camera = nullptr;
    FrameCounter counter;
};

TEST_F(SensorExportsTest, DoublingTheExposureDoublesTheMeanLevelUntilSaturation)
{
    std::vector<std::vector<BYTE>> frames;
    for (DWORD exposure = 100; exposure <= 3200; exposure *= 2) {
        SetExposureAndGain(exposure, 16);
        frames.push_back(RawFrame());
    }
    ExpectDoublingUntilSaturation(frames, Black());
}

TEST_F(SensorExportsTest, DoublingTheGainDoublesTheMeanLevelUntilSaturation)
{
    std::vector<std::vector<BYTE>> frames;
    // Gains of 64 and more reach the camera in the gain code; 95 is the highest.
    for (BYTE gain : {8, 16, 32, 64}) {
        SetExposureAndGain(200, gain);
        frames.push_back(RawFrame());
    }
    SetExposureAndGain(800, 64);
    frames.push_back(RawFrame());
    ExpectDoublingUntilSaturation(frames, Black());
}

// From far too dark and far too bright, the base auto exposure brings the middle of the picture
// to its target level (140) within a bounded number of frames, and then stops.
TEST_F(SensorExportsTest, AutoExposureConvergesFromTooDarkAndTooBright)
{
    constexpr double kTarget = 140.0;
    constexpr int kFrameBound = 120;
    for (DWORD start : {DWORD{10}, DWORD{2000}}) {
        SCOPED_TRACE(start);
        SetExposureAndGain(start, 16);
        const double before = MiddleMean(RawFrame());
        EXPECT_GT(std::abs(before - kTarget), kTarget / 2) << "the start is far off";
        const int frames = RunAutoExposure(start, kFrameBound);
        ASSERT_GE(frames, 0) << "the auto exposure had not ended after " << kFrameBound
                             << " frames";
        EXPECT_NEAR(MiddleMean(RawFrame()), kTarget, kTarget / 16);
        EXPECT_GT(counter.Adjustments(), 0);
    }
}

// The camera's colour response makes grey read unevenly; the software white balance over the
// chart, which is neutral as a whole, evens the grey steps out in the picture.
TEST_F(SensorExportsTest, WhiteBalanceOnTheChartBringsTheGreyStepsToEqualChannels)
{
    // Bright, with no part of the chart saturating but the small sequence mark.
    SetExposureAndGain(700, 8);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    const usbsim::TestChart chart(1280, 1024);
    ASSERT_TRUE(NextFrame());
    const std::array<double, 3> unbalanced = PictureMeans(chart.GreyStep(3));
    EXPECT_LT(unbalanced[2] / unbalanced[1], 0.9) << "red reads low before the balance";
    EXPECT_LT(unbalanced[0] / unbalanced[1], 0.9) << "and blue";

    ASSERT_EQ(QM_SetDoAWB(camera, 1, 0, FrameCounter::OnAdjusted, &counter), 0);
    for (int frames = 0; Device().IsAWBRunning() != 0; ++frames) {
        ASSERT_LT(frames, 10) << "the white balance did not end";
        ASSERT_TRUE(NextFrame());
    }
    EXPECT_EQ(counter.Adjustments(), 1);
    ASSERT_TRUE(NextFrame()); // a frame through the balanced tables
    for (int step : {2, 3}) {
        SCOPED_TRACE(step);
        const std::array<double, 3> grey = PictureMeans(chart.GreyStep(step));
        ASSERT_GT(grey[1], 20.0);
        EXPECT_NEAR(grey[2] / grey[1], 1.0, 0.05) << "red";
        EXPECT_NEAR(grey[0] / grey[1], 1.0, 0.05) << "blue";
    }
    EXPECT_EQ(QM_StopView(camera), 0);
}

TEST_F(SensorExportsTest, TriggerModeSendsExactlyOneFramePerSoftTrigger)
{
    ASSERT_EQ(QM_SetTriggerMode(camera, 1), 0);
    sim->AllowFrames(100); // the pacing holds nothing back: only the triggers do
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    constexpr int kTriggers = 5;
    for (int i = 1; i <= kTriggers; ++i) {
        EXPECT_EQ(counter.Frames(), i - 1) << "no frame before its trigger";
        ASSERT_EQ(QM_SoftTrigger(camera), 0);
        ASSERT_GE(counter.WaitUntil([&](int frames) { return frames >= i; }), 0) << i;
    }
    EXPECT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(counter.Frames(), kTriggers);
    EXPECT_EQ(usbsim::StateOf(*sim).triggersReceived, uint64_t{kTriggers});
    EXPECT_EQ(sim->Counters().framesStarted, uint64_t{kTriggers})
        << "the camera started no frame of its own";
    ASSERT_EQ(QM_SetTriggerMode(camera, 0), 0);
}

} // namespace
} // namespace pixlynx::library::test
