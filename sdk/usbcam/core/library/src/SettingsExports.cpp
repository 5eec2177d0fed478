// The exports of the capture settings: each forwards to the device object's operation. The
// setters need the camera's buffers (19 without them), except where a model takes its settings
// without any; the readers do not.
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

using namespace pixlynx::library;

PIXLYNX_API int WINAPI QM_SetCapInfo(HANDLE camera, CapInfo* info)
{
    // The lambda runs only once the camera has been found and accepted for settings, so a base
    // camera without buffers answers 19 before info is looked at.
    return WithSettings(camera, [&](CBaseDevice& device) {
        // The driver handle is read at the time of the call and not stored, because it is 0 while
        // the camera is unplugged and may differ after a reopening.
        return AnyNull(info) ? kBadArgument : device.SetCapInfo(device.GetDriverHandle(), info);
    });
}

PIXLYNX_API int WINAPI QM_GetCapInfo(HANDLE camera, CapInfo* info)
{
    // Reading needs no buffers, so the settings can be queried on a camera whose setters answer
    // 19.
    return WithCamera(camera, [&](CBaseDevice& device) {
        return AnyNull(info) ? kBadArgument : device.GetCapInfo(device.GetDriverHandle(), info);
    });
}

PIXLYNX_API int WINAPI QM_SetParamColor(HANDLE camera, int format)
{
    // ForwardWithBuffers adds the buffer check to the plain Forward: without buffers the device
    // operation is not called and the host gets 19.
    return ForwardWithBuffers(camera, &CBaseDevice::SetParamColor, format);
}

PIXLYNX_API int WINAPI QM_SetParamFlip(HANDLE camera, int mode)
{
    // For a camera that opened without buffers even a plain value such as 4 gets 19.
    return ForwardWithBuffers(camera, &CBaseDevice::SetParamFlip, mode);
}

PIXLYNX_API int WINAPI QM_SetExpouseUnit(HANDLE camera, int unit)
{
    return Forward(camera, &CBaseDevice::SetExpouseUnit, unit);
}

PIXLYNX_API int WINAPI QM_SetZoomMode(HANDLE camera, int mode)
{
    return ForwardWithBuffers(camera, &CBaseDevice::SetZoomMode, mode);
}

PIXLYNX_API int WINAPI QM_SetHBlank(HANDLE camera, int value)
{
    // Uses the same entry as QM_SetCapInfo, not ForwardWithBuffers, as do the vertical blank,
    // speed, exposure delay and sensor read mode setters. A new setter has to pick the entry that
    // fits it.
    return WithSettings(camera, [&](CBaseDevice& device) { return device.SetHBlank(value); });
}

PIXLYNX_API int WINAPI QM_SetVBlank(HANDLE camera, int value)
{
    return WithSettings(camera, [&](CBaseDevice& device) { return device.SetVBlank(value); });
}

PIXLYNX_API int WINAPI QM_SetSpeedMode(HANDLE camera, int mode)
{
    return WithSettings(camera, [&](CBaseDevice& device) { return device.SetSpeedMode(mode); });
}

PIXLYNX_API int WINAPI QM_SetHDR(HANDLE camera, int flag)
{
    return ForwardWithBuffers(camera, &CBaseDevice::SetHDR, flag);
}

PIXLYNX_API int WINAPI QM_SetExpouseDelayTime(HANDLE camera, int value)
{
    return WithSettings(camera,
                        [&](CBaseDevice& device) { return device.SetExpouseDelayTime(value); });
}

PIXLYNX_API int WINAPI QM_SetMCResolution(HANDLE camera, int x, int y, int width, int height)
{
    // The origin comes first, then the size: 0, 0, 64, 64 means a 64 by 64 area at the top of the
    // value range's origin. Four ints of one type give no protection against a wrong order.
    return ForwardWithBuffers(camera, &CBaseDevice::SetMCResolution, x, y, width, height);
}

PIXLYNX_API int WINAPI QM_GetMCResolution(HANDLE camera, int* x, int* y, int* width, int* height)
{
    // Returns the four values in the order the setter takes them, and works without buffers.
    return Forward(camera, &CBaseDevice::GetMCResolution, x, y, width, height);
}

PIXLYNX_API int WINAPI QM_MCResolutionShow(HANDLE camera, int flag)
{
    // Switching the display needs the buffers, while asking for its state below does not.
    return ForwardWithBuffers(camera, &CBaseDevice::MCResolutionShow, flag);
}

PIXLYNX_API int WINAPI QM_IsMCResolutionShow(HANDLE camera, int* flag)
{
    return Forward(camera, &CBaseDevice::IsMCResolutionShow, flag);
}

PIXLYNX_API int WINAPI QM_SetOffCenter(HANDLE camera, int flag)
{
    return ForwardWithBuffers(camera, &CBaseDevice::SetOffCenter, flag);
}

PIXLYNX_API int WINAPI QM_GetOffCenter(HANDLE camera, int* flag)
{
    // Reads the flag without the buffer check that its setter has.
    return Forward(camera, &CBaseDevice::GetOffCenter, flag);
}

PIXLYNX_API int WINAPI QM_SetTriggerMode(HANDLE camera, int mode)
{
    return ForwardWithBuffers(camera, &CBaseDevice::SetTriggerMode, mode);
}

PIXLYNX_API int WINAPI QM_SoftTrigger(HANDLE camera)
{
    // Takes no argument beyond the handle, but still needs the camera's buffers.
    return ForwardWithBuffers(camera, &CBaseDevice::SoftTrigger);
}

PIXLYNX_API int WINAPI QM_CapFastMode(HANDLE camera, int mode)
{
    return ForwardWithBuffers(camera, &CBaseDevice::CapFastMode, mode);
}

PIXLYNX_API int WINAPI QM_SetGainR(HANDLE camera, int gain)
{
    // The three gains are separate device operations, so setting all of them takes three calls,
    // each with its own code.
    return ForwardWithBuffers(camera, &CBaseDevice::SetGainR, gain);
}

PIXLYNX_API int WINAPI QM_SetGainG(HANDLE camera, int gain)
{
    return ForwardWithBuffers(camera, &CBaseDevice::SetGainG, gain);
}

PIXLYNX_API int WINAPI QM_SetGainB(HANDLE camera, int gain)
{
    return ForwardWithBuffers(camera, &CBaseDevice::SetGainB, gain);
}

PIXLYNX_API int WINAPI QM_GetGainR(HANDLE camera, int* gain)
{
    // The gain is returned through the pointer. Like the other readers, this works on a camera
    // without buffers.
    return Forward(camera, &CBaseDevice::GetGainR, gain);
}

PIXLYNX_API int WINAPI QM_GetGainG(HANDLE camera, int* gain)
{
    return Forward(camera, &CBaseDevice::GetGainG, gain);
}

PIXLYNX_API int WINAPI QM_GetGainB(HANDLE camera, int* gain)
{
    return Forward(camera, &CBaseDevice::GetGainB, gain);
}

PIXLYNX_API int WINAPI QM_SetSensorRdMode(HANDLE camera, int mode)
{
    return WithSettings(camera, [&](CBaseDevice& device) { return device.SetSensorRdMode(mode); });
}
