// The simulated camera's model: command blocks and answers, frame contents and the frame
// stream's transfer contract.
#include "CameraModel.h"
#include "FrameSource.h"
#include "usb/FramePattern.h"

#include "core/Clock.h"

#include <gtest/gtest.h>

namespace platform::usb {
namespace {

// Feeds command blocks straight into the camera model and plans frame transfers by hand, with no
// device thread in between. Blocks made by Control carry the code in byte 2 and its argument in
// byte 3; Process changes the model's state, returns a reply, or both, and the tests read the
// state back through State. The stream tests ask Ready and then call Plan, which moves the source
// on by one transfer, so the number and order of Plan calls decide which frame and offset come
// next. The pattern functions tie the two ends together, since a frame must be recognisable from
// its bytes alone.
CameraModel::Block Control(uint8_t code, uint8_t argument = 0)
{
    CameraModel::Block block{};
    block[0] = 0x3C;
    block[2] = code;
    block[3] = argument;
    block[4] = 1;
    return block;
}

TEST(CameraModelTest, SettingsImageSetsGeometryRunStateAndRegisters)
{
    CameraModel model{SimCameraConfig{}};
    auto block = Control(14);
    // The 16-bit fields of the image are little-endian: 0xE0, 0x01 reads as 0x01E0 = 480, and
    // 0x80, 0x02 as 0x0280 = 640.
    block[16] = 0xE0; // height 480
    block[17] = 0x01;
    block[20] = 0x80; // width 640
    block[21] = 0x02;
    block[40] = 14;
    // A register pair is a little-endian address followed by its value, four bytes in all. The
    // zero bytes after it must not be recorded as a write to register 0, which is why the expected
    // list has exactly one entry.
    block[52] = 0x1E; // register 0x001E = 0x8640, second pair empty
    block[54] = 0x40;
    block[55] = 0x86;
    EXPECT_FALSE(model.Process(block.data(), block.size()));
    EXPECT_EQ(model.State().width, 640u);
    EXPECT_EQ(model.State().height, 480u);
    EXPECT_TRUE(model.Streaming());
    EXPECT_EQ(model.State().registerWrites,
              (std::vector<std::pair<uint16_t, uint16_t>>{{0x001E, 0x8640}}));
    // The rest of the image is unchanged, so byte 40 alone decides the run state: 14 started the
    // stream and 254 stops it.
    block[40] = 254;
    model.Process(block.data(), block.size());
    EXPECT_FALSE(model.Streaming());
}

TEST(CameraModelTest, InformationSerialAndIo)
{
    SimCameraConfig config;
    config.firmwareVersion = {0x01, 0x02, 0x03, 0x04};
    CameraModel model{config};
    // The temporary block lives until the end of this statement, long enough for the call but not
    // for a pointer kept beyond it.
    auto reply = model.Process(Control(3).data(), 64);
    ASSERT_TRUE(reply);
    // The explicit length of 7 means the check does not depend on a terminator in the reply.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&(*reply)[4]), 7), "SIM0001");
    EXPECT_EQ((*reply)[32], 0x01);
    EXPECT_EQ((*reply)[35], 0x04);

    auto serial = Control(4);
    // The new serial fills bytes 16 to 31 with 'A' to 'P'. The information reply carries it from
    // byte 4, so its last character, 'A' + 15 = 'P', is found at 4 + 15 = 19.
    for (int i = 0; i < 16; ++i) {
        serial[16 + i] = static_cast<uint8_t>('A' + i);
    }
    EXPECT_FALSE(model.Process(serial.data(), 64));
    reply = model.Process(Control(3).data(), 64);
    EXPECT_EQ((*reply)[4], 'A');
    EXPECT_EQ((*reply)[19], 'P');

    reply = model.Process(Control(2, 0x5A).data(), 64);
    EXPECT_EQ((*reply)[3], 0x5A);
    // This request has argument 0, so the 0x5A in its reply can come only from what the model kept
    // from command 2.
    reply = model.Process(Control(1).data(), 64);
    EXPECT_EQ((*reply)[3], 0x5A);
}

TEST(CameraModelTest, DataBlockAndRawWordAndShortBlocks)
{
    CameraModel model{SimCameraConfig{}};
    CameraModel::Block write{};
    write[0] = 7;
    // Each byte holds its own index, so a reply shifted by one place would show up at byte 63.
    for (int i = 1; i < 64; ++i) {
        write[i] = static_cast<uint8_t>(i);
    }
    model.Process(write.data(), 64);
    uint8_t read = 8;
    auto reply = model.Process(&read, 1); // a one-byte block reads as padded with zeros
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[0], 8);
    EXPECT_EQ((*reply)[63], 63);
    // Code 9 takes the next four bytes as a little-endian word: 78 56 34 12 becomes 0x12345678.
    uint8_t raw[5] = {9, 0x78, 0x56, 0x34, 0x12};
    model.Process(raw, 5);
    EXPECT_EQ(model.State().rawIoWord, 0x12345678u);
    uint8_t unknown[64] = {0x77};
    EXPECT_FALSE(model.Process(unknown, 64));
}

TEST(CameraModelTest, EepromBlocks)
{
    SimCameraConfig config;
    config.eeprom[239] = 0xAB;
    CameraModel model{config};
    // Byte 2 selects the operation, 8 to write and 7 to read, and byte 3 the block number. The 60
    // data bytes start at byte 4.
    CameraModel::Block block{0x2C, 0, 8, 4};
    for (int i = 4; i < 64; ++i) {
        block[i] = static_cast<uint8_t>(100 + i);
    }
    model.Process(block.data(), 64);
    // Block n starts at (n - 1) * 60, so block 4 covers 180 to 239. Its first byte is 100 + 4 =
    // 104 and its last 100 + 63 = 163, which replaces the preset 0xAB.
    EXPECT_EQ(model.State().eeprom[180], 104);
    EXPECT_EQ(model.State().eeprom[239], 163);
    CameraModel::Block read{0x2C, 0, 7, 4};
    auto reply = model.Process(read.data(), 64);
    ASSERT_TRUE(reply);
    // Byte 0 of the reply is the number of bytes read, and a refused block number gives 0 there
    // instead of no reply.
    EXPECT_EQ((*reply)[0], 60);
    EXPECT_EQ((*reply)[4], 104);
    // Block numbers outside 1-4 read nothing and write nothing.
    read[3] = 5;
    reply = model.Process(read.data(), 64);
    EXPECT_EQ((*reply)[0], 0);
    block[3] = 0;
    // By the same formula block 0 would start 60 bytes before the array, so the whole contents are
    // compared and not just one block.
    auto before = model.State().eeprom;
    model.Process(block.data(), 64);
    EXPECT_EQ(model.State().eeprom, before);
    CameraModel::Block start{0x2C, 0, 0xC3, 0};
    CameraModel::Block chunk{0x2C, 0, 0xC2, 1};
    model.Process(start.data(), 64);
    model.Process(chunk.data(), 64);
    model.Process(chunk.data(), 64);
    // Each of the two chunks counts 60 bytes, while the start command adds none.
    EXPECT_EQ(model.State().firmwareBytes, 120u);
}

TEST(FramePatternTest, FillMatchesByteAtAndCheckFindsDamage)
{
    constexpr uint32_t kLine = 37;
    constexpr size_t kBytes = kLine * 11;
    std::vector<uint8_t> frame(kBytes);
    FramePattern::Fill(5, kLine, 0, frame.data(), 20);
    FramePattern::Fill(5, kLine, 20, frame.data() + 20, kBytes - 20);
    for (size_t o = 0; o < kBytes; ++o) {
        ASSERT_EQ(frame[o], FramePattern::ByteAt(5, kLine, o)) << o;
    }
    uint32_t sequence = 0;
    EXPECT_TRUE(FramePattern::Check(frame.data(), kBytes, kLine, &sequence));
    EXPECT_EQ(sequence, 5u);
    frame[200] ^= 1;
    size_t bad = 0;
    EXPECT_FALSE(FramePattern::Check(frame.data(), kBytes, kLine, &sequence, &bad));
    EXPECT_EQ(bad, 200u);
    // A frame of another sequence number with this header fails at once.
    FramePattern::Fill(6, kLine, 0, frame.data(), kBytes);
    // With byte 0 changed, the header claims frame 5 while the rest is frame 6. Bytes 0 to 3 then
    // agree with frame 5, and the first mismatch is at 4.
    frame[0] = 5;
    EXPECT_FALSE(FramePattern::Check(frame.data(), kBytes, kLine, &sequence, &bad));
    EXPECT_EQ(bad, 4u);
}

struct ContractCase {
    uint32_t width;
    uint32_t height;
    ULONG transferLength;
    std::vector<ULONG> transfers; // bytes of each transfer of the first frame
};

class TransferContractTest : public ::testing::TestWithParam<ContractCase> {};

TEST_P(TransferContractTest, FrameEndsWithShortOrZeroLengthTransfer)
{
    const ContractCase& c = GetParam();
    FrameSource source(1, 512, FramePacing::FreeRun, {});
    source.SetGeometry(c.width, c.height, true);
    std::vector<ULONG> transfers;
    std::chrono::nanoseconds retry{};
    while (source.FramesFinished() == 0) {
        ASSERT_TRUE(source.Ready({}, &retry));
        transfers.push_back(source.Plan(c.transferLength, {}, nullptr).bytes);
        // Bounds the loop, so that a source which fails to end its frame fails the test instead of
        // hanging it.
        ASSERT_LT(transfers.size(), 100u);
    }
    EXPECT_EQ(transfers, c.transfers);
    // The next frame starts with the next transfer.
    EXPECT_EQ(source.Plan(c.transferLength, {}, nullptr).sequence, 2u);
}

// A frame ends with a transfer that is not filled. 1024 * 1024 is exactly two transfers of
// 0x80000, so a third of zero bytes has to mark the end, whereas 1000 * 1000 leaves 1000000 -
// 524288 = 475712 and needs none.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TransferContractTest,
    ::testing::Values(ContractCase{600, 500, 0x80000, {300000}},
                      ContractCase{1024, 1024, 0x80000, {0x80000, 0x80000, 0}},
                      ContractCase{1000, 1000, 0x80000, {0x80000, 475712}},
                      ContractCase{512, 1, 0x80000, {512}}, // full packet and ZLP in one
                      ContractCase{1024, 1, 512, {512, 512, 0}},
                      ContractCase{1000, 1, 512, {512, 488}}));

