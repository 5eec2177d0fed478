// CQMF1400CF: the wide list and its window, the capture settings, blanking and exposure.
//
// SetCapInfo sends only what changed (exposure, gains) unless the window changes, which stops the
// sensor, programs the seven window pairs, the blanking and streaming on. The stored record keeps
// the caller's offsets as given; the even, limited or centred values go only to the sensor.
#include "models/CQMF1400CF.h"

#include "device/DeviceHooks.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Drives the sensor with value and register pairs that are collected in the shared m_RegisterList,
// closed, and sent as one block by ApplyCaptureSettings. SetCapInfo compares a request with the
// stored state, stores it, rounds the size and hands over to ApplyStopped or ApplyLiveResize;
// SendChanges then sends the exposure and gain pairs still outstanding. CommandLock guards the
// list and m_CapInfo, and it has to be recursive because nested calls take it again.
constexpr int kOriginX = 32;
constexpr int kOriginY = 32;
constexpr int kFSeriesHBlank = 1;
constexpr int kFSeriesVBlank = 3;
constexpr int kExposureClampLines = 2048;
constexpr int kMaxLines = 65535;
constexpr int kLineOverhead = 312;
constexpr int kMinLineLength = 1282;
constexpr int kLineWidthMargin = 320;
constexpr int kStartClocks = 308;
constexpr int kPixelClocksPerMicrosecond = 96;

} // namespace

CQMF1400CF::CQMF1400CF()
{
    m_nHBlankDefault = m_nHBlank = kFSeriesHBlank;
    m_nVBlankDefault = m_nVBlank = kFSeriesVBlank;
    m_nColumnBase = kOriginX;
    m_nRowBase = kOriginY;
    m_nMinGain = kMinGain;
    m_nMaxGain = kMaxGain;
    m_nGainR = m_nGainG = m_nGainB = kMinGain;
}

// Holds for two device types. They get neither the standby write before a window nor the
// streaming-on write after it, and SetCapInfo passes RequestedSize a minimum width for them.
bool CQMF1400CF::NoStandby() const
{
    return m_nDeviceType == protocol::kTypeU31400CII || m_nDeviceType == protocol::kTypeF1400CFII;
}

// ---- The wide list -----------------------------------------------------------------------------

void CQMF1400CF::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    m_RegisterList.height = static_cast<uint16_t>(info.Height);
    m_RegisterList.width = static_cast<uint16_t>(info.Width);
    m_RegisterList.flags = info.Control;
    m_CapInfo = info;
    m_nPixelCount = static_cast<int>(info.Width * info.Height);
    // Built before the standby write, which takes the list over.
    const protocol::Block block = protocol::EncodeFpgaWideSettings(m_RegisterList);
    // A list that opens with kRegOutputWidth is recognised as a window list, so WriteWindow must
    // keep that pair first. The standby write re-enters this method through WritePairs with a list
    // that opens with kRegModeSelect, so the nested call skips this branch and the recursion ends
    // there.
    if (m_RegisterList.entries[0].reg == kRegOutputWidth) {
        SendCommand(kSendOnly, protocol::kFpgaNewWindow, protocol::kFpgaNewWindow, nullptr, 0);
        if (!NoStandby()) {
            WritePairs({{0, kRegModeSelect}});
        }
    }
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, const_cast<BYTE*>(block.data()),
                static_cast<int>(block.size()));
}

// Replaces whatever the list held. Pairs beyond kMaxPairs are dropped, and values are clamped to
// 16 bits, so 70000 becomes 65535 instead of wrapping to 4464. With send false the closed list
// stays in place unsent.
void CQMF1400CF::WritePairs(std::initializer_list<Pair> pairs, bool send)
{
    std::lock_guard lock(CommandLock());
    ClearList();
    for (const auto& [value, reg] : pairs) {
        if (m_RegisterList.count >= kMaxPairs) {
            break;
        }
        m_RegisterList.entries[m_RegisterList.count++] = {
            static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)), reg};
    }
    CloseList();
    if (send) {
        ApplyCaptureSettings(m_CapInfo);
    }
}

