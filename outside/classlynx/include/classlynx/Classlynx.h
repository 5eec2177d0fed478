// Classlynx: our stand-in for the outside UVC camera library. It exports the QM_* entry points
// that Lumivue's UVC camera calls and drives simulated UVC cameras behind them.
//
// Every entry but QM_Initialize takes the handle first; 0 is success, otherwise 1 the handle
// names no open camera, 3 no camera at that number, 10 a value or operation refused, 13 no
// frame in time, 19 no more cameras can be opened, -1 a null pointer or a file that cannot be
// written. Device numbers count from 0. Frames are bottom-up 24-bit blue-green-red bitmaps
// without row padding.
//
// Which cameras are plugged in: LUMIVUE_UVC_CAMERAS or "UvcCameras.ini" in the library's folder
// (keys of simcam/CameraModel.h; type 0x5001, the family with its own resolutions, by default);
// none without either.
#pragma once

#include "win32/types.h"

typedef struct HWND__* HWND;

#define CLASSLYNX_API extern "C" __attribute__((visibility("default")))

typedef int(CALLBACK* UvcFrameCallback)(BYTE* frame, int zero, void* context);
typedef int(CALLBACK* UvcDoneCallback)(int value1, int value2, void* context);

CLASSLYNX_API int WINAPI QM_GetTotalDeviceNum(HANDLE handle, int* count);
CLASSLYNX_API int WINAPI QM_Initialize(LPCWSTR appName, int* deviceNumber, HANDLE* handle);
CLASSLYNX_API int WINAPI QM_Uninitialize(HANDLE handle);
// 0x5001 for the family with its own tables and name, or another type.
CLASSLYNX_API int WINAPI QM_GetCameraType(HANDLE handle, int* type);
// The settings by id; a value outside a setting's range is clamped, an unknown id refused (a
// refused read writes 0):
//   0 brightness 0..255 (128)    1 contrast 0..64 (32)        2 hue -180..180 (0)
//   3 saturation 0..64 (32)      4 sharpness 0..64 (32)       6 white balance 2800..6500 K (4650)
//   7 backlight compensation 0..2  10 zoom 0..10 (6: cropped to the middle half)
//   13, 14 vertical, horizontal offset 0..4096   15 exposure -13..-1 (2^n s, -4)
//   16 gamma 1..500 (100 neutral)  17 video format 0 "YUV2", 1 "MJPEG"   18 flip 0..3
//   19 automatic exposure 0, 1     20 automatic white balance 0, 1
CLASSLYNX_API int WINAPI QM_SetParam(HANDLE handle, int id, int value);
CLASSLYNX_API int WINAPI QM_GetParam(HANDLE handle, int id, int* value);
// count: in, the 1-based position of the resolution wanted (outside the list: the first);
// out, the number of resolutions; width and height: that resolution.
CLASSLYNX_API int WINAPI QM_GetResolution(HANDLE handle, int* count, int* width, int* height);
// Any size from 16 x 16 up to the largest resolution.
CLASSLYNX_API int WINAPI QM_SetResolution(HANDLE handle, int width, int height);
CLASSLYNX_API int WINAPI QM_SetFrameCallback(HANDLE handle, UvcFrameCallback callback,
                                             void* context);
CLASSLYNX_API int WINAPI QM_StartView(HANDLE handle, LPCWSTR windowName, DWORD style, int x, int y,
                                      int width, int height, HWND parent, int id);
CLASSLYNX_API int WINAPI QM_StopView(HANDLE handle);
CLASSLYNX_API int WINAPI QM_SetViewWin(HANDLE handle, int x, int y, int width, int height);
CLASSLYNX_API int WINAPI QM_GetRgbFrame(HANDLE handle, BYTE* buffer);
CLASSLYNX_API int WINAPI QM_GetRgbFrameToBmp(HANDLE handle, BYTE* buffer, LPCWSTR path, int copy);
CLASSLYNX_API int WINAPI QM_GetRgbFrameToJpeg(HANDLE handle, BYTE* buffer, LPCWSTR path,
                                              int quality);
CLASSLYNX_API int WINAPI QM_CaptureToAvi(HANDLE handle, int start, LPCWSTR path);
// -1 full frames, 0 the first installed compressor.
CLASSLYNX_API int WINAPI QM_SetAviCompressor(HANDLE handle, int number);
CLASSLYNX_API int WINAPI QM_GetFrameRate(HANDLE handle, float* fps);
// One adjustment when start is 1: exposure (done: exposure, 0) or white balance (done: white
// balance, 0).
CLASSLYNX_API int WINAPI QM_SetDoAE(HANDLE handle, int start, int mode, UvcDoneCallback done,
                                    void* context);
CLASSLYNX_API int WINAPI QM_SetDoAWB(HANDLE handle, int start, int mode, UvcDoneCallback done,
                                     void* context);
// The camera's settings in a modal dialog over the view window: an edit box per setting, its
// range in the label (box of id n: control 1000 + n); edits apply at once, OK applies every box,
// Cancel puts back the values the dialog opened with.
CLASSLYNX_API int WINAPI QM_ShowPropertyPage(HANDLE handle);
