// CQMTEST: the capture start and stop of both stream modes, the frame fetch, the display step
// without image corrections and the conversion with the flip modes turned by 180 degrees.
#include "models/CQMTEST.h"

#include "device/DeviceHooks.h"
#include "pipeline/BayerCorrections.h"
#include "pipeline/RawConversion.h"

#include "pixusb/PixusbIoctl.h"

#include <cstring>

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

namespace {

constexpr int kNotArmed = 32;
constexpr int kNoFrame = 13;
constexpr int kFailedAttempts = 3;
constexpr int kRefusalLimit = 200;
constexpr DWORD kRetryMs = 5;
constexpr DWORD kNotArmedMs = 10;

} // namespace

// ---- Capture ---------------------------------------------------------------------------------

int CQMTEST::StartView(HANDLE hDevice, HWND window, int x, int y, int width, int height)
{
    return CBaseDevice::StartView(hDevice, window, x, y, width, height);
}

HANDLE CQMTEST::StartCapture(HANDLE hDevice)
{
    if (!ExternalStream()) {
        return CBaseDevice::StartCapture(hDevice);
    }
    if (hDevice == nullptr) {
        return nullptr;
    }
    SensorStart();
    if (m_bFastCapture) {
        m_bFastCaptureArmed = TRUE;
    } else {
        m_bCapturing = TRUE;
    }
    return m_hKey != nullptr ? m_hKey : hDevice;
}

int CQMTEST::StopCapture(HANDLE hDevice)
{
    if (!ExternalStream()) {
        return CBaseDevice::StopCapture(hDevice);
    }
    m_Recorder.Stop();
    m_bFastCaptureArmed = FALSE;
    m_bCapturing = FALSE;
    if (!m_bLost && hDevice != nullptr) {
        SensorStop();
    }
    return kOk;
}

// ---- Frame fetch -------------------------------------------------------------------------------

int CQMTEST::GetFrameLive()
{
    if (!WaitForDisplayedFrame()) {
        return kBadArgument;
    }
    CopyCurrentFrame(m_hDevice);
    ClearDisplayedFrame();
    return kOk;
}

// Without view or fast capture the stream runs around the request (in stream mode 2 only the
// run codes go out). The frame is copied raw to the caller and, when asked, converted into the
// output buffer; no correction step runs.
int CQMTEST::GetFrameDirect(BYTE** rawFrame, int convert)
{
    const bool around = !m_bViewing && !m_bFastCapture;
    PixusbFrameAddress reply{0};
    const int code = ReadDriverFrame(&reply);
    if (around) {
        SensorStop();
        if (!ExternalStream()) {
            ControlStream(1, 0, 0, 0);
        }
    }
    if (code != kOk) {
        return code;
    }
    BYTE* frame = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(reply.address));
    const int width = m_nOutWidth;
    const int height = m_nOutHeight;
    std::memcpy(*rawFrame, frame, static_cast<size_t>(width) * height);
    if (convert != 0) {
        RawToRgb(width, height, m_OutputRgb.Data(), frame, 16, 0);
    }
    ReleaseFrame(reply);
    return kOk;
}

// A reply without a frame address, or a frame in a ring slot too small for width x height
// samples (a ring the stream's owner allocated for a smaller frame), is a failed attempt: the
// frame is given back and the request repeated after 5 ms, three attempts in all. Requests the
// driver refuses at once are repeated as the base repeats them.
int CQMTEST::ReadDriverFrame(PixusbFrameAddress* reply)
{
    if (m_bFastCapture) {
        if (!m_bFastCaptureArmed) {
            DeviceSleep(kNotArmedMs);
            return kNotArmed;
        }
        SoftTrigger();
    } else if (!m_bViewing) {
        if (!ExternalStream()) {
            ControlStream(1, 1, 0, 0);
        }
        SensorStart();
    }
    const long long slotSamples = static_cast<long long>(m_nRingWidth) * (m_nRingHeight + 2);
    const long long frameSamples = static_cast<long long>(m_nOutWidth) * m_nOutHeight;
    const long long replyLimit = 2LL * m_nMaxWidth * m_nMaxHeight;
    int refusals = 0;
    for (int failures = 0; failures < kFailedAttempts;) {
        DWORD bytes = 0;
        const int request = RequestFrame(reply, &bytes);
        if (request == 1) {
            DeviceSleep(kRetryMs);
            if (++refusals > kRefusalLimit) {
                return kNotArmed;
            }
            continue;
        }
        const bool delivered = request == 0 && !IsBadReply(*reply, bytes, replyLimit);
        if (delivered && slotSamples >= frameSamples) {
            return kOk;
        }
        if (delivered) {
            ReleaseFrame(*reply);
        }
        ++failures;
        DeviceSleep(kRetryMs);
    }
    return kNoFrame;
}

// ---- Display and conversion --------------------------------------------------------------------

void CQMTEST::DisplayFrame(BYTE* frame, int width, int height, int /*reserved*/)
{
    RawToRgb(width, height, m_DisplayRgb.Data(), frame, 16, 0);
    PresentFrame(width, height, false);
}

// The base's choice of interpolation set by colour type, each after the Bayer filter, with the
// routine of the flip mode turned by 180 degrees (the family's InterpolationFlip); no fast
// demosaic, tone or edge step and no border repair.
int CQMTEST::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int /*contrast*/,
                      int /*reserved*/)
{
    if (auto done = ConversionStart(width, height, rgb, raw)) {
        return *done;
    }
    const int mode = m_nColorMode;
    pipeline::ApplyBayerFilter(width, height, raw, rgb, 16, m_nBayerFilter, m_BayerSettings,
                               m_pBayerSteps);
    const int set = pipeline::InterpolationSetOfColorMode(mode);
    m_pBayerSteps->interpolate[pipeline::InterpolationVariant(set, InterpolationFlip())](
        width, height, rgb, raw);
    return kOk;
}
