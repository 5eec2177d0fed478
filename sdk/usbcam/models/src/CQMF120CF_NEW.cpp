// CQMF120CF_NEW: opening, trigger and fast mode, vertical blanking, exposure arithmetic and the
// firmware download.
#include "models/CQMF120CF_NEW.h"

#include "device/DeviceHooks.h"
#include "protocol/FpgaBlocks.h"

#include <algorithm>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kOriginX = 3;
constexpr int kOriginY = 6;
constexpr int kMirrorLeftColumns = 1;
constexpr int kF120MaxBlank = 1023;
constexpr int kF120StartClocks = 896;
constexpr int kF120ClocksPerMicrosecond = 48;
constexpr int kF120MaxLines = 65535;
constexpr DWORD kFirstApplySettle = 100;
constexpr WORD kSetup3046Value = 0x0100;

} // namespace

CQMF120CF_NEW::CQMF120CF_NEW()
{
    m_nColumnBase = kOriginX;
    m_nRowBase = kOriginY;
    m_nMirrorLeft = kMirrorLeftColumns;
    m_nVBlankDefault = m_nVBlank = kVBlankBase;
}

int CQMF120CF_NEW::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    ChooseBayerSteps();
    if (int result = OpenAndPrepare(handle, cameraIndex, info); result != kOk) {
        return result;
    }
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, protocol::kFpgaNewWindow, nullptr, 0);
    SetSensorRegister(kRegSetup3046, kSetup3046Value);
    SetSensorRegister(kRegControl, kControlNormal);
    m_bFirstApply = TRUE;
    m_nHBlank = kHBlankBase;
    m_nVBlank = kOpeningVBlank;
    const int applied = SetCapInfo(m_hDevice, info);
    DeviceSleep(kFirstApplySettle);
    const WORD registers[2] = {kRegLineLength, kRegFrameLength};
    const WORD values[2] = {static_cast<WORD>(m_nMaxWidth + kHBlankBase),
                            static_cast<WORD>(m_nReqHeight + kOpeningVBlank)};
    Write_Register(registers, values, 2, 1);
    LoadAWBPreset();
    return applied;
}

int CQMF120CF_NEW::SetTriggerMode(int flag)
{
    return ControlTriggerMode(flag);
}

int CQMF120CF_NEW::CapFastMode(int flag)
{
    return ControlFastMode(flag);
}

int CQMF120CF_NEW::SetVBlank(int value)
{
    std::lock_guard lock(CommandLock());
    m_nVBlank = std::clamp(value, 0, kF120MaxBlank) + kVBlankBase;
    return SetSensorRegister(kRegFrameLength, m_nOutHeight + m_nVBlank);
}

int CQMF120CF_NEW::ExposureToTime(int lines)
{
    const long long line = static_cast<long long>(m_nHBlank) + m_nMaxWidth;
    const long long clocks = std::max(lines, 0) * line + kF120StartClocks;
    return static_cast<int>((2 * clocks + kF120ClocksPerMicrosecond) /
                            (2 * kF120ClocksPerMicrosecond));
}

int CQMF120CF_NEW::ExposureFromTime(int microseconds)
{
    const long long clocks = static_cast<long long>(kF120ClocksPerMicrosecond) * microseconds;
    if (clocks <= kF120StartClocks) {
        return 1;
    }
    const long long line = std::max(1LL, static_cast<long long>(m_nHBlank) + m_nMaxWidth);
    const long long lines = (2 * (clocks - kF120StartClocks) + line) / (2 * line);
    return static_cast<int>(std::clamp<long long>(lines, 1, kF120MaxLines));
}

int CQMF120CF_NEW::UpdateDeviceProgram()
{
    return DownloadFirmware(ByteCounterFirmware());
}

int CQMF120CF_NEW::SetSensorOption(int /*option*/, int /*reserved*/)
{
    return kNotSupported;
}
