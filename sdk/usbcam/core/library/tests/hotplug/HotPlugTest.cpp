// Hot-plug and power events through the exports against simulated cameras: the message thread
// marks an unplugged camera lost, reopens it when the same device instance comes back (on any
// port), and restarts a stream after a resume from suspend.
#include "LibraryFixture.h"

#include "protocol/Qm900Block.h"

#include "CameraTable.h"
#include "HotPlug.h"

#include "win32/winuser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace pixlynx::library::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 10s;
constexpr WPARAM kPbtApmResumeSuspend = 7;
constexpr WPARAM kPbtApmSuspend = 4;

struct Event {
    int event;
    HANDLE camera;
};

// What the device-event and frame callbacks saw. Thread-safe.
class Recorder {
public:
    static int CALLBACK OnDeviceEvent(int event, HANDLE camera, void* context)
    {
        auto* self = static_cast<Recorder*>(context);
        std::lock_guard lock(self->m_lock);
        self->m_events.push_back({event, camera});
        self->m_changed.notify_all();
        return 0;
    }
    static int CALLBACK OnFrame(BYTE* /*frame*/, int /*zero*/, void* context)
    {
        auto* self = static_cast<Recorder*>(context);
        std::lock_guard lock(self->m_lock);
        ++self->m_frames;
        self->m_changed.notify_all();
        return 0;
    }

    bool WaitForEvents(size_t count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kWait, [&] { return m_events.size() >= count; });
    }
    bool WaitForFrames(int count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kWait, [&] { return m_frames >= count; });
    }
    std::vector<Event> Events() const
    {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    int Frames() const
    {
        std::lock_guard lock(m_lock);
        return m_frames;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
    int m_frames = 0;
};

class HotPlugTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        MessageWindow().Start();
        ASSERT_NE(MessageWindow().Window(), nullptr);
        ASSERT_TRUE(MessageWindow().Notifying());
    }
    void TearDown() override
    {
        LibraryFixture::TearDown();
        // No removal may still run when the test ends.
        for (const auto& camera : pulled) {
            EXPECT_TRUE(WaitRemoved(camera));
        }
        MessageWindow().Stop();
        EXPECT_EQ(MessageWindow().Window(), nullptr);
        EXPECT_EQ(LostCameraCount(), 0);
    }

    HANDLE OpenWatched(int index)
    {
        HANDLE camera = Open(index);
        if (camera != nullptr) {
            EXPECT_EQ(QM_SetDeviceEvent(camera, Recorder::OnDeviceEvent, &recorder), 0);
        }
        return camera;
    }
    // Opens the camera at position 1, starts its live view without a window and lets frames
    // through until the frame callback has seen them; null when that failed.
    HANDLE OpenStreaming(platform::usb::SimCamera& sim, int frames)
    {
        HANDLE camera = OpenWatched(1);
        if (camera == nullptr || QM_SetFrameCallBack(camera, Recorder::OnFrame, &recorder) != 0 ||
            QM_StartView(camera, L"Camlora", 0, 0, 0, 640, 480, nullptr, 0) != 0) {
            return nullptr;
        }
        sim.AllowFrames(static_cast<uint32_t>(frames));
        return recorder.WaitForFrames(frames) ? camera : nullptr;
    }
    // Pulls the camera out; its plug entry leaves the fixture's list (it is gone).
    void Pull(const std::shared_ptr<platform::usb::SimCamera>& camera)
    {
        platform::usb::SimBus::Instance().Unplug(camera);
        std::erase(cameras, camera);
        pulled.push_back(camera);
    }
    int IsMoved(HANDLE camera)
    {
        int lost = -1;
        EXPECT_EQ(QM_GetIsMoved(camera, &lost), 0);
        return lost;
    }
    static bool WaitRemoved(const std::shared_ptr<platform::usb::SimCamera>& camera)
    {
        return platform::wdm::WaitForDeviceState(camera->Device(),
                                                 platform::wdm::DeviceState::Removed, kWait);
    }

    Recorder recorder;
    std::vector<std::shared_ptr<platform::usb::SimCamera>> pulled;
};

TEST_F(HotPlugTest, UnplugWhileOpenReportsTheLossAndFreesTheDevice)
{
    auto sim = Plug();
    HANDLE camera = OpenWatched(1);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(IsMoved(camera), 0);
    Pull(sim);
    ASSERT_TRUE(recorder.WaitForEvents(1));
    const std::vector<Event> events = recorder.Events();
    EXPECT_EQ(events[0].event, 0);
    EXPECT_EQ(events[0].camera, camera);
    EXPECT_EQ(IsMoved(camera), 1);
    EXPECT_EQ(LostCameraCount(), 1);
    BYTE rgb[16];
    BYTE* raw = rgb;
    EXPECT_EQ(QM_GetRgbFrame(camera, &raw, rgb, 0), 4);
    // The driver handle was closed, so the system could finish removing the device.
    EXPECT_TRUE(WaitRemoved(sim));
    // The host can still close the lost camera.
    Close(camera);
    EXPECT_EQ(LostCameraCount(), 0);
}

