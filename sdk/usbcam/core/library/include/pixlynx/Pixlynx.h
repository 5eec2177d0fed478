// The exported interface of Pixlynx, the USB camera library: the QM_* functions.
//
// A camera is addressed by the handle QM_Initialize writes (a non-zero 32-bit value, never
// reused while the library is loaded); every export that takes a handle takes it first and
// answers 1 when no open camera has it. Codes: 0 success, 1 unknown handle, 3 no camera at the
// index, 4 camera unplugged or device list unreadable, 6 no place for the raw frame, 10 not
// supported by the model or not allowed in the current mode, 13 frame time-out, 19 camera
// table full or a buffer missing, 32 fast capture not armed, -1 no frame or a bad argument,
// -2 to -4 focus-scan conditions, 255 crop window refused.
//
// Names are wide strings of 256 characters (PIXLYNX_NAME_CHARS) including the terminator.
#pragma once

#include "pixlynx/CapInfo.h"

#include "win32/types.h"

typedef struct HWND__* HWND;
typedef struct HDC__* HDC;

#define PIXLYNX_API extern "C" __attribute__((visibility("default")))
// A stdcall-decorated name ("_Name@8"): ELF symbols cannot carry '@', so it is spelt
// "_Name_8", which is what GetProcAddress looks up for "_Name@8".
#define PIXLYNX_DECORATED(name) __asm__(name)

inline constexpr int PIXLYNX_NAME_CHARS = 256;
inline constexpr int PIXLYNX_MAX_CAMERAS = 8;

// Callbacks into the host; each gets the context its setter stored as the last argument. The
// library never uses their results.
typedef int(CALLBACK* FrameCallBackProc)(BYTE* frame, int zero, void* context);
typedef int(CALLBACK* UserDrawCallBackProc)(HDC dc, int zero, void* context);
typedef int(CALLBACK* AutoAdjustDoneProc)(int value1, int value2, void* context);
// event: 0 camera unplugged, 1 camera back.
typedef int(CALLBACK* DeviceEventProc)(int event, HANDLE camera, void* context);
typedef int(CALLBACK* AFCallBackProc)(int state, int count, void* context);
typedef int(CALLBACK* AFStateCallBackProc)(int state, int value, void* context);

// ---- Library, camera table and identity --------------------------------------------------
PIXLYNX_API int WINAPI QM_Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info,
                                     HANDLE* camera);
PIXLYNX_API int WINAPI QM_Uninitialize(HANDLE camera);
PIXLYNX_API HANDLE WINAPI QM_GetDeviceHandle(LPCWSTR appName, int* cameraIndex, CapInfo* info);
PIXLYNX_API int WINAPI QM_GetInitCameraCount();
PIXLYNX_API int WINAPI QM_InitCameraCount();
PIXLYNX_API int WINAPI QM_InitCameraCountDecorated() PIXLYNX_DECORATED("_QM_InitCameraCount_0");
// name: PIXLYNX_NAME_CHARS characters.
PIXLYNX_API int WINAPI QM_GetCameraName(int index, LPWSTR name);
PIXLYNX_API int WINAPI QM_GetTotalDeviceNum(int ignored, int* count);
PIXLYNX_API int WINAPI QM_GetFriendlyName(HANDLE camera, LPWSTR name);
PIXLYNX_API int WINAPI QM_GetDeviceType(HANDLE camera, int* type);
PIXLYNX_API int WINAPI QM_GetDeviceColorType(HANDLE camera, int* mono);
PIXLYNX_API int WINAPI QM_SetCameraIndex(HANDLE camera, int index);
PIXLYNX_API int WINAPI QM_SetCameraIndexDecorated(HANDLE camera, int index)
    PIXLYNX_DECORATED("_QM_SetCameraIndex_8");
PIXLYNX_API int WINAPI QM_GetDeviceID(HANDLE camera, SHORT* position);
PIXLYNX_API int WINAPI QM_GetIsMoved(HANDLE camera, int* lost);
PIXLYNX_API int WINAPI QM_SetDeviceEvent(HANDLE camera, DeviceEventProc callback, void* context);
PIXLYNX_API int WINAPI QM_LiveStart(HANDLE camera, int ignored1, int ignored2);
PIXLYNX_API int WINAPI QM_LiveStartDecorated(HANDLE camera, int ignored1, int ignored2)
    PIXLYNX_DECORATED("_QM_LiveStart_12");
