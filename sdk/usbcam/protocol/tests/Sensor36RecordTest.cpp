// The 36-series settings record: its bytes, and its copy into a control block that keeps the
// run state and bytes 44-47.
#include "protocol/Sensor36Record.h"

#include <gtest/gtest.h>

namespace pixlynx::protocol {
namespace {

// Pins the record's byte layout with one sample whose fields are filled with known values, then
// copies the same sample into a control block. The sample is shared by both tests, so changing a
// value here also means changing the golden bytes. The block test compares each byte with either
// the old block or the encoded record, then reads the record back and patches in the two fields
// that the block does not carry.
Sensor36Record Golden()
{
    Sensor36Record record;
    record.height = 0x01E0;
    record.width = 0x0280;
    record.xOffset = 0x10203040;
    record.yOffset = 8;
    record.exposureLines = 0x1234;
    record.gain = {0x21, 0x22, 0x23};
    record.flags = 0x45;
    record.captureByte28 = 0xA1;
    record.gainCode = 0x66;
    record.reserved26 = 0x0102;
    record.captureBytes32 = 0xB1B2B3B4;
    record.hBlank = 0x0064;
    record.vBlank = 0x002D;
    record.registers = {Sensor36Register{0x3344, 0x55}, Sensor36Register{0x6677, 0x88}};
    record.frameTimeMs = 0x0102;
    record.triggerCheckTime = 0x03E8;
    return record;
}

TEST(Sensor36RecordTest, GoldenBytesRoundTrip)
{
    // Fields are little-endian, and each register takes four bytes, the last one zero: {0x3344,
    // 0x55} becomes 44 33 55 00. The numbers in captureByte28 and captureBytes32 are not offsets
    // in this record, where they sit at bytes 24 and 28-31.
    const Sensor36Bytes expected = {
        0xE0, 0x01, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x40, 0x30, 0x20, 0x10, // 0-11
        0x08, 0x00, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00, 0x21, 0x22, 0x23, 0x45, // 12-23
        0xA1, 0x66, 0x02, 0x01, 0xB4, 0xB3, 0xB2, 0xB1, 0x64, 0x00, 0x2D, 0x00, // 24-35
        0x44, 0x33, 0x55, 0x00, 0x77, 0x66, 0x88, 0x00, 0x02, 0x01, 0xE8, 0x03, // 36-47
    };
    EXPECT_EQ(EncodeSensor36Record(Golden()), expected);
    EXPECT_EQ(DecodeSensor36Record(expected), Golden());
}

TEST(Sensor36RecordTest, BlockKeepsRunStateAndBytes44To47)
{
    Block block{};
    for (size_t i = 0; i < block.size(); ++i) {
        // The low six bits carry the index, so neighbouring bytes differ and a misplaced write
        // shows: byte 40 starts as 0xE8.
        block[i] = static_cast<uint8_t>(0xC0 | (i & 0x3F));
    }
    const Block before = block;
    PutSensor36Record(Golden(), &block);
    const Sensor36Bytes bytes = EncodeSensor36Record(Golden());
    for (size_t i = 0; i < SENSOR36_BLOCK_OFFSET; ++i) {
        EXPECT_EQ(block[i], before[i]) << "header byte " << i;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        const size_t at = SENSOR36_BLOCK_OFFSET + i;
        // Block byte 40 is the run state and falls on record byte 24, captureByte28; bytes 44-47
        // fall on captureBytes32.
        const bool kept = at == 40 || (at >= 44 && at <= 47);
        EXPECT_EQ(block[at], kept ? before[at] : bytes[i]) << "block byte " << at;
    }
    // What the camera reads back: everything but the two fields the block does not carry.
    Sensor36Record seen = GetSensor36Record(block);
    EXPECT_EQ(seen.captureByte28, before[40]);
    // The kept bytes 44-47 are EC ED EE EF, read as a little-endian number.
    EXPECT_EQ(seen.captureBytes32, 0xEFEEEDECu);
    seen.captureByte28 = Golden().captureByte28;
    seen.captureBytes32 = Golden().captureBytes32;
    EXPECT_EQ(seen, Golden());
}

} // namespace
} // namespace pixlynx::protocol
