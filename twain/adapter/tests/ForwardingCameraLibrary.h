// A camera library that hands every call to another one; tests derive from it to watch a call
// of the real library.
#pragma once

#include "ICameraLibrary.h"

namespace pixtwain::test {

// Passes calls straight through to another camera library, so a derived class can override just
// the calls it wants to watch. Each method hands its arguments on unchanged and returns the
// target's code as it came, and pointer arguments reach the target itself, so results are in the
// caller's variables once the call returns. An override gets the real behaviour by calling the
// base version by its qualified name; an unqualified call would come back to the override and
// recurse. No lock is taken here, so a derived class that keeps data must guard it if several
// threads call in.
class ForwardingCameraLibrary : public ICameraLibrary {
public:
    // Keeps a reference and takes no ownership: the target must outlive this object. Construction
    // makes no call on the target.
    explicit ForwardingCameraLibrary(ICameraLibrary& target) : m_target(target) {}

    int QM_Initialize(LPCSTR appName, int* cameraIndex, CapInfo* info, HANDLE* camera) override
    {
        return m_target.QM_Initialize(appName, cameraIndex, info, camera);
    }
    int QM_Uninitialize(HANDLE camera) override { return m_target.QM_Uninitialize(camera); }
    int QM_GetDeviceType(HANDLE camera, int* type) override
    {
        return m_target.QM_GetDeviceType(camera, type);
    }
    int QM_SetCapInfo(HANDLE camera, CapInfo* info) override
    {
        return m_target.QM_SetCapInfo(camera, info);
    }
    int QM_GetCapInfo(HANDLE camera, CapInfo* info) override
    {
        return m_target.QM_GetCapInfo(camera, info);
    }
    int QM_SetParamColor(HANDLE camera, int format) override
    {
        return m_target.QM_SetParamColor(camera, format);
    }
    int QM_SetParamFlip(HANDLE camera, int mode) override
    {
        return m_target.QM_SetParamFlip(camera, mode);
    }
    int QM_SetContrastValue(HANDLE camera, int value) override
    {
        return m_target.QM_SetContrastValue(camera, value);
    }
    int QM_SetGainR(HANDLE camera, int gain) override { return m_target.QM_SetGainR(camera, gain); }
    int QM_SetGainG(HANDLE camera, int gain) override { return m_target.QM_SetGainG(camera, gain); }
    int QM_SetGainB(HANDLE camera, int gain) override { return m_target.QM_SetGainB(camera, gain); }
    int QM_SetGamma(HANDLE camera, int value) override
    {
        return m_target.QM_SetGamma(camera, value);
    }
    int QM_SetHDR(HANDLE camera, int flag) override { return m_target.QM_SetHDR(camera, flag); }
    int QM_SetColorAdjust(HANDLE camera, int value) override
    {
        return m_target.QM_SetColorAdjust(camera, value);
    }
    int QM_SetHDRValue(HANDLE camera, int value) override
    {
        return m_target.QM_SetHDRValue(camera, value);
    }
    int QM_SetSaturation(HANDLE camera, int value) override
    {
        return m_target.QM_SetSaturation(camera, value);
    }
    int QM_SetGainAll(HANDLE camera, int value) override
    {
        return m_target.QM_SetGainAll(camera, value);
    }
    int QM_SetAELight(HANDLE camera, int value) override
    {
        return m_target.QM_SetAELight(camera, value);
    }
    int QM_StartView(HANDLE camera, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, int id) override
    {
        return m_target.QM_StartView(camera, windowName, style, x, y, width, height, parent, id);
    }
    int QM_StopView(HANDLE camera) override { return m_target.QM_StopView(camera); }
    int QM_SetVideoSize(HANDLE camera, int width, int height) override
    {
        return m_target.QM_SetVideoSize(camera, width, height);
    }
    int QM_SetScrollOffset(HANDLE camera, int x, int y) override
    {
        return m_target.QM_SetScrollOffset(camera, x, y);
    }
    // The target writes into the caller's own record and rgb buffer, so an override can read the
    // finished frame only after this returns, and should check the code first.
    int QM_GetRgbFrame(HANDLE camera, CapInfo* frameRecord, BYTE* rgb, int bottomUp) override
    {
        return m_target.QM_GetRgbFrame(camera, frameRecord, rgb, bottomUp);
    }
    // The callback and its context go to the target as they are, so reports run from the target to
    // the caller without passing through this object. To watch them, an override has to hand over
    // a callback of its own.
    int QM_SetDoAE(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                   void* context) override
    {
        return m_target.QM_SetDoAE(camera, on, ignored, done, context);
    }
    int QM_SetDoAWB(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                    void* context) override
    {
        return m_target.QM_SetDoAWB(camera, on, ignored, done, context);
    }

private:
    // Being a reference, it is bound once in the constructor and cannot be switched to another
    // library later.
    ICameraLibrary& m_target;
};

} // namespace pixtwain::test
