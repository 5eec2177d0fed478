// CQM900_Device: the model's command block, capture settings, bin mode, IO lines, exposure,
// conversion, triggered snapshots and reconnection.
#include "models/CQM900_Device.h"

#include "models/ExposureConversions.h"
#include "models/FpgaCoreBodies.h"
#include "models/Qm900EdgeFill.h"
#include "models/SensorGain.h"

#include "device/DeviceHooks.h"
#include "pipeline/RawConversion.h"

#include <algorithm>

using namespace pixlynx::device;
namespace models = pixlynx::models;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kDarkFloor = 300;
constexpr int kUnbinnedWidth = 872;
constexpr DWORD kExposureSettleMs = 100;
// Shorter exposures are raised to this before they go into the command block: 0 or 1 goes out as
// 2.
constexpr DWORD kMinExposure = 2;

// The model-wide snapshot number: the next file of any camera of this model.
std::atomic<int> g_snapshotNumber{0};

} // namespace

CQM900_Device::CQM900_Device() : BinningModel(kUnbinnedWidth)
{
    m_Exposure.SetDarkFloor(kDarkFloor, kDarkFloor);
}

// Refreshes the model's block and sends it, or the caller's bytes in its place. runState becomes
// the block's command byte unless it is kKeepTemplate, which stands for the settings command. A
// plain send returns 1 or 0 and ignores code; a send with a read returns what WriteAndRead gives.
int CQM900_Device::SendCommand(int type, int runState, int code, BYTE* buffer, int size)
{
    const bool callerBlock = buffer != nullptr && size > 0;
    // A read with nowhere to put the reply is refused before anything is sent.
    if (type == kSendAndRead && !callerBlock) {
        return 0;
    }
    // ApplyCaptureSettings already holds this lock when it calls here, so the lock has to stay
    // recursive.
    std::lock_guard lock(CommandLock());
    // The frame size is taken from the stored output size at every send, so a new size must be
    // stored before the settings that belong to it are sent.
    m_Block.width = static_cast<uint16_t>(m_nOutWidth);
    m_Block.height = static_cast<uint16_t>(m_nOutHeight);
    m_Block.command =
        runState == kKeepTemplate ? protocol::kQm900Settings : static_cast<uint8_t>(runState);
    const protocol::Block block = protocol::EncodeQm900Block(m_Block);
    if (type == kSendOnly) {
        const bool sent = callerBlock ? SendBlock(buffer, static_cast<DWORD>(size))
                                      : SendBlock(block.data(), COMMAND_BLOCK_SIZE);
        return sent ? 1 : 0;
    }
    if (type == kSendAndRead) {
        // With kKeepTemplate as code, the caller's buffer is both the request and the place for
        // the reply. With another code the encoded block is the request and the buffer only
        // receives.
        const bool own = code == kKeepTemplate;
        return WriteAndRead(own ? buffer : block.data(),
                            own ? static_cast<DWORD>(size) : COMMAND_BLOCK_SIZE, buffer, size);
    }
    // Other types send nothing; the result is just their distance from kSendOnly.
    return type - kSendOnly;
}

// Stores the record as given and fills the block from it, so the limited exposure reaches the
// block but not m_CapInfo. The resolution code comes from the record, while SendCommand takes
// width and height from the output size; callers keep the two in step.
void CQM900_Device::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    m_CapInfo = info;
    m_nPixelCount = static_cast<int>(info.Width * info.Height);
    const models::GainBytes gains =
        models::RecordGain({info.Gain[0], info.Gain[1], info.Gain[2]}, m_nColorMode);
    m_Block.exposure = static_cast<uint16_t>(std::max(info.Exposure, kMinExposure));
    m_Block.gain = gains.gain;
    m_Block.flags = info.Control;
    m_Block.resolution =
        protocol::Qm900ResolutionCode(static_cast<int>(info.Width), static_cast<int>(info.Height));
    SendCommand(kSendOnly, kKeepTemplate, protocol::kQm900StreamStart, nullptr, 0);
    // The first settings after opening go out twice.
    if (m_bFirstApply) {
        SendCommand(kSendOnly, kKeepTemplate, protocol::kQm900StreamStart, nullptr, 0);
        m_bFirstApply = FALSE;
    }
}

