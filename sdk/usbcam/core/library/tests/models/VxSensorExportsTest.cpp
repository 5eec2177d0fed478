// The VX-series cameras' sensor control through the exports, each on a simulated camera of its
// type, compared with the logged command blocks byte for byte: the window, exposure and gain
// lists, the register writes and their limits, the trigger timing, and the camera data: status
// block, serial number, lines and the 20-block EEPROM; and the 130's sensor upload.
#include "FpgaStreamFixture.h"

#include "protocol/FpgaWideBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;
using Pair = std::pair<uint16_t, uint16_t>; // value, register

constexpr uint16_t kVx500 = 0x01B0; // type 27
constexpr uint16_t kVx130 = 0x01D0; // type 29

// The capture-settings block of a list of the given size and pairs, nothing after them.
LoggedBlock ListBlock(uint16_t width, uint16_t height, std::initializer_list<Pair> pairs)
{
    protocol::FpgaRegisterList list{};
    list.width = width;
    list.height = height;
    for (const auto& [value, reg] : pairs) {
        list.entries[list.count++] = {value, reg};
    }
    const protocol::Block block = protocol::EncodeFpgaWideSettings(list);
    LoggedBlock logged{};
    std::copy(block.begin(), block.end(), logged.begin());
    return logged;
}

// A camera-data block: opcode, block number, then bytes at offset.
LoggedBlock DataBlock(uint8_t opcode, uint32_t number, size_t offset = 0,
                      std::vector<uint8_t> bytes = {})
{
    LoggedBlock block{};
    block[0] = opcode;
    for (int i = 0; i < 4; ++i) {
        block[1 + i] = static_cast<uint8_t>(number >> (8 * i));
    }
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
    return block;
}

LoggedBlock TimingBlock(uint32_t delay, uint32_t debounce, uint8_t armed)
{
    LoggedBlock block{};
    block[0] = 0x0B;
    for (int i = 0; i < 4; ++i) {
        block[1 + i] = static_cast<uint8_t>(delay >> (8 * i));
        block[5 + i] = static_cast<uint8_t>(debounce >> (8 * i));
    }
    block[9] = armed;
    return block;
}

CapInfo Record(DWORD width, DWORD height, DWORD x, DWORD y, DWORD exposure, BYTE gain)
{
    CapInfo info;
    info.Width = width;
    info.Height = height;
    info.HOff = x;
    info.VOff = y;
    info.Exposure = exposure;
    info.Gain[0] = info.Gain[1] = info.Gain[2] = gain;
    return info;
}

class VxSensorExportsTest : public FpgaStreamFixture {
protected:
    // One export call, its answer and the blocks it sends.
    struct Step {
        const char* name;
        std::function<int()> run;
        int result;
        std::vector<LoggedBlock> sent;
    };
    void RunSteps(std::span<const Step> steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            EXPECT_EQ(step.run(), step.result);
            EXPECT_EQ(NewCommands(), step.sent);
        }
    }
    int Apply(CapInfo info) { return QM_SetCapInfo(camera, &info); }
    // A VX500 whose status block holds these version bytes and black levels.
    void OpenVx500(protocol::FirmwareVersion version, std::array<uint16_t, 2> black)
    {
        usbsim::CameraConfig config = Config(protocol::kMakerVendorId, kVx500);
        config.firmwareVersion = version;
        config.blackLevels = black;
        sim = Plug(config);
        camera = Open(1);
        ASSERT_NE(camera, nullptr);
        NewCommands();
    }
};

