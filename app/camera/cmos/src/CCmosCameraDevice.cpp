// CCmosCameraDevice: opening and closing the camera, enumeration and device choice.
#include "cmos/CCmosCameraDevice.h"

#include "PixlynxCall.h"
#include "cmos/CmosSleep.h"

#include "protocol/DeviceTypes.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"
#include "win32/thread.h"

#include <algorithm>
#include <cwchar>

using cmos::CallPixlynx;
namespace protocol = pixlynx::protocol;

namespace {

// Takes one camera from opening through its saved settings to closing, and lists the cameras that
// are present. Opening resets the members, loads the settings, initializes Pixlynx, pushes the
// settings, and only then picks the tables, stream size and buffers, since these depend on the
// device type read from the camera. The shared capture record m_capInfo is filled in along the way
// and sent through ApplyCapInfo, which also tells the frame callback's crossline the new size.
// Choosing another device closes the current one and runs the same opening again.
constexpr LPCWSTR kAppName = L"QM_DEMO";
constexpr int kFriendlyNameBytes = 512;
constexpr int kType8WideWidth = 2592;
constexpr int kNeutralColorGain = 500;
constexpr DWORD kQM900SettleMs = 50;

} // namespace

// A failed Open is not reported here; the object is then complete but its handle is null. The
// compressor is set before Open because PushOpenSettings sends it to the camera.
CCmosCameraDevice::CCmosCameraDevice(CScrollView* pView, int nDeviceIndex)
    : m_dialogFactory(cmos::DefaultParamDialogFactory())
{
    m_aviCompressor = 0;
    Open(pView, nDeviceIndex);
    m_kind = CAMERA_KIND_CMOS;
}

// The settings are saved first, while the handle, resolution table and exposure range that Close
// releases still exist.
CCmosCameraDevice::~CCmosCameraDevice()
{
    SaveSettings();
    Close();
}

// Brings the members back to their starting values, for the first opening and for each later one
// through SelectDevice. It has to run before LoadSettings, which would otherwise have its loaded
// values overwritten by these defaults.
void CCmosCameraDevice::ResetOwnState(CScrollView* pView)
{
    FreeResolutionTable();
    m_rawBuffer.clear();
    m_rgbBuffer.clear();
    m_view = pView;
    m_videoWnd = pView;
    m_previewing = m_recording = 0;
    m_stretch = 1;
    m_blackWhite = m_lightAverage = m_clearView = m_videoZoom = 0;
    m_crossLineOn = 0;
    m_aeLiving = 0;
    m_recordingBlocked = 0;
    m_colorMode = m_savedColorMode = 0;
    m_dialogFlip = 0;
    m_hasStripeCorrection = m_applyCorrection = 0;
    m_supportsExposureUnit = 1;
    m_exposureRange.reset();
    m_modelParams = nullptr;
    m_frameRateWhole = 0;
    m_blinkCount = 0;
    m_awbRunning = 0;
    m_capInfo = CapInfo{};
    m_capInfo.Height = 480;
    m_capInfo.Width = 752;
    m_capInfo.Exposure = 100;
    m_capInfo.Gain[0] = m_capInfo.Gain[1] = m_capInfo.Gain[2] = 32;
    m_colorGainR = m_colorGainG = m_colorGainB = kNeutralColorGain;
    m_contrast = 16;
}

