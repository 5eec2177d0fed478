// The exports of operations that only some camera models implement: each forwards to the
// device object's operation, whose base form answers 10.
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

using namespace pixlynx::library;

PIXLYNX_API int WINAPI QM_SetTriggerDelayTime(HANDLE camera, int value)
{
    // Forward finds the camera by its handle and calls the named member with the remaining
    // arguments. A model that overrides the operation answers for itself; the base camera answers
    // 10, for example for a delay of 5.
    return Forward(camera, &CBaseDevice::SetTriggerDelayTime, value);
}

PIXLYNX_API int WINAPI QM_SetCustomIO(HANDLE camera, int value)
{
    // The value is passed on as it came; no range is checked at this level, here or in the other
    // setters of this file.
    return Forward(camera, &CBaseDevice::SetCustomIO, value);
}

PIXLYNX_API int WINAPI QM_SetTriggerSource(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetTriggerSource, value);
}

PIXLYNX_API int WINAPI QM_SetTriggerSourceTime(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetTriggerSourceTime, value);
}

PIXLYNX_API int WINAPI QM_SetTriggerCheckSignalTime(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetTriggerCheckSignalTime, value);
}

PIXLYNX_API int WINAPI QM_SetEliminationBuffetingTime(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetEliminationBuffetingTime, value);
}

PIXLYNX_API int WINAPI QM_SetGolbalGain(HANDLE camera, int value)
{
    // The spelling is part of the exported name, so correcting it would break hosts that link to
    // it.
    return Forward(camera, &CBaseDevice::SetGolbalGain, value);
}

PIXLYNX_API int WINAPI QM_SetGainAll(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetGainAll, value);
}

PIXLYNX_API int WINAPI QM_GetGainAll(HANDLE camera, int* value)
{
    // The result comes back through the pointer, and the return value carries only the code.
    return Forward(camera, &CBaseDevice::GetGainAll, value);
}

PIXLYNX_API int WINAPI QM_SetHDRValue(HANDLE camera, int value)
{
    // Sets a value, unlike QM_SetHDR among the capture settings, which takes a flag and needs the
    // camera's buffers.
    return Forward(camera, &CBaseDevice::SetHDRValue, value);
}

PIXLYNX_API int WINAPI QM_SetMaxAE_Exposure(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetMaxAE_Exposure, value);
}

PIXLYNX_API int WINAPI QM_SetAELight(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetAELight, value);
}

PIXLYNX_API int WINAPI QM_GetAELight(HANDLE camera, int* value)
{
    return Forward(camera, &CBaseDevice::GetAELight, value);
}

PIXLYNX_API int WINAPI QM_SetCameraLED(HANDLE camera, int a, int b)
{
    // Both numbers are passed on by position, so their order must match the device operation;
    // swapping two ints would still compile.
    return Forward(camera, &CBaseDevice::SetCameraLED, a, b);
}

PIXLYNX_API int WINAPI QM_SetLightAVGTopButton(HANDLE camera, int a, int b)
{
    return Forward(camera, &CBaseDevice::SetLightAVGTopButton, a, b);
}

PIXLYNX_API int WINAPI QM_SetSourceFormat(HANDLE camera, void* format)
{
    // The format stays an untyped pointer all the way to the device operation, so the compiler
    // cannot check what the host passes.
    return Forward(camera, &CBaseDevice::SetSourceFormat, format);
}

PIXLYNX_API int WINAPI QM_SetFps(HANDLE camera, int value)
{
    // The base camera answers 10 even for an ordinary rate such as 30, so a host can tell an
    // unsupported call from a successful one.
    return Forward(camera, &CBaseDevice::SetFps, value);
}

PIXLYNX_API int WINAPI QM_SetHardwareLight(HANDLE camera, int flag)
{
    return Forward(camera, &CBaseDevice::SetHardwareLight, flag);
}

PIXLYNX_API int WINAPI QM_SetHardwareFreeze(HANDLE camera, int flag)
{
    return Forward(camera, &CBaseDevice::SetHardwareFreeze, flag);
}

PIXLYNX_API int WINAPI QM_SetHardwareContrast(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetHardwareContrast, value);
}

PIXLYNX_API int WINAPI QM_GetBlackGray(HANDLE camera, int* value1, int* value2)
{
    // One call fills two results, so the host must supply both pointers.
    return Forward(camera, &CBaseDevice::GetBlackGray, value1, value2);
}
