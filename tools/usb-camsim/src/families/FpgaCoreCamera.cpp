// The simulated cameras of the FPGA camera core: every block's byte 0 is its command code. The
// camera keeps the list header of the last capture-settings block as its frame geometry and
// flags, and each counted register write in its register file; the window offsets, skipping,
// exposure, blanking and gains of the sensor follow those registers. Every block the camera
// takes is kept in the state's family blocks, in order. The F-series cameras with 8-bit sensor
// registers send their frames upright in the base Bayer order, take the F-series firmware
// packets and trigger while their read-mode register holds their trigger bits.
#include "ModelFamilies.h"

#include "protocol/DeviceTypes.h"
#include "protocol/FpgaBlocks.h"
#include "protocol/FpgaWideBlocks.h"

#include <algorithm>

namespace usbsim {
namespace {

constexpr int kLineOverhead = 364;
constexpr int kSpeedMode48MHz = 2;
constexpr double kUnityGain = 8.0;

// A frame read back to front.
class ReversedFrame : public platform::usb::SimFrame {
public:
    explicit ReversedFrame(std::shared_ptr<const platform::usb::SimFrame> frame)
        : m_frame(std::move(frame))
    {}
    size_t Bytes() const override { return m_frame->Bytes(); }
    void Read(size_t offset, uint8_t* out, size_t count) const override
    {
        m_frame->Read(Bytes() - offset - count, out, count);
        std::reverse(out, out + count);
    }

private:
    std::shared_ptr<const platform::usb::SimFrame> m_frame;
};

// The F-series cameras with 8-bit sensor registers (and the USB3 classes on them) read their
// frames upright in the base Bayer order.
bool ReadsInBaseOrder(int deviceType)
{
    return deviceType == protocol::kTypeF300CFNew || deviceType == protocol::kTypeF130MFNew ||
           deviceType == protocol::kTypeF500CFNew || deviceType == protocol::kTypeUL200MFG ||
           deviceType == protocol::kTypeU3500C;
}

constexpr uint16_t kRegReadMode = 0x1E;

// The read-mode bits that put these cameras in trigger mode: 0x0110 on the 500 cameras, 0x0300
// on the others.
uint32_t ReadModeTriggerBits(int deviceType)
{
    return deviceType == protocol::kTypeF500CFNew || deviceType == protocol::kTypeU3500C ? 0x0110
                                                                                         : 0x0300;
}

class FpgaCoreCamera : public CameraBehaviour {
public:
    explicit FpgaCoreCamera(const CameraIdentity& identity)
        : m_oldLayout(identity.oldIdentityLayout),
          m_baseOrder(ReadsInBaseOrder(identity.deviceType))
    {
        // The F-series cameras with 8-bit sensor registers load firmware in the F-series
        // packets, chunks numbered by a byte (by a word behind the USB3 bridge, below).
        if (m_baseOrder) {
            m_loader = protocol::FpgaFirmwareCounter::Byte;
            m_readModeTrigger = ReadModeTriggerBits(identity.deviceType);
        }
        if (auto line = Fpga500LineOf(identity.deviceType)) {
            m_columnBase = static_cast<uint32_t>(line->columnBase);
            m_rowBase = static_cast<uint32_t>(line->rowBase);
            m_ioPassThrough = line->ioPassThrough;
            if (line->usb3Loader) {
                m_loader = protocol::FpgaFirmwareCounter::Word;
            }
        }
    }

    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        if (!m_baseOrder) {
            traits.phase = BayerPhase::Gbrg; // the picture's phase before its bytes are reversed
        }
        traits.lineOverhead = kLineOverhead;
        traits.startClocks = 0;
        return traits;
    }

