// The EEPROM user block: the blocks sent, the cache, the waits, and malformed replies.
#include "DeviceFixture.h"

#include <cstring>
#include <string>

namespace pixlynx::device::test {
namespace {

// Four blocks of 60 data bytes each: block k holds offsets 60 * (k - 1) to 60 * k - 1.
constexpr size_t kUser = 240;

class EepromTest : public OneCameraFixture {
protected:
    void SetUp() override
    {
        OneCameraFixture::SetUp();
        usbsim::CameraConfig config;
        for (size_t i = 0; i < kUser; ++i) {
            config.eeprom[i] = Camera(i); // the camera's own contents
        }
        OpenCamera(config);
    }
    // Gives a different value for each offset below 240, so a byte read from the wrong place is
    // noticed. Offset 0 holds 0x5A and offset 239 holds 0xB5.
    static uint8_t Camera(size_t i) { return static_cast<uint8_t>(i ^ 0x5A); }
};

// Operation 7 reads a block and 8 writes one. Numbers run from 1 to 4, and the data follows from
// byte 4.
bool IsEepromBlock(const Block& block, uint8_t operation, uint8_t number)
{
    return block[0] == 0x2C && block[1] == 0 && block[2] == operation && block[3] == number;
}

// Blocks 1-3 are written straight away. Block 4 is read first, because its last ten bytes, offsets
// 230-239, belong to the camera and must go back unchanged. The cache nevertheless keeps the
// caller's bytes there, so a later read differs from what the camera holds.
TEST_F(EepromTest, SetWritesFourBlocksKeepsTheIndexBytesAndIsServedFromTheCache)
{
    std::array<BYTE, kUser> data{};
    for (size_t i = 0; i < kUser; ++i) {
        // Wraps below zero from i = 201 on, where it gives 255; the 240 values still all differ.
        data[i] = static_cast<BYTE>(200 - i);
    }
    EXPECT_EQ(device->EEProm_Set(data.data()), kOk);
    // One wait for the whole write, not one for each block.
    EXPECT_EQ(TakeWaits(), std::vector<DWORD>{1100});
    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 5u);
    for (uint8_t k = 1; k <= 3; ++k) {
        EXPECT_TRUE(IsEepromBlock(blocks[k - 1], 8, k));
        // For k = 2 this compares data[60] to data[119] with bytes 4-63 of the second block.
        EXPECT_TRUE(std::equal(data.begin() + 60 * (k - 1), data.begin() + 60 * k,
                               blocks[k - 1].begin() + 4));
    }
    EXPECT_TRUE(IsEepromBlock(blocks[3], 7, 4));
    EXPECT_TRUE(IsEepromBlock(blocks[4], 8, 4));
    auto stored = usbsim::StateOf(*camera).eeprom;
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 230, stored.begin()));
    for (size_t i = 230; i < kUser; ++i) {
        EXPECT_EQ(stored[i], Camera(i)) << "the camera keeps its index bytes, " << i;
    }

    std::array<BYTE, kUser> back{};
    EXPECT_EQ(device->EEProm_Get(back.data()), kOk);
    EXPECT_EQ(back, data) << "bytes 230-239 come back as written, from the cache";
    BYTE range[10];
    EXPECT_EQ(device->EEProm_GetByte(230, 10, range), kOk);
    EXPECT_TRUE(std::equal(range, range + 10, data.begin() + 230));
    EXPECT_TRUE(NewBlocks(camera).empty());
}

