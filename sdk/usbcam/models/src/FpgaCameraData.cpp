// CQM300C_FPGA: the camera data block with its 40-byte user block and the camera index in its
// last ten bytes, the identity block, the trigger commands and the gain range.
//
// A read that fails or comes back short reports -1 with the caller's output zeroed. A write
// that must read the block first (to keep the bytes it does not change) writes nothing when that
// read fails, so the camera index is never overwritten with zeros.
#include "models/CQM300C_FPGA.h"

#include "device/DeviceHooks.h"
#include "device/DeviceInterfaces.h"

#include "win32/handle.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Reads and writes the camera's data and identity blocks and sends its trigger settings. The
// camera takes the data block as a whole, so a partial change fetches the present bytes, patches
// them and writes the result. User bytes are served from m_UserCopy while it is current;
// m_bUserStale, guarded by the command lock, sends the next read to the camera. Most transfers are
// bracketed by Pause and Resume, and the waits after a write follow once the stream may run again.
constexpr DWORD kUserWriteSettleMs = 1100;
constexpr DWORD kUserByteSettleMs = 1500;
constexpr DWORD kIndexSettleMs = 1100;
constexpr size_t kVersionChars = 8;
constexpr size_t kUserCallerBytes = 30;
constexpr BYTE kTriggerSourceBit = 0x40;
constexpr BYTE kCustomIoBit = 0x80;

// The sum is formed in 64 bits, so a large offset and count cannot wrap into range. With 40 user
// bytes, offset 35 with count 5 passes and count 6 fails.
bool ValidRange(int offset, int count)
{
    return offset >= 0 && count >= 0 &&
           static_cast<long long>(offset) + count <=
               static_cast<long long>(protocol::FPGA_USER_SIZE);
}

// Writes one character per half byte, high half first, so 0x20 becomes "20". Exactly eight
// characters are written, with no terminating zero.
void VersionCharacters(const BYTE bytes[4], char* version)
{
    for (size_t i = 0; i < 4; ++i) {
        version[2 * i] = static_cast<char>('0' + (bytes[i] >> 4));
        version[2 * i + 1] = static_cast<char>('0' + (bytes[i] & 0x0F));
    }
}

} // namespace

bool CQM300C_FPGA::ReadDataBlock(protocol::Block* block)
{
    return SendCommand(kSendAndRead, protocol::kFpgaDataRead, 0, block->data(),
                       static_cast<int>(block->size())) != 0;
}

// The block is taken by value, so the command code in byte 0 does not reach the caller's block,
// which EEProm_Set still uses afterwards.
void CQM300C_FPGA::WriteDataBlock(protocol::Block block)
{
    block[0] = protocol::kFpgaDataWrite;
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
}

// Replaces the whole copy and marks it current under one lock, so no reader sees the flag cleared
// over old bytes.
void CQM300C_FPGA::StoreUserCopy(const BYTE* bytes)
{
    std::lock_guard lock(CommandLock());
    std::memcpy(m_UserCopy.data(), bytes, m_UserCopy.size());
    m_bUserStale = false;
}

int CQM300C_FPGA::EEProm_Set(const BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    protocol::Block block{};
    // Every return after Pause has to pass through Resume, this failure included.
    if (!ReadDataBlock(&block)) {
        Resume(paused);
        return kBadArgument;
    }
    // Only the first 30 bytes of data are read, so the caller's buffer may be shorter than the
    // full user block.
    std::memcpy(block.data() + protocol::FPGA_USER_OFFSET, data, kUserCallerBytes);
    WriteDataBlock(block);
    Resume(paused);
    // The camera keeps the caller's first 30 bytes and its own last ten (the camera index).
    StoreUserCopy(block.data() + protocol::FPGA_USER_OFFSET);
    // The calling thread waits 1100 ms here, after the stream has been resumed.
    DeviceSleep(kUserWriteSettleMs);
    return kOk;
}

int CQM300C_FPGA::EEProm_Get(BYTE* data)
{
    // The caller's buffer must hold the whole user block, including the camera index at its end.
    return EEProm_GetByte(0, static_cast<int>(protocol::FPGA_USER_SIZE), data);
}

int CQM300C_FPGA::EEProm_SetByte(int offset, int count, const BYTE* data)
{
    // Stricter than EEProm_GetByte: an offset of 40 is refused here even with a count of 0.
    if (!ValidRange(offset, count) || offset >= static_cast<int>(protocol::FPGA_USER_SIZE)) {
        return kNotSupported;
    }
    if (data == nullptr && count > 0) {
        return kBadArgument;
    }
    const bool paused = Pause();
    protocol::Block block{};
    // Goes through the copy, so the camera is read only when the copy is stale. The user bytes
    // outside the given range keep their values this way.
    if (EEProm_GetByte(0, static_cast<int>(protocol::FPGA_USER_SIZE),
                       block.data() + protocol::FPGA_USER_OFFSET) != kOk) {
        Resume(paused);
        return kBadArgument;
    }
    std::memcpy(block.data() + protocol::FPGA_USER_OFFSET + offset, data,
                static_cast<size_t>(count));
    WriteDataBlock(block);
    Resume(paused);
    {
        std::lock_guard lock(CommandLock());
        // Updating the changed range is enough, because the read above either found the copy
        // current or refreshed it.
        std::memcpy(m_UserCopy.data() + offset, data, static_cast<size_t>(count));
    }
    DeviceSleep(kUserByteSettleMs);
    return kOk;
}

