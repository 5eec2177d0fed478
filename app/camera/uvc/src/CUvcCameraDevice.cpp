// CUvcCameraDevice: opening and closing the camera, its numbered parameters, enumeration,
// device choice and the stream resolution.
#include "uvc/CUvcCameraDevice.h"

#include "BackendCall.h"
#include "ClasslynxApi.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

#include <algorithm>

using camera::CallBackend;

namespace {

// Keeps a camera's picture settings in step between the settings file, the object's members and
// the device, using one table that ties parameter ids to members and keys. Opening resets the
// members, loads the file, obtains a handle and sends the parameters, then picks a resolution
// table, the stream size and the buffers, in that order because later steps read what earlier ones
// set. Choosing another device closes and opens again on the same object. Size changes pass
// through ApplyStreamSize, so the crossline geometry used by the stream thread follows the camera.
// A backend result of 0 means success.
constexpr LPCWSTR kAppName = L"QM_DEMO";
constexpr LPCTSTR kSection = L"UVC";

// Read back or put back only while the camera's own automatic control is off.
bool SkippedWhileAutomatic(int nId, int bAutoExposure, int bAutoWhiteBalance)
{
    // The two conditions are independent: with automatic exposure on and automatic white balance
    // off, the exposure value is skipped while the white balance value still goes through.
    return (nId == CLASSLYNX_PARAM_WHITE_BALANCE && bAutoWhiteBalance != 0) ||
           (nId == CLASSLYNX_PARAM_EXPOSURE && bAutoExposure != 0);
}

} // namespace

// A parameter the object keeps: its Classlynx id, its member, its "Config.ini" key and the
// value it starts with (also the default of a fresh "Config.ini"). The table is in the order
// of the settings file, which is also the order the dialog reads the values back and restores
// them in.
struct CUvcCameraDevice::ParamSlot {
    int nId;
    // A pointer to member holds no object, so one static table serves each instance; MemberOf
    // joins it with this.
    int CUvcCameraDevice::*pMember;
    LPCTSTR pszKey;
    int nDefault;
};

// ReadBackParams depends on the two automatic switches standing before the white balance and
// exposure rows: it has refreshed the switches by the time it decides whether to skip those
// values. The key strings are what settings files already contain, so a changed spelling loses the
// stored value and gives the default.
const CUvcCameraDevice::ParamSlot CUvcCameraDevice::kParams[] = {
    {CLASSLYNX_PARAM_VIDEO_FORMAT, &CUvcCameraDevice::m_colorMode, L"ColorMode", 1},
    {CLASSLYNX_PARAM_FLIP, &CUvcCameraDevice::m_flip, L"FlipMode", 0},
    {CLASSLYNX_PARAM_CONTRAST, &CUvcCameraDevice::m_contrast, L"Contrast", 32},
    {CLASSLYNX_PARAM_BRIGHTNESS, &CUvcCameraDevice::m_brightness, L"Brightness", 128},
    {CLASSLYNX_PARAM_HUE, &CUvcCameraDevice::m_hue, L"Hue", 0},
    {CLASSLYNX_PARAM_SATURATION, &CUvcCameraDevice::m_uvcSaturation, L"Saturation", 32},
    {CLASSLYNX_PARAM_SHARPNESS, &CUvcCameraDevice::m_uvcSharpness, L"Sharpness", 32},
    {CLASSLYNX_PARAM_GAMMA, &CUvcCameraDevice::m_uvcGamma, L"Gamma", 120},
    {CLASSLYNX_PARAM_AUTO_EXPOSURE, &CUvcCameraDevice::m_autoExposure, L"AEing", 0},
    {CLASSLYNX_PARAM_AUTO_WHITE_BALANCE, &CUvcCameraDevice::m_autoWhiteBalance, L"AWBing", 0},
    {CLASSLYNX_PARAM_WHITE_BALANCE, &CUvcCameraDevice::m_whiteBalance, L"WhiteBalance", 4650},
    {CLASSLYNX_PARAM_BACKLIGHT_COMPENSATION, &CUvcCameraDevice::m_backlightCompensation,
     L"BacklightCompensation", 0},
    {CLASSLYNX_PARAM_ZOOM, &CUvcCameraDevice::m_zoom, L"Zoom", 0},
    {CLASSLYNX_PARAM_EXPOSURE, &CUvcCameraDevice::m_exposure, L"Expouse", -4},
    {CLASSLYNX_PARAM_OFFSET_H, &CUvcCameraDevice::m_offsetX, L"OffsetX", 0},
    {CLASSLYNX_PARAM_OFFSET_V, &CUvcCameraDevice::m_offsetY, L"OffsetY", 0},
};

