// The firmware loader of a simulated camera.
#include "usbsim/FirmwareLoader.h"

#include "protocol/BlockCodec.h"

namespace usbsim {

// Value-initialises the whole upload, so chunks, order flag and bytes of an earlier load are gone.
// It must run before the first chunk, since TakeNumbered turns chunks away until started is set.
void FirmwareLoader::Start(FirmwareUpload* upload) const
{
    *upload = FirmwareUpload{};
    upload->started = true;
}

bool FirmwareLoader::Take(const protocol::EepromBlock& chunk, FirmwareUpload* upload) const
{
    return TakeNumbered(chunk.number, 0xFF, chunk.data, upload);
}

// Restores the chunk and appends it in order of arrival, even when its number is wrong.
bool FirmwareLoader::TakeNumbered(uint32_t number, uint32_t counterMax,
                                  const protocol::EepromData& data, FirmwareUpload* upload) const
{
    if (!upload->started) {
        return false;
    }
    // The counter wraps after counterMax: with 0xFF, chunk 255 is followed by chunk 0.
    const uint32_t expected = upload->lastSequence == counterMax ? 0 : upload->lastSequence + 1;
    upload->outOfOrder |= number != expected;
    upload->lastSequence = number;
    ++upload->chunks;
    const protocol::EepromData restored = protocol::RestoreFirmwareChunk(data);
    upload->bytes.insert(upload->bytes.end(), restored.begin(), restored.end());
    return true;
}

// True means refuse this transfer. After FailChunk(5, 2), sequence 5 is refused twice and then
// passes.
bool FirmwareLoader::Refuses(std::optional<uint32_t> sequence, FirmwareUpload* upload)
{
    if (!sequence) {
        return false;
    }
    const auto failing = m_failing.find(*sequence);
    if (failing == m_failing.end() || failing->second == 0) {
        return false;
    }
    --failing->second;
    ++upload->refusedTransfers;
    return true;
}

void FirmwareLoader::FailChunk(uint32_t sequence, uint32_t transfers)
{
    m_failing[sequence] = transfers;
}

} // namespace usbsim
