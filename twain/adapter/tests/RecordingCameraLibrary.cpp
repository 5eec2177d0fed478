// The recording stand-in for the camera library.
#include "RecordingCameraLibrary.h"

#include <thread>

namespace pixtwain::test {
namespace {

// Logs calls in order under one mutex and plays back state the test or the adapter has set. Most
// calls go through Record, which adds the entry and turns the handle into a return code;
// QM_Initialize writes its own entry because no handle exists yet. The capture record and colour
// format set earlier decide what QM_GetCapInfo returns and how large a frame QM_GetRgbFrame
// writes, and the stored callbacks wait for Report. The mutex is not recursive, so a method that
// needs it must release it before calling Record.
constexpr int kUnknownHandle = 1;

// The one handle value accepted as open; built by a cast at run time because reinterpret_cast is
// not allowed in a constant expression.
HANDLE TheHandle()
{
    return reinterpret_cast<HANDLE>(RecordingCameraLibrary::kHandle);
}

} // namespace

// Logs the call before judging the handle, so a call with a wrong handle still shows up in the log
// although it returns 1. The capture record is copied as it is now, but its Buffer pointer still
// refers to the caller's memory.
int RecordingCameraLibrary::Record(const std::string& name, HANDLE camera,
                                   std::vector<long long> args, const CapInfo* record, HWND window)
{
    std::lock_guard lock(m_lock);
    RecordedCall call{name, std::move(args), record != nullptr ? *record : CapInfo{}, window};
    m_calls.push_back(call);
    return camera == TheHandle() ? 0 : kUnknownHandle;
}

std::vector<RecordedCall> RecordingCameraLibrary::Calls() const
{
    std::lock_guard lock(m_lock);
    return m_calls;
}

// Filters the snapshot from Calls, so the lock is not held during the search. The match is exact:
// QM_Initialize and QM_StartView are logged with a colon and their text argument, so the bare name
// finds neither.
std::vector<RecordedCall> RecordingCameraLibrary::CallsNamed(const std::string& name) const
{
    std::vector<RecordedCall> named;
    for (const RecordedCall& call : Calls()) {
        if (call.name == name) {
            named.push_back(call);
        }
    }
    return named;
}

std::vector<std::string> RecordingCameraLibrary::Names() const
{
    std::vector<std::string> names;
    for (const RecordedCall& call : Calls()) {
        names.push_back(call.name);
    }
    return names;
}

// Empties the log only; the current record, colour format, frame sizes and callbacks stay as they
// were.
void RecordingCameraLibrary::Clear()
{
    std::lock_guard lock(m_lock);
    m_calls.clear();
}

// Still holds the size of the last successful frame after a request that failed.
size_t RecordingCameraLibrary::LastRgbBytes() const
{
    std::lock_guard lock(m_lock);
    return m_rgbBytes;
}

size_t RecordingCameraLibrary::LastRawBytes() const
{
    std::lock_guard lock(m_lock);
    return m_rawBytes;
}

void RecordingCameraLibrary::ReportExposure(int exposure, int value)
{
    Report(false, exposure, value);
}

void RecordingCameraLibrary::ReportWhiteBalance(int first, int second)
{
    Report(true, first, second);
}

void RecordingCameraLibrary::Report(bool whiteBalance, int value1, int value2)
{
    AutoAdjustDoneProc done = nullptr;
    void* context = nullptr;
    {
        // Callback and context are copied together, so they belong to the same registration. The
        // lock ends before the call, which lets the callback call back into this object without
        // deadlock.
        std::lock_guard lock(m_lock);
        done = whiteBalance ? m_whiteBalanceDone : m_exposureDone;
        context = whiteBalance ? m_whiteBalanceContext : m_exposureContext;
    }
    if (done != nullptr) {
        // Capturing by reference is sound because join keeps these locals alive until the callback
        // has returned. A callback that waits for the calling thread would therefore hang.
        std::thread([&] { done(value1, value2, context); }).join();
    }
}

// The return code and the handle are set independently: a test can have code 0 with a null handle,
// or an error code with a valid one. The call is logged in either case.
int RecordingCameraLibrary::QM_Initialize(LPCSTR appName, int* cameraIndex, CapInfo* info,
                                          HANDLE* camera)
{
    {
        std::lock_guard lock(m_lock);
        m_calls.push_back(
            {std::string("QM_Initialize:") + appName, {*cameraIndex}, *info, nullptr});
        m_current = *info;
    }
    *camera = openCamera ? TheHandle() : nullptr;
    return initializeCode;
}

int RecordingCameraLibrary::QM_Uninitialize(HANDLE camera)
{
    return Record("QM_Uninitialize", camera, {});
}

int RecordingCameraLibrary::QM_GetDeviceType(HANDLE camera, int* type)
{
    *type = deviceType;
    return Record("QM_GetDeviceType", camera, {});
}

// The record becomes the current one even when the handle is wrong; only the return code tells the
// difference.
int RecordingCameraLibrary::QM_SetCapInfo(HANDLE camera, CapInfo* info)
{
    {
        std::lock_guard lock(m_lock);
        m_current = *info;
    }
    return Record("QM_SetCapInfo", camera, {}, info);
}

int RecordingCameraLibrary::QM_GetCapInfo(HANDLE camera, CapInfo* info)
{
    {
        std::lock_guard lock(m_lock);
        // The current record carries the Buffer of whoever set it, so the caller's own pointer is
        // saved before the copy and put back after it.
        const BYTE* keep = info->Buffer;
        *info = m_current;
        info->Buffer = const_cast<BYTE*>(keep);
        if (readBackWidth != 0) {
            info->Width = readBackWidth;
        }
    }
    return Record("QM_GetCapInfo", camera, {});
}

// The format is kept because it decides the bytes per pixel in QM_GetRgbFrame.
int RecordingCameraLibrary::QM_SetParamColor(HANDLE camera, int format)
{
    {
        std::lock_guard lock(m_lock);
        m_format = format;
    }
    return Record("QM_SetParamColor", camera, {format});
}

int RecordingCameraLibrary::QM_SetParamFlip(HANDLE camera, int mode)
{
    return Record("QM_SetParamFlip", camera, {mode});
}

int RecordingCameraLibrary::QM_SetContrastValue(HANDLE camera, int value)
{
    return Record("QM_SetContrastValue", camera, {value});
}

int RecordingCameraLibrary::QM_SetGainR(HANDLE camera, int gain)
{
    return Record("QM_SetGainR", camera, {gain});
}

int RecordingCameraLibrary::QM_SetGainG(HANDLE camera, int gain)
{
    return Record("QM_SetGainG", camera, {gain});
}

int RecordingCameraLibrary::QM_SetGainB(HANDLE camera, int gain)
{
    return Record("QM_SetGainB", camera, {gain});
}

int RecordingCameraLibrary::QM_SetGamma(HANDLE camera, int value)
{
    return Record("QM_SetGamma", camera, {value});
}

int RecordingCameraLibrary::QM_SetHDR(HANDLE camera, int flag)
{
    return Record("QM_SetHDR", camera, {flag});
}

int RecordingCameraLibrary::QM_SetColorAdjust(HANDLE camera, int value)
{
    return Record("QM_SetColorAdjust", camera, {value});
}

int RecordingCameraLibrary::QM_SetHDRValue(HANDLE camera, int value)
{
    return Record("QM_SetHDRValue", camera, {value});
}

int RecordingCameraLibrary::QM_SetSaturation(HANDLE camera, int value)
{
    return Record("QM_SetSaturation", camera, {value});
}

int RecordingCameraLibrary::QM_SetGainAll(HANDLE camera, int value)
{
    return Record("QM_SetGainAll", camera, {value});
}

int RecordingCameraLibrary::QM_SetAELight(HANDLE camera, int value)
{
    return Record("QM_SetAELight", camera, {value});
}

// The window name becomes part of the logged name, since args holds integers only; the parent goes
// into the entry's window field.
int RecordingCameraLibrary::QM_StartView(HANDLE camera, LPCSTR windowName, DWORD style, int x,
                                         int y, int width, int height, HWND parent, int id)
{
    return Record(std::string("QM_StartView:") + windowName, camera,
                  {style, x, y, width, height, id}, nullptr, parent);
}

int RecordingCameraLibrary::QM_StopView(HANDLE camera)
{
    return Record("QM_StopView", camera, {});
}

int RecordingCameraLibrary::QM_SetVideoSize(HANDLE camera, int width, int height)
{
    return Record("QM_SetVideoSize", camera, {width, height});
}

int RecordingCameraLibrary::QM_SetScrollOffset(HANDLE camera, int x, int y)
{
    return Record("QM_SetScrollOffset", camera, {x, y});
}

// Writes the frame of the current output size as the library does: the raw frame to the
// record's word 0, the converted frame to rgb.
int RecordingCameraLibrary::QM_GetRgbFrame(HANDLE camera, CapInfo* frameRecord, BYTE* rgb,
                                           int bottomUp)
{
    // Recorded before the lock is taken, since Record locks too. A wrong handle takes precedence
    // over frameCode, and either failure leaves both buffers untouched.
    const int code = Record("QM_GetRgbFrame", camera, {bottomUp}, frameRecord);
    if (code != 0 || frameCode != 0) {
        return code != 0 ? code : frameCode;
    }
    std::lock_guard lock(m_lock);
    const size_t pixels = static_cast<size_t>(m_current.Width) * m_current.Height;
    m_rawBytes = pixels;
    // Formats 3 and 4 give one byte per pixel, others three: 640 x 480 is 307200 raw bytes and
    // 921600 converted bytes, or 307200 for both in format 3. The rgb buffer must hold that many.
    m_rgbBytes = pixels * (m_format == 3 || m_format == 4 ? 1 : 3);
    // Without a raw buffer the raw bytes land in rgb, where the loop below overwrites them, as the
    // converted frame is never smaller.
    BYTE* raw = frameRecord->Buffer != nullptr ? frameRecord->Buffer : rgb;
    for (size_t i = 0; i < m_rawBytes; ++i) {
        raw[i] = RawByte(i);
    }
    for (size_t i = 0; i < m_rgbBytes; ++i) {
        rgb[i] = RgbByte(i);
    }
    return 0;
}

// Replaces the earlier exposure callback whatever the value of on; a null done makes later
// ReportExposure calls do nothing.
int RecordingCameraLibrary::QM_SetDoAE(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                                       void* context)
{
    {
        std::lock_guard lock(m_lock);
        m_exposureDone = done;
        m_exposureContext = context;
    }
    return Record("QM_SetDoAE", camera, {on, ignored});
}

// Kept apart from the exposure callback, so setting one leaves the other in place.
int RecordingCameraLibrary::QM_SetDoAWB(HANDLE camera, int on, int ignored, AutoAdjustDoneProc done,
                                        void* context)
{
    {
        std::lock_guard lock(m_lock);
        m_whiteBalanceDone = done;
        m_whiteBalanceContext = context;
    }
    return Record("QM_SetDoAWB", camera, {on, ignored});
}

} // namespace pixtwain::test
