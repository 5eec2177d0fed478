// The simulated camera's register model, driven with GVCP commands as a host sends them.
#include "camsim/CamSimModel.h"
#include "camsim/CamSimStream.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GvcpCodec.h"
#include "gigenet/GvspCodec.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace camsim {
namespace {

using namespace gigenet;

// Checks the register model without sockets: commands are encoded as a host would, given straight
// to the model, and the acknowledges decoded and compared. The fixture's Send does that round trip
// and its Read and Write wrap it for single registers. Further tests cover the version classes,
// the cutting of a frame into packets, the stream shape of each model family and the two-byte test
// pattern. Each fixture test gets a fresh model, so registers, triggers and the access log do not
// carry over.
constexpr uint32_t kHostA = 0x0100007F; // 127.0.0.1 in network order
// A second host, needed where the model must tell senders apart.
constexpr uint32_t kHostB = 0x0200007F;

class CamSimModelTest : public testing::Test {
protected:
    // The model takes its address in network order, while the tests compare register values in
    // host order.
    CamSimModelTest() : model(Profile(), htonl(0x7F000005)) {}

    // The version matters beyond the identity record: the flash test relies on the class 2
    // acknowledge it brings.
    static CamSimProfile Profile()
    {
        CamSimProfile profile;
        profile.model = "ModelUnderTest";
        profile.version = "V4.5.2.0"; // version class 2
        return profile;
    }

    struct Answer {
        GvcpAckHeader header;
        std::vector<uint8_t> payload;
    };

    // Encodes a command, lets the model handle it and checks that the acknowledge carries the same
    // id and the matching code. A reqId of 0 means the next number of the fixture's own; a test
    // passes a fixed one to repeat a request. EXPECT is used because the ASSERT macros cannot
    // return from a function that yields a value.
    Answer Send(uint16_t command, std::vector<uint8_t> payload, uint32_t host = kHostA,
                uint16_t reqId = 0)
    {
        std::vector<uint8_t> datagram(GVCP_MAX_MESSAGE_SIZE);
        const uint16_t id = reqId != 0 ? reqId : ++m_reqId;
        // The encoder writes into the full-size buffer first, then the buffer is cut to the length
        // it returned.
        datagram.resize(
            EncodeGvcpCommand({kGvcpFlagAckRequired, command, 0, id}, payload, datagram));
        std::optional<std::vector<uint8_t>> ack = model.Handle(datagram, host, htons(50000));
        Answer answer;
        EXPECT_TRUE(ack.has_value());
        if (!ack) {
            return answer;
        }
        std::span<const uint8_t> body;
        EXPECT_EQ(DecodeGvcpAck(*ack, &answer.header, &body), GvcpDecodeError::None);
        EXPECT_EQ(answer.header.ackId, id);
        EXPECT_EQ(answer.header.answer, GvcpAckCodeFor(command));
        answer.payload.assign(body.begin(), body.end());
        return answer;
    }

    // Lays the words out high byte first, as GVCP carries them.
    static std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
    {
        std::vector<uint8_t> bytes;
        for (uint32_t w : words) {
            const size_t at = bytes.size();
            bytes.resize(at + 4);
            // The address is taken after the resize, which may have moved the bytes.
            StoreBe32(bytes.data() + at, w);
        }
        return bytes;
    }

    // Gives 0xDEAD when the answer holds no whole word, so a test that expects a refusal should
    // look at the status instead.
    uint32_t Read(uint32_t address, uint16_t* status = nullptr)
    {
        const Answer answer = Send(kGvcpReadRegCmd, Words({address}));
        if (status != nullptr) {
            *status = answer.header.status;
        }
        return answer.payload.size() >= 4 ? LoadBe32(answer.payload.data()) : 0xDEAD;
    }

    // Returns the status only; host lets a test write as somebody other than host A.
    uint16_t Write(uint32_t address, uint32_t value, uint32_t host = kHostA)
    {
        return Send(kGvcpWriteRegCmd, Words({address, value}), host).header.status;
    }

