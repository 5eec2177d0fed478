// CMicroVX1200C: capture settings, output format and orientation. The camera takes its window
// from the command block's size and its exposure from entries 6 and 7 of the parameter block;
// a new size restarts the stream with the ring reallocated for it.
#include "models/CMicroVX1200C.h"

#include "protocol/DeviceTypes.h"

#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;
namespace mvx = pixlynx::models::mvx;

namespace {

bool Bit0(BYTE flags)
{
    return (flags & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;
}

} // namespace

bool CMicroVX1200C::HalvesStream() const
{
    return m_nDeviceType == protocol::kTypeMicroVX600C ||
           m_nDeviceType == protocol::kTypeMicroVX600C2;
}

// The exposure in sensor lines, whichever unit is in use: with unit 1 the stored time is
// converted, otherwise the record already holds lines.
DWORD CMicroVX1200C::StoredLines()
{
    return m_nExposureUnit == 1 ? static_cast<DWORD>(ExposureFromTime(m_nExposureTime))
                                : m_CapInfo.Exposure;
}

// Checks the size, stores the request under the command lock, then hands the size to ApplySize or
// ApplyLiveSize. The exposure goes out last, and only if the size was applied; a refused size
// changes nothing here.
int CMicroVX1200C::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    int requestedWidth = 0;
    int requestedHeight = 0;
    if (int refused = RequestedSize(info, 0, &requestedWidth, &requestedHeight); refused != kOk) {
        return refused;
    }
    const CapInfo caller = *info;
    std::unique_lock lock(CommandLock());
    const bool unitTime = m_nExposureUnit == 1;
    // While auto exposure runs, a different caller exposure does not count as a change. Otherwise
    // the comparison uses the unit in force, time or lines.
    bool exposureChanged =
        !m_bAutoExposure && (unitTime ? static_cast<int>(caller.Exposure) != m_nExposureTime
                                      : caller.Exposure != m_CapInfo.Exposure);
    const bool bit0 = Bit0(caller.Control);
    bool restart = bit0 != (m_nCallerBit0 != 0) && DoubleFits(requestedWidth, requestedHeight) &&
                   m_nZoomMode == 0;
    if (HalvesStream()) {
        // The stream of a record with bit 0 is twice the picture: the flag follows the bit
        // itself, so applying the same record twice keeps it.
        m_bHalving = bit0 ? 1 : 0;
    }
    // The first call forces both the restart and the exposure write, even if the record equals the
    // stored values or auto exposure is on.
    if (m_bFirstApply) {
        m_bFirstApply = FALSE;
        restart = exposureChanged = true;
    }
    std::memcpy(m_CapInfo.Gain, caller.Gain, sizeof(m_CapInfo.Gain));
    StoreRequestedWindow(caller, requestedWidth, requestedHeight);
    const int width = ZoomedDimension(requestedWidth, m_nMaxWidth, m_nZoomMode);
    const int height = ZoomedDimension(requestedHeight, m_nMaxHeight, m_nZoomMode);
    if (!unitTime) {
        m_CapInfo.Exposure = caller.Exposure;
    } else if (exposureChanged) {
        // The time is kept as the camera can realise it, in whole lines: 1000 becomes 94 lines,
        // which convert back to 1003.
        m_nExposureTime = ExposureToTime(ExposureFromTime(static_cast<int>(caller.Exposure)));
    }
    const bool running = m_bCapturing || m_bFastCapture;
    const bool sameSize = width == m_nOutWidth && height == m_nOutHeight;
    // Released before the size is applied, since StoreSize and SendCommand take this lock
    // themselves.
    lock.unlock();
    const int result = !running || sameSize ? ApplySize(caller, width, height, restart)
                                            : ApplyLiveSize(caller, width, height);
    if (result != kOk) {
        return result;
    }
    if (exposureChanged) {
        SendExposure(unitTime
                         ? static_cast<DWORD>(ExposureFromTime(static_cast<int>(caller.Exposure)))
                         : caller.Exposure);
        if (!unitTime) {
            std::lock_guard again(CommandLock());
            m_CapInfo.Exposure = caller.Exposure;
        }
        if (m_bTriggerMode != 0 || m_bFastCapture) {
            SendTriggerTiming();
        }
    }
    return kOk;
}

