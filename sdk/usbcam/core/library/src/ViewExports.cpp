// The exports of live view, frame delivery and recording. The capture thread, the display and
// the AVI recording are not part of the library yet: these calls answer 10 for an open camera
// (19 when its buffers are missing and the call would need them).
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

using namespace pixlynx::library;

PIXLYNX_API int WINAPI QM_StartView(HANDLE camera, LPCWSTR /*windowName*/, DWORD /*style*/,
                                    int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                                    HWND /*parent*/, int /*id*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_StopView(HANDLE camera)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_LiveStop(HANDLE camera) __attribute__((alias("QM_StopView")));
PIXLYNX_API int WINAPI QM_LiveStopDecorated(HANDLE camera) __attribute__((alias("QM_StopView")));

PIXLYNX_API int WINAPI QM_SetVideoSize(HANDLE camera, int /*width*/, int /*height*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_SetScrollOffset(HANDLE camera, int /*x*/, int /*y*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_SetShowVideo(HANDLE camera, int /*flag*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetShowAutoMark(HANDLE camera, int /*flag*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetHighLightMode(HANDLE camera, int /*flag*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetFrameCallBack(HANDLE camera, FrameCallBackProc /*callback*/,
                                           void* /*context*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_UserDrawCallBack(HANDLE camera, UserDrawCallBackProc /*callback*/,
                                           void* /*context*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_VideoPause(HANDLE camera, int /*flag*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_GetFrameRate(HANDLE camera, float* /*fps*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetCapNumPerFrame(HANDLE camera, int /*count*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetBinZoom(HANDLE camera, int zoom)
{
    return WithCamera(camera,
                      [&](CBaseDevice&) { return zoom > 3 ? kBadArgument : kNotSupported; });
}

PIXLYNX_API int WINAPI QM_CaptureToAvi(HANDLE camera, int /*start*/, LPCWSTR /*fileName*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_SelectAviCompressor(HANDLE camera, int* /*codec*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetAviCompressor(HANDLE camera, DWORD /*codec*/)
{
    return Unavailable(camera);
}
