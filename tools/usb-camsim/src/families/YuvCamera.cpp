// The simulated YUV camera: finished pixels of the chart in YUV 4:2:2, a pair of pixels in four
// bytes Y0, Cr, Y1, Cb (studio range, the pair's chroma the mean of its two pixels), with a white
// bar that moves from frame to frame. Its settings image carries the line length in bytes and a
// 16-bit exposure. The sensor processes its own picture: without a black level, its levels
// encoded for display, and its gain bytes (1 to 127) change the brightness only gently: 1 is
// unity and 127 twice that.
#include "ModelFamilies.h"
#include "PackedPixelCamera.h"

#include <algorithm>
#include <cmath>

namespace usbsim {
namespace {

constexpr uint32_t kSampleBytes = 2;
constexpr double kGainSteps = 126.0;
// The sensor's own processing encodes its levels for display (and takes off the black level).
constexpr double kDisplayGamma = 1.0 / 2.2;
// The moving bar: kBarRows rows of kBarPixels white pixels from row kBarTop, kBarStep pixels
// further along each frame.
constexpr uint32_t kBarTop = 16;
constexpr uint32_t kBarRows = 8;
constexpr uint32_t kBarPixels = 16;
constexpr uint32_t kBarStep = 8;
constexpr uint8_t kWhiteLuma = 235;
constexpr uint8_t kNeutralChroma = 128;

uint8_t Limit(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

PixelBgr Encoded(const PixelBgr& p)
{
    PixelBgr out{};
    for (size_t c = 0; c < p.size(); ++c) {
        out[c] = Limit(255.0 * std::pow(p[c] / 255.0, kDisplayGamma));
    }
    return out;
}

// A frame of the camera with the bar over the rendered picture.
class BarFrame : public platform::usb::SimFrame {
public:
    BarFrame(std::shared_ptr<const platform::usb::SimFrame> picture, uint32_t width,
             uint32_t sequence)
        : m_picture(std::move(picture)), m_rowBytes(size_t{width} * kSampleBytes)
    {
        const uint32_t room = width > kBarPixels ? width - kBarPixels : 0;
        m_barX = room == 0 ? 0 : (kBarStep * sequence) % room & ~1u;
    }
    size_t Bytes() const override { return m_picture->Bytes(); }
    void Read(size_t offset, uint8_t* out, size_t count) const override
    {
        m_picture->Read(offset, out, count);
        for (uint32_t row = kBarTop; row < kBarTop + kBarRows; ++row) {
            const size_t start = row * m_rowBytes + size_t{m_barX} * kSampleBytes;
            const size_t end =
                std::min(start + size_t{kBarPixels} * kSampleBytes, m_rowBytes * (row + 1));
            for (size_t at = std::max(start, offset); at < std::min(end, offset + count); ++at) {
                out[at - offset] = (at - start) % 2 == 0 ? kWhiteLuma : kNeutralChroma;
            }
        }
    }

private:
    std::shared_ptr<const platform::usb::SimFrame> m_picture;
    size_t m_rowBytes;
    uint32_t m_barX = 0;
};

class YuvCamera : public PackedPixelCamera {
public:
    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.bytesPerSample = kSampleBytes;
        traits.blackLevel = 0.0;
        return traits;
    }

    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings = CameraBehaviour::SensorSettingsOf(state);
        const protocol::SettingsImage& image = state.settings;
        settings.width = image.width / kSampleBytes;
        for (size_t c = 0; c < settings.gain.size(); ++c) {
            settings.gain[c] = 1.0 + (std::max<int>(image.gain[c], 1) - 1) / kGainSteps;
        }
        return settings;
    }

    std::shared_ptr<const platform::usb::SimFrame> MakeFrame(const FrameRequest& request) override
    {
        return std::make_shared<BarFrame>(PackedPixelCamera::MakeFrame(request),
                                          request.settings.width, request.sequence);
    }

protected:
    void PackPair(const PixelBgr& linearFirst, const PixelBgr& linearSecond,
                  uint8_t* out) const override
    {
        const YuvPair pair = StudioYuv(Encoded(linearFirst), Encoded(linearSecond));
        out[0] = pair.y0;
        out[1] = pair.cr;
        out[2] = pair.y1;
        out[3] = pair.cb;
    }
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeYuvCamera()
{
    return std::make_unique<YuvCamera>();
}

} // namespace usbsim
