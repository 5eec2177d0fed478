// CBaseDevice: losing the camera when its interface goes, reopening it when the same device
// instance comes back, the resume from suspend, and the device-event callback.
//
// These run on the library's message thread while the library holds its camera-table change
// lock, so a camera is never closed by the host while they run. The handle key never changes:
// the host's handle keeps naming the camera across the loss.
#include "DeviceQuirks.h"
#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"
#include "device/DeviceInterfaces.h"

#include "win32/handle.h"

using namespace pixlynx::device;

namespace {

constexpr DWORD kResumeSettleMs = 1000;

} // namespace

int CBaseDevice::SetDeviceEvent(DeviceEventCallback callback, void* context)
{
    std::lock_guard lock(m_DeviceEventLock);
    m_pDeviceEvent = callback;
    m_pDeviceEventContext = context;
    return kOk;
}

void CBaseDevice::ReportDeviceEvent(int event)
{
    DeviceEventCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(m_DeviceEventLock);
        callback = m_pDeviceEvent;
        context = m_pDeviceEventContext;
    }
    if (callback != nullptr) {
        callback(event, m_hKey, context);
    }
}

int CBaseDevice::OnDeviceRemoved()
{
    if (m_bLost) {
        return 1;
    }
    // Lost first: the capture stops without sending anything to a camera that is gone.
    m_bLost = TRUE;
    if (m_bCapturing) {
        StopCapture(m_hDevice);
    }
    const bool current = m_bRingAtCurrentSize && m_nOutWidth > 0 && m_nOutHeight > 0;
    ControlStream(2, 2, current ? m_nOutWidth : m_nMaxWidth, current ? m_nOutHeight : m_nMaxHeight);
    std::lock_guard lock(CommandLock());
    if (m_hDevice != nullptr) {
        CloseHandle(m_hDevice);
        m_hDevice = nullptr;
    }
    return kOk;
}

int CBaseDevice::ReopenInterface(const std::wstring& instanceId, const std::wstring& path)
{
    if (!m_bLost || !SameInstanceId(m_strInstanceId, instanceId)) {
        return kBadArgument;
    }
    HANDLE device = OpenCameraInterface(path);
    if (device == INVALID_HANDLE_VALUE) {
        return kNoCamera;
    }
    std::lock_guard lock(CommandLock());
    m_hDevice = device;
    return kOk;
}

int CBaseDevice::OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path)
{
    return ReturnAt(instanceId, path, 0);
}

int CBaseDevice::ReturnAt(const std::wstring& instanceId, const std::wstring& path, DWORD settleMs)
{
    if (int reopened = ReopenInterface(instanceId, path); reopened != kOk) {
        return reopened;
    }
    const bool current = m_bRingAtCurrentSize && m_nOutWidth > 0 && m_nOutHeight > 0;
    const int ringHeight =
        HasQuirk(m_nDeviceType, Quirk::RingAtSensorHeight) ? m_nMaxHeight : m_nOutHeight;
    ControlStream(2, 1, current ? m_nOutWidth : m_nMaxWidth, current ? ringHeight : m_nMaxHeight);
    WriteOpeningRegisters();
    if (settleMs > 0) {
        DeviceSleep(settleMs);
    }
    {
        std::lock_guard lock(CommandLock());
        ApplyCaptureSettings(m_CapInfo);
    }
    // The camera is back before its capture restarts: a capture thread ends at once while its
    // camera is lost.
    m_bLost = FALSE;
    if (m_bViewing || m_bFastCapture) {
        StartCapture(m_hDevice);
    }
    return kOk;
}

// A lost camera has nothing to restart; the next arrival reopens it with its settings.
void CBaseDevice::OnResume()
{
    if (m_bLost) {
        return;
    }
    StopCapture(m_hDevice);
    DeviceSleep(kResumeSettleMs);
    StartCapture(m_hDevice);
    StopCapture(m_hDevice);
    RestoreGains();
    if (m_bViewing || m_bFastCapture) {
        StartCapture(m_hDevice);
    } else {
        RestoreGains();
    }
}
