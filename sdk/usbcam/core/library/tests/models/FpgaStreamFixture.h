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

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pixlynx::library::test {

// The progress reports of a firmware download at the frame callback: (bytes, result).
struct FirmwareProgress {
    static int CALLBACK OnReport(BYTE* frame, int result, void* context)
    {
        auto* self = static_cast<FirmwareProgress*>(context);
        std::lock_guard lock(self->lock);
        self->reports.emplace_back(reinterpret_cast<intptr_t>(frame), result);
        return 0;
    }
    std::mutex lock;
    std::vector<std::pair<intptr_t, int>> reports;
};

using LoggedBlock = std::array<uint8_t, platform::usb::kLoggedCommandBytes>;

class FpgaStreamFixture : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        RunShortSleeps();
    }
    void OpenModel(uint16_t productId)
    {
        sim = Plug(Config(pixlynx::protocol::kMakerVendorId, productId));
        camera = Open(1);
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(QM_SetFrameCallBack(camera, FrameCounter::OnFrame, &counter), 0);
    }
    // OpenModel, the commands of the opening left out of NewCommands.
    void OpenProduct(uint16_t product)
    {
        OpenModel(product);
        m_nLoggedSeen = sim->CommandLog().size();
    }
    // The commands since the last call.
    std::vector<LoggedBlock> NewCommands()
    {
        const auto log = sim->CommandLog();
        std::vector<LoggedBlock> fresh(log.begin() + static_cast<std::ptrdiff_t>(m_nLoggedSeen),
                                       log.end());
        m_nLoggedSeen = log.size();
        return fresh;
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
    size_t m_nLoggedSeen = 0;
};

} // namespace pixlynx::library::test
