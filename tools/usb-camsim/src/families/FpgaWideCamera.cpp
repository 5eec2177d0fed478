// The simulated FPGA cameras with 16-bit sensor registers: the FPGA core camera's commands, with
// the capture-settings block carrying the wide register list (protocol/FpgaWideBlocks.h) and the
// firmware loader of the camera's kind. The window offsets, double window, exposure, line and
// frame length and gains of the sensor follow the 16-bit registers, and the F-series trigger
// timing (command 11) is kept. The F-series 1400 and 1000 cameras, whose frames the camera library
// converts as the FPGA core's, send them back to front as the core cameras do (G B / R G before
// the reversal); the others send them top row first in the sensor's Bayer phase: blue first
// (B G / G R) for the second 1400 camera, G B / R G for the second USB3 1400 camera, R G / G B
// for the rest. The test camera (type 18) takes
// its settings in the pair list, keeps its user block in its EEPROM image and sends its frames
// back to front. The VX cameras (types 27 and 29) answer their status block, EEPROM blocks and
// line reads from their image, and read their window, frame length, exposure and gain from the
// VX sensor's own registers (VxSettingsOf).
#include "ModelFamilies.h"

#include "usbsim/FirmwareLoader.h"

#include "protocol/ByteOrder.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include <algorithm>
#include <cmath>

