// The command block of the 900 camera (device type 7). The camera's firmware reads the sensor out
// at one of three fixed resolutions and takes no sensor registers: the library sends one 64-byte
// block of its own that carries a command, the output size, a resolution code, the exposure, the
// gains and the control flags.
//
//   byte   field
//   0      command: 0 capture settings, 5 software trigger, 14 stream start, 254 stream stop
//   3      resolution code: 4 for an output of 872 x 640, 2 for 1744 x 1280, 1 for any other
//   4-5    output width (u16)            6-7  output height (u16)
//   12-13  exposure in lines (u16)       14-16 red, green, blue gain bytes
//   17     control flags: bit 0 reduced read-out, bit 1 trigger, bits 6-7 the IO lines
//   other  0
#pragma once

#include "protocol/CommandBlock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace pixlynx::protocol {

inline constexpr uint8_t kQm900Settings = 0;
inline constexpr uint8_t kQm900SoftTrigger = 5;
inline constexpr uint8_t kQm900StreamStart = 14;
inline constexpr uint8_t kQm900StreamStop = 254;

inline constexpr uint8_t kQm900FullResolution = 1;
inline constexpr uint8_t kQm900HalfResolution = 2;
inline constexpr uint8_t kQm900QuarterResolution = 4;

inline constexpr uint8_t kQm900FlagReducedReadout = 0x01;
inline constexpr uint8_t kQm900FlagTrigger = 0x02;
inline constexpr int kQm900IoShift = 6;

struct Qm900Block {
    uint8_t command = kQm900Settings;
    uint8_t resolution = kQm900FullResolution;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t exposure = 0;
    std::array<uint8_t, 3> gain{};
    uint8_t flags = 0;
    bool operator==(const Qm900Block&) const = default;
};

// The resolution code of an output size.
uint8_t Qm900ResolutionCode(int width, int height);

Block EncodeQm900Block(const Qm900Block& block);
// The block as the camera reads it; none for data of another size, an unknown command or
// resolution code, or any other byte set.
std::optional<Qm900Block> DecodeQm900Block(std::span<const uint8_t> data);

} // namespace pixlynx::protocol
