// The simulated cameras that send finished pixels of the chart, two bytes a pixel: each pair of
// pixels (8-bit blue, green, red each) is packed by the family into four bytes. The picture is
// rendered once a setting changes and sent as it is until the next change.
#pragma once

#include "usbsim/CameraBehaviour.h"

#include <array>
#include <memory>
#include <vector>

namespace usbsim {

using PixelBgr = std::array<uint8_t, 3>;

// A pair of pixels in studio-range YUV: the luma of each, and the chroma of the pair's mean.
struct YuvPair {
    uint8_t y0 = 0;
    uint8_t y1 = 0;
    uint8_t cb = 0;
    uint8_t cr = 0;
};
YuvPair StudioYuv(const PixelBgr& first, const PixelBgr& second);

class PackedPixelCamera : public CameraBehaviour {
public:
    size_t FrameSize(const SensorTraits& sensor, const SensorSettings& settings) const override;
    std::shared_ptr<const platform::usb::SimFrame> MakeFrame(const FrameRequest& request) override;

protected:
    // Four bytes of a pair of pixels; a row of odd width keeps the first two bytes of its last
    // pair, whose second pixel repeats the first.
    virtual void PackPair(const PixelBgr& first, const PixelBgr& second, uint8_t* out) const = 0;

private:
    std::shared_ptr<const std::vector<uint8_t>> Render(const SensorTraits& traits,
                                                       const SensorSettings& s) const;

    std::shared_ptr<const std::vector<uint8_t>> m_picture;
    SensorSettings m_settings;
    SensorTraits m_sensor;
};

} // namespace usbsim
