// The exported interface of Netlynx, the GigE camera library: library-wide calls and the
// per-camera calls, each taking the camera index first. Every call returns a result code
// (0 success; the codes are listed in the library's NetlynxCodes.h) except QMGE_IsNewVersionDevice,
// which returns the camera's device-version class.
#pragma once

#include "win32/types.h"

// Declares a plain C interface in which callers hold no camera object: an index selects the
// camera, values come back through pointer arguments, and the int result is left for the code.
// Frames can be fetched into a caller's buffer or delivered to a registered callback, and
// automatic adjustments take a callback of their own. Callbacks carry an untyped pointer through
// which the caller can find its own state. Window and device-context handles are pointers to
// incomplete structs, so this header needs no windowing header.
typedef struct HWND__* HWND;
// Points to a different incomplete struct than HWND does, so the compiler rejects a window passed
// where a device context is expected.
typedef struct HDC__* HDC;

// C linkage keeps the exported names unmangled, and default visibility exports them even when the
// library is built with hidden symbols. C linkage also rules out overloads, so every call needs a
// name of its own.
#define NETLYNX_API extern "C" __attribute__((visibility("default")))

// The image a frame callback receives: bits per pixel 8 or 24.
typedef struct {
    INT32 width;
    INT32 height;
    INT32 bitsPerPixel;
} GigEFrameInfo;
// Three 4-byte fields without padding. Client programs compile this layout in, so adding, widening
// or reordering a field would break those already built.
static_assert(sizeof(GigEFrameInfo) == 12);

// No byte count is passed, so the receiver has to derive the extent from info: with unpadded rows,
// 640 x 480 at 24 bits is 640 * 480 * 3 = 921600 bytes. Both the image and info are const and are
// not the receiver's to change.
typedef void(CALLBACK* GigEFrameCallBackProc)(const unsigned char* image, const GigEFrameInfo* info,
                                              void* user);
typedef void(CALLBACK* GigEUserDrawProc)(HDC dc, int zero, void* user);
// Shared by the exposure and white-balance calls, with or without a region; a function serving
// more than one of them can tell them apart by context.
typedef void(CALLBACK* GigEAutoAdjustDoneProc)(int value1, int value2, void* context);

// The values that allow QMGE_SetMacAddr and QMGE_SetSerialNumber to write.
#define QMGE_MAC_WRITE_GUARD 0x4D414321u    // "MAC!"
// Each guard spells its tag in ASCII from the highest byte down: 0x53 S, 0x45 E, 0x52 R, 0x21 !.
// The two values differ, so the MAC guard does not unlock the serial number, nor the reverse.
#define QMGE_SERIAL_WRITE_GUARD 0x53455221u // "SER!"

// Library-wide calls.
NETLYNX_API int WINAPI QMGE_Initialize();
NETLYNX_API int WINAPI QMGE_InitializeWithoutServer();
NETLYNX_API int WINAPI QMGE_InitializeNew();
NETLYNX_API int WINAPI QMGE_UnInitialize();
// The number of cameras arrives through count; the return value is the result code and must not be
// read as a count.
NETLYNX_API int WINAPI QMGE_GetCameraCount(int* count);
// Takes no camera index, as it works on pixels the caller already has. No buffer length is passed
// either, so image must really hold the picture that width, height and bitsPerPixel describe.
NETLYNX_API int WINAPI QMGE_FrameToImage(LPCWSTR fileName, const unsigned char* image, int width,
                                         int height, int bitsPerPixel, int type);

// Per-camera calls that do more than forward to the camera.
NETLYNX_API int WINAPI QMGE_CaptureStart(int index, LPCWSTR fileName);
NETLYNX_API int WINAPI QMGE_CaptureStop(int index);
// Writes only when guard is the library's MAC-write guard; otherwise 0 and nothing written.
NETLYNX_API int WINAPI QMGE_SetMacAddr(int index, DWORD value, DWORD guard);
// Writes only when guard is the library's serial-number guard; otherwise 0, nothing written.
NETLYNX_API int WINAPI QMGE_SetSerialNumber(int index, const BYTE* serial, DWORD guard);
// Writes a 16-bit WORD, whereas QMGE_SetPackageSize takes an int and QMGE_GetNicPackageSize fills
// an int. The pointer types are not interchangeable, and a WORD holds at most 65535.
NETLYNX_API int WINAPI QMGE_GetPackageSize(int index, WORD* size);
// The parameter-block reader of the analog gain, exported only under its decorated name. An ELF
// symbol cannot carry the '@' of "_QMGE_GetAnalogGain@8", so the '@' is spelt '_'.
extern "C" __attribute__((visibility("default"))) int WINAPI
QMGE_GetAnalogGainDecorated(int index, int* value) __asm__("_QMGE_GetAnalogGain_8");

