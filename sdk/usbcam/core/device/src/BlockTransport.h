// Command blocks over the driver's bulk requests, on a given driver handle. The blocks
// themselves are the protocol's (protocol/BlockCodec.h).
#pragma once

#include "device/CBaseDevice.h"

namespace pixlynx::device {

// Sends size bytes as one block; true when the driver took all of them.
bool WriteBlock(HANDLE device, const BYTE* data, DWORD size);
// Reads a reply of up to size bytes into data; *received gets the count. The bytes past what
// arrived are zeroed, so a short reply never leaves stale data behind. false when the read
// failed (then all size bytes are zero).
bool ReadReply(HANDLE device, BYTE* data, DWORD size, DWORD* received);
// Sends the block and reads the reply into it; true only for a whole 64-byte reply. On any
// failure the block is all zero.
bool ExchangeBlock(HANDLE device, CommandBlock* block);
// The camera index stored in block 4: the most frequent of the ten copies at bytes 54-63, the
// earlier copy winning a tie.
BYTE MajorityCameraIndex(const CommandBlock& block4);

} // namespace pixlynx::device