// Opens the camera at nDeviceIndex (1-based) and brings it to the saved settings; a camera
// that cannot be opened leaves the object closed, without a message.
void CCmosCameraDevice::Open(CScrollView* pView, int nDeviceIndex)
{
    ResetOwnState(pView);
    LoadSettings();
    // Pixlynx gets the index by pointer, so it works on a copy; m_deviceIndex takes the result
    // only after the camera has opened.
    int nIndex = nDeviceIndex;
    if (CallPixlynx(PixlynxApi.QM_Initialize, kAppName, &nIndex, &m_capInfo, &m_handle) != 0) {
        CallPixlynx(PixlynxApi.QM_Uninitialize, m_handle);
        // A null handle marks the object as closed: GetResolution then answers 0 by 0 and Close
        // makes no Pixlynx calls.
        m_handle = nullptr;
        PublishCrossLine();
        return;
    }
    m_deviceIndex = nIndex;
    PushOpenSettings();
    ChooseDeviceTables();
    SetSnapshotResolution(m_snapshotResolution.index, m_snapshotResolution.width,
                          m_snapshotResolution.height);
    CallPixlynx(PixlynxApi.QM_UserDrawCallBack, m_handle, &UserDrawCallback,
                static_cast<void*>(this));
    // ChooseDeviceTables clears this flag for a type without an exposure range, so m_exposureRange
    // is not null inside this block.
    if (m_supportsExposureUnit == 1) {
        // In unit 1 the exposure is raised to the type's minimum: with nMin 50, a saved 20 becomes
        // 50. The upper limit is not applied here.
        if (m_exposureUnit == 1)
            m_capInfo.Exposure =
                std::max<DWORD>(m_capInfo.Exposure, static_cast<DWORD>(m_exposureRange->nMin));
        CallPixlynx(PixlynxApi.QM_SetExpouseUnit, m_handle, m_exposureUnit == 1 ? 1 : 0);
    }
    ChooseStreamSize();
    const auto& largest = m_resolutions[0];
    // Both buffers are sized for the largest resolution plus one spare row of width bytes, so a
    // smaller stream size chosen later fits without a new allocation. At 752 by 480 the raw buffer
    // takes 481 * 752 = 361712 bytes and the RGB buffer, with three bytes a pixel, 1441 * 752 =
    // 1083632.
    m_rawBuffer.assign(static_cast<size_t>(largest.height + 1) * largest.width, 0);
    m_rgbBuffer.assign(static_cast<size_t>(3 * largest.height + 1) * largest.width, 0);
    // Must follow the assign calls, which may move the storage; the record holds a plain pointer
    // into m_rawBuffer.
    m_capInfo.Buffer = m_rawBuffer.data();
    if (m_deviceType == protocol::kTypeQM500P)
        ProbeType8Width();
    // Sends the record again, now with the final size, the type's own gain bytes and the buffer,
    // none of which were settled when PushOpenSettings sent it.
    ApplyCapInfo();
    PublishCrossLine();
}

// The settings of the opened camera, in the order the camera expects them.
void CCmosCameraDevice::PushOpenSettings()
{
    CallPixlynx(PixlynxApi.QM_SetParamFlip, m_handle, m_flip);
    // The branches below and ChooseDeviceTables choose by this type, so it has to be read before
    // them.
    CallPixlynx(PixlynxApi.QM_GetDeviceType, m_handle, &m_deviceType);
    // For this type HOff carries the m_ad140 setting instead of a window offset, which is why
    // ClampOffsets leaves the type alone.
    if (m_deviceType == protocol::kTypeCcd140C)
        m_capInfo.HOff = static_cast<DWORD>(m_ad140);
    ApplyCapInfo();
    m_scrollX = m_scrollY = 0;
    CallPixlynx(PixlynxApi.QM_SetFrameCallBack, m_handle, &FrameCallback, static_cast<void*>(this));
    CallPixlynx(PixlynxApi.QM_SetAviCompressor, m_handle, static_cast<DWORD>(m_aviCompressor));
    CallPixlynx(PixlynxApi.QM_GetDeviceColorType, m_handle, &m_monochrome);
    CallPixlynx(PixlynxApi.QM_SetColorAdjust, m_handle, m_colorAdjust);
    CallPixlynx(PixlynxApi.QM_SetGamma, m_handle, m_gamma);
    CallPixlynx(PixlynxApi.QM_SetAELevel, m_handle, m_aeLevel);
    CallPixlynx(PixlynxApi.QM_SetOffCenter, m_handle, m_offCenter);
    if (cmos::IsMicroscopeType(m_deviceType))
        PushMicroscopeSettings();
    else
        PushColourSettings();
    SetAEParam(m_aeLiving);
}

