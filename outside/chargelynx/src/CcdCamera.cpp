// The parameters of a simulated CCD camera and the image settings they give.
#include "CcdCamera.h"

#include "simcam/SessionTable.h"

#include <algorithm>
#include <cmath>

namespace chargelynx {
namespace {

using outside::simcam::FrameRegion;
using outside::simcam::ImageSettings;
using outside::simcam::PixelFormat;

// Exposure at which the brightness factor is 1.0 when the AD gain is 100: 400 lines give 2.0, 100
// lines give 0.5.
constexpr double kReferenceLines = 200.0;
constexpr DWORD kMaxExposure = 1000000;
constexpr double kPixelClockMicroseconds = 0.025;
// The green level an exposure adjustment aims at, by exposure level.
constexpr double kExposureTargets[3] = {96.0, 128.0, 160.0};
// The sensor's samples are 10 bits wide; its lens lets a fifth less light reach the corners.
constexpr int kSampleBits = 10;
// Handed to every derived image, whether or not light averaging is on; averaging is a separate
// flag.
constexpr double kLensFalloff = 0.2;

// The low and high ends both belong to the range. Clamped settings accept any number and store the
// nearest end; the others keep their old value when the number is outside.
struct SettingRange {
    int low;
    int high;
    bool clamp; // false: a value outside is refused
};

// Indexed by the numeric value of Setting, so the rows must stay in the enum's order: contrast,
// gamma, saturation, sharpness, then the choices from colour format to exposure unit. The lower
// end of 1 for gamma also keeps the division in Derive away from zero.
constexpr SettingRange kRanges[static_cast<int>(Setting::Count)] = {
    {1, 32, true}, {1, 32, true}, {1, 16, true}, {1, 8, true},  {0, 5, false}, {0, 3, false},
    {0, 2, false}, {0, 1, false}, {0, 1, false}, {0, 1, false}, {0, 1, false},
};

// Takes the value as long long so that every DWORD fits unchanged: 0xFFFFFFFF stays a large
// positive number and lands on the upper end instead of turning negative.
template <typename T>
T Clamp(long long value, long long low, long long high)
{
    return static_cast<T>(std::clamp(value, low, high));
}

bool IsColourFormat(int format)
{
    return format == 0 || format == 1 || format == 5;
}

} // namespace

// Starts with the full sensor, 200 lines and neutral gains, so brightness and channel gains come
// out as 1.0. The simulated camera first gets just the size; the closing Apply replaces that with
// the complete settings, and takes the lock because Apply expects it held.
CcdCamera::CcdCamera(outside::simcam::CameraModel model)
    : m_sim(model, ImageSettings{model.width, model.height})
{
    m_capInfo.Width = static_cast<DWORD>(model.width);
    m_capInfo.Height = static_cast<DWORD>(model.height);
    m_capInfo.Exposure = 200;
    m_capInfo.HOff = 100;
    std::fill_n(m_capInfo.Gain, 3, BYTE{32});
    if (model.monochrome)
        m_settings[static_cast<int>(Setting::ColorFormat)] = 2;
    std::lock_guard<std::mutex> lock(m_lock);
    Apply();
}

// Takes over the whole record, then corrects the limited fields in the stored copy; the caller's
// record isn't changed. A gain of 0 becomes 1 and one of 200 becomes 63, while Buffer, VOff,
// Control and Reserved stay as given.
void CcdCamera::SetCapInfo(const CcdCapInfo& info)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_capInfo = info;
    m_capInfo.Width = Clamp<DWORD>(info.Width, 1, Model().width);
    m_capInfo.Height = Clamp<DWORD>(info.Height, 1, Model().height);
    m_capInfo.Exposure = Clamp<DWORD>(info.Exposure, 1, kMaxExposure);
    m_capInfo.HOff = Clamp<DWORD>(info.HOff, 1, 255);
    for (BYTE& gain : m_capInfo.Gain)
        gain = Clamp<BYTE>(gain, 1, 63);
    Apply();
}

CcdCapInfo CcdCamera::GetCapInfo() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_capInfo;
}

// Both refusals come before the lock, so a refused value changes neither the setting nor the
// image. For the choice settings the later clamp has no effect, as their value is already known to
// be in range.
int CcdCamera::Set(Setting setting, int value)
{
    const SettingRange& range = kRanges[static_cast<int>(setting)];
    if (!range.clamp && (value < range.low || value > range.high))
        return outside::simcam::kRefused;
    if (setting == Setting::ColorFormat && Model().monochrome && IsColourFormat(value))
        return outside::simcam::kRefused;
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings[static_cast<int>(setting)] = std::clamp(value, range.low, range.high);
    Apply();
    return outside::simcam::kOk;
}

int CcdCamera::Get(Setting setting) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_settings[static_cast<int>(setting)];
}

