// The VX-series camera data: the status block (input lines, firmware version, serial number,
// black levels), the 20-block EEPROM and the output lines, each a 64-byte block of its own
// opcode with the block number in bytes 1-4.
#include "models/CSuperVX500.h"

#include "device/DeviceHooks.h"
#include "protocol/ByteOrder.h"
#include "protocol/FpgaBlocks.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Exchanges camera data with the device one block at a time. ReadCameraBlock and WriteCameraBlock
// compose the numbered blocks and leave pausing to their callers. Status readers and the serial
// number use block 0, while the EEPROM functions use the blocks from 1 up. These callers wrap
// their transfers in Pause and Resume, handing Resume what Pause returned; GetIO stops and
// restarts the stream itself, and SetIO sends without either.
constexpr uint8_t kBlockWrite = 7;
constexpr uint8_t kBlockRead = 8;
constexpr uint8_t kOutputLines = 2;
constexpr size_t kBlockNumber = 1;
// A written payload follows the opcode and the four number bytes directly, whereas a reply's
// payload starts at byte 8, so the two offsets are not interchangeable.
constexpr size_t kWritePayload = 5;
constexpr size_t kReadPayload = 8;
constexpr size_t kStatusInputs = 1;
constexpr size_t kStatusVersion = 4;
constexpr size_t kVersionBytes = 4;
constexpr size_t kStatusSerial = 8;
constexpr size_t kSerialBytes = 16;
constexpr size_t kBlackFirst = 60;
constexpr size_t kBlackSecond = 62;
constexpr uint32_t kStatusBlock = 0;
constexpr DWORD kWriteSettleMs = 100;
constexpr DWORD kReadSettleMs = 5;

} // namespace

// The same block carries the request out and receives the reply, so its earlier content is lost
// even when the read fails.
bool CSuperVX500::ReadCameraBlock(uint32_t number, protocol::Block* block)
{
    *block = {};
    (*block)[0] = kBlockRead;
    protocol::PutU32(block->data(), kBlockNumber, number);
    return SendCommand(kSendAndRead, kKeepTemplate, kKeepTemplate, block->data(),
                       static_cast<int>(block->size())) != 0;
}

// Copies at most kEepromBlockBytes; the rest of the block stays zero. SendCommand's result is not
// reported, so kOk from the writing functions means only that the arguments were accepted.
void CSuperVX500::WriteCameraBlock(uint32_t number, const BYTE* data, size_t count)
{
    protocol::Block block{};
    block[0] = kBlockWrite;
    protocol::PutU32(block.data(), kBlockNumber, number);
    std::copy_n(data, std::min(count, kEepromBlockBytes), block.begin() + kWritePayload);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
}

bool CSuperVX500::ReadStatus(protocol::Block* block)
{
    const bool paused = Pause();
    const bool replied = ReadCameraBlock(kStatusBlock, block);
    Resume(paused);
    return replied;
}

// A missing reply gives the same kBadArgument as a null pointer, and both outputs then keep their
// old values.
int CSuperVX500::GetBlackGray(int* out1, int* out2)
{
    if (out1 == nullptr || out2 == nullptr) {
        return kBadArgument;
    }
    protocol::Block block{};
    if (!ReadStatus(&block)) {
        return kBadArgument;
    }
    *out1 = protocol::GetU16(block.data(), kBlackFirst);
    *out2 = protocol::GetU16(block.data(), kBlackSecond);
    return kOk;
}

// Each nibble of bytes 4-7, high nibble first, as '0' + nibble: ten to fifteen come out as the
// characters after '9'. Eight characters, no terminator.
int CSuperVX500::GetDeviceVertion(char* version)
{
    if (version == nullptr) {
        return kBadArgument;
    }
    protocol::Block block{};
    if (!ReadStatus(&block)) {
        return kBadArgument;
    }
    for (size_t i = 0; i < kVersionBytes; ++i) {
        const BYTE byte = block[kStatusVersion + i];
        // Byte 0x1A becomes '1' followed by ':'.
        version[2 * i] = static_cast<char>((byte >> 4) | 0x30);
        version[2 * i + 1] = static_cast<char>((byte & 0x0F) | 0x30);
    }
    return kOk;
}

int CSuperVX500::GetSerialNumber(BYTE* serial)
{
    if (serial == nullptr) {
        return kBadArgument;
    }
    protocol::Block block{};
    if (!ReadStatus(&block)) {
        return kBadArgument;
    }
    // The caller's buffer must have room for 16 bytes.
    std::memcpy(serial, block.data() + kStatusSerial, kSerialBytes);
    return kOk;
}

