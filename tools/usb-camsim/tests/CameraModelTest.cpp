// The simulated camera's register-level model: command blocks and their answers, refused
// blocks, the EEPROM and the firmware upload, triggers, and a family behaviour behind the seam.
#include "ModelTestSupport.h"

#include "usbsim/FramePattern.h"

#include "protocol/CameraTypes.h"

#include <algorithm>

namespace usbsim::test {
namespace {

// The image goes in twice, first to stream and then to stop. State() is read into a copy, so the
// later checks must ask the model again to see what the second image changed.
TEST(CameraModelTest, SettingsImageSetsGeometryRunStateAndRegisters)
{
    CameraModel model{CameraConfig{}};
    protocol::SettingsImage image = Window(640, 480, 100);
    // Only the first register slot is filled, and the log below holds exactly one write, so the
    // slots left as Window made them must not count as writes.
    image.registers[0] = {0x001E, 0x8640};
    Apply(model, image);
    CameraState state = model.State();
    EXPECT_EQ(state.width, 640u);
    EXPECT_EQ(state.height, 480u);
    EXPECT_EQ(state.settings, image);
    EXPECT_TRUE(model.Stream().running);
    // One byte a pixel with the default configuration: 640 x 480 = 307200 bytes a frame.
    EXPECT_EQ(model.Stream().frameBytes, 640u * 480u);
    EXPECT_EQ(state.registerWrites, (std::vector<std::pair<uint16_t, uint16_t>>{{0x1E, 0x8640}}));
    EXPECT_EQ(state.registers.at(0x1E), 0x8640);
    Apply(model, image, protocol::kRunStop);
    EXPECT_FALSE(model.Stream().running);
    // The register already holds 0x8640, yet the repeated write is logged again: registerWrites is
    // a history of writes, while registers keeps the current value by address.
    EXPECT_EQ(model.State().registerWrites.size(), 2u) << "each image's writes are made";
    // Other codes carry the run state of the template but do not apply it.
    SendControl(model, protocol::kCodeReadIo, protocol::kRunStream);
    EXPECT_FALSE(model.Stream().running);
}

TEST(CameraModelTest, InformationSerialNumberAndIoLines)
{
    CameraConfig config;
    config.device.serial = L"SIM0001";
    config.firmwareVersion = {0x01, 0x02, 0x03, 0x04};
    CameraModel model{config};
    auto reply = SendControl(model, protocol::kCodeInformation);
    ASSERT_TRUE(reply);
    auto information = protocol::DecodeInformationReply(*reply);
    // The serial number is configured as wide characters and answered as bytes. Only the seven
    // characters of SIM0001 are compared, so the test says nothing about how the rest of the field
    // is filled.
    EXPECT_EQ(std::string(information->serialNumber.begin(), information->serialNumber.begin() + 7),
              "SIM0001");
    EXPECT_EQ(information->firmwareVersion, config.firmwareVersion);

    protocol::ControlBlock serial;
    serial.code = protocol::kCodeWriteSerial;
    for (int i = 0; i < 16; ++i) {
        // Sixteen different letters, A to P, so a shifted or shortened copy would show in the
        // comparison below.
        serial.serialNumber[i] = static_cast<uint8_t>('A' + i);
    }
    // The write itself has no answer. Its effect is seen only by asking for the information block
    // again, which must now give the written number in place of the configured one.
    EXPECT_FALSE(Send(model, protocol::EncodeControl(serial)));
    information = protocol::DecodeInformationReply(*SendControl(model, protocol::kCodeInformation));
    EXPECT_EQ(information->serialNumber, serial.serialNumber);

    // A write of the IO lines is answered with the new levels, unlike the serial number's. The
    // read that follows shows that they were also stored.
    EXPECT_EQ(protocol::DecodeIoReply(*SendControl(model, protocol::kCodeWriteIo, 0, 0x5A)), 0x5A);
    EXPECT_EQ(protocol::DecodeIoReply(*SendControl(model, protocol::kCodeReadIo)), 0x5A);
}

TEST(CameraModelTest, DataBlockRawWordAndRefusedBlocks)
{
    CameraModel model{CameraConfig{}};
    protocol::DataBytes data;
    for (size_t i = 0; i < data.size(); ++i) {
        // The bytes count up from 1, so none of the first 255 is zero, and a block left unwritten
        // or moved by a byte cannot pass for the right one.
        data[i] = static_cast<uint8_t>(i + 1);
    }
    EXPECT_FALSE(Send(model, protocol::EncodeDataWrite(data)));
    auto reply = Send(model, protocol::EncodeDataRead());
    ASSERT_TRUE(reply);
    EXPECT_EQ(protocol::DecodeDataReply(*reply), data);
    Send(model, protocol::EncodeRawIo(0x12345678));
    EXPECT_EQ(model.State().rawIoWord, 0x12345678u);
    Send(model, protocol::EncodeWhiteBalanceRange({1, 2, 3, 4}));
    EXPECT_EQ(model.State().whiteBalanceRange, (protocol::WhiteBalanceRange{1, 2, 3, 4}));
    protocol::HardPoints points{};
    points[2] = {10, 20};
    Send(model, protocol::EncodeHardPoints(points));
    EXPECT_EQ(model.State().hardPoints, points);

    // A short block, a block of no kind the camera knows and an inconsistent control block are
    // ignored, with no answer and no change.
    const CameraState before = model.State();
    // The kind byte is valid here and only the length is wrong, so this block must be refused for
    // its size.
    const uint8_t shortRead[1] = {protocol::kKindDataRead};
    EXPECT_FALSE(model.Command(shortRead));
    protocol::Block unknown{0x77};
    EXPECT_FALSE(Send(model, unknown));
    // A valid control block is spoiled in its marker alone, then given the streaming run state. If
    // the model applied fields before it checked the marker, the run state compared below would
    // change.
    protocol::Block broken = protocol::EncodeControl({});
    broken[protocol::CONTROL_MARKER_OFFSET] = 0;
    broken[protocol::CONTROL_RUN_STATE_OFFSET] = protocol::kRunStream;
    EXPECT_FALSE(Send(model, broken));
    // Exactly three more: each bad block counts once, and the good blocks sent earlier do not
    // matter because the count is taken relative to the snapshot.
    EXPECT_EQ(model.State().refusedBlocks, before.refusedBlocks + 3);
    EXPECT_EQ(model.State().runState, before.runState);
    EXPECT_EQ(model.State().dataBlock, data);
}

TEST(CameraModelTest, EepromUserBlocksAndFirmwareUpload)
{
    CameraConfig config;
    // The last byte of user block 4 gets a value of its own first, so the write below has to
    // replace it.
    config.eeprom[239] = 0xAB;
    CameraModel model{config};
    protocol::EepromData user;
    for (size_t i = 0; i < user.size(); ++i) {
        user[i] = static_cast<uint8_t>(100 + i);
    }
    Send(model, protocol::EncodeEepromWrite(4, user));
    // User blocks are numbered from 1 and hold 60 bytes each, so block 4 starts at (4 - 1) x 60 =
    // 180 and ends at 239. Its last byte is 100 + 59 = 159.
    EXPECT_EQ(model.State().eeprom[180], 100);
    EXPECT_EQ(model.State().eeprom[239], 159);
    auto reply = Send(model, protocol::EncodeEepromRead(4));
    ASSERT_TRUE(reply);
    EXPECT_EQ(protocol::DecodeEepromReply(*reply), (protocol::EepromReply{60, user}));
    // Block numbers outside 1-4 are refused: no answer, nothing written.
    const auto before = model.State().eeprom;
    // 5 and 0 are the numbers just outside either end of the range. The whole EEPROM is compared
    // afterwards, so a write that landed in any other block would show too.
    EXPECT_FALSE(Send(model, protocol::EncodeEepromRead(5)));
    Send(model, protocol::EncodeEepromWrite(0, user));
    EXPECT_EQ(model.State().eeprom, before);

    protocol::EepromData chunk{};
    for (size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<uint8_t>(i);
    }
    // The packet carries the chunk's bytes in the order of the wire. The loader must undo this,
    // which the comparison with the unarranged chunk checks below.
    const protocol::EepromData packet = protocol::ArrangeFirmwareChunk(chunk);
    Send(model, protocol::EncodeFirmwareChunk(1, packet));
    EXPECT_EQ(model.State().firmwareBytes, 0u) << "no chunk counts before the start packet";
    Send(model, protocol::EncodeFirmwareStart());
    Send(model, protocol::EncodeFirmwareChunk(1, packet));
    Send(model, protocol::EncodeFirmwareChunk(2, packet));
    CameraState state = model.State();
    // Two chunks of 60 bytes. The one sent before the start packet is not in the sum, or this
    // would be 180.
    EXPECT_EQ(state.firmwareBytes, 120u);
    EXPECT_EQ(state.firmware.chunks, 2u);
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), state.firmware.bytes.begin() + 60))
        << "the loader puts the groups back in the chunk's order";
    EXPECT_FALSE(state.firmware.outOfOrder);
    // Chunk 3 is left out: 4 after 2 is a gap, and the loader records it in outOfOrder.
    Send(model, protocol::EncodeFirmwareChunk(4, packet));
    EXPECT_TRUE(model.State().firmware.outOfOrder);
}

