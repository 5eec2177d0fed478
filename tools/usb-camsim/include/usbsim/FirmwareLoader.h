// The firmware loader of a simulated camera (EEPROM kind 0x2C, operations 0xC3 and 0xC2): the
// start packet begins an upload, each chunk packet after it is put back into the chunk's own
// byte order (the protocol's kFirmwareGroupOrder undone) and appended to the received image,
// which tests read from the camera's state (CameraState::firmware).
//
// Chosen chunks can be made to fail: the transfers that carry a chunk of a chosen sequence
// number are refused (the host's write fails and nothing arrives) as often as asked.
//
// Not thread-safe on its own: the camera model calls it under the model's lock.
#pragma once

#include "usbsim/CameraState.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>

namespace usbsim {

class FirmwareLoader {
public:
    // The start packet: a new upload with an empty image.
    void Start(FirmwareUpload* upload) const;
    // A chunk packet: false (the block is refused) when no upload was started.
    bool Take(const protocol::EepromBlock& chunk, FirmwareUpload* upload) const;
    // A chunk numbered by a counter that wraps after counterMax (the FPGA loaders' forms): as
    // Take; data is the packet's 60 bytes in the loader's group order.
    bool TakeNumbered(uint32_t number, uint32_t counterMax, const protocol::EepromData& data,
                      FirmwareUpload* upload) const;
    // Whether the transfer of a chunk packet of this sequence number (none: not a chunk packet)
    // is refused: a failing sequence number, while it has refusals left; counts the refusal in
    // upload.
    bool Refuses(std::optional<uint32_t> sequence, FirmwareUpload* upload);
    // The next transfers transfers of chunk sequence fail (0 takes it again).
    void FailChunk(uint32_t sequence, uint32_t transfers);

private:
    std::map<uint32_t, uint32_t> m_failing;
};

} // namespace usbsim
