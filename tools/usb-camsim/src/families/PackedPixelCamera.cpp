// The simulated cameras of finished two-byte pixels: rendering of the chart and the frames.
#include "PackedPixelCamera.h"

#include "usbsim/TestChart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace usbsim {
namespace {

using platform::usb::SimFrame;

// Holds a share of the picture, not a copy, so frames already handed out keep their bytes when the
// camera renders a new one.
class BytesFrame : public SimFrame {
public:
    explicit BytesFrame(std::shared_ptr<const std::vector<uint8_t>> bytes)
        : m_bytes(std::move(bytes))
    {}
    size_t Bytes() const override { return m_bytes->size(); }
    void Read(size_t offset, uint8_t* out, size_t count) const override
    {
        // The caller must keep offset + count within Bytes(); nothing is clipped here.
        std::memcpy(out, m_bytes->data() + offset, count);
    }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
};

// One pixel of the chart at sensor position (sx, sy), 8 bits a channel.
PixelBgr PixelOf(const SensorTraits& traits, const SensorSettings& settings, const TestChart& chart,
                 int sx, int sy)
{
    SensorTraits eight = traits;
    // The result is cast to 8 bits, so the sample must be made for one byte even where the
    // camera's traits say two.
    eight.bytesPerSample = 1;
    auto sample = [&](Channel c) {
        const double level =
            traits.blackLevel + Level(traits, settings, c, 1.0) * chart.Reflectance(sx, sy, c);
        return static_cast<uint8_t>(RawFrames::Sample(eight, level));
    };
    // Blue, green, red: the conversions below index the channels 0, 1, 2 in this order.
    return {sample(kBlue), sample(kGreen), sample(kRed)};
}

uint8_t Limit(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

double LumaOf(const PixelBgr& p)
{
    // Black gives 16 and white (255 in each channel) 16 + 219.859 * 255 / 256, rounded to 235.
    return 16.0 + (65.738 * p[2] + 129.057 * p[1] + 25.064 * p[0]) / 256.0;
}

} // namespace

YuvPair StudioYuv(const PixelBgr& first, const PixelBgr& second)
{
    // The pair shares one colour, taken from the mean of both pixels, while each keeps its own
    // luma. Each chroma row's factors sum to zero, so any grey gives 128.
    const double r = (first[2] + second[2]) / 2.0;
    const double g = (first[1] + second[1]) / 2.0;
    const double b = (first[0] + second[0]) / 2.0;
    YuvPair pair;
    pair.y0 = Limit(LumaOf(first));
    pair.y1 = Limit(LumaOf(second));
    pair.cr = Limit(128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0);
    pair.cb = Limit(128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0);
    return pair;
}

size_t PackedPixelCamera::FrameSize(const SensorTraits& /*sensor*/,
                                    const SensorSettings& settings) const
{
    return size_t{settings.width} * settings.height * 2;
}

std::shared_ptr<const SimFrame> PackedPixelCamera::MakeFrame(const FrameRequest& request)
{
    // The picture is rendered again only when settings or sensor change. The sequence number plays
    // no part, so whatever moves from frame to frame must be laid over the result, as
    // MicroVxCamera does with its mark.
    if (!m_picture || !(m_settings == request.settings) || !(m_sensor == request.sensor)) {
        m_picture = Render(request.sensor, request.settings);
        m_settings = request.settings;
        m_sensor = request.sensor;
    }
    return std::make_shared<BytesFrame>(m_picture);
}

std::shared_ptr<const std::vector<uint8_t>> PackedPixelCamera::Render(const SensorTraits& traits,
                                                                      const SensorSettings& s) const
{
    auto bytes = std::make_shared<std::vector<uint8_t>>(size_t{s.width} * s.height * 2);
    const TestChart chart(traits.width, traits.height);
    const int scale = s.doubleWindow ? 2 : 1;
    const size_t rowBytes = size_t{s.width} * 2;
    // Rows of one chart kind are alike: each kind is packed once and copied.
    std::map<int, const uint8_t*> packed;
    for (uint32_t y = 0; y < s.height; ++y) {
        // With a double window, picture row 3 at offset 10 reads sensor row 16.
        const int sy = static_cast<int>(s.yOffset + y * scale);
        uint8_t* out = bytes->data() + size_t{y} * rowBytes;
        const int kind = chart.RowKind(sy);
        if (auto it = packed.find(kind); it != packed.end()) {
            std::memcpy(out, it->second, rowBytes);
            continue;
        }
        auto at = [&](uint32_t x) {
            return PixelOf(traits, s, chart, static_cast<int>(s.xOffset + x * scale), sy);
        };
        for (uint32_t x = 0; x < s.width; x += 2) {
            const PixelBgr first = at(x);
            uint8_t pair[4];
            // At an odd width the last pixel is paired with itself and only the first two bytes
            // are kept: width 5 ends with x = 4 and fills exactly 10 bytes. The subclass decides
            // the byte order.
            PackPair(first, x + 1 < s.width ? at(x + 1) : first, pair);
            const size_t count = x + 1 < s.width ? 4 : 2;
            std::memcpy(out, pair, count);
            out += count;
        }
        // The pointer stays valid because the vector has its full size from the start and is never
        // resized.
        packed.emplace(kind, bytes->data() + size_t{y} * rowBytes);
    }
    return bytes;
}

} // namespace usbsim