// Per-camera calls that forward to the camera operation of the same name.
NETLYNX_API int WINAPI QMGE_InitCamera(int index, HWND hWnd);
NETLYNX_API int WINAPI QMGE_UnInitCamera(int index);
NETLYNX_API int WINAPI QMGE_LiveStart(int index);
NETLYNX_API int WINAPI QMGE_LiveStop(int index);
NETLYNX_API int WINAPI QMGE_ResetCameraPort(int index, WORD port);
NETLYNX_API int WINAPI QMGE_GetCameraPort(int index, WORD* port);
NETLYNX_API int WINAPI QMGE_CapFastMode(int index, int flag);
NETLYNX_API int WINAPI QMGE_LoadValue(int index);
NETLYNX_API int WINAPI QMGE_SaveAllArgs(int index);
NETLYNX_API int WINAPI QMGE_IsNewVersionDevice(int index);
NETLYNX_API int WINAPI QMGE_SetExposure(int index, int value);
NETLYNX_API int WINAPI QMGE_SetGainR(int index, int gain);
NETLYNX_API int WINAPI QMGE_SetGainG(int index, int gain);
NETLYNX_API int WINAPI QMGE_SetGainB(int index, int gain);
NETLYNX_API int WINAPI QMGE_SetGain_A(int index, int gain);
NETLYNX_API int WINAPI QMGE_SetResolution(int index, int width, int height);
NETLYNX_API int WINAPI QMGE_SetOffsetH(int index, int offset);
NETLYNX_API int WINAPI QMGE_SetOffsetV(int index, int offset);
NETLYNX_API int WINAPI QMGE_EnableAE(int index, int flag);
NETLYNX_API int WINAPI QMGE_EnableAG(int index, int flag);
NETLYNX_API int WINAPI QMGE_SetFlipMode(int index, int mode);
NETLYNX_API int WINAPI QMGE_SetZoomMode(int index, int mode);
NETLYNX_API int WINAPI QMGE_SetExpMode(int index, int mode);
NETLYNX_API int WINAPI QMGE_SetCapMode(int index, int mode);
NETLYNX_API int WINAPI QMGE_SetSpeedMode(int index, int mode);
// Each address is a single DWORD, the 32 bits of an IPv4 address, not dotted text.
NETLYNX_API int WINAPI QMGE_SetCameraIP(int index, DWORD ip, DWORD mask, DWORD gateway);
NETLYNX_API int WINAPI QMGE_IPConfig(int index, int value);
NETLYNX_API int WINAPI QMGE_SetFlashState(int index, int on, int level);
NETLYNX_API int WINAPI QMGE_SetValidBitsOff(int index, int value);
NETLYNX_API int WINAPI QMGE_SetDoAutoCorrection(int index);
NETLYNX_API int WINAPI QMGE_SetDoCorrecting(int index, int value);
NETLYNX_API int WINAPI QMGE_SetHBlank(int index, int value);
NETLYNX_API int WINAPI QMGE_SetAutoTrigger(int index, int flag);
NETLYNX_API int WINAPI QMGE_SetAutoTriggerTime(int index, int value);
NETLYNX_API int WINAPI QMGE_SetAnalogGain(int index, int value);
NETLYNX_API int WINAPI QMGE_SetHDR(int index, int value);
NETLYNX_API int WINAPI QMGE_SetHardContrast(int index, int value);
NETLYNX_API int WINAPI QMGE_SetVideoWindowPos(int index, int x, int y, int width, int height);
// user has the type of the callback's last parameter. Whatever it points to has to stay alive for
// as long as the callback may still run.
NETLYNX_API int WINAPI QMGE_SetFrameCallBack(int index, GigEFrameCallBackProc callback, void* user);
// Takes the same callback type as QMGE_SetFrameCallBack, so one function can be given to both,
// with different user pointers to tell the sources apart.
NETLYNX_API int WINAPI QMGE_SetTriggerState(int index, int state, GigEFrameCallBackProc callback,
                                            void* user);