TEST(CameraModelTest, TheLoaderRefusesTheChosenChunkTransfersOnly)
{
    CameraModel model{CameraConfig{}};
    const protocol::Block start = protocol::EncodeFirmwareStart();
    const protocol::Block chunk2 = protocol::EncodeFirmwareChunk(2, {});
    const protocol::Block chunk3 = protocol::EncodeFirmwareChunk(3, {});
    // The refusals are armed before any transfer. RefusesCommand is no plain query: each call for
    // the chosen chunk uses up one refusal, so the number and order of the calls below matter.
    model.FailFirmwareChunk(2, 2);
    EXPECT_FALSE(model.RefusesCommand(start));
    // Another chunk passes and uses up nothing, since chunk 2 is still refused twice afterwards.
    EXPECT_FALSE(model.RefusesCommand(chunk3));
    EXPECT_TRUE(model.RefusesCommand(chunk2));
    EXPECT_TRUE(model.RefusesCommand(chunk2));
    EXPECT_FALSE(model.RefusesCommand(chunk2)) << "two refusals were asked for";
    EXPECT_EQ(model.State().firmware.refusedTransfers, 2u);
}

// Soft-trigger pulses of the settings image and falling edges of IO line 0 trigger frames while
// the camera streams in trigger mode; each frame takes one trigger.
TEST(CameraModelTest, TriggerModeSendsOneFramePerTrigger)
{
    CameraModel model{CameraConfig{}};
    protocol::SettingsImage image = Window(64, 32, 100);
    image.flags = protocol::FLAG_TRIGGER_MASK;
    // The mode is set while the camera is stopped, so the falling edge that follows (1, then 0)
    // meets trigger mode without a stream and must not be kept for later.
    Apply(model, image, protocol::kRunStop);
    SendControl(model, protocol::kCodeWriteIo, 0, 1);
    SendControl(model, protocol::kCodeWriteIo, 0, 0);
    EXPECT_EQ(model.Stream().triggers, 0u) << "no trigger while the camera does not stream";
    Apply(model, image);
    EXPECT_TRUE(model.Stream().triggered);
    EXPECT_FALSE(model.StartFrame(1)) << "no frame without a trigger";

    // The IO pulses of a soft trigger (1, 0, 1) fall once.
    for (uint8_t level : {1, 0, 1}) {
        SendControl(model, protocol::kCodeWriteIo, 0, level);
    }
    EXPECT_EQ(model.Stream().triggers, 1u);
    // The soft-trigger flag: rising in one image, cleared in the next.
    image.flags |= protocol::FLAG_SOFT_TRIGGER_MASK;
    Apply(model, image);
    Apply(model, image); // still set: no new pulse
    // The cast is needed because ~ works on int. Clearing the flag is no pulse itself: the count
    // stays at 2, one from the IO line and one from the flag's rise.
    image.flags &= static_cast<uint8_t>(~protocol::FLAG_SOFT_TRIGGER_MASK);
    Apply(model, image);
    EXPECT_EQ(model.Stream().triggers, 2u);
    EXPECT_TRUE(model.StartFrame(1));
    EXPECT_TRUE(model.StartFrame(2));
    EXPECT_FALSE(model.StartFrame(3));
    // This total is not reduced when frames take triggers: both are spent by now, and it still
    // reads 2.
    EXPECT_EQ(model.State().triggersReceived, 2u);

    // Leaving trigger mode drops what is pending and streams freely.
    SendControl(model, protocol::kCodeWriteIo, 0, 0);
    image.flags = 0;
    Apply(model, image);
    EXPECT_FALSE(model.Stream().triggered);
    EXPECT_EQ(model.Stream().triggers, 0u);
    EXPECT_TRUE(model.StartFrame(3));
}

