// The test camera's pair list in command 16: what the decoder refuses, and a round trip.
#include "protocol/FpgaBlocks.h"
#include "protocol/FpgaWideBlocks.h"

#include <gtest/gtest.h>

namespace pixlynx::protocol {
namespace {

// Encodes one valid list of three pairs and expects the decoder to return an equal list. Every
// refusal then starts from a block the encoders made, with its count, list kind, code byte or
// length changed.
FpgaRegisterList ThreePairs()
{
    FpgaRegisterList list;
    list.height = 1024;
    list.width = 1360;
    list.flags = 0x40;
    list.count = 3;
    list.entries[0] = {0xAB, 0x12};
    list.entries[1] = {0x00, 0xFB};
    list.entries[2] = {0x42, 0xFF};
    // The slot after the three counted ones repeats the last pair; 0x42 and 0xFF are what the test
    // looks for at bytes 13 and 14.
    list.entries[3] = list.entries[2];
    return list;
}

TEST(FpgaPairListTest, RoundTripAndRefusals)
{
    const Block block = EncodeFpgaPairSettings(ThreePairs());
    EXPECT_EQ(block[13], 0x42) << "the copy of the last pair at bytes 13-14";
    EXPECT_EQ(block[14], 0xFF);
    EXPECT_EQ(DecodeFpgaPairSettings(block), ThreePairs());

    Block counted = block;
    // Byte 6 holds the count, and FPGA_LIST_ENTRIES itself is already refused.
    counted[6] = FPGA_LIST_ENTRIES;
    EXPECT_FALSE(DecodeFpgaPairSettings(counted)) << "a count the list cannot hold";
    FpgaRegisterList wide = ThreePairs();
    wide.count = 9;
    wide.entries.fill({0x0064, 0x3012});
    EXPECT_FALSE(DecodeFpgaPairSettings(EncodeFpgaWideSettings(wide)))
        << "a wide list sets bytes past the pair list";
    Block other = block;
    other[0] = kFpgaDataWrite;
    EXPECT_FALSE(DecodeFpgaPairSettings(other));
    // The bytes are unchanged here, so the length of 63 alone must cause the refusal.
    EXPECT_FALSE(DecodeFpgaPairSettings(std::span<const uint8_t>(block.data(), 63)));
}

} // namespace
} // namespace pixlynx::protocol
