// The blocks of the FPGA cameras with 16-bit sensor registers and of their firmware loaders.
//
// Wide register list (block bytes 1-46 of command 16, 47-63: 0): 0-1 u16 height, 2-3 u16 width,
// 4 the flags byte, 5 the entry count, then ten entries of four bytes: u16 value, u16 register
// number. As in the 8-bit list, the entry after the counted ones travels with them.
//
// Firmware packets of the FPGA loaders (64 bytes, byte 0 the packet code):
//   start   0: 0xC3  1: 1
//   end     0: 0xC3  1: 0
//   chunk   0: 0xC2  1: 0  4-63: the chunk's 60 bytes in the loader's group order
//           byte counter: 2: 0xC2, 3: the chunk number (1 to 255)
//           word counter: 2-3: u16 chunk number (1 to 65535)
//
// Trigger timing of the F-series cameras (command 11, 64 bytes): 1-4 u32 trigger delay, 5-8 u32
// debounce time, both in camera clocks, 9-12 u32 exposure time in 1/48 microseconds, 13-63: 0.
#pragma once

#include "protocol/BlockCodec.h"
#include "protocol/FpgaBlocks.h"

#include <optional>
#include <span>

namespace pixlynx::protocol {

inline constexpr size_t FPGA_WIDE_LIST_SIZE = 46;

// A command-16 block carrying the list with 16-bit register numbers.
Block EncodeFpgaWideSettings(const FpgaRegisterList& list);
// The list of a wide command-16 block; none for a block of another size or code, or a count
// above the entries the list holds.
std::optional<FpgaRegisterList> DecodeFpgaWideSettings(std::span<const uint8_t> block);

inline constexpr uint8_t kFpgaFirmwareMark = 0xC3;
inline constexpr uint8_t kFpgaFirmwareChunk = 0xC2;
inline constexpr size_t FPGA_FIRMWARE_DATA_OFFSET = 4;
inline constexpr size_t FPGA_FIRMWARE_BYTE_COUNTER_MAX = 255;
inline constexpr size_t FPGA_FIRMWARE_WORD_COUNTER_MAX = 65535;

// How a loader numbers its chunks: one byte after a second 0xC2, or a 16-bit word.
enum class FpgaFirmwareCounter { Byte, Word };

struct FpgaFirmwareChunk {
    uint32_t number = 0;
    EepromData data{}; // the packet's bytes 4-63 as sent
};

// The start (begin set) or end packet.
Block EncodeFpgaFirmwareMark(bool begin);
// A chunk packet; data: the packet's bytes 4-63 (ArrangeFirmwareChunk gives them from a chunk).
Block EncodeFpgaFirmwareChunk(FpgaFirmwareCounter counter, uint32_t number, const EepromData& data);
// True for a start packet, false for an end packet, none for any other block.
std::optional<bool> DecodeFpgaFirmwareMark(std::span<const uint8_t> block);
// The chunk of a chunk packet of the counter's form; none for any other block.
std::optional<FpgaFirmwareChunk> DecodeFpgaFirmwareChunk(FpgaFirmwareCounter counter,
                                                         std::span<const uint8_t> block);

struct FpgaTriggerTiming {
    uint32_t delay = 0;
    uint32_t debounce = 0;
    uint32_t exposure = 0;
};

Block EncodeFpgaTriggerTiming(const FpgaTriggerTiming& timing);
// The timing of a command-11 block; none for a block of another size or code.
std::optional<FpgaTriggerTiming> DecodeFpgaTriggerTiming(std::span<const uint8_t> block);

} // namespace pixlynx::protocol