// A family behind the seam: its own control code and a register that sets the exposure.
class RegisterExposureFamily : public CameraBehaviour {
public:
    static constexpr uint8_t kCodeEcho = 0x20;
    static constexpr uint16_t kExposureRegister = 0x0009;

    // Returning false leaves the code unanswered by the family, and the model then counts the
    // block as refused. Returning true takes it, with the answer in reply.
    bool OnControl(CameraState& /*state*/, const protocol::ControlBlock& control,
                   const protocol::Block& block, std::optional<protocol::Block>* reply) override
    {
        if (control.code != kCodeEcho) {
            return false;
        }
        *reply = protocol::EncodeIoReply(block, control.argument + 1);
        return true;
    }
    // The value is only kept here. SensorSettingsOf brings it in when the settings are next asked
    // for, so the register has to be written first; until then the exposure is 0 lines.
    void OnRegisterWrite(CameraState& /*state*/, uint16_t address, uint16_t value) override
    {
        if (address == kExposureRegister) {
            m_exposure = value;
        }
    }
    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        // The base class fills in everything else from the image, and only the exposure is
        // replaced.
        SensorSettings settings = CameraBehaviour::SensorSettingsOf(state);
        settings.exposureLines = m_exposure;
        return settings;
    }

    // EEPROM-kind blocks of an operation the generic camera does not decode.
    bool OnBlock(CameraState& /*state*/, std::span<const uint8_t> block,
                 std::optional<protocol::Block>* /*reply*/) override
    {
        // The size is tested first, and && stops there for a short block, so bytes 0 and 2 are
        // read only when they exist.
        const bool taken = block.size() == protocol::BLOCK_SIZE &&
                           block[0] == protocol::kKindEeprom && block[2] == kOwnOperation;
        m_ownBlocks += taken ? 1 : 0;
        return taken;
    }

    static constexpr uint8_t kOwnOperation = 6;
    int m_ownBlocks = 0;