int CQM300C_FPGA::EEProm_GetByte(int offset, int count, BYTE* data)
{
    if (!ValidRange(offset, count)) {
        return kNotSupported;
    }
    if (data == nullptr) {
        return count == 0 ? kOk : kBadArgument;
    }
    {
        // A current copy answers without touching the stream or the camera. The lock is released
        // before the slower path pauses the stream.
        std::lock_guard lock(CommandLock());
        if (!m_bUserStale) {
            std::memcpy(data, m_UserCopy.data() + offset, static_cast<size_t>(count));
            return kOk;
        }
    }
    const bool paused = Pause();
    protocol::Block block{};
    const bool read = ReadDataBlock(&block);
    // A failed read leaves the copy stale, so the next call tries the camera again.
    if (read) {
        StoreUserCopy(block.data() + protocol::FPGA_USER_OFFSET);
    }
    std::memcpy(data, block.data() + protocol::FPGA_USER_OFFSET + offset,
                static_cast<size_t>(count));
    Resume(paused);
    return read ? kOk : kBadArgument;
}

int CQM300C_FPGA::EEProm_Set_Test(const BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    // Pauses only while capturing. Otherwise paused is false and Resume has nothing to undo.
    const bool paused = m_bCapturing && Pause();
    protocol::Block block{};
    // Unlike EEProm_Set, this takes all 40 bytes from the caller and reads nothing first.
    std::memcpy(block.data() + protocol::FPGA_USER_OFFSET, data, protocol::FPGA_USER_SIZE);
    WriteDataBlock(block);
    Resume(paused);
    // The write replaced the camera index too: the copy no longer tells what the camera holds.
    std::lock_guard lock(CommandLock());
    m_bUserStale = true;
    return kOk;
}

int CQM300C_FPGA::EEProm_Get_Test(BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    const bool paused = m_bCapturing && Pause();
    protocol::Block block{};
    // Reads the camera directly and leaves the copy and its stale flag as they were.
    const bool read = ReadDataBlock(&block);
    Resume(paused);
    std::memcpy(data, block.data() + protocol::FPGA_USER_OFFSET, protocol::FPGA_USER_SIZE);
    return read ? kOk : kBadArgument;
}

int CQM300C_FPGA::SetCameraIndex(int index)
{
    protocol::Block block{};
    if (!ReadDataBlock(&block)) {
        return kBadArgument;
    }
    // The index is stored as several one-byte copies, from which InitCameraCount takes the
    // majority. Only the low byte survives, so 257 is stored as 1.
    std::fill_n(block.data() + protocol::FPGA_INDEX_OFFSET, protocol::FPGA_INDEX_COPIES,
                static_cast<uint8_t>(index));
    WriteDataBlock(block);
    {
        std::lock_guard lock(CommandLock());
        // The index lies inside the user block, so the copy is out of date after this write.
        m_bUserStale = true;
    }
    DeviceSleep(kIndexSettleMs);
    return kOk;
}

// Counts the connected cameras and returns the stored index of the one at a position that starts
// at 1. The device is opened just for this read and closed again. A result of 0 covers several
// cases: a camera already open, a position out of range, a failed open or an unreadable block. The
// interface count is updated in all of them.
int CQM300C_FPGA::InitCameraCount(int position)
{
    auto list = ListCameraInterfaces();
    if (!list) {
        return kDeviceListUnreadable;
    }
    m_nInterfaceCount = static_cast<int>(list->size());
    if (m_hDevice != nullptr || position < 1 || position > m_nInterfaceCount) {
        return 0;
    }
    const CameraInterface& found = (*list)[static_cast<size_t>(position) - 1];
    HANDLE device = OpenCameraInterface(found.path);
    if (device == INVALID_HANDLE_VALUE) {
        return 0;
    }
    m_strInstanceId = found.instanceId;
    {
        std::lock_guard lock(CommandLock());
        // ReadDataBlock takes no handle, so the new one has to be stored in m_hDevice before the
        // read.
        m_hDevice = device;
    }
    m_bLost = FALSE;
    protocol::Block block{};
    const int index = ReadDataBlock(&block) ? protocol::MajorityFpgaIndex(block) : 0;
    // Only the handle opened here is closed.
    std::lock_guard lock(CommandLock());
    CloseHandle(m_hDevice);
    m_hDevice = nullptr;
    return index;
}

