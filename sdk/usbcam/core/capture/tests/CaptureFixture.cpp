// Test support of the capture tests.
#include "CaptureFixture.h"

#include "CameraTable.h"

#include "device/DeviceHooks.h"
#include "user/Application.h"

#include "win32/window.h"

#include <cstring>
#include <thread>

namespace pixlynx::capture::test {
namespace {

int CALLBACK OnFrame(BYTE* frame, int /*zero*/, void* context)
{
    static_cast<CallbackLog*>(context)->CountFrame(frame, 0);
    return 0;
}

int CALLBACK OnUserDraw(HDC dc, int /*zero*/, void* context)
{
    static_cast<CallbackLog*>(context)->CountUserDraw(dc);
    return 0;
}

} // namespace

void CallbackLog::CountFrame(const BYTE* frame, size_t /*unused*/)
{
    std::lock_guard lock(m_lock);
    ++m_frames;
    if (m_copyBytes > 0) {
        m_lastFrame.assign(frame, frame + m_copyBytes);
    }
    m_changed.notify_all();
}

void CallbackLog::CountUserDraw(HDC dc)
{
    std::lock_guard lock(m_lock);
    if (dc != nullptr) {
        ++m_userDraws;
    }
}

bool CallbackLog::WaitForFrames(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_frames >= count; });
}

int CallbackLog::Frames() const
{
    std::lock_guard lock(m_lock);
    return m_frames;
}

int CallbackLog::UserDraws() const
{
    std::lock_guard lock(m_lock);
    return m_userDraws;
}

std::vector<BYTE> CallbackLog::LastFrame() const
{
    std::lock_guard lock(m_lock);
    return m_lastFrame;
}

void CallbackLog::SetCopyBytes(size_t bytes)
{
    std::lock_guard lock(m_lock);
    m_copyBytes = bytes;
}

void CaptureFixture::SetUp()
{
    LibraryFixture::SetUp();
    // The library's own poll waits (5 and 10 ms) run for real, so a frame the camera is about
    // to send is not missed; its long fixed waits cost nothing.
    pixlynx::device::SetSleepForTesting([](DWORD milliseconds) {
        if (milliseconds <= 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
    });
    clock = std::make_shared<platform::core::ManualClock>(std::chrono::hours(1));
    platform::core::SetClockSourceForTesting(clock);
}

void CaptureFixture::TearDown()
{
    LibraryFixture::TearDown();
    if (m_window != nullptr) {
        DestroyWindow(m_window);
    }
    platform::core::SetClockSourceForTesting(nullptr);
}

HANDLE CaptureFixture::OpenCamera()
{
    sim = Plug();
    HANDLE camera = Open(1);
    m_camera = camera;
    if (camera != nullptr) {
        QM_SetFrameCallBack(camera, OnFrame, &log);
        QM_UserDrawCallBack(camera, OnUserDraw, &log);
    }
    return camera;
}

CBaseDevice& CaptureFixture::Device(HANDLE camera)
{
    return *pixlynx::library::Cameras().Find(camera).device;
}

HWND CaptureFixture::Window()
{
    if (m_window == nullptr) {
        platform::user::EnsureApplication();
        static const bool registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = L"CaptureTestView";
            return RegisterClassExW(&wc) != 0;
        }();
        (void)registered;
        m_window = CreateWindowExW(0, L"CaptureTestView", L"view", WS_OVERLAPPEDWINDOW, 0, 0, 700,
                                   520, nullptr, nullptr, nullptr, nullptr);
    }
    return m_window;
}

void CaptureFixture::DeliverFrame(std::chrono::milliseconds step)
{
    const int before = log.Frames();
    clock->Advance(step);
    sim->AllowFrames(1);
    const auto counters = sim->Counters();
    ASSERT_TRUE(log.WaitForFrames(before + 1))
        << "frame " << before + 1 << " never arrived; camera started " << counters.framesStarted
        << ", finished " << counters.framesFinished << ", transfers " << counters.streamTransfers
        << ", pending " << counters.pendingTransfers[1] << ", run state "
        << static_cast<int>(usbsim::StateOf(*sim).runState);
    // The frame callback comes early in the display step, which holds the frame lock until it
    // has drawn the frame and appended it to a recording; so the next clock step never falls
    // into this frame's step.
    std::lock_guard settled(Device(m_camera).FrameLock());
}

void CaptureFixture::DeliverTriggeredFrame(std::chrono::milliseconds step)
{
    ASSERT_EQ(QM_SoftTrigger(m_camera), 0);
    DeliverFrame(step);
}

} // namespace pixlynx::capture::test
