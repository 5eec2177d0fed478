// CBaseDevice: the frame requests of the host: a frame from the running capture (live path) or
// from the driver (direct path), the copy of the current frame, and the RGB frame handed to
// the caller.
#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "pipeline/FramePipeline.h"
#include "pixusb/PixusbIoctl.h"

#include <chrono>
#include <cstring>

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

namespace {

// Serves host frame requests along two routes that both leave their RGB result in m_OutputRgb.
// While a view runs, a request waits for the ready flag, copies the display picture under the
// frame lock and clears the flag. Otherwise it polls the driver, copies the raw bytes to the
// caller and converts the frame where it lies in the ring. CopyOutput reads m_OutputRgb, so it has
// to follow one of these copies.
constexpr int kNoRawBuffer = 6;
constexpr int kNoFrame = 13;
constexpr int kCameraLost = 4;
constexpr int kNotArmed = 32;
constexpr int kRefusalLimit = 200;
constexpr auto kLiveWait = std::chrono::milliseconds(200 * 5);

} // namespace

int CBaseDevice::GetFrame(HANDLE hDevice, BYTE** rawFrame, int convert)
{
    if (hDevice == nullptr) {
        return kBadHandle;
    }
    if (m_bTriggerMode != 0) {
        return kNotSupported;
    }
    // The buffer is demanded on both routes, although the live one uses neither rawFrame nor
    // convert.
    if (rawFrame == nullptr || *rawFrame == nullptr) {
        return kNoRawBuffer;
    }
    if (m_bViewing && m_bDirectRequest.load() == 0) {
        return GetFrameLive();
    }
    return GetFrameDirect(rawFrame, convert);
}

bool CBaseDevice::WaitForDisplayedFrame()
{
    // The predicate accepts a frame that became ready before the wait and ignores wakeups without
    // one. The flag stays set here; CopyDisplayedFrame clears it.
    std::unique_lock ready(m_FrameReadyLock);
    return m_FrameReadyChanged.wait_for(ready, kLiveWait, [&] { return m_bFrameReady != FALSE; });
}

bool CBaseDevice::DisplayedFrameReady()
{
    std::lock_guard ready(m_FrameReadyLock);
    return m_bFrameReady != FALSE;
}

void CBaseDevice::ClearDisplayedFrame()
{
    std::lock_guard clear(m_FrameReadyLock);
    m_bFrameReady = FALSE;
}

int CBaseDevice::GetFrameLive()
{
    if (!WaitForDisplayedFrame()) {
        return kBadArgument;
    }
    return CopyDisplayedFrame(true);
}

int CBaseDevice::CopyDisplayedFrame(bool smoothChroma)
{
    if (!EnsurePipeline(m_FetchPipeline)) {
        return kNoMemory;
    }
    std::lock_guard lock(FrameLock());
    const size_t bytes = static_cast<size_t>(m_nBitCount) * m_nOutHeight * m_nOutWidth / 8;
    if (m_nBitCount == 24) {
        m_FetchPipeline->GetFrameFromDisplay(m_DisplayRgb.Data(), m_OutputRgb.Data(), m_nOutWidth,
                                             m_nOutHeight, smoothChroma);
    } else {
        std::memcpy(m_OutputRgb.Data(), m_DisplayRgb.Data(), bytes);
    }
    // Without this, the next live request would return at once with the picture just copied.
    ClearDisplayedFrame();
    return kOk;
}

// The direct path: the stream is started around the request when no view runs, the frame is
// copied to the caller before the raw steps change it in the ring, then converted when asked.
int CBaseDevice::GetFrameDirect(BYTE** rawFrame, int convert)
{
    PixusbFrameAddress reply{0};
    // True when this request alone runs the stream. WaitDriverFrame starts it then, and also stops
    // it on failure, so only the success path has to stop it here.
    const bool around = !m_bViewing && !m_bFastCapture;
    if (int code = WaitDriverFrame(&reply); code != kOk) {
        return code;
    }
    BYTE* frame = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(reply.address));
    const int width = m_nOutWidth;
    const int height = m_nOutHeight;
    std::memcpy(*rawFrame, frame, static_cast<size_t>(width) * height);
    if (around) {
        SensorStop();
        ControlStream(1, 0, 0, 0);
    }
    ConvertFetchedFrame(frame, width, height, convert != 0);
    // The conversion works on the ring memory itself, so the frame goes back to the driver only
    // afterwards. The finishing step needs just m_OutputRgb.
    ReleaseFrame(reply);
    FinishFetchedFrame(width, height);
    return kOk;
}