// Frames from whole stored frames carry the same pattern as those built line by line, across
// the four variants and transfers that end inside a line.
TEST(FrameSourceTest, WholeFrameSourceSendsThePatternOfLines)
{
    FrameSource lines(1, 512, FramePacing::FreeRun, {});
    FrameSource whole(1, 512, FramePacing::FreeRun, {}, true);
    for (FrameSource* source : {&lines, &whole}) {
        source->SetGeometry(300, 7, true);
    }
    // Five frames are one more than the four variants, so a stored frame used again must still
    // carry its new sequence number.
    for (uint32_t frame = 1; frame <= 5; ++frame) {
        std::vector<uint8_t> bytes[2];
        int i = 0;
        for (FrameSource* source : {&lines, &whole}) {
            std::vector<uint8_t>& out = bytes[i++];
            while (source->FramesFinished() < frame) {
                // A frame is 300 * 7 = 2100 bytes and goes out as 777, 777 and 546, with cuts at
                // 777 and 1554 that both fall inside a line.
                const TransferPlan plan = source->Plan(777, {}, nullptr);
                const size_t at = out.size();
                out.resize(at + plan.bytes);
                FrameSource::Copy(plan, out.data() + at);
            }
        }
        uint32_t sequence = 0;
        ASSERT_TRUE(FramePattern::Check(bytes[1].data(), bytes[1].size(), 300, &sequence));
        EXPECT_EQ(sequence, frame);
        EXPECT_EQ(bytes[0], bytes[1]) << "frame " << frame;
    }
}

