// CQM50C: construction, opening, the capture settings of the doubled window, blanking, the
// halved display geometry, the calibration band and the refused EEPROM operations.
#include "models/CQM50C.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;

namespace {

// Flag bits the device keeps (trigger and speed) and those the caller sets; bit 0 (the
// sensor's own doubled read-out) is always off, the window is doubled by its size instead.
constexpr BYTE kDeviceFlags = CAPINFO_FLAG_TRIGGER | CAPINFO_FLAG_SPEED_MASK;
// A bit that is in neither this mask nor kDeviceFlags ends up cleared in the control byte.
constexpr BYTE kCallerFlags = 0xCC;

} // namespace

CQM50C::CQM50C()
{
    m_nDisplayInterval = kDisplayIntervalMs;
}

// The capture thread runs this class's CaptureLoop, so it has to be stopped while the CQM50C part
// of the object still exists.
CQM50C::~CQM50C()
{
    StopCapture(m_hDevice);
}

int CQM50C::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    InitSensorLimits();
    if (int result = OpenDevice(handle, cameraIndex); result != kOk) {
        return result;
    }
    if (int result = PrepareDevice(info); result != kOk) {
        return result;
    }
    // The calibration band starts out reaching down to the last sensor row; it is held in sensor
    // rows, not in rows of the halved picture.
    m_nBandBottom = m_nMaxHeight;
    LoadAWBPreset();
    m_bFirstApply = TRUE;
    SetCapNumPerFrame(1);
    return SetCapInfo(m_hDevice, info);
}

// The buffers are sized for the full sensor height, so only the width is passed. Capture stopped
// here is not started again; SetCapInfo does that.
int CQM50C::ResizeWindow(int width, bool running)
{
    if (running) {
        // Capture stops before the lock is taken, so the stop does not wait, with the lock held,
        // for a thread that may need it.
        StopCapture(m_hDevice);
        std::lock_guard lock(FrameLock());
        if (int result = ResizeFrameBuffers(width, m_nMaxHeight); result != kOk) {
            return result;
        }
    } else {
        if (m_bRingAtCurrentSize) {
            // The first call still passes the old width from m_nOutWidth, so this has to run
            // before SetCapInfo stores the new output size.
            ControlStream(2, 2, m_nOutWidth, m_nMaxHeight);
            ControlStream(2, 1, width, m_nMaxHeight);
        }
        if (int result = ResizeFrameBuffers(width, m_nMaxHeight); result != kOk) {
            return result;
        }
    }
    return kOk;
}

// Doubles the requested window, checks it, and resizes the buffers if the size changed. It then
// applies the settings and, if capture was running, restarts it.
int CQM50C::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    const CapInfo record = *info;
    // The doubled width is rounded down to a multiple of 8: 1001 gives 2002 and then 2000, while
    // widths 1 to 3 give 0 and are refused. The 64-bit arithmetic keeps the doubling from
    // wrapping.
    const long long windowWidth = 2LL * record.Width / 8 * 8;
    const long long windowHeight = 2LL * record.Height / 2 * 2;
    if (windowWidth <= 0 || windowHeight <= 0 || windowWidth > m_nMaxWidth ||
        windowHeight > m_nMaxHeight) {
        return kBadArgument;
    }
    const int width = static_cast<int>(windowWidth);
    const int height = static_cast<int>(windowHeight);
    CapInfo next = m_CapInfo;
    std::memcpy(next.Reserved, record.Reserved, sizeof(next.Reserved));
    TakeCallerGains(record, &next);
    next.Control =
        static_cast<BYTE>((record.Control & kCallerFlags) | (m_CapInfo.Control & kDeviceFlags));
    m_nCallerBit0 = 0;
    m_nReqWidth = static_cast<int>(record.Width);
    m_nReqHeight = static_cast<int>(record.Height);
    next.Width = static_cast<DWORD>(width);
    next.Height = static_cast<DWORD>(height);
    next.HOff = record.HOff;
    next.VOff = record.VOff;

    const bool sizeChanged = width != m_nOutWidth || height != m_nOutHeight;
    // Noted before ResizeWindow, which stops the capture, so that the restart below still knows it
    // was running.
    const bool running = m_bCapturing != FALSE;
    if (sizeChanged) {
        if (int result = ResizeWindow(width, running); result != kOk) {
            return result;
        }
    }
    next.Buffer = record.Buffer;
    StoreOutputSize(width, height);
    SetExposureFor(record.Exposure, &next);
    if (running && sizeChanged) {
        m_Stripes.m_bRemeasureStripes = 1;
    }
    ApplyCaptureSettings(next);
    int result = kOk;
    if (running && sizeChanged) {
        m_LightAvg.ResetToNeutral();
        // The frames of one transfer together must fit the sensor height. With 1944 rows, four
        // frames of 600 rows are too many, and the count drops to 3.
        if (m_nFramesPerTransfer.load() * height > m_nMaxHeight) {
            SetCapNumPerFrame(m_nMaxHeight / height);
        }
        if (m_bRingAtCurrentSize) {
            ControlStream(2, 2, width, m_nMaxHeight);
            ControlStream(2, 1, width, m_nMaxHeight);
        }
        // The doubled size is passed on purpose, as this class's SetDisplayWindow halves it.
        result = SetDisplayWindow(width, height, m_nBitCount, m_hWnd);
        m_bCapturing = StartCapture(m_hDevice) != nullptr ? TRUE : FALSE;
        m_bViewing = TRUE;
    }
    if (m_nExposureUnit == 0) {
        m_CapInfo.Exposure = record.Exposure;
    }
    return result;
}

