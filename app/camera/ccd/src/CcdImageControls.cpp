// CCcdCameraDevice: auto exposure and white balance with their done callback, and the image
// switches of the video menu.
//
// Colour modes are Chargelynx's output formats: 0 "RGB", 1 "RGB24_CLEAR", 2 "BW24", 3 "Gray",
// 4 "Bayer", 5 "RGB_COLOR"; modes 3 and 4 deliver 8-bit frames, which are not recorded.
#include "ccd/CCcdCameraDevice.h"

#include "BackendCall.h"

using camera::CallBackend;

void CCcdCameraDevice::DoAutoWhiteBalance()
{
    CallBackend(ChargelynxApi.QM_SetDoAWB, m_handle, 1, 1, &AwbDoneCallback,
                static_cast<void*>(this));
}

void CCcdCameraDevice::DoAutoExposure()
{
    CallBackend(ChargelynxApi.QM_SetDoAE, m_handle, 1, 0, &AwbDoneCallback,
                static_cast<void*>(this));
}

// The white-balance region goes with rows counted from the bottom of the frame.
void CCcdCameraDevice::DoAutoWhiteBalanceInRegion(CRect rcRegion)
{
    CallBackend(ChargelynxApi.QM_SetDoAWBInRegion, m_handle, 1, 0, &AwbDoneCallback,
                static_cast<void*>(this), rcRegion.left, m_streamHeight - rcRegion.bottom + 1,
                rcRegion.right, m_streamHeight - rcRegion.top + 1);
}

// The exposure region goes unchanged, rows counted from the top.
void CCcdCameraDevice::DoAutoExposureInRegion(CRect rcRegion)
{
    CallBackend(ChargelynxApi.QM_SetDoAEInRegion, m_handle, 1, 0, &AwbDoneCallback,
                static_cast<void*>(this), rcRegion.left, rcRegion.top, rcRegion.right,
                rcRegion.bottom);
}

int CCcdCameraDevice::SetAEParam(int nValue)
{
    m_aeLiving = nValue;
    CallBackend(ChargelynxApi.QM_AEParam, m_handle, nValue, m_aeLevel, &AwbDoneCallback,
                static_cast<void*>(this));
    return 1;
}

int CCcdCameraDevice::SetExposureUnit(int nUnit)
{
    m_exposureUnit = nUnit;
    CallBackend(ChargelynxApi.QM_SetExpouseUnit, m_handle, nUnit);
    ReadBackGains();
    return 0;
}

int CALLBACK CCcdCameraDevice::AwbDoneCallback(int /*nValue1*/, int /*nValue2*/, void* pContext)
{
    static_cast<CCcdCameraDevice*>(pContext)->ReadBackGains();
    return 0;
}

// The record the adjustment left in the camera, published whole; the raw-buffer pointer stays
// the object's.
void CCcdCameraDevice::ReadBackGains()
{
    CapInfo info = GetCapInfo();
    BYTE* const pBuffer = info.Buffer;
    if (CallBackend(ChargelynxApi.QM_GetCapInfo, m_handle, &info) != 0)
        return;
    info.Buffer = pBuffer;
    std::lock_guard<std::mutex> lock(m_capLock);
    m_capInfo = info;
}

int CCcdCameraDevice::ApplyColorMode(int nMode)
{
    const int nResult = CallBackend(ChargelynxApi.QM_SetParamColor, m_handle, nMode);
    if (nResult == 0)
        m_colorMode = nMode;
    FollowColorMode();
    return nResult;
}

void CCcdCameraDevice::FollowColorMode()
{
    m_recordingBlocked = m_colorMode == 3 || m_colorMode == 4 ? 1 : 0;
    m_frameCross.SetBitsPerPixel(m_recordingBlocked ? 8 : 24);
}

int CCcdCameraDevice::SetBlackWhite(int bOn)
{
    if (m_clearView)
        return 0;
    if (bOn) {
        m_savedColorMode = m_colorMode;
        ApplyColorMode(2);
        m_blackWhite = 1;
    } else {
        m_blackWhite = 0;
        ApplyColorMode(m_savedColorMode);
    }
    return 1;
}

int CCcdCameraDevice::SetClearView(int bOn)
{
    m_clearView = bOn ? 1 : 0;
    ApplyColorMode(bOn ? 1 : (m_blackWhite ? 2 : 0));
    return 1;
}

int CCcdCameraDevice::SetVideoZoom(int bOn)
{
    CapInfo info = GetCapInfo();
    if (bOn)
        info.Control |= CAPINFO_FLAG_DOUBLE_WINDOW;
    else
        info.Control &= static_cast<BYTE>(~CAPINFO_FLAG_DOUBLE_WINDOW);
    StoreCapInfo(info);
    m_videoZoom = bOn;
    return 1;
}
