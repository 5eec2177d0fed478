// The fixture of the FPGA cameras' export tests: one simulated camera of a product id opened
// through the exports with a frame counter, frames let through one at a time, the model's
// sleeps short.
#pragma once

#include "FrameCounter.h"
#include "LibraryFixture.h"

#include "CameraTable.h"

#include "device/DeviceHooks.h"
#include "protocol/CameraTypes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace pixlynx::library::test {

class FpgaStreamFixture : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        pixlynx::device::SetSleepForTesting([](DWORD milliseconds) {
            if (milliseconds <= 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            }
        });
    }
    void OpenModel(uint16_t productId)
    {
        sim = Plug(Config(pixlynx::protocol::kMakerVendorId, productId));
        camera = Open(1);
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(QM_SetFrameCallBack(camera, FrameCounter::OnFrame, &counter), 0);
    }
    void CloseModel()
    {
        Close(camera);
        platform::usb::SimBus::Instance().Unplug(sim);
        cameras.clear();
    }
    CBaseDevice& Device() { return *Cameras().Find(camera).device; }
    bool NextFrame()
    {
        const int before = counter.Frames();
        sim->AllowFrames(1);
        return counter.WaitUntil([&](int frames) { return frames > before; }) >= 0;
    }
    std::shared_ptr<platform::usb::SimCamera> sim;
    HANDLE camera = nullptr;
    FrameCounter counter;
};

} // namespace pixlynx::library::test
