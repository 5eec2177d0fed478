// Command transfers: blocks out on the command pipe, replies in from the reply pipe, their
// serialisation, the retry after a stall, and cameras without a reply pipe.
#include "PixusbClient.h"

#include "core/StringConv.h"
#include "win32/error.h"

#include <thread>

namespace pixusb::test {
namespace {

using platform::usb::PipeRole;

// Indexes into the per-role arrays of the camera's counters, such as pipeResets and
// pendingTransfers.
constexpr size_t kCommand = size_t(PipeRole::Command);
constexpr size_t kReply = size_t(PipeRole::Reply);

class CommandTest : public CameraFixture {
protected:
    void Plug(usbsim::CameraConfig config)
    {
        PlugCamera(std::move(config));
        handle = Open();
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        Plug(DefaultConfig());
    }
};

TEST_F(CommandTest, WriteThenReadCameraInformation)
{
    auto block = ControlBlock(pixlynx::protocol::kCodeInformation, 0, 0, 0);
    IoResult written = BulkWrite(handle, block.data(), 64);
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.bytes, 64u);
    ASSERT_EQ(camera->CommandLog().size(), 1u);
    EXPECT_EQ(camera->CommandLog()[0], block);

    std::array<uint8_t, 64> reply{};
    IoResult read = BulkRead(handle, reply.data(), 64);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.bytes, 64u);
    EXPECT_EQ(reply[0], pixlynx::protocol::kKindControl);
    // The camera's serial number is its instance serial.
    const std::wstring id = camera->InstanceId();
    // The serial is what follows the last backslash of the instance ID; the + 1 skips the
    // backslash itself. The reply carries it as narrow characters from byte 4, hence the
    // conversion to UTF-8 before comparing.
    const std::string serial = platform::core::WideToUtf8(id.substr(id.rfind(L'\\') + 1));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&reply[4]), serial.size()), serial);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array<uint8_t, 4>{reply[32], reply[33], reply[34], reply[35]}),
              (std::array<uint8_t, 4>{1, 2, 3, 4}));
    // Nothing more to read: the camera answers with a zero-length packet.
    read = BulkRead(handle, reply.data(), 64);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.bytes, 0u);
}

TEST_F(CommandTest, EepromBlockRoundTrip)
{
    pixlynx::protocol::EepromData data;
    for (size_t i = 0; i < data.size(); ++i) {
        // Gives 12, 15, 18 and so on. Neighbouring bytes differ, so data stored or returned at a
        // shifted offset would not compare equal.
        data[i] = static_cast<uint8_t>((i + 4) * 3);
    }
    const auto write = pixlynx::protocol::EncodeEepromWrite(2, data);
    ASSERT_TRUE(BulkWrite(handle, write.data(), 64).ok);
    const auto read = pixlynx::protocol::EncodeEepromRead(2);
    ASSERT_TRUE(BulkWrite(handle, read.data(), 64).ok);
    std::array<uint8_t, 64> reply{};
    // The read request followed the write down the same pipe, so this reply must show the stored
    // data and not the earlier EEPROM contents.
    ASSERT_EQ(BulkRead(handle, reply.data(), 64).bytes, 64u);
    EXPECT_EQ(reply[0], 60) << "valid data bytes";
    EXPECT_TRUE(std::equal(reply.begin() + 4, reply.end(), write.begin() + 4));
    auto state = usbsim::ModelOf(*camera)->State();
    // Block 2 is expected at bytes 60 to 119, the second run of 60, which fits block numbers
    // counting from 1. Looking at the model directly shows that the data landed in the right
    // place, which the reply alone could not.
    EXPECT_TRUE(
        std::equal(state.eeprom.begin() + 60, state.eeprom.begin() + 120, write.begin() + 4));
}

TEST_F(CommandTest, StalledWriteIsRetriedOnceAfterPipeReset)
{
    camera->StallPipe(PipeRole::Command);
    auto block = ControlBlock(14, 640, 480, 254);
    IoResult written = BulkWrite(handle, block.data(), 64);
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.bytes, 64u);
    auto counters = camera->Counters();
    // One reset means one retry: the first attempt stalls, the command pipe is reset, and the
    // second attempt delivers the block.
    EXPECT_EQ(counters.pipeResets[kCommand], 1u);
    EXPECT_EQ(counters.portResets, 0u) << "the pipe reset worked, so the port was left alone";
    EXPECT_EQ(camera->CommandLog().size(), 1u) << "the stalled block never arrived";
    EXPECT_EQ(usbsim::ModelOf(*camera)->State().width, 640u);
}

