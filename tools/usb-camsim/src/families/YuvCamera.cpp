// The simulated YUV camera: finished pixels of the chart in YUV 4:2:2, a pair of pixels in four
// bytes Y0, Cr, Y1, Cb (studio range, the pair's chroma the mean of its two pixels). Its settings
// image carries the line length in bytes, a 16-bit exposure and gain bytes with 32 as unity.
#include "ModelFamilies.h"
#include "PackedPixelCamera.h"

#include <algorithm>
#include <cmath>

namespace usbsim {
namespace {

constexpr uint32_t kSampleBytes = 2;
constexpr double kUnityGain = 32.0;

uint8_t Limit(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

double LumaOf(const PixelBgr& p)
{
    return 16.0 + (65.738 * p[2] + 129.057 * p[1] + 25.064 * p[0]) / 256.0;
}

class YuvCamera : public PackedPixelCamera {
public:
    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.bytesPerSample = kSampleBytes;
        return traits;
    }

    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings = CameraBehaviour::SensorSettingsOf(state);
        const protocol::SettingsImage& image = state.settings;
        settings.width = image.width / kSampleBytes;
        for (size_t c = 0; c < settings.gain.size(); ++c) {
            settings.gain[c] = image.gain[c] / kUnityGain;
        }
        return settings;
    }

protected:
    void PackPair(const PixelBgr& first, const PixelBgr& second, uint8_t* out) const override
    {
        const double r = (first[2] + second[2]) / 2.0;
        const double g = (first[1] + second[1]) / 2.0;
        const double b = (first[0] + second[0]) / 2.0;
        out[0] = Limit(LumaOf(first));
        out[1] = Limit(128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0);
        out[2] = Limit(LumaOf(second));
        out[3] = Limit(128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0);
    }
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeYuvCamera()
{
    return std::make_unique<YuvCamera>();
}

} // namespace usbsim
