// The simulated CCD 140 camera (device type 22): the FPGA core camera's commands, with the
// capture-settings block carrying the pair list (8-bit registers, 8-bit values) of its CCD front
// end and the F-series firmware loader (0xC3 / 0xC2 packets numbered by a byte). The sensor reads
// the list header's window at the x offset of registers 2 (bits 2-5: the offset's low four bits)
// and 3 (the offset shifted right by 4), always from row 0; its exposure is registers 0x3E (high)
// and 0x3F (low) in lines of 1790 / 32 microseconds, whatever the window, and its gains are
// registers 8 (red), 7 (green) and 9 (blue), each XOR 0x20, 32 the unity. The frames go out top row
// first in R G / G B cells.
#include "ModelFamilies.h"

#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include <algorithm>

namespace usbsim {
namespace {

namespace protocol = pixlynx::protocol;

constexpr uint16_t kRegOffsetLow = 2;
constexpr uint16_t kRegOffsetHigh = 3;
constexpr uint16_t kRegGreen = 7;
constexpr uint16_t kRegRed = 8;
constexpr uint16_t kRegBlue = 9;
constexpr uint32_t kGainXor = 0x20;
constexpr double kUnityGain = 32.0;
// A line is 1790 clocks of 32 MHz: the sensor's whole row plus this overhead.
constexpr double kPixelClockMHz = 32.0;
constexpr int kLineOverhead = 1790 - 1360;
constexpr int kSensorWidth = 1360;
// The sensor's sensitivity: a white point reaches full scale after 5 ms, about ninety of its
// lines, so that a usual exposure of a hundred lines shows the chart.
constexpr double kFullScaleMicroseconds = 5000.0;

class CcdCamera : public CameraBehaviour {
public:
    explicit CcdCamera(const CameraIdentity& identity) : m_core(MakeFpgaCoreCamera(identity)) {}

    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.lineOverhead = kLineOverhead;
        traits.startClocks = 0;
        traits.pixelClockMHz = {kPixelClockMHz, kPixelClockMHz, kPixelClockMHz};
        traits.fullScaleMicroseconds = kFullScaleMicroseconds;
        return traits;
    }

    bool OnAnyBlock(CameraState& state, std::span<const uint8_t> data,
                    std::optional<protocol::Block>* reply) override
    {
        if (data.size() != protocol::BLOCK_SIZE) {
            return false;
        }
        if (!Take(state, data)) {
            return m_core->OnAnyBlock(state, data, reply);
        }
        KeepFamilyBlock(state, data);
        return true;
    }

    std::optional<uint32_t> FirmwareChunkNumber(std::span<const uint8_t> block) const override
    {
        const auto chunk =
            protocol::DecodeFpgaFirmwareChunk(protocol::FpgaFirmwareCounter::Byte, block);
        return chunk ? std::optional<uint32_t>(chunk->number) : std::nullopt;
    }

    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings;
        settings.width = state.settings.width;
        settings.height = state.settings.height;
        settings.xOffset = RegisterOf(state, kRegOffsetHigh, 0) << 4 |
                           (RegisterOf(state, kRegOffsetLow, 0) >> 2 & 0x0F);
        settings.yOffset = 0;
        settings.exposureLines = RegisterOf(state, protocol::kFpgaRegExposureHigh, 0) << 8 |
                                 RegisterOf(state, protocol::kFpgaRegExposureLow, 0);
        // The CCD reads whole rows: the line lasts as long whatever the window's width.
        settings.hBlank = kSensorWidth - std::min<uint32_t>(settings.width, kSensorWidth);
        settings.vBlank = 0;
        const auto gain = [&](uint16_t reg) {
            return std::max(1.0, (RegisterOf(state, reg, 0) ^ kGainXor) / kUnityGain);
        };
        settings.gain = {gain(kRegRed), gain(kRegGreen), gain(kRegBlue)};
        return settings;
    }

private:
    // The blocks the CCD reads otherwise than the core: the pair list and the loader's packets.
    static bool Take(CameraState& state, std::span<const uint8_t> data)
    {
        if (data[0] == protocol::kFpgaSettings) {
            if (auto list = protocol::DecodeFpgaPairSettings(data)) {
                ApplyFpgaRegisterList(state, *list);
            } else {
                ++state.refusedBlocks;
            }
            return true;
        }
        return TakeFpgaFirmwarePacket(state, data, protocol::FpgaFirmwareCounter::Byte);
    }

    std::unique_ptr<CameraBehaviour> m_core;
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeCcdCamera(const CameraIdentity& identity)
{
    return std::make_unique<CcdCamera>(identity);
}

} // namespace usbsim
