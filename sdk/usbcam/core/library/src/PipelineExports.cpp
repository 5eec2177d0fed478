// The exports of auto exposure and white balance, and of the pixel pipeline: colour and tone
// settings, the flat field, bad points and stripe erasure. The frame conversions and the light
// level forward to the device object; auto exposure, white balance, the colour and tone
// settings and the calibration tables are not part of the library yet and answer 10 for an
// open camera.
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

using namespace pixlynx::library;

PIXLYNX_API int WINAPI QM_RawFrameToRgb(HANDLE camera, int height, int width, int reserved1,
                                        int reserved2, BYTE* raw, BYTE* rgb)
{
    return ForwardWithBuffers(camera, &CBaseDevice::RawFrameToRgb, height, width, reserved1,
                              reserved2, raw, rgb);
}

PIXLYNX_API int WINAPI QM_GetNewCalibrationRawFrame(HANDLE camera, int width, int height, int r1,
                                                    int r2, int r3, int r4, BYTE* source, int level,
                                                    int contrast, BYTE* destination)
{
    return ForwardWithBuffers(camera, &CBaseDevice::GetNewCalibrationRawFrame, width, height, r1,
                              r2, r3, r4, source, level, contrast, destination);
}

PIXLYNX_API int WINAPI QM_SetLight(HANDLE camera, int level)
{
    return Forward(camera, &CBaseDevice::SetLight, level);
}

PIXLYNX_API int WINAPI QM_GetLight(HANDLE camera, int* level)
{
    return Forward(camera, &CBaseDevice::GetLight, level);
}

PIXLYNX_API int WINAPI QM_SetDoAE(HANDLE camera, int /*on*/, int /*ignored*/,
                                  AutoAdjustDoneProc /*done*/, void* /*context*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetDoAWB(HANDLE camera, int /*on*/, int /*ignored*/,
                                   AutoAdjustDoneProc /*done*/, void* /*context*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetDoAEInRegion(HANDLE camera, int /*on*/, int /*ignored*/,
                                          AutoAdjustDoneProc /*done*/, void* /*context*/,
                                          int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetDoAWBInRegion(HANDLE camera, int /*on*/, int /*ignored*/,
                                           AutoAdjustDoneProc /*done*/, void* /*context*/,
                                           int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_AEParam(HANDLE camera, int /*flag*/, int /*level*/,
                                  AutoAdjustDoneProc /*done*/, void* /*context*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetAELevel(HANDLE camera, int /*level*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetAELightParam(HANDLE camera, int /*upper*/, int /*lower*/,
                                          int /*frequency*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetAWB_Range(HANDLE camera, void* /*range*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetAeTargetLight(HANDLE camera, int /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetAWB_RangeDecorated(HANDLE camera, void* range)
    __attribute__((alias("QM_SetAWB_Range")));

PIXLYNX_API int WINAPI QM_SetContrastValue(HANDLE camera, int /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_GetContrastValue(HANDLE camera, int* /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetGamma(HANDLE camera, int /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_GetGamma(HANDLE camera, int* /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetSaturation(HANDLE camera, int /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_GetSaturation(HANDLE camera, int* /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetSharpness(HANDLE camera, int /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_GetSharpness(HANDLE camera, int* /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetColorAdjust(HANDLE camera, int /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_GetColorAdjust(HANDLE camera, int* /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetClearView(HANDLE camera, int /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_GetClearViewState(HANDLE camera, int* /*value*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetRr(HANDLE camera, int /*coefficient*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetRg(HANDLE camera, int /*coefficient*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetGr(HANDLE camera, int /*coefficient*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetGg(HANDLE camera, int /*coefficient*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetBr(HANDLE camera, int /*coefficient*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetBg(HANDLE camera, int /*coefficient*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SaveParamToIni(HANDLE camera)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_ResetLightAvgTable(HANDLE camera)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_EnableLightAvg(HANDLE camera, int /*flag*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SaveLightAVGTable(HANDLE camera, LPCWSTR /*fileName*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_LoadLightAVGTable(HANDLE camera, LPCWSTR /*fileName*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_PixelCalibration(HANDLE camera)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_PixelCalibrationHard(HANDLE camera)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetBadPnt(HANDLE camera, void* /*points*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_GetBadPnt(HANDLE camera, void* /*points*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetBadPntValue(HANDLE camera, int /*threshold*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_ErasureStripe(HANDLE camera)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_ApplyErasure(HANDLE camera, int /*flag*/)
{
    return Unavailable(camera);
}