// Adds to the list without clearing or closing it; the caller holds CommandLock, clears the list
// before and closes it after. Both green registers get the same value.
void CQMF1400CF::AppendGainPairs(int red, int green, int blue)
{
    const Pair pairs[4] = {
        {red, kRegRed}, {green, kRegGreen1}, {green, kRegGreen2}, {blue, kRegBlue}};
    for (const Pair& pair : pairs) {
        m_RegisterList.entries[m_RegisterList.count++] = {
            static_cast<uint16_t>(std::clamp(pair.first, 0, 0xFFFF)), pair.second};
    }
}

// Where the gain is split, the second byte counts from bit 7 up: bytes 5 and 1 give 5 | 128 = 133.
int CQMF1400CF::GainCode(const CapInfo& info) const
{
    return SplitsGainByte() ? (info.Gain[0] | (info.Gain[1] << 7)) : info.Gain[0];
}

// The end registers name the last column and row read, hence the subtraction of m_nSkipX and
// m_nSkipY, which ChooseReadOut must have set. With column base 32, x 0 and width 640, the normal
// read-out ends at 32 + 640 - 1 = 671 and the skip read-out at 32 + 1280 - 3 = 1309.
void CQMF1400CF::WriteWindow(int x, int y)
{
    const int w = m_nOutWidth;
    const int h = m_nOutHeight;
    const bool skip = SkipReadOut();
    const int spanX = (skip ? 2 : 1) * w - m_nSkipX;
    const int spanY = (skip ? 2 : 1) * h - m_nSkipY;
    const int x0 = m_nColumnBase + x;
    const int y0 = m_nRowBase + y;
    WritePairs({{w, kRegOutputWidth},
                {h, kRegOutputHeight},
                {x0, kRegXStart},
                {y0, kRegYStart},
                {x0 + spanX, kRegXEnd},
                {y0 + spanY, kRegYEnd},
                {skip ? kReadModeSkip : kReadModeNormal, kRegReadMode}});
}

// The 2x skip read-out only for zoom 1, or zoom 0 with the reduced read-out asked for, and only
// when the window fits twice into the sensor in both directions; the offset limits never fall
// below 0.
void CQMF1400CF::ChooseReadOut(bool skipRequested, int* x, int* y)
{
    const int w = m_nOutWidth;
    const int h = m_nOutHeight;
    const bool wanted = m_nZoomMode == 1 || (m_nZoomMode == 0 && skipRequested);
    const bool skip = wanted && DoubleFits(w, h);
    // WriteWindow and EffectiveLineWidth both calculate with these values, so the read-out has to
    // be chosen before the window is programmed or an exposure time is converted.
    m_nSkipX = m_nSkipY = skip ? 3 : 1;
    const int factor = skip ? 2 : 1;
    const int xLimit = std::max(0, m_nMaxWidth - factor * w);
    const int yLimit = std::max(0, m_nMaxHeight - factor * h);
    *x = m_bOffCenter ? xLimit / 2 : std::min(*x, xLimit);
    *y = m_bOffCenter ? yLimit / 2 : std::min(*y, yLimit);
}

void CQMF1400CF::CentreOffsets(int* x, int* y) const
{
    if (m_bOffCenter && m_nCallerBit0 == 0 && m_nZoomMode == 0) {
        *x = std::max(0, m_nMaxWidth - m_nOutWidth) / 2;
        *y = std::max(0, m_nMaxHeight - m_nOutHeight) / 2;
    }
}

// The blanking is sent again even when its values are unchanged, because the line and frame
// lengths are computed from the output size and read-out. Streaming on comes last and ends the
// standby that ApplyCaptureSettings sent ahead of the window list.
void CQMF1400CF::ProgramWindow(int x, int y)
{
    WriteWindow(x, y);
    SetHBlank(m_nHBlank);
    SetVBlank(m_nVBlank);
    if (!NoStandby()) {
        WritePairs({{kStreamingOn, kRegModeSelect}});
    }
}

// ---- Capture settings --------------------------------------------------------------------------

