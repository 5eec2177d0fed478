// CQMNewChip: buffers, settings, exposure conversion and the settings of the 16-bit sensor
// camera. Its frame request and display step are in CQMNewChipFrames.cpp.
#include "models/CQMNewChip.h"

#include "models/ExposureConversions.h"

#include "pipeline/CalibrationFiles.h"
#include "protocol/ByteOrder.h"
#include "protocol/SettingsImage.h"

#include <algorithm>

using namespace pixlynx::device;
namespace models = pixlynx::models;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kSampleBits = 16;
constexpr int kMaxGain = 63;
// ApplyCaptureSettings clamps only the first gain into 50 to 63, so a request of 10 goes out as 50
// and a request of 100 as 63.
constexpr int kMinGain = 50;
// The output and crop buffers hold a 48-bit picture of the whole sensor.
constexpr int kPictureBytesPerPixel = 6;

// The control template's settings bytes of this camera (the rest is the template's).
constexpr size_t kHeightOffset = protocol::IMAGE_HEIGHT_OFFSET;
// The template's width field carries the bytes of a line for this camera, not its pixels.
constexpr size_t kLineBytesOffset = protocol::IMAGE_WIDTH_OFFSET;
constexpr size_t kXOffset = protocol::IMAGE_X_OFFSET;
constexpr size_t kYOffset = protocol::IMAGE_Y_OFFSET;
constexpr size_t kExposureOffset = protocol::IMAGE_EXPOSURE_OFFSET; // 32 bits
constexpr size_t kGainOffset = protocol::IMAGE_GAIN_OFFSET;
constexpr size_t kFlagsOffset = protocol::IMAGE_FLAGS_OFFSET;
constexpr size_t kSettingBytesOffset = 41; // the record's bytes 29-31
constexpr size_t kSettingBytes = 3;

} // namespace

CQMNewChip::CQMNewChip()
{
    m_nBitsPerSample = kSampleBits;
    m_nMaxGain = kMaxGain;
    m_nMinGain = kMinGain;
    // Its display step calls no user drawing.
    m_DisplaySteps.userDrawCall = false;
}

CQMNewChip::~CQMNewChip()
{
    m_ExtraBuffer.Free();
}

// The layout only points at the object's own buffers, so allocation and resizing work on the same
// set. Both callers hold FrameLock while they use it.
pixlynx::models::SixteenBitLayout CQMNewChip::BufferLayout()
{
    return {{&m_SpareRaw,
             &m_OutputRgb,
             &m_ExtraBuffer,
             {&m_RotationBuffers[0], &m_RotationBuffers[1], &m_RotationBuffers[2]}},
            &m_CropBuffer,
            m_nMaxWidth,
            m_nMaxHeight,
            kPictureBytesPerPixel,
            kPictureBytesPerPixel};
}

std::wstring CQMNewChip::FlatFieldFile() const
{
    return pixlynx::pipeline::CalibrationFilePath(m_nDeviceType,
                                                  pixlynx::pipeline::kLightAvgFileTail);
}

// The steps run in order under FrameLock and the first failure ends the method with its code.
// Nothing that an earlier step allocated is released here.
int CQMNewChip::AllocFrameBuffers()
{
    std::lock_guard lock(FrameLock());
    models::ResetGainTables(m_GainTables);
    int result = models::AllocSixteenBitBuffers(BufferLayout());
    if (result != kOk) {
        return result;
    }
    // The count includes two lines beyond the sensor height, and the casts make the product a
    // size_t. A 1000 x 800 sensor gives 1000 x 802 = 802000 pixels, so 1604000 for the auto
    // exposure buffer and 4812000 table entries.
    const size_t pixels =
        static_cast<size_t>(m_nMaxWidth) * (static_cast<size_t>(m_nMaxHeight) + 2);
    result = m_Exposure.AllocateAEBuffer(2 * pixels);
    if (result != kOk) {
        return result;
    }
    const size_t entries = kPictureBytesPerPixel * pixels;
    return models::BuildSixteenBitTables(m_Tables, {entries, entries, 3 * pixels, FlatFieldFile()});
}

int CQMNewChip::ResizeFrameBuffers(int width, int height)
{
    std::lock_guard lock(FrameLock());
    return models::ResizeSixteenBitBuffers(BufferLayout(), width, height);
}

// KeptByte looks only at whether this pointer is null, and nothing here reads through it. A
// non-null format keeps the low byte of each sample, null keeps the high byte.
int CQMNewChip::SetSourceFormat(void* format)
{
    m_pSourceFormat.store(format);
    return kOk;
}

