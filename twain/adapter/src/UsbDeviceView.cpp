// CUSBDevice: the live preview and what changes it (resolution, custom size, colour mode,
// flip, stretch), the scroll bars of the preview window, the frame grab, and the calls every
// operation shares (apply, reports to the dialog, focus, trace).
#include "CUSBDevice.h"

#include "core/StringConv.h"
#include "win32/controls.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_draw.h"
#include "win32/input.h"
#include "win32/message.h"
#include "win32/paint.h"
#include "win32/profile.h"
#include "win32/time.h"
#include "win32/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pixtwain {
namespace {

constexpr char kViewName[] = "Camlora";
constexpr DWORD kStretchStyle = 0x11CF0000; // visible, maximised, overlapped window
constexpr DWORD kChildStyle = 0x50000000;   // visible child window
constexpr int kStretchWidth = 800;
constexpr int kStretchHeight = 600;
constexpr int kAdReportMaximum = 1023;
constexpr int kWidthStep = 8;
constexpr int kWorkWidthStep = 4;
constexpr int kHeightStep = 8;
constexpr int kWorkHeightStep = 4;

// v rounded down to a multiple of step, within step..maximum.
DWORD RoundedWithin(LONG value, int step, int maximum)
{
    // Clamping comes first, so zero and negative values come out as step and never as 0. With step
    // 8 and maximum 1280, 1006 gives 1000, 3 gives 8 and 5000 gives 1280; a maximum that is no
    // multiple of step is rounded down too.
    const long long clamped = std::clamp<long long>(value, step, maximum);
    return static_cast<DWORD>(clamped - clamped % step);
}

} // namespace

// Position and size are kept even while the camera is closed, because Axis works out the scroll
// ends from the size and SetFullScreen starts the view with it again. The view itself is 800 x 600
// with stretch on and the frame's size otherwise.
void CUSBDevice::StartPreview(int x, int y, int width, int height)
{
    m_PreviewRect = RECT{x, y, x + width, y + height};
    m_nPreviewWidth = width;
    m_nPreviewHeight = height;
    m_WorkCapInfo.Width = static_cast<DWORD>(width);
    m_WorkCapInfo.Height = static_cast<DWORD>(height);
    if (!m_bCameraOpen) {
        return;
    }
    if (m_Settings.zoomMode != 0) {
        Library().QM_StartView(m_hCamera, kViewName, kStretchStyle, 0, 0, kStretchWidth,
                               kStretchHeight, PreviewWindow, 0);
    } else {
        Library().QM_StartView(m_hCamera, kViewName, kChildStyle, x, y,
                               static_cast<int>(m_CapInfo.Width),
                               static_cast<int>(m_CapInfo.Height), PreviewWindow, 0);
    }
    // Replaces the window size put in above and makes the offsets of both records equal, so the
    // scroll position starts at 0.
    m_WorkCapInfo = m_CapInfo;
    m_bPreviewing = TRUE;
    SetUpScrollBars();
}

// The flag makes a second stop do nothing. Methods that restart the view call QM_StopView directly
// and so leave the flag as it was.
void CUSBDevice::StopPreview()
{
    if (m_bPreviewing) {
        Library().QM_StopView(m_hCamera);
        m_bPreviewing = FALSE;
    }
}