void CCmosCameraDevice::PushMicroscopeSettings()
{
    // Mode 0 is replaced by 1 for the microscope types, and the member is changed too, so later
    // readers see the mode in use.
    if (m_microColorMode == 0) {
        m_microColorMode = 1;
        CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, 1);
    }
    CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, m_microColorMode);
    CallPixlynx(PixlynxApi.QM_SetSaturation, m_handle, m_microSaturation);
    CallPixlynx(PixlynxApi.QM_SetContrastValue, m_handle, m_microContrast);
    CallPixlynx(PixlynxApi.QM_SetHDRValue, m_handle, m_microSharp);
    CallPixlynx(PixlynxApi.QM_SetGainR, m_handle, m_microGainR);
    CallPixlynx(PixlynxApi.QM_SetGainB, m_handle, m_microGainB);
    CallPixlynx(PixlynxApi.QM_SetGainAll, m_handle, m_microGain);
    CallPixlynx(PixlynxApi.QM_SetAELight, m_handle, m_microAeLight);
    // The cast reads the atomic into a plain int, since an atomic cannot itself be copied into a
    // call's arguments.
    CallPixlynx(PixlynxApi.QM_SetDoAE, m_handle, static_cast<int>(m_microAeOn), 0, &AeDoneCallback,
                static_cast<void*>(this));
}

void CCmosCameraDevice::PushColourSettings()
{
    CallPixlynx(PixlynxApi.QM_SetHDR, m_handle, m_hdr);
    // The result of this first attempt steers both fallbacks below; the retry inside the first one
    // does not change it.
    const int nResult = CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, m_colorMode);
    if (nResult != 0 && m_deviceType == protocol::kTypeQM130ScYuv) {
        m_colorMode = 0;
        CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, 0);
    }
    // A monochrome camera refuses the colour formats; it shows grey in 24 bits instead.
    if (nResult != 0 && m_monochrome == 1)
        m_colorMode = 2;
    // Evaluated after the fallbacks, so a saved mode 3 that was refused and replaced by 0 or 2
    // does not block recording.
    SetRecordingBlocked(m_colorMode == 3 || m_colorMode == 4);
    CallPixlynx(PixlynxApi.QM_SetSaturation, m_handle, m_saturation);
    // This type has its own sharpness and gain settings, which replace the general ones before the
    // sharpness is sent. The gain is only put into the record here and reaches the camera with the
    // next ApplyCapInfo.
    if (m_deviceType == protocol::kTypeQM130ScYuv) {
        m_sharpness = m_sharpYuv;
        m_capInfo.Gain[0] = static_cast<BYTE>(m_gainAllYuv & 0xFF);
    }
    CallPixlynx(PixlynxApi.QM_SetContrastValue, m_handle, m_contrast);
    CallPixlynx(PixlynxApi.QM_SetSharpness, m_handle, m_sharpness);
    // Colour gains loaded from the settings are dropped for a monochrome camera, so its three
    // channels are weighted equally.
    if (m_monochrome == 1)
        m_colorGainR = m_colorGainG = m_colorGainB = kNeutralColorGain;
    PushColorGains();
}

void CCmosCameraDevice::PushColorGains()
{
    CallPixlynx(PixlynxApi.QM_SetGainR, m_handle, m_colorGainR);
    CallPixlynx(PixlynxApi.QM_SetGainG, m_handle, m_colorGainG);
    CallPixlynx(PixlynxApi.QM_SetGainB, m_handle, m_colorGainB);
}

// The resolution table and exposure range of the device type, and the gain bytes that some
// types keep under keys of their own.
void CCmosCameraDevice::ChooseDeviceTables()
{
    const cmos::DeviceTypeInfo info = cmos::DeviceTypeInfoOf(m_deviceType);
    SetResolutionTable(info.resolutions);
    m_hasStripeCorrection = info.hasStripeCorrection ? 1 : 0;
    if (info.hasExposureRange) {
        // m_exposureRange owns the limits and m_modelParams only points at them, so the two have
        // to be set and cleared together.
        m_exposureRange = std::make_unique<ExposureRange>(info.exposure);
        m_modelParams = m_exposureRange.get();
    } else {
        m_supportsExposureUnit = 0;
    }
    if (m_deviceType == protocol::kTypeQM120CFpga || m_deviceType == protocol::kTypeF1000CF)
        m_capInfo.Gain[0] = static_cast<BYTE>(m_gainAll120 & 0xFF);
    // The gain is split over two bytes: the low seven bits go to Gain[0] and the next eight to
    // Gain[1]. A setting of 300 gives 44 and 2, since 2 * 128 + 44 = 300.
    if (m_deviceType == protocol::kTypeF1400CF) {
        m_capInfo.Gain[0] = static_cast<BYTE>(m_gainAll1400 & 0x7F);
        m_capInfo.Gain[1] = static_cast<BYTE>((m_gainAll1400 >> 7) & 0xFF);
    }
    if (m_deviceType == protocol::kTypeCcd140C)
        m_capInfo.Gain[0] = 32;
    // The 900 camera needs a moment before it takes the first capture record.
    if (m_deviceType == protocol::kTypeQM900)
        cmos::CameraSleep(kQM900SettleMs);
}

