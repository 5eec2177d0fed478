// The exports of auto exposure and white balance: each looks the camera up (1 for an unknown
// handle) and calls the device object's operation. A null callback switches the callback off.
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

using namespace pixlynx::library;

// Passes auto exposure and white balance requests to the device object and returns its code. Calls
// that carry a callback go through WithCamera, because Forward counts function pointers and
// contexts as pointers and would answer a null one with -1, so a callback could not be switched
// off. Calls with plain numbers use Forward. The unnamed integer of the on/off calls is accepted
// and dropped.
PIXLYNX_API int WINAPI QM_SetDoAE(HANDLE camera, int on, int /*ignored*/, AutoAdjustDoneProc done,
                                  void* context)
{
    return WithCamera(camera,
                      [&](CBaseDevice& device) { return device.SetDoAE(on, done, context); });
}

PIXLYNX_API int WINAPI QM_SetDoAWB(HANDLE camera, int on, int /*ignored*/, AutoAdjustDoneProc done,
                                   void* context)
{
    return WithCamera(camera,
                      [&](CBaseDevice& device) { return device.SetDoAWB(on, done, context); });
}

PIXLYNX_API int WINAPI QM_SetDoAEInRegion(HANDLE camera, int on, int /*ignored*/,
                                          AutoAdjustDoneProc done, void* context, int x1, int y1,
                                          int x2, int y2)
{
    // The corners are passed on in the order x1, y1, x2, y2 and are neither sorted nor clipped
    // here, so the device object receives exactly what the host gave.
    return WithCamera(camera, [&](CBaseDevice& device) {
        return device.SetDoAEInRegion(on, done, context, x1, y1, x2, y2);
    });
}

PIXLYNX_API int WINAPI QM_SetDoAWBInRegion(HANDLE camera, int on, int /*ignored*/,
                                           AutoAdjustDoneProc done, void* context, int x1, int y1,
                                           int x2, int y2)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        return device.SetDoAWBInRegion(on, done, context, x1, y1, x2, y2);
    });
}

PIXLYNX_API int WINAPI QM_AEParam(HANDLE camera, int flag, int level, AutoAdjustDoneProc done,
                                  void* context)
{
    return WithCamera(
        camera, [&](CBaseDevice& device) { return device.AEParam(flag, level, done, context); });
}

PIXLYNX_API int WINAPI QM_SetAELevel(HANDLE camera, int level)
{
    return Forward(camera, &CBaseDevice::SetAELevel, level);
}

PIXLYNX_API int WINAPI QM_SetAELightParam(HANDLE camera, int upper, int lower, int frequency)
{
    return Forward(camera, &CBaseDevice::SetAELightParam, upper, lower, frequency);
}

// range: four 32-bit words; -1 when it is null.
PIXLYNX_API int WINAPI QM_SetAWB_Range(HANDLE camera, void* range)
{
    // The untyped pointer is read as DWORD words, so the host's memory must be aligned for them. A
    // null range gets past this lambda and is left to SetAWB_Range to answer.
    return WithCamera(camera, [&](CBaseDevice& device) {
        return device.SetAWB_Range(static_cast<const DWORD*>(range));
    });
}

PIXLYNX_API int WINAPI QM_SetAWB_RangeDecorated(HANDLE camera, void* range)
    __attribute__((alias("QM_SetAWB_Range")));

PIXLYNX_API int WINAPI QM_SetAeTargetLight(HANDLE camera, int value)
{
    // An integer argument is not subject to the null test, so 0 is passed on like other values.
    return Forward(camera, &CBaseDevice::SetAeTargetLight, value);
}
