// Test support for the focus scan and the firmware download: a camera opened through the exports
// at 640 x 480 (the small base camera, whose sensor is that size, unless a test names another)
// with its device object and simulated camera, tagged raw frames, and a recorder of the
// library's callbacks that tests wait on with a deadline.
#pragma once

#include "LibraryFixture.h"

#include "device/CBaseDevice.h"
#include "usbsim/CameraModel.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pixlynx::library::test {

inline constexpr int kFocusWidth = 640;
// The base camera with a 640 x 480 sensor.
inline constexpr uint16_t kSmallBaseProductId = 0x0200;
inline constexpr int kFocusHeight = 480;
inline constexpr auto kWaitLimit = std::chrono::seconds(10);

// One callback call: its three arguments and the thread it came on.
struct Call {
    intptr_t first = 0;
    int second = 0;
    std::thread::id thread;
};

// The calls of one callback, in order. Thread-safe.
class CallLog {
public:
    void Add(intptr_t first, int second);
    std::vector<Call> Calls() const;
    // Waits until done(calls) holds; false when the deadline passed first.
    bool WaitFor(const std::function<bool(const std::vector<Call>&)>& done) const;
    // Waits until a call with this first argument came.
    bool WaitForFirst(intptr_t first) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Call> m_calls;
};

// The host callbacks with a CallLog as their context.
int CALLBACK RecordAF(int state, int count, void* context);
int CALLBACK RecordFrame(BYTE* frame, int result, void* context);

// A raw frame of the small camera: rows above splitRow at top, the others at bottom, with the
// focus tag (number, value) at its start unless tagged is false.
std::vector<BYTE> FocusFrame(uint8_t number, uint32_t value, bool tagged = true, BYTE top = 200,
                             BYTE bottom = 40, int splitRow = kFocusHeight / 4);

// The 12-byte scan parameter record.
std::array<BYTE, 12> ScanRecord(uint16_t mode, uint16_t minimum, uint16_t maximum, uint16_t step,
                                uint32_t passed = 0);

class FocusFixture : public LibraryFixture {
protected:
    void SetUp() override;

    // The device object behind the handle (kept alive by the table while the camera is open).
    CBaseDevice& Device() const { return *m_device; }
    std::shared_ptr<CBaseDevice> SharedDevice() const { return m_device; }
    usbsim::CameraModel& Model() const { return *usbsim::ModelOf(*sim); }
    // The command blocks the camera received since the test began.
    std::vector<std::array<uint8_t, platform::usb::kLoggedCommandBytes>> NewCommands() const;

    HANDLE camera = nullptr;
    // The maker's product id of the camera SetUp opens.
    uint16_t productId = kSmallBaseProductId;
    std::shared_ptr<platform::usb::SimCamera> sim;

private:
    std::shared_ptr<CBaseDevice> m_device;
    size_t m_commandsBefore = 0;
};

} // namespace pixlynx::library::test
