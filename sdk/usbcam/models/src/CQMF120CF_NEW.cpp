// CQMF120CF_NEW: opening, the capture settings and their window, bin mode's window, re-sending
// the state after a reconnect, trigger and fast mode, vertical blanking, exposure arithmetic and
// the firmware download.
//
// The stored record keeps the caller's offsets as given; the even, limited or centred values go
// only to the sensor.
#include "models/CQMF120CF_NEW.h"

#include "device/DeviceHooks.h"
#include "protocol/FpgaBlocks.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kOriginX = 3;
constexpr int kOriginY = 6;
constexpr int kMirrorLeftColumns = 1;
constexpr int kF120MaxBlank = 1023;
constexpr int kF120StartClocks = 896;
constexpr int kF120ClocksPerMicrosecond = 48;
constexpr int kF120MaxLines = 65535;
constexpr DWORD kFirstApplySettle = 100;
constexpr DWORD kWindowSettle = 100;
constexpr WORD kSetup3046Value = 0x0100;
constexpr int kMaxRows = 65535;
// The reduced read-out's extra columns and rows past twice the window: two when the settings or
// bin mode program it, none in the window re-sent after a reconnect.
constexpr int kReducedMargin = 2;
constexpr int kRestoredMargin = 0;
constexpr int kSelectNormal = 0;
constexpr int kSelectReduced = 1;
constexpr int kControlReadNormal = 0x80;
constexpr int kControlReadReduced = 0;
constexpr int kIncrementNormal = 1;
constexpr int kIncrementSkip = 3;

} // namespace

CQMF120CF_NEW::CQMF120CF_NEW()
{
    m_nColumnBase = kOriginX;
    m_nRowBase = kOriginY;
    m_nMirrorLeft = kMirrorLeftColumns;
    m_nVBlankDefault = m_nVBlank = kVBlankBase;
}

int CQMF120CF_NEW::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    ChooseBayerSteps();
    if (int result = OpenAndPrepare(handle, cameraIndex, info); result != kOk) {
        return result;
    }
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, protocol::kFpgaNewWindow, nullptr, 0);
    SetSensorRegister(kRegSetup3046, kSetup3046Value);
    SetSensorRegister(kRegControl, kControlNormal);
    m_bFirstApply = TRUE;
    m_nHBlank = kHBlankBase;
    m_nVBlank = kOpeningVBlank;
    const int applied = SetCapInfo(m_hDevice, info);
    DeviceSleep(kFirstApplySettle);
    const WORD registers[2] = {kRegLineLength, kRegFrameLength};
    const WORD values[2] = {static_cast<WORD>(m_nMaxWidth + kHBlankBase),
                            static_cast<WORD>(m_nReqHeight + kOpeningVBlank)};
    Write_Register(registers, values, 2, 1);
    LoadAWBPreset();
    return applied;
}

int CQMF120CF_NEW::SetTriggerMode(int flag)
{
    return ControlTriggerMode(flag);
}

int CQMF120CF_NEW::CapFastMode(int flag)
{
    return ControlFastMode(flag);
}

int CQMF120CF_NEW::SetVBlank(int value)
{
    std::lock_guard lock(CommandLock());
    m_nVBlank = std::clamp(value, 0, kF120MaxBlank) + kVBlankBase;
    return SetSensorRegister(kRegFrameLength, m_nOutHeight + m_nVBlank);
}

int CQMF120CF_NEW::ExposureToTime(int lines)
{
    const long long line = static_cast<long long>(m_nHBlank) + m_nMaxWidth;
    const long long clocks = std::max(lines, 0) * line + kF120StartClocks;
    return static_cast<int>((2 * clocks + kF120ClocksPerMicrosecond) /
                            (2 * kF120ClocksPerMicrosecond));
}

int CQMF120CF_NEW::ExposureFromTime(int microseconds)
{
    const long long clocks = static_cast<long long>(kF120ClocksPerMicrosecond) * microseconds;
    if (clocks <= kF120StartClocks) {
        return 1;
    }
    const long long line = std::max(1LL, static_cast<long long>(m_nHBlank) + m_nMaxWidth);
    const long long lines = (2 * (clocks - kF120StartClocks) + line) / (2 * line);
    return static_cast<int>(std::clamp<long long>(lines, 1, kF120MaxLines));
}

