// The firmware loader of a simulated camera.
#include "usbsim/FirmwareLoader.h"

#include "protocol/BlockCodec.h"

namespace usbsim {

void FirmwareLoader::Start(FirmwareUpload* upload) const
{
    *upload = FirmwareUpload{};
    upload->started = true;
}

bool FirmwareLoader::Take(const protocol::EepromBlock& chunk, FirmwareUpload* upload) const
{
    if (!upload->started) {
        return false;
    }
    upload->outOfOrder |= chunk.number != static_cast<uint8_t>(upload->lastSequence + 1);
    upload->lastSequence = chunk.number;
    ++upload->chunks;
    const protocol::EepromData restored = protocol::RestoreFirmwareChunk(chunk.data);
    upload->bytes.insert(upload->bytes.end(), restored.begin(), restored.end());
    return true;
}

bool FirmwareLoader::Refuses(std::span<const uint8_t> data, FirmwareUpload* upload)
{
    const auto block = protocol::DecodeEeprom(data);
    if (!block || block->operation != protocol::kFirmwareChunk) {
        return false;
    }
    const auto failing = m_failing.find(block->number);
    if (failing == m_failing.end() || failing->second == 0) {
        return false;
    }
    --failing->second;
    ++upload->refusedTransfers;
    return true;
}

void FirmwareLoader::FailChunk(uint8_t sequence, uint32_t transfers)
{
    m_failing[sequence] = transfers;
}

} // namespace usbsim
