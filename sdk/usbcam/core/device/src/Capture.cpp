// CBaseDevice: the capture controls the settings and command channel rely on.
//
// The capture thread, the frame fetch and the live display are not part of this object yet:
// StartCapture starts no thread (it returns no handle), so IsCapturing stays false unless a
// model class sets it, and SetDisplayWindow only records the display geometry.
#include "device/CBaseDevice.h"

using namespace pixlynx::device;

HANDLE CBaseDevice::StartCapture(HANDLE /*hDevice*/)
{
    return nullptr;
}

int CBaseDevice::StopCapture(HANDLE hDevice)
{
    if (m_bCapturing && hDevice != nullptr) {
        ControlStream(1, 0, 0, 0);
    }
    m_bCapturing = FALSE;
    return kOk;
}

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

int CBaseDevice::SetDisplayWindow(int /*width*/, int /*height*/, int /*bitCount*/, HWND window)
{
    m_hWnd = window;
    return kOk;
}

int CBaseDevice::DisplayResize()
{
    return SetDisplayWindow(m_nOutWidth, m_nOutHeight, m_nBitCount, m_hWnd);
}

int CBaseDevice::GetImageSize(int* width, int* height)
{
    if (width == nullptr || height == nullptr) {
        return kBadArgument;
    }
    const bool crop = m_bMCShow && m_nDeviceType != 46;
    int w = crop ? m_nMCWidth : m_nOutWidth;
    int h = crop ? m_nMCHeight : m_nOutHeight;
    const bool turned = m_nFlipMode == 4 || m_nFlipMode == 5;
    *width = turned ? h : w;
    *height = turned ? w : h;
    return kOk;
}
