// GVCP encoding, decoding and the judgement of acknowledges against their command.
#include "gigenet/GvcpCodec.h"
#include "gigenet/ByteOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace gigenet {
namespace {

// Builds acknowledges with the codec's own encoder. The length is passed as 0 because the encoder
// fills it in from the payload, and the largest buffer is then cut to the size it reports.
std::vector<uint8_t> Ack(uint16_t status, uint16_t answer, uint16_t id,
                         std::vector<uint8_t> payload)
{
    std::vector<uint8_t> out(GVCP_MAX_MESSAGE_SIZE);
    out.resize(EncodeGvcpAck({status, answer, 0, id}, payload, out));
    return out;
}

// Lays the words out one after another, high byte first, as registers travel on the wire: 0x0A00
// becomes 00 00 0A 00.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    size_t i = 0;
    for (uint32_t w : words) {
        StoreBe32(bytes.data() + 4 * i++, w);
    }
    return bytes;
}

TEST(GvcpCodec, CommandRoundTripsWithItsWireLayout)
{
    const std::vector<uint8_t> payload = Words({0x0A00});
    std::vector<uint8_t> out(64);
    GvcpCommandHeader header{kGvcpFlagAckRequired, kGvcpReadRegCmd, 0, 0x1234};
    const size_t size = EncodeGvcpCommand(header, payload, out);
    ASSERT_EQ(size, 12u);
    // Byte by byte: key 0x42, the flag asking for an acknowledge, command 0x0080, payload length
    // 4, id 0x1234, then the register address. The length was given as 0 above, so the 4 comes
    // from the encoder.
    const std::vector<uint8_t> expected = {0x42, 0x01, 0x00, 0x80, 0x00, 0x04,
                                           0x12, 0x34, 0x00, 0x00, 0x0A, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 12), expected);

    GvcpCommandHeader decoded;
    std::span<const uint8_t> body;
    ASSERT_EQ(DecodeGvcpCommand(std::span(out.data(), size), &decoded, &body),
              GvcpDecodeError::None);
    EXPECT_EQ(decoded.command, kGvcpReadRegCmd);
    EXPECT_EQ(decoded.reqId, 0x1234);
    EXPECT_EQ(body.size(), 4u);
}

TEST(GvcpCodec, DecodeRejectsShortLongMismatchedAndZeroIdMessages)
{
    // Twelve bytes, 8 of header and 4 of payload. The cases below cut or extend this message.
    std::vector<uint8_t> good = Ack(0, kGvcpReadRegAck, 7, Words({1}));
    GvcpAckHeader header;
    std::span<const uint8_t> payload;
    EXPECT_EQ(DecodeGvcpAck(good, &header, &payload), GvcpDecodeError::None);

    // One byte less than a header.
    EXPECT_EQ(DecodeGvcpAck(std::span(good.data(), 7), &header, &payload),
              GvcpDecodeError::TooShort);
    // The header is whole and promises 4 payload bytes, but only 2 are there. Too many bytes, as
    // in the 13-byte message below, are the same error: the length must fit exactly.
    EXPECT_EQ(DecodeGvcpAck(std::span(good.data(), 10), &header, &payload),
              GvcpDecodeError::LengthMismatch);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_EQ(DecodeGvcpAck(longer, &header, &payload), GvcpDecodeError::LengthMismatch);
    // The bytes are all zero, so the id is 0 as well. TooLong as the result shows that the size is
    // judged before the header's fields.
    std::vector<uint8_t> huge(GVCP_MAX_MESSAGE_SIZE + 1);
    EXPECT_EQ(DecodeGvcpAck(huge, &header, &payload), GvcpDecodeError::TooLong);
    std::vector<uint8_t> zeroId = Ack(0, kGvcpReadRegAck, 0, Words({1}));
    EXPECT_EQ(DecodeGvcpAck(zeroId, &header, &payload), GvcpDecodeError::ZeroId);
    std::vector<uint8_t> command(8, 0);
    // A command has to begin with 0x42. The id is 0 here too, so the key must be judged before the
    // id.
    command[0] = 0x41;
    GvcpCommandHeader commandHeader;
    EXPECT_EQ(DecodeGvcpCommand(command, &commandHeader, &payload), GvcpDecodeError::BadKey);
}

