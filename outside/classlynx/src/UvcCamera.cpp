// The numbered settings of a simulated UVC camera and the image settings they give.
#include "UvcCamera.h"

#include "simcam/SessionTable.h"

#include <algorithm>
#include <cmath>

namespace classlynx {
namespace {

using outside::simcam::ImageSettings;

// By id; ids 5, 8, 9, 11 and 12 name no setting.
constexpr ParamRange kParams[kParamCount] = {
    {true, 0, 255, 128}, {true, 0, 64, 32},  {true, -180, 180, 0},     {true, 0, 64, 32},
    {true, 0, 64, 32},   {false, 0, 0, 0},   {true, 2800, 6500, 4650}, {true, 0, 2, 0},
    {false, 0, 0, 0},    {false, 0, 0, 0},   {true, 0, 10, 0},         {false, 0, 0, 0},
    {false, 0, 0, 0},    {true, 0, 4096, 0}, {true, 0, 4096, 0},       {true, -13, -1, -4},
    {true, 1, 500, 100}, {true, 0, 1, 1},    {true, 0, 3, 0},          {true, 0, 1, 0},
    {true, 0, 1, 0},
};

// Positions in m_params that this file reads or writes by name. Hue, sharpness, backlight and the
// two offsets are missing because Derive does not use them: they are stored and read back without
// changing the picture.
enum : int {
    BRIGHTNESS = 0,
    CONTRAST = 1,
    SATURATION = 3,
    WHITE_BALANCE = 6,
    ZOOM = 10,
    EXPOSURE = 15,
    GAMMA = 16,
    VIDEO_FORMAT = 17,
    FLIP = 18,
    AUTO_EXPOSURE = 19,
    AUTO_WHITE_BALANCE = 20,
};

// Equal to the initial value of setting 6, so a new camera starts with red and blue gains of 1.
constexpr double kNeutralKelvin = 4650.0;
constexpr double kExposureTarget = 128.0;

// The resolutions the cameras offer, largest first; a camera has those within its sensor.
constexpr Resolution kStandardSizes[] = {{2592, 1944}, {2048, 1536}, {1600, 1200}, {1280, 1024},
                                         {1280, 960},  {1280, 720},  {1024, 768},  {800, 600},
                                         {640, 480},   {320, 240}};

// The bounds are tested before the table is indexed, so any number may be passed.
bool KnownId(int id)
{
    return id >= 0 && id < kParamCount && kParams[id].exists;
}

// The camera's own size goes first and is skipped when the standard list reaches it, so it appears
// once; modeCount then cuts the list from the small end.
std::vector<Resolution> ResolutionsOf(const outside::simcam::CameraModel& model)
{
    std::vector<Resolution> sizes{{model.width, model.height}};
    for (const Resolution& size : kStandardSizes)
        if (static_cast<int>(sizes.size()) < model.modeCount && size.width <= model.width &&
            size.height <= model.height &&
            (size.width != model.width || size.height != model.height))
            sizes.push_back(size);
    return sizes;
}

} // namespace

ParamRange RangeOf(int id)
{
    return id >= 0 && id < kParamCount ? kParams[id] : ParamRange{false, 0, 0, 0};
}

UvcCamera::UvcCamera(outside::simcam::CameraModel model)
    : m_resolutions(ResolutionsOf(model)), m_width(model.width), m_height(model.height),
      m_sim(model, ImageSettings{model.width, model.height})
{
    // The stream was built with nothing but its size; these initial values reach it through Apply
    // below, which expects the lock to be held.
    for (int id = 0; id < kParamCount; ++id)
        m_params[id] = kParams[id].initial;
    std::lock_guard<std::mutex> lock(m_lock);
    Apply();
}

int UvcCamera::SetParam(int id, int value)
{
    if (!KnownId(id))
        return outside::simcam::kRefused;
    std::lock_guard<std::mutex> lock(m_lock);
    // An out-of-range value still counts as success: brightness 300 is stored as 255, and a later
    // GetParam returns 255.
    m_params[id] = std::clamp(value, kParams[id].low, kParams[id].high);
    Apply();
    return outside::simcam::kOk;
}

int UvcCamera::GetParam(int id, int* value) const
{
    if (!KnownId(id)) {
        *value = 0;
        return outside::simcam::kRefused;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    *value = m_params[id];
    return outside::simcam::kOk;
}

int UvcCamera::SetResolution(int width, int height)
{
    if (width < outside::simcam::kMinSide || height < outside::simcam::kMinSide ||
        width > Model().width || height > Model().height)
        return outside::simcam::kRefused;
    // Both sides change under one lock and go out in one image, so the stream is never given a new
    // width with an old height.
    std::lock_guard<std::mutex> lock(m_lock);
    m_width = width;
    m_height = height;
    Apply();
    return outside::simcam::kOk;
}

// No Apply here: the compressor is not part of the image settings and matters only when a movie is
// recorded.
void UvcCamera::SetCompressor(DWORD code)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_compressor = code;
}

DWORD UvcCamera::Compressor() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_compressor;
}