private:
    uint32_t m_exposure = 0;
};

TEST(CameraModelTest, AFamilyAddsItsCodesAndRegistersBehindTheSeam)
{
    CameraModel model{CameraConfig{}, std::make_unique<RegisterExposureFamily>()};
    auto reply = SendControl(model, RegisterExposureFamily::kCodeEcho, 0, 41);
    ASSERT_TRUE(reply) << "the family's code is answered";
    EXPECT_EQ(protocol::DecodeIoReply(*reply), 42);
    // 0x21 is one past the family's own code, so OnControl declines it. The count of 1 below also
    // shows that the echo was not refused.
    EXPECT_FALSE(SendControl(model, 0x21)) << "a code no one knows is refused";
    EXPECT_EQ(model.State().refusedBlocks, 1u);

    protocol::SettingsImage image = Window(64, 32, 100);
    image.registers[0] = {RegisterExposureFamily::kExposureRegister, 250};
    Apply(model, image);
    EXPECT_EQ(model.CurrentSensorSettings().exposureLines, 250u)
        << "the family's register, not the image's exposure";
}

// A block of a generic kind that the generic camera cannot decode reaches the family; the
// generic camera alone refuses it.
TEST(CameraModelTest, UndecodedBlocksOfGenericKindsReachTheFamily)
{
    protocol::Block own{};
    own[0] = protocol::kKindEeprom;
    own[2] = RegisterExposureFamily::kOwnOperation;
    auto family = std::make_unique<RegisterExposureFamily>();
    // The pointer is taken before the move, which empties family. The model owns the object from
    // then on, so seen may be used only while the model lives.
    RegisterExposureFamily* seen = family.get();
    CameraModel model{CameraConfig{}, std::move(family)};
    // No answer does not mean refused: the family takes the block without setting a reply, and the
    // two counts below tell the cases apart.
    EXPECT_FALSE(Send(model, own));
    EXPECT_EQ(seen->m_ownBlocks, 1);
    EXPECT_EQ(model.State().refusedBlocks, 0u);
    CameraModel generic{CameraConfig{}};
    Send(generic, own);
    EXPECT_EQ(generic.State().refusedBlocks, 1u);
}