    bool OnAnyBlock(CameraState& state, std::span<const uint8_t> data,
                    std::optional<protocol::Block>* reply) override
    {
        if (data.size() != protocol::BLOCK_SIZE) {
            return false;
        }
        protocol::Block block{};
        std::copy(data.begin(), data.end(), block.begin());
        const bool firmware = m_loader && TakeFpgaFirmwarePacket(state, data, *m_loader);
        if (!firmware && !Take(state, block, reply)) {
            return false;
        }
        state.familyBlocks.push_back(block);
        return true;
    }

    std::optional<uint32_t> FirmwareChunkNumber(std::span<const uint8_t> block) const override
    {
        if (!m_loader) {
            return CameraBehaviour::FirmwareChunkNumber(block);
        }
        const auto chunk = protocol::DecodeFpgaFirmwareChunk(*m_loader, block);
        return chunk ? std::optional<uint32_t>(chunk->number) : std::nullopt;
    }

    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings;
        settings.width = state.settings.width;
        settings.height = state.settings.height;
        settings.xOffset =
            RegisterOf(state, protocol::kFpgaRegColumnStart, m_columnBase) - m_columnBase;
        settings.yOffset = RegisterOf(state, protocol::kFpgaRegRowStart, m_rowBase) - m_rowBase;
        settings.doubleWindow = RegisterOf(state, protocol::kFpgaRegRowSkip, 0) != 0;
        settings.exposureLines = RegisterOf(state, protocol::kFpgaRegExposure, 0);
        settings.hBlank = RegisterOf(state, protocol::kFpgaRegHBlank, 0);
        settings.vBlank = RegisterOf(state, protocol::kFpgaRegVBlank, 0);
        settings.speedMode = kSpeedMode48MHz;
        const auto gain = [&](uint16_t reg) {
            return std::max(1.0, RegisterOf(state, reg, 8) / kUnityGain);
        };
        settings.gain = {gain(protocol::kFpgaRegRed), gain(protocol::kFpgaRegGreen1),
                         gain(protocol::kFpgaRegBlue)};
        return settings;
    }

    std::shared_ptr<const platform::usb::SimFrame> MakeFrame(const FrameRequest& request) override
    {
        auto frame = CameraBehaviour::MakeFrame(request);
        if (m_baseOrder) {
            return frame;
        }
        return frame ? std::make_shared<ReversedFrame>(std::move(frame)) : nullptr;
    }

private:
    bool Take(CameraState& state, const protocol::Block& block,
              std::optional<protocol::Block>* reply)
    {
        switch (block[0]) {
        case protocol::kFpgaNewWindow:
        case protocol::kFpgaTriggerDelay:
        case protocol::kFpgaTriggerSourceTime:
            return true;
        case protocol::kFpgaStreamStart:
        case protocol::kFpgaStreamStop:
            state.runState = block[0];
            if (block[0] == protocol::kFpgaStreamStop) {
                state.triggersPending = 0;
            }
            return true;
        case protocol::kFpgaSoftTrigger:
            if ((state.settings.flags & protocol::FLAG_TRIGGER_MASK) != 0 &&
                state.runState == protocol::kFpgaStreamStart) {
                ++state.triggersReceived;
                ++state.triggersPending;
            }
            return true;
        case protocol::kFpgaSettings:
            return ApplyList(state, block) && FollowReadMode(state);
        case protocol::kFpgaIoControl:
            return m_ioPassThrough;
        case protocol::kFpgaDataWrite:
            std::copy(block.begin() + 1, block.end(), state.dataBlock.begin());
            return true;
        case protocol::kFpgaDataRead:
            *reply = block;
            std::copy(state.dataBlock.begin(), state.dataBlock.end(), (*reply)->begin() + 1);
            return true;
        case protocol::kFpgaIdentity:
            *reply = FpgaIdentityReply(state, block, m_oldLayout);
            return true;
        case protocol::kFpgaWriteSerial:
            std::copy_n(block.begin() + protocol::FPGA_SERIAL_OLD_OFFSET, state.serialNumber.size(),
                        state.serialNumber.begin());
            return true;
        default:
            return false;
        }
    }

