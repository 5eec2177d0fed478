// The register state of a simulated USB camera: everything the host's blocks set, as the
// camera keeps it.
#pragma once

#include "protocol/BlockCodec.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace usbsim {

namespace protocol = pixlynx::protocol;

// The firmware download as the camera's loader saw it (start packet, then numbered chunks).
struct FirmwareUpload {
    bool started = false;
    bool ended = false;  // an end packet came after the start (the FPGA loaders)
    uint32_t chunks = 0; // chunk packets taken
    uint32_t lastSequence = 0;
    bool outOfOrder = false;       // a chunk's sequence did not follow the one before
    uint32_t refusedTransfers = 0; // chunk transfers the loader was told to fail
    std::vector<uint8_t> bytes;    // the received image: 60 bytes a chunk, in the chunk's order
};

struct CameraState {
    protocol::SettingsImage settings; // the last image applied with code 14
    uint32_t width = 0;               // settings.width and settings.height
    uint32_t height = 0;
    uint8_t runState = 0;
    uint8_t io = 0; // the IO lines as last written
    protocol::SerialNumber serialNumber{};
    protocol::FirmwareVersion firmwareVersion{};
    std::array<uint8_t, protocol::EEPROM_USER_SIZE> eeprom{};
    protocol::DataBytes dataBlock{};
    // The VX cameras' 20 EEPROM blocks of 52 bytes and the two black levels of their status
    // block.
    std::array<uint8_t, 1040> vxEeprom{};
    std::array<uint16_t, 2> blackLevels{};
    uint32_t rawIoWord = 0;
    protocol::WhiteBalanceRange whiteBalanceRange{};
    protocol::HardPoints hardPoints{};
    // Register writes of the settings images, in order, and the last value of each register.
    std::vector<std::pair<uint16_t, uint16_t>> registerWrites;
    std::map<uint16_t, uint16_t> registers;
    FirmwareUpload firmware;
    size_t firmwareBytes = 0; // firmware.bytes.size()
    // Triggers: received while triggered and streaming, and not yet used by a frame.
    uint64_t triggersReceived = 0;
    uint32_t triggersPending = 0;
    // The last trigger timing of the F-series cameras (command 11): delay and debounce in camera
    // clocks, the exposure in 1/48 microseconds, and how many timing blocks came.
    uint32_t triggerDelayClocks = 0;
    uint32_t debounceClocks = 0;
    uint32_t triggerExposure = 0;
    uint32_t triggerTimings = 0;
    // Blocks a family took for itself (its own commands), in order.
    std::vector<protocol::Block> familyBlocks;
    // Blocks the camera did not take: malformed or inconsistent, or of a kind it does not know.
    uint64_t refusedBlocks = 0;
};

} // namespace usbsim
