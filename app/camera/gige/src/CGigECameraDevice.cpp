// CGigECameraDevice: opening and closing the camera, the model, enumeration, device choice and
// the stream resolution.
#include "gige/CGigECameraDevice.h"

#include "BackendCall.h"
#include "GigEModelTable.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

using camera::CallBackend;

namespace {

// Opens, switches and closes one Netlynx camera, and keeps its frame sizes in step with resolution
// and zoom. Open clears the state, initialises the camera, loads the settings, fits them to the
// model and then programs the camera; each step relies on the one before. The base size is what
// the camera streams, and the display size is that size divided by the zoom, published for the
// frame thread after each change. m_opened says that a camera was chosen, m_initialized that
// Netlynx accepted it, and camera operations need both. GetCameraInfo accepts only indices below
// the shared camera count.
constexpr LPCTSTR kSection = L"GIGE";
constexpr int kIpAddressOffset = 36;
constexpr int kFirmwareCharOffset = 143;

// The number of cameras Netlynx counted; camera indices below it are valid.
int g_gigeCameraCount = 0;

} // namespace

// m_opened stays 0, so the destructor of such an object neither saves settings nor closes a
// camera.
CGigECameraDevice::CGigECameraDevice()
{
    m_kind = CAMERA_KIND_GIGE;
}

// Called from a constructor, the virtual Open runs this class's version even when a derived object
// is being built. The result is dropped; after a failure m_initialized is 0.
CGigECameraDevice::CGigECameraDevice(int nIndex, CScrollView* pView)
{
    m_compressorCode = 0;
    Open(nIndex, pView);
    m_kind = CAMERA_KIND_GIGE;
}

// A camera that could not be initialised saves nothing: its starting values would replace the
// stored settings.
CGigECameraDevice::~CGigECameraDevice()
{
    // Saving comes before Close, which clears m_initialized.
    if (m_opened && m_initialized)
        SaveSettings();
    if (m_opened)
        Close();
    // The pointer refers to m_ownModelParams, which is destroyed before the base class destructor
    // runs. Clearing it keeps the base from holding a dangling pointer.
    m_modelParams = nullptr;
}

void CGigECameraDevice::InitializeBackend()
{
    // After a failed start the count is left as it was, initially 0, and with 0 GetCameraInfo
    // refuses every index.
    if (CallBackend(NetlynxApi.QMGE_Initialize) != 0)
        return;
    int nCount = 0;
    if (CallBackend(NetlynxApi.QMGE_GetCameraCount, &nCount) == 0)
        g_gigeCameraCount = std::max(nCount, 0);
}

int CGigECameraDevice::GetCameraInfo(int nIndex, BYTE* pRecord)
{
    // With two counted cameras, 0 and 1 pass and 2 gives -1. The buffer must have room for
    // kGigEDiscoveryRecordSize bytes.
    if (nIndex < 0 || nIndex >= g_gigeCameraCount)
        return -1;
    return CallBackend(NetlynxApi.QMGE_GetCameraInfo, nIndex, pRecord);
}

int CGigECameraDevice::GetCameraType(int nIndex, DWORD* pType)
{
    // The entry point fills an int, so the code goes through a local. *pType is written only on
    // success, which is why callers set it to 0 first.
    int nType = 0;
    const int nResult = CallBackend(NetlynxApi.QMGE_GetCameraType, nIndex, &nType);
    if (nResult == 0)
        *pType = static_cast<DWORD>(nType);
    return nResult;
}

