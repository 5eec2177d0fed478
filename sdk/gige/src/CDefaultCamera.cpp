// CDefaultCamera: start-up values and its own operations of the generic register map.
#include "CDefaultCamera.h"

namespace netlynx {

using namespace generic;

namespace {

constexpr int kSensorSize = 4096;
constexpr double kPixelClock = 24.0;

} // namespace

CDefaultCamera::CDefaultCamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : CGenericRegisterMap(adapter, record)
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

int CDefaultCamera::SetExposure(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_exposure = value;
    WriteReg(kRegExposure, static_cast<DWORD>(value));
    return kOk;
}

// The colour gains store nothing; a successful write answers 0 (a host reads 17 as a camera
// without colour gains).
int CDefaultCamera::WriteColourGain(DWORD address, int gain)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    return WriteReg(address, static_cast<DWORD>(gain)) == kOk ? kOk : kFailed;
}

int CDefaultCamera::SetGainR(int gain)
{
    return WriteColourGain(kRegGlobalGain, gain);
}

int CDefaultCamera::SetGainG(int gain)
{
    return WriteColourGain(kRegHdrReference, gain);
}

int CDefaultCamera::SetGainB(int gain)
{
    return WriteColourGain(kRegHdrReference, gain);
}

int CDefaultCamera::SetGain_A(int gain)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_globalGain = gain;
    return WriteReg(kRegGlobalGain, static_cast<DWORD>(gain));
}

// A software flip; the demosaic phase follows the sensor's phase 3 (mirror 4, upside down 2,
// both 1, no flip 3), so that the colours stay where they are at flip 0.
int CDefaultCamera::SetFlipMode(int mode)
{
    return SetSoftwareFlip(mode, {3, 4, 2, 1, 3, 3});
}

// Binning in the camera: full (code 0), half (1) or quarter (3) in both directions.
int CDefaultCamera::SetZoomMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    static constexpr DWORD kCodeOfZoom[3] = {0, 1, 3};
    if (mode < 0 || mode > 2) {
        ResumeStream(wasStreaming);
        return kOutOfRange;
    }
    const int width = m_rawWidth;
    const int height = m_rawHeight;
    const int outputWidth = mode == 0 ? width : mode == 1 ? (width + 1) / 2 : (width + 3) / 4;
    const int outputHeight = mode == 0 ? height : mode == 1 ? (height + 1) / 2 : (height + 3) / 4;
    SetOutputSize(outputWidth, outputHeight);
    ResizeDisplay(outputWidth, outputHeight, m_outputBits, DisplayWindow());
    m_zoomMode = mode;
    const int result =
        WriteReg(kRegBinningH, kCodeOfZoom[mode]) | WriteReg(kRegBinningV, kCodeOfZoom[mode]);
    ResumeStream(wasStreaming);
    return result;
}

} // namespace netlynx
