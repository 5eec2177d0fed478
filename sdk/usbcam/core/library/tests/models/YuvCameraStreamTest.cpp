// The YUV camera through the exports while it streams: the host's setters (capture record,
// blanking, global gain, colour-adjust filter, colour mode, tone, white balance and exposure
// switches, software HDR, crop window) on the host's thread while the capture thread converts
// frames, runs the chroma white balance and the exposure steps, and the settings thread re-sends.
#include "FpgaStreamFixture.h"

#include "models/CQM130SC_YUV.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace pixlynx::library::test {
namespace {

constexpr uint16_t kYuvProduct = 0x00F0;
constexpr std::chrono::milliseconds kFrameGap{500};

using YuvCameraStreamTest = FpgaStreamFixture;

TEST_F(YuvCameraStreamTest, SettersWhileFramesStream)
{
    OpenModel(kYuvProduct);
    ASSERT_NE(dynamic_cast<CQM130SC_YUV*>(&Device()), nullptr);
    ASSERT_EQ(QM_SetDoAE(camera, 1, 0, nullptr, nullptr), 0);
    ASSERT_EQ(QM_SetDoAWB(camera, 1, 0, nullptr, nullptr), 0);
    ASSERT_EQ(QM_StartView(camera, L"Yuv", 0, 0, 0, 640, 480, nullptr, 0), 0);
    std::atomic<bool> done{false};
    // One frame at a time, each let through once the one before reached the callback. A colour
    // mode change restarts the capture, and a frame let through meanwhile may never come: after
    // a while without one, the next is let through.
    std::thread frames([&] {
        while (!done.load()) {
            const int before = counter.Frames();
            sim->AllowFrames(1);
            counter.WaitUntil([&](int n) { return n > before || done.load(); }, kFrameGap);
        }
    });
    for (int i = 0; i < 12; ++i) {
        CapInfo info = Vga();
        info.Exposure = static_cast<DWORD>(80 + 20 * i);
        info.Gain[0] = static_cast<BYTE>(10 + 9 * i);
        ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
        ASSERT_EQ(QM_SetHBlank(camera, 20 + i), 0);
        ASSERT_EQ(QM_SetVBlank(camera, 10 + i), 0);
        // The global gain of this camera.
        ASSERT_EQ(QM_SetSharpness(camera, i % 8), 0);
        ASSERT_EQ(QM_SetColorAdjust(camera, i % 3), 0);
        ASSERT_EQ(QM_SetParamColor(camera, i % 2 == 0 ? 0 : 2), 0);
        ASSERT_EQ(QM_SetContrastValue(camera, 12 + i), 0);
        ASSERT_EQ(QM_SetGamma(camera, 8 + i), 0);
        ASSERT_EQ(QM_SetSaturation(camera, 4 + i), 0);
        ASSERT_EQ(QM_SetShowAutoMark(camera, i & 1), 0);
        ASSERT_EQ(QM_SetHDR(camera, i & 1), 0);
        ASSERT_EQ(QM_SetMCResolution(camera, 8 * i, 4 * i, 320, 240), 0);
        ASSERT_EQ(QM_MCResolutionShow(camera, i & 1), 0);
        ASSERT_EQ(QM_SetDoAWB(camera, 1, 0, nullptr, nullptr), 0);
        ASSERT_EQ(QM_SetDoAE(camera, 1, 0, nullptr, nullptr), 0);
    }
    const int before = counter.Frames();
    EXPECT_GE(counter.WaitUntil([&](int n) { return n > before + 2; }), 0);
    done = true;
    frames.join();
    EXPECT_EQ(QM_StopView(camera), 0);
    CloseModel();
}

} // namespace
} // namespace pixlynx::library::test
