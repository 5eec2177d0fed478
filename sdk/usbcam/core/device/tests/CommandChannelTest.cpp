// The command channel: the blocks each service sends, as the camera received them, its answers,
// range errors, and short or malformed replies.
#include "DeviceFixture.h"

#include "user/DialogHook.h"
#include "win32/dialog.h"

#include <cstring>
#include <functional>
#include <string>

namespace pixlynx::device::test {
namespace {

// The template as a fresh device object holds it, with a settings image for 640 x 480.
Block ControlBlock(uint8_t code)
{
    // Value-initialised, so each byte that is not set below is zero, the image from byte 16 on
    // included. Tests therefore compare this block through Head() and check the image against the
    // device's own template.
    Block block{};
    block[0] = 0x3C;
    block[2] = code;
    block[4] = 1;
    return block;
}

class CommandChannelTest : public OneCameraFixture {
protected:
    void SetUp() override
    {
        // The base SetUp comes first: it installs the manual clock and the wait recorder, and the
        // opening below must already run under both.
        OneCameraFixture::SetUp();
        usbsim::CameraConfig config;
        config.serialNumber = {'S', 'N', '-', '4', '2'};
        OpenCamera(config);
    }
};

// The template's bytes 1-15 after an operation, with the settings image left out.
Block Head(const Block& block)
{
    // Bytes 16-63 stay zero in each head, so comparing two heads as whole blocks depends on bytes
    // 0-15 alone.
    Block head{};
    std::memcpy(head.data(), block.data(), 16);
    return head;
}

// Runs four services in a row and then checks the log in the same order. GetIO sends code 1, the
// serial number and the version both send code 3, and SetIO sends code 2 with its argument in byte
// 3. Each call costs exactly one block.
TEST_F(CommandChannelTest, ControlServicesSendTheTemplateWithTheirCode)
{
    // Taken before the first service, as the reference for the image that the four blocks must
    // carry.
    const Block before = device->Template();
    // Differs from the 0 expected below, so the check on io proves that GetIO really stored a
    // value.
    BYTE io = 0xEE;
    EXPECT_EQ(device->GetIO(&io), kOk);
    BYTE serial[16] = {};
    EXPECT_EQ(device->GetSerialNumber(serial), kOk);
    char version[8] = {};
    EXPECT_EQ(device->GetDeviceVertion(version), kOk);
    // SetIO runs last; the GetIO above therefore still reads the camera's initial 0 and not 0x5A.
    EXPECT_EQ(device->SetIO(0x5A), kOk);

    auto blocks = NewBlocks(camera);
    // A fatal check, because the indexing below would read past the vector if a block were absent.
    ASSERT_EQ(blocks.size(), 4u);
    Block io1 = ControlBlock(1);
    Block info3 = ControlBlock(3);
    Block setIo = ControlBlock(2);
    setIo[3] = 0x5A;
    EXPECT_EQ(Head(blocks[0]), Head(io1));
    EXPECT_EQ(Head(blocks[1]), Head(info3));
    EXPECT_EQ(Head(blocks[2]), Head(info3));
    EXPECT_EQ(Head(blocks[3]), Head(setIo));
    for (const Block& block : blocks) {
        EXPECT_TRUE(std::equal(block.begin() + 16, block.end(), before.begin() + 16))
            << "every control block carries the current settings image";
    }
    // An argument left in byte 3 would travel with later control blocks, which are built from the
    // same template.
    EXPECT_EQ(device->Template()[3], 0) << "the IO argument is cleared after the send";
    EXPECT_EQ(io, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(serial), 5), "SN-42");
    // The version fills all eight bytes and leaves no room for a terminator, so the length is
    // given explicitly.
    EXPECT_EQ(std::string(version, 8), "01020304");
    EXPECT_EQ(usbsim::StateOf(*camera).io, 0x5A);
}

// The serial number travels in bytes 16-31, where the settings image normally sits. The service
// borrows that part of the template for one block and must put the image back, or the next control
// block would send serial characters as settings.
TEST_F(CommandChannelTest, SetSerialNumberWritesTheCameraAndRestoresTheTemplate)
{
    const Block before = device->Template();
    const BYTE serial[16] = {'N', 'E', 'W', '-', 'S', 'E', 'R', 'I',
                             'A', 'L', '-', '0', '0', '0', '0', '9'};
    EXPECT_EQ(device->SetSerialNumber(serial), kOk);
    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 1u);
    Block expected = before;
    expected[2] = 4;
    std::memcpy(expected.data() + 16, serial, 16);
    // Compares all 64 bytes, so the rest of the image, from byte 32 on, must also go out
    // unchanged.
    EXPECT_EQ(blocks[0], expected);
    EXPECT_EQ(device->Template(), before);
    EXPECT_TRUE(std::equal(serial, serial + 16, usbsim::StateOf(*camera).serialNumber.begin()));
}

