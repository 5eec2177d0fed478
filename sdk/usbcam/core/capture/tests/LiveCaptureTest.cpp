// The capture thread and the live view through the exports, against a simulated camera with
// manual frame pacing and an injected clock: callbacks, display throttle, frame rate, pause,
// digital gain and the frame requests with their return codes.
#include "CaptureFixture.h"

#include "capture/FrameTiming.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixlynx::capture::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

using LiveCaptureTest = CaptureFixture;

TEST_F(LiveCaptureTest, FramesReachBothCallbacksAtTheCameraRate)
{
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, Window(), 0), 0);
    // 40 frames per second on the injected clock; the rate is measured over the first second.
    for (int i = 0; i < 45; ++i) {
        DeliverFrame(25ms);
    }
    EXPECT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(log.Frames(), 45);
    EXPECT_EQ(log.UserDraws(), 45);
    float rate = 0;
    ASSERT_EQ(QM_GetFrameRate(camera, &rate), 0);
    EXPECT_NEAR(rate, 40.0f, 0.5f);
    // Frames 25 ms apart are all past the 10 ms display interval: every one is drawn.
    EXPECT_EQ(Device(camera).Display().DrawCount(), 45u);
}

TEST_F(LiveCaptureTest, TheDrawIsThrottledWhileEveryFrameIsProcessed)
{
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, Window(), 0), 0);
    // Frames 6 ms apart against the 10 ms interval: the first frame is drawn (the display flag
    // starts set), then every second one, 12 ms after the draw before.
    for (int i = 0; i < 20; ++i) {
        DeliverFrame(6ms);
    }
    EXPECT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(log.Frames(), 20);
    EXPECT_EQ(log.UserDraws(), 20);
    EXPECT_EQ(Device(camera).Display().DrawCount(), 11u);
    // With the video hidden nothing more is drawn; the callbacks go on.
    log.SetCopyBytes(0);
    ASSERT_EQ(QM_SetShowVideo(camera, 0), 0);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, Window(), 0), 0);
    ASSERT_EQ(QM_SetShowVideo(camera, 0), 0);
    for (int i = 0; i < 4; ++i) {
        DeliverFrame(25ms);
    }
    EXPECT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(Device(camera).Display().DrawCount(), 11u);
}

TEST(DisplayThrottleTest, DrawsOnlyAfterMoreThanTheInterval)
{
    struct Case {
        DWORD step;
        int interval;
        int drawnOfTwelve;
    };
    for (const Case& c : {Case{5, 10, 4}, Case{6, 10, 6}, Case{11, 10, 12}, Case{10, 33, 3}}) {
        DisplayThrottle throttle;
        throttle.Start(1000);
        int drawn = 0;
        for (int i = 1; i <= 12; ++i) {
            drawn += throttle.Due(1000 + c.step * i, c.interval) ? 1 : 0;
        }
        EXPECT_EQ(drawn, c.drawnOfTwelve) << "step " << c.step << ", interval " << c.interval;
    }
}

TEST(FrameRateMeterTest, CountsFramesPerTransferForLineFrames)
{
    FrameRateMeter meter;
    meter.Start(0);
    for (int i = 1; i <= 21; ++i) {
        meter.Count(static_cast<DWORD>(50 * i), 2, 100);
    }
    // 21 transfers in 1050 ms, each of 100 two-line frames.
    EXPECT_NEAR(meter.Rate(), 2000.0f, 0.5f);
}

TEST_F(LiveCaptureTest, PauseStopsTheCallbacksUntilItIsCleared)
{
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    DeliverFrame(25ms);
    ASSERT_EQ(QM_VideoPause(camera, 1), 0);
    sim->AllowFrames(1);
    // The paused thread takes the frame and keeps it; no callback comes for it.
    EXPECT_FALSE(log.WaitForFrames(2, 300ms));
    ASSERT_EQ(QM_VideoPause(camera, 0), 0);
    EXPECT_TRUE(log.WaitForFrames(2));
    EXPECT_EQ(QM_StopView(camera), 0);
}

