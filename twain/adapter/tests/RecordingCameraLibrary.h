// A stand-in for the camera library that records every call the adapter makes, answers with
// values a test sets, fills frames with a known pattern and calls the auto-exposure and
// white-balance callbacks from a thread of its own, as the library does.
#pragma once

#include "ICameraLibrary.h"

#include <mutex>
#include <string>
#include <vector>

namespace pixtwain::test {

struct RecordedCall {
    std::string name;
    std::vector<long long> args; // the integer arguments after the handle, in order
    CapInfo record{};            // the capture record of QM_SetCapInfo and QM_GetRgbFrame
    HWND window = nullptr;       // the parent of QM_StartView
};

class RecordingCameraLibrary final : public ICameraLibrary {
public:
    // What the library answers.
    int initializeCode = 0;
    bool openCamera = true;
    int deviceType = 3;
    // The width QM_GetCapInfo reports; 0 reports the last width set.
    DWORD readBackWidth = 0;
    int frameCode = 0;

    static constexpr uintptr_t kHandle = 0x51;

    std::vector<RecordedCall> Calls() const;
    // The calls with this name, in order.
    std::vector<RecordedCall> CallsNamed(const std::string& name) const;
    // The names of all calls, in order.
    std::vector<std::string> Names() const;
    void Clear();

    // The byte the stand-in writes at offset of the RGB frame and of the raw frame.
    static BYTE RgbByte(size_t offset) { return static_cast<BYTE>(offset * 7 + 3); }
    static BYTE RawByte(size_t offset) { return static_cast<BYTE>(offset * 5 + 1); }
    // Bytes the last frame request wrote into the RGB buffer and the raw buffer.
    size_t LastRgbBytes() const;
    size_t LastRawBytes() const;

    // Calls the last auto-exposure or white-balance callback from another thread and waits
    // for it to return.
    void ReportExposure(int exposure, int value = 0);
    void ReportWhiteBalance(int first, int second);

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

private:
    // Calls the stored callback of one kind from a thread of its own and waits for it.
    void Report(bool whiteBalance, int value1, int value2);
    int Record(const std::string& name, HANDLE camera, std::vector<long long> args,
               const CapInfo* record = nullptr, HWND window = nullptr);

    mutable std::mutex m_lock;
    std::vector<RecordedCall> m_calls;
    CapInfo m_current{};
    int m_format = 0;
    size_t m_rgbBytes = 0;
    size_t m_rawBytes = 0;
    AutoAdjustDoneProc m_exposureDone = nullptr;
    void* m_exposureContext = nullptr;
    AutoAdjustDoneProc m_whiteBalanceDone = nullptr;
    void* m_whiteBalanceContext = nullptr;
};

} // namespace pixtwain::test
