// The exports of the pixel pipeline: colour and tone settings, the flat field, bad points and
// stripe erasure (auto exposure and white balance: ExposureExports.cpp). Each forwards to one
// operation of the device object, whose tables are its own.
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

using namespace pixlynx::library;
using pixlynx::pipeline::MatrixCoefficient;

namespace {

// Shared by the six matrix setters below, which differ only in the coefficient they name.
int SetCoefficient(HANDLE camera, MatrixCoefficient which, int value)
{
    return Forward(camera, &CBaseDevice::SetMatrixCoefficient, which, value);
}

} // namespace

// Height comes before width here, while QM_GetNewCalibrationRawFrame takes width first. All of
// them are plain ints passed by position, so a swap would compile without a warning.
PIXLYNX_API int WINAPI QM_RawFrameToRgb(HANDLE camera, int height, int width, int reserved1,
                                        int reserved2, BYTE* raw, BYTE* rgb)
{
    // Goes through the form that needs the camera's buffers, unlike the tone settings below, which
    // are accepted without them.
    return ForwardWithBuffers(camera, &CBaseDevice::RawFrameToRgb, height, width, reserved1,
                              reserved2, raw, rgb);
}

PIXLYNX_API int WINAPI QM_GetNewCalibrationRawFrame(HANDLE camera, int width, int height, int r1,
                                                    int r2, int r3, int r4, BYTE* source, int level,
                                                    int contrast, BYTE* destination)
{
    // Level and contrast sit between the two image pointers. The argument order must follow the
    // device operation exactly, because the pointers have the same type and could be exchanged
    // unnoticed.
    return ForwardWithBuffers(camera, &CBaseDevice::GetNewCalibrationRawFrame, width, height, r1,
                              r2, r3, r4, source, level, contrast, destination);
}

PIXLYNX_API int WINAPI QM_SetLight(HANDLE camera, int level)
{
    // Needs no buffers, so the level can be set on a camera that opened with code 19.
    return Forward(camera, &CBaseDevice::SetLight, level);
}

PIXLYNX_API int WINAPI QM_GetLight(HANDLE camera, int* level)
{
    // The level is written through the pointer, and the return value is only the code. The other
    // readers in this file work the same way.
    return Forward(camera, &CBaseDevice::GetLight, level);
}

PIXLYNX_API int WINAPI QM_SetContrastValue(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetContrastValue, value);
}

PIXLYNX_API int WINAPI QM_GetContrastValue(HANDLE camera, int* value)
{
    return Forward(camera, &CBaseDevice::GetContrastValue, value);
}

PIXLYNX_API int WINAPI QM_SetGamma(HANDLE camera, int value)
{
    // The value is not limited here; whatever range applies is a matter for the device operation.
    return Forward(camera, &CBaseDevice::SetGamma, value);
}

PIXLYNX_API int WINAPI QM_GetGamma(HANDLE camera, int* value)
{
    return Forward(camera, &CBaseDevice::GetGamma, value);
}

PIXLYNX_API int WINAPI QM_SetSaturation(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetSaturation, value);
}

PIXLYNX_API int WINAPI QM_GetSaturation(HANDLE camera, int* value)
{
    return Forward(camera, &CBaseDevice::GetSaturation, value);
}

PIXLYNX_API int WINAPI QM_SetSharpness(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetSharpness, value);
}

PIXLYNX_API int WINAPI QM_GetSharpness(HANDLE camera, int* value)
{
    return Forward(camera, &CBaseDevice::GetSharpness, value);
}

PIXLYNX_API int WINAPI QM_SetColorAdjust(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetColorAdjust, value);
}

PIXLYNX_API int WINAPI QM_GetColorAdjust(HANDLE camera, int* value)
{
    return Forward(camera, &CBaseDevice::GetColorAdjust, value);
}

PIXLYNX_API int WINAPI QM_SetClearView(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetClearView, value);
}

PIXLYNX_API int WINAPI QM_GetClearViewState(HANDLE camera, int* value)
{
    // The reader's name ends in State while its setter is plain QM_SetClearView; the two still
    // form a pair like the others.
    return Forward(camera, &CBaseDevice::GetClearViewState, value);
}