// The output size and the record's copy of it change under one lock, so that code holding the
// command lock sees them agree.
void CMicroVX1200C::StoreSize(const CapInfo& caller, int width, int height)
{
    std::lock_guard lock(CommandLock());
    StoreOutputSize(width, height);
    m_CapInfo.Buffer = caller.Buffer;
    m_CapInfo.Width = static_cast<DWORD>(width);
    m_CapInfo.Height = static_cast<DWORD>(height);
}

// Both calls read the stored output size, so a new size or colour mode must be stored before this
// runs.
void CMicroVX1200C::ReallocateRing()
{
    ControlStream(2, 2, m_nOutWidth, m_nOutHeight);
    ControlStream(2, 1, m_nOutWidth, m_nOutHeight);
}

int CMicroVX1200C::ApplySize(const CapInfo& caller, int width, int height, bool restart)
{
    if (width != m_nOutWidth || height != m_nOutHeight) {
        // The buffers are sized for the largest frame, not the requested one. A failure returns
        // before StoreSize, so the old size stays in force.
        if (int resized = ResizeFrameBuffers(m_nMaxWidth, m_nMaxHeight); resized != kOk) {
            return resized;
        }
        restart = true;
    }
    StoreSize(caller, width, height);
    if (!restart) {
        return kOk;
    }
    const bool running = m_bCapturing || m_bFastCapture;
    if (running) {
        StopCapture(m_hDevice);
    }
    // The exposure and the ring are renewed also when nothing is capturing; only the display and
    // the capture restart are limited to a running stream.
    SendExposure(StoredLines());
    ReallocateRing();
    if (!running) {
        return kOk;
    }
    // Capture restarts whatever the display reports; that result is only passed on to the caller.
    const int shown = DisplayResize();
    StartCapture(m_hDevice);
    return shown;
}

int CMicroVX1200C::ApplyLiveSize(const CapInfo& caller, int width, int height)
{
    // Capture stops before the buffers and the ring are replaced, and starts again only when size,
    // exposure, ring and display are all done. The frame lock covers just the buffer change.
    StopCapture(m_hDevice);
    {
        std::lock_guard frames(FrameLock());
        if (int resized = ResizeFrameBuffers(m_nMaxWidth, m_nMaxHeight); resized != kOk) {
            return resized;
        }
    }
    StoreSize(caller, width, height);
    SendExposure(StoredLines());
    ReallocateRing();
    const int shown = DisplayResize();
    StartCapture(m_hDevice);
    return shown;
}

void CMicroVX1200C::ApplyCaptureSettings(CapInfo info)
{
    {
        std::lock_guard lock(CommandLock());
        m_CapInfo = info;
        m_nPixelCount = static_cast<int>(info.Height * info.Width);
    }
    SendParamBlock();
}

// ---- Output format and orientation ---------------------------------------------------------

int CMicroVX1200C::SetParamColor(int mode)
{
    const bool paused = Pause();
    if (mode < kFormatRgb || mode > kFormatRaw8) {
        Resume(paused);
        return kNotSupported;
    }
    // Mode 3 is accepted as another way to ask for raw output.
    int format = mode == 3 ? kFormatRaw8 : mode;
    // A mono camera is still switched, to raw output, although the caller gets kNotSupported.
    const bool refused = m_bMono != 0 && (format == kFormatRgb || format == kFormatYuv);
    if (refused) {
        format = kFormatRaw8;
    }
    m_nColorMode = format;
    m_nBitCount = format == kFormatRaw8 ? 8 : 24;
    const bool yuv = format == kFormatYuv;
    // Bits on the wire, unlike m_nBitCount, which describes the output pixel; ControlStream
    // derives the line length from this value.
    m_nBitsPerSample = yuv ? 16 : 8;
    SetSensorRegister(kEntryStreamMode, yuv ? protocol::kMvxModeYuv : protocol::kMvxModeBayer);
    // This must follow the new m_nColorMode, because ControlStream chooses between the wide stream
    // size and the output size by it.
    ReallocateRing();
    {
        std::lock_guard frames(FrameLock());
        ResizeFrameBuffers(m_nMaxWidth, m_nMaxHeight);
    }
    const int shown = DisplayResize();
    Resume(paused);
    return refused ? kNotSupported : shown;
}

size_t CMicroVX1200C::RotationWorkBytes() const
{
    // The cast comes first so that the whole product is computed in size_t: two rows more than the
    // tallest frame, at three bytes per pixel.
    return static_cast<size_t>(m_nMaxHeight + 2) * m_nMaxWidth * 3;
}
