// The 16-bit sensor camera (device type 9) through the exports on a simulated camera of its
// type: the settings blocks byte for byte, the calls it does not take, and the raw frame of
// 2 x width x height bytes with its 8-bit reduction.
#include "LibraryFixture.h"

#include "device/DeviceHooks.h"

#include "protocol/ByteOrder.h"
#include "protocol/CameraTypes.h"
#include "usbsim/CameraModel.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;
using Block = std::array<uint8_t, 64>;

constexpr uint16_t kNewChipProduct = 0x0090;

class NewChipExportsTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The frame request's 5 ms waits run for real, so a frame about to come is not given
        // up on.
        pixlynx::device::SetSleepForTesting([](DWORD milliseconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        });
    }
    void OpenChip()
    {
        sim = Plug(Config(protocol::kMakerVendorId, kNewChipProduct));
        camera = Open(1);
        ASSERT_NE(camera, nullptr);
        int type = 0;
        ASSERT_EQ(QM_GetDeviceType(camera, &type), 0);
        ASSERT_EQ(type, protocol::kTypeNewChip);
        seen = sim->CommandLog().size();
    }
    // The blocks the camera received since the last call.
    std::vector<Block> NewBlocks()
    {
        const auto log = sim->CommandLog();
        std::vector<Block> blocks;
        for (size_t i = seen; i < log.size(); ++i) {
            Block block{};
            std::copy(log[i].begin(), log[i].begin() + block.size(), block.begin());
            blocks.push_back(block);
        }
        seen = log.size();
        return blocks;
    }

    std::shared_ptr<platform::usb::SimCamera> sim;
    HANDLE camera = nullptr;
    size_t seen = 0;
};

// The settings block as the camera must receive it: the template's kind, code 14 and marker,
// then this camera's fields; the run state (byte 40) is the template's.
Block Expected(uint32_t height, uint32_t width, uint32_t x, uint32_t y, uint32_t exposure,
               std::array<uint8_t, 3> gain, uint8_t flags, std::array<uint8_t, 3> setting,
               uint8_t runState)
{
    Block block{};
    block[0] = 60;
    block[2] = 14;
    protocol::PutU32(block.data(), 4, 1);
    protocol::PutU32(block.data(), 16, height);
    protocol::PutU32(block.data(), 20, 2 * width);
    protocol::PutU32(block.data(), 24, x);
    protocol::PutU32(block.data(), 28, y);
    protocol::PutU32(block.data(), 32, exposure);
    std::copy(gain.begin(), gain.end(), block.begin() + 36);
    block[39] = flags;
    block[40] = runState;
    std::copy(setting.begin(), setting.end(), block.begin() + 41);
    return block;
}

struct SettingsCase {
    const char* name;
    CapInfo record;
    Block expected;
};

CapInfo RecordOf(DWORD width, DWORD height, DWORD x, DWORD y, DWORD exposure, BYTE gain,
                 BYTE flags = 0)
{
    CapInfo info{};
    info.Width = width;
    info.Height = height;
    info.HOff = x;
    info.VOff = y;
    info.Exposure = exposure;
    info.Gain[0] = gain;
    info.Gain[1] = 11;
    info.Gain[2] = 12;
    info.Control = flags;
    info.Reserved[0] = 0xA0;
    info.Reserved[1] = 0xA1;
    info.Reserved[2] = 0xA2;
    info.Reserved[3] = 0xA3;
    return info;
}