std::pair<int, int> UvcCamera::AutoExpose(const ImageSettings& settings, const uint8_t* frame)
{
    // The floor of 1 keeps a black frame from dividing by zero. The frame is measured before the
    // lock is taken, so other callers do not wait for that.
    const double green = std::max(MeasureFrame(settings, frame).green, 1.0);
    std::lock_guard<std::mutex> lock(m_lock);
    // Three exposure steps double the brightness in Derive, hence the factor 3. A green mean of 64
    // gives 3 * log2(2) = 3, moving -4 to -1; a mean of 128 changes nothing.
    const double steps = 3.0 * std::log2(kExposureTarget / green);
    m_params[EXPOSURE] = std::clamp(static_cast<int>(std::lround(m_params[EXPOSURE] + steps)),
                                    kParams[EXPOSURE].low, kParams[EXPOSURE].high);
    Apply();
    return {m_params[EXPOSURE], 0};
}

std::pair<int, int> UvcCamera::AutoWhiteBalance(const ImageSettings& settings, const uint8_t* frame)
{
    const outside::simcam::ChannelMeans means = MeasureFrame(settings, frame);
    std::lock_guard<std::mutex> lock(m_lock);
    // A frame with almost no red gives no usable ratio, so the setting stays as it is and is still
    // reported.
    if (means.red >= 1.0) {
        // Red gain grows in proportion to the kelvin value, so this ratio brings red up or down to
        // green. From 4650 with green 120 and red 100 it gives 5580, a red gain of 1.2. Results
        // beyond 2800..6500 are clamped, so one step may not even them out.
        const double kelvin = m_params[WHITE_BALANCE] * means.green / means.red;
        m_params[WHITE_BALANCE] =
            std::clamp(static_cast<int>(std::lround(kelvin)), kParams[WHITE_BALANCE].low,
                       kParams[WHITE_BALANCE].high);
        Apply();
    }
    return {m_params[WHITE_BALANCE], 0};
}

ImageSettings UvcCamera::Derive() const
{
    ImageSettings image;
    image.width = m_width;
    image.height = m_height;
    image.flip = m_params[FLIP];
    image.brightness = 0.5 + m_params[BRIGHTNESS] / 256.0;
    // Exposure -4 gives a factor of 1, -1 gives 2 and -13 gives 1/8. With automatic exposure on,
    // the stored exposure is kept but not applied.
    if (!m_params[AUTO_EXPOSURE])
        image.brightness *= std::exp2((m_params[EXPOSURE] + 4) / 3.0);
    for (int channel = 0; channel < 3; ++channel)
        image.channelGain[channel] = 1.0 / outside::simcam::kSensorResponse[channel];
    // Replaces the evened-out gains set above, in the order blue, green, red. The setting's lower
    // limit of 2800 keeps the division away from zero.
    if (!m_params[AUTO_WHITE_BALANCE]) {
        image.channelGain[0] = kNeutralKelvin / m_params[WHITE_BALANCE];
        image.channelGain[1] = 1.0;
        image.channelGain[2] = m_params[WHITE_BALANCE] / kNeutralKelvin;
    }
    // Whole-number division: contrast 32 and 33 both give 16, and saturation 32 to 35 all give 8.
    image.contrast = m_params[CONTRAST] / 2;
    image.saturation = m_params[SATURATION] / 4;
    image.gamma = 100.0 / m_params[GAMMA];
    image.zoomed = m_params[ZOOM] >= 6;
    image.wire = m_params[VIDEO_FORMAT] == 0 ? outside::simcam::WireFormat::Yuyv
                                             : outside::simcam::WireFormat::Mjpeg;
    return image;
}

// Calling SetImage with the lock held keeps images in the order of the changes behind them. The
// mutex is not recursive, so nothing reached from here may call a method that takes it again.
void UvcCamera::Apply()
{
    m_sim.SetImage(Derive());
}

} // namespace classlynx