// The saved stream size when the table has it, else the largest.
void CCmosCameraDevice::ChooseStreamSize()
{
    // Width and height must both match one entry; a size made up from two different entries is not
    // accepted.
    for (int i = 0; i < m_resolutionCount; ++i) {
        if (m_resolutions[i].width == m_streamWidth && m_resolutions[i].height == m_streamHeight) {
            m_capInfo.Width = static_cast<DWORD>(m_streamWidth);
            m_capInfo.Height = static_cast<DWORD>(m_streamHeight);
            return;
        }
    }
    // The stream members are overwritten as well, so they agree with the record after an unknown
    // saved size. The table needs at least one entry here.
    m_streamWidth = m_resolutions[0].width;
    m_streamHeight = m_resolutions[0].height;
    m_capInfo.Width = static_cast<DWORD>(m_streamWidth);
    m_capInfo.Height = static_cast<DWORD>(m_streamHeight);
}

// Some cameras of device type 8 cannot deliver the 2592-pixel width; they get the narrower
// table.
void CCmosCameraDevice::ProbeType8Width()
{
    // The wanted size is put aside, because the probe uses the record itself to ask for the
    // largest size.
    const DWORD nWidth = m_capInfo.Width;
    const DWORD nHeight = m_capInfo.Height;
    m_capInfo.Width = static_cast<DWORD>(m_resolutions[0].width);
    m_capInfo.Height = static_cast<DWORD>(m_resolutions[0].height);
    ApplyCapInfo();
    // Reading the record back shows which width the camera really took. This may overwrite every
    // field, so the size and the buffer pointer are restored below, while exposure and gains stay
    // as read back.
    CallPixlynx(PixlynxApi.QM_GetCapInfo, m_handle, &m_capInfo);
    const bool bNarrow = m_capInfo.Width != static_cast<DWORD>(kType8WideWidth);
    m_capInfo.Width = nWidth;
    m_capInfo.Height = nHeight;
    m_capInfo.Buffer = m_rawBuffer.data();
    if (bNarrow) {
        // The stream size must come from the table the camera can deliver.
        SetResolutionTable(cmos::NarrowType8Resolutions());
        // A saved size that exists only in the wide table is replaced by the largest narrow one.
        // Open sends the record afterwards, so it need not be sent here.
        ChooseStreamSize();
    }
}

// Can be called on a closed object: with a null handle the Pixlynx calls are skipped and the
// remaining steps only clear what is already empty.
void CCmosCameraDevice::Close()
{
    // The view is stopped while the buffers still exist, since frames arrive on the capture thread
    // and the record points into m_rawBuffer.
    if (m_handle != nullptr && m_previewing)
        StartView(0);
    m_rawBuffer.clear();
    // clear() alone keeps the capacity; shrink_to_fit asks for the memory to be given back.
    m_rawBuffer.shrink_to_fit();
    m_rgbBuffer.clear();
    m_rgbBuffer.shrink_to_fit();
    m_capInfo.Buffer = nullptr;
    if (m_handle != nullptr)
        CallPixlynx(PixlynxApi.QM_Uninitialize, m_handle);
    m_handle = nullptr;
    FreeResolutionTable();
    // The borrowed pointer is cleared before its owner is reset, so it does not point at a deleted
    // range.
    m_modelParams = nullptr;
    m_exposureRange.reset();
}