TEST_F(NewChipExportsTest, SettingsBlocksByteForByte)
{
    OpenChip();
    const std::array<uint8_t, 3> setting = {0xA1, 0xA2, 0xA3};
    const uint8_t run = 0; // no view runs
    const SettingsCase cases[] = {
        {"gain 40 is sent as 50", RecordOf(640, 480, 0, 0, 300, 40),
         Expected(480, 640, 0, 0, 300, {50, 50, 50}, 0, setting, run)},
        {"gain 70 is sent as 63", RecordOf(640, 480, 0, 0, 300, 70),
         Expected(480, 640, 0, 0, 300, {63, 63, 63}, 0, setting, run)},
        {"width 1280 is a line of 2560 bytes", RecordOf(1280, 1024, 0, 0, 300, 55),
         Expected(1024, 1280, 0, 0, 300, {55, 55, 55}, 0, setting, run)},
        {"offsets within what the sensor leaves, exposure within 4000",
         RecordOf(640, 480, 2000, 700, 70000, 55),
         Expected(480, 640, 640, 544, 4000, {55, 55, 55}, 0, setting, run)},
        {"the reduced read-out leaves half as much",
         RecordOf(320, 240, 2000, 700, 300, 55, CAPINFO_FLAG_DOUBLE_WINDOW),
         Expected(240, 320, 640, 544, 300, {55, 55, 55}, CAPINFO_FLAG_DOUBLE_WINDOW, setting, run)},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        CapInfo record = c.record;
        ASSERT_EQ(QM_SetCapInfo(camera, &record), 0);
        const std::vector<Block> blocks = NewBlocks();
        ASSERT_FALSE(blocks.empty());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(int(blocks.back()[i]), int(c.expected[i])) << "byte " << i;
        }
    }
    // Time units: 1000 us at width 1280 is round(24000 / 1988) = 12 lines.
    ASSERT_EQ(QM_SetExpouseUnit(camera, 1), 0);
    CapInfo timed = RecordOf(1280, 1024, 0, 0, 1000, 55);
    ASSERT_EQ(QM_SetCapInfo(camera, &timed), 0);
    const std::vector<Block> blocks = NewBlocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(protocol::GetU32(blocks.back().data(), 32), 12u);
}

TEST_F(NewChipExportsTest, CallsItDoesNotTakeSendNothing)
{
    OpenChip();
    const WORD words[1] = {1};
    EXPECT_EQ(QM_SetHBlank(camera, 5), 10);
    EXPECT_EQ(QM_SetVBlank(camera, 5), 10);
    EXPECT_EQ(QM_SetSpeedMode(camera, 2), 10);
    EXPECT_EQ(QM_SetExpouseDelayTime(camera, 5), 10);
    EXPECT_EQ(QM_SetSensorRdMode(camera, 1), 10);
    EXPECT_EQ(QM_Write_Register(camera, words, words, 1), 10);
    int format = 1;
    EXPECT_EQ(QM_SetSourceFormat(camera, &format), 0);
    EXPECT_TRUE(NewBlocks().empty());
}

// QM_GetRawFrame on the simulated camera's 16-bit frame: the buffer of 2 x width x height bytes
// ends with the frame's second half (its last row checked) and starts with the high byte of every
// sample (the low byte once the selector is set), here on the last row, which the sequence marks
// leave alone.
TEST_F(NewChipExportsTest, RawFrameHoldsTheReductionOverTheSixteenBitFrame)
{
    OpenChip();
    constexpr int kW = 64;
    constexpr int kH = 32; // the last row lies below the sequence marks
    CapInfo record = RecordOf(kW, kH, 0, 0, 300, 50);
    ASSERT_EQ(QM_SetCapInfo(camera, &record), 0);
    for (bool low : {false, true}) {
        SCOPED_TRACE(low ? "low byte" : "high byte");
        int format = 1;
        if (low) {
            ASSERT_EQ(QM_SetSourceFormat(camera, &format), 0);
        }
        const std::vector<uint8_t> sent = usbsim::ModelOf(*sim)->RenderFrame(0);
        ASSERT_EQ(sent.size(), size_t(2 * kW * kH));
        std::vector<BYTE> raw(2 * kW * kH, 0);
        BYTE* buffer = raw.data();
        sim->AllowFrames(1);
        ASSERT_EQ(QM_GetRawFrame(camera, &buffer), 0);
        EXPECT_TRUE(std::equal(raw.end() - 2 * kW, raw.end(), sent.end() - 2 * kW));
        for (int x = 0; x < kW; ++x) {
            const size_t i = size_t(kH - 1) * kW + x;
            ASSERT_EQ(raw[i], sent[2 * i + (low ? 0 : 1)]) << x;
        }
    }
}

} // namespace
} // namespace pixlynx::library::test