void CUSBDevice::ChangeResolution(LONG index)
{
    if (m_Settings.conAe != 0) {
        return;
    }
    const int count = static_cast<int>(m_Resolutions.size());
    // An index outside the list falls back to the first entry, so the list must not be empty. With
    // four entries, 3 picks the last, while 4 and -1 pick entry 0.
    m_nSizeMode = index >= 0 && index < count ? index : 0;
    const TwainResolution& entry = m_Resolutions[static_cast<size_t>(m_nSizeMode)];
    m_CapInfo.Width = static_cast<DWORD>(entry.Width);
    m_CapInfo.Height = static_cast<DWORD>(entry.Height);
    if (!m_bMicroModel) {
        Tell(TwainParamId::VerticalOffset, OffsetReport(false));
        Tell(TwainParamId::HorizontalOffset, m_nDeviceType == kAdOffsetDeviceType
                                                 ? PackParam(m_nAdValue, m_pGroup->maxAd)
                                                 : OffsetReport(true));
    }
    m_WorkCapInfo = m_CapInfo;
    if (entry.Width == m_pGroup->maxWidth) {
        m_WorkCapInfo.HOff = 0;
    }
    if (entry.Height == m_pGroup->maxHeight) {
        m_WorkCapInfo.VOff = 0;
    }
    Apply();
    SetVideoSize();
    // With stretch off SetUpScrollBars leaves the display offset alone, so it is cleared here.
    m_nDisplayX = m_nDisplayY = 0;
    SetUpScrollBars();
    Focus();
}

// A width of the camera's own choosing: a multiple of 8 within the group's maximum (the
// working copy a multiple of 4); the view restarts with it.
void CUSBDevice::SetCustomWidth(LONG value)
{
    m_CapInfo.Width = RoundedWithin(value, kWidthStep, m_pGroup->maxWidth);
    m_WorkCapInfo.Width = RoundedWithin(value, kWorkWidthStep, m_pGroup->maxWidth);
    Tell(TwainParamId::HorizontalOffset, m_nDeviceType == kAdOffsetDeviceType
                                             ? PackParam(m_nAdValue, kAdReportMaximum)
                                             : OffsetReport(true));
    Library().QM_StopView(m_hCamera);
    Apply();
    StartLiveView(kStretchStyle, 0, 0);
    SetUpScrollBars();
    m_nDisplayX = m_nDisplayY = 0;
}

void CUSBDevice::SetCustomHeight(LONG value)
{
    m_WorkCapInfo.Height = RoundedWithin(value, kWorkHeightStep, m_pGroup->maxHeight);
    m_CapInfo.Height = RoundedWithin(value, kHeightStep, m_pGroup->maxHeight);
    m_CapInfo.HOff = m_CapInfo.VOff = 0;
    m_WorkCapInfo.HOff = m_WorkCapInfo.VOff = 0;
    Tell(TwainParamId::VerticalOffset, OffsetReport(false));
    Apply();
    SetVideoSize();
    SetUpScrollBars();
    m_nDisplayX = m_nDisplayY = 0;
    Trace("KT_RES_Y--1");
}

void CUSBDevice::ChangeColorMode(LONG value)
{
    Library().QM_StopView(m_hCamera);
    // Value 1 means 8 bits and colour parameter 3. Value 2 means 24 bits with xwj set and
    // parameter 1; any other value means 24 bits and parameter 0, or 1 on a micro model. GrabFrame
    // takes its bytes per pixel from the depth set here.
    if (value == 1) {
        m_nBitDepth = 8;
        m_Settings.bw = 1;
        m_Settings.xwj = 0;
    } else {
        m_nBitDepth = 24;
        m_Settings.bw = 0;
        m_Settings.xwj = value == 2 ? 1 : 0;
    }
    const bool eightBit = m_nBitDepth == 8;
    Library().QM_SetParamColor(m_hCamera,
                               eightBit ? 3 : (m_Settings.xwj != 0 || m_bMicroModel ? 1 : 0));
    StartLiveView(kChildStyle, 0, 0);
    // The restarted view gets the kept display offset, so a scrolled picture stays where it was.
    Library().QM_SetScrollOffset(m_hCamera, m_nDisplayX, m_nDisplayY);
    SetVideoSize();
    Focus();
}

void CUSBDevice::ChangeFlip(LONG value)
{
    m_Settings.flip = value;
    Library().QM_StopView(m_hCamera);
    Library().QM_SetParamFlip(m_hCamera, value);
    StartLiveView(kChildStyle, 0, 0);
    SetVideoSize();
    Library().QM_SetScrollOffset(m_hCamera, m_nDisplayX, m_nDisplayY);
    Focus();
}

