// The exports of live view, frame delivery and recording. Each looks the camera up and calls
// one operation of its device object with the current driver handle (0 while the camera is
// unplugged, which the operations answer with 1).
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

#include "capture/SnapshotFiles.h"

#include <cwchar>
#include <string>

using namespace pixlynx::library;

PIXLYNX_API int WINAPI QM_StartView(HANDLE camera, LPCWSTR /*windowName*/, DWORD /*style*/, int x,
                                    int y, int width, int height, HWND parent, int /*id*/)
{
    // Runs before the handle is looked up, so it also happens for an unknown handle and again on
    // every start; the route has to tolerate repeated installation.
    pixlynx::capture::InstallWriterMessageRoute();
    return WithBuffers(camera, [&](CBaseDevice& device) {
        // The device takes the parent window before the rectangle, unlike the export. The window
        // name, style and id are accepted from the host and ignored.
        return device.StartView(device.GetDriverHandle(), parent, x, y, width, height);
    });
}

PIXLYNX_API int WINAPI QM_StopView(HANDLE camera)
{
    // Stopping asks for no buffers, unlike starting, so it reaches the device in either state.
    return WithCamera(
        camera, [](CBaseDevice& device) { return device.StopView(device.GetDriverHandle()); });
}

// Both names below are further symbols for QM_StopView, so a change to that function changes all
// three.
PIXLYNX_API int WINAPI QM_LiveStop(HANDLE camera) __attribute__((alias("QM_StopView")));
PIXLYNX_API int WINAPI QM_LiveStopDecorated(HANDLE camera) __attribute__((alias("QM_StopView")));

PIXLYNX_API int WINAPI QM_SetVideoSize(HANDLE camera, int width, int height)
{
    return WithBuffers(camera,
                       [&](CBaseDevice& device) { return device.SetVideoSize(width, height); });
}

PIXLYNX_API int WINAPI QM_SetScrollOffset(HANDLE camera, int x, int y)
{
    // Needs the buffers, as the video size does, while the display flags below are accepted
    // without them.
    return WithBuffers(camera, [&](CBaseDevice& device) { return device.SetScrollOffset(x, y); });
}

PIXLYNX_API int WINAPI QM_SetShowVideo(HANDLE camera, int flag)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetShowVideo(flag); });
}

PIXLYNX_API int WINAPI QM_SetShowAutoMark(HANDLE camera, int flag)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetShowAutoMark(flag); });
}

PIXLYNX_API int WINAPI QM_SetHighLightMode(HANDLE camera, int flag)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetHighLightMode(flag); });
}

PIXLYNX_API int WINAPI QM_SetFrameCallBack(HANDLE camera, FrameCallBackProc callback, void* context)
{
    // The callback and its context are handed over as a pair; the context is the host's own
    // pointer and is not examined here.
    return WithCamera(
        camera, [&](CBaseDevice& device) { return device.SetFrameCallBack(callback, context); });
}

PIXLYNX_API int WINAPI QM_UserDrawCallBack(HANDLE camera, UserDrawCallBackProc callback,
                                           void* context)
{
    return WithCamera(
        camera, [&](CBaseDevice& device) { return device.SetUserDrawCallBack(callback, context); });
}

PIXLYNX_API int WINAPI QM_VideoPause(HANDLE camera, int flag)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.VideoPause(flag); });
}

PIXLYNX_API int WINAPI QM_GetFrameRate(HANDLE camera, float* fps)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        // The pointer is checked before the rate is read, and a null one gets the bad-argument
        // code.
        if (fps == nullptr) {
            return kBadArgument;
        }
        *fps = device.GetFrameRate();
        return kOk;
    });
}

PIXLYNX_API int WINAPI QM_SetCapNumPerFrame(HANDLE camera, int count)
{
    return WithBuffers(camera,
                       [&](CBaseDevice& device) { return device.SetCapNumPerFrame(count); });
}

PIXLYNX_API int WINAPI QM_SetBinZoom(HANDLE camera, int zoom)
{
    // The base camera answers -1 here, not the 10 it gives for other operations it does not
    // support.
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetBinZoom(zoom); });
}

PIXLYNX_API int WINAPI QM_CaptureToAvi(HANDLE camera, int start, LPCWSTR fileName)
{
    // A single export both starts and ends a recording, chosen by the start argument. It needs the
    // camera's buffers and answers 19 without them.
    return WithBuffers(camera,
                       [&](CBaseDevice& device) { return device.CaptureToAvi(start, fileName); });
}

PIXLYNX_API int WINAPI QM_GetAviStatus(HANDLE camera, int* status, LPWSTR text, int textChars)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        // The device fills a string of any length, and only the copy below has to respect the size
        // of the host's buffer.
        std::wstring message;
        const int code = device.GetAviStatus(status, &message);
        // The text is optional: with a null buffer or a size of zero or less the host still gets
        // the status and the code. On failure the buffer is left alone.
        if (code == kOk && text != nullptr && textChars > 0) {
            // wcsncpy adds no terminator when the text is too long, so one place is kept free.
            // With textChars 8, at most 7 characters are copied and the zero goes to index 7.
            std::wcsncpy(text, message.c_str(), static_cast<size_t>(textChars) - 1);
            text[textChars - 1] = L'\0';
        }
        // Cutting the text does not change the code, so the host is not told that a message was
        // shortened.
        return code;
    });
}

PIXLYNX_API int WINAPI QM_SelectAviCompressor(HANDLE camera, int* codec)
{
    // The codec comes back through an int pointer, while QM_SetAviCompressor takes it as a DWORD.
    return WithCamera(camera,
                      [&](CBaseDevice& device) { return device.SelectAviCompressor(codec); });
}

PIXLYNX_API int WINAPI QM_SetAviCompressor(HANDLE camera, DWORD codec)
{
    return WithCamera(camera, [&](CBaseDevice& device) { return device.SetAviCompressor(codec); });
}
