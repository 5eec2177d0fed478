// CBaseDevice: the firmware download: the start routine that checks the image before anything
// is sent, and the download of the image in 60-byte chunks on the firmware thread, with its
// progress reported through the frame callback.
#include "device/CBaseDevice.h"
#include "device/FirmwareImage.h"

#include <algorithm>
#include <cstdint>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

constexpr wchar_t kDefaultFirmwareFile[] = L"qm300cut.iic";
constexpr int kChunkAttempts = 4;
constexpr int kChunkFailed = -1;

} // namespace

int CBaseDevice::StartDeviceProgram(int start, LPCWSTR fileName)
{
    if (m_bCapturing || m_bFastCapture) {
        return kBadArgument;
    }
    if (start == 0) {
        m_bFirmwareRunning.store(0);
        return kOk;
    }
    if (m_bFirmwareRunning.load() != 0 || m_FirmwareWorker.OnWorkerThread()) {
        return kOk;
    }
    const std::wstring path = fileName != nullptr ? fileName : kDefaultFirmwareFile;
    std::vector<BYTE> image;
    if (!ReadFirmwareImage(path, protocol::FIRMWARE_MAX_BYTES, &image)) {
        return kNoCamera;
    }
    // The previous download has ended or stops before its next chunk: it is joined first, so
    // that it never sees the new image.
    m_FirmwareWorker.Stop(0);
    m_strFirmwarePath = path;
    m_FirmwareImage = std::move(image);
    m_bFirmwareRunning.store(1);
    m_FirmwareWorker.Start([this] { m_nFirmwareResult.store(UpdateDeviceProgram()); });
    return kOk;
}

int CBaseDevice::UpdateDeviceProgram()
{
    CommandBlock start = protocol::EncodeFirmwareStart();
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, start.data(),
                static_cast<int>(start.size()));
    size_t total = 0;
    size_t position = 0;
    uint8_t sequence = 0;
    while (m_bFirmwareRunning.load() != 0) {
        ++sequence;
        protocol::EepromData chunk{};
        const size_t count = std::min(chunk.size(), m_FirmwareImage.size() - position);
        std::copy_n(m_FirmwareImage.begin() + static_cast<std::ptrdiff_t>(position), count,
                    chunk.begin());
        position += count;
        CommandBlock packet =
            protocol::EncodeFirmwareChunk(sequence, protocol::ArrangeFirmwareChunk(chunk));
        const ChunkSend send = SendFirmwareChunk(&packet);
        ReportFirmwareProgress(total + count, send == ChunkSend::Sent ? kOk : kChunkFailed);
        if (send == ChunkSend::Failed) {
            return kChunkFailed;
        }
        // A short read is the end of the file; a file of whole chunks ends with a chunk of
        // zeros, whose read found nothing.
        if (count < chunk.size()) {
            break;
        }
        total += count;
        if (total >= protocol::FIRMWARE_MAX_BYTES) {
            break;
        }
    }
    return kOk;
}

CBaseDevice::ChunkSend CBaseDevice::SendFirmwareChunk(CommandBlock* packet)
{
    int failures = 0;
    while (SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, packet->data(),
                       static_cast<int>(packet->size())) == 0) {
        if (++failures == kChunkAttempts) {
            return ChunkSend::Failed;
        }
        if (m_bFirmwareRunning.load() == 0) {
            return ChunkSend::Stopped;
        }
    }
    return ChunkSend::Sent;
}

// The frame callback's first argument carries the byte count: a host's frame callback receives
// an integer there, not a frame.
void CBaseDevice::ReportFirmwareProgress(size_t bytes, int result)
{
    const auto [callback, context] = m_FrameCallback.Get();
    if (callback != nullptr) {
        callback(reinterpret_cast<BYTE*>(static_cast<uintptr_t>(bytes)), result, context);
    }
}

int CBaseDevice::WaitDeviceProgramForTesting()
{
    m_FirmwareWorker.Stop(0);
    return m_nFirmwareResult.load();
}

void CBaseDevice::StopDeviceProgram()
{
    m_bFirmwareRunning.store(0);
    m_FirmwareWorker.Stop(0);
}