TEST_F(CommandChannelTest, DriverVersionReadsAsEightCharacters)
{
    // The ninth byte stays zero and ends the string that is built from the array below.
    char version[9] = {};
    EXPECT_EQ(device->GetDriverVertion(version), kOk);
    EXPECT_EQ(std::string(version), "6.0.0025");
    EXPECT_TRUE(NewBlocks(camera).empty()) << "the driver answers, not the camera";
}

// Seven blocks come from five calls: the write sends a read and a write, the read sends one, the
// raw word one, the raw block one, and SetClearPic two. The indexes below follow that order.
TEST_F(CommandChannelTest, DataBlockRawWordRawBlockAndRestart)
{
    const BYTE data[3] = {0xA1, 0xA2, 0xA3};
    // Offset 60 with 3 bytes ends exactly at the limit of 63. Data byte n sits at block byte n +
    // 1, after the operation code, so these three land in bytes 61-63.
    EXPECT_EQ(device->WriteDataToDevice(data, 60, 3), kOk);
    BYTE back[3] = {};
    EXPECT_EQ(device->ReadDataFromDevice(back, 60, 3), kOk);
    EXPECT_TRUE(std::equal(data, data + 3, back));
    const DWORD word = 0x04030201;
    EXPECT_EQ(device->DeviceIoControl(&word), kOk);
    Block raw{};
    for (size_t i = 0; i < raw.size(); ++i) {
        // Gives 0x80 to 0xBF, a different value in each position, so a byte that was moved,
        // dropped or altered would show.
        raw[i] = static_cast<uint8_t>(0x80 + i);
    }
    EXPECT_EQ(device->SendRawBlock(raw.data()), kOk);
    EXPECT_EQ(device->SetClearPic(), kOk);

    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 7u);
    Block read{};
    read[0] = 8;
    EXPECT_EQ(blocks[0], read);
    // The write is preceded by a read because the whole block goes out each time: the bytes
    // outside the range must be those the camera already holds, here zeros.
    Block written{};
    written[0] = 7;
    std::memcpy(written.data() + 61, data, 3);
    EXPECT_EQ(blocks[1], written);
    EXPECT_EQ(blocks[2], read);
    // The word goes out low byte first: 0x04030201 becomes 1, 2, 3, 4 after the operation code 9.
    Block rawWord{};
    rawWord[0] = 9;
    rawWord[1] = 1;
    rawWord[2] = 2;
    rawWord[3] = 3;
    rawWord[4] = 4;
    EXPECT_EQ(blocks[3], rawWord);
    EXPECT_EQ(blocks[4], raw);
    // SetClearPic sends code 14 twice, and only the pair of values at byte 40, first 254 and then
    // 14, tells the two blocks apart here.
    EXPECT_EQ(blocks[5][2], 14);
    EXPECT_EQ(blocks[5][40], 254);
    EXPECT_EQ(blocks[6][2], 14);
    EXPECT_EQ(blocks[6][40], 14);
    EXPECT_EQ(usbsim::StateOf(*camera).rawIoWord, word);
    // The whole sequence asks for a single wait of 10 ms.
    EXPECT_EQ(TakeWaits(), std::vector<DWORD>{10});
}