void CcdCamera::SetWhiteBalance(int r, int g, int b)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_whiteBalance[0] = std::clamp(r, 1, 255);
    m_whiteBalance[1] = std::clamp(g, 1, 255);
    m_whiteBalance[2] = std::clamp(b, 1, 255);
    Apply();
}

void CcdCamera::GetWhiteBalance(int* r, int* g, int* b) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    *r = m_whiteBalance[0];
    *g = m_whiteBalance[1];
    *b = m_whiteBalance[2];
}

void CcdCamera::SetCompressor(DWORD code)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_compressor = code;
}

DWORD CcdCamera::Compressor() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_compressor;
}

// Makes one proportional step, taking the green level to follow the exposure: with target 128, a
// measured 64 turns 200 into 400. It works on the stored number in either unit. A green mean below
// 1 counts as 1, which avoids dividing by zero on a black frame.
std::pair<int, int> CcdCamera::AutoExpose(const ImageSettings& settings, const uint8_t* frame,
                                          const FrameRegion* region)
{
    const double green = std::max(MeasureFrame(settings, frame, region).green, 1.0);
    std::lock_guard<std::mutex> lock(m_lock);
    const double target = kExposureTargets[m_settings[static_cast<int>(Setting::AeLevel)]];
    const double scaled = m_capInfo.Exposure * target / green;
    m_capInfo.Exposure = Clamp<DWORD>(std::llround(scaled), 1, kMaxExposure);
    Apply();
    return {static_cast<int>(m_capInfo.Exposure), 0};
}

// Pulls red and blue towards the measured green and leaves the green value alone. With green 120,
// red 100 and blue 160, values of 128 become 154 and 96. A monochrome camera, or a red or blue
// mean below 1, keeps its values, which are still returned for the done callback.
std::pair<int, int> CcdCamera::AutoWhiteBalance(const ImageSettings& settings, const uint8_t* frame,
                                                const FrameRegion* region)
{
    const outside::simcam::ChannelMeans means = MeasureFrame(settings, frame, region);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!Model().monochrome && means.red >= 1.0 && means.blue >= 1.0) {
        m_whiteBalance[0] =
            Clamp<int>(std::llround(m_whiteBalance[0] * means.green / means.red), 1, 255);
        m_whiteBalance[2] =
            Clamp<int>(std::llround(m_whiteBalance[2] * means.green / means.blue), 1, 255);
        Apply();
    }
    return {m_whiteBalance[0], m_whiteBalance[2]};
}

// A line lasts 2984 pixel clocks, or 3106 with bit 0 of the control flags.
double CcdCamera::LineMicroseconds() const
{
    return ((m_capInfo.Control & 1) ? 3106 : 2984) * kPixelClockMicroseconds;
}

// In time mode the stored number is microseconds: 14920 / 74.6 gives 200 lines, or about 192 with
// the longer line of 77.65 microseconds.
double CcdCamera::ExposureLines() const
{
    if (m_settings[static_cast<int>(Setting::ExposureUnit)] == 1)
        return m_capInfo.Exposure / LineMicroseconds();
    return m_capInfo.Exposure;
}

// Computes every image setting afresh from the stored parameters and changes none of them. Call it
// with m_lock held, since it reads them all.
ImageSettings CcdCamera::Derive() const
{
    ImageSettings image;
    image.width = static_cast<int>(m_capInfo.Width);
    image.height = static_cast<int>(m_capInfo.Height);
    const int format = m_settings[static_cast<int>(Setting::ColorFormat)];
    image.format = format == 3 || format == 4 ? PixelFormat::Grey8
                   : IsColourFormat(format)   ? PixelFormat::Colour24
                                              : PixelFormat::Grey24;
    image.flip = m_settings[static_cast<int>(Setting::Flip)];
    image.brightness = ExposureLines() / kReferenceLines * m_capInfo.HOff / 100.0;
    for (int channel = 0; channel < 3; ++channel) {
        const int rgb = 2 - channel; // the image's channels are blue, green, red
        // Both factors are 1.0 at their neutral values: gain 48 with white balance 64 gives 1.5 x
        // 0.5 = 0.75.
        image.channelGain[channel] = m_capInfo.Gain[rgb] / 32.0 * m_whiteBalance[rgb] / 128.0;
    }
    image.contrast = m_settings[static_cast<int>(Setting::Contrast)];
    image.gamma = 16.0 / m_settings[static_cast<int>(Setting::Gamma)];
    image.saturation = m_settings[static_cast<int>(Setting::Saturation)];
    image.sampleBits = kSampleBits;
    image.lowByte = m_settings[static_cast<int>(Setting::ValidBit)] == 1;
    image.falloff = kLensFalloff;
    image.flatField = m_settings[static_cast<int>(Setting::LightAverage)] == 1;
    return image;
}

// Every change to a parameter that shapes the picture must end here, or the stream keeps the old
// image settings. Holding m_lock throughout means that two changes reach the camera in the order
// they were stored.
void CcdCamera::Apply()
{
    m_sim.SetImage(Derive());
}

} // namespace chargelynx
