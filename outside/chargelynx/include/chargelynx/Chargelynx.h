// Chargelynx: our stand-in for the outside CCD camera library. It exports the QM_* entry points
// that Lumivue's CCD camera calls and drives simulated CCD cameras behind them.
//
// Every entry but QM_Initialize takes the handle first; 0 is success, otherwise 1 the handle
// names no open camera, 3 no camera at that number, 10 a value or operation refused, 13 no
// frame in time, 19 no more cameras can be opened, -1 a null pointer or a file that cannot be
// written. Device numbers count from 1. Numeric settings outside their ranges are clamped;
// choices outside their lists are refused.
//
// Frames are bottom-up bitmaps without row padding: 24-bit blue-green-red, or 8-bit grey in
// colour formats 3 and 4. Formats: 0, 1, 5 colour; 2 grey (24-bit); 3, 4 grey (8-bit); a
// monochrome camera refuses the colour formats and starts in format 2.
//
// Which cameras are plugged in: LUMIVUE_CCD_CAMERAS or "CcdCameras.ini" in the library's folder
// (keys of simcam/CameraModel.h; device types 1, 2, 4 and 5, default 2); none without either.
#pragma once

#include "win32/types.h"

typedef struct HWND__* HWND;

#define CHARGELYNX_API extern "C" __attribute__((visibility("default")))

// The capture record, laid out as the callers' record (36-byte image on Windows):
//   Buffer   the caller's raw buffer, kept and returned unchanged
//   Height, Width   the stream size, at most the sensor's
//   HOff     the AD gain, 1 to 255 (100 neutral)      VOff  kept
//   Exposure lines (microseconds in time mode), 1 to 1000000
//   Gain     red, green, blue, 1 to 63 (32 neutral)   Control  bit 0: lines of 3106 clocks
//   Reserved kept
struct CcdCapInfo {
    BYTE* Buffer;
    DWORD Height;
    DWORD Width;
    DWORD HOff;
    DWORD VOff;
    DWORD Exposure;
    BYTE Gain[3];
    BYTE Control;
    BYTE Reserved[8];
};

inline constexpr int CHARGELYNX_NAME_CHARS = 256;

typedef int(CALLBACK* CcdFrameCallBack)(BYTE* frame, int zero, void* context);
typedef int(CALLBACK* CcdDoneCallBack)(int value1, int value2, void* context);

CHARGELYNX_API int WINAPI QM_GetTotalDeviceNum(HANDLE handle, int* count);
CHARGELYNX_API int WINAPI QM_Initialize(LPCWSTR appName, int* deviceNumber, CcdCapInfo* info,
                                        HANDLE* handle);
CHARGELYNX_API int WINAPI QM_Uninitialize(HANDLE handle);
// name: CHARGELYNX_NAME_CHARS characters, the terminator included.
CHARGELYNX_API int WINAPI QM_GetFriendlyName(HANDLE handle, LPWSTR name);
CHARGELYNX_API int WINAPI QM_GetDeviceType(HANDLE handle, int* type);
CHARGELYNX_API int WINAPI QM_GetDeviceColorType(HANDLE handle, int* mono);
CHARGELYNX_API int WINAPI QM_SetCapInfo(HANDLE handle, CcdCapInfo* info);
CHARGELYNX_API int WINAPI QM_GetCapInfo(HANDLE handle, CcdCapInfo* info);
CHARGELYNX_API int WINAPI QM_SetParamColor(HANDLE handle, int format);
CHARGELYNX_API int WINAPI QM_SetParamFlip(HANDLE handle, int mode);
// 0 to 2: the exposure target of the adjustments, dark to bright.
CHARGELYNX_API int WINAPI QM_SetAELevel(HANDLE handle, int level);
// The sensor's samples are 10 bits wide: 0 shows their high 8 bits, 1 their low 8 bits.
CHARGELYNX_API int WINAPI QM_SetValidBit(HANDLE handle, int low);
// 1: every sample is multiplied by its flat-field gain, which evens out the lens's fall-off
// (a fifth less light in the corners).
CHARGELYNX_API int WINAPI QM_EnableLightAvg(HANDLE handle, int enable);
CHARGELYNX_API int WINAPI QM_SetHDR(HANDLE handle, int enable);
CHARGELYNX_API int WINAPI QM_SetExpouseUnit(HANDLE handle, int unit);
CHARGELYNX_API int WINAPI QM_ResetLightAvgTable(HANDLE handle);
CHARGELYNX_API int WINAPI QM_SetContrastValue(HANDLE handle, int value);
CHARGELYNX_API int WINAPI QM_GetContrastValue(HANDLE handle, int* value);
CHARGELYNX_API int WINAPI QM_SetGamma(HANDLE handle, int value);
CHARGELYNX_API int WINAPI QM_GetGamma(HANDLE handle, int* value);
CHARGELYNX_API int WINAPI QM_SetSaturation(HANDLE handle, int value);
CHARGELYNX_API int WINAPI QM_GetSaturation(HANDLE handle, int* value);
CHARGELYNX_API int WINAPI QM_SetSharpness(HANDLE handle, int value);
CHARGELYNX_API int WINAPI QM_GetSharpness(HANDLE handle, int* value);
CHARGELYNX_API int WINAPI QM_SetFrameCallBack(HANDLE handle, CcdFrameCallBack callback,
                                              void* context);