namespace usbsim {
namespace {

namespace protocol = pixlynx::protocol;

constexpr uint16_t kRegFirstRow = 0x3002;
constexpr uint16_t kRegFirstColumn = 0x3004;
constexpr uint16_t kRegFrameLength = 0x300A;
constexpr uint16_t kRegLineLength = 0x300C;
constexpr uint16_t kRegExposure = 0x3012;
constexpr uint16_t kRegSkip = 0x3032;
constexpr uint16_t kRegGreen = 0x3056;
constexpr uint16_t kRegBlue = 0x3058;
constexpr uint16_t kRegRed = 0x305A;
constexpr double kUnityGain = 32.0;
constexpr double kPixelClockMHz = 58.0;
// The sensor's sensitivity: a white point reaches full scale after 2.5 ms (its rows are short,
// about 28 us, so that the hundred rows of a usual exposure show the chart).
constexpr double kFullScaleMicroseconds = 2500.0;
// The exposure rows the test camera's firmware leaves the sensor at (the library programs none).
constexpr uint32_t kTestFirmwareExposure = 100;
// The sensor origins of the camera sub-types: 0 and the others (with the new F-series 120
// camera and its USB3 form, whatever their sub-type).
constexpr uint32_t kColumnBase[2] = {0, 3};
constexpr uint32_t kRowBase[2] = {2, 6};

bool SubTypeOrigin(const CameraIdentity& identity)
{
    return identity.variant != 0 || identity.deviceType == protocol::kTypeF120CFNew ||
           identity.deviceType == protocol::kTypeU3120C;
}

BayerPhase PhaseOf(int deviceType)
{
    switch (deviceType) {
    case protocol::kTypeF1400CF:
    case protocol::kTypeF1000CF:
        return BayerPhase::Gbrg; // before the frame's bytes are reversed
    case protocol::kTypeU31400CII:
        return BayerPhase::Gbrg;
    case protocol::kTypeF1400CFII:
        return BayerPhase::Bggr;
    default:
        return BayerPhase::Rggb;
    }
}

// The cameras that send their frames back to front: those whose frames the camera library
// converts as the FPGA core's (types 19 and 20; their USB3 forms 38 and 39 convert as the base
// camera), and the test camera, whose turned flip modes put them upright.
bool ReversesFrames(int deviceType)
{
    switch (deviceType) {
    case protocol::kTypeF1400CF:
    case protocol::kTypeF1000CF:
    case protocol::kTypeTest:
        return true;
    default:
        return false;
    }
}

// The F-series 1400 sensor's register map (types 19, 20, 34, 35, 38 and 39): output size, window
// start, read mode, coarse exposure, line and frame length and the four gains (unity 16), at
// 96 MHz.
bool F1400Map(int deviceType)
{
    switch (deviceType) {
    case protocol::kTypeF1400CF:
    case protocol::kTypeF1000CF:
    case protocol::kTypeU31400CII:
    case protocol::kTypeF1400CFII:
    case protocol::kTypeU31000C:
    case protocol::kTypeU31400C:
        return true;
    default:
        return false;
    }
}

constexpr uint16_t kRegF14Exposure = 0x0202;
constexpr uint16_t kRegF14Green = 0x0206;
constexpr uint16_t kRegF14Red = 0x0208;
constexpr uint16_t kRegF14Blue = 0x020A;
constexpr uint16_t kRegF14FrameLength = 0x0340;
constexpr uint16_t kRegF14LineLength = 0x0342;
constexpr uint16_t kRegF14ReadMode = 0x3040;
constexpr uint16_t kF14ReadModeSkip = 0xC3;
constexpr double kF14UnityGain = 16.0;
constexpr double kF14PixelClockMHz = 96.0;
constexpr uint32_t kF14ColumnBase = 32;
// Its rows are long (50 to 140 us at the full width), so its white point takes 6 ms: the
// hundred rows of a usual exposure show the chart rather than a saturated picture.
constexpr double kF14FullScaleMicroseconds = 6000.0;

// The VX sensor's registers: x window (start and end in bits 0-7 and 8-15, in units of 2K
// columns), y start, y end, read-out (3748 the 2x skip read-out), frame length and exposure in
// microseconds (the exposure register times the multiplier / 72), and the analogue gain code
// 2 g + 112 of gain byte g (8..63), unity at g = 8. A line lasts (W / K + A) / 72 us for an output
// width W, the column unit K and the line overhead A of the model: the sim runs the line at 72 K
// clocks a microsecond with A x K clocks of blanking.
constexpr uint16_t kRegVxXWindow = 256;
constexpr uint16_t kRegVxYStart = 257;
constexpr uint16_t kRegVxReadOut = 194;
constexpr uint16_t kRegVxFrameLength = 200;
constexpr uint16_t kRegVxMultiplier = 199;
constexpr uint16_t kRegVxExposure = 201;
constexpr uint16_t kRegVxGain = 205;
constexpr uint32_t kVxReadOutSkip = 3748;
constexpr double kVxClockUnit = 72.0;
constexpr double kVxUnityGainCode = 128.0;
// A white point reaches full scale after 1 ms: the program's usual hundred lines of 4 to 6 us
// show the chart below saturation.
constexpr double kVxFullScaleMicroseconds = 1000.0;

struct VxConstants {
    int columnUnit;
    int lineOverhead;
};

VxConstants VxConstantsOf(int deviceType)
{
    return deviceType == protocol::kTypeSuperVX130 ? VxConstants{4, 8} : VxConstants{8, 162};
}

// The cameras whose loader numbers its chunks with a 16-bit word (the USB3 bridge); the others
// number them with one byte.
bool WordCounter(int deviceType)
{
    switch (deviceType) {
    case protocol::kTypeSuperVX500:
    case protocol::kTypeSuperVX130:
    case protocol::kTypeU31400CII:
    case protocol::kTypeU3120C:
    case protocol::kTypeU31000C:
    case protocol::kTypeU31400C:
        return true;
    default:
        return false;
    }
}

class FpgaWideCamera : public CameraBehaviour {
public:
    explicit FpgaWideCamera(const CameraIdentity& identity)
        : m_core(MakeFpgaCoreCamera(identity)),
          m_counter(WordCounter(identity.deviceType) ? protocol::FpgaFirmwareCounter::Word
                                                     : protocol::FpgaFirmwareCounter::Byte),
          m_subType(SubTypeOrigin(identity) ? 1 : 0), m_f1400(F1400Map(identity.deviceType)),
          m_f14RowBase(identity.deviceType == protocol::kTypeF1000CF ||
                               identity.deviceType == protocol::kTypeU31000C
                           ? 8
                           : 32),
          m_testCamera(identity.deviceType == protocol::kTypeTest),
          m_vx(identity.deviceType == protocol::kTypeSuperVX500 ||
               identity.deviceType == protocol::kTypeSuperVX130),
          m_vxConstants(VxConstantsOf(identity.deviceType)),
          m_reversed(ReversesFrames(identity.deviceType))
    {}

    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.lineOverhead = 0; // the line length register holds the whole line
        traits.startClocks = 0;
        const double clock = m_vx      ? kVxClockUnit * m_vxConstants.columnUnit
                             : m_f1400 ? kF14PixelClockMHz
                                       : kPixelClockMHz;
        traits.pixelClockMHz = {clock, clock, clock};
        traits.phase = PhaseOf(identity.deviceType);
        traits.fullScaleMicroseconds = m_vx      ? kVxFullScaleMicroseconds
                                       : m_f1400 ? kF14FullScaleMicroseconds
                                                 : kFullScaleMicroseconds;
        return traits;
    }