// The first read fills the cache and the second sends nothing. The test variants go to the camera
// in both directions and leave the cache as it was, so EEProm_Get keeps returning the old bytes
// after EEProm_Set_Test.
TEST_F(EepromTest, GetReadsTheFourBlocksOnceAndTheTestVariantBypassesTheCache)
{
    std::array<BYTE, kUser> out{};
    EXPECT_EQ(device->EEProm_Get(out.data()), kOk);
    for (size_t i = 0; i < kUser; ++i) {
        ASSERT_EQ(out[i], Camera(i)) << i;
    }
    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 4u);
    for (uint8_t k = 1; k <= 4; ++k) {
        EXPECT_TRUE(IsEepromBlock(blocks[k - 1], 7, k));
    }
    EXPECT_EQ(device->EEProm_Get(out.data()), kOk);
    EXPECT_TRUE(NewBlocks(camera).empty());

    std::array<BYTE, kUser> fresh{};
    fresh.fill(0x11);
    EXPECT_EQ(device->EEProm_Set_Test(fresh.data()), kOk);
    // Five, as for EEProm_Set: the test variant also reads block 4 before writing it.
    EXPECT_EQ(NewBlocks(camera).size(), 5u);
    EXPECT_TRUE(TakeWaits().empty()) << "the test variants do not wait";
    EXPECT_EQ(device->EEProm_Get(out.data()), kOk);
    EXPECT_EQ(out[0], Camera(0)) << "the test write left the cache alone";
    EXPECT_EQ(device->EEProm_Get_Test(out.data()), kOk);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(NewBlocks(camera).size(), 4u);
}

TEST_F(EepromTest, ByteRangeReadsTheBlocksItTouchesAndCachesThem)
{
    BYTE out[20];
    // Offsets 55-64 cross the border at 60, so blocks 1 and 2 are both read, each in full.
    EXPECT_EQ(device->EEProm_GetByte(55, 10, out), kOk);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(out[i], Camera(55 + i)) << i;
    }
    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(IsEepromBlock(blocks[0], 7, 1));
    EXPECT_TRUE(IsEepromBlock(blocks[1], 7, 2));

    // Offsets 110-129 cover the end of block 2 (60-119) and the start of block 3 (120-179).
    EXPECT_EQ(device->EEProm_GetByte(110, 20, out), kOk) << "block 2 cached, block 3 read";
    blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(IsEepromBlock(blocks[0], 7, 3));
    EXPECT_EQ(device->EEProm_GetByte(239, 1, out), kOk);
    EXPECT_EQ(out[0], Camera(239));
    // A count of 0 is accepted as long as the offset itself lies inside the area.
    EXPECT_EQ(device->EEProm_GetByte(0, 0, out), kOk);
}

// Offsets 50-69 put ten bytes into block 1 and ten into block 2. A write replaces a whole block,
// so each one is read, merged and written back before the next is touched.
TEST_F(EepromTest, SetByteMergesIntoTheBlocksItTouches)
{
    const BYTE data[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(device->EEProm_SetByte(50, 20, data), kOk);
    EXPECT_EQ(TakeWaits(), std::vector<DWORD>{1500});
    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 4u); // read 1, write 1, read 2, write 2
    EXPECT_TRUE(IsEepromBlock(blocks[0], 7, 1));
    EXPECT_TRUE(IsEepromBlock(blocks[1], 8, 1));
    EXPECT_TRUE(IsEepromBlock(blocks[2], 7, 2));
    EXPECT_TRUE(IsEepromBlock(blocks[3], 8, 2));
    auto stored = usbsim::StateOf(*camera).eeprom;
    for (size_t i = 0; i < 120; ++i) {
        // Offset 65 must hold data[15], which is 16, while offset 49 keeps the camera's byte.
        uint8_t expected = i >= 50 && i < 70 ? data[i - 50] : Camera(i);
        EXPECT_EQ(stored[i], expected) << i;
    }
    BYTE back[20];
    EXPECT_EQ(device->EEProm_GetByte(50, 20, back), kOk);
    EXPECT_TRUE(std::equal(data, data + 20, back));
    EXPECT_TRUE(NewBlocks(camera).empty()) << "both blocks are cached";
}