    CamSimModel model;

private:
    // Incremented before use, so the first id is 1 and not the 0 that asks Send to choose.
    uint16_t m_reqId = 0;
};

TEST_F(CamSimModelTest, DiscoveryAnswersWithTheIdentityRecord)
{
    const Answer answer = Send(kGvcpDiscoveryCmd, {});
    // Stops the test on a short record, since the checks below read at fixed offsets inside it.
    ASSERT_EQ(answer.payload.size(), DISCOVERY_ACK_SIZE);
    EXPECT_EQ(LoadBe32(answer.payload.data() + DISCOVERY_CURRENT_IP_OFFSET), 0x7F000005u);
    // The profile under test sets no mask, so this is the default, 255.0.0.0.
    EXPECT_EQ(LoadBe32(answer.payload.data() + DISCOVERY_SUBNET_MASK_OFFSET), 0xFF000000u);
    EXPECT_STREQ(reinterpret_cast<const char*>(answer.payload.data() + DISCOVERY_MODEL_OFFSET),
                 "ModelUnderTest");
    EXPECT_EQ(answer.payload[DISCOVERY_MAC_OFFSET + 5], 0x01);
}

TEST_F(CamSimModelTest, BootstrapRegistersReadAsGigEVisionDefinesThem)
{
    // The upper half holds the major and the lower half the minor number: version 1.2.
    EXPECT_EQ(Read(kRegVersion), 0x00010002u);
    EXPECT_EQ(Read(kRegCurrentIp), 0x7F000005u);
    EXPECT_EQ(Read(kRegModelName), 0x4D6F6465u); // "Mode"
    EXPECT_EQ(Read(kRegStreamChannels), 1u);
    uint16_t status = 0;
    // Aligned, but with no register behind it, so the address itself is refused.
    Read(0x0F00, &status);
    EXPECT_EQ(status, kGvcpStatusInvalidAddress);
    // 0x26 is 38, which is not a multiple of 4, so alignment is the fault reported.
    Read(0x0026, &status);
    EXPECT_EQ(status, kGvcpStatusBadAlignment);
    // A read-only register refuses the write, while the persistent address below accepts one and
    // reads back the new value.
    EXPECT_EQ(Write(kRegVersion, 5), kGvcpStatusWriteProtect);
    EXPECT_EQ(Write(kRegPersistentIp, 0xC0A80005), kGvcpStatusSuccess);
    EXPECT_EQ(Read(kRegPersistentIp), 0xC0A80005u);
}

TEST_F(CamSimModelTest, SeveralRegistersInOneRequestAnswerInOrder)
{
    // A write request is a run of address and value pairs, here two of them.
    EXPECT_EQ(Send(kGvcpWriteRegCmd, Words({0xF0001000, 11, 0xF0001004, 22})).header.status,
              kGvcpStatusSuccess);
    // Asks for the higher address first, so the answer must follow the order of the request and
    // not that of the addresses.
    const Answer answer = Send(kGvcpReadRegCmd, Words({0xF0001004, 0xF0001000, kRegVersion}));
    EXPECT_EQ(answer.payload, Words({22, 11, 0x00010002}));
    // A failing write stops the request and reports how many went through.
    const Answer failed = Send(kGvcpWriteRegCmd, Words({0xF0001000, 1, kRegVersion, 2}));
    EXPECT_EQ(failed.header.status, kGvcpStatusWriteProtect);
    // Only the first pair was written, hence a count of 1.
    EXPECT_EQ(LoadBe16(failed.payload.data() + GVCP_WRITE_ACK_INDEX_OFFSET), 1);
}

TEST_F(CamSimModelTest, ControlPrivilegeShutsOutOtherHostsWrites)
{
    // Host A takes control. Host B can then neither write nor take control itself, but it may
    // still read. Once A writes 0, B's writes succeed again.
    EXPECT_EQ(Write(kRegControlPrivilege, 3, kHostA), kGvcpStatusSuccess);
    EXPECT_EQ(Write(0xF0001000, 7, kHostB), kGvcpStatusAccessDenied);
    EXPECT_EQ(Write(kRegControlPrivilege, 3, kHostB), kGvcpStatusAccessDenied);
    EXPECT_EQ(Send(kGvcpReadRegCmd, Words({kRegControlPrivilege}), kHostB).payload, Words({3}));
    EXPECT_EQ(Write(0xF0001000, 7, kHostA), kGvcpStatusSuccess);
    EXPECT_EQ(Write(kRegControlPrivilege, 0, kHostA), kGvcpStatusSuccess);
    EXPECT_EQ(Write(0xF0001000, 8, kHostB), kGvcpStatusSuccess);
}

TEST_F(CamSimModelTest, BlockRegistersFillWordByWordAndReadAsAWhole)
{
    std::vector<uint8_t> pairs;
    for (uint32_t i = 0; i < 16; ++i) {
        // All sixteen writes go to the same address; the register takes them one after another and
        // fills 16 times 4, or 64 bytes.
        const std::vector<uint8_t> pair = Words({kRegEeprom, 0x01020300 + i});
        pairs.insert(pairs.end(), pair.begin(), pair.end());
    }
    EXPECT_EQ(Send(kGvcpWriteRegCmd, pairs).header.status, kGvcpStatusSuccess);
    const Answer eeprom = Send(kGvcpReadRegCmd, Words({kRegEeprom}));
    ASSERT_EQ(eeprom.payload.size(), 64u);
    // The last word starts at byte 60 and was written with i = 15, so it ends in 0F.
    EXPECT_EQ(LoadBe32(eeprom.payload.data() + 60), 0x0102030Fu);
    EXPECT_EQ(Send(kGvcpReadRegCmd, Words({kRegSerialBlock})).payload.size(), 16u);

    EXPECT_EQ(Write(0xF0000040, 320), kGvcpStatusSuccess);
    EXPECT_EQ(Write(kRegParameterBlock, 0), kGvcpStatusSuccess);
    const Answer block = Send(kGvcpReadRegCmd, Words({kRegParameterBlock}));
    ASSERT_EQ(block.payload.size(), 256u);
    // The parameter block is the camera's own image of its words: low byte first.
    EXPECT_EQ(block.payload[4] | block.payload[5] << 8 | block.payload[6] << 16 |
                  block.payload[7] << 24,
              320);
}

TEST_F(CamSimModelTest, ARepeatedRequestIsAnsweredAgainButRunsOnce)
{
    const std::vector<uint8_t> trigger = Words({kRegSoftTrigger, 1});
    // Both requests carry id 77, which makes the second a repeat of the first and not a new
    // command.
    const Answer first = Send(kGvcpWriteRegCmd, trigger, kHostA, 77);
    const Answer again = Send(kGvcpWriteRegCmd, trigger, kHostA, 77);
    EXPECT_EQ(first.payload, again.payload);
    // One trigger from two datagrams shows that the repeat was answered but not carried out.
    EXPECT_EQ(model.TakeTriggers(), 1u);
    Send(kGvcpWriteRegCmd, trigger, kHostA, 78);
    // Taking the triggers empties the count, so request 78 yields 1 here and not 2.
    EXPECT_EQ(model.TakeTriggers(), 1u);
}

TEST_F(CamSimModelTest, ConfigurationChunksGoToTheFlashAndEchoTheChecksum)
{
    // A memory write starts with the address word, followed by the bare data bytes.
    std::vector<uint8_t> write = Words({0x1000});
    for (uint8_t b : {0x10, 0x20, 0x30, 0x45, 0x01}) {
        write.push_back(b);
    }
    const Answer written = Send(kGvcpWriteMemCmd, write);
    // 0x10 + 0x20 + 0x30 + 0x45 + 0x01 is 0xA6, which comes back in the high byte of the status.
    EXPECT_EQ(written.header.status, 0xA6 << 8); // version class 2 echoes the bytes' sum
    EXPECT_EQ(model.Flash(0x1000, 5), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x45, 0x01}));
}