int CQMF120CF_NEW::UpdateDeviceProgram()
{
    return DownloadFirmware(ByteCounterFirmware());
}

int CQMF120CF_NEW::SetSensorOption(int /*option*/, int /*reserved*/)
{
    return kNotSupported;
}

// ---- Window ------------------------------------------------------------------------------------

void CQMF120CF_NEW::AppendWindow(int x, int y, bool reduced, int margin, bool incrementFirst)
{
    const int columns = reduced ? 2 * m_nOutWidth + margin : m_nOutWidth;
    const int rows = reduced ? 2 * m_nOutHeight + margin : m_nOutHeight;
    const int x0 = m_nColumnBase + x;
    const int y0 = m_nRowBase + y;
    const int increment = reduced ? kIncrementSkip : kIncrementNormal;
    ClearList();
    AppendEntry(x0 + columns - m_nWidthAdjust, kRegLastColumn);
    AppendEntry(y0 + rows - m_nHeightAdjust, kRegLastRow);
    AppendEntry(x0, kRegFirstColumn);
    AppendEntry(y0, kRegFirstRow);
    if (incrementFirst) {
        AppendEntry(increment, kRegRowIncrement);
    }
    AppendEntry(reduced ? kSelectReduced : kSelectNormal, kRegSkip);
    AppendEntry(reduced ? kControlReadReduced : kControlReadNormal, kRegReadOutControl);
    if (!incrementFirst) {
        AppendEntry(increment, kRegRowIncrement);
    }
    CloseList();
}

// Decided on the output size the window is programmed for, so that a size change and its
// read-out agree.
bool CQMF120CF_NEW::ReducedReadOut(int zoom) const
{
    const bool wanted = zoom == 1 || (zoom == 0 && m_nCallerBit0 != 0);
    return wanted && DoubleFits(m_nOutWidth, m_nOutHeight);
}

void CQMF120CF_NEW::SensorOffsets(DWORD requestedX, DWORD requestedY, bool reduced, int* x,
                                  int* y) const
{
    *x = EvenOffset(requestedX);
    *y = EvenOffset(requestedY);
    ClampOffsets(x, y, m_nOutWidth, m_nOutHeight, reduced);
}

void CQMF120CF_NEW::BuildZoomList(int /*x*/, int /*y*/, bool doubled, int mode, int rows,
                                  bool unitTime)
{
    const bool reduced = doubled || mode == 1;
    int x = 0;
    int y = 0;
    SensorOffsets(m_CapInfo.HOff, m_CapInfo.VOff, reduced, &x, &y);
    AppendWindow(x, y, reduced, kReducedMargin, false);
    // Uncounted, the rows take the place of the window's last pair's copy.
    AppendEntry(rows, kRegExposure);
    if (unitTime) {
        CloseList();
    } else {
        --m_RegisterList.count;
    }
}

void CQMF120CF_NEW::AppendTypeGains(int gain)
{
    const bool hardware = m_nColorMode == 1;
    AppendGainEntries(TypeGain(hardware ? m_nGainR : gain), TypeGain(hardware ? m_nGainG : gain),
                      TypeGain(hardware ? m_nGainB : gain));
}

// ---- Capture settings --------------------------------------------------------------------------

int CQMF120CF_NEW::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    int requestedWidth = 0;
    int requestedHeight = 0;
    if (int refused = RequestedSize(info, 0, &requestedWidth, &requestedHeight); refused != kOk) {
        return refused;
    }
    const CapInfo caller = *info;
    int width = 0;
    int height = 0;
    EffectiveSize(requestedWidth, requestedHeight, m_nZoomMode, &width, &height);
    if (width <= 0 || height <= 0) {
        return kBadArgument;
    }
    std::unique_lock lock(CommandLock());
    Changes changed = WhatChanged(caller, requestedWidth, requestedHeight);
    StoreRequest(caller, requestedWidth, requestedHeight, changed.exposure);
    const bool running = m_bCapturing || m_bFastCapture;
    const bool sameSize = width == m_nOutWidth && height == m_nOutHeight;
    lock.unlock();
    int x = 0;
    int y = 0;
    const int result = !running || sameSize
                           ? ApplyStopped(caller, width, height, &changed, &x, &y)
                           : ApplyLiveResize(caller, width, height, &changed, &x, &y);
    if (result != kOk) {
        return result;
    }
    SendChanges(caller, changed, x, y);
    return kOk;
}

