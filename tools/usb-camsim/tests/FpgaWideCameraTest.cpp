// The FPGA cameras with 16-bit sensor registers and the FPGA 130 cameras: the wide register list
// and its count check, the sensor following the 16-bit registers, both FPGA firmware loader forms
// with their refusals, the 130 cameras' origin and skip register, and the VX cameras' own sensor
// registers.
#include "ModelTestSupport.h"

#include "protocol/CameraTypes.h"
#include "protocol/FpgaWideBlocks.h"

namespace usbsim::test {
namespace {

// ConfigOf gives each of these the same vendor id, so the product id alone decides which registers
// and loader form the model uses.
constexpr uint16_t k120C = 0x0100;
constexpr uint16_t kU31400C = 0x0270;
constexpr uint16_t k130C = 0x00C0;
constexpr uint16_t kSuperVX500 = 0x01B0;
constexpr uint16_t kSuperVX130 = 0x01D0;

// Builds a 640 x 480 list in the order given, since the tests address entries by position. At
// least one entry is needed: with a count of 0 the index count - 1u below would wrap around.
protocol::FpgaRegisterList WideList(std::initializer_list<protocol::FpgaRegisterEntry> entries)
{
    protocol::FpgaRegisterList list;
    list.width = 640;
    list.height = 480;
    for (const protocol::FpgaRegisterEntry& entry : entries) {
        list.entries[list.count++] = entry;
    }
    // The slot after the counted entries repeats the last one, so the array needs room for one
    // more entry than the count says.
    list.entries[list.count] = list.entries[list.count - 1u];
    return list;
}

TEST(FpgaWideCameraTest, TheWideListSetsTheSensorThroughItsSixteenBitRegisters)
{
    CameraModel model{ConfigOf(k120C)};
    // Each value is paired with its register, and the sensor subtracts fixed parts: 66 in 0x3002
    // gives row 64, 1650 in 0x300C less the 640 columns gives a blanking of 1010, and 509 in
    // 0x300A less the 480 rows gives 29.
    const protocol::FpgaRegisterList list = WideList({{2 + 64, 0x3002},
                                                      {0 + 32, 0x3004},
                                                      {400, 0x3012},
                                                      {64, 0x305A},
                                                      {1280 + 370, 0x300C},
                                                      {480 + 29, 0x300A},
                                                      {2, 0x3032}});
    const protocol::Block block = protocol::EncodeFpgaWideSettings(list);
    // Byte 0 and six header bytes come first, then four bytes an entry, value before register.
    // Entry 2 is {400, 0x3012}, so its register number sits at 7 + 8 + 2 = 17, low byte first.
    EXPECT_EQ(block[1 + 6 + 4 * 2 + 2], 0x12) << "register numbers travel as u16 little-endian";
    EXPECT_EQ(block[1 + 6 + 4 * 2 + 3], 0x30);
    Send(model, block);
    const SensorSettings settings = model.CurrentSensorSettings();
    EXPECT_EQ(settings.width, 640u);
    EXPECT_EQ(settings.height, 480u);
    EXPECT_EQ(settings.xOffset, 32u);
    EXPECT_EQ(settings.yOffset, 64u);
    EXPECT_EQ(settings.exposureLines, 400u);
    EXPECT_EQ(settings.hBlank, 1280u + 370u - 640u);
    EXPECT_EQ(settings.vBlank, 29u);
    EXPECT_TRUE(settings.doubleWindow);
    EXPECT_DOUBLE_EQ(settings.gain[kRed], 2.0);
    EXPECT_EQ(model.State().registers.at(0x3012), 400);

    // A count that leaves no room for the entry after the counted ones is refused whole.
    protocol::Block full = protocol::EncodeFpgaWideSettings(WideList({{100, 0x3012}}));
    // Byte 6 holds the count. It says 10 now, although one entry was encoded.
    full[1 + 5] = 10;
    const uint64_t refused = model.State().refusedBlocks;
    Send(model, full);
    EXPECT_EQ(model.State().refusedBlocks, refused + 1);
    // The register still holds 400 from the first list, not the 100 of the refused block, so
    // nothing was applied before the refusal.
    EXPECT_EQ(model.State().registers.at(0x3012), 400);
}

// Bytes count up from the seed, so chunks of seeds 1 and 2 differ at every position and a swapped
// or repeated chunk shows up in the comparison.
protocol::EepromData ChunkOf(uint8_t seed)
{
    protocol::EepromData chunk{};
    for (size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<uint8_t>(seed + i);
    }
    return chunk;
}

// A first number of 300 does not fit a byte, so the word case needs both bytes of its counter.
struct LoaderCase {
    uint16_t productId;
    protocol::FpgaFirmwareCounter counter;
    uint32_t firstNumber;
};

TEST(FpgaWideCameraTest, BothLoaderFormsReassembleTheirChunksAndRefuseTheChosenOnes)
{
    const LoaderCase cases[] = {
        {k120C, protocol::FpgaFirmwareCounter::Byte, 1},
        {kU31400C, protocol::FpgaFirmwareCounter::Word, 300},
    };
    for (const LoaderCase& c : cases) {
        SCOPED_TRACE(c.productId);
        CameraModel model{ConfigOf(c.productId)};
        // The payload is arranged for the wire before it is encoded; the model has to undo that,
        // because the stored bytes are later compared with the plain ChunkOf pattern.
        const auto chunk = [&](uint32_t number, uint8_t seed) {
            return protocol::EncodeFpgaFirmwareChunk(c.counter, number,
                                                     protocol::ArrangeFirmwareChunk(ChunkOf(seed)));
        };
        Send(model, chunk(c.firstNumber, 1));
        EXPECT_EQ(model.State().firmwareBytes, 0u) << "no chunk counts before the start packet";
        Send(model, protocol::EncodeFpgaFirmwareMark(true));
        // One refusal is armed for the second chunk. The first query for that chunk uses it up, so
        // the same chunk passes when asked again, as a retry would. The queries store no data; the
        // Send calls below deliver it.
        model.FailFirmwareChunk(c.firstNumber + 1, 1);
        EXPECT_FALSE(model.RefusesCommand(chunk(c.firstNumber, 1)));
        EXPECT_TRUE(model.RefusesCommand(chunk(c.firstNumber + 1, 2)));
        EXPECT_FALSE(model.RefusesCommand(chunk(c.firstNumber + 1, 2)));
        Send(model, chunk(c.firstNumber, 1));
        Send(model, chunk(c.firstNumber + 1, 2));
        Send(model, protocol::EncodeFpgaFirmwareMark(false));
        const CameraState state = model.State();
        // Two chunks of 60 bytes; the chunk sent before the start mark and the refused attempt add
        // nothing.
        ASSERT_EQ(state.firmwareBytes, 120u);
        const protocol::EepromData second = ChunkOf(2);
        EXPECT_TRUE(std::equal(second.begin(), second.end(), state.firmware.bytes.begin() + 60));
        EXPECT_TRUE(state.firmware.ended);
        EXPECT_EQ(state.firmware.refusedTransfers, 1u);
        EXPECT_EQ(state.firmware.lastSequence, c.firstNumber + 1);
        // Numbering is expected to begin at 1, so a start at 300 is reported as out of order, yet
        // the data is still stored.
        EXPECT_EQ(state.firmware.outOfOrder, c.firstNumber != 1);
    }
    // A byte-counter packet is not a word-counter camera's chunk, and the other way round.
    CameraModel word{ConfigOf(kU31400C)};
    Send(word, protocol::EncodeFpgaFirmwareMark(true));
    const uint64_t refused = word.State().refusedBlocks;
    Send(word, protocol::EncodeFpgaFirmwareChunk(protocol::FpgaFirmwareCounter::Byte, 1, {}));
    // The packet was encoded as number 1 but is counted as chunk 0x01C2, which is 450, and raises
    // no refusal.
    EXPECT_EQ(word.State().firmware.chunks, 1u) << "0xC2 0xC2 reads as word 0x01C2";
    EXPECT_EQ(word.State().firmware.lastSequence, 0x01C2u);
    EXPECT_EQ(word.State().refusedBlocks, refused);
}

TEST(FpgaWideCameraTest, The130CameraReadsItsOriginAndSkipRegister)
{
    CameraModel model{ConfigOf(k130C)};
    protocol::FpgaRegisterList list;
    list.width = 320;
    list.height = 240;
    // The origin registers carry fixed offsets: 36 in register 2 less 20 gives column 16, and 20
    // in register 1 less 12 gives row 8.
    for (const protocol::FpgaRegisterEntry entry : {protocol::FpgaRegisterEntry{2 * 320 - 1, 4},
                                                    {2 * 240 - 1, 3},
                                                    {0x111C, 32},
                                                    {20 + 16, 2},
                                                    {12 + 8, 1}}) {
        list.entries[list.count++] = entry;
    }
    Send(model, protocol::EncodeFpgaSettings(list));
    SensorSettings settings = model.CurrentSensorSettings();
    EXPECT_EQ(settings.xOffset, 16u);
    EXPECT_EQ(settings.yOffset, 8u);
    EXPECT_TRUE(settings.doubleWindow);
    // Sends register 32 by itself; the older entries stay in the array but fall outside the count.
    // Going from 0x111C to 0x1104 must clear the double window.
    list.count = 1;
    list.entries[0] = {0x1104, 32};
    Send(model, protocol::EncodeFpgaSettings(list));
    EXPECT_FALSE(model.CurrentSensorSettings().doubleWindow);
}

// The VX sensor's line lasts (W / K + A) / 72 us: at 640 columns 242 / 72 us on the 500 (K 8,
// A 162) and 168 / 72 us on the 130 (K 4, A 8). Its window, frame length, exposure (register 201
// times 199 / 72, in microseconds) and gain code (unity 128) are its own registers; the F-series
// registers do nothing there.
TEST(FpgaWideCameraTest, TheVxCamerasReadTheirOwnSensorRegisters)
{
    struct Case {
        uint16_t productId;
        double lineMicroseconds;
        uint32_t columnUnit;
    };
    for (const Case& c : {Case{kSuperVX500, 242.0 / 72, 8}, Case{kSuperVX130, 168.0 / 72, 4}}) {
        SCOPED_TRACE(c.productId);
        CameraModel model{ConfigOf(c.productId)};
        // The exposure is 50000 x 216 / 72 = 150000 microseconds. The last entry is an F-series
        // exposure of 400 lines, which would show up in the result if the model obeyed it.
        protocol::FpgaRegisterList list = WideList({{0x2D06, 256},
                                                    {50, 257},
                                                    {529, 258},
                                                    {676, 194},
                                                    {1714, 200},
                                                    {216, 199},
                                                    {50000, 201},
                                                    {176, 205},
                                                    {400, 0x3012}});
        Send(model, protocol::EncodeFpgaWideSettings(list));
        const SensorSettings settings = model.CurrentSensorSettings();
        // The low byte of 0x2D06 is the start, 6, counted in steps of two column units: column 96
        // on the 500 and 48 on the 130.
        EXPECT_EQ(settings.xOffset, 6u * 2 * c.columnUnit);
        EXPECT_EQ(settings.yOffset, 50u);
        EXPECT_FALSE(settings.doubleWindow);
        EXPECT_NEAR(LineMicroseconds(model.Sensor(), settings), c.lineMicroseconds, 1e-9);
        // Exposure is held in whole lines, so it can miss the requested time by up to half a line.
        EXPECT_NEAR(ExposureMicroseconds(model.Sensor(), settings), 150000.0,
                    c.lineMicroseconds / 2);
        SensorSettings shortExposure = settings;
        // The 150 ms exposure is far longer than the 1714 microsecond frame, so the frame length
        // is measured on a copy cut to one line.
        shortExposure.exposureLines = 1;
        using Microseconds = std::chrono::duration<double, std::micro>;
        const Microseconds frame = FramePeriod(model.Sensor(), shortExposure);
        EXPECT_NEAR(frame.count(), 1714.0, c.lineMicroseconds)
            << "the frame lasts register 200's microseconds";
        EXPECT_DOUBLE_EQ(settings.gain[kGreen], 176.0 / 128);

        // 3748 is 0x0EA4 and the earlier 676 is 0x02A4, so the bits 0x0C00 make the difference
        // between double and single window. A gain code of 126 would give 126 / 128, about 0.98,
        // and is raised to 1.0.
        list = WideList({{3748, 194}, {128 - 2, 205}});
        Send(model, protocol::EncodeFpgaWideSettings(list));
        EXPECT_TRUE(model.CurrentSensorSettings().doubleWindow);
        EXPECT_DOUBLE_EQ(model.CurrentSensorSettings().gain[kRed], 1.0) << "below unity is unity";
    }
}

} // namespace
} // namespace usbsim::test