TEST_F(HotPlugTest, UnplugWhileStreamingEndsTheThreadAndReplugRestartsIt)
{
    auto config = Config();
    auto sim = Plug(config);
    HANDLE camera = OpenStreaming(*sim, 2);
    ASSERT_NE(camera, nullptr);
    Pull(sim);
    ASSERT_TRUE(recorder.WaitForEvents(1));
    EXPECT_EQ(recorder.Events()[0].event, 0);
    auto device = Cameras().Find(camera).device;
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsCapturing());
    EXPECT_TRUE(device->IsViewing());
    EXPECT_EQ(device->GetDriverHandle(), nullptr);
    const int framesWhileLost = recorder.Frames();
    ASSERT_TRUE(WaitRemoved(sim));

    auto again = Plug(config);
    ASSERT_TRUE(recorder.WaitForEvents(2));
    EXPECT_EQ(recorder.Events()[1].event, 1);
    EXPECT_EQ(recorder.Events()[1].camera, camera);
    EXPECT_EQ(IsMoved(camera), 0);
    EXPECT_EQ(recorder.Frames(), framesWhileLost);
    // The stream runs again on the reopened camera, with the settings it had.
    EXPECT_EQ(usbsim::StateOf(*again).width, 640u);
    EXPECT_EQ(usbsim::StateOf(*again).height, 480u);
    again->AllowFrames(2);
    EXPECT_TRUE(recorder.WaitForFrames(framesWhileLost + 2));
    EXPECT_EQ(QM_StopView(camera), 0);
}

// The camera comes back behind another one, so it is found at another position and path of the
// list; the host's handle keeps working.
TEST_F(HotPlugTest, ReplugOnAnotherPortRestoresTheCamera)
{
    auto configA = Config();
    auto simA = Plug(configA);
    auto simB = Plug();
    HANDLE a = OpenWatched(1);
    HANDLE b = OpenWatched(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Pull(simA);
    ASSERT_TRUE(recorder.WaitForEvents(1));
    EXPECT_EQ(recorder.Events()[0].camera, a);
    EXPECT_EQ(IsMoved(b), 0);
    ASSERT_TRUE(WaitRemoved(simA));

    auto backA = Plug(configA);
    ASSERT_TRUE(recorder.WaitForEvents(2));
    const Event back = recorder.Events()[1];
    EXPECT_EQ(back.event, 1);
    EXPECT_EQ(back.camera, a);
    EXPECT_EQ(IsMoved(a), 0);
    EXPECT_EQ(LostCameraCount(), 0);
    BYTE serial[16] = {};
    EXPECT_EQ(QM_GetSerialNumber(a, serial), 0);
    EXPECT_GT(backA->Counters().commandBlocks, 0u);
    int type = 0;
    EXPECT_EQ(QM_GetDeviceType(a, &type), 0);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(recorder.Events().size(), 2u);
}

// Another camera of the same model (another instance id) reopens nothing; an arrival while no
// camera is lost does nothing either. The events of later changes show they were handled.
TEST_F(HotPlugTest, OtherCamerasArrivingReopenNothing)
{
    auto configA = Config();
    auto simA = Plug(configA);
    HANDLE a = OpenWatched(1);
    ASSERT_NE(a, nullptr);
    auto early = Plug(); // nothing lost yet
    Pull(simA);
    ASSERT_TRUE(recorder.WaitForEvents(1));
    auto other = Plug(); // lost, but another instance
    ASSERT_TRUE(WaitRemoved(simA));
    auto backA = Plug(configA);
    ASSERT_TRUE(recorder.WaitForEvents(2));
    const std::vector<Event> events = recorder.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, 0);
    EXPECT_EQ(events[1].event, 1);
    EXPECT_EQ(IsMoved(a), 0);
    EXPECT_EQ(Cameras().Count(), 1);
}

TEST_F(HotPlugTest, OnlyTheUnpluggedOfTwoCamerasIsLost)
{
    auto simA = Plug();
    auto simB = Plug();
    HANDLE a = OpenWatched(1);
    HANDLE b = OpenWatched(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Pull(simB);
    ASSERT_TRUE(recorder.WaitForEvents(1));
    EXPECT_EQ(recorder.Events()[0].camera, b);
    EXPECT_EQ(IsMoved(a), 0);
    EXPECT_EQ(IsMoved(b), 1);
    // A later change shows that no second event was due.
    Pull(simA);
    ASSERT_TRUE(recorder.WaitForEvents(2));
    EXPECT_EQ(recorder.Events()[1].camera, a);
    EXPECT_EQ(recorder.Events().size(), 2u);
}

TEST_F(HotPlugTest, ResumeAfterSuspendRestartsTheStreamWithItsGains)
{
    auto sim = Plug();
    HANDLE camera = OpenStreaming(*sim, 1);
    ASSERT_NE(camera, nullptr);
    const size_t blocksBefore = sim->CommandLog().size();
    HWND window = MessageWindow().Window();
    EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, kPbtApmSuspend, 0), 0);
    EXPECT_EQ(sim->CommandLog().size(), blocksBefore);
    EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, kPbtApmResumeSuspend, 0), 0);
    auto device = Cameras().Find(camera).device;
    EXPECT_TRUE(device->IsCapturing());
    // The gains went out again: the last settings block carries gain byte 1 of the record.
    const auto log = sim->CommandLog();
    ASSERT_GT(log.size(), blocksBefore);
    const auto& last = log.back();
    EXPECT_EQ(last[2], 14);  // a control block with code 14
    EXPECT_EQ(last[40], 14); // run state: streaming again
    EXPECT_EQ(usbsim::StateOf(*sim).runState, 14);
    const int before = recorder.Frames();
    sim->AllowFrames(1);
    EXPECT_TRUE(recorder.WaitForFrames(before + 1));
    EXPECT_EQ(QM_StopView(camera), 0);
}

