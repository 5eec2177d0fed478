// CDefaultCamera: start-up values and the operations of the generic register map it has.
#include "CDefaultCamera.h"

#include <algorithm>

namespace netlynx {

namespace {

constexpr int kSensorSize = 4096;
constexpr double kPixelClock = 24.0;
constexpr DWORD kRegStreamSetup = 0xF0000200;
constexpr DWORD kStreamSetupValue = 0x3D5;
constexpr DWORD kRegExposure = 0xF00000B0;
constexpr DWORD kRegReadMode = 0xF00000D0;
constexpr DWORD kRegRegionWidth = 0xF0000040;
constexpr DWORD kRegRegionHeight = 0xF0000030;
constexpr DWORD kReadModeBinningMask = 0xC;
constexpr DWORD kBinningHalf = 0x4;
constexpr DWORD kBinningQuarter = 0x8;

} // namespace

CDefaultCamera::CDefaultCamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : IGigECamera(adapter, record)
{
    m_typeId = 0;
    m_deviceVersion = 0;
    m_sensorKind = 0;
    m_algorithm.SetSensorKind(0);
    m_maxWidth = kSensorSize;
    m_maxHeight = kSensorSize;
    m_pixelClock = kPixelClock;
    m_rawWidth = kSensorSize;
    m_rawHeight = kSensorSize;
    SetOutputSize(kSensorSize, kSensorSize);
    m_colorMode = 3;
    m_outputBits = 8;
    m_frameReadSize = static_cast<DWORD>(kSensorSize) * kSensorSize + m_rawMargin;
}

CDefaultCamera::~CDefaultCamera() = default;

int CDefaultCamera::ApplyStartupRegisters()
{
    return CheckControl();
}

int CDefaultCamera::StartStream()
{
    return StartPlainStream();
}

int CDefaultCamera::BeforeAddStream()
{
    return WriteReg(kRegStreamSetup, kStreamSetupValue);
}

// The generic map answers -1 where another model would say why it cannot.
int CDefaultCamera::IPConfig(int value)
{
    if (CheckControl() != kOk) {
        return kFailed;
    }
    return IGigECamera::IPConfig(value);
}

int CDefaultCamera::SetExposure(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_exposure = value;
    WriteReg(kRegExposure, static_cast<DWORD>(value));
    return kOk;
}

// The region, clamped to the sensor and rounded down to even; the read mode's binning bits
// give the output size. The height write's result.
int CDefaultCamera::SetResolution(int width, int height)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    width = std::clamp(width, 0, m_maxWidth);
    height = std::clamp(height, 0, m_maxHeight);
    const bool wasStreaming = PauseStream();
    const int regionWidth = width & ~1;
    const int regionHeight = height & ~1;
    DWORD readMode = 0;
    if (ReadReg(kRegReadMode, &readMode) != kOk) {
        readMode = 0;
    }
    int outputWidth = regionWidth;
    int outputHeight = regionHeight;
    if ((readMode & kReadModeBinningMask) == kBinningHalf) {
        outputWidth = width / 2;
        outputHeight = height / 2;
    } else if ((readMode & kReadModeBinningMask) == kBinningQuarter) {
        outputWidth = (regionWidth + 3) / 4;
        outputHeight = (regionHeight + 3) / 4;
    }
    m_rawWidth = regionWidth;
    m_rawHeight = regionHeight;
    m_rawFrameBytes = regionWidth * regionHeight;
    SetOutputSize(outputWidth, outputHeight);
    WriteRegTwice(kRegRegionWidth, static_cast<DWORD>(regionWidth));
    const int result = WriteRegTwice(kRegRegionHeight, static_cast<DWORD>(regionHeight));
    ResizeDisplay(outputWidth, outputHeight, m_outputBits, DisplayWindow());
    ResumeStream(wasStreaming);
    SetExposure(m_exposure);
    return result;
}

} // namespace netlynx
