// The register-level model of a simulated USB camera: the command blocks and their answers.
#include "usbsim/CameraModel.h"

#include "protocol/CameraTypes.h"

#include <algorithm>

namespace usbsim {
namespace {

namespace protocol = pixlynx::protocol;

// A non-zero device type in the configuration overrides the table. Monochrome and variant still
// come from the vendor and product ids, even when the type is overridden.
CameraIdentity IdentityOf(const CameraConfig& config)
{
    const uint16_t vendor = config.device.vendorId;
    const uint16_t product = config.device.productId;
    CameraIdentity identity;
    identity.vendorId = vendor;
    identity.productId = product;
    identity.deviceType = config.deviceType != 0
                              ? config.deviceType
                              : protocol::ValueOf(protocol::kDeviceTypeRows, vendor, product);
    identity.monochrome = protocol::ValueOf(protocol::kMonochromeRows, vendor, product) == 1;
    identity.variant = protocol::ValueOf(protocol::kVariantRows, vendor, product);
    identity.bytesPerSample = config.bytesPerSample;
    identity.oldIdentityLayout = config.oldIdentityLayout;
    return identity;
}

// A block of exactly BLOCK_SIZE bytes (a decoder has checked the size).
protocol::Block ToBlock(std::span<const uint8_t> data)
{
    protocol::Block block{};
    std::copy_n(data.begin(), std::min(data.size(), block.size()), block.begin());
    return block;
}

// Only what a camera holds before the host speaks to it is set here; settings, run state, IO lines
// and trigger counts start from their defaults.
CameraState InitialState(const CameraConfig& config)
{
    CameraState state;
    state.serialNumber = SerialNumberOf(config);
    state.firmwareVersion = config.firmwareVersion;
    state.eeprom = config.eeprom;
    state.blackLevels = config.blackLevels;
    return state;
}

} // namespace

// The identity is worked out here to choose the family's behaviour, and again by the constructor
// this delegates to.
CameraModel::CameraModel(const CameraConfig& config)
    : CameraModel(config, BehaviourFor(IdentityOf(config)))
{}

// The behaviour must not be null: the sensor traits are read from it during initialisation, which
// needs m_identity and m_behaviour to be set first. The traits are asked for once and then stay
// fixed for the model's life.
CameraModel::CameraModel(const CameraConfig& config, std::unique_ptr<CameraBehaviour> behaviour)
    : m_identity(IdentityOf(config)), m_behaviour(std::move(behaviour)),
      m_sensor(m_behaviour->Sensor(m_identity)), m_state(InitialState(config)),
      m_scene(config.scene), m_frames(config.wholeFrames)
{}

std::optional<std::pair<CameraModel::Reply, size_t>>
CameraModel::Command(std::span<const uint8_t> data)
{
    // Held for the whole dispatch, so the family's hooks and the firmware loader also run under
    // it.
    std::lock_guard lock(m_lock);
    std::optional<Block> block = Dispatch(data);
    if (!block) {
        return std::nullopt;
    }
    // The reply buffer is cleared first and the block copied to its front; the size returned with
    // it tells the caller how many bytes count.
    Reply reply{};
    std::copy(block->begin(), block->end(), reply.begin());
    return std::pair(reply, block->size());
}

// Offers a block to the family first, then to the generic decoder its first byte selects, then to
// the family again through OnBlock. Only a block that none of them takes is counted as refused.
// Empty data is treated as kind 0.
std::optional<CameraModel::Block> CameraModel::Dispatch(std::span<const uint8_t> data)
{
    std::optional<Block> reply;
    if (m_behaviour->OnAnyBlock(m_state, data, &reply)) {
        return reply;
    }
    bool taken = false;
    switch (data.empty() ? 0 : data[0]) {
    case protocol::kKindControl:
        if (auto control = protocol::DecodeControl(data)) {
            // A control block that decodes ends here, because HandleControl asks the family and
            // counts refusals itself. One that does not decode falls out of the switch with taken
            // still false and goes to OnBlock.
            reply = HandleControl(*control, ToBlock(data));
            return reply;
        }
        break;
    case protocol::kKindEeprom:
        if (auto eeprom = protocol::DecodeEeprom(data)) {
            return HandleEeprom(*eeprom, ToBlock(data));
        }
        break;
    case protocol::kKindDataWrite:
    case protocol::kKindDataRead:
        taken = TakeData(data, &reply);
        break;
    case protocol::kKindRawIo:
    case protocol::kKindWhiteBalanceRange:
    case protocol::kKindHardPoints:
        taken = TakeRecord(data);
        break;
    default:
        break;
    }
    // Blocks of other kinds, and those of the generic kinds in a form the generic camera does
    // not decode, go to the family.
    if (!taken) {
        taken = m_behaviour->OnBlock(m_state, data, &reply);
    }
    if (!taken) {
        ++m_state.refusedBlocks;
    }
    return reply;
}

// One decoder serves both kinds, and its write flag tells them apart. A read answers with the data
// last written, or zeros before the first write.
bool CameraModel::TakeData(std::span<const uint8_t> data, std::optional<Block>* reply)
{
    auto decoded = protocol::DecodeData(data);
    if (decoded && decoded->write) {
        m_state.dataBlock = decoded->data;
    } else if (decoded) {
        *reply = protocol::EncodeDataReply(m_state.dataBlock);
    }
    return decoded.has_value();
}

// The blocks the camera only keeps: the raw IO word, the white-balance range, the hard points.
bool CameraModel::TakeRecord(std::span<const uint8_t> data)
{
    if (auto word = protocol::DecodeRawIo(data)) {
        m_state.rawIoWord = *word;
    } else if (auto range = protocol::DecodeWhiteBalanceRange(data)) {
        m_state.whiteBalanceRange = *range;
    } else if (auto points = protocol::DecodeHardPoints(data)) {
        m_state.hardPoints = *points;
    } else {
        return false;
    }
    return true;
}

std::optional<CameraModel::Block> CameraModel::HandleControl(const protocol::ControlBlock& control,
                                                             const Block& block)
{
    switch (control.code) {
    case protocol::kCodeReadIo:
        return protocol::EncodeIoReply(block, m_state.io);
    case protocol::kCodeWriteIo:
        // The write comes before the reply is built, so the answer shows the new state of the
        // lines.
        WriteIo(control.argument);
        return protocol::EncodeIoReply(block, m_state.io);
    case protocol::kCodeInformation:
        return protocol::EncodeInformationReply(block,
                                                {m_state.serialNumber, m_state.firmwareVersion});
    case protocol::kCodeWriteSerial:
        m_state.serialNumber = control.serialNumber;
        return std::nullopt;
    case protocol::kCodeApply:
        ApplySettings(control);
        return std::nullopt;
    default: {
        std::optional<Block> reply;
        // Codes the generic camera does not know go to the family, which may answer them; the
        // refusal is counted only when it declines.
        if (!m_behaviour->OnControl(m_state, control, block, &reply)) {
            ++m_state.refusedBlocks;
        }
        return reply;
    }
    }
}

// Stores the image and run state first, then runs the register writes, then the family's
// OnSettings, and handles triggers last, so each later step sees the new state.
void CameraModel::ApplySettings(const protocol::ControlBlock& control)
{
    // Must be read before the image is replaced: the pulse test below would otherwise compare the
    // new flags with themselves and never fire.
    const uint8_t previousFlags = m_state.settings.flags;
    m_state.settings = control.image;
    m_state.width = control.image.width;
    m_state.height = control.image.height;
    m_state.runState = control.runState;
    for (const protocol::RegisterWrite& write : control.image.registers) {
        // Entries with address 0 are passed over: they are neither logged nor shown to the family.
        if (write.address == 0) {
            continue;
        }
        m_state.registerWrites.emplace_back(write.address, write.value);
        m_state.registers[write.address] = write.value;
        m_behaviour->OnRegisterWrite(m_state, write.address, write.value);
    }
    m_behaviour->OnSettings(m_state, control.image);
    // Leaving trigger mode drops the unused triggers, so that they cannot release frames when the
    // mode is switched on again later.
    if (!Triggered()) {
        m_state.triggersPending = 0;
    }
    const uint8_t pulse = protocol::FLAG_SOFT_TRIGGER_MASK;
    // The soft trigger fires on the change from clear to set. Two images in a row with the flag
    // set give one trigger; the host has to send one with it clear before the next. As the new
    // settings already apply, one image can start streaming in trigger mode and fire at once.
    if ((control.image.flags & pulse) != 0 && (previousFlags & pulse) == 0) {
        Trigger();
    }
}

// IO line 0 is the trigger input: it fires as it falls.
void CameraModel::WriteIo(uint8_t value)
{
    // Compares bit 0 before and after: going from 3 to 2 fires, while 2 to 0 and 0 to 1 do not.
    // The old value is needed, so this comes before the store.
    const bool falling = (m_state.io & 1) != 0 && (value & 1) == 0;
    m_state.io = value;
    if (falling) {
        Trigger();
    }
}

bool CameraModel::Triggered() const
{
    return (m_state.settings.flags & protocol::FLAG_TRIGGER_MASK) != 0;
}

// A trigger that comes outside trigger mode or while the camera is not streaming is dropped, not
// saved for later. The received count only grows, while the pending count goes down as StartFrame
// uses triggers up.
void CameraModel::Trigger()
{
    if (Triggered() && m_state.runState == protocol::kRunStream) {
        ++m_state.triggersReceived;
        ++m_state.triggersPending;
    }
}

std::optional<CameraModel::Block> CameraModel::HandleEeprom(const protocol::EepromBlock& eeprom,
                                                            const Block& block)
{
    // EEPROM blocks are numbered from 1: number 1 starts at byte 0 and number 2 at
    // EEPROM_DATA_SIZE. The firmware operations do not use this offset.
    const size_t at = (eeprom.number - 1u) * protocol::EEPROM_DATA_SIZE;
    switch (eeprom.operation) {
    case protocol::kEepromRead: {
        protocol::EepromData data;
        std::copy_n(m_state.eeprom.begin() + at, data.size(), data.begin());
        return protocol::EncodeEepromReply(block, protocol::EEPROM_DATA_SIZE, data);
    }
    case protocol::kEepromWrite:
        std::copy(eeprom.data.begin(), eeprom.data.end(), m_state.eeprom.begin() + at);
        return std::nullopt;
    case protocol::kFirmwareStart:
        m_loader.Start(&m_state.firmware);
        m_state.firmwareBytes = 0;
        return std::nullopt;
    default: // a firmware chunk
        if (!m_loader.Take(eeprom, &m_state.firmware)) {
            ++m_state.refusedBlocks;
        }
        // Set after refused chunks too, so the count matches the received image whatever the
        // loader decided.
        m_state.firmwareBytes = m_state.firmware.bytes.size();
        return std::nullopt;
    }
}

// Asking changes the state: a yes uses up one of the failures set by FailFirmwareChunk and is
// counted in the upload. It should therefore be asked once per transfer.
bool CameraModel::RefusesCommand(std::span<const uint8_t> data)
{
    std::lock_guard lock(m_lock);
    return m_loader.Refuses(m_behaviour->FirmwareChunkNumber(data), &m_state.firmware);
}

void CameraModel::FailFirmwareChunk(uint32_t sequence, uint32_t transfers)
{
    std::lock_guard lock(m_lock);
    m_loader.FailChunk(sequence, transfers);
}

platform::usb::StreamState CameraModel::Stream() const
{
    std::lock_guard lock(m_lock);
    const SensorSettings settings = m_behaviour->SensorSettingsOf(m_state);
    platform::usb::StreamState stream;
    stream.frameBytes = m_behaviour->FrameSize(m_sensor, settings);
    // Settings that give an empty frame keep the stream stopped, even when the run state says
    // streaming.
    stream.running = m_state.runState == protocol::kRunStream && stream.frameBytes > 0;
    stream.period = m_behaviour->FramePeriod(m_sensor, settings);
    stream.triggered = Triggered();
    stream.triggers = m_state.triggersPending;
    return stream;
}

// In trigger mode each frame uses up one pending trigger, and without one the result is null. The
// check and the decrement share one hold of the lock, so a trigger cannot release two frames.
std::shared_ptr<const platform::usb::SimFrame> CameraModel::StartFrame(uint32_t sequence)
{
    std::lock_guard lock(m_lock);
    if (Triggered()) {
        if (m_state.triggersPending == 0) {
            return nullptr;
        }
        --m_state.triggersPending;
    }
    const SensorSettings settings = m_behaviour->SensorSettingsOf(m_state);
    return m_behaviour->MakeFrame({m_sensor, settings, m_scene, sequence, m_frames});
}

// Returns a copy made under the lock, so a test can read it while the camera goes on running.
CameraState CameraModel::State() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

SensorSettings CameraModel::CurrentSensorSettings() const
{
    std::lock_guard lock(m_lock);
    return m_behaviour->SensorSettingsOf(m_state);
}

// Renders with the current settings whether or not the camera is streaming, and neither needs nor
// uses up a trigger. The result is empty when the behaviour makes no frame.
std::vector<uint8_t> CameraModel::RenderFrame(uint32_t sequence)
{
    std::lock_guard lock(m_lock);
    const SensorSettings settings = m_behaviour->SensorSettingsOf(m_state);
    auto frame = m_behaviour->MakeFrame({m_sensor, settings, m_scene, sequence, m_frames});
    std::vector<uint8_t> bytes(frame ? frame->Bytes() : 0);
    if (frame) {
        frame->Read(0, bytes.data(), bytes.size());
    }
    return bytes;
}

Scene CameraModel::CurrentScene() const
{
    std::lock_guard lock(m_lock);
    return m_scene;
}

// Applies from the next frame made; frames already handed out keep their scene.
void CameraModel::SetScene(Scene scene)
{
    std::lock_guard lock(m_lock);
    m_scene = scene;
}

} // namespace usbsim
