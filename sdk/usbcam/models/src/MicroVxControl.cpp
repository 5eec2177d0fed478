// CMicroVX1200C: auto exposure and white balance switches, the command and stream channel,
// trigger, exposure conversions, version, restore and reopen, the hardware white balance.
#include "models/CMicroVX1200C.h"

using namespace pixlynx::device;

int CMicroVX1200C::SetDoAE(int on, AutoAdjustDone done, void* context)
{
    return CQMU31400CII::SetDoAE(on, done, context);
}

int CMicroVX1200C::SetDoAWB(int on, AutoAdjustDone done, void* context)
{
    return CQMU31400CII::SetDoAWB(on, done, context);
}

int CMicroVX1200C::SetAELight(int value)
{
    return CQMU31400CII::SetAELight(value);
}

int CMicroVX1200C::GetAELight(int* value)
{
    return CQMU31400CII::GetAELight(value);
}

void CMicroVX1200C::ApplyReportedStatus(uint32_t /*exposure*/, uint32_t /*balance*/,
                                        uint32_t status, const uint32_t* /*globalGain*/)
{
    m_nStatusWord = status;
}

int CMicroVX1200C::SendCommand(int type, int runState, int code, BYTE* buffer, int size)
{
    return CQMU31400CII::SendCommand(type, runState, code, buffer, size);
}

DWORD CMicroVX1200C::ControlStream(int kind, int value, int a, int b)
{
    return CQMU31400CII::ControlStream(kind, value, a, b);
}

int CMicroVX1200C::SetTriggerMode(int flag)
{
    return CQMU31400CII::SetTriggerMode(flag);
}

int CMicroVX1200C::CapFastMode(int flag)
{
    return CQMU31400CII::CapFastMode(flag);
}

int CMicroVX1200C::SetTriggerDelayTime(int milliseconds)
{
    return CQMU31400CII::SetTriggerDelayTime(milliseconds);
}

int CMicroVX1200C::ExposureFromTime(int microseconds)
{
    return CQMU31400CII::ExposureFromTime(microseconds);
}

int CMicroVX1200C::ExposureToTime(int lines)
{
    return CQMU31400CII::ExposureToTime(lines);
}

int CMicroVX1200C::GetDeviceVertion(char* version)
{
    return CQMU31400CII::GetDeviceVertion(version);
}

int CMicroVX1200C::RestoreGains()
{
    return CQMU31400CII::RestoreGains();
}

int CMicroVX1200C::OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path)
{
    return CQMU31400CII::OnDeviceArrived(instanceId, path);
}

void CMicroVX1200C::WriteColorGains()
{
    CQMU31400CII::WriteColorGains();
}

void CMicroVX1200C::SwitchGainRange(int newMode, int previousMode)
{
    CQMU31400CII::SwitchGainRange(newMode, previousMode);
}

bool CMicroVX1200C::DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit)
{
    return CQMU31400CII::DoHardwareWhiteBalance(rgb, width, height, gainLimit);
}

bool CMicroVX1200C::StreamsFullFrame() const
{
    return (m_nColorMode == kFormatRgb || m_nColorMode == kFormatRaw8) &&
           m_nOutWidth == kReducedWidth;
}

int CMicroVX1200C::StreamWidth() const
{
    return StreamsFullFrame() ? kFullStreamWidth : m_nOutWidth;
}

int CMicroVX1200C::StreamHeight() const
{
    return StreamsFullFrame() ? kFullStreamHeight : m_nOutHeight;
}