struct MatchCase {
    const char* name;
    // Holds command, id and count, with an address for memory reads. The count is in registers for
    // register access and in bytes for memory: 4 in the readMem cases is one word.
    GvcpExpectation expected;
    std::vector<uint8_t> ack;
    GvcpAckMatch match;
};

// GoogleTest finds this through the argument's namespace and prints the case's name in place of
// the raw bytes of the structure.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class GvcpAckMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(GvcpAckMatchTest, JudgesTheAcknowledge)
{
    const MatchCase& c = GetParam();
    GvcpAckHeader header;
    std::span<const uint8_t> payload;
    // Matching works on messages that already decode, so each case must be sound as a message.
    // Even readOddLength, with 3 payload bytes, passes here and is refused only by the match.
    ASSERT_EQ(DecodeGvcpAck(c.ack, &header, &payload), GvcpDecodeError::None);
    EXPECT_EQ(MatchGvcpAck(header, payload, c.expected), c.match);
}

// The payload of a write acknowledge: two zero bytes, then the index, high byte first. Index 3
// gives 0, 0, 0, 3.
std::vector<uint8_t> WriteIndex(uint16_t index)
{
    return {0, 0, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
}

// A read may bring more words than asked for (4 for 1) but not fewer, and a failed one may be
// empty. A successful write must report the full count, so 2 of 3 is refused. A failed write
// reports how far it came: 1 of 3 matches, 9 of 3 cannot be. A memory read must repeat the address
// asked for. The case names become test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GvcpAckMatchTest,
    testing::Values(MatchCase{"readOne",
                              {kGvcpReadRegCmd, 5, 1},
                              Ack(0, kGvcpReadRegAck, 5, Words({9})),
                              GvcpAckMatch::Matches},
                    MatchCase{"readBlock",
                              {kGvcpReadRegCmd, 5, 1},
                              Ack(0, kGvcpReadRegAck, 5, Words({1, 2, 3, 4})),
                              GvcpAckMatch::Matches},
                    MatchCase{"readTwoGetsOne",
                              {kGvcpReadRegCmd, 5, 2},
                              Ack(0, kGvcpReadRegAck, 5, Words({1})),
                              GvcpAckMatch::BadPayload},
                    MatchCase{"readEmpty",
                              {kGvcpReadRegCmd, 5, 1},
                              Ack(0, kGvcpReadRegAck, 5, {}),
                              GvcpAckMatch::BadPayload},
                    MatchCase{"readOddLength",
                              {kGvcpReadRegCmd, 5, 1},
                              Ack(0, kGvcpReadRegAck, 5, {1, 2, 3}),
                              GvcpAckMatch::BadPayload},
                    MatchCase{"readFailureStatus",
                              {kGvcpReadRegCmd, 5, 1},
                              Ack(kGvcpStatusInvalidAddress, kGvcpReadRegAck, 5, {}),
                              GvcpAckMatch::Matches},
                    MatchCase{"lateId",
                              {kGvcpReadRegCmd, 5, 1},
                              Ack(0, kGvcpReadRegAck, 4, Words({9})),
                              GvcpAckMatch::WrongId},
                    MatchCase{"wrongKind",
                              {kGvcpReadRegCmd, 5, 1},
                              Ack(0, kGvcpWriteRegAck, 5, WriteIndex(1)),
                              GvcpAckMatch::WrongKind},
                    MatchCase{"pending",
                              {kGvcpReadRegCmd, 5, 1},
                              Ack(0, kGvcpPendingAck, 5, {0, 0, 0, 100}),
                              GvcpAckMatch::Pending},
                    MatchCase{"writeAll",
                              {kGvcpWriteRegCmd, 6, 3},
                              Ack(0, kGvcpWriteRegAck, 6, WriteIndex(3)),
                              GvcpAckMatch::Matches},
                    MatchCase{"writeShortIndex",
                              {kGvcpWriteRegCmd, 6, 3},
                              Ack(0, kGvcpWriteRegAck, 6, WriteIndex(2)),
                              GvcpAckMatch::BadPayload},
                    MatchCase{"writeFailed",
                              {kGvcpWriteRegCmd, 6, 3},
                              Ack(kGvcpStatusAccessDenied, kGvcpWriteRegAck, 6, WriteIndex(1)),
                              GvcpAckMatch::Matches},
                    MatchCase{"writeFailedIndexPastCount",
                              {kGvcpWriteRegCmd, 6, 3},
                              Ack(kGvcpStatusAccessDenied, kGvcpWriteRegAck, 6, WriteIndex(9)),
                              GvcpAckMatch::BadPayload},
                    MatchCase{"readMem",
                              {kGvcpReadMemCmd, 7, 4, 0x100},
                              Ack(0, kGvcpReadMemAck, 7, Words({0x100, 0xDEADBEEF})),
                              GvcpAckMatch::Matches},
                    MatchCase{"readMemWrongAddress",
                              {kGvcpReadMemCmd, 7, 4, 0x100},
                              Ack(0, kGvcpReadMemAck, 7, Words({0x104, 0xDEADBEEF})),
                              GvcpAckMatch::BadPayload},
                    MatchCase{"discoveryShort",
                              {kGvcpDiscoveryCmd, 8, 0},
                              Ack(0, kGvcpDiscoveryAck, 8, std::vector<uint8_t>(200)),
                              GvcpAckMatch::BadPayload},
                    MatchCase{
                        "discovery",
                        {kGvcpDiscoveryCmd, 8, 0},
                        Ack(0, kGvcpDiscoveryAck, 8, std::vector<uint8_t>(DISCOVERY_ACK_SIZE)),
                        GvcpAckMatch::Matches}),
    [](const testing::TestParamInfo<MatchCase>& param) { return std::string(param.param.name); });

