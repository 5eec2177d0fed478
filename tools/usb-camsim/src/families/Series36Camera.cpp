// The simulated 36-series camera: the colour sensor's cells start with green (G B / R G).
#include "ModelFamilies.h"

namespace usbsim {
namespace {

class Series36Camera : public CameraBehaviour {
public:
    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.phase = BayerPhase::Gbrg;
        return traits;
    }
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeSeries36Camera()
{
    return std::make_unique<Series36Camera>();
}

} // namespace usbsim
