// CBaseDevice: the capture thread, its start and stop, and the capture controls it reads
// (pause, digital gain, frames per transfer).
//
// The stream runs with wait mode 0, so a get-frame request fails at once when no frame is
// ready and the thread asks again after 5 ms; the waits of the thread are interruptible, so a
// stop ends them at once. The thread is stopped by clearing its run flag and joined; it is
// never ended forcibly, so it never leaves a lock held.
#include "DeviceQuirks.h"
#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "capture/SnapshotFiles.h"
#include "pixusb/PixusbIoctl.h"

#include "win32/error.h"
#include "win32/ioapiset.h"
#include "win32/sync.h"
#include "win32/time.h"

using namespace pixlynx::device;

namespace {

constexpr int kStreamControl = 1;
constexpr int kStreamStart = 1;
constexpr int kStreamStop = 0;
constexpr int kWaitModeNone = 0;
constexpr unsigned kPollMs = 5;
constexpr unsigned kPauseMs = 1000;
constexpr unsigned kJoinMs = 2000;
constexpr DWORD kSilenceMs = 1000;

} // namespace

void CBaseDevice::SensorStart()
{
    SendCommand(kSendOnly, pixlynx::protocol::kRunStream, pixlynx::protocol::kCodeApply, nullptr,
                0);
}

void CBaseDevice::SensorStop()
{
    SendCommand(kSendOnly, pixlynx::protocol::kRunStop, pixlynx::protocol::kCodeApply, nullptr, 0);
}

HANDLE CBaseDevice::StartCapture(HANDLE hDevice)
{
    if (hDevice == nullptr) {
        return nullptr;
    }
    if (m_bFastCapture) {
        ResetEvent(m_hEvent);
        ControlStream(kStreamControl, kStreamStart, kWaitModeNone, 0);
        SensorStart();
        m_bFastCaptureArmed = TRUE;
        return nullptr;
    }
    m_FrameRate.Reset();
    ResetEvent(m_hEvent);
    ControlStream(kStreamControl, kStreamStart, kWaitModeNone, 0);
    SensorStart();
    const int generation = ++m_nCaptureGeneration;
    m_nLiveGeneration.store(generation);
    m_bRunFlag.store(1);
    m_bCapturing = TRUE;
    {
        std::lock_guard lock(m_FrameReadyLock);
        m_bFrameReady = FALSE;
    }
    // The thread's clocks start with the capture, not whenever the new thread first runs.
    const DWORD started = GetTickCount();
    if (!m_CaptureWorker.Start([this, generation, started] { CaptureLoop(generation, started); })) {
        m_bRunFlag.store(0);
        m_bCapturing = FALSE;
        return nullptr;
    }
    // The thread has no handle of its own here; the device stands for it.
    return m_hKey != nullptr ? m_hKey : hDevice;
}

int CBaseDevice::StopCapture(HANDLE hDevice)
{
    if (m_bFastCapture) {
        m_bFastCaptureArmed = FALSE;
        if (!m_bLost && hDevice != nullptr) {
            SensorStop();
            ControlStream(kStreamControl, kStreamStop, 0, 0);
        }
        SetEvent(m_hEvent);
        return kOk;
    }
    m_Recorder.Stop();
    m_bRunFlag.store(0);
    m_bCapturing = FALSE;
    SetEvent(m_hEvent);
    if (!m_bLost && hDevice != nullptr) {
        SensorStop();
        ControlStream(kStreamControl, kStreamStop, 0, 0);
    }
    m_CaptureWorker.Stop(kJoinMs);
    return kOk;
}

int CBaseDevice::RequestFrame(PixusbFrameAddress* reply, DWORD* bytes)
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_hEvent;
    *bytes = 0;
    if (::DeviceIoControl(m_hDevice, IOCTL_PIXUSB_GET_FRAME, nullptr, 0, reply, sizeof(*reply),
                          bytes, &overlapped)) {
        return 0;
    }
    if (GetLastError() != ERROR_IO_PENDING) {
        return 1;
    }
    // The request stays with the driver until it completes: a stream stop completes it.
    return GetOverlappedResult(m_hDevice, &overlapped, bytes, TRUE) ? 0 : 2;
}

void CBaseDevice::ReleaseFrame(const PixusbFrameAddress& reply)
{
    PixusbFrameAddress copy = reply;
    DWORD bytes = 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_hEvent;
    if (!::DeviceIoControl(m_hDevice, IOCTL_PIXUSB_RELEASE_FRAME, &copy, sizeof(copy), nullptr, 0,
                           &bytes, &overlapped) &&
        GetLastError() == ERROR_IO_PENDING) {
        GetOverlappedResult(m_hDevice, &overlapped, &bytes, TRUE);
    }
}

bool CBaseDevice::IsBadReply(const PixusbFrameAddress& reply, DWORD bytes, long long limit) const
{
    return bytes == 0 || static_cast<long long>(bytes) > limit || reply.address == 0;
}