// Delegating means camera 0 is really initialized here too, and the destructor later writes the
// settings as for any other object.
CUvcCameraDevice::CUvcCameraDevice() : CUvcCameraDevice(nullptr, 0) {}

CUvcCameraDevice::CUvcCameraDevice(CScrollView* pView, int nDeviceIndex)
{
    m_compressorNumber = -1;
    Open(pView, nDeviceIndex);
    // Set whether or not the camera opened, so a closed object still reports its kind.
    m_kind = CAMERA_KIND_UVC;
}

CUvcCameraDevice::~CUvcCameraDevice()
{
    // The values come from members, not from the camera, so saving needs no handle. After a failed
    // open it writes back what LoadSettings read.
    SaveSettings();
    Close();
}

int* CUvcCameraDevice::MemberOf(const ParamSlot& slot)
{
    return &(this->*slot.pMember);
}

int CUvcCameraDevice::GetParamValue(int nId) const
{
    for (const ParamSlot& slot : kParams)
        if (slot.nId == nId)
            return this->*slot.pMember;
    // Zero is also an ordinary value, for example the default hue, so a caller cannot tell an
    // unknown id from a stored 0.
    return 0;
}

// Open can run again on a used object through SelectDevice, so state of the former camera has to
// be cleared here before the settings are loaded.
void CUvcCameraDevice::ResetOwnState(CScrollView* pView)
{
    FreeResolutionTable();
    m_rawBuffer.clear();
    m_rgbBuffer.clear();
    m_view = pView;
    m_videoWnd = pView;
    m_crossLineOn = m_crossOffX = m_crossOffY = m_crossCentered = 0;
    m_stretch = 1;
    m_recording = m_previewing = m_videoZoom = 0;
    m_width = 1280;
    m_height = 960;
    // A row added to kParams is reset here without further code, and LoadSettings then replaces
    // these defaults.
    for (const ParamSlot& slot : kParams)
        *MemberOf(slot) = slot.nDefault;
    m_recordingBlocked = 0;
    m_aeLiving = 0;
    m_supportsExposureUnit = 0;
    m_modelParams = nullptr;
    m_monochrome = 0;
}

// Opens camera nDeviceIndex (0-based) and brings it to the saved settings; a camera that
// cannot be opened leaves the object closed, without a message.
void CUvcCameraDevice::Open(CScrollView* pView, int nDeviceIndex)
{
    // The reset must come before the load; the other way round it would overwrite the loaded
    // values with defaults.
    ResetOwnState(pView);
    LoadSettings();
    // The index is passed by address, so the backend may change it. The object therefore keeps
    // nIndex as it stands after the call, and SelectDevice compares against that.
    int nIndex = nDeviceIndex;
    HANDLE hCamera = nullptr;
    if (CallBackend(ClasslynxApi.QM_Initialize, kAppName, &nIndex, &hCamera) != 0) {
        // Hands back whatever handle the failed call left, which is null if it wrote none.
        CallBackend(ClasslynxApi.QM_Uninitialize, hCamera);
        m_handle = nullptr;
        PublishCrossLine();
        return;
    }
    m_handle = hCamera;
    m_deviceIndex = nIndex;
    PushParams();
    CallBackend(ClasslynxApi.QM_GetCameraType, m_handle, &m_deviceType);
    m_scrollX = m_scrollY = 0;
    // The callback receives this as its context, so the handle must be released before the object
    // goes away; the destructor does that through Close.
    CallBackend(ClasslynxApi.QM_SetFrameCallback, m_handle, &FrameCallback,
                static_cast<void*>(this));
    CallBackend(ClasslynxApi.QM_SetAviCompressor, m_handle, m_compressorNumber - 1);
    // Needs the camera type read above, and must precede ChooseStreamSize and the buffer sizes,
    // which both read the table it sets.
    ChooseResolutionTable();
    SetSnapshotResolution(m_snapshotResolution.index, m_snapshotResolution.width,
                          m_snapshotResolution.height);
    ChooseStreamSize();
    const ResolutionEntry& largest = m_resolutions[0];
    // The tables list their largest size first, so buffers sized from entry 0 fit the smaller
    // entries as well. For 2592 x 1944 this gives 1945 * 2592 = 5,041,440 raw bytes and 5833 *
    // 2592 = 15,119,136 RGB bytes, one extra 2592 bytes in each.
    m_rawBuffer.assign(static_cast<size_t>(largest.height + 1) * largest.width, 0);
    m_rgbBuffer.assign(static_cast<size_t>(3 * largest.height + 1) * largest.width, 0);
    ApplyStreamSize(m_width, m_height);
    PublishCrossLine();
}

