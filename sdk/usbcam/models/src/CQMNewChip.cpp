// CQMNewChip: buffers, source format and exposure conversion of the 16-bit sensor camera.
#include "models/CQMNewChip.h"

#include "models/ExposureConversions.h"

#include "pipeline/CalibrationFiles.h"

using namespace pixlynx::device;
namespace models = pixlynx::models;

namespace {

constexpr int kSampleBits = 16;
constexpr int kMaxGain = 63;
constexpr int kMinGain = 50;
// The output and crop buffers hold a 48-bit picture of the whole sensor.
constexpr int kPictureBytesPerPixel = 6;

} // namespace

CQMNewChip::CQMNewChip()
{
    m_nBitsPerSample = kSampleBits;
    m_nMaxGain = kMaxGain;
    m_nMinGain = kMinGain;
}

CQMNewChip::~CQMNewChip() = default;

pixlynx::models::SixteenBitLayout CQMNewChip::BufferLayout()
{
    return {{&m_SpareRaw,
             &m_OutputRgb,
             nullptr,
             {&m_RotationBuffers[0], &m_RotationBuffers[1], &m_RotationBuffers[2]}},
            &m_CropBuffer,
            m_nMaxWidth,
            m_nMaxHeight,
            kPictureBytesPerPixel,
            kPictureBytesPerPixel};
}

int CQMNewChip::AllocFrameBuffers()
{
    std::lock_guard lock(FrameLock());
    models::ResetGainTables(m_GainTables);
    int result = models::AllocSixteenBitBuffers(BufferLayout());
    if (result != kOk) {
        return result;
    }
    const size_t pixels =
        static_cast<size_t>(m_nMaxWidth) * (static_cast<size_t>(m_nMaxHeight) + 2);
    result = m_Exposure.AllocateAEBuffer(2 * pixels);
    if (result != kOk) {
        return result;
    }
    const size_t entries = kPictureBytesPerPixel * pixels;
    return models::BuildSixteenBitTables(
        m_Tables, {entries, entries, 3 * pixels,
                   pixlynx::pipeline::CalibrationFilePath(m_nDeviceType,
                                                          pixlynx::pipeline::kLightAvgFileTail)});
}

int CQMNewChip::ResizeFrameBuffers(int width, int height)
{
    std::lock_guard lock(FrameLock());
    return models::ResizeSixteenBitBuffers(BufferLayout(), width, height);
}

int CQMNewChip::SetSourceFormat(void* format)
{
    m_pSourceFormat = format;
    return kOk;
}

int CQMNewChip::ExposureFromTime(int microseconds)
{
    return models::NewChipExposureFromTime(microseconds, m_nOutWidth);
}

int CQMNewChip::ExposureToTime(int lines)
{
    return models::NewChipExposureToTime(lines, m_nOutWidth);
}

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
