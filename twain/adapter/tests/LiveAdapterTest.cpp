// The adapter over its own copy of the camera library, on the default simulated camera: the
// camera opens, its live picture reaches the preview window, parameters reach the camera, a
// grab hands over the library's frame, and the library's callbacks reach the dialog only on the
// adapter's thread (this test program also runs under ThreadSanitizer).
#include "AdapterFixture.h"
#include "CCameraBoundary.h"
#include "ForwardingCameraLibrary.h"

#include "testsupport/MessagePump.h"
#include "usb/SimBus.h"
#include "usbsim/CameraModel.h"
#include "user/WindowImage.h"

#include "win32/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

namespace pixtwain::test {
namespace {

using namespace std::chrono_literals;
constexpr auto kWait = 10s;

// The camera the bus plugs in when no settings name one.
const bool kDefaultCamera = [] {
    unsetenv("LUMIVUE_USB_CAMERAS");
    return true;
}();

// The real library, keeping a copy of each converted frame it hands out.
class FrameCopyingLibrary final : public ForwardingCameraLibrary {
public:
    FrameCopyingLibrary() : ForwardingCameraLibrary(CCameraBoundary::Instance()) {}

    int QM_GetRgbFrame(HANDLE camera, CapInfo* frameRecord, BYTE* rgb, int bottomUp) override
    {
        const int code =
            ForwardingCameraLibrary::QM_GetRgbFrame(camera, frameRecord, rgb, bottomUp);
        std::lock_guard lock(m_lock);
        const size_t bytes = static_cast<size_t>(frameRecord->Width) * frameRecord->Height * 3;
        m_frames.emplace_back(rgb, rgb + (code == 0 ? bytes : 0));
        return code;
    }
    std::vector<std::vector<BYTE>> Frames() const
    {
        std::lock_guard lock(m_lock);
        return m_frames;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::vector<BYTE>> m_frames;
};

class LiveAdapter : public AdapterFixture {
protected:
    void SetUp() override
    {
        SetCameraLibraryForTesting(&library);
        AdapterFixture::SetUp();
    }
    void TearDown() override
    {
        AdapterFixture::TearDown();
        SetCameraLibraryForTesting(nullptr);
    }

    static std::shared_ptr<platform::usb::SimCamera> Camera()
    {
        auto cameras = platform::usb::SimBus::Instance().Cameras();
        return cameras.empty() ? nullptr : cameras.front();
    }

    FrameCopyingLibrary library;
};

TEST_F(LiveAdapter, OpensTheDefaultCamera)
{
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->DeviceType(), 3);
    EXPECT_EQ(device->Settings().Width, 1280u);
    EXPECT_EQ(device->Settings().Height, 1024u);
    CapInfo stored;
    ASSERT_EQ(CCameraBoundary::Instance().QM_GetCapInfo(device->CameraHandle(), &stored), 0);
    EXPECT_EQ(stored.Width, 1280u);
    EXPECT_EQ(stored.Buffer, device->Settings().Buffer);
    Close();
    EXPECT_EQ(CCameraBoundary::Instance().QM_GetCapInfo(reinterpret_cast<HANDLE>(1), &stored), 1);
}

TEST_F(LiveAdapter, ThePreviewShowsTheCameraInThePreviewWindow)
{
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    device->StartPreview(0, 0, 800, 600);
    // A background is one colour; the camera's gradient gives many.
    const bool drawn = testsupport::PumpMessagesUntil(
        [&] {
            const QImage image = platform::user::CaptureWindowImage(PreviewWindow());
            std::set<QRgb> colours;
            for (int y = 0; y < image.height(); y += 37) {
                for (int x = 0; x < image.width(); x += 41) {
                    colours.insert(image.pixel(x, y) & 0xFFFFFF);
                }
            }
            return colours.size() >= 16;
        },
        kWait);
    EXPECT_TRUE(drawn) << "no picture reached the preview window";
    device->StopPreview();
}

TEST_F(LiveAdapter, ParametersReachTheCamera)
{
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    auto camera = Camera();
    ASSERT_NE(camera, nullptr);
    const uint64_t blocks = camera->Counters().commandBlocks;
    device->SetParam(TwainParamId::ResolutionIndex, 1);
    device->SetParam(TwainParamId::Exposure, 321);
    EXPECT_TRUE(camera->WaitUntil(
        [&](const platform::usb::CameraCounters& counters) {
            return counters.commandBlocks >= blocks + 2;
        },
        kWait));
    const usbsim::CameraState state = usbsim::StateOf(*camera);
    EXPECT_EQ(state.width, 800u);
    EXPECT_EQ(state.height, 600u);
    CapInfo stored;
    ASSERT_EQ(CCameraBoundary::Instance().QM_GetCapInfo(device->CameraHandle(), &stored), 0);
    EXPECT_EQ(stored.Exposure, 321u);
    EXPECT_EQ(stored.Width, 800u);
}

TEST_F(LiveAdapter, AGrabHandsOverTheLibrarysFrame)
{
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::ResolutionIndex, 0);
    const size_t bytes = 640u * 480u * 3u;
    std::vector<BYTE> destination(bytes);
    TwainFrameRequest request;
    request.Destination = destination.data();
    request.BytesToCopy = static_cast<DWORD>(bytes);
    ASSERT_TRUE(device->GrabFrame(&request));
    EXPECT_EQ(request.Width, 640u);
    EXPECT_EQ(request.Height, 480u);
    const std::vector<std::vector<BYTE>> frames = library.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(destination == frames[0]);
    // The raw frame the request copied into the settings' word 0 is the camera's own: the frame
    // of the sequence number in its first bytes, byte for byte.
    const BYTE* raw = device->Settings().Buffer;
    const uint32_t sequence = raw[0] | raw[1] << 8 | raw[2] << 16 | uint32_t{raw[3]} << 24;
    auto camera = Camera();
    ASSERT_NE(camera, nullptr);
    const std::vector<uint8_t> sent = usbsim::ModelOf(*camera)->RenderFrame(sequence);
    ASSERT_EQ(sent.size(), 640u * 480u);
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), raw)) << "frame " << sequence;
}

// Continuous auto exposure on the live stream: the timer asks the library for steps, the
// library reports from its capture thread, and the dialog hears of it on this thread only.
TEST_F(LiveAdapter, ExposureReportsReachTheDialogOnTheAdaptersThread)
{
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::ResolutionIndex, 0);
    device->StartPreview(0, 0, 640, 480);
    device->SetParam(TwainParamId::ContinuousAutoExposure, 1);
    device->SetParam(TwainParamId::AutoExposureOnce, 0);
    const bool reported = testsupport::PumpMessagesUntil(
        [&] {
            for (const ParamReport& report : Reports()) {
                if (report.id == static_cast<int>(TwainParamId::Exposure)) {
                    return true;
                }
            }
            return false;
        },
        kWait);
    EXPECT_TRUE(reported) << "no exposure report came";
    device->SetParam(TwainParamId::ContinuousAutoExposure, 0);
    device->StopPreview();
    for (const ParamReport& report : Reports()) {
        EXPECT_EQ(report.thread, GetCurrentThreadId()) << "report " << report.id;
    }
    EXPECT_EQ(LOWORD(Get(device, TwainParamId::Exposure)), device->Settings().Exposure);
    Close();
}

} // namespace
} // namespace pixtwain::test