// The parameters in the order the camera expects them at open.
void CUvcCameraDevice::PushParams()
{
    // Unlike kParams, this order puts the automatic switches last, after the manual white balance
    // and exposure values. An id listed here but absent from kParams would be sent as 0.
    static constexpr int kOpenOrder[] = {
        CLASSLYNX_PARAM_VIDEO_FORMAT,  CLASSLYNX_PARAM_FLIP,
        CLASSLYNX_PARAM_CONTRAST,      CLASSLYNX_PARAM_BRIGHTNESS,
        CLASSLYNX_PARAM_HUE,           CLASSLYNX_PARAM_SATURATION,
        CLASSLYNX_PARAM_SHARPNESS,     CLASSLYNX_PARAM_GAMMA,
        CLASSLYNX_PARAM_WHITE_BALANCE, CLASSLYNX_PARAM_BACKLIGHT_COMPENSATION,
        CLASSLYNX_PARAM_ZOOM,          CLASSLYNX_PARAM_EXPOSURE,
        CLASSLYNX_PARAM_OFFSET_H,      CLASSLYNX_PARAM_OFFSET_V,
        CLASSLYNX_PARAM_AUTO_EXPOSURE, CLASSLYNX_PARAM_AUTO_WHITE_BALANCE};
    // Results are ignored on purpose of the loop's flow: a parameter the camera refuses does not
    // keep the following ones from being sent.
    for (int nId : kOpenOrder)
        CallBackend(ClasslynxApi.QM_SetParam, m_handle, nId, GetParamValue(nId));
}

// The family's camera with more than four resolutions gets the long table; only the count the
// camera reports decides.
void CUvcCameraDevice::ChooseResolutionTable()
{
    if (m_deviceType != CLASSLYNX_TYPE_FAMILY) {
        SetResolutionTable(
            {{1600, 1200}, {1280, 960}, {1280, 720}, {800, 600}, {640, 480}, {320, 240}});
        return;
    }
    // The count starts at 1, so a failed query that writes nothing leads to the short table. A
    // count of 4 also gives the short table, 5 the long one.
    int nCount = 1, nWidth = 0, nHeight = 0;
    CallBackend(ClasslynxApi.QM_GetResolution, m_handle, &nCount, &nWidth, &nHeight);
    if (nCount > 4)
        SetResolutionTable({{2592, 1944},
                            {2048, 1536},
                            {1600, 1200},
                            {1280, 1024},
                            {1280, 960},
                            {1024, 768},
                            {800, 600},
                            {640, 480}});
    else
        SetResolutionTable({{2592, 1944}, {1280, 960}, {640, 480}});
}

// Keeps the saved size only on an exact match of width and height. The 0 x 0 of a fresh settings
// file matches nothing, and neither does 1280 x 720 on a family camera; both fall back to entry 0,
// there 2592 x 1944.
void CUvcCameraDevice::ChooseStreamSize()
{
    bool bFound = false;
    for (int i = 0; i < m_resolutionCount && !bFound; ++i)
        bFound =
            m_resolutions[i].width == m_streamWidth && m_resolutions[i].height == m_streamHeight;
    if (!bFound) {
        m_streamWidth = m_resolutions[0].width;
        m_streamHeight = m_resolutions[0].height;
    }
    // The stream size is the user's choice, while m_width and m_height are the size in use, which
    // a fixed snapshot changes for a moment.
    m_width = m_streamWidth;
    m_height = m_streamHeight;
}

