// ChargelynxApi: the entry points of Chargelynx, the outside CCD camera library, as Lumivue binds
// them by name (CChargelynxLoader).
//
// Every entry but QM_Initialize takes the camera handle first; 0 is success. The library shares
// the callback shapes and the capture record CapInfo of the USB camera library. In CapInfo the
// first field carries the caller's raw buffer, the horizontal-offset field the AD gain (1 to
// 255), the exposure is in lines (microseconds in time mode), the gain bytes are 1 to 63, and
// bit 0 of the control flags selects lines of 3106 rather than 2984 pixel clocks of 0.025 us.
// Entries that Lumivue never calls are kept as untyped addresses (FARPROC).
//
// A null entry means the library is not loaded or does not export that name: the feature behind
// it is then unavailable, and the caller must not call it.
// Thread context: filled before WinMain on the one thread that exists then; read-only afterwards,
// from any thread.
#pragma once

#include "pixlynx/Pixlynx.h"
#include "win32/module.h"

// Characters of the friendly-name buffer of QM_GetFriendlyName, the terminator included.
inline constexpr int CHARGELYNX_NAME_CHARS = 256;

namespace chargelynx_api {
// "QM_DEMO", the 1-based device number (in/out), the capture record, the handle out. On a
// non-zero result the caller closes the handle written.
using QM_Initialize = int(WINAPI*)(LPCWSTR appName, int* deviceNumber, CapInfo* info,
                                   HANDLE* handle);
using QM_Uninitialize = int(WINAPI*)(HANDLE handle);
// Window name "Camlora", WS_CHILD | WS_VISIBLE, x, y, width, height, the view window, id 0.
using QM_StartView = int(WINAPI*)(HANDLE handle, LPCWSTR windowName, DWORD style, int x, int y,
                                  int width, int height, HWND parent, int id);
using QM_StopView = int(WINAPI*)(HANDLE handle);
// The record applied; read back with the exposure and gains the camera keeps.
using QM_SetCapInfo = int(WINAPI*)(HANDLE handle, CapInfo* info);
using QM_GetCapInfo = int(WINAPI*)(HANDLE handle, CapInfo* info);
// Output format 0 to 5; a non-zero result refuses the format (3 and 4 give 8-bit frames).
using QM_SetParamColor = int(WINAPI*)(HANDLE handle, int format);
using QM_SetParamFlip = int(WINAPI*)(HANDLE handle, int mode); // 0 to 3
// One adjustment (start flag, mode), reported through the done callback.
using QM_SetDoAWB = int(WINAPI*)(HANDLE handle, int start, int mode, AutoAdjustDoneProc done,
                                 void* context);
using QM_SetDoAWBInRegion = int(WINAPI*)(HANDLE handle, int start, int mode,
                                         AutoAdjustDoneProc done, void* context, int left, int y1,
                                         int right, int y2);
using QM_SetDoAE = QM_SetDoAWB;
using QM_SetDoAEInRegion = QM_SetDoAWBInRegion;
using QM_GetFrameRate = int(WINAPI*)(HANDLE handle, float* fps);
using QM_GetRawFrame = FARPROC;
using QM_GetRawFrameToBmp = FARPROC;
using QM_GetRawFrameToJpeg = FARPROC;
// The current frame, bottom-up, 24-bit (8-bit in formats 3 and 4), copied into buffer.
using QM_GetRgbFrame = int(WINAPI*)(HANDLE handle, CapInfo* info, BYTE* buffer, int flag);
using QM_GetRgbFrameToBmp = int(WINAPI*)(HANDLE handle, CapInfo* info, BYTE* buffer, LPCWSTR path,
                                         int copy);
using QM_GetRgbFrameToJpeg = int(WINAPI*)(HANDLE handle, CapInfo* info, BYTE* buffer, LPCWSTR path,
                                          int quality);
using QM_SetContrastValue = int(WINAPI*)(HANDLE handle, int value); // 1 to 32
using QM_GetContrastValue = int(WINAPI*)(HANDLE handle, int* value);
// (1, path) starts recording, (0, null) stops it.
using QM_CaptureToAvi = int(WINAPI*)(HANDLE handle, int start, LPCWSTR path);
using QM_GetTrigger = FARPROC;
using QM_SetScrollOffset = int(WINAPI*)(HANDLE handle, int x, int y);
using QM_SetVideoSize = int(WINAPI*)(HANDLE handle, int width, int height);
// The camera count; the handle may be 0.
using QM_GetTotalDeviceNum = int(WINAPI*)(HANDLE handle, int* count);
using QM_GetDeviceID = FARPROC;
// The callback gets each frame on the library's thread before it is shown and may draw into it.
using QM_SetFrameCallBack = int(WINAPI*)(HANDLE handle, FrameCallBackProc callback, void* context);
using QM_GetFriendlyName = int(WINAPI*)(HANDLE handle, LPWSTR name); // CHARGELYNX_NAME_CHARS
using QM_SetClearView = FARPROC;
using QM_GetClearViewState = FARPROC;
using QM_GetDeviceType = int(WINAPI*)(HANDLE handle, int* type);      // 1, 2, 4, 5; 0 none
using QM_GetDeviceColorType = int(WINAPI*)(HANDLE handle, int* mono); // 1 monochrome
using QM_GetRawFrame16 = FARPROC;
using QM_GetRawFrame16ToPNG = FARPROC;
using QM_GetRGBFrame48ToPNG = FARPROC;
using QM_SetADGain = FARPROC;
using QM_StartCCDTrigger = FARPROC;
using QM_StopCCDTrigger = FARPROC;
using QM_StartMirrorThread = FARPROC;
using QM_StopMirrorThread = FARPROC;
using QM_SetValidBit = int(WINAPI*)(HANDLE handle, int low); // 0 high, 1 low 8 bits
using QM_FlashSync = FARPROC;
using QM_IOSet = FARPROC;
using QM_IOGet = FARPROC;
using QM_SetGamma = int(WINAPI*)(HANDLE handle, int value); // 1 to 32
using QM_SetShowAutoMark = FARPROC;
using QM_SetAELevel = int(WINAPI*)(HANDLE handle, int level); // 0 to 2
using QM_SetAEMaxValue = FARPROC;
// Writes the code of the compressor chosen; 0 is success.
using QM_SelectAviCompressor = int(WINAPI*)(HANDLE handle, int* code);
using QM_SetAviCompressor = int(WINAPI*)(HANDLE handle, int code);
using QM_GetGamma = int(WINAPI*)(HANDLE handle, int* value);
using QM_SetShowVideo = int(WINAPI*)(HANDLE handle, int show);
using QM_ResetLightAvgTable = int(WINAPI*)(HANDLE handle);
using QM_EnableLightAvg = int(WINAPI*)(HANDLE handle, int enable);
using QM_SetHDR = int(WINAPI*)(HANDLE handle, int enable);
using QM_AEParam = int(WINAPI*)(HANDLE handle, int value, int level, AutoAdjustDoneProc done,
                                void* context);
using QM_SetExpouseUnit = int(WINAPI*)(HANDLE handle, int unit); // 0 lines, 1 time
using QM_GetAWBVal = int(WINAPI*)(HANDLE handle, int* r, int* g, int* b);
using QM_ReSetAWBVal = int(WINAPI*)(HANDLE handle, int r, int g, int b);
using QM_SetSharpness = int(WINAPI*)(HANDLE handle, int value);  // 1 to 8
using QM_SetSaturation = int(WINAPI*)(HANDLE handle, int value); // 1 to 16
using QM_GetSaturation = int(WINAPI*)(HANDLE handle, int* value);
using QM_GetSharpness = int(WINAPI*)(HANDLE handle, int* value);
} // namespace chargelynx_api

