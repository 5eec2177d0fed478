// The USB3 500 camera's firmware download against its simulated USB3 loader: files of several
// chunks reassembled exactly with the chunk sizes as progress, a file of whole chunks closed by
// a chunk of zeros, a chunk failing four times, and a file of more chunks than the 16-bit
// counter numbers refused with nothing sent.
#include "DeviceFixture.h"
#include "FpgaTestSupport.h"
#include "ModelTestSupport.h"
#include "testsupport/TempDir.h"

#include "models/CQMU3500C.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include <fstream>
#include <mutex>

namespace pixlynx::device::test {
namespace {

struct Progress {
    static int Record(BYTE* bytes, int result, void* context)
    {
        auto* self = static_cast<Progress*>(context);
        std::lock_guard lock(self->lock);
        self->reports.emplace_back(static_cast<int>(reinterpret_cast<uintptr_t>(bytes)), result);
        return 0;
    }
    std::mutex lock;
    std::vector<std::pair<int, int>> reports;
};

class Usb3500FirmwareTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        camera = Plug(models::test::ConfigOf(protocol::kTypeU3500C));
        int result = -100;
        device = Open<CQMU3500C>(protocol::kTypeU3500C, 1, Record(640, 480), &result);
        ASSERT_EQ(result, kOk);
        ASSERT_EQ(device->SetFrameCallBack(Progress::Record, &progress), kOk);
        NewBlocks(camera);
    }
    void TearDown() override
    {
        device.reset();
        DeviceFixture::TearDown();
    }
    std::wstring WriteFile(const std::string& name, const std::vector<BYTE>& bytes)
    {
        std::ofstream(dir.Path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return dir.WidePath(name);
    }

    testsupport::TempDir dir;
    Progress progress;
    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<CQMU3500C> device;
};

TEST_F(Usb3500FirmwareTest, FilesAreReassembledExactlyWithEachChunkAsProgress)
{
    struct Case {
        size_t bytes;
        std::vector<std::pair<int, int>> reports;
    };
    // 100 bytes: chunks of 60 and 40; 120 bytes: two whole chunks and one of zeros.
    for (const Case& c : {Case{100, {{60, 0}, {40, 0}}}, Case{120, {{60, 0}, {60, 0}, {0, 0}}}}) {
        SCOPED_TRACE(c.bytes);
        progress.reports.clear();
        ASSERT_EQ(device->StartDeviceProgram(0, nullptr), kOk); // the last download's flag
        const auto image = models::test::RandomBytes(c.bytes, static_cast<unsigned>(c.bytes));
        ASSERT_EQ(device->StartDeviceProgram(1, WriteFile("fw.iic", image).c_str()), kOk);
        EXPECT_EQ(device->WaitDeviceProgramForTesting(), kOk);
        const usbsim::CameraState state = usbsim::StateOf(*camera);
        EXPECT_TRUE(state.firmware.started);
        EXPECT_TRUE(state.firmware.ended);
        EXPECT_FALSE(state.firmware.outOfOrder);
        EXPECT_EQ(state.firmware.chunks, c.reports.size());
        ASSERT_GE(state.firmware.bytes.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), state.firmware.bytes.begin()));
        EXPECT_EQ(progress.reports, c.reports);
        const auto blocks = NewBlocks(camera);
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks.front()[0], protocol::kFpgaFirmwareMark);
        EXPECT_EQ(blocks.front()[1], 1);
        EXPECT_EQ(blocks.back()[0], protocol::kFpgaFirmwareMark);
        EXPECT_EQ(blocks.back()[1], 0);
        EXPECT_EQ(blocks[2][2], 2); // the second chunk's word, low byte first
        EXPECT_EQ(blocks[2][3], 0);
    }
}

TEST_F(Usb3500FirmwareTest, AChunkFailingFourTimesEndsWithTheEndPacketAndMinusOne)
{
    // Each attempt is the driver's transfer and its one retry: 8 refusals fail all four.
    usbsim::ModelOf(*camera)->FailFirmwareChunk(2, 8);
    const auto image = models::test::RandomBytes(200, 3);
    ASSERT_EQ(device->StartDeviceProgram(1, WriteFile("fw.iic", image).c_str()), kOk);
    EXPECT_EQ(device->WaitDeviceProgramForTesting(), kBadArgument);
    EXPECT_EQ(progress.reports, (std::vector<std::pair<int, int>>{{60, 0}, {60, -1}}));
    const usbsim::CameraState state = usbsim::StateOf(*camera);
    EXPECT_EQ(state.firmware.chunks, 1u);
    EXPECT_TRUE(state.firmware.ended);
}

TEST_F(Usb3500FirmwareTest, AFileBeyondTheWordCounterIsRefusedWithNothingSent)
{
    // 65535 chunks of 60 bytes need a closing chunk of zeros numbered 65536.
    const size_t limit = protocol::FPGA_FIRMWARE_WORD_COUNTER_MAX * 60;
    const std::vector<BYTE> image(limit, 0x5A);
    EXPECT_EQ(device->StartDeviceProgram(1, WriteFile("big.iic", image).c_str()), kNoCamera);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_FALSE(usbsim::StateOf(*camera).firmware.started);
    EXPECT_EQ(device->FirmwareMaxBytes(), limit - 1);
}

} // namespace
} // namespace pixlynx::device::test
