// The test camera (type 18) through the exports on its simulated camera, the blocks checked byte
// for byte as the camera received them: register writes in the pair list, the full sensor kept
// for any requested size, the EEPROM write with and without the raw-command marker, and stream
// mode 2, in which the library leaves the driver's stream to its owner.
#include "FpgaStreamFixture.h"

#include "models/CQMTEST.h"
#include "pixusb/PixusbIoctl.h"

#include "win32/ioapiset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pixlynx::library::test {
namespace {

using Block = std::array<uint8_t, platform::usb::kLoggedCommandBytes>;
using Pair = std::pair<uint8_t, uint8_t>; // value, register

constexpr uint16_t kTestCamera = 0x0120;
constexpr int kSensorWidth = 1360;
constexpr int kSensorHeight = 1024;

void PutU16(Block& block, size_t at, int value)
{
    block[at] = static_cast<uint8_t>(value & 0xFF);
    block[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Command 16 with the pair list as the camera reads it: bytes 1-2 height, 3-4 width, 5 flags,
// 6 count, then (value, register) pairs with the last one repeated once.
Block PairList(const std::vector<Pair>& pairs, uint8_t flags = 0)
{
    Block block{};
    block[0] = 0x10;
    PutU16(block, 1, kSensorHeight);
    PutU16(block, 3, kSensorWidth);
    block[5] = flags;
    block[6] = static_cast<uint8_t>(pairs.size());
    for (size_t i = 0; i <= pairs.size() && !pairs.empty(); ++i) {
        const Pair& pair = pairs[std::min(i, pairs.size() - 1)];
        block[7 + 2 * i] = pair.first;
        block[8 + 2 * i] = pair.second;
    }
    return block;
}

// A control block of the FPGA commands: the code with the sensor's width and height at 4-7.
Block Control(uint8_t code)
{
    Block block{};
    block[0] = code;
    PutU16(block, 4, kSensorWidth);
    PutU16(block, 6, kSensorHeight);
    return block;
}

class TestCameraExportsTest : public FpgaStreamFixture {
protected:
    void SetUp() override
    {
        FpgaStreamFixture::SetUp();
        OpenModel(kTestCamera);
    }
    void TearDown() override
    {
        CloseModel();
        FpgaStreamFixture::TearDown();
    }
    CQMTEST& Test() { return dynamic_cast<CQMTEST&>(Device()); }
    // The blocks the camera received while action ran.
    std::vector<Block> BlocksOf(const std::function<void()>& action)
    {
        const size_t before = sim->CommandLog().size();
        action();
        const auto log = sim->CommandLog();
        return std::vector<Block>(log.begin() + static_cast<long>(before), log.end());
    }
};

struct RegisterCase {
    const char* name;
    std::function<int(CQMTEST& device, HANDLE camera)> write;
    int result;
    std::optional<std::vector<Pair>> sent; // none: nothing goes to the camera
    int testSwitch;
};

const WORD kNineRegisters[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
const WORD kNineValues[9] = {10, 11, 12, 13, 14, 15, 16, 17, 18};

const RegisterCase kRegisterCases[] = {
    {"one register, which is the test switch",
     [](CQMTEST& device, HANDLE) { return device.SetSensorRegister(251, 5); }, 0,
     std::vector<Pair>{{5, 251}}, 5},
    {"values and registers go as their low bytes",
     [](CQMTEST&, HANDLE camera) {
         const WORD registers[3] = {0x0112, 0x0005, 0x00FF};
         const WORD values[3] = {0x01AB, 0x0300, 0x0042};
         return QM_Write_Register(camera, registers, values, 3);
     },
     0, std::vector<Pair>{{0xAB, 0x12}, {0x00, 0x05}, {0x42, 0xFF}}, 0},
    {"a first register 251 stores the whole 16-bit value as the test switch",
     [](CQMTEST&, HANDLE camera) {
         const WORD registers[2] = {251, 9};
         const WORD values[2] = {0x0105, 3};
         return QM_Write_Register(camera, registers, values, 2);
     },
     0, std::vector<Pair>{{0x05, 251}, {3, 9}}, 0x0105},
    {"nine pairs, the most the list counts",
     [](CQMTEST&, HANDLE camera) {
         return QM_Write_Register(camera, kNineRegisters, kNineValues, 9);
     },
     0,
     std::vector<Pair>{
         {10, 1}, {11, 2}, {12, 3}, {13, 4}, {14, 5}, {15, 6}, {16, 7}, {17, 8}, {18, 9}},
     0},
    {"a count of 0 reads nothing from the arrays",
     [](CQMTEST& device, HANDLE) { return device.Write_Register(nullptr, nullptr, 0, 1); }, 0,
     std::vector<Pair>{}, 0},
    {"the export refuses null arrays",
     [](CQMTEST&, HANDLE camera) { return QM_Write_Register(camera, nullptr, nullptr, 0); }, -1,
     std::nullopt, 0},
    {"a count of 10 is refused",
     [](CQMTEST&, HANDLE camera) {
         const WORD many[10] = {251, 1, 2, 3, 4, 5, 6, 7, 8, 9};
         return QM_Write_Register(camera, many, many, 10);
     },
     10, std::nullopt, 0},
    {"a count of -1 is refused",
     [](CQMTEST&, HANDLE camera) {
         return QM_Write_Register(camera, kNineRegisters, kNineValues, -1);
     },
     10, std::nullopt, 0},
    {"null arrays with pairs are refused",
     [](CQMTEST& device, HANDLE) { return device.Write_Register(nullptr, nullptr, 2, 1); }, 10,
     std::nullopt, 0},
};

TEST_F(TestCameraExportsTest, RegisterWritesReachTheCameraAsOnePairListEach)
{
    for (const RegisterCase& c : kRegisterCases) {
        SCOPED_TRACE(c.name);
        Test().SetSensorRegister(251, 0);
        int result = -99;
        const auto blocks = BlocksOf([&] { result = c.write(Test(), camera); });
        EXPECT_EQ(result, c.result);
        if (c.sent) {
            ASSERT_EQ(blocks.size(), 1u) << "no default block goes before the list";
            EXPECT_EQ(blocks[0], PairList(*c.sent));
        } else {
            EXPECT_TRUE(blocks.empty());
        }
        EXPECT_EQ(Test().GetTestSwitch(), c.testSwitch);
    }
}

TEST_F(TestCameraExportsTest, AVgaRequestKeepsTheFullSensor)
{
    CapInfo record = Vga();
    record.Control = 0x42; // the trigger bit belongs to the device
    record.Exposure = 200;
    int result = -1;
    const auto blocks = BlocksOf([&] { result = QM_SetCapInfo(camera, &record); });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], Control(0)) << "the default block with both codes 0";
    EXPECT_EQ(blocks[1], PairList({}, 0x40));
    int width = 0;
    int height = 0;
    Device().GetImageSize(&width, &height);
    EXPECT_EQ(width, kSensorWidth);
    EXPECT_EQ(height, kSensorHeight);
    CapInfo stored{};
    ASSERT_EQ(QM_GetCapInfo(camera, &stored), 0);
    EXPECT_EQ(stored.Width, static_cast<DWORD>(kSensorWidth)) << "the requested size too";
    EXPECT_EQ(usbsim::StateOf(*sim).width, static_cast<uint32_t>(kSensorWidth));
    EXPECT_EQ(usbsim::StateOf(*sim).height, static_cast<uint32_t>(kSensorHeight));
}

TEST_F(TestCameraExportsTest, EepromUserBlockAndTheRawCommandPassThrough)
{
    std::array<BYTE, PIXLYNX_EEPROM_SET_BYTES> read{};
    ASSERT_EQ(QM_EEProm_Get(camera, read.data()), 0);
    EXPECT_EQ(read[0], 0) << "the camera's image starts empty";

    std::array<BYTE, PIXLYNX_EEPROM_SET_BYTES> user{};
    for (size_t i = 0; i < user.size(); ++i) {
        user[i] = static_cast<BYTE>(0xA0 + i);
    }
    // One character short of the marker: an ordinary user block.
    std::memcpy(user.data() + PIXLYNX_RAW_COMMAND_MARKER_OFFSET, "RAWCMX", 6);
    auto blocks = BlocksOf([&] { EXPECT_EQ(QM_EEProm_Set(camera, user.data()), 0); });
    Block written{};
    written[0] = 7;
    std::copy_n(user.begin(), 40, written.begin() + 2);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], written);
    const auto& image = usbsim::StateOf(*sim).eeprom;
    EXPECT_TRUE(std::equal(user.begin(), user.begin() + 40, image.begin()));

