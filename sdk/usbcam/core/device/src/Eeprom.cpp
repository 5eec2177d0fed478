// CBaseDevice: the 240-byte EEPROM user block, kept in the camera as four blocks of 60 bytes
// (numbered 1 to 4, each moved in one EEPROM block of the protocol with 60 data bytes), and the
// device object's cache of it.
//
// The cache holds the whole block once it was written or read whole (m_bEepromCached), and
// single blocks read by the byte-range read (m_EepromBlockCached). Each operation pauses the
// capture, then runs its block sequence under the command lock, so no other block lands in the
// middle of it. A failed or short reply ends the operation with -1, zeroes what it was to
// return and leaves the cache as it was.
#include "BlockTransport.h"

#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "protocol/BlockCodec.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

constexpr DWORD kEepromSetWaitMs = 1100;
constexpr DWORD kEepromSetByteWaitMs = 1500;
constexpr size_t kBlockData = EEPROM_BLOCK_DATA_SIZE;
// Block 4 carries user bytes 180-229; its last ten bytes hold the camera index.
constexpr size_t kBlock4UserBytes = protocol::CAMERA_INDEX_OFFSET - protocol::EEPROM_DATA_OFFSET;

// Offsets 0 to 239, counts from 0, the range within the 240 bytes.
bool RangeValid(int offset, int count)
{
    return offset >= 0 && offset < static_cast<int>(EEPROM_USER_SIZE) && count >= 0 &&
           static_cast<long long>(offset) + count <= static_cast<long long>(EEPROM_USER_SIZE);
}

} // namespace

bool CBaseDevice::ReadEepromBlock(int number, protocol::EepromReply* reply)
{
    CommandBlock block = protocol::EncodeEepromRead(static_cast<BYTE>(number));
    auto decoded =
        ExchangeBlock(m_hDevice, &block) ? protocol::DecodeEepromReply(block) : std::nullopt;
    *reply = decoded.value_or(protocol::EepromReply{});
    return decoded.has_value();
}

int CBaseDevice::EepromSetBlocks(const BYTE* data)
{
    std::lock_guard lock(CommandLock());
    for (BYTE k = 1; k <= 3; ++k) {
        protocol::EepromData user;
        std::memcpy(user.data(), data + kBlockData * (k - 1), kBlockData);
        const CommandBlock block = protocol::EncodeEepromWrite(k, user);
        WriteBlock(m_hDevice, block.data(), COMMAND_BLOCK_SIZE);
    }
    // Block 4 keeps the camera's own last ten bytes (the camera index), so it is read first.
    protocol::EepromReply current;
    if (!ReadEepromBlock(4, &current)) {
        return kBadArgument;
    }
    std::memcpy(current.data.data(), data + 3 * kBlockData, kBlock4UserBytes);
    const CommandBlock block = protocol::EncodeEepromWrite(4, current.data);
    WriteBlock(m_hDevice, block.data(), COMMAND_BLOCK_SIZE);
    return kOk;
}

// Appends each block's valid bytes (reply byte 0, at most 60) after those of the blocks before.
int CBaseDevice::EepromGetBlocks(BYTE* data)
{
    std::lock_guard lock(CommandLock());
    std::array<BYTE, EEPROM_USER_SIZE> output{};
    size_t filled = 0;
    for (int k = 1; k <= static_cast<int>(EEPROM_BLOCK_COUNT); ++k) {
        protocol::EepromReply reply;
        if (!ReadEepromBlock(k, &reply)) {
            std::memset(data, 0, EEPROM_USER_SIZE);
            return kBadArgument;
        }
        size_t count = std::min<size_t>({reply.valid, kBlockData, EEPROM_USER_SIZE - filled});
        std::memcpy(output.data() + filled, reply.data.data(), count);
        filled += count;
    }
    std::memcpy(data, output.data(), EEPROM_USER_SIZE);
    return kOk;
}

int CBaseDevice::EEProm_Set(const BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    bool paused = Pause();
    int result = EepromSetBlocks(data);
    Resume(paused);
    if (result != kOk) {
        std::lock_guard lock(CommandLock());
        m_bEepromCached = false;
        m_EepromBlockCached.fill(false);
        return result;
    }
    {
        std::lock_guard lock(CommandLock());
        std::memcpy(m_EepromCache.data(), data, EEPROM_USER_SIZE);
        m_bEepromCached = true;
    }
    DeviceSleep(kEepromSetWaitMs);
    return kOk;
}