// The two calls are told apart by their results, 1 for type 5 and -2 for type 2, but neither may
// reach the camera.
TEST_F(CommandChannelTest, SendCommandOfAnotherTypeSendsNothing)
{
    EXPECT_EQ(device->SendCommand(5, 255, 255, nullptr, 0), 1);
    EXPECT_EQ(device->SendCommand(2, 255, 255, nullptr, 0), -2);
    EXPECT_TRUE(NewBlocks(camera).empty());
}

// Register writes ride in bytes 52-59 of the settings image as register and value, each low byte
// first. SetVBlank then sends the image again, which shows whether the pairs were cleared after
// their first use.
TEST_F(CommandChannelTest, WriteRegisterSendsThePairsOnceInTheSettingsImage)
{
    const WORD registers[2] = {0x0101, 0x0202};
    const WORD values[2] = {0x1234, 0x5678};
    EXPECT_EQ(device->Write_Register(registers, values, 2, 1), kOk);
    EXPECT_EQ(device->SetVBlank(30), kOk);
    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 2u);
    // Register 0x0101 with value 0x1234 becomes 01 01 34 12. Only the first 8 bytes of this array
    // are compared; the zeros after them play no part.
    const Block pairs = {0x01, 0x01, 0x34, 0x12, 0x02, 0x02, 0x78, 0x56};
    EXPECT_TRUE(std::equal(pairs.begin(), pairs.begin() + 8, blocks[0].begin() + 52));
    EXPECT_TRUE(std::all_of(blocks[1].begin() + 52, blocks[1].begin() + 60, [](uint8_t b) {
        return b == 0;
    })) << "later applies do not repeat the writes";
    auto writes = usbsim::StateOf(*camera).registerWrites;
    // Counted after both blocks were sent, so a repeat in the second one would give more than two
    // entries.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1], std::make_pair(uint16_t{0x0202}, uint16_t{0x5678}));
}

// The call receives the device as an argument because the cases are built before any fixture has
// opened one. The name becomes the suffix of the test name, so it must be unique and hold only
// characters that GoogleTest accepts there.
struct RangeCase {
    const char* name;
    std::function<int(CBaseDevice&)> call;
};

// Each case gets its own freshly opened camera. OpenCamera has already drained the opening's
// blocks, so an empty log afterwards means that the refused call sent nothing.
class RangeErrorTest : public CommandChannelTest,
                       public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeErrorTest, RefusedWithMinusOneAndNothingSent)
{
    EXPECT_EQ(GetParam().call(*device), kBadArgument);
    EXPECT_TRUE(NewBlocks(camera).empty());
}

// Kept at namespace scope so that the lambdas below can use the buffers without capturing them.
BYTE g_buffer[512];
const WORD g_words[2] = {1, 2};

