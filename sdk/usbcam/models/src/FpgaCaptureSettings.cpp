// CQM300C_FPGA: the capture settings, the zoom modes and the window lists they send.
//
// SetCapInfo sends only what changed (offsets, exposure, gains) unless the window or the skip
// mode changes, which rebuilds the whole window. The stored record keeps the caller's offsets
// and exposure as given; the even, limited or centred values go only to the sensor.
#include "models/CQM300C_FPGA.h"

#include "device/DeviceHooks.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Milliseconds. ApplyWindow waits this long, through RingSettleMs, only when the size changes
// during capture and the ring is at the current size.
constexpr DWORD kRingSettleMs = 100;
// Exposure rows are capped here before they become a list entry, because the entry holds a
// uint16_t and 65536 would wrap to 0.
constexpr int kMaxRows = 65535;

struct Changes {
    bool gain = false;
    bool exposure = false;
    bool x = false;
    bool y = false;
    bool rebuild = false;
};

} // namespace

// An exact fit passes: with a maximum width of 2048, 1024 fits and 1032 does not. The 2LL keeps
// the product from overflowing int.
bool CQM300C_FPGA::DoubleFits(int width, int height) const
{
    return 2LL * width <= m_nMaxWidth && 2LL * height <= m_nMaxHeight;
}

// Divides by 2 for zoom 1 and by 4 for any other non-zero zoom, rounding up, then rounds up to a
// multiple of 8. A request of 1000 at zoom 2 gives 250, then 256. The cap maximum / divisor comes
// last and need not be a multiple of 8, which is why the callers round down again.
int CQM300C_FPGA::ZoomedDimension(int requested, int maximum, int zoom) const
{
    if (zoom == 0) {
        return requested;
    }
    const int divisor = zoom == 1 ? 2 : 4;
    const int part = (requested + divisor - 1) / divisor;
    return std::min((part + 7) / 8 * 8, maximum / divisor);
}

// Rounds the width down to a multiple of 8 and the height to an even number, so 1004 x 751 at zoom
// 0 becomes 1000 x 750. A very small request can come out as 0, which SetCapInfo rejects.
// SetZoomMode does not use this, as it rounds the height to 8.
void CQM300C_FPGA::EffectiveSize(int requestedWidth, int requestedHeight, int zoom, int* width,
                                 int* height) const
{
    *width = ZoomedDimension(requestedWidth, m_nMaxWidth, zoom) / 8 * 8;
    *height = ZoomedDimension(requestedHeight, m_nMaxHeight, zoom) / 2 * 2;
}

DWORD CQM300C_FPGA::RingSettleMs() const
{
    return kRingSettleMs;
}

void CQM300C_FPGA::AppendColumnStart(int x, int /*width*/)
{
    AppendEntry(m_nColumnBase + x, protocol::kFpgaRegColumnStart);
}

void CQM300C_FPGA::AppendRowStart(int y, int /*height*/)
{
    AppendEntry(m_nRowBase + y, protocol::kFpgaRegRowStart);
}