TEST(GvcpCodec, CommandPayloadsAreCheckedAgainstTheMessageLimits)
{
    size_t count = 0;
    // Each register address takes 4 bytes, so this is the largest list allowed, and the next line
    // asks for one register more.
    EXPECT_TRUE(DecodeReadRegPayload(std::vector<uint8_t>(4 * kGvcpMaxReadRegCount), &count));
    EXPECT_FALSE(DecodeReadRegPayload(std::vector<uint8_t>(4 * kGvcpMaxReadRegCount + 4), &count));
    // Six bytes are one and a half addresses.
    EXPECT_FALSE(DecodeReadRegPayload(std::vector<uint8_t>(6), &count));
    // A write of no registers is refused rather than taken as a count of 0.
    EXPECT_FALSE(DecodeWriteRegPayload({}, &count));
    // A write takes 8 bytes for each register, address and value, so 16 bytes are 2 registers.
    EXPECT_TRUE(DecodeWriteRegPayload(std::vector<uint8_t>(16), &count));
    EXPECT_EQ(count, 2u);
    uint32_t address = 0;
    std::span<const uint8_t> data;
    // An address without data behind it is no memory write.
    EXPECT_FALSE(DecodeWriteMemPayload(std::vector<uint8_t>(4), &address, &data));
    EXPECT_TRUE(
        DecodeWriteMemPayload(std::vector<uint8_t>(4 + kGvcpMaxMemoryBytes), &address, &data));
    // One byte above the limit: 4 for the address and kGvcpMaxMemoryBytes + 1 of data.
    EXPECT_FALSE(
        DecodeWriteMemPayload(std::vector<uint8_t>(5 + kGvcpMaxMemoryBytes), &address, &data));
}

} // namespace
} // namespace gigenet
