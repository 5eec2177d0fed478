// The exports of Pixtwain.dll: the adapter's two registration functions and the camera
// library's open-by-handle function under its decorated name.
#include "CCameraBoundary.h"
#include "CUSBDevice.h"

#include "twain/CTWAIN.h"

#define PIXTWAIN_API extern "C" __attribute__((visibility("default")))

PIXTWAIN_API CTWAIN* RegsterKTTwain();
PIXTWAIN_API void WINAPI UnRegsterKTTwain(CTWAIN* adapter);

// Makes the adapter over the first camera; null when no camera could be opened.
PIXTWAIN_API CTWAIN* RegsterKTTwain()
{
    return pixtwain::CUSBDevice::Create();
}

// Saves the adapter's settings, closes its camera and deletes it; null does nothing.
PIXTWAIN_API void WINAPI UnRegsterKTTwain(CTWAIN* adapter)
{
    pixtwain::CUSBDevice::Destroy(static_cast<pixtwain::CUSBDevice*>(adapter));
}

// "_QM_GetDeviceHandle@12" in the form ELF can carry: stdcall with 12 argument bytes.
PIXTWAIN_API HANDLE WINAPI QM_GetDeviceHandle(LPCSTR appName, int* cameraIndex,
                                              CapInfo* info) __asm__("_QM_GetDeviceHandle_12");

HANDLE WINAPI QM_GetDeviceHandle(LPCSTR appName, int* cameraIndex, CapInfo* info)
{
    if (cameraIndex == nullptr || info == nullptr) {
        return nullptr;
    }
    return pixtwain::CCameraBoundary::Instance().QM_GetDeviceHandle(appName, cameraIndex, info);
}