// The cases sit just outside the limits. Data transfers cover 63 bytes, so 60 + 4 is refused where
// 60 + 3 passes. The EEPROM covers offsets 0-239: 239 + 2 runs past the end, and offset 240 is
// refused even with count 0. 1 + 0x7FFFFFFF does not fit a 32-bit int, so the check must not rely
// on a plain sum. -60 + 60 gives a harmless-looking end of 0, so the offset needs its own check.
// One or two register pairs are accepted, never 0 or 3.
INSTANTIATE_TEST_SUITE_P(
    Services, RangeErrorTest,
    ::testing::Values(
        RangeCase{"ReadPastTheBlock",
                  [](CBaseDevice& d) { return d.ReadDataFromDevice(g_buffer, 60, 4); }},
        RangeCase{"ReadNegativeOffset",
                  [](CBaseDevice& d) { return d.ReadDataFromDevice(g_buffer, -1, 2); }},
        RangeCase{"ReadNegativeCount",
                  [](CBaseDevice& d) { return d.ReadDataFromDevice(g_buffer, 0, -1); }},
        RangeCase{"ReadNullBuffer",
                  [](CBaseDevice& d) { return d.ReadDataFromDevice(nullptr, 0, 1); }},
        RangeCase{"WritePastTheBlock",
                  [](CBaseDevice& d) { return d.WriteDataToDevice(g_buffer, 0, 64); }},
        RangeCase{"WriteNegativeOffset",
                  [](CBaseDevice& d) { return d.WriteDataToDevice(g_buffer, -5, 5); }},
        RangeCase{"WriteOverflowingSum",
                  [](CBaseDevice& d) { return d.WriteDataToDevice(g_buffer, 1, 0x7FFFFFFF); }},
        RangeCase{"EepromGetNegative",
                  [](CBaseDevice& d) { return d.EEProm_GetByte(-1, 1, g_buffer); }},
        RangeCase{"EepromGetOffset240",
                  [](CBaseDevice& d) { return d.EEProm_GetByte(240, 0, g_buffer); }},
        RangeCase{"EepromGetPastEnd",
                  [](CBaseDevice& d) { return d.EEProm_GetByte(239, 2, g_buffer); }},
        RangeCase{"EepromGetNegativeCount",
                  [](CBaseDevice& d) { return d.EEProm_GetByte(0, -1, g_buffer); }},
        RangeCase{"EepromGetOverflowingSum",
                  [](CBaseDevice& d) { return d.EEProm_GetByte(10, 0x7FFFFFFF, g_buffer); }},
        RangeCase{"EepromSetOffset240",
                  [](CBaseDevice& d) { return d.EEProm_SetByte(240, 0, g_buffer); }},
        RangeCase{"EepromSetPastEnd",
                  [](CBaseDevice& d) { return d.EEProm_SetByte(0, 241, g_buffer); }},
        RangeCase{"EepromSetNegative",
                  [](CBaseDevice& d) { return d.EEProm_SetByte(-60, 60, g_buffer); }},
        RangeCase{"RegisterCountZero",
                  [](CBaseDevice& d) { return d.Write_Register(g_words, g_words, 0, 1); }},
        RangeCase{"RegisterCountThree",
                  [](CBaseDevice& d) { return d.Write_Register(g_words, g_words, 3, 1); }},
        RangeCase{"RegisterNull",
                  [](CBaseDevice& d) { return d.Write_Register(nullptr, g_words, 1, 1); }},
        RangeCase{"RawWordNull", [](CBaseDevice& d) { return d.DeviceIoControl(nullptr); }},
        RangeCase{"RawBlockNull", [](CBaseDevice& d) { return d.SendRawBlock(nullptr); }}),
    [](const auto& tp) { return std::string(tp.param.name); });

struct ReplyFaultCase {
    const char* name;
    size_t length; // bytes the camera sends of its reply
};

class ShortReplyTest : public CommandChannelTest,
                       public ::testing::WithParamInterface<ReplyFaultCase> {};