    std::array<BYTE, PIXLYNX_EEPROM_SET_BYTES> raw{};
    for (size_t i = 0; i < 64; ++i) {
        raw[i] = static_cast<BYTE>(0x55 ^ i);
    }
    std::memcpy(raw.data() + PIXLYNX_RAW_COMMAND_MARKER_OFFSET, PIXLYNX_RAW_COMMAND_MARKER,
                PIXLYNX_RAW_COMMAND_MARKER_CHARS);
    blocks = BlocksOf([&] { EXPECT_EQ(QM_EEProm_Set(camera, raw.data()), 0); });
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + 64, blocks[0].begin())) << "verbatim";

    blocks = BlocksOf([&] { EXPECT_EQ(QM_EEProm_Get(camera, read.data()), 0); });
    EXPECT_TRUE(blocks.empty()) << "the copy answers";
    EXPECT_TRUE(std::equal(user.begin(), user.begin() + 40, read.begin()))
        << "the raw command left the EEPROM copy as it was";
}

TEST_F(TestCameraExportsTest, AUserBlockWriteStopsAndRestartsTheView)
{
    ASSERT_EQ(QM_StartView(camera, L"Test", 0, 0, 0, 640, 480, nullptr, 0), 0);
    ASSERT_TRUE(NextFrame());
    std::array<BYTE, PIXLYNX_EEPROM_SET_BYTES> user{};
    user[0] = 0x5A;
    const auto blocks = BlocksOf([&] { EXPECT_EQ(QM_EEProm_Set(camera, user.data()), 0); });
    Block written{};
    written[0] = 7;
    written[2] = 0x5A;
    EXPECT_EQ(blocks, (std::vector<Block>{Control(254), written, Control(14)}));
    ASSERT_TRUE(NextFrame()) << "the view runs again";
    EXPECT_EQ(QM_StopView(camera), 0);
}

