// CMicroVX1200C and CMicroVX600C: the frame side. The conversions, status words, halving and
// flat field are the free functions of models/MicroVxFrames.h; this file forwards the model's
// operations to them and holds the display worker, the frame requests and the type-47 focus
// state.
//
// Display worker (capture thread, frame lock held): the focus state of a type-47 frame and its
// callback; unless the view is paused, the status words, the YUV flat field (a pending
// calibration, then the correction while no white balance runs), the focus-scan store, the
// halving into the raw copy and the conversion into the display picture; then the base's
// cropping, drawing, user-draw callback, recording and snapshot, the frame callback's second
// argument being the frame's focus value.
//
// The host's callbacks take ints where the focus state is meant to travel: a pointer does not
// fit an int of this platform, so they receive the record's fields themselves. The AF-state
// callback gets (state byte | u16 << 8, 24-bit value, context); the frame callback gets the
// 24-bit value as its second argument (0 on the types without a focus header).
#include "models/CMicroVX1200C.h"
#include "models/CMicroVX600C.h"
#include "models/MicroVxFrames.h"

#include "device/DeviceHooks.h"
#include "pipeline/FrameSteps.h"
#include "pixusb/PixusbIoctl.h"
#include "protocol/ByteOrder.h"
#include "protocol/DeviceTypes.h"
#include "protocol/MicroVxBlocks.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace mvx = pixlynx::models::mvx;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kFrameReadyLooks = 200;
constexpr DWORD kFrameReadyPollMs = 5;

// The camera type whose frames the crop of a frame request leaves alone.
constexpr int kTypeNoFetchCrop = 46;

// The focus state in bytes 13-19 of a type-47 frame; zero for a frame too short to carry it.
CMicroVX1200C::FocusState FocusStateOf(const BYTE* frame, size_t bytes)
{
    CMicroVX1200C::FocusState state;
    if (frame == nullptr || bytes < protocol::MICROVX_FOCUS_END) {
        return state;
    }
    state.value = protocol::GetU32(frame, protocol::MICROVX_FOCUS_VALUE_OFFSET) & 0xFFFFFF;
    state.copy = state.value;
    state.state = frame[protocol::MICROVX_FOCUS_BYTE_OFFSET];
    state.position = protocol::GetU16(frame, protocol::MICROVX_FOCUS_WORD_OFFSET);
    return state;
}

// The status words of a frame read, hidden and reported to the device.
void ReadStatusInto(CMicroVX1200C& device, const mvx::StatusFrame& frame, int words,
                    bool reportsGain)
{
    const mvx::FrameStatus status = mvx::ReadFrameStatus(frame, words);
    if (!status.present) {
        return;
    }
    device.ApplyReportedStatus(status.exposure, status.whiteBalance, status.status,
                               reportsGain ? &status.globalGain : nullptr);
}

} // namespace

// ---- Forwards to the family's frame functions --------------------------------------------------

int CMicroVX1200C::ConvertRawToRgb(int& width, int& height, BYTE* rgb, BYTE* raw)
{
    return ConvertRawToRgb(width, height, rgb, raw, m_nFlipMode, m_nColorMode);
}

int CMicroVX1200C::ConvertRawToRgb(int& width, int& height, BYTE* output, BYTE* frame, int flip,
                                   int format)
{
    const bool converted = mvx::ConvertRawToRgb(m_Yuv, mvx::DefaultGreyConversions(), width, height,
                                                output, frame, flip, format);
    return converted ? kOk : kNotSupported;
}

void CMicroVX1200C::InterpolateBayer8(int width, int height, BYTE* output, const BYTE* raw)
{
    mvx::InterpolateBayer8(width, height, output, raw);
}

void CMicroVX1200C::InterpolateBayer9(int width, int height, BYTE* output, const BYTE* raw)
{
    mvx::InterpolateBayer9(width, height, output, raw);
}

void CMicroVX1200C::InterpolateBayer10(int width, int height, BYTE* output, const BYTE* raw)
{
    mvx::InterpolateBayer10(width, height, output, raw);
}

void CMicroVX1200C::InterpolateBayerRot4(int width, int height, BYTE* output, const BYTE* raw)
{
    mvx::InterpolateBayerRotate4(width, height, output, raw);
}

void CMicroVX1200C::InterpolateBayerRot5(int width, int height, BYTE* output, const BYTE* raw)
{
    mvx::InterpolateBayerRotate5(width, height, output, raw);
}

void CMicroVX1200C::InterpolateBayerRotate180(int width, int height, BYTE* output, const BYTE* raw)
{
    mvx::InterpolateBayerRotate180(width, height, output, raw);
}

void CMicroVX1200C::ReadFrameStatus(BYTE* frame, size_t bytes, int width, int height)
{
    ReadStatusInto(*this, {frame, bytes, m_nBitsPerSample, m_nColorMode, width, height},
                   mvx::kStatusWords, ReportsGlobalGain());
}

void CMicroVX600C::ReadFrameStatus(BYTE* frame, size_t bytes, int width, int height)
{
    ReadStatusInto(*this, {frame, bytes, m_nBitsPerSample, m_nColorMode, width, height},
                   mvx::kStatusWords600, ReportsGlobalGain());
}

// The caller halves width and height.
int CMicroVX1200C::HalveFrame16(int& width, int& height, BYTE* frame)
{
    return mvx::HalveFrame16(width, height, frame);
}

void CMicroVX1200C::ApplyLightAvg16(int width, int height, BYTE* frame)
{
    mvx::ApplyLightAvg16(m_LightAvg, width, height, frame);
}