// The 64 entries in table order, which is also the order they are looked up in.
#define LUMIVUE_CHARGELYNX_ENTRIES(ENTRY)                                                          \
    ENTRY(QM_Initialize)                                                                           \
    ENTRY(QM_Uninitialize)                                                                         \
    ENTRY(QM_StartView)                                                                            \
    ENTRY(QM_StopView)                                                                             \
    ENTRY(QM_SetCapInfo)                                                                           \
    ENTRY(QM_GetCapInfo)                                                                           \
    ENTRY(QM_SetParamColor)                                                                        \
    ENTRY(QM_SetParamFlip)                                                                         \
    ENTRY(QM_SetDoAWB)                                                                             \
    ENTRY(QM_SetDoAWBInRegion)                                                                     \
    ENTRY(QM_SetDoAE)                                                                              \
    ENTRY(QM_SetDoAEInRegion)                                                                      \
    ENTRY(QM_GetFrameRate)                                                                         \
    ENTRY(QM_GetRawFrame)                                                                          \
    ENTRY(QM_GetRawFrameToBmp)                                                                     \
    ENTRY(QM_GetRawFrameToJpeg)                                                                    \
    ENTRY(QM_GetRgbFrame)                                                                          \
    ENTRY(QM_GetRgbFrameToBmp)                                                                     \
    ENTRY(QM_GetRgbFrameToJpeg)                                                                    \
    ENTRY(QM_SetContrastValue)                                                                     \
    ENTRY(QM_GetContrastValue)                                                                     \
    ENTRY(QM_CaptureToAvi)                                                                         \
    ENTRY(QM_GetTrigger)                                                                           \
    ENTRY(QM_SetScrollOffset)                                                                      \
    ENTRY(QM_SetVideoSize)                                                                         \
    ENTRY(QM_GetTotalDeviceNum)                                                                    \
    ENTRY(QM_GetDeviceID)                                                                          \
    ENTRY(QM_SetFrameCallBack)                                                                     \
    ENTRY(QM_GetFriendlyName)                                                                      \
    ENTRY(QM_SetClearView)                                                                         \
    ENTRY(QM_GetClearViewState)                                                                    \
    ENTRY(QM_GetDeviceType)                                                                        \
    ENTRY(QM_GetDeviceColorType)                                                                   \
    ENTRY(QM_GetRawFrame16)                                                                        \
    ENTRY(QM_GetRawFrame16ToPNG)                                                                   \
    ENTRY(QM_GetRGBFrame48ToPNG)                                                                   \
    ENTRY(QM_SetADGain)                                                                            \
    ENTRY(QM_StartCCDTrigger)                                                                      \
    ENTRY(QM_StopCCDTrigger)                                                                       \
    ENTRY(QM_StartMirrorThread)                                                                    \
    ENTRY(QM_StopMirrorThread)                                                                     \
    ENTRY(QM_SetValidBit)                                                                          \
    ENTRY(QM_FlashSync)                                                                            \
    ENTRY(QM_IOSet)                                                                                \
    ENTRY(QM_IOGet)                                                                                \
    ENTRY(QM_SetGamma)                                                                             \
    ENTRY(QM_SetShowAutoMark)                                                                      \
    ENTRY(QM_SetAELevel)                                                                           \
    ENTRY(QM_SetAEMaxValue)                                                                        \
    ENTRY(QM_SelectAviCompressor)                                                                  \
    ENTRY(QM_SetAviCompressor)                                                                     \
    ENTRY(QM_GetGamma)                                                                             \
    ENTRY(QM_SetShowVideo)                                                                         \
    ENTRY(QM_ResetLightAvgTable)                                                                   \
    ENTRY(QM_EnableLightAvg)                                                                       \
    ENTRY(QM_SetHDR)                                                                               \
    ENTRY(QM_AEParam)                                                                              \
    ENTRY(QM_SetExpouseUnit)                                                                       \
    ENTRY(QM_GetAWBVal)                                                                            \
    ENTRY(QM_ReSetAWBVal)                                                                          \
    ENTRY(QM_SetSharpness)                                                                         \
    ENTRY(QM_SetSaturation)                                                                        \
    ENTRY(QM_GetSaturation)                                                                        \
    ENTRY(QM_GetSharpness)

struct ChargelynxApiTable {
#define LUMIVUE_CHARGELYNX_MEMBER(name) chargelynx_api::name name = nullptr;
    LUMIVUE_CHARGELYNX_ENTRIES(LUMIVUE_CHARGELYNX_MEMBER)
#undef LUMIVUE_CHARGELYNX_MEMBER
};

extern ChargelynxApiTable ChargelynxApi;