CQMF1400CF::Changes CQMF1400CF::WhatChanged(const CapInfo& caller, int requestedWidth,
                                            int requestedHeight)
{
    Changes changed;
    // In colour mode 1 SendChanges takes the separate red, green and blue gains, so a new common
    // gain from the caller is no change there.
    changed.gain = m_nColorMode != 1 &&
                   (caller.Gain[0] != m_CapInfo.Gain[0] || caller.Gain[1] != m_CapInfo.Gain[1]);
    // With exposure unit 1 the caller passes microseconds, which are compared with the stored
    // time; otherwise the stored exposure value is compared.
    changed.exposure = m_nExposureUnit == 1 ? static_cast<int>(caller.Exposure) != m_nExposureTime
                                            : caller.Exposure != m_CapInfo.Exposure;
    const bool bit0 = (caller.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;
    // Bit 0 asks for the skip read-out. It counts as a window change only where ChooseReadOut
    // could act on it: at zoom 0, with a window that fits twice.
    changed.window = caller.HOff != m_CapInfo.HOff || caller.VOff != m_CapInfo.VOff ||
                     (bit0 != ((m_CapInfo.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0) &&
                      DoubleFits(requestedWidth, requestedHeight) && m_nZoomMode == 0);
    // The first request has no earlier one to be compared with, so exposure, gain and window are
    // all sent.
    if (m_bFirstApply) {
        m_bFirstApply = FALSE;
        changed = {true, true, true};
    }
    return changed;
}

void CQMF1400CF::StoreRequest(const CapInfo& caller, int requestedWidth, int requestedHeight)
{
    // Only the low byte of the gain code is kept here, while SendChanges computes the full code
    // again from the caller's bytes.
    m_nGlobalGain = m_nRequestedGain = GainCode(caller) & 0xFF;
    std::memcpy(m_CapInfo.Gain, caller.Gain, sizeof(m_CapInfo.Gain));
    StoreRequestedWindow(caller, requestedWidth, requestedHeight);
}

int CQMF1400CF::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    int requestedWidth = 0;
    int requestedHeight = 0;
    if (int refused = RequestedSize(info, NoStandby() ? kMinWidthNoStandby : 0, &requestedWidth,
                                    &requestedHeight);
        refused != kOk) {
        return refused;
    }
    const CapInfo caller = *info;
    std::unique_lock lock(CommandLock());
    // Must run before StoreRequest, which overwrites the gains it compares with.
    Changes changed = WhatChanged(caller, requestedWidth, requestedHeight);
    StoreRequest(caller, requestedWidth, requestedHeight);
    int width = requestedWidth;
    int height = requestedHeight;
    if (m_nZoomMode == 1) {
        width = ZoomedDimension(requestedWidth, m_nMaxWidth, 1);
        height = ZoomedDimension(requestedHeight, m_nMaxHeight, 1);
    } else if (m_nZoomMode == 2) {
        // Zoom mode 2 keeps the current output size whatever size was requested.
        width = m_nOutWidth;
        height = m_nOutHeight;
    }
    // Rounds down, so a height of 1079 becomes 1072. A height below 8 or a width below one step
    // becomes 0 and is refused.
    width = width / WidthStep() * WidthStep();
    height = height / 8 * 8;
    if (width <= 0 || height <= 0) {
        return kBadArgument;
    }
    if (m_nExposureUnit == 0) {
        m_CapInfo.Exposure = m_bExposureClamp
                                 ? std::min<DWORD>(caller.Exposure, kExposureClampLines)
                                 : caller.Exposure;
    } else if (changed.exposure) {
        // Stores the time that a whole number of lines really gives, not the requested one; see
        // ExposureFromTime for the numbers.
        m_nExposureTime = ExposureToTime(ExposureFromTime(static_cast<int>(caller.Exposure)));
    }
    const bool running = m_bCapturing || m_bFastCapture;
    const bool sameSize = width == m_nOutWidth && height == m_nOutHeight;
    // Released here because ApplyLiveResize takes FrameLock, which is then not requested while
    // this method holds CommandLock.
    lock.unlock();
    // ApplyStopped also serves a running camera whose size stays the same; it interrupts the
    // capture only if the window changed.
    const int result = !running || sameSize ? ApplyStopped(caller, width, height, &changed)
                                            : ApplyLiveResize(caller, width, height, &changed);
    if (result != kOk) {
        return result;
    }
    SendChanges(caller, changed);
    if (changed.exposure && (m_bTriggerMode != 0 || m_bFastCapture)) {
        SendTriggerTiming();
    }
    return kOk;
}

int CQMF1400CF::ApplyStopped(const CapInfo& caller, int width, int height, Changes* changed)
{
    const bool running = m_bCapturing || m_bFastCapture;
    if (width != m_nOutWidth || height != m_nOutHeight) {
        // The buffers come first: if they cannot be resized, the stored output size still
        // describes the old ones.
        if (int resized = ResizeFrameBuffers(width, height); resized != kOk) {
            return resized;
        }
        StoreOutputSize(width, height);
        // The line length follows the width, so the same exposure time can need a different number
        // of lines after a resize.
        changed->window = changed->exposure = true;
    }
    std::unique_lock lock(CommandLock());
    m_CapInfo.Buffer = caller.Buffer;
    m_CapInfo.Width = static_cast<DWORD>(m_nOutWidth);
    m_CapInfo.Height = static_cast<DWORD>(m_nOutHeight);
    m_nPixelCount = m_nOutWidth * m_nOutHeight;
    int x = EvenOffset(caller.HOff);
    int y = EvenOffset(caller.VOff);
    ChooseReadOut(m_nCallerBit0 != 0, &x, &y);
    CentreOffsets(&x, &y);
    // Converted again after ChooseReadOut, because the line width used for the conversion depends
    // on the new size and skip values.
    if (m_nExposureUnit == 1 && changed->exposure) {
        m_nExposureTime = ExposureToTime(ExposureFromTime(static_cast<int>(caller.Exposure)));
    }
    lock.unlock();
    if (!changed->window) {
        return kOk;
    }
    if (running) {
        StopCapture(m_hDevice);
    }
    ProgramWindow(x, y);
    if (m_bRingAtCurrentSize) {
        ControlStream(2, 2, m_nOutWidth, m_nOutHeight);
        ControlStream(2, 1, m_nOutWidth, m_nOutHeight);
    }
    m_LightAvg.ResetToNeutral();
    if (running) {
        // The result is held back until the capture has been restarted, so a failing display
        // window does not leave the stream stopped.
        const int shown = SetDisplayWindow(m_nOutWidth, m_nOutHeight, m_nBitCount, m_hWnd);
        StartCapture(m_hDevice);
        return shown;
    }
    return kOk;
}

int CQMF1400CF::ApplyLiveResize(const CapInfo& caller, int width, int height, Changes* changed)
{
    StopCapture(m_hDevice);
    {
        // Buffers and output size change under one hold of FrameLock, so a holder of that lock
        // never meets new buffers with the old size.
        std::lock_guard frames(FrameLock());
        if (int resized = ResizeFrameBuffers(width, height); resized != kOk) {
            return resized;
        }
        StoreOutputSize(width, height);
        m_Stripes.m_bRemeasureStripes = 1;
    }
    int x = EvenOffset(caller.HOff);
    int y = EvenOffset(caller.VOff);
    {
        std::lock_guard lock(CommandLock());
        m_CapInfo.Buffer = caller.Buffer;
        m_CapInfo.Width = static_cast<DWORD>(m_nOutWidth);
        m_CapInfo.Height = static_cast<DWORD>(m_nOutHeight);
        m_nPixelCount = m_nOutWidth * m_nOutHeight;
        ChooseReadOut(m_nCallerBit0 != 0, &x, &y);
        CentreOffsets(&x, &y);
        if (m_nExposureUnit == 1 && changed->exposure) {
            m_nExposureTime = ExposureToTime(ExposureFromTime(static_cast<int>(caller.Exposure)));
            // ProgramWindow sends this exposure itself: SetHBlank writes the coarse exposure with
            // the line length and calls ResendTimingIfArmed. SetCapInfo therefore need not send
            // either again.
            changed->exposure = false;
        }
    }
    ProgramWindow(x, y);
    m_LightAvg.ResetToNeutral();
    if (m_bRingAtCurrentSize) {
        ControlStream(2, 2, m_nOutWidth, m_nOutHeight);
        ControlStream(2, 1, m_nOutWidth, m_nOutHeight);
    }
    const int shown = SetDisplayWindow(m_nOutWidth, m_nOutHeight, m_nBitCount, m_hWnd);
    StartCapture(m_hDevice);
    return shown;
}

void CQMF1400CF::SendChanges(const CapInfo& caller, const Changes& changed)
{
    std::lock_guard lock(CommandLock());
    ClearList();
    if (changed.exposure) {
        AppendExposurePairs(caller);
    }
    if (changed.gain) {
        const bool hardware = m_nColorMode == 1;
        const int gain = GainCode(caller);
        AppendGainPairs(hardware ? m_nGainR : gain, hardware ? m_nGainG : gain,
                        hardware ? m_nGainB : gain);
    }
    // With neither exposure nor gain changed the list stays empty and nothing is sent.
    if (m_RegisterList.count > 0) {
        CloseList();
        ApplyCaptureSettings(m_CapInfo);
    }
    // The caller's own offsets are kept for the next comparison in WhatChanged; with the adjusted
    // ones, repeating the same request could look like a new window.
    m_CapInfo.HOff = caller.HOff;
    m_CapInfo.VOff = caller.VOff;
}

void CQMF1400CF::AppendExposurePairs(const CapInfo& caller)
{
    // The limit of 65535 keeps the 16-bit cast below from wrapping 65536 to 0.
    const int lines = m_nExposureUnit == 1
                          ? ExposureFromTime(static_cast<int>(caller.Exposure))
                          : static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, kMaxLines));
    m_RegisterList.entries[m_RegisterList.count++] = {static_cast<uint16_t>(lines),
                                                      kRegCoarseExposure};
}