void CBaseDevice::RestartAfterSilence()
{
    SensorStop();
    ControlStream(kStreamControl, kStreamStop, 0, 0);
    DeviceSleep(100);
    ControlStream(kStreamControl, kStreamStart, kWaitModeNone, 0);
    SensorStart();
}

void CBaseDevice::ApplyDigitalGain(BYTE* raw, size_t count) const
{
    const int gain = m_nDigitalGain.load();
    for (int i = 0; i < gain; ++i) {
        AddSaturate8(raw, raw, count);
    }
}

// The loop of the capture thread: one pass per request to the driver (see the file comment).
void CBaseDevice::CaptureLoop(int generation, DWORD started)
{
    pixlynx::capture::CaptureThreadScope captureThread;
    const long long replyLimit =
        static_cast<long long>(m_nBitsPerSample) * m_nMaxWidth * m_nMaxHeight * 2 / 8;
    DWORD now = started;
    m_FrameRate.Start(now);
    m_DisplayThrottle.Start(now);
    DWORD lastGood = now;
    while (m_bRunFlag.load() != 0 && !m_CaptureWorker.StopRequested()) {
        if (m_nLiveGeneration.load() != generation || m_bLost) {
            break;
        }
        const bool external = m_bExternalFrame.load() != 0;
        PixusbFrameAddress reply{0};
        BYTE* frame = m_RotationBuffers[0].Data();
        if (!external) {
            DWORD bytes = 0;
            if (RequestFrame(&reply, &bytes) == 1) {
                m_CaptureWorker.WaitFor(kPollMs);
                continue;
            }
            if (IsBadReply(reply, bytes, replyLimit)) { // also a failed completion
                now = GetTickCount();
                if (now - lastGood > kSilenceMs && m_bTriggerMode == 0 &&
                    HasQuirk(m_nDeviceType, Quirk::RestartAfterSilence)) {
                    RestartAfterSilence();
                    lastGood = GetTickCount();
                }
                m_CaptureWorker.WaitFor(kPollMs);
                continue;
            }
            frame = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(reply.address));
        }
        now = GetTickCount();
        lastGood = now;
        if (m_bTriggerMode.load() == 0 && m_bSkipNextFrame.exchange(FALSE) != FALSE) {
            continue;
        }
        if (m_DisplaySteps.pause && m_bPause.load() != 0) {
            m_CaptureWorker.WaitFor(kPauseMs);
            continue;
        }
        const int perTransfer = m_nFramesPerTransfer.load();
        const int width = m_nOutWidth;
        const int height = m_nOutHeight <= 4 ? m_nOutHeight * perTransfer : m_nOutHeight;
        ApplyDigitalGain(frame, static_cast<size_t>(width) * m_nOutHeight * perTransfer);
        if (m_DisplayThrottle.Due(now, m_nDisplayInterval)) {
            m_bDisplayThisFrame.store(1);
        }
        DisplayUnderLock(frame, width, height);
        if (!external) {
            ReleaseFrame(reply);
        }
        m_FrameRate.Count(now, m_nOutHeight, perTransfer); // on arrival times, as the throttle
        m_bDisplayThisFrame.store(0);
    }
}

void CBaseDevice::DisplayUnderLock(BYTE* frame, int width, int height)
{
    std::lock_guard lock(FrameLock());
    DisplayFrame(frame, width, height, 0);
    std::lock_guard ready(m_FrameReadyLock);
    m_bFrameReady = TRUE;
    m_FrameReadyChanged.notify_all();
}

int CBaseDevice::VideoPause(int flag)
{
    m_bPause.store(flag);
    return kOk;
}

int CBaseDevice::SetBinZoom(int zoom)
{
    if (zoom < 0 || zoom > 3) {
        return kBadArgument;
    }
    m_nDigitalGain.store(zoom);
    return kOk;
}

int CBaseDevice::SetCapNumPerFrame(int count)
{
    const bool viewing = m_bViewing != FALSE;
    if (viewing) {
        StopCapture(m_hDevice);
    }
    int frames = count < 1 ? 1 : count;
    if (m_nOutHeight > 0 && m_nMaxHeight < frames * m_nOutHeight) {
        frames = m_nMaxHeight / m_nOutHeight;
    }
    m_nFramesPerTransfer.store(frames);
    DWORD value = static_cast<DWORD>(frames);
    DWORD bytes = 0;
    if (::DeviceIoControl(m_hDevice, IOCTL_PIXUSB_SET_TRANSFER_FRAMES, &value, sizeof(value),
                          nullptr, 0, &bytes, nullptr) &&
        bytes == sizeof(value)) {
        SetDisplayWindow(m_nOutWidth, m_nOutHeight, m_nBitCount, m_Display.Window());
    }
    if (viewing) {
        StartCapture(m_hDevice);
    }
    return kOk;
}