int CCmosCameraDevice::ApplyCapInfo()
{
    const int nResult = CallPixlynx(PixlynxApi.QM_SetCapInfo, m_handle, &m_capInfo);
    // The frame size is handed on whatever the result was, so a caller that needs to know of a
    // refusal must check the return value.
    m_frameCross.SetFrameSize(static_cast<int>(m_capInfo.Width),
                              static_cast<int>(m_capInfo.Height));
    return nResult;
}

void CCmosCameraDevice::ClampOffsets()
{
    if (m_deviceType == protocol::kTypeCcd140C || m_resolutionCount == 0)
        return;
    const auto nMaxWidth = static_cast<DWORD>(m_resolutions[0].width);
    const auto nMaxHeight = static_cast<DWORD>(m_resolutions[0].height);
    // Moves the window back to the edge of the largest frame: with a maximum of 2592, a width of
    // 1280 and an offset of 1500, the sum 2780 is too large and the offset becomes 1312. The
    // values are unsigned, so the width itself must not exceed the maximum.
    if (m_capInfo.HOff + m_capInfo.Width > nMaxWidth)
        m_capInfo.HOff = nMaxWidth - m_capInfo.Width;
    if (m_capInfo.VOff + m_capInfo.Height > nMaxHeight)
        m_capInfo.VOff = nMaxHeight - m_capInfo.Height;
}

// Opens each camera briefly to read its name and type. The return value is 0 with or without
// cameras; the results are in m_deviceCount and m_devices, and the list can be shorter than the
// count when a camera does not open or reports type 0.
int CCmosCameraDevice::EnumerateDevices()
{
    m_devices.clear();
    int nCount = 0;
    CallPixlynx(PixlynxApi.QM_GetTotalDeviceNum, 0, &nCount);
    if (nCount <= 0) {
        m_deviceCount = 0;
        return 0;
    }
    m_deviceCount = nCount;
    for (int i = 1; i <= nCount; ++i) {
        int nIndex = i;
        HANDLE hCamera = nullptr;
        // Initialization gets a copy of the record, so trying out other cameras does not change
        // the live m_capInfo.
        CapInfo info = m_capInfo;
        CallPixlynx(PixlynxApi.QM_Initialize, kAppName, &nIndex, &info, &hCamera);
        if (hCamera == nullptr)
            continue;
        WCHAR szName[kFriendlyNameBytes / sizeof(WCHAR)] = {};
        CallPixlynx(PixlynxApi.QM_GetFriendlyName, hCamera, szName);
        // Ends the string in the last element, so Format stops inside the array even if the name
        // filled it completely.
        szName[std::size(szName) - 1] = L'\0';
        CameraDeviceEntry entry;
        entry.friendlyName.Format(L"%s", szName);
        CallPixlynx(PixlynxApi.QM_GetDeviceType, hCamera, &entry.backendId);
        entry.deviceIndex = i;
        if (entry.backendId != 0)
            m_devices.push_back(entry);
        // Also reached for a camera of type 0, so each handle obtained in this loop is released
        // before the next camera is opened.
        CallPixlynx(PixlynxApi.QM_Uninitialize, hCamera);
    }
    return 0;
}

void CCmosCameraDevice::SelectDevice(int nIndex)
{
    // Choosing the current device again changes nothing and spares the running video a restart.
    if (nIndex == m_deviceIndex)
        return;
    CScrollView* pView = m_view;
    // The old camera is released before the new one is tried; if Open then fails, the object stays
    // closed and does not return to the old camera.
    Close();
    Open(pView, nIndex);
}

int CCmosCameraDevice::IsMicroscopeCamera()
{
    return cmos::IsMicroscopeType(m_deviceType) ? 1 : 0;
}

void CCmosCameraDevice::SetParamDialogFactory(cmos::CmosParamDialogFactory factory)
{
    m_dialogFactory = std::move(factory);
}

CSize CCmosCameraDevice::GetResolution()
{
    // The record keeps a size even while the camera is closed, 752 by 480 after a reset, so the
    // handle decides whether that size means anything.
    if (m_handle == nullptr)
        return CSize(0, 0);
    return CSize(static_cast<int>(m_capInfo.Width), static_cast<int>(m_capInfo.Height));
}
