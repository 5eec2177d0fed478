// CBaseDevice: the capture controls the settings and command channel rely on: pausing and
// resuming the capture around a change, the display resize and the size of the delivered frame.
// The capture thread is in CaptureThread.cpp, the display in LiveDisplay.cpp.
#include "DeviceQuirks.h"
#include "device/CBaseDevice.h"

using namespace pixlynx::device;

bool CBaseDevice::Pause()
{
    if (!m_bCapturing && !m_bFastCapture) {
        return false;
    }
    StopCapture(m_hDevice);
    return true;
}

void CBaseDevice::Resume(bool paused)
{
    if (paused) {
        StartCapture(m_hDevice);
    }
}

int CBaseDevice::DisplayResize()
{
    return SetDisplayWindow(m_nOutWidth, m_nOutHeight, m_nBitCount, m_Display.Window());
}

int CBaseDevice::GetImageSize(int* width, int* height)
{
    if (width == nullptr || height == nullptr) {
        return kBadArgument;
    }
    const bool crop = m_bMCShow && !HasQuirk(m_nDeviceType, Quirk::NoHostCrop);
    int w = crop ? m_nMCWidth : m_nOutWidth;
    int h = crop ? m_nMCHeight : m_nOutHeight;
    const bool turned = m_nFlipMode == 4 || m_nFlipMode == 5;
    *width = turned ? h : w;
    *height = turned ? w : h;
    return kOk;
}