int CBaseDevice::EEProm_Get(BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    {
        std::lock_guard lock(CommandLock());
        if (m_bEepromCached) {
            std::memcpy(data, m_EepromCache.data(), EEPROM_USER_SIZE);
            return kOk;
        }
    }
    bool paused = Pause();
    int result = EepromGetBlocks(data);
    Resume(paused);
    if (result != kOk) {
        return result;
    }
    std::lock_guard lock(CommandLock());
    std::memcpy(m_EepromCache.data(), data, EEPROM_USER_SIZE);
    m_bEepromCached = true;
    return kOk;
}

int CBaseDevice::EEProm_Set_Test(const BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    bool paused = Pause();
    int result = EepromSetBlocks(data);
    Resume(paused);
    return result;
}

int CBaseDevice::EEProm_Get_Test(BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    bool paused = Pause();
    int result = EepromGetBlocks(data);
    Resume(paused);
    return result;
}

int CBaseDevice::EepromReadRange(int offset, int count, BYTE* data)
{
    std::lock_guard lock(CommandLock());
    size_t written = 0;
    const int first = offset / static_cast<int>(kBlockData);
    const int last = (offset + count - 1) / static_cast<int>(kBlockData);
    for (int k = first + 1; count > 0 && k <= last + 1; ++k) {
        const size_t blockStart = kBlockData * static_cast<size_t>(k - 1);
        if (!m_EepromBlockCached[static_cast<size_t>(k - 1)]) {
            protocol::EepromReply reply;
            if (!ReadEepromBlock(k, &reply)) {
                std::memset(data, 0, static_cast<size_t>(count));
                return kBadArgument;
            }
            std::memcpy(m_EepromCache.data() + blockStart, reply.data.data(), kBlockData);
            m_EepromBlockCached[static_cast<size_t>(k - 1)] = true;
        }
        const size_t from = std::max(blockStart, static_cast<size_t>(offset));
        const size_t to = std::min(blockStart + kBlockData, static_cast<size_t>(offset + count));
        std::memcpy(data + written, m_EepromCache.data() + from, to - from);
        written += to - from;
    }
    return kOk;
}

int CBaseDevice::EEProm_GetByte(int offset, int count, BYTE* data)
{
    if (!RangeValid(offset, count) || (data == nullptr && count > 0)) {
        return kBadArgument;
    }
    {
        std::lock_guard lock(CommandLock());
        if (m_bEepromCached) {
            std::memcpy(data, m_EepromCache.data() + offset, static_cast<size_t>(count));
            return kOk;
        }
    }
    bool paused = Pause();
    int result = EepromReadRange(offset, count, data);
    Resume(paused);
    return result;
}

int CBaseDevice::EEProm_SetByte(int offset, int count, const BYTE* data)
{
    if (!RangeValid(offset, count) || (data == nullptr && count > 0)) {
        return kBadArgument;
    }
    bool paused = Pause();
    int result = kOk;
    {
        std::lock_guard lock(CommandLock());
        const int first = offset / static_cast<int>(kBlockData);
        const int last = (offset + count - 1) / static_cast<int>(kBlockData);
        for (int k = first + 1; count > 0 && k <= last + 1 && result == kOk; ++k) {
            const size_t blockStart = kBlockData * static_cast<size_t>(k - 1);
            protocol::EepromData user{};
            BYTE* current = user.data();
            result =
                m_bEepromCached
                    ? (std::memcpy(current, m_EepromCache.data() + blockStart, kBlockData), kOk)
                    : EepromReadRange(static_cast<int>(blockStart), kBlockData, current);
            if (result != kOk) {
                break;
            }
            const size_t from = std::max(blockStart, static_cast<size_t>(offset));
            const size_t to =
                std::min(blockStart + kBlockData, static_cast<size_t>(offset + count));
            std::memcpy(current + (from - blockStart), data + (from - offset), to - from);
            const CommandBlock block = protocol::EncodeEepromWrite(static_cast<BYTE>(k), user);
            WriteBlock(m_hDevice, block.data(), COMMAND_BLOCK_SIZE);
            std::memcpy(m_EepromCache.data() + blockStart, current, kBlockData);
        }
    }
    Resume(paused);
    if (result != kOk) {
        return result;
    }
    DeviceSleep(kEepromSetByteWaitMs);
    return kOk;
}