TEST_F(TestCameraExportsTest, TheCamerasOwnEepromImageIsRead)
{
    CloseModel();
    usbsim::CameraConfig config = Config(pixlynx::protocol::kMakerVendorId, kTestCamera);
    for (size_t i = 0; i < 40; ++i) {
        config.eeprom[i] = static_cast<uint8_t>(i + 1);
    }
    sim = Plug(config);
    camera = Open(1);
    ASSERT_NE(camera, nullptr);
    std::array<BYTE, PIXLYNX_EEPROM_SET_BYTES> read{};
    ASSERT_EQ(QM_EEProm_Get(camera, read.data()), 0);
    EXPECT_TRUE(std::equal(config.eeprom.begin(), config.eeprom.begin() + 40, read.begin()));
}

// Without a view the stream runs around a frame request: the raw frame comes back and the stream
// stops again.
TEST_F(TestCameraExportsTest, AFrameRequestStreamsAroundItself)
{
    constexpr auto kStream = static_cast<size_t>(platform::usb::PipeRole::Stream);
    std::vector<BYTE> frame(static_cast<size_t>(kSensorWidth) * kSensorHeight, 0);
    BYTE* raw = frame.data();
    sim->AllowFrames(1);
    const auto blocks = BlocksOf([&] { EXPECT_EQ(QM_GetRawFrame(camera, &raw), 0); });
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], Control(14));
    EXPECT_EQ(blocks[1], Control(254));
    EXPECT_TRUE(sim->WaitUntil([&](const auto& c) { return c.pendingTransfers[kStream] == 0; },
                               std::chrono::seconds(10)))
        << "the stream stopped again";
    EXPECT_EQ(counter.Frames(), 0);
    EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [](BYTE b) { return b != 0; }));
}

