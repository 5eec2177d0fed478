// CBaseDevice: construction, buffers, preparing and closing the device object.
#include "device/CBaseDevice.h"
#include "DeviceQuirks.h"
#include "device/DeviceHooks.h"

#include "pipeline/CalibrationFiles.h"
#include "pipeline/SensorColorFile.h"

#include "win32/handle.h"
#include "win32/sync.h"

#include <cstring>

using namespace pixlynx::device;

namespace {

constexpr size_t kBitmapHeaderBytes = 40;
constexpr size_t kPaletteEntries = 256;
constexpr size_t kBitmapInfoBytes = kBitmapHeaderBytes + kPaletteEntries * 4 + 4;

} // namespace

CBaseDevice::CBaseDevice() : m_frameLock(std::make_shared<std::recursive_mutex>())
{
    for (auto& table : m_GainTables) {
        for (size_t i = 0; i < table.size(); ++i) {
            table[i] = static_cast<BYTE>(i);
        }
    }
    // The base class's own colour section, whatever the model reads later.
    CBaseDevice::LoadParamFromIni();
}

CBaseDevice::~CBaseDevice()
{
    Close();
}

void CBaseDevice::SetColorType(int mono)
{
    m_bMono = mono;
    if (m_bMono != 0) {
        m_nColorMode = 2;
    }
}

void CBaseDevice::SetFrameLock(std::shared_ptr<std::recursive_mutex> lock)
{
    if (lock != nullptr) {
        m_frameLock = std::move(lock);
    }
}

bool CBaseDevice::HasBuffers() const
{
    return !m_RotationBuffers[0].Empty() && !m_OutputRgb.Empty() && !m_DisplayRgb.Empty() &&
           !m_WorkRgb.Empty();
}

int CBaseDevice::AllocFrameBuffers()
{
    const size_t pixels = static_cast<size_t>(m_nMaxWidth) * (m_nMaxHeight + 2);
    const size_t raw = pixels * (m_nBitsPerSample / 8);
    const size_t rgb = pixels * 3;
    std::lock_guard lock(FrameLock());
    bool ok = AllocateAll({{&m_RotationBuffers[0], raw, true},
                           {&m_RotationBuffers[1], raw, true},
                           {&m_RotationBuffers[2], raw, true},
                           {&m_OutputRgb, rgb, true},
                           {&m_SpareRaw, raw, true},
                           {&m_CropBuffer, rgb, true}});
    return ok ? kOk : kNoMemory;
}

// In small-buffer mode every frame-sized buffer follows the frame, not only the first rotation
// buffer and the output buffer: the spare and crop buffers are used for every frame as well, and
// a frame must never meet a missing one.
int CBaseDevice::ResizeFrameBuffers(int width, int height)
{
    if (!m_bSmallBuffer || width <= 0 || height <= 0) {
        return kOk;
    }
    const size_t pixels = static_cast<size_t>(width) * (static_cast<size_t>(height) + 2);
    const size_t raw = pixels * (m_nBitsPerSample / 8);
    const size_t rgb = pixels * 3;
    std::lock_guard lock(FrameLock());
    if (!AllocateAll({{&m_RotationBuffers[0], raw, true},
                      {&m_OutputRgb, rgb, true},
                      {&m_SpareRaw, raw, true},
                      {&m_CropBuffer, rgb, true}})) {
        return kNoMemory;
    }
    if ((m_nFlipMode == 4 || m_nFlipMode == 5) &&
        !AllocateAll({{&m_RotationBuffers[1], raw, true}, {&m_RotationBuffers[2], raw, true}})) {
        return kNoMemory;
    }
    return kOk;
}

int CBaseDevice::AllocRgbBuffers()
{
    const size_t rgb = static_cast<size_t>(m_nMaxWidth) * (m_nMaxHeight + 2) * 3;
    std::lock_guard lock(FrameLock());
    if (!AllocateAll({{&m_DisplayRgb, rgb, true}, {&m_WorkRgb, rgb, true}})) {
        return kNoMemory;
    }
    return kOk;
}

int CBaseDevice::AllocWorkBuffers()
{
    FreeWorkBuffers();
    const size_t plane = static_cast<size_t>(m_nMaxWidth) * (m_nMaxHeight + 2);
    for (auto& buffer : m_RowWork) {
        if (!buffer.Allocate(plane, false)) {
            FreeWorkBuffers();
            return kNoMemory;
        }
    }
    for (auto& buffer : m_PlaneWork) {
        if (!buffer.Allocate(2 * plane, false)) {
            FreeWorkBuffers();
            return kNoMemory;
        }
    }
    return kOk;
}

int CBaseDevice::FreeWorkBuffers()
{
    for (auto& buffer : m_RowWork) {
        buffer.Free();
    }
    for (auto& buffer : m_PlaneWork) {
        buffer.Free();
    }
    return kOk;
}

