// The simulated RGB565 cameras: finished 16-bit pixels of the chart, little-endian, 5 bits red,
// 6 green, 5 blue.
#include "ModelFamilies.h"

#include "usbsim/TestChart.h"

#include <cstring>
#include <vector>

namespace usbsim {
namespace {

using platform::usb::SimFrame;

class BytesFrame : public SimFrame {
public:
    explicit BytesFrame(std::shared_ptr<const std::vector<uint8_t>> bytes)
        : m_bytes(std::move(bytes))
    {}
    size_t Bytes() const override { return m_bytes->size(); }
    void Read(size_t offset, uint8_t* out, size_t count) const override
    {
        std::memcpy(out, m_bytes->data() + offset, count);
    }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
};

// One pixel of the chart at sensor position (sx, sy).
uint16_t PixelOf(const SensorTraits& traits, const SensorSettings& settings, const TestChart& chart,
                 int sx, int sy)
{
    SensorTraits eight = traits;
    eight.bytesPerSample = 1;
    auto sample = [&](Channel c) {
        const double level =
            traits.blackLevel + Level(traits, settings, c, 1.0) * chart.Reflectance(sx, sy, c);
        return RawFrames::Sample(eight, level);
    };
    return static_cast<uint16_t>(((sample(kRed) >> 3) << 11) | ((sample(kGreen) >> 2) << 5) |
                                 (sample(kBlue) >> 3));
}

class Rgb565Camera : public CameraBehaviour {
public:
    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings = CameraBehaviour::SensorSettingsOf(state);
        settings.width /= 2; // the record carries bytes per row
        return settings;
    }
    size_t FrameSize(const SensorTraits& /*sensor*/, const SensorSettings& settings) const override
    {
        return size_t{settings.width} * settings.height * 2;
    }
    std::shared_ptr<const SimFrame> MakeFrame(const FrameRequest& request) override
    {
        if (!m_picture || !(m_settings == request.settings) || !(m_sensor == request.sensor)) {
            m_picture = Render(request.sensor, request.settings);
            m_settings = request.settings;
            m_sensor = request.sensor;
        }
        return std::make_shared<BytesFrame>(m_picture);
    }

private:
    static std::shared_ptr<const std::vector<uint8_t>> Render(const SensorTraits& traits,
                                                              const SensorSettings& s)
    {
        auto bytes = std::make_shared<std::vector<uint8_t>>(size_t{s.width} * s.height * 2);
        const TestChart chart(traits.width, traits.height);
        const int scale = s.doubleWindow ? 2 : 1;
        uint8_t* out = bytes->data();
        for (uint32_t y = 0; y < s.height; ++y) {
            const int sy = static_cast<int>(s.yOffset + y * scale);
            for (uint32_t x = 0; x < s.width; ++x, out += 2) {
                const int sx = static_cast<int>(s.xOffset + x * scale);
                const uint16_t pixel = PixelOf(traits, s, chart, sx, sy);
                out[0] = static_cast<uint8_t>(pixel);
                out[1] = static_cast<uint8_t>(pixel >> 8);
            }
        }
        return bytes;
    }

    std::shared_ptr<const std::vector<uint8_t>> m_picture;
    SensorSettings m_settings;
    SensorTraits m_sensor;
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeRgb565Camera()
{
    return std::make_unique<Rgb565Camera>();
}

} // namespace usbsim
