// The command blocks of the FPGA camera core: 64-byte blocks whose byte 0 is the command code.
// The camera is programmed with one capture-settings block (command 16) that carries the frame
// geometry, the control flags and a short list of sensor register writes; the other commands
// start and stop the stream, trigger, and read or write the camera's data and identity blocks.
//
//   code  layout beyond byte 0
//   0     4-5: u16 width, 6-7: u16 height (new window announced)
//   3     reply: the identity block (IDENTITY_* below)
//   4     2-17: the serial number
//   5     width and height as code 0 (software trigger)
//   7     2-41: the 40-byte user block; 32-41 the ten camera-index copies (data write)
//   8     reply 2-41: the user block (data read)
//   11    1-4: u32 trigger delay in camera clocks
//   12    1-4: u32 trigger source time in camera clocks
//   14    width and height as code 0 (stream start)
//   16    1-36: the register list (below), 37-63: 0
//   254   width and height as code 0 (stream stop)
//
// Register list (block bytes 1-36): 0-1 u16 height, 2-3 u16 width, 4 the flags byte, 5 the
// entry count, then ten entries of three bytes: u16 value, u8 register number. The entry after
// the counted ones travels with them (it usually repeats the last one).
#pragma once

#include "protocol/CommandBlock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace pixlynx::protocol {

inline constexpr uint8_t kFpgaNewWindow = 0;
inline constexpr uint8_t kFpgaIdentity = 3;
inline constexpr uint8_t kFpgaWriteSerial = 4;
inline constexpr uint8_t kFpgaSoftTrigger = 5;
inline constexpr uint8_t kFpgaDataWrite = 7;
inline constexpr uint8_t kFpgaDataRead = 8;
inline constexpr uint8_t kFpgaIoControl = 9; // the 500P's pass-through: u16, u8 at 3, u8 at 5
inline constexpr uint8_t kFpgaTriggerDelay = 11;
inline constexpr uint8_t kFpgaTriggerSourceTime = 12;
inline constexpr uint8_t kFpgaStreamStart = 14;
inline constexpr uint8_t kFpgaSettings = 16;
inline constexpr uint8_t kFpgaStreamStop = 254;

inline constexpr size_t FPGA_WIDTH_OFFSET = 4;
inline constexpr size_t FPGA_HEIGHT_OFFSET = 6;
inline constexpr size_t FPGA_WORD_OFFSET = 1; // the u32 of codes 11 and 12

inline constexpr size_t FPGA_LIST_OFFSET = 1;
inline constexpr size_t FPGA_LIST_SIZE = 36;
inline constexpr size_t FPGA_LIST_ENTRIES = 10;

inline constexpr size_t FPGA_USER_OFFSET = 2;
inline constexpr size_t FPGA_USER_SIZE = 40;
inline constexpr size_t FPGA_INDEX_OFFSET = 32;
inline constexpr size_t FPGA_INDEX_COPIES = 10;

// The identity reply: the serial number at 2-17, or at 10-25 when 6-9 hold "QMID"; version bytes
// at 2-5 (sub-types 1 and up) or 6, 7, 9, 10 (sub-type 0), and at 30-33 as the second choice.
inline constexpr size_t FPGA_SERIAL_OLD_OFFSET = 2;
inline constexpr size_t FPGA_SERIAL_NEW_OFFSET = 10;
inline constexpr size_t FPGA_SERIAL_SIZE = 16;
inline constexpr size_t FPGA_IDENTITY_MARK_OFFSET = 6;
inline constexpr std::array<uint8_t, 4> kFpgaIdentityMark = {'Q', 'M', 'I', 'D'};
inline constexpr size_t FPGA_VERSION_OFFSET = 2;
inline constexpr std::array<size_t, 4> kFpgaVersionBytesSubType0 = {6, 7, 9, 10};
inline constexpr size_t FPGA_VERSION_FALLBACK_OFFSET = 30;

// The sensor registers the core writes through the list.
enum FpgaRegister : uint8_t {
    kFpgaRegRowStart = 1,
    kFpgaRegColumnStart = 2,
    kFpgaRegHeight = 3,
    kFpgaRegWidth = 4,
    kFpgaRegHBlank = 5,
    kFpgaRegVBlank = 6,
    kFpgaRegSetup7 = 7,
    kFpgaRegExposure = 9,
    kFpgaRegSetup30 = 30,
    kFpgaRegSetup32 = 32,
    kFpgaRegRowSkip = 34,
    kFpgaRegColumnSkip = 35,
    kFpgaRegGreen1 = 43,
    kFpgaRegBlue = 44,
    kFpgaRegRed = 45,
    kFpgaRegGreen2 = 46,
    // The exposure of the CCD-type camera: bits 8-15 and 0-7.
    kFpgaRegExposureHigh = 0x3E,
    kFpgaRegExposureLow = 0x3F,
};
// The sensor offsets of a window at x and y offset 0.
inline constexpr int kFpgaColumnBase = 32;
inline constexpr int kFpgaRowBase = 20;

// The register number is 8 bits in this list and 16 bits in the wide list of the cameras with
// 16-bit sensor registers (protocol/FpgaWideBlocks.h).
struct FpgaRegisterEntry {
    uint16_t value = 0;
    uint16_t reg = 0;
    bool operator==(const FpgaRegisterEntry&) const = default;
};

struct FpgaRegisterList {
    uint16_t height = 0;
    uint16_t width = 0;
    uint8_t flags = 0;
    uint8_t count = 0;
    std::array<FpgaRegisterEntry, FPGA_LIST_ENTRIES> entries{};
    bool operator==(const FpgaRegisterList&) const = default;
};

// A block of the code with width and height at bytes 4-7, everything else zero.
Block EncodeFpgaControl(uint8_t code, uint16_t width, uint16_t height);
// A command-16 block carrying the list.
Block EncodeFpgaSettings(const FpgaRegisterList& list);
// The list of a command-16 block; none for a block of another size or code, or a count above
// the entries the list holds.
std::optional<FpgaRegisterList> DecodeFpgaSettings(std::span<const uint8_t> block);

// The pair list of the test camera (block bytes 1-26 of command 16, 27-63: 0): the list's
// header, then ten entries of two bytes: u8 value, u8 register number (only the low bytes of
// the list's entries travel).
inline constexpr size_t FPGA_PAIR_LIST_SIZE = 26;
Block EncodeFpgaPairSettings(const FpgaRegisterList& list);
// None also for a block with bytes set past the list.
std::optional<FpgaRegisterList> DecodeFpgaPairSettings(std::span<const uint8_t> block);
// A block of the code with a u32 at bytes 1-4 (codes 11 and 12).
Block EncodeFpgaWord(uint8_t code, uint32_t value);
uint32_t FpgaWordOf(const Block& block);

// The value found most often among the ten camera-index copies at block bytes 32-41; a tie goes
// to the value whose first copy comes first.
uint8_t MajorityFpgaIndex(const Block& block);

} // namespace pixlynx::protocol