CQMF120CF_NEW::Changes CQMF120CF_NEW::WhatChanged(const CapInfo& caller, int requestedWidth,
                                                  int requestedHeight)
{
    Changes changed;
    // Against the gain byte as taken: the list's copy is raised to the minimum gain.
    changed.gain = m_nColorMode != 1 && caller.Gain[0] != (m_nGlobalGain & 0xFF);
    changed.exposure = m_nExposureUnit == 1 ? static_cast<int>(caller.Exposure) != m_nExposureTime
                                            : caller.Exposure != m_CapInfo.Exposure;
    changed.x = caller.HOff != m_CapInfo.HOff;
    changed.y = caller.VOff != m_CapInfo.VOff;
    const bool bit0 = (caller.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;
    changed.window = bit0 != ((m_CapInfo.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0) &&
                     DoubleFits(requestedWidth, requestedHeight) && m_nZoomMode == 0;
    if (m_bFirstApply) {
        m_bFirstApply = FALSE;
        changed.gain = changed.exposure = changed.window = true;
    }
    return changed;
}

void CQMF120CF_NEW::StoreRequest(const CapInfo& caller, int requestedWidth, int requestedHeight,
                                 bool exposureChanged)
{
    m_nGlobalGain = m_nRequestedGain = caller.Gain[0];
    if (m_nColorMode != 1) {
        std::memcpy(m_CapInfo.Gain, caller.Gain, sizeof(m_CapInfo.Gain));
    }
    StoreRequestedWindow(caller, requestedWidth, requestedHeight);
    if (m_nExposureUnit == 0) {
        m_CapInfo.Exposure = caller.Exposure;
    } else if (exposureChanged) {
        const int rows = ExposureFromTime(static_cast<int>(caller.Exposure));
        m_nExposureTime = ExposureToTime(rows);
        m_CapInfo.Exposure = static_cast<DWORD>(rows);
    }
}

// The view stopped, or the size unchanged: a new size takes over the buffers and the frame
// length; a changed window goes out with the capture stopped around it.
int CQMF120CF_NEW::ApplyStopped(const CapInfo& caller, int width, int height, Changes* changed,
                                int* x, int* y)
{
    const bool running = m_bCapturing || m_bFastCapture;
    if (width != m_nOutWidth || height != m_nOutHeight) {
        if (int resized = ResizeFrameBuffers(width, height); resized != kOk) {
            return resized;
        }
        StoreOutputSize(width, height);
        TakeOutputSize(caller);
        SetSensorRegister(kRegFrameLength, m_nVBlank + height);
        changed->window = changed->exposure = true;
    }
    bool reduced = false;
    {
        std::lock_guard lock(CommandLock());
        TakeOutputSize(caller);
        reduced = ReducedReadOut(m_nZoomMode);
        SensorOffsets(caller.HOff, caller.VOff, reduced, x, y);
    }
    if (!changed->window) {
        return kOk;
    }
    if (running) {
        StopCapture(m_hDevice);
    }
    {
        std::lock_guard lock(CommandLock());
        // The skip read-out of zoom 0 sets the row increment before the read-out selects.
        AppendWindow(*x, *y, reduced, kReducedMargin, reduced && m_nZoomMode == 0);
        ApplyCaptureSettings(m_CapInfo);
    }
    DeviceSleep(kWindowSettle);
    FollowWindow();
    if (running) {
        SetDisplayWindow(m_nOutWidth, m_nOutHeight, m_nBitCount, m_hWnd);
        StartCapture(m_hDevice);
    }
    return kOk;
}

// The view runs and the size changes: the capture stops, the buffers follow under the frame
// lock, the window goes out, the sensor's read-out restarts and so does the capture.
int CQMF120CF_NEW::ApplyLiveResize(const CapInfo& caller, int width, int height, Changes* changed,
                                   int* x, int* y)
{
    StopCapture(m_hDevice);
    {
        std::lock_guard frames(FrameLock());
        if (int resized = ResizeFrameBuffers(width, height); resized != kOk) {
            return resized;
        }
        StoreOutputSize(width, height);
    }
    TakeOutputSize(caller);
    SetSensorRegister(kRegFrameLength, m_nVBlank + height);
    {
        std::lock_guard lock(CommandLock());
        const bool reduced = ReducedReadOut(m_nZoomMode);
        SensorOffsets(caller.HOff, caller.VOff, reduced, x, y);
        m_Stripes.m_bRemeasureStripes = 1;
        AppendWindow(*x, *y, reduced, kReducedMargin, false);
        ApplyCaptureSettings(m_CapInfo);
    }
    changed->window = true;
    DeviceSleep(kWindowSettle);
    if (m_nExposureUnit == 1) {
        SetSensorRegister(kRegExposure, static_cast<int>(m_CapInfo.Exposure));
        changed->exposure = false;
    }
    if (m_bTriggerMode == 0 && !m_bFastCapture) {
        SetSensorRegister(kRegControl, kControlTrigger);
        SetSensorRegister(kRegControl, kControlNormal);
    }
    FollowWindow();
    SetDisplayWindow(m_nOutWidth, m_nOutHeight, m_nBitCount, m_hWnd);
    StartCapture(m_hDevice);
    return kOk;
}

// The settings' mode word and frame size: what the lists and commands carry from now on.
void CQMF120CF_NEW::TakeOutputSize(const CapInfo& caller)
{
    std::lock_guard lock(CommandLock());
    m_CapInfo.Buffer = caller.Buffer;
    m_CapInfo.Width = static_cast<DWORD>(m_nOutWidth);
    m_CapInfo.Height = static_cast<DWORD>(m_nOutHeight);
    m_nPixelCount = m_nOutWidth * m_nOutHeight;
}

// After a window: the driver's frame ring at the new size and the flat field back to unity.
void CQMF120CF_NEW::FollowWindow()
{
    if (m_bRingAtCurrentSize) {
        ControlStream(2, 2, m_nOutWidth, m_nOutHeight);
        ControlStream(2, 1, m_nOutWidth, m_nOutHeight);
    }
    m_LightAvg.ResetToNeutral();
}

// The offsets that went out with a window are not sent again.
void CQMF120CF_NEW::SendChanges(const CapInfo& caller, const Changes& changed, int x, int y)
{
    std::lock_guard lock(CommandLock());
    ClearList();
    if (changed.x && !changed.window) {
        AppendColumnStart(x, m_nOutWidth);
    }
    if (changed.y && !changed.window) {
        AppendRowStart(y, m_nOutHeight);
    }
    if (changed.exposure) {
        AppendEntry(static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, kMaxRows)), kRegExposure);
    }
    if (changed.gain) {
        AppendTypeGains(caller.Gain[0]);
    }
    if (m_RegisterList.count > 0) {
        CloseList();
        ApplyCaptureSettings(m_CapInfo);
    }
    m_CapInfo.HOff = caller.HOff;
    m_CapInfo.VOff = caller.VOff;
}