void CMicroVX1200C::CalibrateLightAvg(int width, int height, const BYTE* frame)
{
    mvx::CalibrateLightAvg(m_LightAvg, width, height, frame);
}

int CMicroVX1200C::LoadLightAvgTable()
{
    return mvx::LoadLightAvgTable(m_LightAvg);
}

// ---- Display worker ------------------------------------------------------------------------

void CMicroVX1200C::DisplayFrame(BYTE* frame, int width, int height, int /*reserved*/)
{
    const size_t bytes = StreamFrameBytes();
    if (m_nDeviceType == protocol::kTypeMicroVX600C2) {
        ReportFocusState(frame, bytes);
    }
    if (m_bPause.load() == 0) {
        PrepareDisplay(frame, bytes, width, height);
    }
    const bool halved = HalvesFrames(width);
    PresentFrame(halved ? width / 2 : width, halved ? height / 2 : height, false,
                 static_cast<int>(m_FocusState.value));
}

void CMicroVX1200C::ReportFocusState(const BYTE* frame, size_t bytes)
{
    m_FocusState = FocusStateOf(frame, bytes);
    const auto [callback, context] = m_AFStateCallback.Get();
    if (callback != nullptr) {
        callback(m_FocusState.state | m_FocusState.position << 8,
                 static_cast<int>(m_FocusState.value), context);
    }
}

void CMicroVX1200C::PrepareDisplay(BYTE* frame, size_t bytes, int width, int height)
{
    ReadFrameStatus(frame, bytes, width, height);
    if (m_nColorMode == kFormatYuv) {
        if (m_LightAvg.CalibrationRequested()) {
            CalibrateLightAvg(width, height, frame);
        }
        if (m_LightAvg.Enabled() && m_bAWBRunning == 0) {
            ApplyLightAvg16(width, height, frame);
        }
    }
    StoreFocusFrame(frame, width, height);
    const size_t frameBytes = static_cast<size_t>(width) * height * 2;
    int w = width;
    int h = height;
    BYTE* source = frame;
    if (HalvesFrames(width) && frameBytes <= std::min(bytes, m_SpareRaw.Size())) {
        std::memcpy(m_SpareRaw.Data(), frame, frameBytes);
        HalveFrame16(w, h, m_SpareRaw.Data());
        source = m_SpareRaw.Data();
        w /= 2;
        h /= 2;
    }
    ConvertRawToRgb(w, h, m_DisplayRgb.Data(), source, m_nFlipMode, m_nColorMode);
}

size_t CMicroVX1200C::StreamFrameBytes() const
{
    return static_cast<size_t>(StreamWidth()) * StreamHeight() * m_nBitsPerSample / 8;
}

bool CMicroVX1200C::HalvesFrames(int width) const
{
    return m_bHalving != 0 && m_nBitsPerSample == 16 && width > 0 && width % 2 == 0;
}

// ---- Frame requests ------------------------------------------------------------------------

// The view's frame: up to 200 looks 5 ms apart (the device's sleep) for the display worker's
// frame-ready flag; whether or not one came, the frame-copy buffer is filled from the raw copy
// (halving) or from the display picture.
int CMicroVX1200C::GetFrameLive()
{
    const auto ready = [this] {
        std::lock_guard lock(m_FrameReadyLock);
        return m_bFrameReady != FALSE;
    };
    for (int look = 0; look < kFrameReadyLooks && !ready(); ++look) {
        DeviceSleep(kFrameReadyPollMs);
    }
    std::lock_guard lock(FrameLock());
    if (HalvesFrames(m_nOutWidth)) {
        int width = m_nOutWidth / 2;
        int height = m_nOutHeight / 2;
        ConvertRawToRgb(width, height, m_OutputRgb.Data(), m_SpareRaw.Data(), m_nFlipMode,
                        m_nColorMode);
    } else {
        const size_t bytes = static_cast<size_t>(m_nBitCount) * m_nOutWidth * m_nOutHeight / 8;
        std::memcpy(m_OutputRgb.Data(), m_DisplayRgb.Data(),
                    std::min({bytes, m_OutputRgb.Size(), m_DisplayRgb.Size()}));
    }
    ClearDisplayedFrame();
    return kOk;
}

// A frame of the driver (the stream started around it when no view runs, the software trigger
// in fast capture): width x height bytes of it to the caller, its status read, its conversion
// into the frame-copy buffer, then the crop window.
int CMicroVX1200C::GetFrameDirect(BYTE** rawFrame, int /*convert*/)
{
    PixusbFrameAddress reply{0};
    const bool around = !m_bViewing && !m_bFastCapture;
    if (int code = WaitDriverFrame(&reply); code != kOk) {
        return code;
    }
    BYTE* frame = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(reply.address));
    const size_t bytes = StreamFrameBytes();
    const int width = m_nOutWidth;
    const int height = m_nOutHeight;
    std::memcpy(*rawFrame, frame, std::min(static_cast<size_t>(width) * height, bytes));
    if (around) {
        SensorStop();
        ControlStream(1, 0, 0, 0);
    }
    ReadFrameStatus(frame, bytes, width, height);
    int w = width;
    int h = height;
    ConvertRawToRgb(w, h, m_OutputRgb.Data(), frame, m_nFlipMode, m_nColorMode);
    ReleaseFrame(reply);
    if (m_nDeviceType != kTypeNoFetchCrop && m_bMCShow) {
        pixlynx::pipeline::CropToMCResolution(m_OutputRgb.Data(), m_OutputRgb.Size(), width, height,
                                              m_nBitCount, m_nFlipMode, CropWindowRecord());
    }
    return kOk;
}