models::SampleByte CQMNewChip::KeptByte() const
{
    return m_pSourceFormat.load() != nullptr ? models::SampleByte::Low : models::SampleByte::High;
}

// The command lock is held from the first change to the send, so the stored settings and the
// template bytes stay in step with what goes out.
void CQMNewChip::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    m_CapInfo = info;
    // Capping before the cast keeps a DWORD above the int range from turning into a negative width
    // or height in the window arithmetic below.
    const int width = static_cast<int>(std::min<DWORD>(info.Width, 0x7FFFFFFF));
    const int height = static_cast<int>(std::min<DWORD>(info.Height, 0x7FFFFFFF));
    m_nPixelCount = width * height;

    // In colour mode 1 the second and third gains go out as given. In every other mode all three
    // bytes carry the clamped first gain.
    const BYTE gain = static_cast<BYTE>(std::clamp<int>(info.Gain[0], kMinGain, kMaxGain));
    const bool channelGains = m_nColorMode == 1;
    const BYTE gains[3] = {gain, channelGains ? info.Gain[1] : gain,
                           channelGains ? info.Gain[2] : gain};

    // The reduced read-out reads twice the window unless twice the window passes the sensor in
    // both directions; the offsets stay within what the sensor leaves.
    const bool reduced = (info.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;
    const bool skip = reduced && !(2 * width > m_nMaxWidth && 2 * height > m_nMaxHeight);
    const int span = skip ? 2 : 1;
    // On a 4000 x 3000 sensor a reduced 1500 x 1000 window spans 3000 x 2000, which leaves 1000 in
    // both directions, so a requested offset of 1200 becomes 1000. The max with 0 covers a span
    // larger than the sensor.
    const int xLimit = std::max(0, m_nMaxWidth - span * width);
    const int yLimit = std::max(0, m_nMaxHeight - span * height);
    int x = static_cast<int>(std::min<DWORD>(info.HOff, static_cast<DWORD>(xLimit)));
    int y = static_cast<int>(std::min<DWORD>(info.VOff, static_cast<DWORD>(yLimit)));
    // Centring overrides the requested offsets and puts half of the free range before the window:
    // a limit of 1000 gives an offset of 500.
    if (m_bOffCenter) {
        x = xLimit / 2;
        y = yLimit / 2;
    }
    // The stored record keeps the offsets really sent, while its size and gains stay as the caller
    // gave them.
    m_CapInfo.HOff = static_cast<DWORD>(x);
    m_CapInfo.VOff = static_cast<DWORD>(y);

    BYTE* block = m_Template.data();
    protocol::PutU32(block, kHeightOffset, info.Height);
    // Each 16-bit sample takes two bytes, so a width of 1920 is written as 3840.
    protocol::PutU32(block, kLineBytesOffset, 2 * info.Width);
    protocol::PutU32(block, kXOffset, static_cast<uint32_t>(x));
    protocol::PutU32(block, kYOffset, static_cast<uint32_t>(y));
    protocol::PutU32(block, kExposureOffset, info.Exposure);
    std::copy(gains, gains + 3, block + kGainOffset);
    block[kFlagsOffset] = info.Control;
    // Reserved[1] to Reserved[3] go to template bytes 41 to 43; Reserved[0] is not copied.
    std::copy(info.Reserved + 1, info.Reserved + 1 + kSettingBytes, block + kSettingBytesOffset);
    // The command has no payload of its own, so the template must be complete before this call.
    SendCommand(kSendOnly, kKeepTemplate, protocol::kCodeApply, nullptr, 0);
}

// Both exposure conversions depend on the current output width, so a converted value has to be
// worked out again after the width changes.
int CQMNewChip::ExposureFromTime(int microseconds)
{
    return models::NewChipExposureFromTime(microseconds, m_nOutWidth);
}

int CQMNewChip::ExposureToTime(int lines)
{
    return models::NewChipExposureToTime(lines, m_nOutWidth);
}

// This setter and the ones below refuse with kNotSupported and neither store nor send anything.
int CQMNewChip::SetSpeedMode(int /*mode*/)
{
    return kNotSupported;
}

int CQMNewChip::SetExpouseDelayTime(int /*value*/)
{
    return kNotSupported;
}

int CQMNewChip::SetSensorRdMode(int /*mode*/)
{
    return kNotSupported;
}

int CQMNewChip::SetHBlank(int /*value*/)
{
    return kNotSupported;
}

int CQMNewChip::SetVBlank(int /*value*/)
{
    return kNotSupported;
}

int CQMNewChip::Write_Register(const WORD* /*registers*/, const WORD* /*values*/, int /*count*/,
                               int /*flag*/)
{
    return kNotSupported;
}