int CBaseDevice::WaitDriverFrame(PixusbFrameAddress* reply)
{
    if (m_bFastCapture) {
        if (!m_bFastCaptureArmed) {
            DeviceSleep(10);
            return kNotArmed;
        }
        SoftTrigger();
    } else if (!m_bViewing) {
        ControlStream(1, 1, 0, 0);
        SensorStart();
    }
    const bool around = !m_bViewing && !m_bFastCapture;
    const long long replyLimit = static_cast<long long>(m_nMaxWidth) * m_nMaxHeight * 2;
    // One failure costs a 5 ms sleep, so a timeout of 1000 gives 1000 / 5 + 1 = 201 tolerated
    // failures, and the 202nd ends the loop.
    long long allowed = m_nFrameTimeout / 5 + 1;
    int refusals = 0;
    int failures = 0;
    for (;;) {
        DWORD bytes = 0;
        const int request = RequestFrame(reply, &bytes);
        // Refusals have their own counter and do not use up the failure allowance; the 201st gives
        // up after about a second of sleeping.
        if (request == 1) {
            DeviceSleep(5);
            if (++refusals > kRefusalLimit) {
                break;
            }
            continue;
        }
        if (request == 0 && !IsBadReply(*reply, bytes, replyLimit)) {
            return kOk;
        }
        DeviceSleep(5);
        m_nLastExposureTime = ExposureToTime(m_CapInfo.Exposure);
        // An exposure longer than the timeout stretches the allowance. The time is in
        // microseconds: 2000000 against a timeout of 1000 gives 2000000 / 5000 + 1 = 401 failures.
        if (m_nFrameTimeout < m_nLastExposureTime / 1000) {
            allowed = m_nLastExposureTime / 5000 + 1;
        }
        if (++failures > allowed) {
            break;
        }
    }
    if (around) {
        SensorStop();
        ControlStream(1, 0, 0, 0);
    }
    return refusals > kRefusalLimit ? kNotArmed : kNoFrame;
}

// Takes whatever picture is present: it neither waits for the ready flag nor clears it, so a live
// request may still return the same frame.
int CBaseDevice::CopyCurrentFrame(HANDLE hDevice)
{
    if (hDevice == nullptr) {
        return kBadHandle;
    }
    std::lock_guard lock(FrameLock());
    std::memcpy(m_OutputRgb.Data(), m_DisplayRgb.Data(),
                static_cast<size_t>(m_nBitCount) * m_nOutHeight * m_nOutWidth / 8);
    return kOk;
}

int CBaseDevice::GetRawFrame(HANDLE hDevice, BYTE** rawFrame)
{
    // Sends GetFrame down the direct path even while a view runs, since only that path fills the
    // raw buffer.
    m_bDirectRequest.store(1);
    const int code = GetFrame(hDevice, rawFrame, 0);
    m_bDirectRequest.store(0);
    return code;
}

int CBaseDevice::CopyOutput(BYTE* rgb, int bottomUp)
{
    int width = 0;
    int height = 0;
    GetImageSize(&width, &height);
    const size_t rowBytes = static_cast<size_t>(width) * (m_nBitCount == 24 ? 3 : 1);
    const BYTE* output = m_OutputRgb.Data();
    if (bottomUp != 0) {
        // Rows are packed without padding, and the order is reversed: at height 480, row 0 comes
        // from output row 479.
        for (int row = 0; row < height; ++row) {
            std::memcpy(rgb + row * rowBytes, output + (height - 1 - row) * rowBytes, rowBytes);
        }
    } else {
        std::memcpy(rgb, output, rowBytes * height);
    }
    return kOk;
}

int CBaseDevice::GetRgbFrame(HANDLE hDevice, BYTE** rawFrame, BYTE* rgb, int bottomUp, bool now)
{
    if (m_bLost) {
        return kCameraLost;
    }
    if (rgb == nullptr) {
        return kNoRawBuffer;
    }
    BYTE* local = rgb;
    // Without a host pointer, rgb itself receives the raw bytes first, and CopyOutput overwrites
    // them with the finished picture.
    BYTE** raw = rawFrame != nullptr ? rawFrame : &local;
    if (*raw == nullptr) {
        *raw = rgb;
    }
    const int code = now ? CopyCurrentFrame(hDevice) : GetFrame(hDevice, raw, 1);
    if (code != kOk) {
        return code;
    }
    return CopyOutput(rgb, bottomUp);
}