// ---- Reconnection ------------------------------------------------------------------------------

int CQMF120CF_NEW::RestoreGains()
{
    {
        std::lock_guard lock(CommandLock());
        const bool reduced = ReducedReadOut(m_nZoomMode);
        int x = 0;
        int y = 0;
        SensorOffsets(m_CapInfo.HOff, m_CapInfo.VOff, reduced, &x, &y);
        if (m_nZoomMode == 0 || m_nZoomMode == 1) {
            AppendWindow(x, y, reduced, kRestoredMargin, false);
            ApplyCaptureSettings(m_CapInfo);
        }
        ClearList();
        AppendEntry(static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, kMaxRows)), kRegExposure);
        AppendTypeGains(m_nGlobalGain);
        CloseList();
        ApplyCaptureSettings(m_CapInfo);
        const WORD registers[2] = {kRegLineLength, kRegFrameLength};
        const WORD values[2] = {static_cast<WORD>(m_nMaxWidth + m_nHBlank),
                                static_cast<WORD>(m_nOutHeight + m_nVBlank)};
        Write_Register(registers, values, 2, 1);
    }
    SetTriggerMode(m_bTriggerMode.load());
    // Fast mode off has nothing to restore, and switching it off would end the trigger read-out.
    if (m_bFastCapture) {
        CapFastMode(1);
    }
    return kOk;
}
