// Sensor36Record: the 48-byte settings record of the 36-series and RGB565 cameras, carried in
// bytes 16-63 of a control block and applied by control code 14.
//
//   record  block  field
//   0-3     16-19  frame height (u32)          4-7   20-23 frame width (u32; bytes per row for
//   8-11    24-27  x offset (u32)                            the RGB565 cameras)
//   12-15   28-31  y offset (u32)              16-17 32-33 exposure in sensor lines (u16)
//   18-19   34-35  0                           20-22 36-38 red, green, blue gain bytes
//   23      39     flags                       24    40    capture byte 28 (not sent: the run
//   25      41     gain code                                state of the block stays)
//   26-27   42-43  0 (set by a first apply)    28-31 44-47 capture bytes 32-35 (not sent: kept)
//   32-33   48-49  horizontal blanking         34-35 50-51 vertical blanking
//   36-43   52-59  zero, or two (value, register) pairs of the RGB565 register write
//   44-45   60-61  frame time in milliseconds  46-47 62-63 trigger signal check time
#pragma once

#include "protocol/CommandBlock.h"

#include <array>
#include <cstdint>

namespace pixlynx::protocol {

inline constexpr size_t SENSOR36_RECORD_SIZE = 48;
// The block offset of record byte 0.
inline constexpr size_t SENSOR36_BLOCK_OFFSET = 16;

using Sensor36Bytes = std::array<uint8_t, SENSOR36_RECORD_SIZE>;

// One (value, register) pair of the record's register area.
struct Sensor36Register {
    uint16_t value = 0;
    uint16_t address = 0;
    bool operator==(const Sensor36Register&) const = default;
};

struct Sensor36Record {
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t xOffset = 0;
    uint32_t yOffset = 0;
    uint16_t exposureLines = 0;
    std::array<uint8_t, 3> gain{};
    uint8_t flags = 0;
    uint8_t captureByte28 = 0;
    uint8_t gainCode = 0;
    uint16_t reserved26 = 0;
    uint32_t captureBytes32 = 0;
    uint16_t hBlank = 0;
    uint16_t vBlank = 0;
    std::array<Sensor36Register, 2> registers{};
    uint16_t frameTimeMs = 0;
    uint16_t triggerCheckTime = 0;
    bool operator==(const Sensor36Record&) const = default;
};

Sensor36Bytes EncodeSensor36Record(const Sensor36Record& record);
Sensor36Record DecodeSensor36Record(const Sensor36Bytes& bytes);

// Copies the record into bytes 16-63 of block. Block bytes 40 and 44-47 keep their values, so
// record bytes 24 and 28-31 never reach the camera.
void PutSensor36Record(const Sensor36Record& record, Block* block);
// The record as a camera reads it from a block: bytes 24 and 28-31 are the block's.
Sensor36Record GetSensor36Record(const Block& block);

} // namespace pixlynx::protocol
