// CCameraBoundary: the adapter's own copy of the camera library's interface, with 8-bit
// strings: a camera table over the device and model classes (linked into this module, never
// loaded from the camera library), camera discovery by the camera id rows, and the operations
// of ICameraLibrary. This earlier form differs from the camera library's exports in two
// places: QM_GetDeviceType reports device type 47 as it is, and QM_GetRgbFrame takes its frame
// pointer from word 0 of a capture record.
//
// Thread-safe: the table lock guards the entries only; a call keeps its device alive while
// another thread closes the camera.
#pragma once

#include "ICameraLibrary.h"

#include "device/CBaseDevice.h"

#include <map>
#include <memory>
#include <mutex>

namespace pixtwain {

class CCameraBoundary final : public ICameraLibrary {
public:
    static CCameraBoundary& Instance();

    // Opens the camera as QM_Initialize does and returns its handle; null when it did not open.
    HANDLE QM_GetDeviceHandle(LPCSTR appName, int* cameraIndex, CapInfo* info);

    int QM_Initialize(LPCSTR appName, int* cameraIndex, CapInfo* info, HANDLE* camera) override;
    int QM_Uninitialize(HANDLE camera) override;
    int QM_GetDeviceType(HANDLE camera, int* type) override;
    int QM_SetCapInfo(HANDLE camera, CapInfo* info) override;
    int QM_GetCapInfo(HANDLE camera, CapInfo* info) override;
    int QM_SetParamColor(HANDLE camera, int format) override;
    int QM_SetParamFlip(HANDLE camera, int mode) override;
    int QM_SetContrastValue(HANDLE camera, int value) override;
    int QM_SetGainR(HANDLE camera, int gain) override;
    int QM_SetGainG(HANDLE camera, int gain) override;
    int QM_SetGainB(HANDLE camera, int gain) override;
    int QM_SetGamma(HANDLE camera, int value) override;
    int QM_SetHDR(HANDLE camera, int flag) override;
    int QM_SetColorAdjust(HANDLE camera, int value) override;
    int QM_SetHDRValue(HANDLE camera, int value) override;
    int QM_SetSaturation(HANDLE camera, int value) override;
    int QM_SetGainAll(HANDLE camera, int value) override;
    int QM_SetAELight(HANDLE camera, int value) override;
    int QM_StartView(HANDLE camera, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, int id) override;
    int QM_StopView(HANDLE camera) override;
    int QM_SetVideoSize(HANDLE camera, int width, int height) override;
    int QM_SetScrollOffset(HANDLE camera, int x, int y) override;
    int QM_GetRgbFrame(HANDLE camera, CapInfo* frameRecord, BYTE* rgb, int bottomUp) override;
    int QM_SetDoAE(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                   void* context) override;
    int QM_SetDoAWB(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                    void* context) override;

    // The device type a camera's instance id names (0: none of this library), its colour type
    // and variant, by the camera id rows.
    struct Classification {
        int deviceType = 0;
        int mono = 0;
        int variant = 0;
    };
    static Classification Classify(const std::wstring& instanceId);
    // The device type QM_GetDeviceType reports for a camera's own type.
    static int ReportedDeviceType(int type);

private:
    CCameraBoundary() = default;

    std::shared_ptr<CBaseDevice> Find(HANDLE camera) const;
    // operation(device) for an open camera; 1 for an unknown handle.
    template <class Operation>
    int WithCamera(HANDLE camera, Operation&& operation) const;
    // As WithCamera, 19 for a camera whose frame buffers are missing.
    template <class Operation>
    int WithBuffers(HANDLE camera, Operation&& operation) const;
    // The opened device object of the camera at *cameraIndex, or null with *code.
    std::shared_ptr<CBaseDevice> Open(LPCSTR appName, int* cameraIndex, CapInfo* info, int* code);

    mutable std::mutex m_lock;
    std::map<HANDLE, std::shared_ptr<CBaseDevice>> m_cameras; // guarded by m_lock
    uint32_t m_lastKey = 0;                                   // guarded by m_lock
};

} // namespace pixtwain