PIXLYNX_API int WINAPI QM_InitCamera(int ignored1, int ignored2);
PIXLYNX_API int WINAPI QM_InitCameraDecorated(int ignored1, int ignored2)
    PIXLYNX_DECORATED("_QM_InitCamera_8");
PIXLYNX_API int WINAPI QM_UnInitCamera(int ignored);
PIXLYNX_API int WINAPI QM_UnInitCameraDecorated(int ignored)
    PIXLYNX_DECORATED("_QM_UnInitCamera_4");

// ---- Live view, frame delivery and recording ---------------------------------------------
PIXLYNX_API int WINAPI QM_StartView(HANDLE camera, LPCWSTR windowName, DWORD style, int x, int y,
                                    int width, int height, HWND parent, int id);
// QM_LiveStop is the same function as QM_StopView.
PIXLYNX_API int WINAPI QM_StopView(HANDLE camera);
PIXLYNX_API int WINAPI QM_LiveStop(HANDLE camera);
PIXLYNX_API int WINAPI QM_LiveStopDecorated(HANDLE camera) PIXLYNX_DECORATED("_QM_LiveStop_4");
PIXLYNX_API int WINAPI QM_SetVideoSize(HANDLE camera, int width, int height);
PIXLYNX_API int WINAPI QM_SetScrollOffset(HANDLE camera, int x, int y);
PIXLYNX_API int WINAPI QM_SetShowVideo(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_SetShowAutoMark(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_SetHighLightMode(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_SetFrameCallBack(HANDLE camera, FrameCallBackProc callback,
                                           void* context);
PIXLYNX_API int WINAPI QM_UserDrawCallBack(HANDLE camera, UserDrawCallBackProc callback,
                                           void* context);
PIXLYNX_API int WINAPI QM_VideoPause(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_GetFrameRate(HANDLE camera, float* fps);
PIXLYNX_API int WINAPI QM_SetCapNumPerFrame(HANDLE camera, int count);
PIXLYNX_API int WINAPI QM_SetBinZoom(HANDLE camera, int zoom);
PIXLYNX_API int WINAPI QM_CaptureToAvi(HANDLE camera, int start, LPCWSTR fileName);
PIXLYNX_API int WINAPI QM_SelectAviCompressor(HANDLE camera, int* codec);
// The recording's status: 0 no recording, 1 recording, 2 the movie writer failed and writes
// nothing more (kept after the stop until the next start); text (when not null) receives the
// writer's last error text, at most textChars characters with the terminating zero.
PIXLYNX_API int WINAPI QM_GetAviStatus(HANDLE camera, int* status, LPWSTR text, int textChars);
PIXLYNX_API int WINAPI QM_SetAviCompressor(HANDLE camera, DWORD codec);

// ---- Frames and snapshot files ------------------------------------------------------------
// One raw frame of the camera into *rawFrame, which holds width x height bytes, or 2 x width x
// height for the 16-bit sensor camera (device type 9): its 16-bit frame, then the 8-bit
// reduction over the first width x height bytes.
PIXLYNX_API int WINAPI QM_GetRawFrame(HANDLE camera, BYTE** rawFrame);
PIXLYNX_API int WINAPI QM_GetRgbFrame(HANDLE camera, BYTE** rawFrame, BYTE* rgb, int bottomUp);
PIXLYNX_API int WINAPI QM_GetRgbFrameNow(HANDLE camera, BYTE** rawFrame, BYTE* rgb, int bottomUp);
PIXLYNX_API int WINAPI QM_GetRawFrameToBmp(HANDLE camera, BYTE** rawFrame, LPCWSTR fileName);
PIXLYNX_API int WINAPI QM_GetRgbFrameToBmp(HANDLE camera, BYTE** rawFrame, BYTE* rgb,
                                           LPCWSTR fileName, int copy);
PIXLYNX_API int WINAPI QM_GetRgbFrameToBmpZoom(HANDLE camera, BYTE** rawFrame, BYTE* rgb,
                                               LPCWSTR fileName, int copy);
PIXLYNX_API int WINAPI QM_GetRgbFrameToJpeg(HANDLE camera, BYTE** rawFrame, BYTE* rgb,
                                            LPCWSTR fileName, int quality);
PIXLYNX_API int WINAPI QM_GetRgbFrameToJpegZoom(HANDLE camera, BYTE** rawFrame, BYTE* rgb,
                                                LPCWSTR fileName, int quality);
PIXLYNX_API int WINAPI QM_FrameToImage(LPCWSTR fileName, const BYTE* frame, int width, int height,
                                       int bitsPerPixel, int format);
PIXLYNX_API int WINAPI QM_GetTrigger(HANDLE camera, int enable, int jpeg, LPCWSTR namePrefix,
                                     int quality);

// ---- Focus scan ---------------------------------------------------------------------------
// parameters: the 12-byte scan record (u16 mode, minimum, maximum and step, u32 passed to the
// camera). Mode 1 collects the sweep's frames in a ring of ringSize frames, or of
// (maximum - minimum) / step + 1 with ringSize 0; with ringSize given, the step is written back
// into the record. fileFormat 0 saves BMP files, 1 JPEG files, "<namePrefix><position>_<nn>"
// (namePrefix at most 2048 characters); start runs the saving thread. Returns 0; -1 maximum
// below minimum or a record, count (0..65535) or prefix refused; -2 a saving thread still
// runs; -3 a scan still collects; 19 the ring cannot be allocated. A refused call sends
// nothing.
PIXLYNX_API int WINAPI QM_SetAF_Param(HANDLE camera, void* parameters, LPCWSTR namePrefix,
                                      int ringSize, int fileFormat, int start);
// range: three u32 passed to the camera.
PIXLYNX_API int WINAPI QM_SetAF_Range(HANDLE camera, void* range);
// state 1 (count: frames stored) when collecting ends, 2 (count: files saved) when the saving
// thread is done.
PIXLYNX_API int WINAPI QM_SetAFCallBack(HANDLE camera, AFCallBackProc callback, void* context);
// Kept for the camera model that reports its focus state (the others store nothing); 0.
PIXLYNX_API int WINAPI QM_SetAFStateCallBack(HANDLE camera, AFStateCallBackProc callback,
                                             void* context);
// A stored frame (0-based) as QM_GetRgbFrame hands frames: 0; -1 number outside the ring, -2
// not stored, -3 null rgb, -4 no ring.
PIXLYNX_API int WINAPI QM_GetFrameFromAF(HANDLE camera, int frameNumber, BYTE* rgb, int bottomUp);

// ---- Capture settings ----------------------------------------------------------------------
PIXLYNX_API int WINAPI QM_SetCapInfo(HANDLE camera, CapInfo* info);
PIXLYNX_API int WINAPI QM_GetCapInfo(HANDLE camera, CapInfo* info);
PIXLYNX_API int WINAPI QM_SetExpouseUnit(HANDLE camera, int unit);
PIXLYNX_API int WINAPI QM_SetZoomMode(HANDLE camera, int mode);
PIXLYNX_API int WINAPI QM_SetHBlank(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetVBlank(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetSpeedMode(HANDLE camera, int mode);
PIXLYNX_API int WINAPI QM_SetHDR(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_SetExpouseDelayTime(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetMCResolution(HANDLE camera, int x, int y, int width, int height);
PIXLYNX_API int WINAPI QM_GetMCResolution(HANDLE camera, int* x, int* y, int* width, int* height);
PIXLYNX_API int WINAPI QM_MCResolutionShow(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_IsMCResolutionShow(HANDLE camera, int* flag);
PIXLYNX_API int WINAPI QM_SetOffCenter(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_GetOffCenter(HANDLE camera, int* flag);
PIXLYNX_API int WINAPI QM_SetTriggerMode(HANDLE camera, int mode);
PIXLYNX_API int WINAPI QM_SoftTrigger(HANDLE camera);
PIXLYNX_API int WINAPI QM_CapFastMode(HANDLE camera, int mode);
PIXLYNX_API int WINAPI QM_SetGainR(HANDLE camera, int gain);
PIXLYNX_API int WINAPI QM_SetGainG(HANDLE camera, int gain);
PIXLYNX_API int WINAPI QM_SetGainB(HANDLE camera, int gain);
PIXLYNX_API int WINAPI QM_GetGainR(HANDLE camera, int* gain);
PIXLYNX_API int WINAPI QM_GetGainG(HANDLE camera, int* gain);
PIXLYNX_API int WINAPI QM_GetGainB(HANDLE camera, int* gain);
PIXLYNX_API int WINAPI QM_SetSensorRdMode(HANDLE camera, int mode);

// ---- Command channel -----------------------------------------------------------------------
PIXLYNX_API int WINAPI QM_SetIO(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetIO(HANDLE camera, BYTE* state);
// serial: 16 bytes.
PIXLYNX_API int WINAPI QM_GetSerialNumber(HANDLE camera, BYTE* serial);
// Writes only when guard is the library's serial-number write guard; otherwise 0, nothing
// written.
PIXLYNX_API int WINAPI QM_SetSerialNumber(HANDLE camera, const BYTE* serial, DWORD guard);
// data: 240 bytes. The test camera (device type 18) sends bytes 0-63 to the camera unchanged, as
// one command block, when bytes 64-69 hold the raw-command marker (its six characters, no
// terminator), and changes nothing else.
inline constexpr int PIXLYNX_EEPROM_SET_BYTES = 240;
inline constexpr char PIXLYNX_RAW_COMMAND_MARKER[] = "RAWCMD";
inline constexpr int PIXLYNX_RAW_COMMAND_MARKER_OFFSET = 64;
inline constexpr int PIXLYNX_RAW_COMMAND_MARKER_CHARS = 6;
PIXLYNX_API int WINAPI QM_EEProm_Set(HANDLE camera, const BYTE* data);
PIXLYNX_API int WINAPI QM_EEProm_Get(HANDLE camera, BYTE* data);
PIXLYNX_API int WINAPI QM_EEProm_SetByte(HANDLE camera, int offset, int count, const BYTE* data);
PIXLYNX_API int WINAPI QM_EEProm_GetByte(HANDLE camera, int offset, int count, BYTE* data);
PIXLYNX_API int WINAPI QM_EEProm_Set_Test(HANDLE camera, const BYTE* data);
PIXLYNX_API int WINAPI QM_EEProm_Get_Test(HANDLE camera, BYTE* data);
PIXLYNX_API int WINAPI QM_WriteDataToDevice(HANDLE camera, const BYTE* data, int offset, int count);
PIXLYNX_API int WINAPI QM_ReadDataFromDevice(HANDLE camera, BYTE* data, int offset, int count);
PIXLYNX_API int WINAPI QM_Write_Register(HANDLE camera, const WORD* registers, const WORD* values,
                                         int count);
PIXLYNX_API int WINAPI QM_DeviceIoControl(HANDLE camera, const DWORD* value);
// block: 64 bytes.
PIXLYNX_API int WINAPI QM_SetBufToCamera(HANDLE camera, const BYTE* block);
PIXLYNX_API int WINAPI QM_SetBufToCameraDecorated(HANDLE camera, const BYTE* block)
    PIXLYNX_DECORATED("_QM_SetBufToCamera_8");
PIXLYNX_API int WINAPI QM_SetClearPic(HANDLE camera);
// version: 8 characters.
PIXLYNX_API int WINAPI QM_GetDeviceVertion(HANDLE camera, char* version);
PIXLYNX_API int WINAPI QM_GetDriverVertion(HANDLE camera, char* version);
// Starts (start 1) or stops (start 0) the firmware download of fileName (null:
// "qm300cut.iic"). The file is checked before anything is sent: a file that is missing,
// unreadable, empty or longer than 15,300 bytes returns 3 and nothing goes to the camera. -1
// while the capture runs. Progress comes through the frame callback after each 60-byte
// chunk: its first argument is then an integer, the bytes sent so far (cast to the frame
// pointer type), the second 0 for a chunk sent or -1 for one that failed.
PIXLYNX_API int WINAPI QM_UpdateDeviceProgram(HANDLE camera, int start, LPCWSTR fileName);

// ---- Auto exposure and white balance -------------------------------------------------------
PIXLYNX_API int WINAPI QM_SetDoAE(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                                  void* context);
PIXLYNX_API int WINAPI QM_SetDoAWB(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                                   void* context);
PIXLYNX_API int WINAPI QM_SetDoAEInRegion(HANDLE camera, int on, int ignored,
                                          AutoAdjustDoneProc done, void* context, int x1, int y1,
                                          int x2, int y2);
PIXLYNX_API int WINAPI QM_SetDoAWBInRegion(HANDLE camera, int on, int ignored,
                                           AutoAdjustDoneProc done, void* context, int x1, int y1,
                                           int x2, int y2);
PIXLYNX_API int WINAPI QM_AEParam(HANDLE camera, int flag, int level, AutoAdjustDoneProc done,
                                  void* context);
PIXLYNX_API int WINAPI QM_SetAELevel(HANDLE camera, int level);
PIXLYNX_API int WINAPI QM_SetAELightParam(HANDLE camera, int upper, int lower, int frequency);
PIXLYNX_API int WINAPI QM_SetAWB_Range(HANDLE camera, void* range);
PIXLYNX_API int WINAPI QM_SetAWB_RangeDecorated(HANDLE camera, void* range)
    PIXLYNX_DECORATED("_QM_SetAWB_Range_8");
PIXLYNX_API int WINAPI QM_SetAeTargetLight(HANDLE camera, int value);

// ---- Pixel pipeline --------------------------------------------------------------------------
PIXLYNX_API int WINAPI QM_SetParamColor(HANDLE camera, int format);
PIXLYNX_API int WINAPI QM_SetParamFlip(HANDLE camera, int mode);
PIXLYNX_API int WINAPI QM_RawFrameToRgb(HANDLE camera, int height, int width, int reserved1,
                                        int reserved2, BYTE* raw, BYTE* rgb);
PIXLYNX_API int WINAPI QM_GetNewCalibrationRawFrame(HANDLE camera, int width, int height, int r1,
                                                    int r2, int r3, int r4, BYTE* source, int level,
                                                    int contrast, BYTE* destination);
PIXLYNX_API int WINAPI QM_SetContrastValue(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetContrastValue(HANDLE camera, int* value);
PIXLYNX_API int WINAPI QM_SetGamma(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetGamma(HANDLE camera, int* value);
PIXLYNX_API int WINAPI QM_SetSaturation(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetSaturation(HANDLE camera, int* value);
PIXLYNX_API int WINAPI QM_SetSharpness(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetSharpness(HANDLE camera, int* value);
PIXLYNX_API int WINAPI QM_SetLight(HANDLE camera, int level);
PIXLYNX_API int WINAPI QM_GetLight(HANDLE camera, int* level);
PIXLYNX_API int WINAPI QM_SetColorAdjust(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetColorAdjust(HANDLE camera, int* value);
PIXLYNX_API int WINAPI QM_SetClearView(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetClearViewState(HANDLE camera, int* value);
PIXLYNX_API int WINAPI QM_SetRr(HANDLE camera, int coefficient);
PIXLYNX_API int WINAPI QM_SetRg(HANDLE camera, int coefficient);
PIXLYNX_API int WINAPI QM_SetGr(HANDLE camera, int coefficient);
PIXLYNX_API int WINAPI QM_SetGg(HANDLE camera, int coefficient);
PIXLYNX_API int WINAPI QM_SetBr(HANDLE camera, int coefficient);
PIXLYNX_API int WINAPI QM_SetBg(HANDLE camera, int coefficient);
PIXLYNX_API int WINAPI QM_SaveParamToIni(HANDLE camera);
PIXLYNX_API int WINAPI QM_ResetLightAvgTable(HANDLE camera);
PIXLYNX_API int WINAPI QM_EnableLightAvg(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_SaveLightAVGTable(HANDLE camera, LPCWSTR fileName);
PIXLYNX_API int WINAPI QM_LoadLightAVGTable(HANDLE camera, LPCWSTR fileName);
PIXLYNX_API int WINAPI QM_PixelCalibration(HANDLE camera);
PIXLYNX_API int WINAPI QM_PixelCalibrationHard(HANDLE camera);
PIXLYNX_API int WINAPI QM_SetBadPnt(HANDLE camera, void* points);
PIXLYNX_API int WINAPI QM_GetBadPnt(HANDLE camera, void* points);
PIXLYNX_API int WINAPI QM_SetBadPntValue(HANDLE camera, int threshold);
PIXLYNX_API int WINAPI QM_ErasureStripe(HANDLE camera);
PIXLYNX_API int WINAPI QM_ApplyErasure(HANDLE camera, int flag);

// ---- Operations only some camera models implement (10 from the others) ---------------------
PIXLYNX_API int WINAPI QM_SetTriggerDelayTime(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetCustomIO(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetTriggerSource(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetTriggerSourceTime(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetTriggerCheckSignalTime(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetEliminationBuffetingTime(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetGolbalGain(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetGainAll(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetGainAll(HANDLE camera, int* value);
PIXLYNX_API int WINAPI QM_SetHDRValue(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetMaxAE_Exposure(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetAELight(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetAELight(HANDLE camera, int* value);
PIXLYNX_API int WINAPI QM_SetCameraLED(HANDLE camera, int a, int b);
PIXLYNX_API int WINAPI QM_SetLightAVGTopButton(HANDLE camera, int a, int b);
PIXLYNX_API int WINAPI QM_SetSourceFormat(HANDLE camera, void* format);
PIXLYNX_API int WINAPI QM_SetFps(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_SetHardwareLight(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_SetHardwareFreeze(HANDLE camera, int flag);
PIXLYNX_API int WINAPI QM_SetHardwareContrast(HANDLE camera, int value);
PIXLYNX_API int WINAPI QM_GetBlackGray(HANDLE camera, int* value1, int* value2);