int CQM50C::SetHBlank(int value)
{
    // The offset is added after the clamp, so the stored blank runs from kHBlankOffset to
    // kMaxHBlank + kHBlankOffset.
    m_nHBlank = std::clamp(value, 0, kMaxHBlank) + kHBlankOffset;
    CapInfo next = m_CapInfo;
    if (m_nExposureUnit == 1) {
        next.Exposure = static_cast<DWORD>(ExposureFromTime(m_nExposureTime));
    }
    ApplyCaptureSettings(next);
    return kOk;
}

// Reports the halved picture: a 2000 x 1200 output reads as 1000 x 600, or as 600 x 1000 in flip
// modes 4 and 5, which turn it.
int CQM50C::GetImageSize(int* width, int* height)
{
    if (width == nullptr || height == nullptr) {
        return kBadArgument;
    }
    const int w = (m_bMCShow ? m_nMCWidth : m_nOutWidth) / 2;
    const int h = (m_bMCShow ? m_nMCHeight : m_nOutHeight) / 2;
    const bool turned = m_nFlipMode == 4 || m_nFlipMode == 5;
    *width = turned ? h : w;
    *height = turned ? w : h;
    return kOk;
}

int CQM50C::SetDisplayWindow(int width, int height, int bitCount, HWND window)
{
    return CBaseDevice::SetDisplayWindow(width / 2, height / 2, bitCount, window);
}

// The caller counts rows of the halved picture, while the band is stored in sensor rows: 100 to
// 300 becomes 200 to 600. A refused band leaves the old one in place.
int CQM50C::SetLightAVGTopButton(int top, int bottom)
{
    if (top < 0 || top >= bottom || bottom > m_nMaxHeight / 2) {
        return kBadArgument;
    }
    m_nBandTop = 2 * top;
    m_nBandBottom = 2 * bottom;
    return kOk;
}

// Accepts up to two bytes per sensor pixel; the product is formed in 64 bits.
bool CQM50C::TakesFrameLength(long long bytes) const
{
    return bytes > 0 && bytes <= 2LL * m_nMaxWidth * m_nMaxHeight;
}

int CQM50C::EEProm_Set(const BYTE* /*data*/)
{
    return kNotSupported;
}

int CQM50C::EEProm_Get(BYTE* /*data*/)
{
    return kNotSupported;
}

int CQM50C::EEProm_SetByte(int /*offset*/, int /*count*/, const BYTE* /*data*/)
{
    return kNotSupported;
}

int CQM50C::EEProm_GetByte(int /*offset*/, int /*count*/, BYTE* /*data*/)
{
    return kNotSupported;
}

int CQM50C::EEProm_Set_Test(const BYTE* /*data*/)
{
    return kNotSupported;
}

int CQM50C::EEProm_Get_Test(BYTE* /*data*/)
{
    return kNotSupported;
}