// The width is raised to minWidth before the range check. Both outputs are written even when an
// out-of-range size returns kBadArgument, but they stay untouched when info is null or the buffers
// are missing.
int CQM300C_FPGA::RequestedSize(const CapInfo* info, int minWidth, int* width, int* height) const
{
    if (info == nullptr) {
        return kBadArgument;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    *width = std::max(RecordDimension(info->Width), minWidth);
    *height = RecordDimension(info->Height);
    if (*width <= 0 || *height <= 0 || *width > m_nMaxWidth || *height > m_nMaxHeight) {
        return kBadArgument;
    }
    return kOk;
}

// Updates the record only and sends nothing. The size is kept as requested, before any zoom,
// because SetZoomMode starts from it; starting from the output size would shrink the picture
// further with each zoom.
void CQM300C_FPGA::StoreRequestedWindow(const CapInfo& caller, int width, int height)
{
    std::memcpy(m_CapInfo.Reserved, caller.Reserved, sizeof(m_CapInfo.Reserved));
    m_CapInfo.Control = MergedFlags(caller.Control, m_CapInfo.Control);
    m_nCallerBit0 = caller.Control & CAPINFO_FLAG_DOUBLE_WINDOW;
    m_nReqWidth = width;
    m_nReqHeight = height;
}

// The factor is chosen from the stored output size, while the room is worked out from the width
// and height passed in. With a maximum of 2048, a width of 800 and the factor at two, the limit is
// 2048 - 1600 = 448: an offset of 600 becomes 448, and a centred window starts at 224.
void CQM300C_FPGA::ClampOffsets(int* x, int* y, int width, int height, bool factorTwo) const
{
    // Twice the present size is checked for each dimension on its own.
    const bool twiceX = factorTwo && 2LL * m_nOutWidth <= m_nMaxWidth;
    const bool twiceY = factorTwo && 2LL * m_nOutHeight <= m_nMaxHeight;
    const int xLimit = std::max(0, m_nMaxWidth - (twiceX ? 2 : 1) * width);
    const int yLimit = std::max(0, m_nMaxHeight - (twiceY ? 2 : 1) * height);
    *x = m_bOffCenter ? xLimit / 2 : std::min(*x, xLimit);
    *y = m_bOffCenter ? yLimit / 2 : std::min(*y, yLimit);
}

// A non-zero zoom takes precedence over doubled. For w = 640 the width entry is 2559 with skip 3
// at zoom 2, and 1279 with skip 1 at zoom 1 or when doubled. It reads m_nOutWidth and
// m_nOutHeight, so the new size must be stored first.
void CQM300C_FPGA::BuildWindowList(int x, int y, bool doubled, int zoom)
{
    const int w = m_nOutWidth;
    const int h = m_nOutHeight;
    ClearList();
    if (zoom == 2) {
        AppendEntry(4 * w - 1, protocol::kFpgaRegWidth);
        AppendEntry(4 * h - 1, protocol::kFpgaRegHeight);
        AppendEntry(3, protocol::kFpgaRegRowSkip);
        AppendEntry(3, protocol::kFpgaRegColumnSkip);
    } else if (zoom == 1 || doubled) {
        AppendEntry(2 * w - 1, protocol::kFpgaRegWidth);
        AppendEntry(2 * h - 1, protocol::kFpgaRegHeight);
        AppendEntry(1, protocol::kFpgaRegRowSkip);
        AppendEntry(1, protocol::kFpgaRegColumnSkip);
    } else {
        AppendEntry(w - m_nWidthAdjust, protocol::kFpgaRegWidth);
        AppendEntry(h - m_nHeightAdjust, protocol::kFpgaRegHeight);
        AppendEntry(0, protocol::kFpgaRegRowSkip);
        AppendEntry(0, protocol::kFpgaRegColumnSkip);
    }
    AppendEntry(m_nColumnBase + x, protocol::kFpgaRegColumnStart);
    AppendEntry(m_nRowBase + y, protocol::kFpgaRegRowStart);
    const bool full = zoom == 0 && !doubled;
    // Written one place past the appended entries without raising the count. BuildZoomList puts
    // its exposure entry in this same slot.
    m_RegisterList.entries[m_RegisterList.count] = {
        static_cast<uint16_t>(m_nRowBase + (full ? y : 0)),
        static_cast<uint8_t>(protocol::kFpgaRegRowStart)};
}

// Works in three stages: under the command lock it compares the request with the record, then
// without the lock it resizes and rebuilds the window if needed, and under the lock again it sends
// the remaining changes as one short list.
int CQM300C_FPGA::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    CapInfo taken = *info;
    AdjustRequest(info, &taken);
    const CapInfo caller = taken;
    // Capping before the cast keeps a huge DWORD positive, so 0xFFFFFFFF becomes 2147483647 rather
    // than -1.
    const int requestedWidth = static_cast<int>(std::min<DWORD>(caller.Width, 0x7FFFFFFF));
    const int requestedHeight = static_cast<int>(std::min<DWORD>(caller.Height, 0x7FFFFFFF));
    if (requestedWidth <= 0 || requestedHeight <= 0 || requestedWidth > m_nMaxWidth ||
        requestedHeight > m_nMaxHeight) {
        return kBadArgument;
    }
    const int zoom = m_nZoomMode;
    int width = 0;
    int height = 0;
    EffectiveSize(requestedWidth, requestedHeight, zoom, &width, &height);
    if (width <= 0 || height <= 0) {
        return kBadArgument;
    }
    const bool unitTime = m_nExposureUnit == 1;
    const bool skip = (caller.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;

    std::unique_lock lock(CommandLock());
    Changes changed;
    // In colour mode 1 the registers take m_nGainR, m_nGainG and m_nGainB, so a new caller gain
    // alone is no reason to write them.
    changed.gain = m_nColorMode != 1 && caller.Gain[0] != m_CapInfo.Gain[0];
    // With the time unit the record holds rows, so the caller's time has to be compared with
    // m_nExposureTime instead.
    changed.exposure = unitTime ? static_cast<int>(caller.Exposure) != m_nExposureTime
                                : caller.Exposure != m_CapInfo.Exposure;
    changed.x = caller.HOff != m_CapInfo.HOff;
    changed.y = caller.VOff != m_CapInfo.VOff;
    changed.rebuild = skip != ((m_CapInfo.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0) &&
                      DoubleFits(requestedWidth, requestedHeight) && SkipToggleRebuilds(zoom);
    // The first call sends gain, exposure and the whole window even where the record already
    // matches. The offsets stay false because the window list carries both starts.
    if (m_bFirstApply) {
        m_bFirstApply = FALSE;
        changed = {true, true, false, false, true};
    }

    CapInfo next = m_CapInfo;
    std::memcpy(next.Reserved, caller.Reserved, sizeof(next.Reserved));
    // These two keep the caller's gain byte as given; only the byte bound for the record is
    // clamped.
    m_nRequestedGain = caller.Gain[0];
    m_nGlobalGain = caller.Gain[0];
    if (m_nColorMode != 1) {
        std::memcpy(next.Gain, caller.Gain, sizeof(next.Gain));
    }
    next.Gain[0] = static_cast<BYTE>(std::clamp<int>(next.Gain[0], kMinGainByte, kMaxGainByte));
    next.Control = MergedFlags(caller.Control, m_CapInfo.Control);
    next.Buffer = caller.Buffer;
    m_nCallerBit0 = caller.Control & CAPINFO_FLAG_DOUBLE_WINDOW;
    m_nReqWidth = requestedWidth;
    m_nReqHeight = requestedHeight;
    if (!unitTime) {
        next.Exposure = caller.Exposure;
    } else if (changed.exposure) {
        // The time goes to rows and back, so the stored time is one that a whole number of rows
        // gives.
        m_nExposureTime = ExposureToTime(ExposureFromTime(static_cast<int>(caller.Exposure)));
    }
    int x = EvenOffset(caller.HOff);
    int y = EvenOffset(caller.VOff);
    ClampOffsets(&x, &y, width, height, skip || zoom != 0);

    const bool running = m_bCapturing || m_bFastCapture;
    const bool sizeChanged = width != m_nOutWidth || height != m_nOutHeight;
    // Released here because ApplyWindow takes the command lock itself and may stop and start the
    // capture.
    lock.unlock();
    int result = kOk;
    const bool centre = m_bOffCenter && !skip && zoom == 0;
    if (sizeChanged) {
        OnFrameSizeChange(height);
    }
    if (running && sizeChanged) {
        if (centre) {
            // The division comes before the mask: (1542 - 1000) / 2 = 271, and clearing the low
            // bit gives 270, so a centred start stays even.
            x = (m_nMaxWidth - width) / 2 & ~1;
            y = (m_nMaxHeight - height) / 2 & ~1;
        }
        result = ApplyWindow(next, x, y, width, height, true, true);
        // The window list has already sent both starts. With the time unit ApplyWindow has also
        // written the exposure register, so only a change given in rows is left for the list
        // below.
        changed.x = changed.y = false;
        changed.exposure = changed.exposure && !unitTime;
    } else {
        if (sizeChanged) {
            if (int resized = ResizeFrameBuffers(width, height); resized != kOk) {
                return resized;
            }
            StoreOutputSize(width, height);
            if (unitTime && changed.exposure) {
                m_nExposureTime =
                    ExposureToTime(ExposureFromTime(static_cast<int>(caller.Exposure)));
            }
            // A new size needs the whole window, which includes the starts; the exposure is then
            // sent again after it.
            changed.x = changed.y = false;
            changed.rebuild = changed.exposure = true;
        }
        if (centre) {
            x = (m_nMaxWidth - width) / 2 & ~1;
            y = (m_nMaxHeight - height) / 2 & ~1;
            // Without a rebuild, a centred window has both starts written on each call; with one,
            // the window list already holds them.
            changed.x = changed.y = !changed.rebuild;
        }
        if (changed.rebuild) {
            result = ApplyWindow(next, x, y, width, height, running, false);
        }
    }

    lock.lock();
    // Read again because the record may have changed while the lock was free, not least through
    // ApplyWindow.
    next = m_CapInfo;
    next.Control = MergedFlags(caller.Control, m_CapInfo.Control);
    if (m_nColorMode != 1) {
        std::memcpy(next.Gain, caller.Gain, sizeof(next.Gain));
    }
    next.Gain[0] = static_cast<BYTE>(std::clamp<int>(caller.Gain[0], kMinGainByte, kMaxGainByte));
    const int rows = unitTime ? ExposureFromTime(static_cast<int>(caller.Exposure))
                              : static_cast<int>(std::min<DWORD>(caller.Exposure, kMaxRows));
    // The record keeps the caller's full row count while the register gets the capped one: 70000
    // is stored as 70000 and sent as 65535. With the time unit the record holds the converted
    // rows.
    next.Exposure = unitTime ? static_cast<DWORD>(rows) : caller.Exposure;
    ClearList();
    if (changed.x) {
        AppendColumnStart(x, m_nOutWidth);
    }
    if (changed.y) {
        AppendRowStart(y, m_nOutHeight);
    }
    if (changed.exposure) {
        // An exposure of 0 is sent as one row.
        AppendEntry(std::max(rows, 1), ExposureRegister());
    }
    if (changed.gain) {
        const bool hardware = m_nColorMode == 1;
        const int common = CommonGain(next.Gain[0]);
        AppendGainEntries(hardware ? m_nGainR : common, hardware ? m_nGainG : common,
                          hardware ? m_nGainB : common);
    }
    // An empty list means no register has to change, so the record is updated without a send.
    if (m_RegisterList.count > 0) {
        CloseList();
        ApplyCaptureSettings(next);
    } else {
        m_CapInfo = next;
    }
    // Put back last, so that the next call compares offsets as the caller gave them. Storing the
    // even or limited values would make an unchanged request look like a change.
    m_CapInfo.HOff = caller.HOff;
    m_CapInfo.VOff = caller.VOff;
    return result;
}

// The window rebuilt for width x height at the sensor offsets x, y: the capture stopped around it
// when it runs, the list sent, the ring and flat field following the size, the display resized.
// live: the size changes while capture runs (the buffers follow under the frame lock).
int CQM300C_FPGA::ApplyWindow(CapInfo next, int x, int y, int width, int height, bool running,
                              bool live)
{
    if (running) {
        StopCapture(m_hDevice);
    }
    if (live) {
        // Buffers and output size change under one hold of the frame lock, so code that takes this
        // lock cannot see the new one with the old other.
        std::lock_guard frames(FrameLock());
        if (int resized = ResizeFrameBuffers(width, height); resized != kOk) {
            return resized;
        }
        StoreOutputSize(width, height);
        m_Stripes.m_bRemeasureStripes = 1;
    }
    {
        std::lock_guard lock(CommandLock());
        const bool skip = (next.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;
        next.Width = static_cast<DWORD>(width);
        next.Height = static_cast<DWORD>(height);
        BuildWindowList(x, y, skip && DoubleFits(width, height), m_nZoomMode);
        const DWORD given = next.Exposure;
        if (m_nExposureUnit == 1) {
            next.Exposure = static_cast<DWORD>(ExposureFromTime(m_nExposureTime));
        }
        ApplyCaptureSettings(next);
        // In the row unit this restores the exposure that came in, whatever the send stored; in
        // the time unit the rows worked out above stay.
        m_CapInfo.Exposure = m_nExposureUnit == 1 ? next.Exposure : given;
    }
    m_LightAvg.ResetToNeutral();
    // The window list has no exposure entry and SetCapInfo drops its own on this path, so the
    // register is written here.
    if (live && m_nExposureUnit == 1) {
        SetSensorRegister(ExposureRegister(), static_cast<int>(m_CapInfo.Exposure));
    }
    if (m_bRingAtCurrentSize) {
        if (live) {
            DeviceSleep(RingSettleMs());
        }
        ControlStream(2, 2, m_nRingWidth, m_nRingHeight);
        ControlStream(2, 1, width, height);
    }
    int result = kOk;
    if (running) {
        // The capture starts again whatever the display call returns; its result is only passed
        // on.
        result = SetDisplayWindow(width, height, m_nBitCount, m_hWnd);
        StartCapture(m_hDevice);
    }
    return result;
}

// The exposure entry goes with the window; it is counted only with the time unit.
void CQM300C_FPGA::BuildZoomList(int x, int y, bool doubled, int mode, int rows, bool unitTime)
{
    BuildWindowList(x, y, doubled, mode);
    // BuildWindowList fills slots 0 to 5, so the exposure takes slot 6. A count of 6 leaves it
    // out. Adding an entry to the window list means moving this index and both counts.
    m_RegisterList.entries[6] = {static_cast<uint16_t>(rows),
                                 static_cast<uint16_t>(ExposureRegister())};
    m_RegisterList.count = unitTime ? 7 : 6;
}

// Starts from the requested size, not the current output, so modes can be switched in any order.
// Once Pause has run, each way out passes through Resume.
int CQM300C_FPGA::SetZoomMode(int mode)
{
    if (mode < 0 || mode > MaxZoomMode()) {
        return kNotSupported;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    if (m_nReqWidth <= 0 || m_nReqHeight <= 0) {
        return kBadArgument;
    }
    // Both sides are rounded to 8: 1000 x 750 gives 504 x 376 in mode 1 when the maximum allows
    // it, and 1000 x 744 in mode 0.
    const int width = ZoomedDimension(m_nReqWidth, m_nMaxWidth, mode) / 8 * 8;
    const int height = ZoomedDimension(m_nReqHeight, m_nMaxHeight, mode) / 8 * 8;
    if (width <= 0 || height <= 0) {
        return kBadArgument;
    }
    const bool paused = Pause();
    if (width != m_nOutWidth || height != m_nOutHeight) {
        if (int result = ResizeForOutput(width, height); result != kOk) {
            Resume(paused);
            return result;
        }
    }
    {
        std::lock_guard lock(CommandLock());
        StoreOutputSize(width, height);
        const bool unitTime = m_nExposureUnit == 1;
        if (unitTime) {
            m_CapInfo.Exposure = static_cast<DWORD>(ExposureFromTime(m_nExposureTime));
        }
        const bool skip = m_nCallerBit0 != 0;
        // Doubling applies only in mode 0, since the other modes set their own skip values.
        const bool doubled = mode == 0 && skip && DoubleFits(width, height);
        int x = 0;
        int y = 0;
        // Only a plain full window may keep the stored offsets; a zoomed or doubled one starts at
        // the base.
        if (mode == 0 && !doubled && ZoomKeepsOffsets()) {
            x = EvenOffset(m_CapInfo.HOff);
            y = EvenOffset(m_CapInfo.VOff);
            ClampOffsets(&x, &y, width, height, false);
        }
        BuildZoomList(x, y, doubled, mode,
                      static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, kMaxRows)), unitTime);
        m_Stripes.m_bRemeasureStripes = 1;
        CapInfo next = m_CapInfo;
        next.Width = static_cast<DWORD>(width);
        next.Height = static_cast<DWORD>(height);
        ApplyCaptureSettings(next);
    }
    m_LightAvg.ResetToNeutral();
    const int result = DisplayResize();
    // Stored only after the list is sent and the display resized. Until here m_nZoomMode is the
    // old mode, which is why BuildZoomList is given mode as an argument.
    m_nZoomMode = mode;
    Resume(paused);
    return result;
}