// A small-buffer camera gets buffers for the size it is opened at; a size of zero or past the
// sensor gets the maximum size, so a frame never meets a buffer smaller than itself.
int CBaseDevice::PrepareDevice(CapInfo* info)
{
    CapInfo record = info != nullptr ? *info : CapInfo{};
    int height = HasQuirk(m_nDeviceType, Quirk::RingAtSensorHeight)
                     ? m_nMaxHeight
                     : static_cast<int>(record.Height);
    int width = static_cast<int>(record.Width);
    bool fits = width > 0 && height > 0 && width <= m_nMaxWidth && height <= m_nMaxHeight;
    int result = m_bSmallBuffer && fits ? ResizeFrameBuffers(width, height) : AllocFrameBuffers();
    if (result != kOk) {
        return result;
    }
    if (AllocRgbBuffers() != kOk) {
        return kNoMemory;
    }
    m_bCapturing = FALSE;
    m_bAWBRunning = 0;
    m_bAutoExposure = FALSE;
    m_bViewing = FALSE;
    m_ColorTone.AdjustContrast(16 - m_ColorTone.Contrast());
    m_nBitCount = 24;
    m_nFlipMode = 0;
    m_bFastCapture = FALSE;
    m_bSkipNextFrame = FALSE;
    m_nColorMode = m_bMono != 0 ? 2 : 0;
    m_nPrevColorMode = m_nColorMode;
    // The record's size is the current frame size, so the first apply of the same size does
    // not resize again what was just allocated.
    m_CapInfo = record;
    if (fits) {
        StoreOutputSize(width, static_cast<int>(record.Height));
    }
    if (m_hEvent == nullptr) {
        m_hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    if (!m_BitmapInfo.Allocate(kBitmapInfoBytes)) {
        return kNoMemory;
    }
    BYTE* palette = m_BitmapInfo.Data() + kBitmapHeaderBytes;
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<BYTE>(i);
    }
    m_LightAvg.SetMaximumSize(m_nMaxWidth, m_nMaxHeight);
    m_LightAvg.SetDefaultFile(pixlynx::pipeline::CalibrationFilePath(
        m_nDeviceType, pixlynx::pipeline::kLightAvgFileTail));
    LoadBadPointFile();
    // The sharpness and stripe planes follow the sensor size; the capture thread's frame
    // pipeline comes with the buffers.
    m_Sharpness.SetMaximumSize(m_nMaxWidth, m_nMaxHeight);
    m_Stripes.m_bStripeErasure = m_bStripeErasure;
    if (m_bStripeErasure && m_Stripes.Allocate(m_nMaxWidth, m_nMaxHeight) != kOk) {
        return kNoMemory;
    }
    if (!EnsurePipeline(m_DisplayPipeline)) {
        return kNoMemory;
    }
    return kOk;
}

void CBaseDevice::LoadBadPointFile()
{
    LoadBadPointFile(pixlynx::pipeline::CalibrationFilePath(m_nDeviceType,
                                                            pixlynx::pipeline::kBadPointFileTail));
}

void CBaseDevice::LoadBadPointFile(const std::wstring& path)
{
    m_Defects.SetFilePath(path);
    m_Defects.LoadBadPointFile();
}

int CBaseDevice::Close()
{
    // No settings re-send, saved focus frame or firmware chunk may outlive the driver handle or
    // the object; the capture thread, stopped below, is the only one that still stores focus
    // frames, into a scan that no longer collects.
    m_Exposure.Stop();
    StopFocusScan();
    StopDeviceProgram();
    if (m_bCapturing) {
        StopCapture(m_hDevice);
    }
    if (m_hDevice != nullptr) {
        bool current = m_bRingAtCurrentSize && m_nOutWidth > 0 && m_nOutHeight > 0;
        ControlStream(2, 2, current ? m_nOutWidth : m_nMaxWidth,
                      current ? m_nOutHeight : m_nMaxHeight);
        CloseHandle(m_hDevice);
        m_hDevice = nullptr;
    }
    if (m_hEvent != nullptr) {
        CloseHandle(m_hEvent);
        m_hEvent = nullptr;
    }
    std::lock_guard lock(FrameLock());
    for (DeviceBuffer* buffer :
         {&m_DisplayRgb, &m_WorkRgb, &m_OutputRgb, &m_RotationBuffers[0], &m_RotationBuffers[1],
          &m_RotationBuffers[2], &m_SpareRaw, &m_CropBuffer, &m_BitmapInfo}) {
        buffer->Free();
    }
    return kOk;
}

int CBaseDevice::LoadParamFromIni()
{
    auto params = pixlynx::pipeline::LoadParamFromIni(pixlynx::pipeline::kSectionMT300C);
    m_ColorTone.SetParams(params);
    return params.m_nBlkOffset;
}

int CBaseDevice::SaveParamToIni()
{
    pixlynx::pipeline::SaveParamToIni(pixlynx::pipeline::kSectionMT300C.name, m_ColorTone.Params());
    return kOk;
}