// The buffer's size is not passed, so the call cannot check it: the caller must allocate for the
// whole frame beforehand, and again after a change that makes frames larger.
NETLYNX_API int WINAPI QMGE_GetFrame(int index, BYTE* buffer);
NETLYNX_API int WINAPI QMGE_GetFrameNow(int index, BYTE* buffer);
NETLYNX_API int WINAPI QMGE_GetCameraFrameRate(int index, float* fps);
NETLYNX_API int WINAPI QMGE_GetNICFrameRate(int index, float* fps);
NETLYNX_API int WINAPI QMGE_SetColorMode(int index, int mode);
NETLYNX_API int WINAPI QMGE_MCResolutionShow(int index, int flag);
NETLYNX_API int WINAPI QMGE_IsMCResolutionShow(int index, int* flag);
NETLYNX_API int WINAPI QMGE_SetMCResolution(int index, int x, int y, int width, int height);
// Returns the rectangle in the argument order of QMGE_SetMCResolution, so the four values can be
// read, kept and passed back unchanged.
NETLYNX_API int WINAPI QMGE_GetMCResolution(int index, int* x, int* y, int* width, int* height);
NETLYNX_API int WINAPI QMGE_SetContrast(int index, int value);
NETLYNX_API int WINAPI QMGE_SetSharpness(int index, int value);
NETLYNX_API int WINAPI QMGE_GetSharpness(int index, int* value);
// callback and context belong together: context is what the callback receives as its third
// argument, so it must outlive the adjustment.
NETLYNX_API int WINAPI QMGE_SetDoAE(int index, int on, int marker, GigEAutoAdjustDoneProc callback,
                                    void* context);
NETLYNX_API int WINAPI QMGE_SetDoAWB(int index, int apply, int measure,
                                     GigEAutoAdjustDoneProc callback, void* context);
NETLYNX_API int WINAPI QMGE_AEParam(int index, int continuous, int target);
NETLYNX_API int WINAPI QMGE_HDR_Enable(int index, int flag);
// The two trailing ints are part of the exported signature although named unused; removing them
// would change the argument list that already built callers pass.
NETLYNX_API int WINAPI QMGE_GetFrameToImage(int index, LPCWSTR fileName, int type, int unused1,
                                            int unused2);