TEST(FrameSourceTest, ShortFaultCutsTheFrame)
{
    FrameSource source(1, 512, FramePacing::FreeRun, {});
    source.SetGeometry(1000, 1000, true);
    // The cut ends the frame after 1234 of its 1000000 bytes. The remainder is dropped, not
    // carried into the next transfer.
    ULONG cut = 1234;
    EXPECT_EQ(source.Plan(0x80000, {}, &cut).bytes, 1234u);
    EXPECT_EQ(source.FramesFinished(), 1u);
    TransferPlan next = source.Plan(0x80000, {}, nullptr);
    EXPECT_EQ(next.sequence, 2u);
    EXPECT_EQ(next.offset, 0u);
}

TEST(FrameSourceTest, ManualAndIntervalPacing)
{
    std::chrono::nanoseconds retry{};
    FrameSource manual(1, 512, FramePacing::Manual, {});
    manual.SetGeometry(100, 100, true);
    EXPECT_FALSE(manual.Ready({}, &retry));
    manual.AllowFrames(1);
    ASSERT_TRUE(manual.Ready({}, &retry));
    // The 10000-byte frame fits in one transfer, so this single Plan uses up the one frame
    // allowed.
    manual.Plan(0x80000, {}, nullptr);
    EXPECT_FALSE(manual.Ready({}, &retry));

    // Interval pacing runs on the process clock, which a test can hold still.
    auto clock = std::make_shared<core::ManualClock>();
    core::SetClockSourceForTesting(clock);
    using namespace std::chrono_literals;
    FrameSource paced(1, 512, FramePacing::Interval, 10ms);
    paced.SetPacing(FramePacing::Interval, 10ms, clock->Monotonic());
    paced.SetGeometry(100, 100, true);
    ASSERT_TRUE(paced.Ready(clock->Monotonic(), &retry));
    paced.Plan(0x80000, clock->Monotonic(), nullptr);
    EXPECT_FALSE(paced.Ready(clock->Monotonic(), &retry));
    // The retry value is a point in time on the same clock, not a delay.
    EXPECT_EQ(retry, clock->Monotonic() + 10ms);
    clock->Advance(10ms);
    EXPECT_TRUE(paced.Ready(clock->Monotonic(), &retry));
    core::SetClockSourceForTesting(nullptr);
    // Not running, or no geometry: nothing to send.
    paced.SetGeometry(100, 100, false);
    // A second later the interval has long passed, so the run flag is what holds the frame back.
    EXPECT_FALSE(paced.Ready(clock->Monotonic() + 1s, &retry));
}

} // namespace
} // namespace platform::usb
