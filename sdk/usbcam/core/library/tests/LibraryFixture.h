// Test support: simulated cameras on the simulated bus, opened and closed through the exports.
#pragma once

#include "pixlynx/Pixlynx.h"

#include "protocol/CameraTypes.h"
#include "usb/SimBus.h"
#include "usbsim/CameraConfig.h"
#include "usbsim/CameraModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pixlynx::library::test {

// Each test plugs its own cameras (none come from the settings) and ends with every camera it
// opened closed and every camera it plugged removed again. Device waits cost nothing.
class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A camera with manual frame pacing and a unique serial.
    usbsim::CameraConfig Config(uint16_t vendorId = pixlynx::protocol::kBaseColourVendorId,
                                uint16_t productId = pixlynx::protocol::kBaseColourProductId);
    std::shared_ptr<platform::usb::SimCamera> Plug(const usbsim::CameraConfig& config);
    std::shared_ptr<platform::usb::SimCamera> Plug() { return Plug(Config()); }
    void PlugMany(int count);

    // QM_Initialize at a 1-based index with a 640 x 480 record; the handle is closed at the
    // end of the test unless the test closes it.
    HANDLE Open(int index, int* code = nullptr);
    void Close(HANDLE camera);

    static CapInfo Vga();
    // The library's short poll waits (up to 10 ms) run for real, so a frame about to come is not
    // given up on; its long fixed waits cost nothing.
    static void RunShortSleeps();

    std::vector<std::shared_ptr<platform::usb::SimCamera>> cameras;

private:
    std::vector<HANDLE> m_open;
};

} // namespace pixlynx::library::test