int CUvcCameraDevice::ApplyStreamSize(int nWidth, int nHeight)
{
    // Remembered before the resize begins, so that a refused size can be undone and the stream
    // thread goes on with the old geometry.
    const int nOldWidth = m_frameCross.FrameWidth();
    const int nOldHeight = m_frameCross.FrameHeight();
    // Begins before the camera is told, because frames can arrive on the stream thread during the
    // switch. Both outcomes below must reach EndResize.
    m_frameCross.BeginResize(nWidth, nHeight);
    const int nResult = CallBackend(ClasslynxApi.QM_SetResolution, m_handle, nWidth, nHeight);
    if (nResult == 0)
        m_frameCross.EndResize(nWidth, nHeight);
    else
        m_frameCross.EndResize(nOldWidth, nOldHeight);
    return nResult;
}

void CUvcCameraDevice::Close()
{
    // Stopping the view needs a valid handle, so it comes before the handle is released.
    if (m_handle != nullptr && m_previewing)
        StartView(0);
    if (m_handle != nullptr)
        CallBackend(ClasslynxApi.QM_Uninitialize, m_handle);
    // A null handle makes a second Close skip the backend calls.
    m_handle = nullptr;
    m_rawBuffer.clear();
    // Clearing a vector keeps its capacity; this asks for the memory back, about 20 MB together
    // for the largest size.
    m_rawBuffer.shrink_to_fit();
    m_rgbBuffer.clear();
    m_rgbBuffer.shrink_to_fit();
    FreeResolutionTable();
}

// Every camera the backend counts that opens and reports a type, numbered from 0.
int CUvcCameraDevice::EnumerateDevices()
{
    m_devices.clear();
    int nCount = 0;
    CallBackend(ClasslynxApi.QM_GetTotalDeviceNum, static_cast<HANDLE>(nullptr), &nCount);
    m_deviceCount = std::max(nCount, 0);
    for (int i = 0; i < m_deviceCount; ++i) {
        // A copy goes to the backend, so a changed index cannot disturb the loop counter.
        int nIndex = i;
        HANDLE hCamera = nullptr;
        CallBackend(ClasslynxApi.QM_Initialize, kAppName, &nIndex, &hCamera);
        // Judged by the handle rather than by the result: without a handle there is nothing to
        // query or release.
        if (hCamera == nullptr)
            continue;
        int nType = 0;
        CallBackend(ClasslynxApi.QM_GetCameraType, hCamera, &nType);
        if (nType != 0) {
            CameraDeviceEntry entry;
            entry.friendlyName = nType == CLASSLYNX_TYPE_FAMILY ? kUvcFamilyModelName : L"UNKNOWN";
            entry.backendId = 0;
            // Stores the backend's number, not the list position. If camera 0 does not open,
            // camera 1 becomes the first entry but keeps index 1.
            entry.deviceIndex = i;
            m_devices.push_back(entry);
        }
        CallBackend(ClasslynxApi.QM_Uninitialize, hCamera);
    }
    return 0;
}

void CUvcCameraDevice::SelectDevice(int nIndex)
{
    if (nIndex == m_deviceIndex)
        return;
    CScrollView* pView = m_view;
    Close();
    // Open reads the settings file again, so the new camera starts from stored values rather than
    // from the old camera's members.
    Open(pView, nIndex);
}

CSize CUvcCameraDevice::GetResolution()
{
    if (m_handle == nullptr)
        return CSize(0, 0);
    return CSize(m_width, m_height);
}

// Switches the stream and applies the zoom again, which the camera forgets with the size.
void CUvcCameraDevice::SetResolution(int nIndex)
{
    if (m_resolutionCount == 0 || nIndex < 0 || nIndex >= m_resolutionCount)
        return;
    m_width = m_streamWidth = m_resolutions[nIndex].width;
    m_height = m_streamHeight = m_resolutions[nIndex].height;
    // Written at once because SaveSettings leaves the stream size out.
    m_settings.WriteInt(m_streamWidth, kSection, L"Width");
    m_settings.WriteInt(m_streamHeight, kSection, L"Height");
    ApplyStreamSize(m_width, m_height);
    // Passing 0 fits the picture to the new frame size without toggling the stretch mode.
    LayoutVideo(0);
    SetVideoZoom(m_videoZoom);
}

