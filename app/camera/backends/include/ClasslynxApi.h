// ClasslynxApi: the entry points of Classlynx, the outside UVC camera library, as Lumivue binds
// them by name (CClasslynxLoader).
//
// Every entry but QM_Initialize takes the camera handle first; 0 is success. Device numbers are
// 0-based. The library spells its frame-callback entry "QM_SetFrameCallback" (lower-case b).
// Entries that Lumivue never calls are kept as untyped addresses (FARPROC).
//
// A null entry means the library is not loaded or does not export that name: the feature behind
// it is then unavailable, and the caller must not call it.
// Thread context: filled before WinMain on the one thread that exists then; read-only afterwards,
// from any thread.
#pragma once

#include "pixlynx/Pixlynx.h"
#include "win32/module.h"

// The settings of QM_SetParam and QM_GetParam.
enum ClasslynxParam {
    CLASSLYNX_PARAM_BRIGHTNESS = 0,
    CLASSLYNX_PARAM_CONTRAST = 1,
    CLASSLYNX_PARAM_HUE = 2,
    CLASSLYNX_PARAM_SATURATION = 3,
    CLASSLYNX_PARAM_SHARPNESS = 4,
    CLASSLYNX_PARAM_WHITE_BALANCE = 6,
    CLASSLYNX_PARAM_BACKLIGHT_COMPENSATION = 7,
    CLASSLYNX_PARAM_ZOOM = 10, // 6 on, 0 off
    CLASSLYNX_PARAM_OFFSET_V = 13,
    CLASSLYNX_PARAM_OFFSET_H = 14,
    CLASSLYNX_PARAM_EXPOSURE = 15,
    CLASSLYNX_PARAM_GAMMA = 16,
    CLASSLYNX_PARAM_VIDEO_FORMAT = 17, // 0 "YUV2", 1 "MJPEG"
    CLASSLYNX_PARAM_FLIP = 18,
    CLASSLYNX_PARAM_AUTO_EXPOSURE = 19,
    CLASSLYNX_PARAM_AUTO_WHITE_BALANCE = 20,
};

// The camera type of the family with its own resolution tables and name.
inline constexpr int CLASSLYNX_TYPE_FAMILY = 0x5001;

namespace classlynx_api {
// "QM_DEMO", the 0-based device number (in/out), the handle out. On a non-zero result the caller
// closes the handle written.
using QM_Initialize = int(WINAPI*)(LPCWSTR appName, int* deviceNumber, HANDLE* handle);
using QM_Uninitialize = int(WINAPI*)(HANDLE handle);
// Window name "Camlora", WS_CHILD | WS_VISIBLE, x, y, width, height, the view window, id 0.
using QM_StartView = int(WINAPI*)(HANDLE handle, LPCWSTR windowName, DWORD style, int x, int y,
                                  int width, int height, HWND parent, int id);
using QM_StopView = int(WINAPI*)(HANDLE handle);
using QM_SetParam = int(WINAPI*)(HANDLE handle, int id, int value);
using QM_GetParam = int(WINAPI*)(HANDLE handle, int id, int* value);
using QM_SetResolution = int(WINAPI*)(HANDLE handle, int width, int height);
// count: in, the 1-based position of the resolution wanted; out, the number of resolutions.
using QM_GetResolution = int(WINAPI*)(HANDLE handle, int* count, int* width, int* height);
// The current frame, bottom-up, 24-bit, copied into buffer.
using QM_GetRgbFrame = int(WINAPI*)(HANDLE handle, BYTE* buffer);
using QM_GetRgbFrameToBmp = int(WINAPI*)(HANDLE handle, BYTE* buffer, LPCWSTR path, int copy);
using QM_GetRgbFrameToJpeg = int(WINAPI*)(HANDLE handle, BYTE* buffer, LPCWSTR path, int quality);
using QM_GetFrameRate = int(WINAPI*)(HANDLE handle, float* fps);
// The callback gets each frame on the library's thread and may draw into it.
using QM_SetFrameCallback = int(WINAPI*)(HANDLE handle, FrameCallBackProc callback, void* context);
// The video rectangle in the window: position, then size.
using QM_SetViewWin = int(WINAPI*)(HANDLE handle, int x, int y, int width, int height);
using QM_GetTotalDeviceNum = int(WINAPI*)(HANDLE handle, int* count);
// (1, path) starts recording, (0, null) stops it.
using QM_CaptureToAvi = int(WINAPI*)(HANDLE handle, int start, LPCWSTR path);
using QM_GetCameraType = int(WINAPI*)(HANDLE handle, int* type); // 0 none
using QM_GetAviCompressor = FARPROC;
// -1 no compressor, 0 the compressor in use.
using QM_SetAviCompressor = int(WINAPI*)(HANDLE handle, int number);
using QM_ShowPropertyPage = int(WINAPI*)(HANDLE handle);
// One adjustment; Lumivue passes (1, 0, no callback, no context).
using QM_SetDoAWB = int(WINAPI*)(HANDLE handle, int start, int mode, AutoAdjustDoneProc done,
                                 void* context);
using QM_SetDoAE = QM_SetDoAWB;
} // namespace classlynx_api

// The 22 entries in table order, which is also the order they are looked up in.
#define LUMIVUE_CLASSLYNX_ENTRIES(ENTRY)                                                           \
    ENTRY(QM_Initialize)                                                                           \
    ENTRY(QM_Uninitialize)                                                                         \
    ENTRY(QM_StartView)                                                                            \
    ENTRY(QM_StopView)                                                                             \
    ENTRY(QM_SetParam)                                                                             \
    ENTRY(QM_GetParam)                                                                             \
    ENTRY(QM_SetResolution)                                                                        \
    ENTRY(QM_GetResolution)                                                                        \
    ENTRY(QM_GetRgbFrame)                                                                          \
    ENTRY(QM_GetRgbFrameToBmp)                                                                     \
    ENTRY(QM_GetRgbFrameToJpeg)                                                                    \
    ENTRY(QM_GetFrameRate)                                                                         \
    ENTRY(QM_SetFrameCallback)                                                                     \
    ENTRY(QM_SetViewWin)                                                                           \
    ENTRY(QM_GetTotalDeviceNum)                                                                    \
    ENTRY(QM_CaptureToAvi)                                                                         \
    ENTRY(QM_GetCameraType)                                                                        \
    ENTRY(QM_GetAviCompressor)                                                                     \
    ENTRY(QM_SetAviCompressor)                                                                     \
    ENTRY(QM_ShowPropertyPage)                                                                     \
    ENTRY(QM_SetDoAWB)                                                                             \
    ENTRY(QM_SetDoAE)

struct ClasslynxApiTable {
#define LUMIVUE_CLASSLYNX_MEMBER(name) classlynx_api::name name = nullptr;
    LUMIVUE_CLASSLYNX_ENTRIES(LUMIVUE_CLASSLYNX_MEMBER)
#undef LUMIVUE_CLASSLYNX_MEMBER
};

extern ClasslynxApiTable ClasslynxApi;