    bool OnAnyBlock(CameraState& state, std::span<const uint8_t> data,
                    std::optional<protocol::Block>* reply) override
    {
        if (data.size() != protocol::BLOCK_SIZE) {
            return false;
        }
        if (m_testCamera) {
            KeepFirmwareWindow(state);
        }
        const bool taken = m_testCamera
                               ? TakeTestCamera(state, data, reply)
                               : (m_vx && TakeVxData(state, data, reply)) || TakeWide(state, data);
        if (!taken) {
            return m_core->OnAnyBlock(state, data, reply);
        }
        KeepFamilyBlock(state, data);
        return true;
    }

    std::optional<uint32_t> FirmwareChunkNumber(std::span<const uint8_t> block) const override
    {
        const auto chunk = protocol::DecodeFpgaFirmwareChunk(m_counter, block);
        return chunk ? std::optional<uint32_t>(chunk->number) : std::nullopt;
    }

    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        if (m_f1400) {
            return F1400SettingsOf(state);
        }
        if (m_vx) {
            return VxSettingsOf(state);
        }
        SensorSettings settings;
        settings.width = state.settings.width;
        settings.height = state.settings.height;
        const auto offset = [&](uint16_t reg, uint32_t base) {
            const uint32_t value = RegisterOf(state, reg, base);
            return value > base ? value - base : 0;
        };
        settings.xOffset = offset(kRegFirstColumn, kColumnBase[m_subType]);
        settings.yOffset = offset(kRegFirstRow, kRowBase[m_subType]);
        settings.doubleWindow = RegisterOf(state, kRegSkip, 0) != 0;
        settings.exposureLines =
            RegisterOf(state, kRegExposure, m_testCamera ? kTestFirmwareExposure : 0);
        const uint32_t line = RegisterOf(state, kRegLineLength, 0);
        const uint32_t frame = RegisterOf(state, kRegFrameLength, 0);
        settings.hBlank = line > settings.width ? line - settings.width : 0;
        settings.vBlank = frame > settings.height ? frame - settings.height : 0;
        settings.speedMode = 0;
        const auto gain = [&](uint16_t reg) {
            return std::max(1.0, RegisterOf(state, reg, 32) / kUnityGain);
        };
        settings.gain = {gain(kRegRed), gain(kRegGreen), gain(kRegBlue)};
        return settings;
    }

    // The cameras of ReversesFrames send their frames back to front, as the FPGA core does.
    std::shared_ptr<const platform::usb::SimFrame> MakeFrame(const FrameRequest& request) override
    {
        return m_reversed ? m_core->MakeFrame(request) : CameraBehaviour::MakeFrame(request);
    }

private:
    SensorSettings F1400SettingsOf(const CameraState& state) const
    {
        SensorSettings settings;
        settings.width = state.settings.width;
        settings.height = state.settings.height;
        const auto offset = [&](uint16_t reg, uint32_t base) {
            const uint32_t value = RegisterOf(state, reg, base);
            return value > base ? value - base : 0;
        };
        settings.xOffset = offset(kRegFirstColumn, kF14ColumnBase);
        settings.yOffset = offset(kRegFirstRow, m_f14RowBase);
        settings.doubleWindow = RegisterOf(state, kRegF14ReadMode, 0) == kF14ReadModeSkip;
        settings.exposureLines = RegisterOf(state, kRegF14Exposure, 0);
        const uint32_t line = RegisterOf(state, kRegF14LineLength, 0);
        const uint32_t frame = RegisterOf(state, kRegF14FrameLength, 0);
        settings.hBlank = line > settings.width ? line - settings.width : 0;
        settings.vBlank = frame > settings.height ? frame - settings.height : 0;
        settings.speedMode = 0;
        const auto gain = [&](uint16_t reg) {
            return std::max(1.0, RegisterOf(state, reg, 16) / kF14UnityGain);
        };
        settings.gain = {gain(kRegF14Red), gain(kRegF14Green), gain(kRegF14Blue)};
        return settings;
    }