void CGigECameraDevice::ResetOwnState(int nIndex, CScrollView* pView)
{
    FreeResolutionTable();
    // The borrowed pointer is cleared before the object it points to is freed.
    m_modelParams = nullptr;
    m_ownModelParams.reset();
    m_cameraIndex = m_deviceIndex = nIndex;
    m_view = pView;
    m_videoWnd = pView;
    m_typeCode = 0;
    m_colorKind = 0;
    m_isCmosSensor = 1;
    // Marks the object as bound to a camera before Netlynx has accepted it. Until Open sets
    // m_initialized, IsCameraOpen still answers false.
    m_opened = 1;
    m_initialized = 0;
    m_previewing = m_recording = m_blackWhite = 0;
    m_stretch = 1;
    m_crossLineOn = m_crossOffX = m_crossOffY = m_crossCentered = 0;
    // These repeat the starting values of the class, because SelectDevice reopens the same object
    // and must not carry over the previous camera's settings. LoadSettings runs afterwards.
    m_exposure = 480;
    m_contrast = 32;
    m_offsetH = m_offsetV = 0;
    m_globalGain = 32;
    m_gainR = m_gainG = m_gainB = 8;
    m_colorMode = m_flipMode = m_zoomMode = m_speedMode = 0;
    m_capMode = 1;
    m_hdr = m_validBitsOff = m_aeLiving = m_correcting = 0;
    m_aeLevel = 1;
    m_packetSize = 1500;
    m_packetDelay = 0;
    m_watchdogOff = 1;
    std::fill(std::begin(m_ipAddressText), std::end(m_ipAddressText), L'\0');
    m_newFirmware = 0;
    m_hScroll = m_vScroll = 0;
    m_supportsExposureUnit = 1;
    m_tenBitGrey = 0;
}

// Opens camera nIndex and brings it to the saved settings. A camera Netlynx cannot initialise
// stays closed, with no resolution list.
int CGigECameraDevice::Open(int nIndex, CScrollView* pView)
{
    ResetOwnState(nIndex, pView);
    HWND hWnd = pView != nullptr ? pView->GetSafeHwnd() : nullptr;
    if (CallBackend(NetlynxApi.QMGE_InitCamera, nIndex, hWnd) != 0)
        return CallBackend(NetlynxApi.QMGE_UnInitCamera, nIndex);
    m_initialized = 1;
    DWORD dwType = 0;
    if (GetCameraType(nIndex, &dwType) == 0)
        m_typeCode = dwType;
    // The colour kind is looked up ahead of LoadSettings so that it is already known while the
    // settings are read; TakeModel does the full lookup later.
    const gige::GigEModelEntry* pModel = gige::FindModel(m_typeCode);
    m_colorKind = pModel != nullptr ? pModel->colorKind : 0;
    LoadSettings();
    // Has to follow LoadSettings, because it checks the stored stream size against the model's
    // list, and has to precede SetResolution, which needs the base size it works out.
    TakeModel();
    CallBackend(NetlynxApi.QMGE_GetNicPackageSize, nIndex, &m_nicPacketSize);
    // The network adapter's packet size replaces the current one, and ProgramCamera sends it to
    // the camera as its last step.
    m_packetSize = m_nicPacketSize;
    CallBackend(NetlynxApi.QMGE_SetResolution, nIndex, m_baseWidth, m_baseHeight);
    m_displayWidth = m_baseWidth;
    m_displayHeight = m_baseHeight;
    ProgramCamera();
    int nResult = 0;
    ReadIpAddress(&nResult);
    // Published once the sizes are settled and before live video starts, since the frame thread
    // draws within them.
    PublishFrameGeometry();
    PublishCrossLine();
    return nResult;
}

// The model's resolutions, colour kind and limits; the stored stream size when the list has
// it, else the largest. A type the table lacks has no list: it keeps the stored size and
// counts as a colour camera with an exposure step of 1.
void CGigECameraDevice::TakeModel()
{
    const gige::GigEModelEntry* pModel = gige::FindModel(m_typeCode);
    int nStep = gige::kUnknownExposureStep;
    int nMax = gige::kUnknownExposureMax;
    if (pModel != nullptr) {
        SetResolutionTable(pModel->resolutions);
        m_colorKind = pModel->colorKind;
        m_isCmosSensor = pModel->cmosSensor;
        nStep = pModel->exposureStep;
        nMax = pModel->exposureMax;
    }
    // The object owns these limits and m_modelParams only points to them. The parameter dialog
    // reads them through that pointer, so they must live until the next open or the destructor.
    m_ownModelParams = std::make_unique<GigEModelParams>(GigEModelParams{nStep, nMax});
    m_modelParams = m_ownModelParams.get();
    bool bFound = false;
    // Width and height must both match. A stored 1280 x 720 is not found in a list of 1280 x 1024
    // and 640 x 480, so the first entry, 1280 x 1024, is taken.
    for (int i = 0; i < m_resolutionCount && !bFound; ++i)
        bFound =
            m_resolutions[i].width == m_streamWidth && m_resolutions[i].height == m_streamHeight;
    if (!bFound && m_resolutionCount > 0) {
        m_streamWidth = m_resolutions[0].width;
        m_streamHeight = m_resolutions[0].height;
    }
    m_baseWidth = std::max(m_streamWidth, 0);
    m_baseHeight = std::max(m_streamHeight, 0);
    // Kinds 0 and 3 are colour; every other kind sets the monochrome mark.
    m_monochrome = m_colorKind != 0 && m_colorKind != 3 ? 1 : 0;
}