// The sensor-control operations in sequence on one VX500 (control word 0x2049, K 8, A 162,
// B 30), each with the blocks it sends.
TEST_F(VxSensorExportsTest, Vx500SensorControlSendsItsListsByteForByte)
{
    OpenProduct(kVx500);
    const WORD tenRegisters[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const WORD tenValues[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    const Step steps[] = {
        // x start 100 / 16 = 6, end 6 + 40 - 1 = 45; minimum frame length
        // (640 / 8 + 162) x (480 + 30) / 72 = 1714; the sequencer bit clear until the last pair.
        {"640 x 480 at (100, 50)",
         [&] { return Apply(Record(640, 480, 100, 50, 100, 16)); },
         0,
         {ListBlock(640, 480,
                    {{0x2048, 192},
                     {0x2D06, 256},
                     {50, 257},
                     {529, 258},
                     {676, 194},
                     {1714, 200},
                     {0x2049, 192}})}},
        // 1000 becomes 992; x end 6 + 62 - 1 = 67. The new size also sends the exposure: 100
        // lines at (992 / 8 + 162) / 72 = 3 us a line, frame length 286 x 510 / 72 = 2025.
        {"width 1000",
         [&] { return Apply(Record(1000, 480, 100, 50, 100, 16)); },
         0,
         {ListBlock(992, 480,
                    {{0x2048, 192},
                     {0x4306, 256},
                     {50, 257},
                     {529, 258},
                     {676, 194},
                     {2025, 200},
                     {0x2049, 192}}),
          ListBlock(992, 480, {{2025, 200}, {72, 199}, {300, 201}})}},
        {"gain byte 5 raised to 8",
         [&] { return Apply(Record(1000, 480, 100, 50, 100, 5)); },
         0,
         {ListBlock(992, 480, {{128, 205}})}},
        {"gain byte 200 lowered to 63",
         [&] { return Apply(Record(1000, 480, 100, 50, 100, 200)); },
         0,
         {ListBlock(992, 480, {{238, 205}})}},
        {"microseconds mode takes no command", [&] { return QM_SetExpouseUnit(camera, 1); }, 0, {}},
        // t = 150000: multiplier (2 + 1) x 72 = 216, exposure 150000 / 3 = 50000.
        {"exposure 150000 us",
         [&] { return Apply(Record(1000, 480, 100, 50, 150000, 200)); },
         0,
         {ListBlock(992, 480, {{2025, 200}, {216, 199}, {50000, 201}})}},
        {"trigger delay 2 ms",
         [&] { return QM_SetTriggerDelayTime(camera, 2); },
         0,
         {TimingBlock(200000, 300000, 0)}},
        {"debounce product above 32 bits is clamped",
         [&] { return QM_SetEliminationBuffetingTime(camera, INT_MAX); },
         0,
         {TimingBlock(200000, UINT32_MAX, 0)}},
        {"ten registers in one list",
         [&] { return QM_Write_Register(camera, tenRegisters, tenValues, 10); },
         0,
         {ListBlock(992, 480,
                    {{11, 1},
                     {12, 2},
                     {13, 3},
                     {14, 4},
                     {15, 5},
                     {16, 6},
                     {17, 7},
                     {18, 8},
                     {19, 9},
                     {20, 10}})}},
        {"two registers: nothing of the ten after them",
         [&] { return QM_Write_Register(camera, tenRegisters, tenValues, 2); },
         0,
         {ListBlock(992, 480, {{11, 1}, {12, 2}})}},
        {"eleven registers refused",
         [&] { return QM_Write_Register(camera, tenRegisters, tenValues, 11); },
         10,
         {}},
        {"a negative count refused",
         [&] { return QM_Write_Register(camera, tenRegisters, tenValues, -1); },
         10,
         {}},
        {"blanking not taken",
         [&] { return QM_SetHBlank(camera, 100) + QM_SetVBlank(camera, 5); },
         20,
         {}},
    };
    RunSteps(steps);
}

// The 130's narrowest windows make (W / 4 + 8) / 72 zero: its conversions take one microsecond a
// line there instead of dividing by zero.
TEST_F(VxSensorExportsTest, Vx130NarrowWindowConvertsExposureAtOneMicrosecondALine)
{
    OpenProduct(kVx130);
    ASSERT_EQ(QM_SetExpouseUnit(camera, 1), 0);
    ASSERT_EQ(Apply(Record(200, 480, 0, 0, 1000, 16)), 0);
    // 200 becomes 192: x end 192 / 8 - 1 = 23; frame length (48 + 8) x 485 / 72 = 377; control
    // word 0x200D.
    const std::vector<LoggedBlock> expected = {
        ListBlock(192, 480,
                  {{0x200C, 192},
                   {0x1700, 256},
                   {0, 257},
                   {479, 258},
                   {676, 194},
                   {377, 200},
                   {0x200D, 192}}),
        ListBlock(192, 480, {{377, 200}, {72, 199}, {1000, 201}})};
    EXPECT_EQ(NewCommands(), expected);
}

// The whole EEPROM goes out as blocks 1 to 20 of 52 bytes at bytes 5-56 and comes back from
// bytes 8-59 of their reads.
TEST_F(VxSensorExportsTest, Vx500EepromRoundTripsAllTwentyBlocks)
{
    OpenProduct(kVx500);
    std::vector<uint8_t> image(1040);
    for (size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    ASSERT_EQ(QM_EEProm_Set(camera, image.data()), 0);
    std::vector<LoggedBlock> writes;
    std::vector<LoggedBlock> reads;
    for (uint32_t n = 1; n <= 20; ++n) {
        const auto from = image.begin() + (n - 1) * 52;
        writes.push_back(DataBlock(7, n, 5, std::vector<uint8_t>(from, from + 52)));
        reads.push_back(DataBlock(8, n));
    }
    EXPECT_EQ(NewCommands(), writes);
    std::vector<uint8_t> back(1040, 0xEE);
    ASSERT_EQ(QM_EEProm_Get(camera, back.data()), 0);
    EXPECT_EQ(NewCommands(), reads);
    EXPECT_EQ(back, image);
    std::vector<uint8_t> again(1040);
    ASSERT_EQ(QM_EEProm_Get_Test(camera, again.data()), 0);
    EXPECT_EQ(again, image);
}

TEST_F(VxSensorExportsTest, Vx500CameraDataBlocksByteForByte)
{
    OpenVx500({0x12, 0x34, 0xAB, 0x00}, {0x0102, 0xFEDC});
    const std::vector<uint8_t> three = {9, 8, 7};
    const protocol::SerialNumber serial = {'V', 'X', '5', '0', '0', '-', '0', '0',
                                           '0', '0', '0', '0', '0', '0', '4', '2'};
    std::vector<uint8_t> bytes(53, 0x55);
    const Step steps[] = {
        {"three bytes to block 25, clamped to 20",
         [&] { return QM_EEProm_SetByte(camera, 25, 3, three.data()); },
         0,
         {DataBlock(7, 20, 5, three)}},
        {"block 0 clamped to 1",
         [&] { return QM_EEProm_GetByte(camera, 0, 52, bytes.data()); },
         0,
         {DataBlock(8, 1)}},
        {"53 bytes refused",
         [&] { return QM_EEProm_SetByte(camera, 1, 53, bytes.data()); },
         10,
         {}},
        {"a negative count refused",
         [&] { return QM_EEProm_GetByte(camera, 1, -1, bytes.data()); },
         10,
         {}},
        {"53 bytes read refused",
         [&] { return QM_EEProm_GetByte(camera, 1, 53, bytes.data()); },
         10,
         {}},
        {"serial number as block 0",
         [&] { return QM_SetSerialNumber(camera, serial.data(), CBaseDevice::kSerialWriteGuard); },
         0,
         {DataBlock(7, 0, 5, std::vector<uint8_t>(serial.begin(), serial.end()))}},
        {"output lines", [&] { return QM_SetIO(camera, 0x05); }, 0, {DataBlock(2, 0x05)}},
        // The parameter block at bytes 1-28 with its bytes 4-5 = 32.
        {"contrast",
         [&] { return QM_SetContrastValue(camera, 20); },
         0,
         {DataBlock(0x27, 0, 5, {32})}},
    };
    RunSteps(steps);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3), std::vector<uint8_t>(3, 0))
        << "block 1 read, not block 20";
    EXPECT_EQ(bytes[52], 0x55) << "52 bytes copied";
    std::vector<uint8_t> last(3);
    ASSERT_EQ(QM_EEProm_GetByte(camera, 20, 3, last.data()), 0);
    EXPECT_EQ(last, three);
    EXPECT_EQ(NewCommands(), std::vector<LoggedBlock>{DataBlock(8, 20)});

    // The status block's readers, each one read of block 0.
    char version[9];
    std::fill(std::begin(version), std::end(version), '#');
    ASSERT_EQ(QM_GetDeviceVertion(camera, version), 0);
    EXPECT_EQ(std::string(version, 9), "1234:;00#") << "eight characters, no terminator";
    protocol::SerialNumber read{};
    ASSERT_EQ(QM_GetSerialNumber(camera, read.data()), 0);
    EXPECT_EQ(read, serial);
    BYTE lines = 0;
    ASSERT_EQ(QM_GetIO(camera, &lines), 0);
    EXPECT_EQ(lines, 0x05);
    int first = 0;
    int second = 0;
    ASSERT_EQ(QM_GetBlackGray(camera, &first, &second), 0);
    EXPECT_EQ(first, 0x0102);
    EXPECT_EQ(second, 0xFEDC);
    EXPECT_EQ(NewCommands(), std::vector<LoggedBlock>(4, DataBlock(8, 0)));
    int contrast = 0;
    ASSERT_EQ(QM_GetContrastValue(camera, &contrast), 0);
    EXPECT_EQ(contrast, 20);
}

// The upload as known: its opening rows and closing (204, 481), the variant rows only for a
// variant whose low byte is 1, then the closing part that starts the sequencer; each row one
// capture-settings command of one pair at the present size.
TEST_F(VxSensorExportsTest, Vx130UploadGoesOutRowByRowInOrder)
{
    const std::vector<Pair> opening = {{0x200C, 192}, {0x0999, 10}, {0x7006, 32}, {0, 40},
                                       {0x4110, 42},  {0, 48},      {0, 64},      {16, 72},
                                       {0, 112},      {0x085F, 41}};
    const std::vector<Pair> named = {{0x4714, 128}, {0x8001, 129}, {676, 194}, {481, 204}};
    const std::vector<Pair> variant = {{19, 219}, {0x2F40, 220}};
    const std::vector<Pair> closing = {{0, 10}, {0x7007, 32}, {3, 40},  {0x4113, 42}, {1, 48},
                                       {1, 64}, {23, 72},     {7, 112}, {0x200D, 192}};
    OpenProduct(kVx130);
    for (const int v : {0, 1, 0x101, 2}) {
        SCOPED_TRACE(v);
        ASSERT_EQ(QM_SetCustomIO(camera, v), 0);
        std::vector<Pair> rows(opening);
        rows.insert(rows.end(), named.begin(), named.end());
        rows.push_back({481, 204});
        if ((v & 0xFF) == 1) {
            rows.insert(rows.end(), variant.begin(), variant.end());
        }
        rows.insert(rows.end(), closing.begin(), closing.end());
        std::vector<LoggedBlock> expected;
        for (const Pair& row : rows) {
            expected.push_back(ListBlock(640, 480, {row}));
        }
        EXPECT_EQ(NewCommands(), expected);
    }
}

} // namespace
} // namespace pixlynx::library::test