    SensorSettings VxSettingsOf(const CameraState& state) const
    {
        SensorSettings settings;
        settings.width = state.settings.width;
        settings.height = state.settings.height;
        const uint32_t columns = 2 * static_cast<uint32_t>(m_vxConstants.columnUnit);
        settings.xOffset = (RegisterOf(state, kRegVxXWindow, 0) & 0xFF) * columns;
        settings.yOffset = RegisterOf(state, kRegVxYStart, 0);
        settings.doubleWindow = RegisterOf(state, kRegVxReadOut, 0) == kVxReadOutSkip;
        settings.hBlank =
            static_cast<uint32_t>(m_vxConstants.lineOverhead * m_vxConstants.columnUnit);
        settings.speedMode = 0;
        const double line = (static_cast<double>(settings.width) / m_vxConstants.columnUnit +
                             m_vxConstants.lineOverhead) /
                            kVxClockUnit;
        const double exposure = RegisterOf(state, kRegVxExposure, 0) *
                                (RegisterOf(state, kRegVxMultiplier, 0) / kVxClockUnit);
        settings.exposureLines = static_cast<uint32_t>(std::lround(exposure / line));
        const auto frameLines =
            static_cast<uint32_t>(std::lround(RegisterOf(state, kRegVxFrameLength, 0) / line));
        const uint32_t rows = settings.height * (settings.doubleWindow ? 2 : 1);
        settings.vBlank = frameLines > rows ? frameLines - rows : 0;
        const double gain = std::max(1.0, RegisterOf(state, kRegVxGain, 0) / kVxUnityGainCode);
        settings.gain = {gain, gain, gain};
        return settings;
    }

    // The blocks the wide cameras read otherwise than the core: the wide list, the trigger
    // timing and the loader's packets. False for every other block.
    bool TakeWide(CameraState& state, std::span<const uint8_t> data) const
    {
        if (data[0] == protocol::kFpgaSettings) {
            if (auto list = protocol::DecodeFpgaWideSettings(data)) {
                ApplyFpgaRegisterList(state, *list);
            } else {
                ++state.refusedBlocks;
            }
            return true;
        }
        if (TakeFpgaTriggerTiming(state, data)) {
            return true;
        }
        return TakeFpgaFirmwarePacket(state, data, m_counter);
    }

    // The test camera's firmware reads the whole sensor until the host sends other settings.
    static void KeepFirmwareWindow(CameraState& state)
    {
        if (state.width != 0 || state.height != 0) {
            return;
        }
        const protocol::SensorSize sensor = protocol::SensorSizeOf(protocol::kTypeTest);
        state.settings.width = state.width = static_cast<uint32_t>(sensor.width);
        state.settings.height = state.height = static_cast<uint32_t>(sensor.height);
    }

    // The test camera's own blocks: its settings in the pair list (u8 values and registers) and
    // the user block, written to and read from bytes 0-39 of the camera's EEPROM image. False for
    // every other block.
    static bool TakeTestCamera(CameraState& state, std::span<const uint8_t> data,
                               std::optional<protocol::Block>* reply)
    {
        const auto user = state.eeprom.begin();
        switch (data[0]) {
        case protocol::kFpgaSettings:
            if (auto list = protocol::DecodeFpgaPairSettings(data)) {
                ApplyFpgaRegisterList(state, *list);
            } else {
                ++state.refusedBlocks;
            }
            return true;
        case protocol::kFpgaDataWrite:
            std::copy_n(data.begin() + protocol::FPGA_USER_OFFSET, protocol::FPGA_USER_SIZE, user);
            return true;
        case protocol::kFpgaDataRead:
            *reply = protocol::Block{};
            std::copy(data.begin(), data.end(), (*reply)->begin());
            std::copy_n(user, protocol::FPGA_USER_SIZE,
                        (*reply)->begin() + protocol::FPGA_USER_OFFSET);
            return true;
        default:
            return false;
        }
    }