TEST_F(CamSimModelTest, MemoryReadsShowTheBootstrapTheDescriptionAndTheRegisters)
{
    // The request holds a four-byte address and ends with the byte count, here 4. The answer
    // repeats the address before the data, which is why later checks skip four bytes.
    const Answer version = Send(kGvcpReadMemCmd, {0, 0, 0, 0, 0, 0, 0, 4});
    EXPECT_EQ(version.payload, (std::vector<uint8_t>{0, 0, 0, 0, 0x00, 0x01, 0x00, 0x02}));

    // The first URL names where the description lies and its size.
    std::string url;
    // Reads the 64 bytes of the URL in two pieces of 32.
    for (uint32_t at = kRegFirstUrl; at < kRegFirstUrl + 64; at += 32) {
        const Answer part = Send(kGvcpReadMemCmd, {0, 0, static_cast<uint8_t>(at >> 8),
                                                   static_cast<uint8_t>(at), 0, 0, 0, 32});
        url.append(part.payload.begin() + 4, part.payload.end());
    }
    // Cuts the string at its first zero byte, dropping the padding that would spoil the
    // comparison.
    url = url.c_str();
    const std::string& xml = model.GenicamXml();
    char expected[64];
    // Address and size are both written in hexadecimal without a prefix.
    std::snprintf(expected, sizeof(expected), "Local:camsim.xml;%x;%zx", kXmlAddress, xml.size());
    EXPECT_EQ(url, expected);
    const Answer start = Send(kGvcpReadMemCmd, {0x00, 0x10, 0x00, 0x00, 0, 0, 0, 5});
    EXPECT_EQ(std::string(start.payload.begin() + 4, start.payload.end()), "<?xml");
    EXPECT_NE(xml.find("<pValue>WidthRegister</pValue>"), std::string::npos);

    // Short writes of whole words set registers, and memory reads show them.
    EXPECT_EQ(Send(kGvcpWriteMemCmd, Words({0xF0F00614, 1})).header.status, kGvcpStatusSuccess);
    // Peek looks at the register directly, so the write is confirmed without relying on the memory
    // read that follows.
    EXPECT_EQ(model.Peek(0xF0F00614), 1u);
    const Answer acquisition = Send(kGvcpReadMemCmd, {0xF0, 0xF0, 0x06, 0x14, 0, 0, 0, 4});
    EXPECT_EQ(LoadBe32(acquisition.payload.data() + 4), 1u);

    // The first range lies at 0x00200000. The second starts at 0x0FFE and runs through 0x1001,
    // across the 0x1000 boundary, so the whole range has to be checked and not just its start.
    for (const std::vector<uint8_t>& outside :
         {std::vector<uint8_t>{0x00, 0x20, 0x00, 0x00, 0, 0, 0, 4},
          std::vector<uint8_t>{0x00, 0x00, 0x0F, 0xFE, 0, 0, 0, 4}}) {
        EXPECT_EQ(Send(kGvcpReadMemCmd, outside).header.status, kGvcpStatusInvalidAddress);
    }
}

