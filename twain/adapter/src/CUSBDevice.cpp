// CUSBDevice: construction (camera opening, the device-type group, the saved settings, the
// first settings sent to the camera) and destruction (settings saved, camera closed).
#include "CUSBDevice.h"

#include "win32/window.h"

#include <algorithm>

namespace pixtwain {
namespace {

constexpr char kAppName[] = "USB Camera device";
constexpr int kMicroTypeA = pixlynx::protocol::kTypeMicroVX1200C;
constexpr int kMicroTypeB = pixlynx::protocol::kTypeMicroVX600C;
constexpr int kProbeType = pixlynx::protocol::kTypeQM500P;
constexpr DWORD kProbeWidth = 2592;
constexpr UINT kStartTimerPeriod = 1000;

CUSBDevice* g_current = nullptr; // the module-wide reference; adapter's thread only

} // namespace

CUSBDevice::CUSBDevice() : m_pLibrary(&CameraLibrary()) {}

CUSBDevice::~CUSBDevice()
{
    if (m_hWnd != nullptr) {
        ForgetWindow();
        DestroyWindow(m_hWnd);
    }
}

CUSBDevice* CUSBDevice::Current()
{
    return g_current;
}

CUSBDevice* CUSBDevice::Create()
{
    auto* device = new CUSBDevice;
    g_current = device;
    if (!device->Open()) {
        g_current = nullptr;
        delete device;
        return nullptr;
    }
    device->TakeGroup(GroupOf(device->m_nDeviceType));
    if (device->m_nDeviceType == kProbeType) {
        device->ProbeGroup8();
    }
    LoadSettings(*device->m_pGroup, &device->m_Settings, &device->m_CapInfo);
    device->m_nBitDepth = device->m_Settings.bw == 1 ? 8 : 24;
    device->AllocateBuffers();
    device->SelectStoredResolution();
    device->SendStartSettings();
    return device;
}

// Steps 1 to 3: the record the camera opens with, the camera, its device type.
bool CUSBDevice::Open()
{
    m_CapInfo = CapInfo{};
    m_WorkCapInfo = CapInfo{};
    m_WorkCapInfo.Width = 752;
    m_WorkCapInfo.Height = 480;
    m_WorkCapInfo.Exposure = 100;
    m_WorkCapInfo.Gain[0] = 16;
    int index = 1;
    HANDLE camera = nullptr;
    Library().QM_Initialize(kAppName, &index, &m_WorkCapInfo, &camera);
    if (camera == nullptr) {
        return false;
    }
    if (!CreateWindowForThread()) {
        Library().QM_Uninitialize(camera);
        return false;
    }
    m_hCamera = camera;
    m_bCameraOpen = TRUE;
    Library().QM_GetDeviceType(m_hCamera, &m_nDeviceType);
    m_bMicroModel = m_nDeviceType == kMicroTypeA || m_nDeviceType == kMicroTypeB;
    return true;
}

void CUSBDevice::TakeGroup(const DeviceGroup& group)
{
    m_pGroup = &group;
    m_Resolutions.clear();
    for (const ResolutionEntry& entry : group.resolutions) {
        m_Resolutions.push_back({entry.name, entry.width, entry.height});
    }
}

// Device type 8 comes in two variants; the one that cannot read 2592 columns answers with
// another width and gets the shorter list.
void CUSBDevice::ProbeGroup8()
{
    m_WorkCapInfo.Width = kProbeWidth;
    Library().QM_SetCapInfo(m_hCamera, &m_WorkCapInfo);
    Library().QM_GetCapInfo(m_hCamera, &m_WorkCapInfo);
    if (m_WorkCapInfo.Width != static_cast<DWORD>(m_Resolutions.back().Width)) {
        TakeGroup(SecondVariantOfGroup8());
    }
}

// The buffers hold the group's largest frame. Some lists start with their largest entry, so
// the size comes from the group's maxima rather than from the last entry; one spare row.
void CUSBDevice::AllocateBuffers()
{
    const size_t pixels = static_cast<size_t>(m_pGroup->maxWidth) * (m_pGroup->maxHeight + 1);
    m_FrameBuffer.assign(pixels * 3, 0);
    m_RawBuffer.assign(pixels, 0);
    m_CapInfo.Buffer = m_RawBuffer.data();
}

void CUSBDevice::SelectStoredResolution()
{
    const int count = static_cast<int>(m_Resolutions.size());
    m_nSizeMode =
        m_Settings.sizeMode >= 0 && m_Settings.sizeMode < count ? m_Settings.sizeMode : count - 1;
    m_CapInfo.Width = static_cast<DWORD>(m_Resolutions[static_cast<size_t>(m_nSizeMode)].Width);
    m_CapInfo.Height = static_cast<DWORD>(m_Resolutions[static_cast<size_t>(m_nSizeMode)].Height);
    m_CapInfo.HOff = 0;
    m_CapInfo.VOff = 0;
    if (m_Settings.zoom != 0) {
        m_CapInfo.Control |= 0x01;
    }
}

// Steps 11 to 15: the settings, output format, flip, contrast, gains and the rest to the
// camera, then the timer of continuous auto exposure.
void CUSBDevice::SendStartSettings()
{
    m_WorkCapInfo = m_CapInfo;
    if (m_nDeviceType == kAdOffsetDeviceType) {
        m_WorkCapInfo.HOff = static_cast<DWORD>(m_nAdValue);
    }
    Library().QM_SetCapInfo(m_hCamera, &m_WorkCapInfo);
    m_WorkCapInfo.HOff = 0;
    const bool eightBit = m_nBitDepth == 8;
    if (m_bMicroModel) {
        Library().QM_SetParamColor(m_hCamera, eightBit ? 4 : 1);
    } else {
        Library().QM_SetParamColor(m_hCamera, eightBit ? 3 : (m_Settings.xwj != 0 ? 1 : 0));
    }
    Library().QM_SetParamFlip(m_hCamera, m_Settings.flip);
    Library().QM_SetContrastValue(m_hCamera,
                                  m_bMicroModel ? m_Settings.contrast : m_Settings.gammaValue);
    if (m_bMicroModel) {
        Library().QM_SetGainR(m_hCamera, m_Settings.microGainR);
        Library().QM_SetGainB(m_hCamera, m_Settings.microGainB);
        Library().QM_SetHDRValue(m_hCamera, m_Settings.hdr);
        Library().QM_SetSaturation(m_hCamera, m_Settings.saturation);
    } else {
        Library().QM_SetGainR(m_hCamera, m_Settings.uR);
        Library().QM_SetGainG(m_hCamera, m_Settings.uG);
        Library().QM_SetGainB(m_hCamera, m_Settings.uB);
        Library().QM_SetGamma(m_hCamera, 16);
        Library().QM_SetHDR(m_hCamera, m_Settings.hdr);
        Library().QM_SetColorAdjust(m_hCamera, m_Settings.colorAdjust);
    }
    if (m_Settings.conAe != 0) {
        StartTimer(kStartTimerPeriod);
    }
}

void CUSBDevice::Destroy(CUSBDevice* device)
{
    if (device == nullptr) {
        return;
    }
    device->SaveAndClose();
    if (g_current == device) {
        g_current = nullptr;
    }
    delete device;
}

void CUSBDevice::SaveAndClose()
{
    StopTimer();
    m_Settings.sizeMode = m_nSizeMode;
    SaveSettings(*m_pGroup, m_Settings, m_CapInfo);
    m_Resolutions.clear();
    if (m_bCameraOpen) {
        Library().QM_StopView(m_hCamera);
        Library().QM_Uninitialize(m_hCamera);
        m_bCameraOpen = FALSE;
    }
    m_bPreviewing = FALSE;
}

int CUSBDevice::GetGrayPalette(RGBQUAD* palette)
{
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<BYTE>(i);
        palette[i] = RGBQUAD{level, level, level, 0};
    }
    return 256;
}

int CUSBDevice::GetResolutionList(TwainResolution** list, int* count)
{
    if (m_Resolutions.empty()) {
        return 0;
    }
    *list = m_Resolutions.data();
    *count = static_cast<int>(m_Resolutions.size());
    return 1;
}

} // namespace pixtwain
