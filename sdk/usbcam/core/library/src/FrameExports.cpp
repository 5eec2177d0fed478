// The exports of frames, snapshot files and the focus scan. Each calls one operation of the
// device object (the frame and snapshot exports with its current driver handle); the frame and
// focus-scan calls answer 19 for a camera whose buffers are missing.
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

#include "capture/SnapshotFiles.h"

using namespace pixlynx::library;

namespace {

// Hands frame, snapshot and focus-scan requests to the device object once the camera has been
// found and, for most of them, its buffers are known to exist. WithFrames adds the test for an
// unplugged camera and serves the RGB frame calls; the raw frame, trigger and focus-scan calls do
// without it. Exports that may write files first install the writer's message route.
// QM_FrameToImage stands apart: it saves a frame from the host's memory and needs no camera.
constexpr int kCameraLost = 4;

// Frame requests of a camera that is unplugged answer 4 before anything else.
template <class Operation>
int WithFrames(HANDLE camera, Operation&& operation)
{
    // Runs before the lookup, so it happens even when the handle turns out to be unknown.
    pixlynx::capture::InstallWriterMessageRoute();
    return WithBuffers(camera, [&](CBaseDevice& device) {
        // The tests run in the order handle, buffers, lost: an unplugged camera without buffers is
        // answered with 19, not 4.
        return device.IsLost() ? kCameraLost : operation(device);
    });
}

} // namespace

PIXLYNX_API int WINAPI QM_GetRawFrame(HANDLE camera, BYTE** rawFrame)
{
    // WithBuffers does not ask IsLost, so a request for an unplugged camera still reaches the
    // device object, which decides the answer.
    return WithBuffers(camera, [&](CBaseDevice& device) {
        return device.GetRawFrame(device.GetDriverHandle(), rawFrame);
    });
}

PIXLYNX_API int WINAPI QM_GetRgbFrame(HANDLE camera, BYTE** rawFrame, BYTE* rgb, int bottomUp)
{
    return WithFrames(camera, [&](CBaseDevice& device) {
        return device.GetRgbFrame(device.GetDriverHandle(), rawFrame, rgb, bottomUp, false);
    });
}

PIXLYNX_API int WINAPI QM_GetRgbFrameNow(HANDLE camera, BYTE** rawFrame, BYTE* rgb, int bottomUp)
{
    return WithFrames(camera, [&](CBaseDevice& device) {
        // The closing true is the only difference from QM_GetRgbFrame. Null pointers are not
        // tested on this path; they go to the device object as given.
        return device.GetRgbFrame(device.GetDriverHandle(), rawFrame, rgb, bottomUp, true);
    });
}

PIXLYNX_API int WINAPI QM_GetRawFrameToBmp(HANDLE camera, BYTE** rawFrame, LPCWSTR fileName)
{
    pixlynx::capture::InstallWriterMessageRoute();
    return WithBuffers(camera, [&](CBaseDevice& device) {
        return device.GetRawFrameToBmp(device.GetDriverHandle(), rawFrame, fileName);
    });
}

PIXLYNX_API int WINAPI QM_GetRgbFrameToBmp(HANDLE camera, BYTE** rawFrame, BYTE* rgb,
                                           LPCWSTR fileName, int copy)
{
    return WithFrames(camera, [&](CBaseDevice& device) {
        return device.GetRgbFrameToBmp(device.GetDriverHandle(), rawFrame, rgb, fileName, copy,
                                       false);
    });
}

PIXLYNX_API int WINAPI QM_GetRgbFrameToBmpZoom(HANDLE camera, BYTE** rawFrame, BYTE* rgb,
                                               LPCWSTR fileName, int copy)
{
    return WithFrames(camera, [&](CBaseDevice& device) {
        // The closing true selects the zoom form; QM_GetRgbFrameToBmp makes the same call with
        // false.
        return device.GetRgbFrameToBmp(device.GetDriverHandle(), rawFrame, rgb, fileName, copy,
                                       true);
    });
}

PIXLYNX_API int WINAPI QM_GetRgbFrameToJpeg(HANDLE camera, BYTE** rawFrame, BYTE* rgb,
                                            LPCWSTR fileName, int quality)
{
    return WithFrames(camera, [&](CBaseDevice& device) {
        return device.GetRgbFrameToJpeg(device.GetDriverHandle(), rawFrame, rgb, fileName, quality,
                                        false);
    });
}