TEST_F(LiveCaptureTest, BinZoomTakesZeroToThree)
{
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    for (int zoom : {4, -1}) {
        EXPECT_EQ(QM_SetBinZoom(camera, zoom), -1) << zoom;
    }
    EXPECT_EQ(QM_SetBinZoom(camera, 2), 0);
    // Two doublings: 70 -> 140 -> 255, 30 -> 120.
    BYTE raw[16] = {70, 30, 0, 127, 128, 255, 1, 2, 70, 30, 0, 127, 128, 255, 1, 2};
    for (int i = 0; i < 2; ++i) {
        CBaseDevice::AddSaturate8(raw, raw, sizeof(raw));
    }
    EXPECT_EQ(raw[0], 255);
    EXPECT_EQ(raw[1], 120);
    EXPECT_EQ(QM_SetBinZoom(reinterpret_cast<HANDLE>(0x7777), 1), 1);
}

TEST_F(LiveCaptureTest, RgbFrameCodes)
{
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    std::vector<BYTE> rgb(kWidth * kHeight * 3);
    BYTE* raw = nullptr;
    EXPECT_EQ(QM_GetRgbFrame(reinterpret_cast<HANDLE>(0x7777), &raw, rgb.data(), 1), 1);
    EXPECT_EQ(QM_GetRgbFrame(camera, &raw, nullptr, 1), 6);
    // Without frames the driver refuses every request at once: 32 after 200 refusals.
    EXPECT_EQ(QM_GetRgbFrame(camera, &raw, rgb.data(), 1), 32);
    Device(camera).SetLost(TRUE);
    EXPECT_EQ(QM_GetRgbFrame(camera, &raw, rgb.data(), 1), 4);
    Device(camera).SetLost(FALSE);
    ASSERT_EQ(QM_SetTriggerMode(camera, 1), 0);
    raw = nullptr;
    EXPECT_EQ(QM_GetRgbFrame(camera, &raw, rgb.data(), 1), 10);
    ASSERT_EQ(QM_SetTriggerMode(camera, 0), 0);
}

TEST_F(LiveCaptureTest, TriggerModeSwitchedDuringAViewRefusesFrameRequestsOnly)
{
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    std::vector<BYTE> rgb(kWidth * kHeight * 3);
    BYTE* raw = nullptr;
    DeliverFrame(25ms);
    ASSERT_EQ(QM_SetTriggerMode(camera, 1), 0);
    EXPECT_EQ(QM_GetRgbFrame(camera, &raw, rgb.data(), 0), 10);
    // The capture thread goes on with the triggered frames.
    DeliverTriggeredFrame(25ms);
    ASSERT_EQ(QM_SetTriggerMode(camera, 0), 0);
    DeliverFrame(25ms);
    EXPECT_EQ(QM_GetRgbFrame(camera, &raw, rgb.data(), 0), 0);
    EXPECT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(log.Frames(), 3);
}

TEST_F(LiveCaptureTest, ADirectRgbFrameComesTopRowFirst)
{
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    std::vector<BYTE> rgb(kWidth * kHeight * 3);
    BYTE* raw = nullptr;
    sim->AllowFrames(1);
    ASSERT_EQ(QM_GetRgbFrame(camera, &raw, rgb.data(), 1), 0);
    EXPECT_EQ(raw, rgb.data());
    const BYTE* output = Device(camera).OutputRgb();
    const size_t row = kWidth * 3;
    for (int y : {0, 1, kHeight / 2, kHeight - 1}) {
        EXPECT_EQ(0, std::memcmp(rgb.data() + y * row, output + (kHeight - 1 - y) * row, row))
            << "row " << y;
    }
    // The stream was started and stopped around the request.
    EXPECT_EQ(usbsim::StateOf(*sim).runState, 254);
}

TEST_F(LiveCaptureTest, LiveRgbFrameWaitsForTheNextProcessedFrame)
{
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    std::vector<BYTE> rgb(kWidth * kHeight * 3);
    BYTE* raw = nullptr;
    DeliverFrame(25ms);
    ASSERT_EQ(QM_GetRgbFrame(camera, &raw, rgb.data(), 0), 0);
    EXPECT_EQ(0, std::memcmp(rgb.data(), Device(camera).OutputRgb(), rgb.size()));
    // The frame was taken: a second request in the same frame period finds none.
    EXPECT_EQ(QM_GetRgbFrame(camera, &raw, rgb.data(), 0), -1);
    // The copy of the current frame does not wait.
    EXPECT_EQ(QM_GetRgbFrameNow(camera, &raw, rgb.data(), 0), 0);
    EXPECT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    EXPECT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    EXPECT_EQ(QM_StopView(camera), 0);
}

} // namespace
} // namespace pixlynx::capture::test
