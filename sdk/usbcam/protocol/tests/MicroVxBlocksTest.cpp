// The microscope cameras' parameter block: its bytes, a round trip and what the decoder refuses.
#include "protocol/MicroVxBlocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixlynx::protocol {
namespace {

// Checks the parameter block in both directions: fixed byte positions and a zero tail on encoding,
// an equal array on decoding, and no result for a wrong first byte or a short span.
TEST(MicroVxBlocksTest, EntriesLittleEndianAfterTheCode)
{
    MicroVxParams params{};
    for (size_t i = 0; i < params.size(); ++i) {
        // The two bytes of an entry differ, so swapped bytes would show: entry 0 is 0x0100 and
        // gives 0x00, 0x01 at bytes 1-2.
        params[i] = static_cast<uint16_t>(0x0100 * (i + 1) + i);
    }
    params[13] = 0xBEEF;
    const Block block = EncodeMicroVxParams(params);
    EXPECT_EQ(block[0], 0x27);
    EXPECT_EQ(block[1], 0x00);
    EXPECT_EQ(block[2], 0x01);
    EXPECT_EQ(block[27], 0xEF) << "entry 13 at bytes 27-28";
    EXPECT_EQ(block[28], 0xBE);
    // Entry i starts at byte 1 + 2 * i, so entry 13 ends at byte 28 and the rest must be zero.
    for (size_t i = 29; i < block.size(); ++i) {
        EXPECT_EQ(block[i], 0) << "byte " << i;
    }
    EXPECT_EQ(DecodeMicroVxParams(block), params);
}

TEST(MicroVxBlocksTest, RefusesAnotherCodeOrSize)
{
    Block block = EncodeMicroVxParams(MicroVxParams{});
    block[0] = 0x0B;
    EXPECT_FALSE(DecodeMicroVxParams(block).has_value());
    const Block good = EncodeMicroVxParams(MicroVxParams{});
    const std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    EXPECT_FALSE(DecodeMicroVxParams(shorter).has_value());
}

} // namespace
} // namespace pixlynx::protocol
