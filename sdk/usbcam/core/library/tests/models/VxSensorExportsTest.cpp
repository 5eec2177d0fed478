// The VX-series cameras' sensor control through the exports, each on a simulated camera of its
// type, compared with the logged command blocks byte for byte: the window, exposure and gain
// lists, the register writes and their limits, and the trigger timing.
#include "FpgaStreamFixture.h"

#include "protocol/FpgaWideBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <initializer_list>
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
    int Apply(CapInfo info) { return QM_SetCapInfo(camera, &info); }
};

// The sensor-control operations in sequence on one VX500 (control word 0x2049, K 8, A 162,
// B 30), each with the blocks it sends.
TEST_F(VxSensorExportsTest, Vx500SensorControlSendsItsListsByteForByte)
{
    OpenProduct(kVx500);
    const WORD tenRegisters[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const WORD tenValues[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    struct Step {
        const char* name;
        std::function<int()> run;
        int result;
        std::vector<LoggedBlock> sent;
    };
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
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.run(), step.result);
        EXPECT_EQ(NewCommands(), step.sent);
    }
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

} // namespace
} // namespace pixlynx::library::test