CHARGELYNX_API int WINAPI QM_StartView(HANDLE handle, LPCWSTR windowName, DWORD style, int x, int y,
                                       int width, int height, HWND parent, int id);
CHARGELYNX_API int WINAPI QM_StopView(HANDLE handle);
CHARGELYNX_API int WINAPI QM_SetVideoSize(HANDLE handle, int width, int height);
CHARGELYNX_API int WINAPI QM_SetScrollOffset(HANDLE handle, int x, int y);
CHARGELYNX_API int WINAPI QM_SetShowVideo(HANDLE handle, int show);
// The frame goes into buffer when the record (if given) describes a buffer that holds it.
CHARGELYNX_API int WINAPI QM_GetRgbFrame(HANDLE handle, CcdCapInfo* info, BYTE* buffer, int flag);
CHARGELYNX_API int WINAPI QM_GetRgbFrameToBmp(HANDLE handle, CcdCapInfo* info, BYTE* buffer,
                                              LPCWSTR path, int copy);
CHARGELYNX_API int WINAPI QM_GetRgbFrameToJpeg(HANDLE handle, CcdCapInfo* info, BYTE* buffer,
                                               LPCWSTR path, int quality);
CHARGELYNX_API int WINAPI QM_CaptureToAvi(HANDLE handle, int start, LPCWSTR path);
CHARGELYNX_API int WINAPI QM_SelectAviCompressor(HANDLE handle, int* code);
// 0 full frames, otherwise the four-character code of an installed compressor.
CHARGELYNX_API int WINAPI QM_SetAviCompressor(HANDLE handle, int code);
CHARGELYNX_API int WINAPI QM_GetFrameRate(HANDLE handle, float* fps);
// One adjustment when start is 1: exposure (done: exposure, 0) or white balance (done: red and
// blue white-balance values). Regions are in frame pixels, rows counted from the bottom.
CHARGELYNX_API int WINAPI QM_SetDoAE(HANDLE handle, int start, int mode, CcdDoneCallBack done,
                                     void* context);
CHARGELYNX_API int WINAPI QM_SetDoAWB(HANDLE handle, int start, int mode, CcdDoneCallBack done,
                                      void* context);
CHARGELYNX_API int WINAPI QM_SetDoAEInRegion(HANDLE handle, int start, int mode,
                                             CcdDoneCallBack done, void* context, int left, int y1,
                                             int right, int y2);
CHARGELYNX_API int WINAPI QM_SetDoAWBInRegion(HANDLE handle, int start, int mode,
                                              CcdDoneCallBack done, void* context, int left, int y1,
                                              int right, int y2);
// Sets the exposure level and, when value is 1, runs one exposure adjustment.
CHARGELYNX_API int WINAPI QM_AEParam(HANDLE handle, int value, int level, CcdDoneCallBack done,
                                     void* context);
// White-balance values 1 to 255 per channel (128 neutral).
CHARGELYNX_API int WINAPI QM_GetAWBVal(HANDLE handle, int* r, int* g, int* b);
CHARGELYNX_API int WINAPI QM_ReSetAWBVal(HANDLE handle, int r, int g, int b);