TEST_F(CommandTest, TwoFailuresReportTheSecond)
{
    // Two failures use up both the first attempt and its single retry, so the error reaches the
    // caller. The count of one pipe reset below shows that nothing is reset after the second
    // failure, and with no failures left the last write succeeds.
    camera->FailTransfers(PipeRole::Command, 2, USBD_STATUS_DEV_NOT_RESPONDING);
    auto block = ControlBlock(14, 640, 480, 254);
    IoResult written = BulkWrite(handle, block.data(), 64);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.error, static_cast<DWORD>(ERROR_GEN_FAILURE));
    EXPECT_EQ(written.bytes, 0u);
    EXPECT_EQ(camera->Counters().pipeResets[kCommand], 1u);
    EXPECT_TRUE(camera->CommandLog().empty());
    // The pipe works again afterwards.
    EXPECT_TRUE(BulkWrite(handle, block.data(), 64).ok);
}

TEST_F(CommandTest, ReadWaitsForAWriteInProgress)
{
    camera->HoldPipe(PipeRole::Command, true);
    auto io = ControlBlock(pixlynx::protocol::kCodeReadIo, 0, 0, 0);
    IoResult written{};
    std::thread writer([&] { written = BulkWrite(handle, io.data(), 64); });
    // The reader may start only once the write is pending at the camera; otherwise the read could
    // get in first and the order under test would not be set up.
    ASSERT_TRUE(camera->WaitUntil([](const auto& c) { return c.pendingTransfers[kCommand] == 1; },
                                  kDeadline));
    std::array<uint8_t, 64> reply{};
    IoResult read{};
    std::thread reader([&] { read = BulkRead(handle, reply.data(), 64); });
    // The read has not reached the camera while the write owns the pipes.
    EXPECT_EQ(camera->Counters().pendingTransfers[kReply], 0u);
    EXPECT_EQ(camera->Counters().replyReads, 0u);
    camera->HoldPipe(PipeRole::Command, false);
    // Both threads store their results through references to locals, so they are joined before
    // written, read and reply are examined.
    writer.join();
    reader.join();
    EXPECT_TRUE(written.ok);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.bytes, 64u) << "the read ran after the write and got its reply";
    // The code echoed in the reply ties it to the block that was held back.
    EXPECT_EQ(reply[2], pixlynx::protocol::kCodeReadIo);
}

class TwoPipeCommandTest : public CommandTest {
protected:
    void SetUp() override
    {
        // Calls the base fixture directly, skipping CommandTest::SetUp, which would plug a camera
        // with the default endpoints first.
        CameraFixture::SetUp();
        auto config = DefaultConfig();
        config.device.endpoints = platform::usb::SimCameraConfig::TwoPipes();
        Plug(config);
    }
};

TEST_F(TwoPipeCommandTest, ReadFailsAtOnceWithoutReplyPipe)
{
    std::array<uint8_t, 64> reply{};
    IoResult read = BulkRead(handle, reply.data(), 64);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, static_cast<DWORD>(ERROR_GEN_FAILURE));
    EXPECT_EQ(read.bytes, 0u);
    auto counters = camera->Counters();
    // A missing pipe cannot be cured by a reset, so neither pipe is reset and the port is left
    // alone as well.
    EXPECT_EQ(counters.pipeResets[kCommand] + counters.pipeResets[kReply], 0u) << "no retry";
    EXPECT_EQ(counters.portResets, 0u);
}

TEST_F(TwoPipeCommandTest, CameraStillStreams)
{
    // Plug opened the fixture's handle without the flag that the streaming tests pass to Open. The
    // new handle is opened before the old one is closed, then takes its place so that the
    // fixture's helpers use it.
    HANDLE overlapped = Open(true);
    Close(handle);
    handle = overlapped;
    StartStreaming(600, 500, 4, 1);
    camera->AllowFrames(1);
    EXPECT_NE(WaitForFrame(handle), 0u);
}

} // namespace
} // namespace pixusb::test
