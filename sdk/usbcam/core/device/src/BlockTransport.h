// Command blocks over the driver's bulk requests, on a given driver handle.
//
// Block kinds (byte 0): 0x3C control, 7 data-block write, 8 data-block read, 9 raw IO word,
// 0x29 white-balance range, 0x2C EEPROM and firmware (byte 2 operation, byte 3 block number,
// data at bytes 4-63).
#pragma once

#include "device/CBaseDevice.h"

namespace pixlynx::device {

inline constexpr BYTE BLOCK_KIND_CONTROL = 0x3C;
inline constexpr BYTE BLOCK_KIND_DATA_WRITE = 7;
inline constexpr BYTE BLOCK_KIND_DATA_READ = 8;
inline constexpr BYTE BLOCK_KIND_RAW_IO = 9;
inline constexpr BYTE BLOCK_KIND_EEPROM = 0x2C;
inline constexpr BYTE EEPROM_OP_READ = 7;
inline constexpr BYTE EEPROM_OP_WRITE = 8;
inline constexpr size_t EEPROM_DATA_OFFSET = 4;
// Block 4 bytes 54-63 (user bytes 230-239) hold ten copies of the camera index.
inline constexpr size_t CAMERA_INDEX_OFFSET = 54;
inline constexpr size_t CAMERA_INDEX_COPIES = 10;

// Sends size bytes as one block; true when the driver took all of them.
bool WriteBlock(HANDLE device, const BYTE* data, DWORD size);
// Reads a reply of up to size bytes into data; *received gets the count. The bytes past what
// arrived are zeroed, so a short reply never leaves stale data behind. false when the read
// failed (then all size bytes are zero).
bool ReadReply(HANDLE device, BYTE* data, DWORD size, DWORD* received);
// Sends the block and reads the reply into it; true only for a whole 64-byte reply. On any
// failure the block is all zero.
bool ExchangeBlock(HANDLE device, CommandBlock* block);
// A kind-0x2C block with the operation and block number, all else zero.
CommandBlock EepromBlock(BYTE operation, BYTE number);
// The camera index stored in block 4: the most frequent of the ten copies at bytes 54-63, the
// earlier copy winning a tie.
BYTE MajorityCameraIndex(const CommandBlock& block4);

} // namespace pixlynx::device
