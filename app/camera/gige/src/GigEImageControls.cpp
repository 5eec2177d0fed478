// CGigECameraDevice: the picture settings Netlynx is given, black-and-white, auto exposure and
// the reset of the image settings.
#include "gige/CGigECameraDevice.h"

#include "BackendCall.h"
#include "GigEModelTable.h"

using camera::CallBackend;

namespace {

// Sends picture settings to the camera through CallBackend and keeps a copy of them in the object;
// a result of 0 means the camera took the value. The setters differ in when the copy changes: some
// store before sending, some only after a 0, while exposure and packet size are read back from the
// camera. The colour mode also decides whether recording is blocked, which CaptureToAvi checks.
// The auto-exposure setters hand Netlynx a callback that later updates the same exposure copy
// SetExposure writes.
constexpr int kBw24Mode = 1;

// The value goes to the camera and stays the object's whatever the camera answered; the
// backend's result.
template <class Entry>
int KeepAndSend(int& nMember, Entry* entry, int nCamera, int nValue)
{
    // Stored before the call, so a refused value still replaces the old one; callers learn of the
    // refusal only from the result.
    nMember = nValue;
    return CallBackend(entry, nCamera, nValue);
}

// The value becomes the object's only once the camera took it; the backend's result.
template <class Entry>
int SendAndKeep(int& nMember, Entry* entry, int nCamera, int nValue)
{
    const int nResult = CallBackend(entry, nCamera, nValue);
    // On any other result the old value stays, so the member keeps describing what the camera last
    // accepted.
    if (nResult == 0)
        nMember = nValue;
    return nResult;
}

} // namespace

// Keeps the exposure the camera reports after the change, which may differ from the one asked for.
// If either call fails, m_exposure stays as it was, and the result is 0 in each case.
int CGigECameraDevice::SetExposure(int nExposure)
{
    if (CallBackend(NetlynxApi.QMGE_SetExposure, m_cameraIndex, nExposure) == 0) {
        // Starts as the requested value, so it is never read uninitialised, even if the backend
        // answers 0 without filling it.
        int nKept = nExposure;
        if (CallBackend(NetlynxApi.QMGE_GetExposure, m_cameraIndex, &nKept) == 0)
            m_exposure = nKept;
    }
    return 0;
}

int CGigECameraDevice::SetContrast(int nContrast)
{
    SendAndKeep(m_contrast, NetlynxApi.QMGE_SetContrast, m_cameraIndex, nContrast);
    return 0;
}

int CGigECameraDevice::SetOffsetH(int nOffset)
{
    SendAndKeep(m_offsetH, NetlynxApi.QMGE_SetOffsetH, m_cameraIndex, nOffset);
    return 0;
}

int CGigECameraDevice::SetOffsetV(int nOffset)
{
    SendAndKeep(m_offsetV, NetlynxApi.QMGE_SetOffsetV, m_cameraIndex, nOffset);
    return 0;
}

// The mode the camera took becomes the object's and decides the 8-bit mark.
int CGigECameraDevice::SetColorMode(int nMode)
{
    const int nResult = CallBackend(NetlynxApi.QMGE_SetColorMode, m_cameraIndex, nMode);
    if (nResult == 0) {
        m_colorMode = nMode;
        FollowColorMode();
    }
    return nResult;
}

// Must run after each change of m_colorMode, as SetColorMode and TakeDialogValues do, or
// CaptureToAvi would decide on the old mode. The conditional applies to the whole chain of
// comparisons: modes 2, 3 and 4 give 1, while 0, 1 and 5 give 0.
void CGigECameraDevice::FollowColorMode()
{
    m_recordingBlocked = m_colorMode == 2 || m_colorMode == 3 || m_colorMode == 4 ? 1 : 0;
}

int CGigECameraDevice::SetGain(int nSkip, int nValue)
{
    // A nonzero nSkip leaves both the camera and m_globalGain alone and still reports 0.
    if (nSkip != 0)
        return 0;
    m_globalGain = nValue;
    CallBackend(NetlynxApi.QMGE_SetGain_A, m_cameraIndex, nValue);
    return 0;
}

int CGigECameraDevice::SetGainR(int nGain)
{
    // For these models the call ends before KeepAndSend, so m_gainR keeps its former value as
    // well.
    if (gige::LacksRedGain(m_typeCode))
        return -1;
    return KeepAndSend(m_gainR, NetlynxApi.QMGE_SetGainR, m_cameraIndex, nGain);
}

int CGigECameraDevice::SetGainG(int nGain)
{
    return KeepAndSend(m_gainG, NetlynxApi.QMGE_SetGainG, m_cameraIndex, nGain);
}

