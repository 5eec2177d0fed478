// CBaseDevice: the operations the base camera does not support; model classes implement them.
#include "device/CBaseDevice.h"

using namespace pixlynx::device;

// Answers each operation here with kNotSupported and does nothing else: arguments are ignored, no
// member changes and nothing is sent to the camera. Output pointers, as in GetGolbalGain or
// GetAELight, are not written, so the caller's variable keeps its earlier value. A caller
// therefore has to look at the return code before it uses a result.
int CBaseDevice::SetTriggerDelayTime(int)
{
    return kNotSupported;
}
int CBaseDevice::SetTriggerSource(int)
{
    return kNotSupported;
}
int CBaseDevice::SetTriggerSourceTime(int)
{
    return kNotSupported;
}
int CBaseDevice::SetTriggerCheckSignalTime(int)
{
    return kNotSupported;
}
int CBaseDevice::SetEliminationBuffetingTime(int)
{
    return kNotSupported;
}
int CBaseDevice::SetGolbalGain(int)
{
    return kNotSupported;
}
int CBaseDevice::GetGolbalGain(int*)
{
    return kNotSupported;
}
int CBaseDevice::SetGainAll(int)
{
    return kNotSupported;
}
int CBaseDevice::GetGainAll(int*)
{
    return kNotSupported;
}
int CBaseDevice::SetHDRValue(int)
{
    return kNotSupported;
}
int CBaseDevice::SetSourceFormat(void*)
{
    return kNotSupported;
}
int CBaseDevice::SetHardwareLight(int)
{
    return kNotSupported;
}
int CBaseDevice::SetHardwareFreeze(int)
{
    return kNotSupported;
}
int CBaseDevice::SetHardwareContrast(int)
{
    return kNotSupported;
}
int CBaseDevice::SetFps(int)
{
    return kNotSupported;
}
int CBaseDevice::SetSensorRegister(int, int)
{
    return kNotSupported;
}
int CBaseDevice::SetCustomIO(int)
{
    return kNotSupported;
}
int CBaseDevice::SetCameraLED(int, int)
{
    return kNotSupported;
}
int CBaseDevice::SetSensorOption(int, int)
{
    return kNotSupported;
}
int CBaseDevice::SetLightAVGTopButton(int, int)
{
    return kNotSupported;
}
int CBaseDevice::SetMaxAE_Exposure(int)
{
    return kNotSupported;
}
int CBaseDevice::SetAELight(int)
{
    return kNotSupported;
}
int CBaseDevice::GetAELight(int*)
{
    return kNotSupported;
}
// Both pointers may be null, since neither is touched; code that overrides this method and writes
// through them needs its own check.
int CBaseDevice::GetBlackGray(int*, int*)
{
    return kNotSupported;
}
