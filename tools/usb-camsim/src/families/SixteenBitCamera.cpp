// The simulated 16-bit sensor camera: the generic camera with two-byte samples, whose settings
// image carries the line length in bytes where the generic one has the width, a 32-bit exposure
// in bytes 32-35, and gain bytes from 50 (unity) up.
#include "ModelFamilies.h"

namespace usbsim {
namespace {

constexpr uint32_t kSampleBytes = 2;
constexpr int kLineOverhead = 708;
constexpr double kUnityGain = 50.0;

class SixteenBitCamera : public CameraBehaviour {
public:
    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.bytesPerSample = kSampleBytes;
        traits.lineOverhead = kLineOverhead;
        return traits;
    }

    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings = CameraBehaviour::SensorSettingsOf(state);
        const protocol::SettingsImage& image = state.settings;
        settings.width = image.width / kSampleBytes;
        settings.exposureLines = image.exposureLines | (uint32_t{image.exposureDelay} << 16);
        for (size_t c = 0; c < settings.gain.size(); ++c) {
            settings.gain[c] = image.gain[c] / kUnityGain;
        }
        return settings;
    }
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeSixteenBitCamera()
{
    return std::make_unique<SixteenBitCamera>();
}

} // namespace usbsim