// In stream mode 2 the stream belongs to whoever runs the camera: the view sends the run codes
// only, no capture thread takes the frames, and a frame request reads the owner's stream.
TEST_F(TestCameraExportsTest, StreamModeTwoLeavesTheStreamToItsOwner)
{
    CapInfo record = Vga();
    ASSERT_EQ(QM_SetCapInfo(camera, &record), 0);
    Test().SetStreamMode(CQMTEST::kStreamModeExternal);
    constexpr auto kStream = static_cast<size_t>(platform::usb::PipeRole::Stream);
    auto blocks = BlocksOf(
        [&] { ASSERT_EQ(QM_StartView(camera, L"Test", 0, 0, 0, 640, 480, nullptr, 0), 0); });
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back(), Control(14));
    EXPECT_EQ(sim->Counters().pendingTransfers[kStream], 0u) << "no stream request";

    // The owner streams; the one frame the camera sends stays in the ring.
    Device().ControlStream(1, 1, 0, 0);
    sim->AllowFrames(1);
    ASSERT_TRUE(sim->WaitUntil([](const auto& counters) { return counters.framesFinished >= 1; },
                               std::chrono::seconds(10)));
    blocks = BlocksOf([&] { EXPECT_EQ(QM_StopView(camera), 0); });
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back(), Control(254));
    EXPECT_GT(sim->Counters().pendingTransfers[kStream], 0u) << "the owner's stream still runs";

    std::vector<BYTE> frame(static_cast<size_t>(kSensorWidth) * kSensorHeight);
    BYTE* raw = frame.data();
    blocks = BlocksOf([&] { EXPECT_EQ(QM_GetRawFrame(camera, &raw), 0); });
    EXPECT_EQ(counter.Frames(), 0) << "no capture thread displayed the frame";
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], Control(14));
    EXPECT_EQ(blocks[1], Control(254));
    EXPECT_GT(sim->Counters().pendingTransfers[kStream], 0u);
    Device().ControlStream(1, 0, 0, 0);
}

// The owner of the stream may run it into a ring of smaller frames than the sensor's: such a
// frame cannot hold width x height samples and is never copied out.
TEST_F(TestCameraExportsTest, AFrameTooSmallForTheSensorIsAFailedAttempt)
{
    constexpr int kSmallWidth = 648;
    constexpr int kSmallHeight = 480;
    Test().SetStreamMode(CQMTEST::kStreamModeExternal);
    // The owner's own window, ring and stream.
    Block window = PairList({});
    PutU16(window, 1, kSmallHeight);
    PutU16(window, 3, kSmallWidth);
    ASSERT_EQ(QM_SetBufToCamera(camera, window.data()), 0);
    Device().ControlStream(2, 2, kSensorWidth, kSensorHeight);
    Device().ControlStream(2, 1, kSmallWidth, kSmallHeight);
    PixusbStreamRequest request{PIXUSB_STREAM_START, kSmallWidth, kSmallHeight, 8, 0};
    DWORD bytes = 0;
    ASSERT_TRUE(::DeviceIoControl(Device().GetDriverHandle(), IOCTL_PIXUSB_STREAM, &request,
                                  sizeof(request), nullptr, 0, &bytes, nullptr));
    ASSERT_EQ(QM_SetBufToCamera(camera, Control(14).data()), 0);
    // The stream's first frames go to its synchronisation; a few more are ready after them.
    sim->AllowFrames(5);
    ASSERT_TRUE(sim->WaitUntil([](const auto& counters) { return counters.streamTransfers >= 5; },
                               std::chrono::seconds(10)));

    std::vector<BYTE> frame(static_cast<size_t>(kSensorWidth) * kSensorHeight, 0xEE);
    BYTE* raw = frame.data();
    EXPECT_EQ(QM_GetRawFrame(camera, &raw), 13);
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](BYTE b) { return b == 0xEE; }))
        << "nothing copied";
    request.mode = PIXUSB_STREAM_STOP;
    ::DeviceIoControl(Device().GetDriverHandle(), IOCTL_PIXUSB_STREAM, &request, sizeof(request),
                      nullptr, 0, &bytes, nullptr);
}

} // namespace
} // namespace pixlynx::library::test
