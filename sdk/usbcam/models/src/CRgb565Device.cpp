// CRgb565Device: the buffers of the RGB565 cameras.
#include "models/CRgb565Device.h"

#include "models/Rgb565.h"
#include "models/Rgb565Settings.h"
#include "models/SixteenBitRequests.h"

#include "device/DeviceHooks.h"
#include "pipeline/CalibrationFiles.h"
#include "pixusb/PixusbIoctl.h"
#include "protocol/CommandBlock.h"

#include <chrono>
#include <cstring>

using namespace pixlynx::device;
namespace models = pixlynx::models;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kSampleBits = 16;
constexpr int kCropBytesPerPixel = 3;
constexpr int kNoFrame = 13;
constexpr int kNotArmed = 32;
constexpr int kMissLimit = 200;
constexpr DWORD kMissWaitMs = 5;
constexpr DWORD kNotArmedWaitMs = 10;
// The wait for a displayed picture is 200 x 5 = 1000 ms, the same as the sleeps of a driver
// request that misses every time.
constexpr auto kLiveWait = std::chrono::milliseconds(kMissLimit * kMissWaitMs);

} // namespace

// The two arguments are what sets the models apart here: the first sizes the frame copy and the
// flat-field entries, the second chooses how much of the table counts as neutral gains.
CRgb565Device::CRgb565Device(int frameCopyBytesPerPixel, NeutralGains neutral)
    : m_nFrameCopyBytesPerPixel(frameCopyBytesPerPixel), m_NeutralGains(neutral)
{
    m_nBitsPerSample = kSampleBits;
}

CRgb565Device::~CRgb565Device()
{
    m_ExtraBuffer.Free();
}

// The frame copy size depends on the model, while the crop buffer has three bytes per pixel on all
// of them. Allocation and resizing both use this layout under FrameLock.
models::SixteenBitLayout CRgb565Device::BufferLayout()
{
    return {{&m_SpareRaw,
             &m_OutputRgb,
             &m_ExtraBuffer,
             {&m_RotationBuffers[0], &m_RotationBuffers[1], &m_RotationBuffers[2]}},
            &m_CropBuffer,
            m_nMaxWidth,
            m_nMaxHeight,
            m_nFrameCopyBytesPerPixel,
            kCropBytesPerPixel};
}

models::FlatFieldPlan CRgb565Device::FlatFieldAtOpen() const
{
    // For a 1000 x 800 sensor with 3 copy bytes, pixels is 1000 x 802 = 802000, entries is 2406000
    // and sensorArea is 1001 x 800 = 800800. The neutral count is then 2406000 for WholeTable and
    // 800800 otherwise.
    const size_t pixels =
        static_cast<size_t>(m_nMaxWidth) * (static_cast<size_t>(m_nMaxHeight) + 2);
    const size_t entries = static_cast<size_t>(m_nFrameCopyBytesPerPixel) * pixels;
    const size_t sensorArea =
        (static_cast<size_t>(m_nMaxWidth) + 1) * static_cast<size_t>(m_nMaxHeight);
    return {entries, m_NeutralGains == NeutralGains::WholeTable ? entries : sensorArea, 3 * pixels,
            pixlynx::pipeline::CalibrationFilePath(m_nDeviceType,
                                                   pixlynx::pipeline::kLightAvgFileTail)};
}

int CRgb565Device::AllocFrameBuffers()
{
    std::lock_guard lock(FrameLock());
    // A failed allocation returns before the gain tables are reset or the correction tables are
    // built.
    const int result = models::AllocSixteenBitBuffers(BufferLayout());
    if (result != kOk) {
        return result;
    }
    models::ResetGainTables(m_GainTables);
    return models::BuildSixteenBitTables(m_Tables, FlatFieldAtOpen());
}

int CRgb565Device::ResizeFrameBuffers(int width, int height)
{
    std::lock_guard lock(FrameLock());
    return models::ResizeSixteenBitBuffers(BufferLayout(), width, height);
}

void CRgb565Device::SendRecord(const CapInfo& info, const models::GainBytes& gain)
{
    m_CapInfo = info;
    m_nPixelCount = static_cast<int>(info.Width * info.Height);
    m_nGainCode = gain.code;
    // The registers of the previous record are passed into the new one, so m_Record must not be
    // cleared before this call.
    m_Record = models::Rgb565Record(info, gain, {m_nMaxWidth, m_nMaxHeight, m_bOffCenter != 0},
                                    m_Record.registers);
    // The record travels inside the template, because the command below has no payload. It has to
    // be put there first.
    protocol::PutSensor36Record(m_Record, &m_Template);
    SendCommand(kSendOnly, kKeepTemplate, protocol::kCodeApply, nullptr, 0);
}