TEST(CameraModelTest, ConfigurationOfTheBusSettings)
{
    platform::usb::SimCameraConfig device;
    device.serial = L"CAM-7";
    device.options = {{L"bpp", L"2"}, {L"scene", L"pattern"}};
    auto config = ConfigOfSettings(device);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->device.vendorId, protocol::kBaseColourVendorId) << "the default camera";
    EXPECT_EQ(config->device.productId, protocol::kBaseColourProductId);
    EXPECT_EQ(config->device.friendlyName, kFriendlyName);
    EXPECT_EQ(config->bytesPerSample, 2u);
    EXPECT_EQ(config->scene, Scene::Pattern);
    // The serial bytes are read as a C string, so this relies on a zero byte after the five
    // characters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(SerialNumberOf(*config).data())), "CAM-7");
    device.friendlyName = L"";
    EXPECT_EQ(ConfigOfSettings(device)->device.friendlyName, L"") << "a device without a name";
    for (auto option : {std::pair<std::wstring, std::wstring>{L"bpp", L"3"},
                        {L"scene", L"moon"},
                        {L"colour", L"1"}}) {
        // Each option replaces the whole list, so a refusal can come only from the one under test.
        device.options = {option};
        EXPECT_FALSE(ConfigOfSettings(device)) << testing::PrintToString(option.first);
    }
}

TEST(FramePatternTest, FillMatchesByteAtAndCheckFindsDamage)
{
    constexpr uint32_t kLine = 37;
    constexpr size_t kBytes = kLine * 11;
    std::vector<uint8_t> frame(kBytes);
    FramePattern::Fill(5, kLine, 0, frame.data(), 20);
    // The frame is filled in two pieces that meet at byte 20, inside the first line of 37, so Fill
    // must carry on correctly from an offset that starts no line.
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
    frame[0] = 5;
    EXPECT_FALSE(FramePattern::Check(frame.data(), kBytes, kLine, &sequence, &bad));
    // With byte 0 changed, the first four bytes agree with frame 5 while the rest is still frame
    // 6, so the first mismatch is at byte 4.
    EXPECT_EQ(bad, 4u);
}

} // namespace
} // namespace usbsim::test