TEST_F(HotPlugTest, ResumeOfAnIdleCameraLeavesItStopped)
{
    auto sim = Plug();
    HANDLE camera = OpenWatched(1);
    ASSERT_NE(camera, nullptr);
    HWND window = MessageWindow().Window();
    EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, kPbtApmResumeSuspend, 0), 0);
    auto device = Cameras().Find(camera).device;
    EXPECT_FALSE(device->IsCapturing());
    EXPECT_NE(usbsim::StateOf(*sim).runState, 14);
}

// A camera of the FPGA core back while streaming: its window, offsets, gains and trigger mode
// reach the reopened camera as registers and flags of its capture-settings blocks.
TEST_F(HotPlugTest, FpgaCoreReplugRestoresWindowGainsAndTriggerMode)
{
    auto config = Config(protocol::kMakerVendorId, 0x00B0);
    auto sim = Plug(config);
    HANDLE camera = OpenStreaming(*sim, 2);
    ASSERT_NE(camera, nullptr);
    CapInfo info = Vga();
    info.Width = 320;
    info.Height = 240;
    info.HOff = 64;
    info.VOff = 32;
    info.Gain[0] = 30;
    info.Exposure = 400;
    ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
    ASSERT_EQ(QM_SetTriggerMode(camera, 1), 0);
    Pull(sim);
    ASSERT_TRUE(recorder.WaitForEvents(1));
    ASSERT_TRUE(WaitRemoved(sim));

    auto again = Plug(config);
    ASSERT_TRUE(recorder.WaitForEvents(2));
    EXPECT_EQ(recorder.Events()[1].event, 1);
    EXPECT_EQ(recorder.Events()[1].camera, camera);
    EXPECT_EQ(recorder.Events().size(), 2u);
    const usbsim::CameraState state = usbsim::StateOf(*again);
    EXPECT_EQ(state.width, 320u);
    EXPECT_EQ(state.height, 240u);
    const std::map<uint16_t, uint16_t> expected = {{4, 319}, {3, 239}, {2, 32 + 64}, {1, 20 + 32},
                                                   {9, 400}, {45, 30}, {43, 30},     {46, 30},
                                                   {44, 30}, {7, 2}};
    for (auto [reg, value] : expected) {
        EXPECT_EQ(state.registers.at(reg), value) << reg;
    }
    EXPECT_NE(state.settings.flags & CAPINFO_FLAG_TRIGGER, 0);
    EXPECT_EQ(state.runState, 14);
    EXPECT_EQ(QM_StopView(camera), 0);
}

// The 900 camera back: the stop command, its settings twice in the model's block, and the live
// view's run command.
TEST_F(HotPlugTest, Qm900ReplugStopsSendsItsSettingsTwiceAndRunsAgain)
{
    auto config = Config(protocol::kMakerVendorId, 0x0070);
    auto sim = Plug(config);
    HANDLE camera = OpenStreaming(*sim, 2);
    ASSERT_NE(camera, nullptr);
    Pull(sim);
    ASSERT_TRUE(recorder.WaitForEvents(1));
    ASSERT_TRUE(WaitRemoved(sim));

    auto again = Plug(config);
    ASSERT_TRUE(recorder.WaitForEvents(2));
    EXPECT_EQ(recorder.Events()[1].event, 1);
    protocol::Qm900Block settings;
    settings.width = 640;
    settings.height = 480;
    settings.exposure = 100;
    settings.gain = {16, 16, 16};
    protocol::Qm900Block stop = settings;
    stop.command = protocol::kQm900StreamStop;
    protocol::Qm900Block run = settings;
    run.command = protocol::kQm900StreamStart;
    std::vector<protocol::Qm900Block> received;
    for (const auto& block : again->CommandLog()) {
        auto decoded = protocol::DecodeQm900Block(block);
        ASSERT_TRUE(decoded);
        received.push_back(*decoded);
    }
    EXPECT_EQ(received, (std::vector<protocol::Qm900Block>{stop, settings, settings, run}));
    const int before = recorder.Frames();
    again->AllowFrames(1);
    EXPECT_TRUE(recorder.WaitForFrames(before + 1)) << "the view runs again";
    EXPECT_EQ(QM_StopView(camera), 0);
}

} // namespace
} // namespace pixlynx::library::test
