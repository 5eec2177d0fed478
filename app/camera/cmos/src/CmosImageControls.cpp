// CCmosCameraDevice: auto exposure and white balance, the image switches of the video menu and
// the stream resolution.
//
// Colour modes are Pixlynx's output formats: 0 "RGB", 1 "RGB24_CLEAR", 2 "BW24", 3 "Gray",
// 4 "Bayer", 5 "RGB_COLOR"; modes 3 and 4 deliver 8-bit frames, which are not recorded.
#include "cmos/CCmosCameraDevice.h"

#include "PixlynxCall.h"

using cmos::CallPixlynx;

// A toggle for microscope types, so a second call switches the adjustment off; other types send 1
// on each call. The callback gets this object as a bare pointer, so the object must outlive any
// adjustment still running.
void CCmosCameraDevice::DoAutoExposure()
{
    if (cmos::IsMicroscopeType(m_deviceType)) {
        m_microAeOn = m_microAeOn ? 0 : 1;
        CallPixlynx(PixlynxApi.QM_SetDoAE, m_handle, static_cast<int>(m_microAeOn), 0,
                    &AeDoneCallback, static_cast<void*>(this));
        return;
    }
    CallPixlynx(PixlynxApi.QM_SetDoAE, m_handle, 1, 0, &AeDoneCallback, static_cast<void*>(this));
}

void CCmosCameraDevice::DoAutoWhiteBalance()
{
    // Set before the call, because OnAwbDone clears it: set afterwards, it could overwrite the
    // clearing of a callback that had already come, and the mark in the video would stay.
    if (cmos::IsMicroscopeType(m_deviceType))
        m_awbRunning = 1;
    CallPixlynx(PixlynxApi.QM_SetDoAWB, m_handle, 1, 0, &AwbDoneCallback, static_cast<void*>(this));
}

// The region comes with rows counted from the top; Pixlynx counts them from the bottom.
void CCmosCameraDevice::DoAutoExposureInRegion(CRect rcRegion)
{
    // Flipping the rows swaps the edges, so bottom goes out ahead of top to keep the smaller
    // number first. In a stream 1024 rows high, top 100 and bottom 200 become 825 and 925.
    CallPixlynx(PixlynxApi.QM_SetDoAEInRegion, m_handle, 1, 0, &AeDoneCallback,
                static_cast<void*>(this), rcRegion.left, m_streamHeight - rcRegion.bottom + 1,
                rcRegion.right, m_streamHeight - rcRegion.top + 1);
}

void CCmosCameraDevice::DoAutoWhiteBalanceInRegion(CRect rcRegion)
{
    CallPixlynx(PixlynxApi.QM_SetDoAWBInRegion, m_handle, 1, 0, &AwbDoneCallback,
                static_cast<void*>(this), rcRegion.left, m_streamHeight - rcRegion.bottom + 1,
                rcRegion.right, m_streamHeight - rcRegion.top + 1);
}

// Sends the stored m_aeLevel along, since the Pixlynx call takes both values together. Returns 1
// whatever Pixlynx answers.
int CCmosCameraDevice::SetAEParam(int nValue)
{
    m_aeLiving = nValue;
    CallPixlynx(PixlynxApi.QM_AEParam, m_handle, nValue, m_aeLevel, &AeDoneCallback,
                static_cast<void*>(this));
    return 1;
}

int CCmosCameraDevice::SetExposureUnit(int nUnit)
{
    m_exposureUnit = nUnit;
    CallPixlynx(PixlynxApi.QM_SetExpouseUnit, m_handle, nUnit);
    // Read back after the unit is set, so that m_capInfo.Exposure is the value that goes with the
    // new unit; BeginFixedSnapshot scales that value by width only in unit 0.
    CallPixlynx(PixlynxApi.QM_GetCapInfo, m_handle, &m_capInfo);
    return 0;
}

// Both steps run for every camera, but only one takes effect: OnAeDone acts on microscope types,
// ReadBackGains on all others.
int CALLBACK CCmosCameraDevice::AeDoneCallback(int nValue1, int nValue2, void* pContext)
{
    auto* pCamera = static_cast<CCmosCameraDevice*>(pContext);
    pCamera->OnAeDone(nValue1, nValue2);
    pCamera->ReadBackGains();
    return 0;
}

int CALLBACK CCmosCameraDevice::AwbDoneCallback(int nValue1, int nValue2, void* pContext)
{
    auto* pCamera = static_cast<CCmosCameraDevice*>(pContext);
    pCamera->OnAwbDone(nValue1, nValue2);
    pCamera->ReadBackGains();
    return 0;
}

// A microscope type takes its new exposure straight from the callback's first value; for other
// types ReadBackGains fetches it with QM_GetCapInfo.
void CCmosCameraDevice::OnAeDone(int nValue1, int /*nValue2*/)
{
    if (cmos::IsMicroscopeType(m_deviceType))
        m_capInfo.Exposure = static_cast<DWORD>(nValue1);
}

