// The settings image inside a control block and the speed-mode bits of its flags.
#include "protocol/BlockCodec.h"

#include <gtest/gtest.h>

namespace pixlynx::protocol {
namespace {

// Writes a settings image over a prepared control block and expects the image back, with the run
// state and the kept bytes as they were. The second test sets each speed mode in a flags byte and
// reads it back, including a mode and a bit pattern outside the table.
TEST(SettingsImageTest, WritingAnImageKeepsTheRunStateAndTheKeptBytes)
{
    Block block = ControlTemplate();
    // The run state and the kept bytes must be set before the image is written, or the later
    // checks would not show that they survive.
    SetRunState(&block, kRunStream);
    for (size_t i = 0; i < IMAGE_KEPT_SIZE; ++i) {
        block[IMAGE_KEPT_OFFSET + i] = static_cast<uint8_t>(0xA0 + i);
    }
    SettingsImage image;
    image.height = 0x01020304;
    image.width = 0x0A0B0C0D;
    image.exposureLines = 0xFFFF;
    image.gain = {1, 2, 3};
    // A register takes four bytes, so register 1 starts at offset 4: 34 12 78 56, with 0x56 at
    // offset 7.
    image.registers[1] = {0x1234, 0x5678};
    image.modelBytes = {9, 8, 7, 6};
    PutSettingsImage(image, &block);
    EXPECT_EQ(GetSettingsImage(block), image);
    EXPECT_EQ(block[CONTROL_RUN_STATE_OFFSET], kRunStream);
    EXPECT_EQ(block[IMAGE_KEPT_OFFSET], 0xA0);
    EXPECT_EQ(block[IMAGE_KEPT_OFFSET + 3], 0xA3);
    EXPECT_EQ(block[IMAGE_HEIGHT_OFFSET], 0x04) << "little-endian";
    EXPECT_EQ(block[IMAGE_REGISTERS_OFFSET + 4], 0x34);
    EXPECT_EQ(block[IMAGE_REGISTERS_OFFSET + 7], 0x56);
}

TEST(SettingsImageTest, SpeedModesHaveTheirFlagBits)
{
    const struct {
        int mode;
        uint8_t bits;
    } cases[] = {{0, kSpeedBitsSlow}, {1, 0}, {2, kSpeedBitsFast}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // All speed bits start set, so each mode must also clear the bits it does not use; mode 1
        // clears them all.
        const uint8_t flags = FlagsWithSpeedMode(FLAG_TRIGGER_MASK | FLAG_SPEED_MASK, c.mode);
        EXPECT_EQ(flags, FLAG_TRIGGER_MASK | c.bits) << "the other flags stay";
        EXPECT_EQ(SpeedModeOfFlags(flags), c.mode);
    }
    EXPECT_EQ(FlagsWithSpeedMode(0x13, 3), 0x13) << "an unknown mode changes nothing";
    EXPECT_EQ(SpeedModeOfFlags(0x20), 1) << "bit 5 alone reads as normal speed";
}

} // namespace
} // namespace pixlynx::protocol