// Block 0 takes the serial number when written but returns the whole status when read, with the
// serial at byte 8. The caller must supply 16 bytes.
int CSuperVX500::SetSerialNumber(const BYTE* serial)
{
    if (serial == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    WriteCameraBlock(kStatusBlock, serial, kSerialBytes);
    Resume(paused);
    return kOk;
}

int CSuperVX500::GetIO(BYTE* state)
{
    if (state == nullptr) {
        return kBadArgument;
    }
    const bool running = m_bCapturing || m_bFastCapture;
    if (running) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStop, protocol::kFpgaStreamStart, nullptr, 0);
    }
    protocol::Block block{};
    const bool replied = ReadCameraBlock(kStatusBlock, &block);
    // The stream restarts before the reply is checked, so a failed read does not leave it stopped.
    if (running) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStart, protocol::kFpgaStreamStart, nullptr, 0);
    }
    if (!replied) {
        return kBadArgument;
    }
    *state = block[kStatusInputs];
    return kOk;
}

int CSuperVX500::SetIO(int value)
{
    protocol::Block block{};
    block[0] = kOutputLines;
    // Byte 1 holds the output lines here, not part of a block number. Only the low byte of the
    // value is sent, so 0x101 acts as 1.
    block[1] = static_cast<BYTE>(value);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    return kOk;
}

// ---- EEPROM ------------------------------------------------------------------------------------

int CSuperVX500::EEProm_Set(const BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    // Numbering starts at 1 because block 0 is the status block; block 1 therefore comes from
    // offset 0 of the data, which must cover all kEepromBlocks blocks.
    for (uint32_t number = 1; number <= kEepromBlocks; ++number) {
        WriteCameraBlock(number, data + (number - 1) * kEepromBlockBytes, kEepromBlockBytes);
        // Waits after each block, the last included, before the camera resumes. Twenty blocks take
        // about two seconds in waits alone.
        DeviceSleep(kWriteSettleMs);
    }
    Resume(paused);
    return kOk;
}

// A block that does not come back fails the read: the caller's buffer then holds the blocks
// read before it.
int CSuperVX500::EEProm_Get(BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    int result = kOk;
    // A failed block ends the loop through result, so the wait and Resume below still run.
    for (uint32_t number = 1; number <= kEepromBlocks && result == kOk; ++number) {
        protocol::Block block{};
        if (ReadCameraBlock(number, &block)) {
            std::memcpy(data + (number - 1) * kEepromBlockBytes, block.data() + kReadPayload,
                        kEepromBlockBytes);
        } else {
            result = kBadArgument;
        }
        DeviceSleep(kReadSettleMs);
    }
    Resume(paused);
    return result;
}

int CSuperVX500::EEProm_Set_Test(const BYTE* data)
{
    return EEProm_Set(data);
}

int CSuperVX500::EEProm_Get_Test(BYTE* data)
{
    return EEProm_Get(data);
}

// Writes a whole block whatever the count: with a count of 10, the payload bytes after the tenth
// go out as zeros. A count of 0 may come with null data and still sends a block.
int CSuperVX500::EEProm_SetByte(int block, int count, const BYTE* data)
{
    if (count < 0 || count > static_cast<int>(kEepromBlockBytes)) {
        return kNotSupported;
    }
    if (data == nullptr && count > 0) {
        return kBadArgument;
    }
    const bool paused = Pause();
    WriteCameraBlock(EepromBlock(block), data, static_cast<size_t>(count));
    DeviceSleep(kWriteSettleMs);
    Resume(paused);
    return kOk;
}

// Copies the first count bytes of the block. Without a reply the caller's buffer is left alone.
int CSuperVX500::EEProm_GetByte(int block, int count, BYTE* data)
{
    if (count < 0 || count > static_cast<int>(kEepromBlockBytes)) {
        return kNotSupported;
    }
    if (data == nullptr && count > 0) {
        return kBadArgument;
    }
    const bool paused = Pause();
    protocol::Block reply{};
    const bool replied = ReadCameraBlock(EepromBlock(block), &reply);
    if (replied) {
        std::memcpy(data, reply.data() + kReadPayload, static_cast<size_t>(count));
    }
    DeviceSleep(kReadSettleMs);
    Resume(paused);
    return replied ? kOk : kBadArgument;
}

// Moves a number outside the range to the nearest block, so 0 becomes 1. This keeps the byte
// functions off block 0, where a write would change the serial number.
uint32_t CSuperVX500::EepromBlock(int block)
{
    return static_cast<uint32_t>(std::clamp(block, 1, static_cast<int>(kEepromBlocks)));
}
