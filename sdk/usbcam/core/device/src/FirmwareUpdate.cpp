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
    if (!ReadFirmwareImage(path, FirmwareMaxBytes(), &image)) {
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
    FirmwareForm form;
    form.start = protocol::EncodeFirmwareStart();
    form.chunk = [](uint32_t number, const protocol::EepromData& data) {
        return protocol::EncodeFirmwareChunk(static_cast<uint8_t>(number), data);
    };
    form.maxChunks = protocol::FIRMWARE_MAX_CHUNKS;
    return DownloadFirmware(form);
}

size_t CBaseDevice::FirmwareMaxBytes() const
{
    return protocol::FIRMWARE_MAX_BYTES;
}

int CBaseDevice::DownloadFirmware(const FirmwareForm& form)
{
    auto send = [this](CommandBlock packet) {
        SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, packet.data(),
                    static_cast<int>(packet.size()));
    };
    send(form.start);
    size_t total = 0;
    size_t position = 0;
    uint32_t number = 0;
    while (m_bFirmwareRunning.load() != 0 && number < form.maxChunks) {
        ++number;
        protocol::EepromData chunk{};
        const size_t count = std::min(chunk.size(), m_FirmwareImage.size() - position);
        std::copy_n(m_FirmwareImage.begin() + static_cast<std::ptrdiff_t>(position), count,
                    chunk.begin());
        position += count;
        CommandBlock packet = form.chunk(number, protocol::ArrangeFirmwareChunk(chunk));
        const ChunkSend sent = SendFirmwareChunk(&packet);
        ReportFirmwareProgress(form.chunkProgress ? count : total + count,
                               sent == ChunkSend::Sent ? kOk : kChunkFailed);
        if (sent == ChunkSend::Failed) {
            if (form.end) {
                send(*form.end);
            }
            return kChunkFailed;
        }
        // A short read is the end of the file; a file of whole chunks ends with a chunk of
        // zeros, whose read found nothing.
        if (count < chunk.size()) {
            break;
        }
        total += count;
    }
    if (form.end) {
        send(*form.end);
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
