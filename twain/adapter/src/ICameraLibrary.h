// ICameraLibrary: the camera-library operations the adapter calls, under the names of the
// camera library's exports, with 8-bit (UTF-8) strings. The adapter's own copy of the library
// (CCameraBoundary) serves them over the device and model classes; tests put a recording
// stand-in in its place (SetCameraLibraryForTesting).
//
// Every operation answers with the library's codes (0 success, 1 unknown handle, 3 no camera,
// 10 not supported, 19 no memory, -1 a bad argument); the frame request also with the codes of
// the camera's frame requests.
#pragma once

#include "device/CapInfo.h"

#include "win32/types.h"

typedef struct HWND__* HWND;

namespace pixtwain {

// Called by auto exposure (exposure, device value, context) and auto white balance (first
// result, second result, context), on a thread of the library.
using AutoAdjustDoneProc = int(CALLBACK*)(int value1, int value2, void* context);

class ICameraLibrary {
public:
    virtual ~ICameraLibrary() = default;

    virtual int QM_Initialize(LPCSTR appName, int* cameraIndex, CapInfo* info, HANDLE* camera) = 0;
    virtual int QM_Uninitialize(HANDLE camera) = 0;
    virtual int QM_GetDeviceType(HANDLE camera, int* type) = 0;
    virtual int QM_SetCapInfo(HANDLE camera, CapInfo* info) = 0;
    virtual int QM_GetCapInfo(HANDLE camera, CapInfo* info) = 0;
    virtual int QM_SetParamColor(HANDLE camera, int format) = 0;
    virtual int QM_SetParamFlip(HANDLE camera, int mode) = 0;
    virtual int QM_SetContrastValue(HANDLE camera, int value) = 0;
    virtual int QM_SetGainR(HANDLE camera, int gain) = 0;
    virtual int QM_SetGainG(HANDLE camera, int gain) = 0;
    virtual int QM_SetGainB(HANDLE camera, int gain) = 0;
    virtual int QM_SetGamma(HANDLE camera, int value) = 0;
    virtual int QM_SetHDR(HANDLE camera, int flag) = 0;
    virtual int QM_SetColorAdjust(HANDLE camera, int value) = 0;
    virtual int QM_SetHDRValue(HANDLE camera, int value) = 0;
    virtual int QM_SetSaturation(HANDLE camera, int value) = 0;
    virtual int QM_SetGainAll(HANDLE camera, int value) = 0;
    virtual int QM_SetAELight(HANDLE camera, int value) = 0;
    virtual int QM_StartView(HANDLE camera, LPCSTR windowName, DWORD style, int x, int y, int width,
                             int height, HWND parent, int id) = 0;
    virtual int QM_StopView(HANDLE camera) = 0;
    virtual int QM_SetVideoSize(HANDLE camera, int width, int height) = 0;
    virtual int QM_SetScrollOffset(HANDLE camera, int x, int y) = 0;
    // The frame pointer comes from word 0 of frameRecord: the raw frame is copied there (it must
    // hold width x height bytes); a record whose word 0 is null takes rgb. The processed frame
    // goes to rgb: width x height x 3 bytes at 24 bits, width x height at 8, rows reversed
    // with bottomUp.
    virtual int QM_GetRgbFrame(HANDLE camera, CapInfo* frameRecord, BYTE* rgb, int bottomUp) = 0;
    virtual int QM_SetDoAE(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                           void* context) = 0;
    virtual int QM_SetDoAWB(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                            void* context) = 0;
};

// The library the adapter uses: the module's own copy unless a test set another.
ICameraLibrary& CameraLibrary();
// library null: the module's own copy again. Not thread-safe; tests call it between adapters.
void SetCameraLibraryForTesting(ICameraLibrary* library);

} // namespace pixtwain