bool CQM300C_FPGA::ReadIdentity(protocol::Block* block)
{
    return SendCommand(kSendAndRead, protocol::kFpgaIdentity, 0, block->data(),
                       static_cast<int>(block->size())) != 0;
}

int CQM300C_FPGA::GetSerialNumber(BYTE* serial)
{
    if (serial == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    protocol::Block reply{};
    const bool read = ReadIdentity(&reply);
    Resume(paused);
    // The identity mark in the reply tells which of two layouts the camera uses, and so where its
    // serial number lies.
    const bool marked =
        std::equal(protocol::kFpgaIdentityMark.begin(), protocol::kFpgaIdentityMark.end(),
                   reply.begin() + protocol::FPGA_IDENTITY_MARK_OFFSET);
    const size_t at = marked ? protocol::FPGA_SERIAL_NEW_OFFSET : protocol::FPGA_SERIAL_OLD_OFFSET;
    std::memcpy(serial, reply.data() + at, protocol::FPGA_SERIAL_SIZE);
    return read ? kOk : kBadArgument;
}

int CQM300C_FPGA::SetSerialNumber(const BYTE* serial)
{
    if (serial == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    protocol::Block block{};
    block[0] = protocol::kFpgaWriteSerial;
    std::memcpy(block.data() + protocol::FPGA_SERIAL_OLD_OFFSET, serial,
                protocol::FPGA_SERIAL_SIZE);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    Resume(paused);
    return kOk;
}

int CQM300C_FPGA::GetDeviceVertion(char* version)
{
    if (version == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    protocol::Block reply{};
    const bool read = ReadIdentity(&reply);
    Resume(paused);
    // On failure the caller gets eight zero bytes, not characters made from an unread reply.
    if (!read) {
        std::memset(version, 0, kVersionChars);
        return kBadArgument;
    }
    BYTE bytes[4];
    for (size_t i = 0; i < 4; ++i) {
        // From variant 1 on, the four version bytes lie side by side; for lower variants a table
        // gives the place of each.
        bytes[i] = m_nVariant >= 1 ? reply[protocol::FPGA_VERSION_OFFSET + i]
                                   : reply[protocol::kFpgaVersionBytesSubType0[i]];
    }
    VersionCharacters(bytes, version);
    // A version is expected to begin with "20". A first byte of 0x19 gives "19", so the characters
    // are taken again from the fallback place.
    if (version[0] != '2' || version[1] != '0') {
        VersionCharacters(reply.data() + protocol::FPGA_VERSION_FALLBACK_OFFSET, version);
    }
    return kOk;
}

int CQM300C_FPGA::SetFlagBit(BYTE bit, int value)
{
    std::lock_guard lock(CommandLock());
    // Emptied first, so that registers queued earlier are not in the list when the settings are
    // applied.
    ClearList();
    // Only the low byte of the value counts, so 256 clears the bit just as 0 does.
    if ((value & 0xFF) != 0) {
        m_CapInfo.Control |= bit;
    } else {
        m_CapInfo.Control &= static_cast<BYTE>(~bit);
    }
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CQM300C_FPGA::SetTriggerSource(int value)
{
    return SetFlagBit(kTriggerSourceBit, value);
}

int CQM300C_FPGA::SetCustomIO(int value)
{
    return SetFlagBit(kCustomIoBit, value);
}

// units x clocks as the camera's u32, the units limited first so that the product fits.
int CQM300C_FPGA::SendWord(uint8_t code, long long units, uint32_t clocks)
{
    // clocks must not be zero. With 1000 clocks the limit is 4294967 units, and the product
    // 4294967000 still fits 32 bits. Negative units become 0.
    const long long limited = std::clamp<long long>(units, 0, UINT32_MAX / clocks);
    const bool paused = Pause();
    protocol::Block block = protocol::EncodeFpgaWord(code, static_cast<uint32_t>(limited) * clocks);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    Resume(paused);
    return kOk;
}

int CQM300C_FPGA::SetTriggerDelayTime(int value)
{
    // A negative delay is not refused; SendWord turns it into 0.
    return SendWord(protocol::kFpgaTriggerDelay, value, kDelayClocks);
}

int CQM300C_FPGA::SetTriggerSourceTime(int value)
{
    return SendWord(protocol::kFpgaTriggerSourceTime, value, kSourceTimeClocks);
}

void CQM300C_FPGA::SwitchGainRange(int newMode, int previousMode)
{
    if (newMode == 1 && previousMode != 1) {
        m_ColorTone.AdjustContrast(2);
        WriteColorGains();
    } else if (newMode != 1 && previousMode == 1) {
        // The uniform gains are queued before the settings are applied, under the same lock. The
        // contrast step of -2 undoes the +2 made on entering mode 1.
        std::lock_guard lock(CommandLock());
        QueueUniformGains();
        m_ColorTone.AdjustContrast(-2);
        ApplyCaptureSettings(m_CapInfo);
    }
}
