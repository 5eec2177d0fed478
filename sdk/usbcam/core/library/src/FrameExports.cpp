// The exports of frames, snapshot files and the focus scan. Frame fetching, the snapshot
// writers and the focus scan are not part of the library yet: these calls answer 10 for an
// open camera, or 19 when its buffers are missing.
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

using namespace pixlynx::library;

PIXLYNX_API int WINAPI QM_GetRawFrame(HANDLE camera, BYTE** /*rawFrame*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_GetRgbFrame(HANDLE camera, BYTE** /*rawFrame*/, BYTE* /*rgb*/,
                                      int /*bottomUp*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_GetRgbFrameNow(HANDLE camera, BYTE** /*rawFrame*/, BYTE* /*rgb*/,
                                         int /*bottomUp*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_GetRawFrameToBmp(HANDLE camera, BYTE** /*rawFrame*/, LPCWSTR /*fileName*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_GetRgbFrameToBmp(HANDLE camera, BYTE** /*rawFrame*/, BYTE* /*rgb*/,
                                           LPCWSTR /*fileName*/, int /*copy*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_GetRgbFrameToBmpZoom(HANDLE camera, BYTE** /*rawFrame*/, BYTE* /*rgb*/,
                                               LPCWSTR /*fileName*/, int /*copy*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_GetRgbFrameToJpeg(HANDLE camera, BYTE** /*rawFrame*/, BYTE* /*rgb*/,
                                            LPCWSTR /*fileName*/, int /*quality*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_GetRgbFrameToJpegZoom(HANDLE camera, BYTE** /*rawFrame*/, BYTE* /*rgb*/,
                                                LPCWSTR /*fileName*/, int /*quality*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_FrameToImage(LPCWSTR /*fileName*/, const BYTE* /*frame*/, int /*width*/,
                                       int /*height*/, int /*bitsPerPixel*/, int /*format*/)
{
    return kNotSupported;
}

PIXLYNX_API int WINAPI QM_GetTrigger(HANDLE camera, int /*enable*/, int /*jpeg*/,
                                     LPCWSTR /*namePrefix*/, int /*quality*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_SetAF_Param(HANDLE camera, void* /*parameters*/, LPCWSTR /*namePrefix*/,
                                      int /*ringSize*/, int /*fileFormat*/, int /*start*/)
{
    return UnavailableWithBuffers(camera);
}

PIXLYNX_API int WINAPI QM_SetAF_Range(HANDLE camera, void* /*range*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetAFCallBack(HANDLE camera, AFCallBackProc /*callback*/,
                                        void* /*context*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_SetAFStateCallBack(HANDLE camera, AFStateCallBackProc /*callback*/,
                                             void* /*context*/)
{
    return Unavailable(camera);
}

PIXLYNX_API int WINAPI QM_GetFrameFromAF(HANDLE camera, int /*frameNumber*/, BYTE* /*rgb*/,
                                         int /*bottomUp*/)
{
    return UnavailableWithBuffers(camera);
}
