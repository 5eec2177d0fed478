// CQMNewChip: the frame request and the display step of the 16-bit sensor camera. Both reduce
// the frame to 8 bits first and then run the model's own order of steps: no luma/chroma stage,
// no freeze, no user drawing, and the display step applies no per-site gains.
#include "models/CQMNewChip.h"

#include "models/SixteenBitRequests.h"

#include "device/DeviceHooks.h"
#include "pipeline/FramePipeline.h"
#include "pipeline/GammaTable.h"
#include "pipeline/ToneCurves.h"
#include "pixusb/PixusbIoctl.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace pixlynx::device;
namespace models = pixlynx::models;
namespace pipeline = pixlynx::pipeline;

namespace {

constexpr int kNoFrame = 13;
constexpr int kNotArmed = 32;
constexpr int kFrameTries = 200;
constexpr DWORD kTryWaitMs = 5;
constexpr DWORD kNotArmedWaitMs = 10;

size_t SampleBytes(int width, int height)
{
    return 2 * static_cast<size_t>(width) * static_cast<size_t>(height);
}

} // namespace

// The driver cuts every frame at the stream's geometry, so a delivered frame holds the bytes of
// the stream as it was started.
int CQMNewChip::RequestDriverFrame(PixusbFrameAddress* reply, DWORD* bytes)
{
    const int code = RequestFrame(reply, bytes);
    if (code == 0 && reply->address != 0) {
        *bytes = m_nStreamFrameBytes.load();
    }
    return code;
}

DWORD CQMNewChip::ControlStream(int kind, int value, int a, int b)
{
    if (kind == 1 && value == 1) {
        m_nStreamFrameBytes.store(static_cast<DWORD>(SampleBytes(m_nOutWidth, m_nOutHeight)));
    }
    return CBaseDevice::ControlStream(kind, value, a, b);
}

void CQMNewChip::ReleaseDriverFrame(const PixusbFrameAddress& reply)
{
    ReleaseFrame(reply);
}

std::optional<int> CQMNewChip::FetchFrame(HANDLE hDevice, BYTE** rawFrame,
                                          PixusbFrameAddress* reply)
{
    if (const int refused = models::FrameRequestRefusal(hDevice, rawFrame, m_bTriggerMode != 0);
        refused != kOk) {
        return refused;
    }
    if (m_bViewing && m_bDirectRequest.load() == 0) {
        return CopyViewFrame();
    }
    const bool started = !m_bFastCapture && !m_bViewing;
    if (m_bFastCapture) {
        if (!m_bFastCaptureArmed) {
            DeviceSleep(kNotArmedWaitMs);
            return kNotArmed;
        }
        SoftTrigger();
    } else if (started) {
        ControlStream(1, 1, 0, 0);
        SensorStart();
    }
    const int width = m_nOutWidth;
    const int height = m_nOutHeight;
    const bool whole = WaitWholeFrame(reply, width, height);
    if (whole) {
        std::memcpy(*rawFrame,
                    reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(reply->address)),
                    SampleBytes(width, height));
    }
    if (started) {
        SensorStop();
        ControlStream(1, 0, 0, 0);
    }
    if (!whole) {
        return kNoFrame;
    }
    return std::nullopt;
}

int CQMNewChip::GetFrame(HANDLE hDevice, BYTE** rawFrame, int convert)
{
    PixusbFrameAddress reply{0};
    if (const std::optional<int> ended = FetchFrame(hDevice, rawFrame, &reply)) {
        return *ended;
    }
    int width = m_nOutWidth;
    int height = m_nOutHeight;
    BYTE* raw = *rawFrame;
    models::ReduceSixteenBit(reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(reply.address)),
                             raw, width, height, KeptByte());
    ReleaseDriverFrame(reply);
    RawSteps(raw, width, height, false);
    if (convert != 0) {
        BYTE* picture = m_OutputRgb.Data();
        ToPicture(raw, width, height, picture);
        PlaneSteps(picture, width, height);
        CropToMCResolution(picture);
    }
    return kOk;
}