PIXLYNX_API int WINAPI QM_GetRgbFrameToJpegZoom(HANDLE camera, BYTE** rawFrame, BYTE* rgb,
                                                LPCWSTR fileName, int quality)
{
    return WithFrames(camera, [&](CBaseDevice& device) {
        return device.GetRgbFrameToJpeg(device.GetDriverHandle(), rawFrame, rgb, fileName, quality,
                                        true);
    });
}

// There is no handle and no lookup, so this works without an open camera. The file name and the
// frame pointer go to the writers without a null test here.
PIXLYNX_API int WINAPI QM_FrameToImage(LPCWSTR fileName, const BYTE* frame, int width, int height,
                                       int bitsPerPixel, int format)
{
    pixlynx::capture::InstallWriterMessageRoute();
    // 8 bits give 1 byte and 24 bits give 3, which are accepted; 16 bits give 2 and 32 bits give
    // 4, which are refused below.
    const int bytesPerPixel = bitsPerPixel / 8;
    if ((format != 0 && format != 1) || (bytesPerPixel != 1 && bytesPerPixel != 3)) {
        return kNotSupported;
    }
    // Must come before the size is computed: a negative width would turn into a huge value in the
    // cast to size_t. An unsupported format is reported ahead of a bad size.
    if (width <= 0 || height <= 0) {
        return pixlynx::capture::kFileNotWritten;
    }
    // The cast on width makes the whole product a size_t, so a large frame does not overflow int.
    // Rows are counted without padding: 5 pixels at 24 bits take 15 bytes.
    const size_t bytes = static_cast<size_t>(width) * height * bytesPerPixel;
    if (format == 0) {
        return pixlynx::capture::SaveBmp(fileName, frame, bytes, width, height, bitsPerPixel, 1);
    }
    // Format 1 is the only value left here. The flag after the 1 is 1 for 24 bits and 0 otherwise,
    // and the closing 100 is fixed, not a choice of the host.
    return pixlynx::capture::SaveJpeg(fileName, frame, bytes, 1, bitsPerPixel == 24 ? 1 : 0, width,
                                      height, bitsPerPixel, 100);
}

PIXLYNX_API int WINAPI QM_GetTrigger(HANDLE camera, int enable, int jpeg, LPCWSTR namePrefix,
                                     int quality)
{
    pixlynx::capture::InstallWriterMessageRoute();
    return WithBuffers(camera, [&](CBaseDevice& device) {
        return device.GetTrigger(device.GetDriverHandle(), enable, jpeg, namePrefix, quality);
    });
}

PIXLYNX_API int WINAPI QM_SetAF_Param(HANDLE camera, void* parameters, LPCWSTR namePrefix,
                                      int ringSize, int fileFormat, int start)
{
    pixlynx::capture::InstallWriterMessageRoute();
    return WithBuffers(camera, [&](CBaseDevice& device) {
        return device.SetAF_Param(static_cast<BYTE*>(parameters), namePrefix, ringSize, fileFormat,
                                  start);
    });
}

PIXLYNX_API int WINAPI QM_SetAF_Range(HANDLE camera, void* range)
{
    // Forward has no buffer test, so this call reaches the device object even when the camera's
    // buffers are missing. A null range is answered with -1.
    return Forward(camera, &CBaseDevice::SetAF_Range, static_cast<const DWORD*>(range));
}

PIXLYNX_API int WINAPI QM_SetAFCallBack(HANDLE camera, AFCallBackProc callback, void* context)
{
    // Forward would refuse a null callback or context with -1; here both reach the device object.
    return WithCamera(camera,
                      [&](CBaseDevice& device) { return device.SetAFCallBack(callback, context); });
}

PIXLYNX_API int WINAPI QM_SetAFStateCallBack(HANDLE camera, AFStateCallBackProc callback,
                                             void* context)
{
    return WithCamera(
        camera, [&](CBaseDevice& device) { return device.SetAFStateCallBack(callback, context); });
}

PIXLYNX_API int WINAPI QM_GetFrameFromAF(HANDLE camera, int frameNumber, BYTE* rgb, int bottomUp)
{
    return WithBuffers(camera, [&](CBaseDevice& device) {
        return device.GetFrameFromAF(frameNumber, rgb, bottomUp);
    });
}
