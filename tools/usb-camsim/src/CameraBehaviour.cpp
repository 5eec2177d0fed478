// The generic simulated camera: the behaviour every family starts from.
#include "usbsim/CameraBehaviour.h"

#include "protocol/DeviceTypes.h"

#include <algorithm>

namespace usbsim {
namespace {

// The line timing of sensors the protocol gives none: the base sensor's line overhead.
constexpr int kGenericLineOverhead = 226;
// The gain byte that means gain 1: a byte of 8 gives 1.0, one of 20 gives 2.5. It is a double so
// that the divisions in GainsOf keep their fractions.
constexpr double kUnityGainByte = 8.0;

} // namespace

CameraBehaviour::~CameraBehaviour() = default;

// Starts from the SensorTraits defaults and overwrites only what depends on the identity, so pixel
// clocks, channel response, black level and Bayer phase keep the base sensor's values unless a
// family overrides this method.
SensorTraits CameraBehaviour::Sensor(const CameraIdentity& identity) const
{
    SensorTraits traits;
    const protocol::SensorSize size = protocol::SensorSizeOf(identity.deviceType);
    traits.width = size.width;
    traits.height = size.height;
    traits.monochrome = identity.monochrome;
    traits.bytesPerSample = identity.bytesPerSample;
    const auto timing = protocol::LineTimingOf(identity.deviceType);
    traits.lineOverhead = timing ? timing->lineOverhead : kGenericLineOverhead;
    traits.startClocks = timing ? timing->startClocks : 0;
    return traits;
}

// False means "not taken": CameraModel::HandleControl then counts the block as refused.
bool CameraBehaviour::OnControl(CameraState& /*state*/, const protocol::ControlBlock& /*control*/,
                                const protocol::Block& /*block*/,
                                std::optional<protocol::Block>* /*reply*/)
{
    return false;
}

// The model asks this before any decoding of its own. A family that returns true ends the dispatch
// there, and its reply, or the lack of one, is final.
bool CameraBehaviour::OnAnyBlock(CameraState& /*state*/, std::span<const uint8_t> /*block*/,
                                 std::optional<protocol::Block>* /*reply*/)
{
    return false;
}

// The last stop for a block the generic camera did not take; false here makes Dispatch count a
// refusal.
bool CameraBehaviour::OnBlock(CameraState& /*state*/, std::span<const uint8_t> /*block*/,
                              std::optional<protocol::Block>* /*reply*/)
{
    return false;
}

void CameraBehaviour::OnSettings(CameraState& /*state*/, const protocol::SettingsImage& /*image*/)
{}

// Runs once for each register write with a non-zero address, after the state has logged the value
// and before OnSettings.
void CameraBehaviour::OnRegisterWrite(CameraState& /*state*/, uint16_t /*address*/,
                                      uint16_t /*value*/)
{}

namespace {

class PhaseBehaviour : public CameraBehaviour {
public:
    explicit PhaseBehaviour(BayerPhase phase) : m_phase(phase) {}
    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        // The base version is called by name so that size, timing and sample format still follow
        // the device type; only the phase is replaced.
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.phase = m_phase;
        return traits;
    }

private:
    BayerPhase m_phase;
};

} // namespace

std::unique_ptr<CameraBehaviour> MakePhaseBehaviour(BayerPhase phase)
{
    return std::make_unique<PhaseBehaviour>(phase);
}

// An image carries its gain in one of two forms. From kGainCodeHigh on, the code alone sets one
// gain for all three channels; below it each channel has its own byte, so bytes 8, 16 and 12 give
// gains 1.0, 2.0 and 1.5.
std::array<double, 3> GainsOf(const protocol::SettingsImage& image)
{
    if (image.gainCode >= protocol::kGainCodeHigh) {
        const double gain = (image.gainCode - protocol::kGainCodeHighOffset) / kUnityGainByte;
        return {gain, gain, gain};
    }
    return {image.gain[kRed] / kUnityGainByte, image.gain[kGreen] / kUnityGainByte,
            image.gain[kBlue] / kUnityGainByte};
}

// Derived anew from the last applied image at each call, so there is no second copy to keep in
// step with the state.
SensorSettings CameraBehaviour::SensorSettingsOf(const CameraState& state) const
{
    const protocol::SettingsImage& image = state.settings;
    SensorSettings settings;
    settings.width = image.width;
    settings.height = image.height;
    settings.xOffset = image.xOffset;
    settings.yOffset = image.yOffset;
    settings.doubleWindow = (image.flags & protocol::FLAG_DOUBLE_WINDOW_MASK) != 0;
    settings.exposureLines = image.exposureLines;
    settings.hBlank = image.hBlank;
    settings.vBlank = image.vBlank;
    settings.speedMode = protocol::SpeedModeOfFlags(image.flags);
    settings.gain = GainsOf(image);
    return settings;
}

size_t CameraBehaviour::FrameSize(const SensorTraits& sensor, const SensorSettings& settings) const
{
    return RawFrames::FrameSize(sensor, settings);
}

std::chrono::nanoseconds CameraBehaviour::FramePeriod(const SensorTraits& sensor,
                                                      const SensorSettings& settings) const
{
    return usbsim::FramePeriod(sensor, settings);
}

std::shared_ptr<const platform::usb::SimFrame>
CameraBehaviour::MakeFrame(const FrameRequest& request)
{
    return request.raw.Frame(request.sensor, request.settings, request.scene, request.sequence);
}

// CameraModel::RefusesCommand uses this to find chunk packets; any other block yields no number.
std::optional<uint32_t> CameraBehaviour::FirmwareChunkNumber(std::span<const uint8_t> block) const
{
    const auto eeprom = protocol::DecodeEeprom(block);
    if (!eeprom || eeprom->operation != protocol::kFirmwareChunk) {
        return std::nullopt;
    }
    return eeprom->number;
}

} // namespace usbsim