// The settings, in the order the camera expects them; no result stops the open.
void CGigECameraDevice::ProgramCamera()
{
    const int i = m_cameraIndex;
    SetGain(0, m_globalGain);
    SetGainR(m_gainR);
    SetGainG(m_gainG);
    SetGainB(m_gainB);
    SetExposure(m_exposure);
    SetContrast(m_contrast);
    SetOffsetH(m_offsetH);
    SetOffsetV(m_offsetV);
    // A stored mode the camera refuses gives way to the model's own default, so that the frames
    // and the 8-bit mark agree.
    if (SetColorMode(m_colorMode) != 0 && SetColorMode(m_colorKind != 0 ? 2 : 0) == 0)
        m_colorModeBeforeBW = m_colorMode;
    SetFlipMode(m_flipMode);
    SetSpeedMode(m_speedMode);
    SetValidBitsOff(m_validBitsOff);
    SetCapMode(m_capMode);
    SetSnapshotResolution(m_snapshotResolution.index, m_snapshotResolution.width,
                          m_snapshotResolution.height);
    // The packet delay and watchdog state are read from the camera here, not sent to it.
    CallBackend(NetlynxApi.QMGE_GetPackageDelayTime, i, &m_packetDelay);
    CallBackend(NetlynxApi.QMGE_GetWatchdogState, i, &m_watchdogOff);
    CallBackend(NetlynxApi.QMGE_SetDoCorrecting, i, m_correcting);
    EnableHdr(m_hdr);
    CallBackend(NetlynxApi.QMGE_SetSaturation, i, m_saturation);
    CallBackend(NetlynxApi.QMGE_SetGamma, i, m_gamma);
    CallBackend(NetlynxApi.QMGE_SetSharpness, i, m_sharpness);
    SetAEParam(m_aeLiving);
    CallBackend(NetlynxApi.QMGE_SetDoAWB, i, 0, 1, static_cast<GigEAutoAdjustDoneProc>(nullptr),
                static_cast<void*>(nullptr));
    SetPackageSize(m_packetSize);
}

// The IP text of the discovery record, and the newer firmware of the 1.3-megapixel monochrome
// model, which sends 10-bit grey.
void CGigECameraDevice::ReadIpAddress(int* pResult)
{
    BYTE record[kGigEDiscoveryRecordSize] = {};
    const int nInfo = GetCameraInfo(m_cameraIndex, record);
    // A failure is only reported through the result: the address text stays empty and the camera
    // stays open.
    if (nInfo != 0) {
        *pResult = nInfo;
        return;
    }
    DWORD dwHostOrder = 0;
    // Copied byte by byte because the field sits at an offset in a plain byte buffer. htonl then
    // gives the network order that inet_ntop expects.
    std::memcpy(&dwHostOrder, record + kIpAddressOffset, sizeof dwHostOrder);
    const in_addr address{htonl(dwHostOrder)};
    char szText[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, szText, sizeof szText);
    // Leaves the last character of the array for the terminator, which ResetOwnState has already
    // written by filling the text with zeros.
    const size_t nLength = std::min(std::strlen(szText), std::size(m_ipAddressText) - 1);
    for (size_t n = 0; n < nLength; ++n)
        m_ipAddressText[n] = static_cast<WCHAR>(static_cast<unsigned char>(szText[n]));
    // Compares character codes, so '5' and anything after it counts as the newer firmware. The
    // kind set here overrides the one from the model table, so a later TakeModel would undo it.
    if (m_typeCode == gige::kTypeCmos130M && record[kFirmwareCharOffset] >= '5') {
        m_newFirmware = 1;
        m_colorKind = 2;
        m_tenBitGrey = 1;
    }
    *pResult = static_cast<int>(nLength);
}

