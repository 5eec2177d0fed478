// Random and mutated acknowledges and stream packets fed to the decoders, the control
// channel's judgement and the frame reassembly: fixed seeds, thousands of cases, every
// accepted result checked against the bounds it must keep.
#include "GvcpChannel.h"
#include "GvspReceiver.h"

#include "camsim/CamSimStream.h"
#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"
#include "gigenet/GvcpCodec.h"
#include "gigenet/GvspCodec.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace gigenet {
namespace {

// Feeds damaged input to the decoders and to the two state machines behind them. The acknowledge
// tests start from ValidAck and pass it through Mutate; the reassembly test damages the packets of
// simulated frames in the same way. A mutation may leave a message valid, so the tests do not
// expect rejection but check what must hold whenever something is accepted. Each test owns a
// generator with a fixed seed, so the order of the random calls decides the cases, and adding a
// call changes all that follow.
constexpr int kCases = 20000;

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t maxSize)
{
    // The range includes 0, so empty datagrams are tried as well.
    std::vector<uint8_t> bytes(std::uniform_int_distribution<size_t>(0, maxSize)(random));
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

// Flips, truncates, extends or overwrites header fields of a valid message.
std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random)
{
    switch (random() % 5) {
    case 0:
        if (!bytes.empty()) {
            // Flips a single bit, the smallest damage possible.
            bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        }
        break;
    case 1:
        // The new length runs from 0 to the old size inclusive, so the message may also stay
        // whole.
        bytes.resize(random() % (bytes.size() + 1));
        break;
    case 2:
        // Adds 1 to 600 bytes, all with the same random value.
        bytes.resize(bytes.size() + 1 + random() % 600, static_cast<uint8_t>(random()));
        break;
    case 3:
        if (bytes.size() >= 8) {
            // Replaces one of the four 16-bit words at offsets 0, 2, 4 and 6, which together cover
            // the first 8 bytes.
            StoreBe16(bytes.data() + 2 * (random() % 4), static_cast<uint16_t>(random()));
        }
        break;
    default:
        for (int i = 0; i < 4 && !bytes.empty(); ++i) {
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        }
        break;
    }
    return bytes;
}

// The payload is all zeros: the fixed size for a discovery, otherwise 4, 8, 12 or 16 bytes. The
// buffer starts at the maximum message size and is cut to the length the encoder returns.
std::vector<uint8_t> ValidAck(std::mt19937& random, uint16_t id)
{
    static const uint16_t kinds[] = {kGvcpReadRegAck,  kGvcpWriteRegAck,  kGvcpReadMemAck,
                                     kGvcpWriteMemAck, kGvcpDiscoveryAck, kGvcpPendingAck};
    const uint16_t kind = kinds[random() % std::size(kinds)];
    std::vector<uint8_t> payload(kind == kGvcpDiscoveryAck ? DISCOVERY_ACK_SIZE
                                                           : 4 * (1 + random() % 4));
    std::vector<uint8_t> out(GVCP_MAX_MESSAGE_SIZE);
    out.resize(EncodeGvcpAck({0, kind, 0, id}, payload, out));
    return out;
}

TEST(CodecFuzz, AcknowledgeDecodingAndJudgementKeepTheirBounds)
{
    std::mt19937 random(12345);
    // All expect id 9, the id given to ValidAck below, so a lightly damaged acknowledge can still
    // match one of them.
    const GvcpExpectation expectations[] = {
        {kGvcpReadRegCmd, 9, 1},        {kGvcpReadRegCmd, 9, 3},   {kGvcpWriteRegCmd, 9, 2},
        {kGvcpReadMemCmd, 9, 8, 0x100}, {kGvcpWriteMemCmd, 9, 16}, {kGvcpDiscoveryCmd, 9, 0}};
    int matched = 0;
    for (int i = 0; i < kCases; ++i) {
        // Every third case is pure noise; the others start from a valid acknowledge and so get
        // deeper into the decoder.
        const std::vector<uint8_t> datagram =
            i % 3 == 0 ? RandomBytes(random, 700) : Mutate(ValidAck(random, 9), random);
        GvcpAckHeader header;
        std::span<const uint8_t> payload;
        if (DecodeGvcpAck(datagram, &header, &payload) != GvcpDecodeError::None) {
            // A failed decode must not leave the caller a view of the rejected bytes.
            EXPECT_TRUE(payload.empty());
            continue;
        }
        ASSERT_LE(datagram.size(), GVCP_MAX_MESSAGE_SIZE);
        ASSERT_EQ(payload.size(), header.length);
        // The payload has to be a view into the datagram right behind the header, not a copy.
        ASSERT_EQ(payload.data(), datagram.data() + GVCP_HEADER_SIZE);
        for (const GvcpExpectation& expected : expectations) {
            if (MatchGvcpAck(header, payload, expected) == GvcpAckMatch::Matches) {
                ++matched;
                ASSERT_EQ(header.ackId, expected.reqId);
                ASSERT_EQ(header.answer, GvcpAckCodeFor(expected.command));
            }
        }
    }
    // Without this the test would also pass if nothing ever matched, since the checks above would
    // not run.
    EXPECT_GT(matched, 0);
}