void CUvcCameraDevice::SetSnapshotResolution(int nIndex, int nWidth, int nHeight)
{
    StoreSnapshotResolution(nIndex, nWidth, nHeight, kSection);
}

void CUvcCameraDevice::LoadSettings()
{
    CIniSettings& ini = m_settings;
    ini.ReadInt(&m_imageType, kSection, L"ImgType", 1);
    ini.ReadInt(&m_nameType, kSection, L"NameType", 0);
    // The default 0 is in no resolution table, which makes ChooseStreamSize take the largest size.
    ini.ReadInt(&m_streamWidth, kSection, L"Width", 0);
    ini.ReadInt(&m_streamHeight, kSection, L"Height", 0);
    ini.ReadInt(&m_snapshotResolution.width, kSection, L"ShoutWidth", 0);
    ini.ReadInt(&m_snapshotResolution.height, kSection, L"ShoutHeight", 0);
    ini.ReadInt(&m_crossLineOn, kSection, L"CROSSLINE", 0);
    ini.ReadInt(&m_crossCentered, kSection, L"CROSSCENTER", 0);
    ini.ReadInt(&m_crossOffX, kSection, L"CROSS_OFFX", 0);
    ini.ReadInt(&m_crossOffY, kSection, L"CROSS_OFFY", 0);
    ini.ReadInt(&m_compressorNumber, L"Video", L"SCompressorNum", 0);
    LoadCrossLines();
    for (const ParamSlot& slot : kParams)
        ini.ReadInt(MemberOf(slot), kSection, slot.pszKey, slot.nDefault);
    // The format combo has two entries.
    m_colorMode = std::clamp(m_colorMode, 0, 1);
}

void CUvcCameraDevice::SaveSettings()
{
    CIniSettings& ini = m_settings;
    // The write order fixes the key order of a newly created file, so moving a line here changes
    // the file's layout.
    ini.WriteInt(m_compressorNumber, L"Video", L"SCompressorNum");
    ini.WriteInt(m_imageType, kSection, L"ImgType");
    ini.WriteInt(m_nameType, kSection, L"NameType");
    ini.WriteInt(m_crossLineOn, kSection, L"CROSSLINE");
    ini.WriteInt(m_crossCentered, kSection, L"CROSSCENTER");
    ini.WriteInt(m_crossOffX, kSection, L"CROSS_OFFX");
    ini.WriteInt(m_crossOffY, kSection, L"CROSS_OFFY");
    SaveCrossLines();
    for (const ParamSlot& slot : kParams)
        ini.WriteInt(this->*slot.pMember, kSection, slot.pszKey);
}

// The values in the settings order; a value that cannot be read keeps the member.
void CUvcCameraDevice::ReadBackParams()
{
    for (const ParamSlot& slot : kParams) {
        // The format is left out because the caller has already taken it from the dialog.
        if (slot.nId == CLASSLYNX_PARAM_VIDEO_FORMAT ||
            SkippedWhileAutomatic(slot.nId, m_autoExposure, m_autoWhiteBalance))
            continue;
        // Reading into a local keeps a failed call from touching the member.
        int nValue = 0;
        if (CallBackend(ClasslynxApi.QM_GetParam, m_handle, slot.nId, &nValue) == 0)
            *MemberOf(slot) = nValue;
    }
}

void CUvcCameraDevice::RestoreParams(int nFormatAtOpen, int nFormatNow)
{
    // m_colorMode still holds the format at open, since the dialog's choice is stored after OK
    // alone. A format changed and changed back needs no call.
    if (nFormatNow != nFormatAtOpen)
        CallBackend(ClasslynxApi.QM_SetParam, m_handle, CLASSLYNX_PARAM_VIDEO_FORMAT, m_colorMode);
    // The property pages change the camera without telling the object, so the values are sent
    // whether or not they differ. The automatic switches go out before the manual values they
    // govern.
    for (const ParamSlot& slot : kParams) {
        if (slot.nId == CLASSLYNX_PARAM_VIDEO_FORMAT ||
            SkippedWhileAutomatic(slot.nId, m_autoExposure, m_autoWhiteBalance))
            continue;
        CallBackend(ClasslynxApi.QM_SetParam, m_handle, slot.nId, this->*slot.pMember);
    }
}
