// CQM500C_FPGA: construction, blanking, row timing, opening and the colour section.
#include "models/CQM500C_FPGA.h"

#include "device/DeviceInterfaces.h"
#include "pipeline/SensorColorFile.h"
#include "protocol/FpgaBlocks.h"

#include <algorithm>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// The family root's matrix, which the colour file's values (or defaults) then replace.
constexpr pixlynx::pipeline::SensorColorParams kRootMatrix{382, -139, 25, 390, -49, -26, 10};
// This class converts exposure at one fixed clock, while the family root picks 12, 24 or 48 by the
// speed mode.
constexpr double kClocksPerMicrosecond = 48.0;
constexpr int kMaxRows = 65535;

} // namespace

CQM500C_FPGA::CQM500C_FPGA()
{
    m_nHBlankDefault = m_nHBlank = 0;
    m_nVBlankDefault = m_nVBlank = kVBlankDefault;
    m_nMinHBlank = 0;
    m_nMinVBlank = kMinVBlank500;
    m_nColumnBase = kColumnBase500;
    m_nRowBase = kRowBase500;
    // The argument is the distance from the current contrast to kContrast, not kContrast itself.
    m_ColorTone.AdjustContrast(kContrast - m_ColorTone.Contrast());
    m_ColorTone.SetParams(kRootMatrix);
    CQM500C_FPGA::LoadParamFromIni();
}

CQM500C_FPGA::~CQM500C_FPGA() = default;

int CQM500C_FPGA::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    // Nothing is sent to the camera until opening and preparing have both succeeded; a failure is
    // passed on unchanged.
    if (int result = OpenAndPrepare(handle, cameraIndex, info); result != kOk) {
        return result;
    }
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
    const WORD registers[2] = {protocol::kFpgaRegHBlank, protocol::kFpgaRegVBlank};
    const WORD values[2] = {static_cast<WORD>(m_nHBlank), static_cast<WORD>(m_nVBlank)};
    Write_Register(registers, values, 2, 1);
    m_bFirstApply = TRUE;
    SetTriggerMode(0);
    LoadAWBPreset();
    return SetCapInfo(m_hDevice, info);
}

void CQM500C_FPGA::ReopenSequence()
{
    RestoreGains();
}

double CQM500C_FPGA::LineClocks() const
{
    return m_nOutWidth + 2.0 * std::max(m_nHBlank, CQM500cfDevice::kMinLineBlank);
}

// Turns a time into rows, rounded to the nearest and held to 1 to 65535. With 2400 clocks a line,
// 1000 microseconds are 48000 clocks, which gives 20 rows. A negative time counts as 0 and still
// yields 1 row.
int CQM500C_FPGA::ExposureFromTime(int microseconds)
{
    // In doubles: the product of a long time with 48 does not wrap.
    const double rows = std::max(microseconds, 0) * kClocksPerMicrosecond / LineClocks() + 0.5;
    return static_cast<int>(std::clamp(rows, 1.0, static_cast<double>(kMaxRows)));
}

int CQM500C_FPGA::ExposureToTime(int lines)
{
    const double time = LineClocks() * std::max(lines, 0) / kClocksPerMicrosecond + 0.5;
    // The limit is applied while the value is still a double, because converting a double beyond
    // the int range is undefined.
    return static_cast<int>(std::min(time, 2147483647.0));
}

int CQM500C_FPGA::LoadParamFromIni()
{
    return CQM500cfDevice::LoadParamFromIni();
}

int CQM500C_FPGA::SaveParamToIni()
{
    return CQM500cfDevice::SaveParamToIni();
}
