// Test support of the capture tests: a simulated camera opened through the exports, an
// injected clock, a window to draw into, and the host callbacks counting what reaches them.
#pragma once

#include "LibraryFixture.h"

#include "core/Clock.h"
#include "device/CBaseDevice.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace pixlynx::capture::test {

// What the host callbacks saw. Thread-safe.
class CallbackLog {
public:
    void CountFrame(const BYTE* frame, size_t copyBytes);
    void CountUserDraw(HDC dc);
    // Waits until at least count frames reached the frame callback; false on time-out.
    bool WaitForFrames(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    int Frames() const;
    int UserDraws() const;
    std::vector<BYTE> LastFrame() const;
    void SetCopyBytes(size_t bytes);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    int m_frames = 0;
    int m_userDraws = 0;
    size_t m_copyBytes = 0;
    std::vector<BYTE> m_lastFrame;
};

class CaptureFixture : public pixlynx::library::test::LibraryFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plugs one camera, opens it at 640 x 480 and registers both callbacks.
    HANDLE OpenCamera();
    // The camera's device object.
    CBaseDevice& Device(HANDLE camera);
    // A top-level window of 700 x 520 on this thread.
    HWND Window();
    // Lets one frame go after moving the clock by step, and waits until its display step has
    // ended (frame callback, draw, user draw and recording done).
    void DeliverFrame(std::chrono::milliseconds step);
    // The same in trigger mode: a soft trigger makes the camera send the frame.
    void DeliverTriggeredFrame(std::chrono::milliseconds step);

    std::shared_ptr<platform::core::ManualClock> clock;
    std::shared_ptr<platform::usb::SimCamera> sim;
    CallbackLog log;

private:
    HWND m_window = nullptr;
    HANDLE m_camera = nullptr; // the camera OpenCamera opened last
};

} // namespace pixlynx::capture::test