int CQM900_Device::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    const CapInfo record = *info;
    // A size past the sensor would give frames larger than the frame buffers.
    if (record.Width == 0 || record.Height == 0 || record.Width > DWORD(m_nMaxWidth) ||
        record.Height > DWORD(m_nMaxHeight)) {
        return kBadArgument;
    }
    const int requestedWidth = static_cast<int>(record.Width);
    const int requestedHeight = static_cast<int>(record.Height);
    BYTE flags = CallerFlags(record);
    int width = requestedWidth;
    int height = requestedHeight;
    // In zoom mode 1 the output window and flags may differ from the request. TakeRecord still
    // gets the requested size, and the next record's width and height are then set to the output
    // window.
    if (m_nZoomMode == 1) {
        BinnedWindow(&width, &height, &flags);
    }
    if (width <= 0 || height <= 0) {
        return kBadArgument;
    }
    const bool sizeChanged = width != m_nOutWidth || height != m_nOutHeight;
    // Only a size change during capture needs a restart. Otherwise the buffers are resized here,
    // before the new size is stored, so a failed resize leaves the old settings in place.
    const bool restart = m_bCapturing && sizeChanged;
    if (!restart && sizeChanged) {
        if (int resized = ResizeForOutput(width, height); resized != kOk) {
            return resized;
        }
    }
    CapInfo next = TakeRecord(record, flags, requestedWidth, requestedHeight);
    next.Width = static_cast<DWORD>(width);
    next.Height = static_cast<DWORD>(height);
    int result = kOk;
    if (restart) {
        result = RestartWithOutputSize(record, next, width, height);
    } else {
        next.Buffer = record.Buffer;
        // The size comes first: SendCommand copies it into the block, and the exposure conversions
        // compare its width with the sensor's.
        StoreOutputSize(width, height);
        SetExposureFor(record.Exposure, &next);
        ApplyCaptureSettings(next);
    }
    // The caller's exposure is what GetCapInfo reports; the camera got the limited one.
    if (m_nExposureUnit == 0) {
        m_CapInfo.Exposure = record.Exposure;
    }
    return result;
}

// Acts only in exposure unit 1: sends the new exposure while the output still has its old size,
// then waits 100 ms. The early record carries that old size so that its resolution code matches
// the block's width and height.
void CQM900_Device::BeforeNewOutputSize(const CapInfo& record, const CapInfo& next)
{
    if (m_nExposureUnit != 1) {
        return;
    }
    CapInfo early = next;
    early.Width = static_cast<DWORD>(m_nOutWidth);
    early.Height = static_cast<DWORD>(m_nOutHeight);
    SetExposureFor(record.Exposure, &early);
    ApplyCaptureSettings(early);
    DeviceSleep(kExposureSettleMs);
}

int CQM900_Device::GetIO(BYTE* state)
{
    return models::FpgaCoreGetIO(state);
}

int CQM900_Device::SoftTrigger()
{
    return models::FpgaCoreSoftTrigger(*this);
}

// The conversion depends on whether the output has the sensor's full width, so the result holds
// for the stored size only.
int CQM900_Device::ExposureFromTime(int microseconds)
{
    return models::Qm900ExposureFromTime(microseconds, m_nOutWidth == m_nMaxWidth);
}

int CQM900_Device::ExposureToTime(int lines)
{
    return models::Qm900ExposureToTime(lines, m_nOutWidth == m_nMaxWidth);
}

// The base conversion's dispatch with this model's edge fill, and without the fast demosaic of
// very short frames.
int CQM900_Device::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int /*contrast*/,
                            int /*reserved*/)
{
    pixlynx::pipeline::ConversionSettings settings = ConversionRecord();
    settings.edgeFill = models::FillQm900Edges;
    settings.fastShortFrames = false;
    return pixlynx::pipeline::RawToRgbBase(settings, m_BayerSettings, width, height, rgb, raw,
                                           m_stripPool.get());
}

void CQM900_Device::SaveSnapshot()
{
    SaveArmedSnapshot(g_snapshotNumber);
}

// Brings a returned camera back in a fixed order: interface, stream stop, frame ring, settings,
// then capture. If reopening fails, m_bLost is left as it was.
int CQM900_Device::OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path)
{
    if (int reopened = ReopenInterface(instanceId, path); reopened != kOk) {
        return reopened;
    }
    SendCommand(kSendOnly, protocol::kQm900StreamStop, kKeepTemplate, nullptr, 0);
    // Without a ring at the current size, or with no output size stored yet, the ring is set up
    // for the sensor's full size.
    const bool current = m_bRingAtCurrentSize && m_nOutWidth > 0 && m_nOutHeight > 0;
    ControlStream(2, 1, current ? m_nOutWidth : m_nMaxWidth, current ? m_nOutHeight : m_nMaxHeight);
    // Sent twice like the first settings after opening; m_bFirstApply is normally cleared by now,
    // so one call would send them once.
    ApplyCaptureSettings(m_CapInfo);
    ApplyCaptureSettings(m_CapInfo);
    // Back before the capture restarts: a capture thread ends at once while its camera is lost.
    m_bLost = FALSE;
    if (m_bViewing || m_bFastCapture) {
        StartCapture(m_hDevice);
    }
    return kOk;
}

// Checks the raw frame and both RGB pictures at three bytes a pixel. At 16 bits, 640 x 480 needs
// 614400 raw bytes and 921600 in each RGB buffer.
bool CQM900_Device::FitsBuffers(int width, int height) const
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t raw = pixels * static_cast<size_t>(m_nBitsPerSample / 8);
    return width > 0 && height > 0 && raw <= m_RotationBuffers[0].Size() &&
           pixels * 3 <= m_DisplayRgb.Size() && pixels * 3 <= m_OutputRgb.Size();
}

// Drops a null frame, or one larger than the buffers, before the base class works on it.
void CQM900_Device::DisplayFrame(BYTE* frame, int width, int height, int reserved)
{
    if (frame == nullptr || !FitsBuffers(width, height)) {
        return;
    }
    CBaseDevice::DisplayFrame(frame, width, height, reserved);
}
