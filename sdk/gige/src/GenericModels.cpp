// CQMGigECamera and CQMGige_CMOS36C.
#include "GenericModels.h"

#include "CameraFactory.h"
#include "ModelSupport.h"

#include "gigenet/GvcpCodec.h"

#include <algorithm>

namespace netlynx {

using namespace generic;

namespace {

constexpr int kSensorWidth = 752;
constexpr int kSensorHeight = 480;
constexpr DWORD kMonoTypeId = 0x10003601;
constexpr DWORD kColourTypeId = 0x10003600;
constexpr DWORD kRegAcquisition = 0xF0F00614;
constexpr DWORD kTakeControl = 3;
constexpr int kMaxGlobalGain = 63;
constexpr int kColourLowestGain = 16;

// Read-mode bits of the flip modes 0 to 3 and of the zoom modes 0 to 2.
constexpr DWORD kFlipBits[4] = {0, 0x20, 0x10, 0x30};
constexpr DWORD kBinningBits[3] = {0, 0x05, 0x0A};

struct HdrRegister {
    DWORD address;
    DWORD off;
    DWORD on;
};
constexpr HdrRegister kHdrRegisters[] = {
    {kRegHdrConverter, 2, 3},          {kRegHdrPixel, 17, 81},   {kRegHdrReference, 4, 7},
    {kRegHdrSetting1, 0x8040, 0x8071}, {kRegHdrSetting2, 0, 50},
};

} // namespace

CQMGigECamera::CQMGigECamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : CGenericRegisterMap(adapter, record)
{
    m_deviceVersion = models::DeviceVersionClass(record, false);
    m_typeId = kMonoTypeId;
    m_sensorKind = 1;
    m_algorithm.SetSensorKind(1);
    m_colorMode = 1;
    m_maxWidth = kSensorWidth;
    m_maxHeight = kSensorHeight;
    m_rawWidth = kSensorWidth;
    m_rawHeight = kSensorHeight;
    SetOutputSize(kSensorWidth, kSensorHeight);
    m_outputBits = 24;
    m_horizontalMargin = 2;
    m_verticalMargin = 4;
    m_pixelClock = 24.0;
    m_flipInConversion = 1;
    m_monoSmoothing = 2;
    m_frameReadSize = static_cast<DWORD>(kSensorWidth) * kSensorHeight + m_rawMargin;
}

CQMGigECamera::~CQMGigECamera() = default;

// Chip control, the start-up value and the strobe in one request; then the sensor's own
// automatics off.
int CQMGigECamera::ApplyStartupRegisters()
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const DWORD addresses[3] = {kRegChipControl, kRegStartupValue, kRegStrobe};
    const DWORD values[3] = {kChipControlContinuous, kStartupValue, 1};
    const int result = WriteRegs(addresses, values, 3);
    EnableAE(0);
    EnableAG(0);
    return result;
}

// Takes the control channel from a camera that no host holds; a camera held by another host
// answers with its privilege value and is left as it is.
int CQMGigECamera::OpenControl()
{
    if (m_adapter == nullptr) {
        return kNoAdapter;
    }
    if (m_control) {
        return kOk;
    }
    DWORD privilege = 0;
    if (ReadRegTwice(gigenet::kRegControlPrivilege, &privilege) != kOk) {
        return kFailed;
    }
    if (privilege != 0) {
        return static_cast<int>(privilege);
    }
    const int taken = WriteRegTwice(gigenet::kRegControlPrivilege, kTakeControl);
    m_control = taken == kOk;
    const int acquisitionOff = WriteReg(kRegAcquisition, 0);
    return taken == kOk ? acquisitionOff : taken | acquisitionOff;
}

// The stored settings again at the stream start, the HDR switch last.
int CQMGigECamera::ReapplySettings()
{
    ReapplySensorSettings();
    return HDR_Enable(m_hdrSwitch);
}

void CQMGigECamera::ReapplySensorSettings()
{
    SetGain_A(m_globalGain);
    SetResolution(m_rawWidth, m_rawHeight);
    SetSpeedMode(m_speedMode);
    SetOffsetH(m_horizontalOffset);
    SetOffsetV(m_verticalOffset);
}

int CQMGigECamera::SetExposure(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_exposure = value;
    WriteReg(kRegExposure, static_cast<DWORD>(ExposureToRegister(value)));
    return kOk;
}

int CQMGigECamera::SetGainR(int /*gain*/)
{
    return GuardedNotSupported();
}

int CQMGigECamera::SetGainG(int /*gain*/)
{
    return GuardedNotSupported();
}

int CQMGigECamera::SetGainB(int /*gain*/)
{
    return GuardedNotSupported();
}

int CQMGigECamera::SetGain_A(int gain)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_globalGain = std::clamp(gain, m_lowestGlobalGain, kMaxGlobalGain);
    return WriteReg(kRegGlobalGain, static_cast<DWORD>(m_globalGain));
}

// The flip in the sensor: the read mode carries the flip bits and the binning bits of the
// stored zoom mode.
int CQMGigECamera::SetFlipMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (mode < 0 || mode > 5 || m_zoomMode < 0 || m_zoomMode > 2) {
        return kOutOfRange;
    }
    const bool wasStreaming = PauseStream();
    m_flipMode = mode;
    const DWORD flipBits = mode <= 3 ? kFlipBits[mode] : 0;
    const int result = WriteReg(kRegReadMode, kReadModeBase + flipBits + kBinningBits[m_zoomMode]);
    ResizeDisplay(m_outputWidth, m_outputHeight, m_outputBits, DisplayWindow());
    ResumeStream(wasStreaming);
    return result;
}

int CQMGigECamera::SetZoomMode(int mode)
{
    return NotSupported(mode);
}

// The sensor's HDR: five registers switched together, without stopping the stream.
int CQMGigECamera::HDR_Enable(int flag)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (flag != 0 && flag != 1) {
        return kOutOfRange;
    }
    m_hdrSwitch = flag;
    int result = kOk;
    for (const HdrRegister& reg : kHdrRegisters) {
        result |= WriteReg(reg.address, flag == 1 ? reg.on : reg.off);
    }
    return result;
}

CQMGige_CMOS36C::CQMGige_CMOS36C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigECamera(adapter, record)
{
    m_typeId = kColourTypeId;
    m_sensorKind = 0;
    m_algorithm.SetSensorKind(0);
    m_colorMode = 0;
    m_lowestGlobalGain = kColourLowestGain;
    m_algorithm.SetDemosaicPhase(2);
    m_algorithm.SetStatisticsPhase(2);
    m_algorithm.LoadWhiteBalance();
}

CQMGige_CMOS36C::~CQMGige_CMOS36C() = default;

// The colour variant writes its HDR switch only when asked.
int CQMGige_CMOS36C::ReapplySettings()
{
    ReapplySensorSettings();
    return kOk;
}

namespace models {

void RegisterGenericModels()
{
    RegisterModelClass(kMonoTypeId, &MakeCamera<CQMGigECamera>);
    RegisterModelClass(kColourTypeId, &MakeCamera<CQMGige_CMOS36C>);
}

} // namespace models

} // namespace netlynx
