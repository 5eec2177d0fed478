// The 64-byte command block of the USB camera protocol: every exchange with a camera is one
// block written on the command pipe, some answered by one block on the reply pipe. Fields are
// little-endian. Byte 0 selects the kind of block:
//
//   kind                 layout of the other bytes
//   0x3C control         1: 0   2: control code   3: argument   4-7: u32 1   8-15: 0
//                        16-63: settings image (SettingsImage.h), byte 40 the run state
//   7    data write      1-63: the camera's data block
//   8    data read       request 1-63: 0; reply 1-63: the data block
//   9    raw IO word     1-4: u32   5-63: 0
//   13   hard points     1-20: five points, each u16 x, u16 y   21-63: 0
//   0x29 WB range        1-16: four u32   17-63: 0
//   0x2C EEPROM/firmware 1: 0   2: operation   3: block number 1-4 or chunk sequence
//                        4-63: 60 data bytes; a read reply carries its valid count in byte 0
//   0xAE focus range     1-12: three u32, passed on unchanged   13-63: 0
//   0xAF focus scan      1-2: u16 mode   3-4: u16 minimum   5-6: u16 maximum   7-8: u16 step
//                        9-12: u32 passed on unchanged   13-63: 0
//
// Control codes (control block byte 2) and their replies:
//   1  read IO lines          reply byte 3: IO state
//   2  write IO lines (byte 3) reply (when read) byte 3: IO state read back
//   3  camera information     reply 4-19: serial number, 32-35: firmware version (8 BCD digits)
//   4  write serial number    bytes 16-31: the serial number; no reply
//   14 apply settings and the run state (byte 40: 14 streams, 254 stops); no reply
// A reply to a control block is the request block with its answer fields filled in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pixlynx::protocol {

inline constexpr size_t BLOCK_SIZE = 64;
using Block = std::array<uint8_t, BLOCK_SIZE>;

inline constexpr size_t KIND_OFFSET = 0;
inline constexpr uint8_t kKindControl = 0x3C;
inline constexpr uint8_t kKindDataWrite = 7;
inline constexpr uint8_t kKindDataRead = 8;
inline constexpr uint8_t kKindRawIo = 9;
inline constexpr uint8_t kKindHardPoints = 13;
inline constexpr uint8_t kKindWhiteBalanceRange = 0x29;
inline constexpr uint8_t kKindEeprom = 0x2C;
inline constexpr uint8_t kKindFocusRange = 0xAE;
inline constexpr uint8_t kKindFocusScan = 0xAF;

// Control block.
inline constexpr size_t CONTROL_CODE_OFFSET = 2;
inline constexpr size_t CONTROL_ARGUMENT_OFFSET = 3;
inline constexpr size_t CONTROL_MARKER_OFFSET = 4; // u32 1
inline constexpr uint32_t kControlMarker = 1;
inline constexpr size_t CONTROL_RESERVED_OFFSET = 8; // bytes 8-15, zero
inline constexpr size_t CONTROL_RESERVED_SIZE = 8;
inline constexpr size_t CONTROL_RUN_STATE_OFFSET = 40;
inline constexpr uint8_t kCodeReadIo = 1;
inline constexpr uint8_t kCodeWriteIo = 2;
inline constexpr uint8_t kCodeInformation = 3;
inline constexpr uint8_t kCodeWriteSerial = 4;
inline constexpr uint8_t kCodeApply = 14;
inline constexpr uint8_t kRunStream = 14;
inline constexpr uint8_t kRunStop = 254;

// Replies and fields of the control codes.
inline constexpr size_t IO_STATE_OFFSET = 3;
inline constexpr size_t INFO_SERIAL_OFFSET = 4;
inline constexpr size_t INFO_VERSION_OFFSET = 32;
inline constexpr size_t SERIAL_WRITE_OFFSET = 16;
inline constexpr size_t SERIAL_NUMBER_SIZE = 16;
inline constexpr size_t FIRMWARE_VERSION_SIZE = 4;

// Data block (kinds 7 and 8).
inline constexpr size_t DATA_OFFSET = 1;
inline constexpr size_t DATA_SIZE = 63;

// Raw IO word (kind 9) and white-balance range (kind 0x29).
inline constexpr size_t RAW_IO_OFFSET = 1;
inline constexpr size_t WB_RANGE_OFFSET = 1;
inline constexpr size_t WB_RANGE_WORDS = 4;

// Hard points (kind 13): the five defect positions the camera corrects itself.
inline constexpr size_t HARD_POINTS_OFFSET = 1;
inline constexpr size_t HARD_POINT_COUNT = 5;

// EEPROM and firmware (kind 0x2C).
inline constexpr size_t EEPROM_VALID_OFFSET = 0; // in a read reply
inline constexpr size_t EEPROM_OPERATION_OFFSET = 2;
inline constexpr size_t EEPROM_NUMBER_OFFSET = 3;
inline constexpr size_t EEPROM_DATA_OFFSET = 4;
inline constexpr size_t EEPROM_DATA_SIZE = 60;
inline constexpr size_t EEPROM_BLOCK_COUNT = 4;
inline constexpr size_t EEPROM_USER_SIZE = EEPROM_BLOCK_COUNT * EEPROM_DATA_SIZE; // 240
inline constexpr uint8_t kEepromRead = 7;
inline constexpr uint8_t kEepromWrite = 8;
inline constexpr uint8_t kFirmwareStart = 0xC3;
inline constexpr uint8_t kFirmwareChunk = 0xC2;
// A firmware chunk's 60 bytes travel as six groups of 10 bytes in the order the camera's loader
// expects: packet group i (block bytes 4 + 10 i on) carries image group kFirmwareGroupOrder[i].
// The loader takes at most 255 chunks (the 8-bit sequence runs from 1 to 255).
inline constexpr size_t FIRMWARE_GROUP_SIZE = 10;
inline constexpr size_t FIRMWARE_GROUP_COUNT = EEPROM_DATA_SIZE / FIRMWARE_GROUP_SIZE;
inline constexpr std::array<uint8_t, FIRMWARE_GROUP_COUNT> kFirmwareGroupOrder = {3, 0, 5, 1, 4, 2};
static_assert(
    [] {
        std::array<bool, FIRMWARE_GROUP_COUNT> seen{};
        for (uint8_t group : kFirmwareGroupOrder) {
            if (group >= FIRMWARE_GROUP_COUNT || seen[group]) {
                return false;
            }
            seen[group] = true;
        }
        return true;
    }(),
    "the firmware group order names every group once");
inline constexpr size_t FIRMWARE_MAX_CHUNKS = 255;
inline constexpr size_t FIRMWARE_MAX_BYTES = FIRMWARE_MAX_CHUNKS * EEPROM_DATA_SIZE; // 15,300
// Block 4 bytes 54-63 (user bytes 230-239) hold ten copies of the camera index.
inline constexpr size_t CAMERA_INDEX_OFFSET = 54;
inline constexpr size_t CAMERA_INDEX_COPIES = 10;

// Focus range (kind 0xAE) and focus scan (kind 0xAF): the host's records from byte 1 on.
inline constexpr size_t FOCUS_RECORD_OFFSET = 1;
inline constexpr size_t FOCUS_RANGE_WORDS = 3;
inline constexpr size_t FOCUS_SCAN_RECORD_SIZE = 12;

} // namespace pixlynx::protocol