// The convert argument is ignored. While a view runs without a direct request, the displayed
// picture is copied to the output buffer and the caller's raw buffer is not written; otherwise the
// driver path fills both.
int CRgb565Device::GetFrame(HANDLE hDevice, BYTE** rawFrame, int /*convert*/)
{
    if (const int refused = models::FrameRequestRefusal(hDevice, rawFrame, m_bTriggerMode != 0);
        refused != kOk) {
        return refused;
    }
    if (m_bViewing && m_bDirectRequest.load() == 0) {
        return CopyDisplayedFrame();
    }
    return FetchFrame(*rawFrame);
}

int CRgb565Device::CopyDisplayedFrame()
{
    std::unique_lock ready(m_FrameReadyLock);
    // The predicate returns at once if a picture is already marked and ignores spurious wake-ups.
    // When the time runs out, the output buffer keeps its old content.
    if (!m_FrameReadyChanged.wait_for(ready, kLiveWait, [&] { return m_bFrameReady != FALSE; })) {
        return kBadArgument;
    }
    // The ready lock is given up before FrameLock is taken, so this method never holds both and
    // cannot impose a lock order on the display step.
    ready.unlock();
    {
        std::lock_guard lock(FrameLock());
        // A 1920 x 1080 picture at 24 bits takes 24 x 1080 x 1920 / 8 = 6220800 bytes. The copy
        // below is also held to the size of the smaller buffer.
        const size_t bytes = static_cast<size_t>(m_nBitCount) * m_nOutHeight * m_nOutWidth / 8;
        std::memcpy(m_OutputRgb.Data(), m_DisplayRgb.Data(),
                    std::min({bytes, m_OutputRgb.Size(), m_DisplayRgb.Size()}));
    }
    std::lock_guard clear(m_FrameReadyLock);
    // The mark is cleared after the copy, so the next request waits for a new mark.
    m_bFrameReady = FALSE;
    return kOk;
}

// The driver path: the stream runs around the request when no view does; the frame goes to the
// caller before it is converted and released.
int CRgb565Device::FetchFrame(BYTE* caller)
{
    if (m_bFastCapture) {
        // An unarmed fast capture gets no trigger. The short sleep slows down a caller that polls
        // in a loop.
        if (!m_bFastCaptureArmed) {
            DeviceSleep(kNotArmedWaitMs);
            return kNotArmed;
        }
        SoftTrigger();
    } else if (!m_bCapturing) {
        ControlStream(1, 1, 0, 0);
        SensorStart();
    }
    // When neither capture nor fast capture is running, this call has to stop the stream on both
    // ways out, after too many misses and after the copy.
    const bool around = !m_bCapturing && !m_bFastCapture;
    const long long replyLimit = 2LL * m_nMaxWidth * m_nMaxHeight;
    PixusbFrameAddress reply{0};
    int misses = 0;
    for (;;) {
        DWORD bytes = 0;
        // A reply counts only if the request succeeds and the reply passes the check against two
        // bytes per sensor pixel, for instance 1600000 bytes for 1000 x 800. Any other outcome is
        // a miss, and the 200th ends the call with kNoFrame.
        if (RequestFrame(&reply, &bytes) == 0 && !IsBadReply(reply, bytes, replyLimit)) {
            break;
        }
        DeviceSleep(kMissWaitMs);
        if (++misses >= kMissLimit) {
            if (around) {
                SensorStop();
                ControlStream(1, 0, 0, 0);
            }
            return kNoFrame;
        }
    }
    const int width = m_nOutWidth;
    const int height = m_nOutHeight;
    // The driver cuts frames at the stream's geometry: width x 2 bytes a line.
    const size_t frameBytes = 2 * static_cast<size_t>(width) * static_cast<size_t>(height);
    const BYTE* frame = reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(reply.address));
    // The caller's buffer must hold two bytes per output pixel, since its size is not passed in.
    std::memcpy(caller, frame, frameBytes);
    if (around) {
        SensorStop();
        ControlStream(1, 0, 0, 0);
    }
    const bool converted = pixlynx::models::Rgb565ToBgr(frame, frameBytes, width, height,
                                                        m_OutputRgb.Data(), m_OutputRgb.Size());
    // The frame pointer refers to the driver's memory, so nothing may read it after the release.
    // The copy and the conversion must both come earlier.
    ReleaseFrame(reply);
    // The finishing steps work on the converted picture and are skipped without one. The result is
    // still kOk, because the caller already has the raw frame.
    if (converted) {
        FinishFrame(width, height);
    }
    return kOk;
}

void CRgb565Device::DisplayFrame(BYTE* frame, int width, int height, int /*reserved*/)
{
    const size_t frameBytes = 2 * static_cast<size_t>(width) * static_cast<size_t>(height);
    // If the conversion refuses the frame, the method ends before PresentFrame and no new picture
    // is presented.
    if (!pixlynx::models::Rgb565ToBgr(frame, frameBytes, width, height, m_DisplayRgb.Data(),
                                      m_DisplayRgb.Size())) {
        return;
    }
    FinishDisplayPicture(width, height);
    PresentFrame(width, height, false);
}
