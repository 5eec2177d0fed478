// CBaseDevice: the focus scan: its parameters and range sent to the camera, the storing of the
// tagged frames of a sweep, the saving thread that writes them as files named after their focus
// position, and the stored frames handed to the host as RGB.
#include "device/CBaseDevice.h"

#include "capture/SnapshotFiles.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FocusTag.h"

#include <cstdio>
#include <cwchar>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

constexpr int kFocusCollect = 1;
constexpr int kMaxFocusCount = 65535;
constexpr int kSavingRuns = -2;
constexpr int kStillCollecting = -3;
constexpr int kFocusJpegQuality = 100;
constexpr uint32_t kFocusNameBase = 99999999;

// The ring size of a collecting scan (the step is written back when the count gives it), or 0
// when the record and count cannot give one.
int FocusRingSize(protocol::FocusScanRecord* scan, int count)
{
    const int span = scan->maximum - scan->minimum;
    if (count > 0) {
        scan->step = static_cast<uint16_t>(span / count);
        return count;
    }
    if (scan->step == 0) {
        return 0;
    }
    const int computed = span / scan->step + 1;
    return computed <= kMaxFocusCount ? computed : 0;
}

// "<prefix><position>_<number>.bmp|jpg": the position value counts down from 99999999.
std::wstring FocusFileName(const std::wstring& prefix, const protocol::FocusTag& tag, int format)
{
    const uint32_t position = tag.value <= kFocusNameBase ? kFocusNameBase - tag.value : tag.value;
    wchar_t tail[32];
    std::swprintf(tail, 32, L"%08u_%02d.%ls", position, tag.number, format == 0 ? L"bmp" : L"jpg");
    return prefix + tail;
}

} // namespace

int CBaseDevice::SetAF_Param(BYTE* record, LPCWSTR prefix, int count, int format, int start)
{
    if (record == nullptr) {
        return kBadArgument;
    }
    protocol::FocusScanRecord scan = protocol::GetFocusScanRecord(record);
    if (scan.maximum < scan.minimum) {
        return kBadArgument;
    }
    if (m_FocusRing.Saving() || m_FocusSaver.OnWorkerThread()) {
        return kSavingRuns;
    }
    if (m_FocusRing.Armed()) {
        return kStillCollecting;
    }
    const bool collect = scan.mode == kFocusCollect;
    int ringSize = 0;
    size_t prefixChars = 0;
    if (collect) {
        // Counted no further than one past the limit: the host's string may be longer.
        prefixChars = prefix != nullptr ? ::wcsnlen(prefix, kFocusPrefixChars + 1) : 0;
        ringSize = count < 0 || count > kMaxFocusCount ? 0 : FocusRingSize(&scan, count);
        if (ringSize == 0 || prefixChars > kFocusPrefixChars) {
            return kBadArgument;
        }
    }
    m_nFocusFormat = format;
    if (!collect) {
        m_FocusRing.SetIdle();
    } else {
        m_strFocusPrefix.assign(prefix != nullptr ? prefix : L"", prefixChars);
        const size_t frameBytes = static_cast<size_t>(m_nMaxHeight + 2) * m_nBitsPerSample *
                                  static_cast<size_t>(m_nMaxWidth) / 8;
        if (!m_FocusRing.Arm(ringSize, frameBytes, start != 0)) {
            return kNoMemory;
        }
        protocol::PutFocusScanRecord(scan, record);
        if (start != 0 && !m_FocusSaver.Start([this] { FocusSaveLoop(); })) {
            m_FocusRing.StopSaving(); // no thread: the frames are collected, not saved
        }
    }
    CommandBlock block = protocol::EncodeFocusScan(scan);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    return kOk;
}

int CBaseDevice::SetAF_Range(const DWORD* range)
{
    if (range == nullptr) {
        return kBadArgument;
    }
    CommandBlock block = protocol::EncodeFocusRange({range[0], range[1], range[2]});
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    return kOk;
}

int CBaseDevice::SetAFCallBack(AFCallback callback, void* context)
{
    m_AFCallback.Set(callback, context);
    return kOk;
}