void CUSBDevice::SetStretch(LONG value)
{
    m_Settings.zoomMode = value;
    SetVideoSize();
    SetUpScrollBars();
}

void CUSBDevice::SetFullScreen(LONG value)
{
    m_Settings.winMode = value;
    // StartPreview gets its own remembered size back, so the rectangle moves to 0, 0 without being
    // resized. An open camera is previewing afterwards even if it was not before.
    StopPreview();
    StartPreview(0, 0, m_nPreviewWidth, m_nPreviewHeight);
}

// The view in the preview window: 800 x 600 with stretch on, else the frame's size (the child
// style always draws at the frame's size).
void CUSBDevice::StartLiveView(DWORD style, int x, int y)
{
    const bool stretched = style == kStretchStyle && m_Settings.zoomMode != 0;
    Library().QM_StartView(m_hCamera, kViewName, style, x, y,
                           stretched ? kStretchWidth : static_cast<int>(m_CapInfo.Width),
                           stretched ? kStretchHeight : static_cast<int>(m_CapInfo.Height),
                           PreviewWindow, 0);
}

void CUSBDevice::SetVideoSize()
{
    if (m_Settings.zoomMode == 1) {
        Library().QM_SetVideoSize(m_hCamera, kStretchWidth, kStretchHeight);
    } else {
        Library().QM_SetVideoSize(m_hCamera, static_cast<int>(m_CapInfo.Width),
                                  static_cast<int>(m_CapInfo.Height));
    }
}

void CUSBDevice::SetUpScrollBars()
{
    HWND window = PreviewWindow;
    // The display offset goes back to 0 together with the bars, so a picture scrolled earlier is
    // not left shifted. The early return leaves the working copy as it is.
    if (m_Settings.zoomMode != 0) {
        SetScrollPos(window, SB_HORZ, 0, TRUE);
        SetScrollPos(window, SB_VERT, 0, TRUE);
        EnableScrollBar(window, SB_BOTH, ESB_DISABLE_BOTH);
        FillPreviewBlack();
        m_nDisplayX = m_nDisplayY = 0;
        Library().QM_SetScrollOffset(m_hCamera, 0, 0);
        return;
    }
    EnableScrollBar(window, SB_BOTH, ESB_ENABLE_BOTH);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The thumb can reach nMax - nPage + 1: a 1280 wide frame with factor 1 gives 481, while a 640
    // wide one is smaller than the page and has nothing to scroll. nPos is 0 from the
    // initialisation, which puts the thumb back at the start.
    info.nMax = static_cast<int>(m_CapInfo.Width) / Factor();
    info.nPage = kStretchWidth;
    SetScrollInfo(window, SB_HORZ, &info, TRUE);
    // Either test is enough: a 640 x 480 frame blackens the window first, an 800 x 600 or larger
    // one does not.
    if (m_CapInfo.Height < 585 || m_CapInfo.Width <= 784) {
        FillPreviewBlack();
    }
    info.nMax = static_cast<int>(m_CapInfo.Height) / Factor();
    info.nPage = kStretchHeight;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    // Brings the scroll position to 0 to match the thumb, and replaces whatever a caller had put
    // in the working copy.
    m_WorkCapInfo = m_CapInfo;
}