// The displayed picture, copied once the display step marks a new one; after the wait the last
// one is copied all the same.
int CQMNewChip::CopyViewFrame()
{
    WaitForDisplayedFrame();
    std::lock_guard lock(FrameLock());
    const size_t bytes = static_cast<size_t>(m_nBitCount) / 8 * m_nOutHeight * m_nOutWidth;
    std::memcpy(m_OutputRgb.Data(), m_DisplayRgb.Data(),
                std::min({bytes, m_OutputRgb.Size(), m_DisplayRgb.Size()}));
    ClearDisplayedFrame();
    return kOk;
}

// A frame is whole when it holds at least the window's samples and at most the sensor's; a
// shorter one would leave the caller's buffer and the reduction reading past the frame.
bool CQMNewChip::WaitWholeFrame(PixusbFrameAddress* reply, int width, int height)
{
    const long long limit = static_cast<long long>(SampleBytes(m_nMaxWidth, m_nMaxHeight));
    const DWORD least = static_cast<DWORD>(SampleBytes(width, height));
    for (int tries = 0; tries < kFrameTries; ++tries) {
        DWORD bytes = 0;
        if (RequestDriverFrame(reply, &bytes) == 0) {
            if (!IsBadReply(*reply, bytes, limit) && bytes >= least) {
                return true;
            }
            if (reply->address != 0) {
                ReleaseDriverFrame(*reply);
            }
        }
        DeviceSleep(kTryWaitMs);
    }
    return false;
}

void CQMNewChip::DisplayFrame(BYTE* frame, int width, int height, int /*reserved*/)
{
    models::ReduceSixteenBit(frame, frame, width, height, KeptByte());
    pipeline::MirrorFills(frame, width, height,
                          {m_nMirrorLeft, m_nMirrorRight, m_nMirrorBottom, m_nMirrorTop});
    if (IsAutoExposureActive()) {
        RunAutoExposure(width, height, frame);
    }
    int w = width;
    int h = height;
    RawSteps(frame, w, h, true);
    BYTE* picture = m_DisplayRgb.Data();
    ToPicture(frame, w, h, picture);
    if (m_nColorMode == 1 && m_bAWBRunning != 0) {
        // The gains may rise up to the model's own maximum.
        DoHardwareWhiteBalance(picture, w, h, GetMaxGain());
    }
    PlaneSteps(picture, w, h);
    PresentFrame(width, height, false);
}

void CQMNewChip::RawSteps(BYTE* raw, int& width, int& height, bool display)
{
    pipeline::BayerGainTables gains;
    CorrectBadPixelsStep(raw, width, height, gains);
    if (display) {
        MeasureWhiteBalanceStep(raw, width, height);
    } else {
        m_pBayerSteps->applyGains(width, height, raw, gains);
    }
    if (const auto tone = m_ColorTone.Tables(); tone && tone->gammaActive) {
        pipeline::ApplyGammaLut(tone->gammaLut, raw, width, height);
    }
    if (m_LightAvg.CalibrationRequested()) {
        m_LightAvg.CalibrateLightAvg(width, height, raw);
    }
    if (m_LightAvg.Enabled() && m_bAWBRunning == 0) {
        m_LightAvg.ApplyLightAvgFrame(width, height, raw);
    }
    RotateFrame(width, height, m_RotationBuffers[1].Data(), raw);
}

void CQMNewChip::ToPicture(BYTE* raw, int width, int height, BYTE* rgb)
{
    ScaleBrightness(raw, static_cast<size_t>(width) * height, m_nLightLevel);
    pipeline::ApplyContrastMmx(raw, width, height, 2 * m_ColorTone.Contrast(), m_nColorMode);
    if (m_bAWBRunning == 0) {
        BayerCorrectionStep(raw, width, height);
        if (m_bHDR != 0 || m_bCrosstalkFix != 0) {
            ToneCurveStep(raw, width, height);
        }
    }
    RawToRgb(width, height, rgb, raw, 16, 0);
}

void CQMNewChip::PlaneSteps(BYTE* rgb, int width, int height)
{
    if (m_Sharpness.GetSharpness() > 1) {
        m_Sharpness.Apply(rgb, width, height, m_nBitCount);
    }
    if (m_nBitCount == 24 && m_Stripes.m_bStripeErasure.load() != 0) {
        m_Stripes.Process(rgb, width, height, m_nFlipMode);
    }
}