    // The F-series cameras with 8-bit sensor registers trigger when the read-mode register holds
    // their trigger bits, whatever the list's flags say; their pending triggers stay.
    bool FollowReadMode(CameraState& state) const
    {
        if (m_readModeTrigger == 0) {
            return true;
        }
        const uint32_t readMode = RegisterOf(state, kRegReadMode, 0);
        if ((readMode & m_readModeTrigger) == m_readModeTrigger) {
            state.settings.flags |= protocol::FLAG_TRIGGER_MASK;
            state.triggersPending = m_pendingBefore;
        }
        return true;
    }

    bool ApplyList(CameraState& state, const protocol::Block& block)
    {
        m_pendingBefore = state.triggersPending;
        auto list = protocol::DecodeFpgaSettings(block);
        if (!list) {
            return false;
        }
        ApplyFpgaRegisterList(state, *list);
        return true;
    }

    bool m_oldLayout;
    uint32_t m_columnBase = protocol::kFpgaColumnBase;
    uint32_t m_rowBase = protocol::kFpgaRowBase;
    bool m_ioPassThrough = false;
    bool m_baseOrder;
    std::optional<protocol::FpgaFirmwareCounter> m_loader;
    // The read-mode bits of trigger mode (none: the list's flag bit decides).
    uint32_t m_readModeTrigger = 0;
    uint32_t m_pendingBefore = 0;
};

} // namespace

uint32_t RegisterOf(const CameraState& state, uint16_t reg, uint32_t fallback)
{
    auto found = state.registers.find(reg);
    return found == state.registers.end() ? fallback : found->second;
}

// The version goes at bytes 2-5 and again at 30-33, where a reader of the newer layout finds it
// behind the mark.
protocol::Block FpgaIdentityReply(const CameraState& state, protocol::Block block, bool oldLayout)
{
    const auto& version = state.firmwareVersion;
    std::copy(version.begin(), version.end(), block.begin() + protocol::FPGA_VERSION_OFFSET);
    std::copy(version.begin(), version.end(),
              block.begin() + protocol::FPGA_VERSION_FALLBACK_OFFSET);
    if (oldLayout) {
        std::copy(state.serialNumber.begin(), state.serialNumber.end(),
                  block.begin() + protocol::FPGA_SERIAL_OLD_OFFSET);
    } else {
        std::copy(protocol::kFpgaIdentityMark.begin(), protocol::kFpgaIdentityMark.end(),
                  block.begin() + protocol::FPGA_IDENTITY_MARK_OFFSET);
        std::copy(state.serialNumber.begin(), state.serialNumber.end(),
                  block.begin() + protocol::FPGA_SERIAL_NEW_OFFSET);
    }
    return block;
}

void KeepFamilyBlock(CameraState& state, std::span<const uint8_t> data)
{
    protocol::Block block{};
    std::copy_n(data.begin(), std::min(data.size(), block.size()), block.begin());
    state.familyBlocks.push_back(block);
}

void ApplyFpgaRegisterList(CameraState& state, const protocol::FpgaRegisterList& list)
{
    state.settings.width = list.width;
    state.settings.height = list.height;
    state.settings.flags = list.flags;
    state.width = list.width;
    state.height = list.height;
    for (size_t i = 0; i < list.count; ++i) {
        const protocol::FpgaRegisterEntry& entry = list.entries[i];
        state.registerWrites.emplace_back(entry.reg, entry.value);
        state.registers[entry.reg] = entry.value;
    }
    if ((list.flags & protocol::FLAG_TRIGGER_MASK) == 0) {
        state.triggersPending = 0;
    }
}

std::unique_ptr<CameraBehaviour> MakeFpgaCoreCamera(const CameraIdentity& identity)
{
    return std::make_unique<FpgaCoreCamera>(identity);
}

} // namespace usbsim
