// The register-level model of a simulated camera: what it does with each 64-byte command block
// and what it answers. Pure state, no transport; not thread-safe (its owner locks).
//
// Command block byte 0 selects the kind:
//   0x3C control block: byte 2 code, byte 3 argument, bytes 16-63 settings image
//        code 1 read IO (reply byte 3), 2 write IO from byte 3 (reply byte 3),
//        3 camera information (reply bytes 4-19 serial number, 32-35 firmware version),
//        4 serial number from bytes 16-31, 14 settings image and run state (byte 40)
//   7    data block write, bytes 1-63
//   8    data block read (reply bytes 1-63)
//   9    raw IO word, bytes 1-4
//   0x29 white-balance range, bytes 1-16
//   0x2C EEPROM: byte 2 operation (7 read, 8 write, 0xC3 firmware start, 0xC2 firmware chunk),
//        byte 3 block 1-4; data at bytes 4-63; a read answers byte 0 = valid data bytes (60)
// Settings image (control block bytes): 16-19 height, 20-23 width, 40 run state,
// 52-59 register pairs (register, value, register, value; register 0 writes nothing).
#pragma once

#include "usb/SimCamera.h"

#include <array>
#include <optional>

namespace platform::usb {

class CameraModel {
public:
    static constexpr size_t kBlockBytes = 64;
    static constexpr uint8_t kRunStreaming = 14;
    // A settings image asking for more than this many bytes per frame is not streamed.
    static constexpr uint64_t kMaxFrameBytes = 256ull * 1024 * 1024;

    using Block = std::array<uint8_t, kBlockBytes>;

    explicit CameraModel(const SimCameraConfig& config);

    // Handles one block (shorter blocks are padded with zeros, longer ones cut); returns the
    // reply it queues, if any.
    std::optional<Block> Process(const uint8_t* data, size_t length);

    const CameraState& State() const { return m_state; }
    bool Streaming() const { return m_state.runState == kRunStreaming; }

private:
    void ProcessControl(const Block& block, std::optional<Block>* reply);
    void ProcessEeprom(const Block& block, std::optional<Block>* reply);
    void ApplySettings(const Block& block);

    CameraState m_state;
    std::array<uint8_t, 4> m_firmwareVersion;
    std::array<uint8_t, 16> m_whiteBalanceRange{};
};

} // namespace platform::usb