void CGigECameraDevice::Close()
{
    // Live video is stopped before the camera is released, and only if it was initialised and
    // running.
    if (m_initialized && m_previewing)
        CallBackend(NetlynxApi.QMGE_LiveStop, m_cameraIndex);
    CallBackend(NetlynxApi.QMGE_UnInitCamera, m_cameraIndex);
    m_initialized = 0;
}

// Every camera Netlynx counts whose type can be read, named by its model.
int CGigECameraDevice::EnumerateDevices()
{
    m_devices.clear();
    int nCount = 0;
    CallBackend(NetlynxApi.QMGE_GetCameraCount, &nCount);
    m_deviceCount = std::max(nCount, 0);
    // The shared count only grows here, so an index once accepted by GetCameraInfo stays accepted
    // even if fewer cameras are counted later.
    g_gigeCameraCount = std::max(g_gigeCameraCount, m_deviceCount);
    for (int i = 0; i < m_deviceCount; ++i) {
        DWORD dwType = 0;
        if (GetCameraType(i, &dwType) != 0 || dwType == 0)
            continue;
        CameraDeviceEntry entry;
        entry.friendlyName = gige::DisplayNameOf(dwType);
        entry.backendId = 0;
        // Skipped cameras make list position and camera index differ: if the second of three
        // cannot be read, the list holds indices 0 and 2. Opening must use this index, not the
        // position.
        entry.deviceIndex = i;
        m_devices.push_back(entry);
    }
    return 0;
}

void CGigECameraDevice::SelectDevice(int nIndex)
{
    // Choosing the camera already bound does nothing, so its live video and settings are not
    // disturbed.
    if (nIndex == m_deviceIndex && m_opened)
        return;
    CScrollView* pView = m_view;
    if (m_opened)
        Close();
    Open(nIndex, pView);
}

// This is the streamed size; zoom changes only the display size.
CSize CGigECameraDevice::GetResolution()
{
    return CSize(m_baseWidth, m_baseHeight);
}

void CGigECameraDevice::SetResolution(int nIndex)
{
    if (!IsCameraOpen() || m_resolutionCount == 0 || nIndex < 0 || nIndex >= m_resolutionCount)
        return;
    const int nWidth = m_resolutions[nIndex].width;
    const int nHeight = m_resolutions[nIndex].height;
    m_baseWidth = m_streamWidth = nWidth;
    m_baseHeight = m_streamHeight = nHeight;
    if (CallBackend(NetlynxApi.QMGE_SetResolution, m_cameraIndex, nWidth, nHeight) != 0)
        return;
    // An offset that suited a smaller frame may not fit a larger one. With a largest width of
    // 1280, 600 is possible at 640, but at 1280 only 0 is left.
    SetOffsetH(0);
    SetOffsetV(0);
    // Starts from full size, so that the display size is still valid if the camera refuses the
    // zoom mode below; otherwise SetZoomMode divides it.
    m_displayWidth = m_baseWidth;
    m_displayHeight = m_baseHeight;
    SetZoomMode(m_zoomMode);
    m_settings.WriteInt(m_streamWidth, kSection, L"Width");
    m_settings.WriteInt(m_streamHeight, kSection, L"Height");
    // SetZoomMode publishes only when it succeeds, so this call covers a refused zoom.
    PublishFrameGeometry();
    LayoutVideo(0);
}

void CGigECameraDevice::SetSnapshotResolution(int nIndex, int nWidth, int nHeight)
{
    StoreSnapshotResolution(nIndex, nWidth, nHeight, kSection);
}

int CGigECameraDevice::SetZoomMode(int nMode)
{
    const int nResult = CallBackend(NetlynxApi.QMGE_SetZoomMode, m_cameraIndex, nMode);
    if (nResult != 0)
        return nResult;
    m_zoomMode = nMode;
    // Mode 1 halves each side, mode 2 quarters it and any other mode shows full size: 1280 x 1024
    // in mode 2 becomes 320 x 256. The division drops remainders.
    const int nDivisor = nMode == 1 ? 2 : (nMode == 2 ? 4 : 1);
    m_displayWidth = m_baseWidth / nDivisor;
    m_displayHeight = m_baseHeight / nDivisor;
    PublishFrameGeometry();
    return 0;
}

// Has to be called after each change of the display size, or crosslines would be drawn for the old
// frame size.
void CGigECameraDevice::PublishFrameGeometry()
{
    m_frameCross.SetFrameSize(m_displayWidth, m_displayHeight);
}