TEST_F(CamSimModelTest, TheAccessLogHoldsEveryRegisterAccessInOrder)
{
    Write(0xF0001000, 7);
    Read(0xF0001000);
    Write(kRegStreamPacketSize0, 1, kHostA);
    // A failed access must be logged as well, with the status it was refused with.
    Read(0x0FFC); // no such register
    const std::vector<RegisterAccess> log = model.AccessLog();
    // Stops here on a wrong count, because the lines below index the log.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log[0].write);
    EXPECT_EQ(log[0].address, 0xF0001000u);
    EXPECT_EQ(log[0].value, 7u);
    EXPECT_FALSE(log[1].write);
    EXPECT_EQ(log[1].value, 7u);
    EXPECT_EQ(log[2].address, kRegStreamPacketSize0);
    EXPECT_EQ(log[3].status, kGvcpStatusInvalidAddress);
    model.ClearAccessLog();
    EXPECT_TRUE(model.AccessLog().empty());
}

// The two V4.5 versions differ only in their third number, which decides between class 1 and class
// 2. The older version and the short text without a V both fall to class 0.
TEST(CamSimVersionClass, FollowsTheFamilysDigitRule)
{
    EXPECT_EQ(VersionClass("V3.4.1.0"), 0);
    EXPECT_EQ(VersionClass("V4.5.1.0"), 1);
    EXPECT_EQ(VersionClass("V4.5.2.0"), 2);
    EXPECT_EQ(VersionClass("1.0"), 0);
}

TEST(CamSimStream, AFrameBecomesLeaderPayloadsAndTrailerThatDecode)
{
    FrameShape shape;
    shape.blockId = 9;
    shape.width = 100;
    shape.height = 31;
    shape.pixelFormat = kPixelMono8;
    shape.packetPayload = 1000;
    shape.triggered = true;
    const std::vector<uint8_t> image = MakePattern(2, shape.width, shape.height, 1);
    std::vector<std::vector<uint8_t>> packets;
    // Each packet is copied, because the span points into a buffer that the next packet
    // overwrites.
    PacketizeFrame(shape, image,
                   [&](std::span<const uint8_t> p) { packets.emplace_back(p.begin(), p.end()); });
    ASSERT_EQ(packets.size(), 2u + 4u); // 3100 bytes in packets of 1000
    GvspPacket packet;
    GvspImageLeader leader;
    ASSERT_TRUE(DecodeGvspPacket(packets.front(), &packet));
    ASSERT_TRUE(DecodeGvspLeader(packet, &leader));
    EXPECT_EQ(leader.width, 100u);
    EXPECT_EQ(leader.reserved, kTriggerMarkLeader);
    // Index 0 is the leader, so index 4 is the fourth payload, holding the 100 bytes left after
    // 3000.
    ASSERT_TRUE(DecodeGvspPacket(packets[4], &packet));
    EXPECT_EQ(packet.packetId, 4u);
    EXPECT_EQ(packet.data.size(), 100u);
    // Byte 3000 of a picture 100 wide is column 0 of row 30.
    EXPECT_EQ(packet.data[0], PatternByte(2, 0, 30));
    GvspTrailer trailer;
    ASSERT_TRUE(DecodeGvspPacket(packets.back(), &packet));
    ASSERT_TRUE(DecodeGvspTrailer(packet, &trailer));
    // The trailer takes the number after the last payload.
    EXPECT_EQ(packet.packetId, 5u);
    EXPECT_EQ(trailer.reserved, kTriggerMarkTrailer);
}

} // namespace
} // namespace camsim