PIXLYNX_API int WINAPI QM_SetRr(HANDLE camera, int coefficient)
{
    // Changes this one coefficient and names no other, so a host that wants a whole new matrix
    // makes one call for each coefficient.
    return SetCoefficient(camera, MatrixCoefficient::Rr, coefficient);
}

PIXLYNX_API int WINAPI QM_SetRg(HANDLE camera, int coefficient)
{
    return SetCoefficient(camera, MatrixCoefficient::Rg, coefficient);
}

PIXLYNX_API int WINAPI QM_SetGr(HANDLE camera, int coefficient)
{
    return SetCoefficient(camera, MatrixCoefficient::Gr, coefficient);
}

PIXLYNX_API int WINAPI QM_SetGg(HANDLE camera, int coefficient)
{
    return SetCoefficient(camera, MatrixCoefficient::Gg, coefficient);
}

PIXLYNX_API int WINAPI QM_SetBr(HANDLE camera, int coefficient)
{
    return SetCoefficient(camera, MatrixCoefficient::Br, coefficient);
}

PIXLYNX_API int WINAPI QM_SetBg(HANDLE camera, int coefficient)
{
    return SetCoefficient(camera, MatrixCoefficient::Bg, coefficient);
}

PIXLYNX_API int WINAPI QM_SaveParamToIni(HANDLE camera)
{
    // Takes only the handle: what gets saved is the state the device object holds, not anything
    // passed in.
    return Forward(camera, &CBaseDevice::SaveParamToIni);
}

PIXLYNX_API int WINAPI QM_ResetLightAvgTable(HANDLE camera)
{
    // Acts on the table of this camera alone, since each device object has its own.
    return Forward(camera, &CBaseDevice::ResetLightAvgTable);
}

PIXLYNX_API int WINAPI QM_EnableLightAvg(HANDLE camera, int flag)
{
    return Forward(camera, &CBaseDevice::EnableLightAvg, flag);
}

PIXLYNX_API int WINAPI QM_SaveLightAVGTable(HANDLE camera, LPCWSTR fileName)
{
    // The file name is a wide string and is passed on as the host gave it, with no path added
    // here.
    return Forward(camera, &CBaseDevice::SaveLightAVGTable, fileName);
}

PIXLYNX_API int WINAPI QM_LoadLightAVGTable(HANDLE camera, LPCWSTR fileName)
{
    // The counterpart of QM_SaveLightAVGTable; the code of the load operation is handed back
    // unchanged.
    return Forward(camera, &CBaseDevice::LoadLightAVGTable, fileName);
}

PIXLYNX_API int WINAPI QM_PixelCalibration(HANDLE camera)
{
    return Forward(camera, &CBaseDevice::PixelCalibration);
}

PIXLYNX_API int WINAPI QM_PixelCalibrationHard(HANDLE camera)
{
    // A separate device operation from PixelCalibration, not the same one with a flag, so a change
    // to one does not reach the other.
    return Forward(camera, &CBaseDevice::PixelCalibrationHard);
}

PIXLYNX_API int WINAPI QM_SetBadPnt(HANDLE camera, void* points)
{
    // The export takes an untyped pointer, but the device reads SHORT values, so the host's memory
    // must be aligned and laid out for them.
    return Forward(camera, &CBaseDevice::SetBadPnt, static_cast<const SHORT*>(points));
}

PIXLYNX_API int WINAPI QM_GetBadPnt(HANDLE camera, void* points)
{
    // The cast drops no const here because the device writes into the host's array. The export
    // takes no size, so the host must provide enough room beforehand.
    return Forward(camera, &CBaseDevice::GetBadPnt, static_cast<SHORT*>(points));
}

PIXLYNX_API int WINAPI QM_SetBadPntValue(HANDLE camera, int threshold)
{
    // Sets only the threshold; the list of points itself goes through QM_SetBadPnt.
    return Forward(camera, &CBaseDevice::SetBadPntValue, threshold);
}

PIXLYNX_API int WINAPI QM_ErasureStripe(HANDLE camera)
{
    return Forward(camera, &CBaseDevice::ErasureStripe);
}

PIXLYNX_API int WINAPI QM_ApplyErasure(HANDLE camera, int flag)
{
    // Takes a flag, whereas QM_ErasureStripe takes none; they are two separate operations of the
    // device.
    return Forward(camera, &CBaseDevice::ApplyErasure, flag);
}