// Every service that reads a reply fails whole and zeroes its output on a short reply.
TEST_P(ShortReplyTest, ServicesFailAndZeroTheirOutput)
{
    // The returned number is how many bytes of the reply are sent; the contents stay as they were.
    // The edit is installed after the opening, which still needs full replies.
    camera->EditReplies([length = GetParam().length](Block&) { return length; });
    BYTE serial[16];
    // The 0xCC fill lets the check for zeros prove that the failing service cleared the buffer
    // itself.
    std::memset(serial, 0xCC, sizeof(serial));
    EXPECT_EQ(device->GetSerialNumber(serial), kBadArgument);
    EXPECT_TRUE(std::all_of(serial, serial + 16, [](BYTE b) { return b == 0; }));
    char version[8];
    std::memset(version, 0xCC, sizeof(version));
    EXPECT_EQ(device->GetDeviceVertion(version), kBadArgument);
    EXPECT_TRUE(std::all_of(version, version + 8, [](char c) { return c == 0; }));
    BYTE io = 0xCC;
    EXPECT_EQ(device->GetIO(&io), kBadArgument);
    EXPECT_EQ(io, 0);
    BYTE data[63];
    std::memset(data, 0xCC, sizeof(data));
    EXPECT_EQ(device->ReadDataFromDevice(data, 0, 63), kBadArgument);
    EXPECT_TRUE(std::all_of(data, data + 63, [](BYTE b) { return b == 0; }));
    // Discards the blocks of the services above, so that the count below belongs to the write
    // alone.
    NewBlocks(camera);
    EXPECT_EQ(device->WriteDataToDevice(data, 0, 4), kBadArgument);
    EXPECT_EQ(NewBlocks(camera).size(), 1u) << "only the read went out; no blind write";
    BYTE reply[64];
    // The raw command reports success even for a short reply; judging the length is left to the
    // services. It still zeroes what did not arrive: with 20 bytes received, reply[20] to
    // reply[63] must be 0.
    EXPECT_EQ(device->SendCommand(3, 255, 255, reply, 64), 0);
    EXPECT_TRUE(std::all_of(reply + GetParam().length, reply + 64, [](BYTE b) { return b == 0; }));
}

// Runs from no reply at all to 63 bytes, one short of a full block, so a service has to insist on
// all 64.
INSTANTIATE_TEST_SUITE_P(Lengths, ShortReplyTest,
                         ::testing::Values(ReplyFaultCase{"Empty", 0}, ReplyFaultCase{"One", 1},
                                           ReplyFaultCase{"Twenty", 20},
                                           ReplyFaultCase{"OneShort", 63}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Unlike a short reply, here the transfer itself ends in an error. The second call shows that the
// failure leaves nothing behind in the device that would spoil later exchanges.
TEST_F(CommandChannelTest, FailedReplyReadFailsTheService)
{
    camera->FailTransfers(platform::usb::PipeRole::Reply, 2, USBD_STATUS_CRC);
    BYTE serial[16];
    std::memset(serial, 0xCC, sizeof(serial));
    EXPECT_EQ(device->GetSerialNumber(serial), kBadArgument);
    EXPECT_TRUE(std::all_of(serial, serial + 16, [](BYTE b) { return b == 0; }));
    EXPECT_EQ(device->GetSerialNumber(serial), kOk) << "the next exchange works again";
}

// With variant 1, SetIO compares the camera's answer with the value it sent. A mismatch is only
// shown to the user: the call still returns kOk.
TEST_F(CommandChannelTest, IoReadBackMismatchOfVariant1ShowsTheErrorBox)
{
    device->SetVariant(1);
    platform::user::DialogHookScope hook;
    // Set up before SetIO, so that the box is answered with OK and does not leave the test waiting
    // for a user.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    camera->EditReplies([](Block& reply) {
        // Inverting all bits guarantees a mismatch for any value: 0x21 comes back as 0xDE.
        reply[3] ^= 0xFF;
        return reply.size();
    });
    EXPECT_EQ(device->SetIO(0x21), kOk);
    auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Input Error!\n");
    EXPECT_EQ(shown[0].caption, L"Error");
    EXPECT_TRUE(shown[0].answered);

    camera->EditReplies({});
    EXPECT_EQ(device->SetIO(0x22), kOk);
    // The list accumulates within the hook's scope, so a count still at 1 means that no second box
    // appeared.
    EXPECT_EQ(platform::user::ShownDialogs().size(), 1u) << "a matching read-back shows nothing";
    auto blocks = NewBlocks(camera);
    // One block for each SetIO: the value compared comes from the reply to that same block, not
    // from a separate GetIO.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1][2], 2);
    EXPECT_EQ(blocks[1][3], 0x22);
    EXPECT_EQ(device->Template()[3], 0);
}

} // namespace
} // namespace pixlynx::device::test