int CBaseDevice::SetAFStateCallBack(AFStateCallback callback, void* context)
{
    if (m_nDeviceType == protocol::kTypeMicroVX600C2) {
        m_AFStateCallback.Set(callback, context);
    }
    return kOk;
}

void CBaseDevice::StoreFocusFrame(const BYTE* raw, int width, int height)
{
    FocusRing::Frame frame;
    if (raw != nullptr && width > 0 && height > 0) {
        frame = {width, height,
                 static_cast<size_t>(width) * static_cast<size_t>(height) * m_nBitsPerSample / 8};
    }
    const bool tagged = protocol::IsFocusTagged(raw, frame.bytes);
    int stored = 0;
    if (m_FocusRing.Store(raw, frame, tagged, &stored) != FocusRing::Stored::Ended) {
        return;
    }
    const auto [callback, context] = m_AFCallback.Get();
    if (callback != nullptr) {
        callback(1, stored, context);
    }
}

void CBaseDevice::FocusSaveLoop()
{
    DeviceBuffer raw;
    DeviceBuffer rgb;
    int saved = 0;
    if (raw.Allocate(m_FocusRing.EntryBytes()) &&
        rgb.Allocate(static_cast<size_t>(m_nMaxWidth + 1) * m_nMaxHeight * 3)) {
        FocusRing::Frame frame;
        FocusRing::Next next;
        while ((next = m_FocusRing.TakeNext(raw.Data(), &frame)) == FocusRing::Next::Frame) {
            saved += SaveFocusFrame(raw.Data(), frame, rgb.Data()) ? 1 : 0;
        }
        if (next == FocusRing::Next::Stopped) {
            return;
        }
    } else if (!m_FocusRing.StopSaving()) {
        return; // stopped by the close before it began
    }
    // Done (without its buffers at once, with 0 files; the collecting goes on). The last thing
    // this thread does with the device.
    const auto [callback, context] = m_AFCallback.Get();
    if (callback != nullptr) {
        callback(2, saved, context);
    }
}

bool CBaseDevice::SaveFocusFrame(BYTE* raw, const FocusRing::Frame& frame, BYTE* rgb)
{
    if (m_nFocusFormat != 0 && m_nFocusFormat != 1) {
        return false;
    }
    const protocol::FocusTag tag = protocol::GetFocusTag(raw);
    int width = frame.width;
    int height = frame.height;
    int bits = 24;
    {
        // The conversion shares the device's filter state with the display step and the
        // host's frame requests.
        std::lock_guard lock(FrameLock());
        ConvertRawToRgb(width, height, rgb, raw);
        bits = m_nBitCount;
    }
    const std::wstring name = FocusFileName(m_strFocusPrefix, tag, m_nFocusFormat);
    const size_t bytes = static_cast<size_t>(m_nMaxWidth + 1) * m_nMaxHeight * 3;
    const int written =
        m_nFocusFormat == 0
            ? pixlynx::capture::SaveBmp(name.c_str(), rgb, bytes, width, height, bits, 1)
            : pixlynx::capture::SaveJpeg(name.c_str(), rgb, bytes, 1, 1, width, height, bits,
                                         kFocusJpegQuality);
    return written == kOk;
}

int CBaseDevice::GetFrameFromAF(int number, BYTE* rgb, int bottomUp)
{
    std::lock_guard lock(FrameLock());
    DeviceBuffer& raw = m_RotationBuffers[0];
    FocusRing::Frame frame;
    const int code = m_FocusRing.CopyEntry(number, rgb != nullptr, raw.Data(), raw.Size(), &frame);
    if (code != kOk) {
        return code;
    }
    int width = frame.width;
    int height = frame.height;
    ConvertRawToRgb(width, height, m_OutputRgb.Data(), raw.Data());
    return CopyOutput(rgb, bottomUp);
}

void CBaseDevice::StopFocusScan()
{
    m_FocusRing.Shutdown();
    m_FocusSaver.Stop(0);
    m_AFCallback.Set(nullptr, nullptr);
    m_AFStateCallback.Set(nullptr, nullptr);
}