int CGigECameraDevice::SetGainB(int nGain)
{
    return KeepAndSend(m_gainB, NetlynxApi.QMGE_SetGainB, m_cameraIndex, nGain);
}

int CGigECameraDevice::SetFlipMode(int nMode)
{
    return KeepAndSend(m_flipMode, NetlynxApi.QMGE_SetFlipMode, m_cameraIndex, nMode);
}

int CGigECameraDevice::SetSpeedMode(int nMode)
{
    return KeepAndSend(m_speedMode, NetlynxApi.QMGE_SetSpeedMode, m_cameraIndex, nMode);
}

int CGigECameraDevice::SetCapMode(int nMode)
{
    return KeepAndSend(m_capMode, NetlynxApi.QMGE_SetCapMode, m_cameraIndex, nMode);
}

int CGigECameraDevice::EnableHdr(int bOn)
{
    // Folds each nonzero backend result into -1, so callers can't tell the backend's codes apart
    // here.
    return SendAndKeep(m_hdr, NetlynxApi.QMGE_HDR_Enable, m_cameraIndex, bOn) == 0 ? 0 : -1;
}

int CGigECameraDevice::SetValidBitsOff(int nOffset)
{
    return SendAndKeep(m_validBitsOff, NetlynxApi.QMGE_SetValidBitsOff, m_cameraIndex, nOffset) == 0
               ? 0
               : -1;
}

int CGigECameraDevice::SetPackageSize(int nSize)
{
    // The result is not needed, because the size read back below decides what is kept, whether or
    // not the camera took nSize.
    CallBackend(NetlynxApi.QMGE_SetPackageSize, m_cameraIndex, nSize);
    WORD wSize = 0;
    if (CallBackend(NetlynxApi.QMGE_GetPackageSize, m_cameraIndex, &wSize) == 0)
        m_packetSize = wSize;
    return 0;
}

// Switching on while black and white is on keeps the mode to come back to.
int CGigECameraDevice::SetBlackWhite(int bOn)
{
    if (bOn) {
        // Guards against a second switch-on. From mode 5, the first call saves 5 and sets mode 1;
        // without the test, a second call would save 1, and switching off could no longer return
        // to 5.
        if (!m_blackWhite)
            m_colorModeBeforeBW = m_colorMode;
        m_blackWhite = 1;
        return SetColorMode(kBw24Mode);
    }
    m_blackWhite = 0;
    return SetColorMode(m_colorModeBeforeBW);
}

// Sends the switch together with the stored level, as SetAEMode sends its level with the stored
// switch, so neither resets the other. Returns 1 when the camera took it and 0 when not, unlike
// SetAEMode, which returns 0 and -1.
int CGigECameraDevice::SetAEParam(int bOn)
{
    if (CallBackend(NetlynxApi.QMGE_AEParam, m_cameraIndex, bOn, m_aeLevel) != 0)
        return 0;
    // Passes 0, 0 where DoAutoExposure passes 1, 1. The callback gets this object as its context
    // and casts it back, so the object must outlive the reports.
    CallBackend(NetlynxApi.QMGE_SetDoAE, m_cameraIndex, 0, 0, &ExposureCallback,
                static_cast<void*>(this));
    m_aeLiving = bOn;
    return 1;
}

int CGigECameraDevice::SetAEMode(int nLevel)
{
    if (CallBackend(NetlynxApi.QMGE_AEParam, m_cameraIndex, m_aeLiving, nLevel) != 0)
        return -1;
    CallBackend(NetlynxApi.QMGE_SetDoAE, m_cameraIndex, 0, 0, &ExposureCallback,
                static_cast<void*>(this));
    m_aeLevel = nLevel;
    return 0;
}

// Fixed image settings, the global gain included, for whichever camera is open.
void CGigECameraDevice::ApplySettings()
{
    if (!IsCameraOpen())
        return;
    // The members are filled first because the calls below send from them; SetExposure may then
    // replace 10000 with the value read back.
    m_gainG = m_gainB = 888;
    m_gainR = 828;
    m_exposure = 10000;
    m_gamma = 16;
    m_globalGain = 16;
    m_contrast = 32;
    m_saturation = 8;
    m_sharpness = 1;
    const int i = m_cameraIndex;
    SetGain(0, 16);
    CallBackend(NetlynxApi.QMGE_SetSaturation, i, m_saturation);
    CallBackend(NetlynxApi.QMGE_SetSharpness, i, m_sharpness);
    CallBackend(NetlynxApi.QMGE_SetGamma, i, m_gamma);
    // Does nothing on the models LacksRedGain names, where m_gainR simply stays 828.
    SetGainR(m_gainR);
    SetGainG(m_gainG);
    SetGainB(m_gainB);
    SetExposure(m_exposure);
    SetContrast(m_contrast);
}