TEST_F(EepromTest, ReplyCountAboveSixtyIsClippedAndBelowItAppendsFewerBytes)
{
    camera->EditReplies([](Block& reply) {
        // Byte 0 of a reply tells how many data bytes are valid and byte 3 names the block. Block
        // 1 claims 200, more than a block can carry, and the others claim 30.
        reply[0] = reply[3] == 1 ? 200 : 30;
        return reply.size();
    });
    std::array<BYTE, kUser> out{};
    out.fill(0xCC);
    EXPECT_EQ(device->EEProm_Get_Test(out.data()), kOk);
    for (size_t i = 0; i < 60; ++i) {
        EXPECT_EQ(out[i], Camera(i)) << "block 1 clipped to 60 bytes, " << i;
    }
    for (size_t k = 2; k <= 4; ++k) {
        for (size_t i = 0; i < 30; ++i) {
            // Data is packed by count, not placed by block: block 2 fills out[60] to out[89],
            // block 3 goes up to 119 and block 4 up to 149. The rest, from 60 + 3 * 30 = 150 on,
            // must be zero.
            EXPECT_EQ(out[60 + 30 * (k - 2) + i], Camera(60 * (k - 1) + i));
        }
    }
    for (size_t i = 150; i < kUser; ++i) {
        EXPECT_EQ(out[i], 0) << "nothing stale past what the camera gave, " << i;
    }
}

// A reply of 40 bytes is rejected whole, although some of its data arrived. A merge based on it
// would write wrong bytes back, so SetByte and SetCameraIndex both stop after their first block
// and do not wait.
TEST_F(EepromTest, ShortReplyFailsWithoutTouchingTheCache)
{
    camera->EditReplies([](Block&) { return size_t{40}; });
    std::array<BYTE, kUser> out{};
    out.fill(0xCC);
    EXPECT_EQ(device->EEProm_Get(out.data()), kBadArgument);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](BYTE b) { return b == 0; }));
    BYTE range[5];
    EXPECT_EQ(device->EEProm_GetByte(100, 5, range), kBadArgument);
    const BYTE data[2] = {9, 9};
    // Clears the reads of the two calls above from the log, so the next count covers SetByte
    // alone.
    NewBlocks(camera);
    EXPECT_EQ(device->EEProm_SetByte(10, 2, data), kBadArgument);
    EXPECT_EQ(NewBlocks(camera).size(), 1u) << "the failed read of the merge wrote nothing";
    EXPECT_EQ(device->SetCameraIndex(5), kBadArgument);
    EXPECT_EQ(NewBlocks(camera).size(), 1u);
    EXPECT_TRUE(TakeWaits().empty());

    camera->EditReplies({});
    EXPECT_EQ(device->EEProm_Get(out.data()), kOk);
    EXPECT_EQ(NewBlocks(camera).size(), 4u) << "nothing was cached from the short replies";
    EXPECT_EQ(out[100], Camera(100));
    EXPECT_EQ(usbsim::StateOf(*camera).eeprom[10], Camera(10));
}

// When the read of block 4 fails, blocks 1-3 have already been written, so the camera holds a mix
// of new and old data. The cache filled before matches neither state and has to be dropped.
TEST_F(EepromTest, SetWhoseIndexReadFailsDropsTheCache)
{
    std::array<BYTE, kUser> out{};
    ASSERT_EQ(device->EEProm_Get(out.data()), kOk);
    camera->EditReplies([](Block&) { return size_t{10}; });
    std::array<BYTE, kUser> write{};
    EXPECT_EQ(device->EEProm_Set(write.data()), kBadArgument);
    EXPECT_TRUE(TakeWaits().empty());
    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 8u) << "four reads, three writes and the read of block 4";
    EXPECT_TRUE(IsEepromBlock(blocks.back(), 7, 4)) << "block 4 is not written blind";
    camera->EditReplies({});
    EXPECT_EQ(device->EEProm_Get(out.data()), kOk);
    EXPECT_EQ(NewBlocks(camera).size(), 4u) << "the camera is asked again";
    // Offset 0 shows the zeros just written, and offset 200, in the unwritten block 4, still shows
    // the camera's own byte.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[200], Camera(200));
}

} // namespace
} // namespace pixlynx::device::test