// For microscope types the two values are the new red and blue gains; green is not reported and
// stays as it was.
void CCmosCameraDevice::OnAwbDone(int nValue1, int nValue2)
{
    if (!cmos::IsMicroscopeType(m_deviceType))
        return;
    m_microGainR = nValue1;
    m_microGainB = nValue2;
    m_awbRunning = 0;
}

// The exposure and gains the adjustment left in the camera; the colour gains change only when
// all three could be read.
void CCmosCameraDevice::ReadBackGains()
{
    if (cmos::IsMicroscopeType(m_deviceType))
        return;
    // Replaces the whole of m_capInfo, not just the exposure.
    CallPixlynx(PixlynxApi.QM_GetCapInfo, m_handle, &m_capInfo);
    int nRed = 0, nGreen = 0, nBlue = 0;
    if (CallPixlynx(PixlynxApi.QM_GetGainR, m_handle, &nRed) == 0 &&
        CallPixlynx(PixlynxApi.QM_GetGainG, m_handle, &nGreen) == 0 &&
        CallPixlynx(PixlynxApi.QM_GetGainB, m_handle, &nBlue) == 0) {
        m_colorGainR = nRed;
        m_colorGainG = nGreen;
        m_colorGainB = nBlue;
    }
}

// Refused with 0 while clear view is on, because both switches write the same colour mode field
// and would undo each other.
int CCmosCameraDevice::SetBlackWhite(int bOn)
{
    if (m_clearView)
        return 0;
    const bool bMicroscope = cmos::IsMicroscopeType(m_deviceType);
    int& nMode = bMicroscope ? m_microColorMode : m_colorMode;
    if (bOn) {
        // Taken before the mode is overwritten; the off branch has nothing else to return to.
        m_savedColorMode = nMode;
        nMode = bMicroscope ? 4 : 2;
        CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, nMode);
        m_blackWhite = 1;
    } else {
        m_blackWhite = 0;
        nMode = m_savedColorMode;
        CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, nMode);
    }
    return 1;
}

// Switching off does not use m_savedColorMode but derives the mode from m_blackWhite: an ordinary
// camera goes to 2 with black and white on, else to 0.
int CCmosCameraDevice::SetClearView(int bOn)
{
    const bool bMicroscope = cmos::IsMicroscopeType(m_deviceType);
    int& nMode = bMicroscope ? m_microColorMode : m_colorMode;
    if (bOn) {
        nMode = 1;
        CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, 1);
        m_clearView = 1;
    } else {
        m_clearView = 0;
        if (bMicroscope)
            nMode = m_blackWhite ? 2 : 1;
        else
            nMode = m_blackWhite ? 2 : 0;
        CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, nMode);
    }
    return 1;
}

int CCmosCameraDevice::SetVideoZoom(int bOn)
{
    // Only this one bit changes, so the other switches held in Control survive. It must be set
    // before ApplyCapInfo for the change to go out with it.
    if (bOn)
        m_capInfo.Control |= CAPINFO_FLAG_DOUBLE_WINDOW;
    else
        m_capInfo.Control &= static_cast<BYTE>(~CAPINFO_FLAG_DOUBLE_WINDOW);
    ApplyCapInfo();
    m_videoZoom = bOn;
    return 1;
}

int CCmosCameraDevice::SetLightAverage(int bOn)
{
    CallPixlynx(PixlynxApi.QM_EnableLightAvg, m_handle, bOn);
    m_lightAverage = bOn;
    return 1;
}

void CCmosCameraDevice::ResetLightAverageTable()
{
    CallPixlynx(PixlynxApi.QM_ResetLightAvgTable, m_handle);
}

void CCmosCameraDevice::SetResolution(int nIndex)
{
    // Valid indexes run from 0 to m_resolutionCount - 1; any other leaves the stream and the saved
    // settings untouched.
    if (m_resolutionCount == 0 || nIndex < 0 || nIndex >= m_resolutionCount)
        return;
    // The size is held twice and both copies must agree: the region calls flip rows with
    // m_streamHeight, while LayoutVideo measures the frame by m_capInfo.
    m_streamWidth = m_resolutions[nIndex].width;
    m_streamHeight = m_resolutions[nIndex].height;
    m_capInfo.Width = static_cast<DWORD>(m_streamWidth);
    m_capInfo.Height = static_cast<DWORD>(m_streamHeight);
    m_settings.WriteInt(m_streamWidth, L"CMOS", L"Width");
    m_settings.WriteInt(m_streamHeight, L"CMOS", L"Height");
    // The order matters: the offsets are clamped once the new size is in place and before it is
    // applied, and the layout comes last because it fits the new frame size. The 0 keeps the
    // current stretch setting.
    ClampOffsets();
    ApplyCapInfo();
    LayoutVideo(0);
}
