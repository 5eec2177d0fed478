// The simulated RGB565 cameras: finished 16-bit pixels of the chart, little-endian, 5 bits red,
// 6 green, 5 blue.
#include "ModelFamilies.h"
#include "PackedPixelCamera.h"

namespace usbsim {
namespace {

uint16_t Rgb565Of(const PixelBgr& p)
{
    return static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
}

class Rgb565Camera : public PackedPixelCamera {
public:
    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings = CameraBehaviour::SensorSettingsOf(state);
        settings.width /= 2; // the record carries bytes per row
        return settings;
    }

protected:
    void PackPair(const PixelBgr& first, const PixelBgr& second, uint8_t* out) const override
    {
        const uint16_t a = Rgb565Of(first);
        const uint16_t b = Rgb565Of(second);
        out[0] = static_cast<uint8_t>(a);
        out[1] = static_cast<uint8_t>(a >> 8);
        out[2] = static_cast<uint8_t>(b);
        out[3] = static_cast<uint8_t>(b >> 8);
    }
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeRgb565Camera()
{
    return std::make_unique<Rgb565Camera>();
}

} // namespace usbsim