// ---- Blanking and exposure ---------------------------------------------------------------------

int CQMF1400CF::EffectiveLineWidth() const
{
    // For width 640 this gives 640 in the normal read-out (k = 1) and (1280 - 3 + 1) / 2 = 639 in
    // the skip read-out (k = 3).
    const int k = m_nSkipX;
    return (m_nOutWidth * (k + 1) / 2 - k + 1) / ((k + 1) / 2);
}

// The sum has two lower bounds. With blank 1 in the normal read-out, width 640 gives 953 and is
// raised to 1282, while width 1280 gives 1593 and is raised to 1280 + 320 = 1600.
int CQMF1400CF::LineLength(int blank) const
{
    const int length = EffectiveLineWidth() + blank + kLineOverhead;
    return std::max({length, kMinLineLength, m_nOutWidth + kLineWidthMargin});
}

int CQMF1400CF::SetHBlank(int value)
{
    std::unique_lock lock(CommandLock());
    m_nHBlank = std::clamp(value, 0, MaxHBlank());
    const int length = LineLength(m_nHBlank);
    if (m_nExposureUnit != 1) {
        lock.unlock();
        WritePairs({{length, kRegLineLength}});
        return kOk;
    }
    // A new blank changes the line time, so the line count is recomputed to hold m_nExposureTime.
    // Both values go out in one list, so the new line length is not sent with the old count.
    const int lines = ExposureFromTime(m_nExposureTime);
    m_CapInfo.Exposure = static_cast<DWORD>(lines);
    lock.unlock();
    WritePairs({{length, kRegLineLength}, {lines, kRegCoarseExposure}});
    ResendTimingIfArmed();
    return kOk;
}

