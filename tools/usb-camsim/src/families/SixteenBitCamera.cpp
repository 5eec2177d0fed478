// The simulated 16-bit sensor camera: the generic camera with two-byte samples.
#include "ModelFamilies.h"

namespace usbsim {
namespace {

constexpr uint32_t kSampleBytes = 2;

class SixteenBitCamera : public CameraBehaviour {
public:
    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.bytesPerSample = kSampleBytes;
        return traits;
    }
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeSixteenBitCamera()
{
    return std::make_unique<SixteenBitCamera>();
}

} // namespace usbsim