NETLYNX_API int WINAPI QMGE_SelectAviCompressor(int index, int unused);
// A FOURCC packs four characters with the first in the lowest byte: MJPG is 0x47504A4D.
NETLYNX_API int WINAPI QMGE_SetAviCompressor(int index, DWORD fourcc);
// Only a bare pointer is passed, with no length, so the caller must provide room for the full
// record.
NETLYNX_API int WINAPI QMGE_GetCameraInfo(int index, BYTE* record);
NETLYNX_API int WINAPI QMGE_GetCameraType(int index, int* type);
NETLYNX_API int WINAPI QMGE_SetDhcpEnable(int index, int flag);
NETLYNX_API int WINAPI QMGE_SetTriggerMode(int index, int mode);
NETLYNX_API int WINAPI QMGE_GetTriggerMode(int index, int* mode);
NETLYNX_API int WINAPI QMGE_SetPackageDelayTime(int index, int delay);
NETLYNX_API int WINAPI QMGE_GetPackageDelayTime(int index, int* delay);
NETLYNX_API int WINAPI QMGE_SetWatchdogState(int index, int flag);
NETLYNX_API int WINAPI QMGE_GetWatchdogState(int index, int* flag);
NETLYNX_API int WINAPI QMGE_SetIO(int index, int line, int level);
NETLYNX_API int WINAPI QMGE_GetIO(int index, int line, int* level);
// The delay goes in as a float, but QMGE_GetTriggerDelayTime returns an int, so a fraction such as
// the .5 of 1.5 cannot be read back through it.
NETLYNX_API int WINAPI QMGE_SetTriggerDelayTime(int index, float delay);
NETLYNX_API int WINAPI QMGE_SoftTrigger(int index);
NETLYNX_API int WINAPI QMGE_EnableAcquisitionFrameRate(int index, int flag);
NETLYNX_API int WINAPI QMGE_SetAcquisitionFrameRate(int index, float fps);
NETLYNX_API int WINAPI QMGE_SetTriggerDitherTime(int index, int value);
NETLYNX_API int WINAPI QMGE_SetVideoMode(int index, int mode);
NETLYNX_API int WINAPI QMGE_GetVideoMode(int index, int* mode);
NETLYNX_API int WINAPI QMGE_GetExposure(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetNicPackageSize(int index, int* size);
NETLYNX_API int WINAPI QMGE_GetSaveTriggerTime(int index, float* value);
NETLYNX_API int WINAPI QMGE_GetCurWidth(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetCurHeight(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetZoomMode(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetHOffset(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetVOffset(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetRGain(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetGGain(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetBGain(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetAllGain(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetAWB(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetHDR(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetAE(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetContrast(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetFlipMode(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetColorMode(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetSensorTriggerState(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetSensorTriggerDitherTime(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetSensorTriggerTime(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetSensorSpeedMode(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetTriggerAuto(int index, int* value);
NETLYNX_API int WINAPI QMGE_GetTriggerDelayTime(int index, int* value);
// Fills raw bytes with no length given; do not treat the result as terminated text.
NETLYNX_API int WINAPI QMGE_GetSerialNumber(int index, BYTE* serial);
// The spelling is part of the exported symbol, so renaming it would break programs that link to it
// or look it up by name.
NETLYNX_API int WINAPI QMGE_WriterRegister(int index, DWORD address, DWORD value);
NETLYNX_API int WINAPI QMGE_ReadRegister(int index, DWORD address, DWORD* value);
NETLYNX_API int WINAPI QMGE_SetNewHwnd(int index, HWND hWnd);
NETLYNX_API int WINAPI QMGE_SetPackageSize(int index, int size);
NETLYNX_API int WINAPI QMGE_UpdateDeviceProgram(int index, int flag, LPCWSTR fileName,
                                                DWORD deviceId);
NETLYNX_API int WINAPI QMGE_GetAWBVal(int index, int* r, int* g, int* b);
// Takes the three values in the order in which QMGE_GetAWBVal delivers them, which lets a caller
// save a balance and restore it later.
NETLYNX_API int WINAPI QMGE_ReSetAWBVal(int index, int r, int g, int b);
NETLYNX_API int WINAPI QMGE_SetSaturation(int index, int value);
NETLYNX_API int WINAPI QMGE_GetSaturation(int index, int* value);
NETLYNX_API int WINAPI QMGE_SetGamma(int index, int value);
NETLYNX_API int WINAPI QMGE_GetGamma(int index, int* value);
NETLYNX_API int WINAPI QMGE_PixelCalibration(int index);
NETLYNX_API int WINAPI QMGE_PixelCalibrationHard(int index);
NETLYNX_API int WINAPI QMGE_SetFlashMode(int index, int mode);
NETLYNX_API int WINAPI QMGE_SetBULBMode(int index, int flag);
NETLYNX_API int WINAPI QMGE_SetDither(int index, int flag);
NETLYNX_API int WINAPI QMGE_SetBadFrameABS(int index, int value);
// The arguments up to context match QMGE_SetDoAWB. The region follows as two points, unlike
// QMGE_SetMCResolution, whose last two arguments are a width and a height.
NETLYNX_API int WINAPI QMGE_SetDoAWBInRegion(int index, int apply, int measure,
                                             GigEAutoAdjustDoneProc callback, void* context, int x1,
                                             int y1, int x2, int y2);
NETLYNX_API int WINAPI QMGE_SetDoAEInRegion(int index, int on, int marker,
                                            GigEAutoAdjustDoneProc callback, void* context, int x1,
                                            int y1, int x2, int y2);
NETLYNX_API int WINAPI QMGE_SetLostFrameCount(int index, int unused, int* count);
// Works on a whole block without a count, so block must be full size; for part of the memory there
// is QMGE_EEProm_SetByte.
NETLYNX_API int WINAPI QMGE_EEProm_Set(int index, const BYTE* block);
NETLYNX_API int WINAPI QMGE_EEProm_Get(int index, BYTE* block);
// count is the number of bytes read from the caller's array, which must hold at least that many:
// offset 16 with count 4 addresses bytes 16 to 19.
NETLYNX_API int WINAPI QMGE_EEProm_SetByte(int index, int offset, int count, const BYTE* bytes);
NETLYNX_API int WINAPI QMGE_EEProm_GetByte(int index, int offset, int count, BYTE* bytes);
NETLYNX_API int WINAPI QMGE_UserDrawCallBack(int index, GigEUserDrawProc callback, void* user);
NETLYNX_API int WINAPI QMGE_GetHBlank(int index, int* value);
// Hands over a writable address without its size. The caller keeps the only knowledge of how large
// the buffer is, and must not free it while the library may still use it.
NETLYNX_API int WINAPI QMGE_SetCopyMemoryAdd(int index, BYTE* buffer);
NETLYNX_API int WINAPI QMGE_SetFreezeMode(int index, int flag);