namespace camsim {
namespace {

// One model name, the registers to set as address and value pairs, and the stream shape expected
// from them.
struct FamilyCase {
    const char* model;
    std::vector<std::pair<uint32_t, uint32_t>> registers;
    uint32_t width;
    uint32_t height;
    uint32_t pixelFormat;
};

// Models differ in which registers shape the stream, so the same address may act on one and do
// nothing on another. All cases begin from a sensor of 200 by 300.
TEST(CamSimFamily, TheModelsMapShapesTheStream)
{
    constexpr uint32_t kMono8 = 0x01080001;
    constexpr uint32_t kMono12 = 0x01100005;
    // In the first case the values 1 and 3 divide by 2 and 4: 200 becomes 100 and 300 becomes 75.
    // For QM-CMOS120CG the register at 0xF0000220 leaves the size alone, and for QM-CCD140C the
    // pixel format register leaves the format at kMono8.
    const FamilyCase cases[] = {
        {"SimCam", {{0xF0000220, 1}, {0xF0000230, 3}}, 100, 75, kMono8},
        {"QM-CMOS300", {{0xF0000220, 3}, {0xF0000230, 3}}, 50, 75, kMono8},
        {"QM-CMOS200CG",
         {{0xF0000220, 1}, {0xF0000230, 1}, {0xF0000000, kMono12}},
         100,
         150,
         kMono12},
        {"QM-CMOS130M", {{0xF0000200, 0x111C}, {0xF0000220, 3}}, 100, 150, kMono8},
        {"QM-CMOS130M", {{0xF0000200, 0x1104}, {0xF0000000, kMono12}}, 200, 300, kMono12},
        {"QM-CMOS1400", {{0xF0000400, 3}, {0xF0000220, 1}}, 50, 75, kMono8},
        {"QM-CMOS120CG", {{0xF0000220, 1}}, 200, 300, kMono8},
        {"QM-CMOS36M", {{0xF00000D0, 0x305}}, 100, 150, kMono8},
        {"QM-CCD140HC", {{0xF0000220, 1}, {0xF0000000, kMono12}}, 200, 300, kMono12},
        {"QM-CCD140C", {{0xF0000000, kMono12}}, 200, 300, kMono8},
    };
    for (const FamilyCase& c : cases) {
        CamSimProfile profile;
        profile.model = c.model;
        profile.sensorWidth = 200;
        profile.sensorHeight = 300;
        // Needs the model name set, and must come before the profile is given to the model.
        ApplyModelFamily(&profile);
        CamSimModel model(profile, htonl(0x7F000005));
        for (const auto& [address, value] : c.registers) {
            // Poke sets the register directly, without a command or a controlling host.
            model.Poke(address, value);
        }
        const StreamTarget target = model.Target();
        // The model name is added to the message because a bare pair of numbers would not show
        // which case failed.
        EXPECT_EQ(target.width, c.width) << c.model;
        EXPECT_EQ(target.height, c.height) << c.model;
        EXPECT_EQ(target.pixelFormat, c.pixelFormat) << c.model;
    }
}

// Reads the picture back sample by sample and compares it with PatternSample, then checks that the
// values use the full depth of 10 bits.
TEST(CamSimFamily, TwoBytePixelsCarryTheSampleDepth)
{
    const std::vector<uint8_t> image = MakePattern16(3, 40, 30, 10);
    ASSERT_EQ(image.size(), 40u * 30 * 2);
    uint16_t highest = 0;
    for (uint32_t y = 0; y < 30; ++y) {
        for (uint32_t x = 0; x < 40; ++x) {
            const size_t at = (y * 40 + x) * 2;
            // Joins the two bytes low byte first, the order MakePattern16 stores them in.
            const uint16_t sample = static_cast<uint16_t>(image[at] | image[at + 1] << 8);
            ASSERT_EQ(sample, PatternSample(3, x, y, 10));
            highest = std::max(highest, sample);
        }
    }
    // The highest sample must lie from 512 to 1023: above that it would not fit 10 bits, and below
    // it the top bit would go untested.
    EXPECT_LT(highest, 1u << 10);
    EXPECT_GE(highest, 1u << 9) << "the pattern reaches the top bit of the samples";
}

} // namespace
} // namespace camsim