// The frame length includes the output height, so it has to be written again after each resize, as
// ProgramWindow does.
int CQMF1400CF::SetVBlank(int value)
{
    m_nVBlank = std::clamp(value, MinVBlank(), kMaxVBlank);
    WritePairs({{m_nVBlank + m_nOutHeight + FrameOverhead(), kRegFrameLength}});
    return kOk;
}

// Adding half of 96 before the division rounds to the nearest microsecond. Width 640 with blank 1
// in the normal read-out has 953 clocks a line, so 100 lines give (95300 + 308 + 48) / 96 = 996.
int CQMF1400CF::ExposureToTime(int lines)
{
    const long long line = EffectiveLineWidth() + m_nHBlank + kLineOverhead;
    return static_cast<int>((lines * line + kStartClocks + kPixelClocksPerMicrosecond / 2) /
                            kPixelClocksPerMicrosecond);
}

int CQMF1400CF::ExposureFromTime(int microseconds)
{
    // Widened first, because 96 times a time above about 22 seconds no longer fits an int.
    const long long clocks = static_cast<long long>(kPixelClocksPerMicrosecond) * microseconds;
    // Times up to 3 microseconds (288 clocks) do not exceed the start clocks and get the minimum
    // of one line, as do zero and negative times.
    if (clocks <= kStartClocks) {
        return 1;
    }
    const long long line = EffectiveLineWidth() + m_nHBlank + kLineOverhead;
    // Doubling both sides rounds to the nearest line: 1000 microseconds are 96000 clocks, and (2 *
    // 95692 + 953) / 1906 gives 100 lines of 953 clocks.
    const long long lines = (2 * (clocks - kStartClocks) + line) / (2 * line);
    return static_cast<int>(std::clamp<long long>(lines, 1, kMaxLines));
}