TEST(CodecFuzz, TheControlChannelTakesOnlyTheAnswerToItsCommand)
{
    std::mt19937 random(777);
    UdpSocket unopened; // nothing goes out; the channel still opens its command
    DriverSettings settings;
    const uint32_t camera = htonl(0x7F000005);
    ChannelAddress adapter{htonl(0x7F000001), htonl(0xFF000000), true};
    int signals = 0;
    GvcpChannel channel(unopened, adapter, settings, [&] { ++signals; });
    std::vector<uint8_t> request(CMDREQ_HEADER_SIZE + 4, 0);
    StoreBe16(request.data(), kGvcpReadRegCmd);
    std::memcpy(request.data() + CMDREQ_CAMERA_IP_OFFSET, &camera, 4);
    for (int i = 0; i < kCases; ++i) {
        channel.Send(request, Clock::now());
        // Follows the ids expected from the channel: 1 for the first command, 20000 for the last.
        // The modulo would keep 0 out after a wrap, which this many cases do not reach.
        const uint16_t id = static_cast<uint16_t>(i % 0xFFFF + 1);
        std::vector<uint8_t> ack = Mutate(ValidAck(random, id), random);
        // Address and port are each wrong about one time in four, so roughly 9 of 16 datagrams
        // come from the right place.
        const uint32_t from = random() % 4 == 0 ? htonl(0x7F000009) : camera;
        const uint16_t port = random() % 4 == 0 ? htons(4000) : htons(kGvcpPort);
        const int before = signals;
        channel.OnDatagram(ack, from, port, Clock::now());
        std::vector<uint8_t> kept;
        // A kept acknowledge must go with exactly one new signal, and none with no signal. One
        // left over from an earlier round would fail the first check.
        if (channel.LastAck(&kept)) {
            ASSERT_EQ(signals, before + 1);
            ASSERT_EQ(from, camera);
            ASSERT_EQ(port, htons(kGvcpPort));
            GvcpAckHeader header;
            std::span<const uint8_t> payload;
            ASSERT_EQ(DecodeGvcpAck(kept, &header, &payload), GvcpDecodeError::None);
            ASSERT_EQ(header.answer, kGvcpReadRegAck);
            ASSERT_EQ(header.ackId, id);
            ASSERT_EQ(payload.size() % 4, 0u);
        } else {
            ASSERT_EQ(signals, before);
        }
    }
}

TEST(CodecFuzz, ReassemblyNeverHandsOverMoreThanTheStreamAllowsOrAWrongFrame)
{
    std::mt19937 random(4242);
    // The limit equals the 48 x 10 image, so there is no slack. At 100 bytes per packet a frame
    // has payloads of 100, 100, 100, 100 and 80 bytes.
    StreamConfig config{50000, 48 * 10, 100, 0};
    int whole = 0;
    uint32_t expectedBlock = 0;
    GvspReceiver receiver(
        config, std::chrono::milliseconds(1000), [&](std::vector<uint8_t>& frame) {
            // 100 bytes of header area plus 480 of image make 580. A failed assertion here leaves
            // only the callback, but skips the count below and still fails the test.
            ASSERT_EQ(frame.size(), config.packetPayload + 48 * 10);
            ASSERT_EQ(LoadBe16(frame.data() + FRAME_BLOCK_ID_OFFSET), expectedBlock);
            ++whole;
        });
    const std::vector<uint8_t> image = camsim::MakePattern(0, 48, 10, 1);
    for (int i = 0; i < kCases / 10; ++i) {
        camsim::FrameShape shape;
        shape.blockId = static_cast<uint16_t>(i % 0xFFFF + 1);
        // Set before the packets go in, because the sink runs inside OnPacket.
        expectedBlock = shape.blockId;
        shape.width = 48;
        shape.height = 10;
        shape.pixelFormat = kPixelMono8;
        shape.packetPayload = 100;
        // Clean and damaged frames alternate, so each clean one after the first must also get past
        // whatever a damaged frame left open. Of 2000 frames 1000 are clean, which is the lower
        // bound checked at the end.
        const bool damage = i % 2 == 1;
        camsim::PacketizeFrame(shape, image, [&](std::span<const uint8_t> packet) {
            std::vector<uint8_t> bytes(packet.begin(), packet.end());
            if (damage && random() % 3 == 0) {
                bytes = Mutate(bytes, random);
            }
            receiver.OnPacket(bytes, GvspReceiver::Clock::now());
            // Noise is put between the packets of a damaged frame, about once in seven.
            if (damage && random() % 7 == 0) {
                receiver.OnPacket(RandomBytes(random, 300), GvspReceiver::Clock::now());
            }
        });
    }
    // Undamaged frames always arrive whole; damaged ones may or may not.
    EXPECT_GE(whole, kCases / 20);
    const StreamCounters& counters = receiver.Counters();
    // Shows that the damage reached the receiver; the sum is enough because the kind of error
    // depends on the mutation.
    EXPECT_GT(counters.malformedPackets + counters.strayPackets + counters.missingPackets +
                  counters.sizeMismatch,
              0u);
}

} // namespace
} // namespace gigenet
