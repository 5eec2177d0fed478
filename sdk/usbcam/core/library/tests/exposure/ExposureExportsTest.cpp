// Auto exposure and white balance through the exports, against simulated cameras: the return
// codes of the setters, the white-balance range block, and AE and white balance running on the
// capture thread of a streaming camera.
#include "LibraryFixture.h"

#include "CameraTable.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace pixlynx::library::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 10s;

// The adjustment callback's calls. Thread-safe.
class Adjustments {
public:
    static int CALLBACK OnDone(int value1, int value2, void* context)
    {
        auto* self = static_cast<Adjustments*>(context);
        std::lock_guard lock(self->m_lock);
        ++self->m_count;
        self->m_value1 = value1;
        self->m_value2 = value2;
        self->m_changed.notify_all();
        return 0;
    }
    bool WaitFor(int count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kWait, [&] { return m_count >= count; });
    }
    int Value1() const
    {
        std::lock_guard lock(m_lock);
        return m_value1;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
    int m_value1 = 0;
    int m_value2 = 0;
};

class ExposureExportsTest : public LibraryFixture {
protected:
    CBaseDevice& Device(HANDLE camera) { return *Cameras().Find(camera).device; }

    Adjustments adjustments;
};

TEST_F(ExposureExportsTest, UnknownHandleIsRefusedEverywhere)
{
    HANDLE unknown = reinterpret_cast<HANDLE>(0x7777);
    DWORD range[4] = {};
    EXPECT_EQ(QM_SetDoAE(unknown, 1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(QM_SetDoAWB(unknown, 1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(QM_SetDoAEInRegion(unknown, 1, 0, nullptr, nullptr, 0, 0, 10, 10), 1);
    EXPECT_EQ(QM_SetDoAWBInRegion(unknown, 1, 0, nullptr, nullptr, 0, 0, 10, 10), 1);
    EXPECT_EQ(QM_AEParam(unknown, 1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(QM_SetAELevel(unknown, 1), 1);
    EXPECT_EQ(QM_SetAELightParam(unknown, 120, 100, 50), 1);
    EXPECT_EQ(QM_SetAWB_Range(unknown, range), 1);
    EXPECT_EQ(QM_SetAeTargetLight(unknown, 100), 1);
    EXPECT_EQ(QM_SetBadPntValue(unknown, 40), 1);
}

TEST_F(ExposureExportsTest, SettersAnswerWithTheirCodes)
{
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    CBaseDevice& device = Device(camera);
    EXPECT_EQ(QM_SetAeTargetLight(camera, 250), 0);
    EXPECT_EQ(device.Exposure().AETarget(), 110);
    EXPECT_EQ(QM_SetAELevel(camera, 2), 0);
    EXPECT_EQ(device.Exposure().AETarget(), 90);
    EXPECT_EQ(QM_SetAELightParam(camera, 100, 120, 50), -1);
    EXPECT_EQ(QM_SetAELightParam(camera, 120, 100, 50), 0);
    EXPECT_EQ(device.Exposure().LightPeriod(), 20000);
    EXPECT_EQ(QM_AEParam(camera, 1, 1, Adjustments::OnDone, &adjustments), 0);
    EXPECT_TRUE(device.IsAutoExposureActive());
    EXPECT_EQ(QM_AEParam(camera, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(QM_SetDoAWB(camera, 1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(device.IsAWBRunning(), 1);
    EXPECT_EQ(QM_SetDoAWB(camera, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(device.IsAWBRunning(), 0);
    EXPECT_EQ(QM_SetBadPntValue(camera, 40), 0);
    EXPECT_EQ(device.Defects().HardThreshold(), 40);
}

TEST_F(ExposureExportsTest, MonochromeCameraRefusesWhiteBalance)
{
    Plug(Config(pixlynx::protocol::kMakerVendorId, 0x0031));
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(QM_SetDoAWB(camera, 1, 0, nullptr, nullptr), 10);
    EXPECT_EQ(Device(camera).IsAWBRunning(), 0);
    // The region variant does not ask.
    EXPECT_EQ(QM_SetDoAWBInRegion(camera, 1, 0, nullptr, nullptr, 0, 0, 10, 10), 0);
}

TEST_F(ExposureExportsTest, WhiteBalanceRangeGoesOutAsOneBlock)
{
    auto sim = Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    const DWORD range[4] = {0x11223344, 2, 3, 0xFFFFFFFF};
    const uint64_t blocksBefore = sim->Counters().commandBlocks;
    EXPECT_EQ(QM_SetAWB_Range(camera, const_cast<DWORD*>(range)), 0);
    ASSERT_TRUE(sim->WaitUntil(
        [&](const platform::usb::CameraCounters& c) { return c.commandBlocks > blocksBefore; },
        kWait));
    const auto block = sim->CommandLog().back();
    EXPECT_EQ(block[0], 0x29);
    DWORD words[4];
    std::memcpy(words, block.data() + 1, sizeof(words));
    EXPECT_EQ(words[0], range[0]);
    EXPECT_EQ(words[3], range[3]);
    EXPECT_EQ(block[17], 0);
    EXPECT_EQ(QM_SetAWB_Range(camera, nullptr), -1);
}

// On a streaming camera the AE runs on the capture thread, changes the exposure and re-sends the
// settings from the settings thread.
TEST_F(ExposureExportsTest, AutoExposureRunsOnTheStream)
{
    auto sim = Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 640, 480, nullptr, 0), 0);
    const uint64_t blocksBefore = sim->Counters().commandBlocks;
    ASSERT_EQ(QM_SetDoAE(camera, 1, 0, Adjustments::OnDone, &adjustments), 0);
    // Free-running, so that the settings block never waits behind reads for frames not due.
    sim->SetPacing(platform::usb::FramePacing::FreeRun, 0us);
    ASSERT_TRUE(adjustments.WaitFor(1));
    const int exposure = adjustments.Value1();
    EXPECT_NE(exposure, 100); // the record's exposure changed
    EXPECT_TRUE(sim->WaitUntil(
        [&](const platform::usb::CameraCounters& c) { return c.commandBlocks > blocksBefore; },
        kWait));
    EXPECT_EQ(QM_StopView(camera), 0);
    EXPECT_TRUE(Device(camera).Exposure().Settings().WaitIdle(kWait));
    CapInfo info;
    ASSERT_EQ(QM_GetCapInfo(camera, &info), 0);
}

// Colour mode 1: the hardware white balance runs on the pictures, then one software pass; the
// gains it found are saved to "AWB.ini".
TEST_F(ExposureExportsTest, HardwareWhiteBalanceRunsOnTheStreamAndSavesThePreset)
{
    testsupport::TempDir folder;
    auto sim = Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    Device(camera).Exposure().SetPresetFolder(folder.WideFolder());
    ASSERT_EQ(QM_SetParamColor(camera, 1), 0);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 640, 480, nullptr, 0), 0);
    ASSERT_EQ(QM_SetDoAWB(camera, 1, 0, Adjustments::OnDone, &adjustments), 0);
    // Four runs five frames apart, then the software pass on the next frame.
    // A free-running stream: four runs five frames apart, then the software pass.
    sim->SetPacing(platform::usb::FramePacing::FreeRun, 0us);
    ASSERT_TRUE(adjustments.WaitFor(1));
    EXPECT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(Device(camera).IsAWBRunning(), 0);
    EXPECT_FALSE(Device(camera).IsHardwareWBDone());
    EXPECT_FALSE(folder.ReadFile("AWB.ini").empty());
}

} // namespace
} // namespace pixlynx::library::test