void CUSBDevice::FillPreviewBlack()
{
    if (PreviewWindow == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(PreviewWindow, &client);
    HDC dc = GetDC(PreviewWindow);
    if (dc != nullptr) {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(PreviewWindow, dc);
    }
}

void CUSBDevice::Focus()
{
    if (PreviewWindow != nullptr) {
        SetFocus(PreviewWindow);
    }
}

int CUSBDevice::Factor() const
{
    // The result is a divisor, so zero and negative settings count as 1. A subPixel of 2 halves a
    // 1280 wide range to 640.
    return m_Settings.subPixel > 0 ? m_Settings.subPixel : 1;
}

void CUSBDevice::Apply()
{
    Apply(&m_CapInfo);
}

// Device type 22 carries its AD value in the horizontal offset of the record it is sent.
void CUSBDevice::Apply(CapInfo* record)
{
    if (m_nDeviceType == kAdOffsetDeviceType) {
        record->HOff = static_cast<DWORD>(m_nAdValue);
    }
    Library().QM_SetCapInfo(m_hCamera, record);
    // Left in the record, an AD value of 200 would count as the settings' offset in Axis and shift
    // the scroll position by 200. An offset the record held before the call is gone as well.
    if (m_nDeviceType == kAdOffsetDeviceType) {
        record->HOff = 0;
    }
}

void CUSBDevice::Tell(TwainParamId id, LONG value)
{
    if (DialogWindow != nullptr) {
        // SendMessageW returns after the dialog has handled the report. From another thread it
        // waits for the dialog's thread, so hold no lock here that the dialog's handler needs.
        SendMessageW(DialogWindow, WM_TWAIN_PARAM_UPDATE, static_cast<WPARAM>(id),
                     static_cast<LPARAM>(value));
    }
}

// The trace entry of a custom height, in section "TW_TEST" of the file the settings name; no
// file, no trace.
void CUSBDevice::Trace(const char* value)
{
    if (m_Settings.traceFile.empty()) {
        return;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char key[96];
    std::snprintf(key, sizeof key, "%2d-%2d-%2d-%3d = 0x%x ", now.wHour, now.wMinute, now.wSecond,
                  now.wMilliseconds, static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_hCamera)));
    using platform::core::Utf8ToWide;
    // The key carries the time to the millisecond, space-padded as in " 9- 5- 7- 42", so calls add
    // entries. A repeated key would replace the earlier value.
    WritePrivateProfileStringW(L"TW_TEST", Utf8ToWide(key).c_str(), Utf8ToWide(value).c_str(),
                               Utf8ToWide(m_Settings.traceFile).c_str());
}

// The frame's rows go to the caller each padded to a multiple of four bytes, as far as the
// caller's bytes reach.
BOOL CUSBDevice::GrabFrame(TwainFrameRequest* request)
{
    if (request == nullptr) {
        return FALSE;
    }
    // The size is filled in before anything can fail, so the caller learns it even when the grab
    // returns FALSE. A null Destination still fetches a frame but copies nothing.
    request->Height = m_CapInfo.Height;
    request->Width = m_CapInfo.Width;
    if (!m_bCameraOpen ||
        Library().QM_GetRgbFrame(m_hCamera, &m_CapInfo, m_FrameBuffer.data(), 0) != 0) {
        return FALSE;
    }
    if (request->Destination == nullptr) {
        return TRUE;
    }
    const size_t rowBytes = static_cast<size_t>(m_CapInfo.Width) * (m_nBitDepth / 8);
    // Rounds up to the next multiple of four: 9 becomes 12, and 7776 stays 7776.
    const size_t stride = (rowBytes + 3) & ~size_t{3};
    const size_t limit = request->BytesToCopy;
    // The source rows lie without padding, the caller's at stride. With a stride of 7776 and a
    // limit of 10000, row 0 is copied whole, row 1 gets the remaining 2224 bytes and row 2 is not
    // started; the result is still TRUE.
    for (size_t row = 0; row < m_CapInfo.Height && row * stride < limit; ++row) {
        BYTE* out = request->Destination + row * stride;
        const size_t room = limit - row * stride;
        const size_t copied = std::min(rowBytes, room);
        std::memcpy(out, m_FrameBuffer.data() + row * rowBytes, copied);
        // The padding is cut to the caller's room as well: a 9 byte row with stride 12 and 10
        // bytes left gets one zero.
        std::memset(out + copied, 0, std::min(stride, room) - copied);
    }
    return TRUE;
}

} // namespace pixtwain