    // The VX cameras' data blocks (block number N in bytes 1-4): opcode 8 reads N, opcode 7
    // writes it, opcode 2 sets the lines. Block 0 is the status block (the lines at 1, the
    // firmware version at 4-7, the serial number at 8-23, the black levels at 60-63) whose
    // writes set the serial number from bytes 5-20; blocks 1-20 are the EEPROM, written from
    // bytes 5-56 and read back at 8-59. A block number past 20 is refused. False for every
    // other block.
    static bool TakeVxData(CameraState& state, std::span<const uint8_t> data,
                           std::optional<protocol::Block>* reply)
    {
        constexpr uint8_t kLines = 2;
        constexpr size_t kBlockBytes = 52;
        const uint32_t number = protocol::GetU32(data.data(), 1);
        const bool known = number <= state.vxEeprom.size() / kBlockBytes;
        auto eeprom = state.vxEeprom.begin() + (known && number > 0 ? number - 1 : 0) * kBlockBytes;
        switch (data[0]) {
        case kLines:
            state.io = data[1];
            return true;
        case protocol::kFpgaDataWrite:
            if (!known) {
                ++state.refusedBlocks;
            } else if (number == 0) {
                std::copy_n(data.begin() + 5, state.serialNumber.size(),
                            state.serialNumber.begin());
            } else {
                std::copy_n(data.begin() + 5, kBlockBytes, eeprom);
            }
            return true;
        case protocol::kFpgaDataRead:
            if (!known) {
                ++state.refusedBlocks;
                return true;
            }
            *reply = protocol::Block{};
            std::copy(data.begin(), data.end(), (*reply)->begin());
            if (number == 0) {
                (**reply)[1] = state.io;
                std::copy(state.firmwareVersion.begin(), state.firmwareVersion.end(),
                          (*reply)->begin() + 4);
                std::copy(state.serialNumber.begin(), state.serialNumber.end(),
                          (*reply)->begin() + 8);
                protocol::PutU16((*reply)->data(), 60, state.blackLevels[0]);
                protocol::PutU16((*reply)->data(), 62, state.blackLevels[1]);
            } else {
                std::copy_n(eeprom, kBlockBytes, (*reply)->begin() + 8);
            }
            return true;
        default:
            return false;
        }
    }

    std::unique_ptr<CameraBehaviour> m_core;
    protocol::FpgaFirmwareCounter m_counter;
    int m_subType;
    bool m_f1400;
    uint32_t m_f14RowBase;
    bool m_testCamera;
    bool m_vx;
    VxConstants m_vxConstants;
    bool m_reversed;
};

} // namespace

bool TakeFpgaFirmwarePacket(CameraState& state, std::span<const uint8_t> data,
                            protocol::FpgaFirmwareCounter counter)
{
    const FirmwareLoader loader;
    if (auto begin = protocol::DecodeFpgaFirmwareMark(data)) {
        if (*begin) {
            loader.Start(&state.firmware);
        } else {
            state.firmware.ended = state.firmware.started;
        }
    } else if (auto chunk = protocol::DecodeFpgaFirmwareChunk(counter, data)) {
        const uint32_t counterMax = counter == protocol::FpgaFirmwareCounter::Word
                                        ? protocol::FPGA_FIRMWARE_WORD_COUNTER_MAX
                                        : protocol::FPGA_FIRMWARE_BYTE_COUNTER_MAX;
        if (!loader.TakeNumbered(chunk->number, counterMax, chunk->data, &state.firmware)) {
            ++state.refusedBlocks;
        }
    } else {
        return false;
    }
    state.firmwareBytes = state.firmware.bytes.size();
    return true;
}

bool TakeFpgaTriggerTiming(CameraState& state, std::span<const uint8_t> data)
{
    const auto timing = protocol::DecodeFpgaTriggerTiming(data);
    if (!timing) {
        return false;
    }
    state.triggerDelayClocks = timing->delay;
    state.debounceClocks = timing->debounce;
    state.triggerExposure = timing->exposure;
    ++state.triggerTimings;
    return true;
}

std::unique_ptr<CameraBehaviour> MakeFpgaWideCamera(const CameraIdentity& identity)
{
    return std::make_unique<FpgaWideCamera>(identity);
}

} // namespace usbsim
