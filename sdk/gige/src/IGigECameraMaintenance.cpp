// IGigECamera: servicing the camera itself: the FPGA configuration from a file, the 64-byte
// EEPROM block and the 16-byte serial number. Both blocks travel as 32-bit words in the order
// of their bytes; sixteen WRITEREG pairs to one address carry a whole block.
#include "IGigECamera.h"

#include "CNIC.h"

#include "gigenet/ByteOrder.h"

#include "core/StringConv.h"
#include "win32/handle.h"
#include "win32/sync.h"
#include "win32/thread.h"

#include <arpa/inet.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace netlynx {

namespace {

constexpr DWORD kRegEeprom = 0xF0007400;
constexpr DWORD kRegSerial = 0xF0007500;
constexpr int kEepromBytes = 64;
constexpr int kSerialBytes = 16;
constexpr int kBlockPairs = 16;
constexpr DWORD kShortHeaderDevice = 0x2000D3;
constexpr long kShortHeader = 149;
constexpr long kLongHeader = 164;
constexpr DWORD kConfigurationBytes = 0x180000;
constexpr size_t kChunkBytes = 512;
constexpr int kChunkAttempts = 4;
constexpr const wchar_t* kDefaultFirmwareFile = L"output_file.jic";

BYTE ReverseBits(BYTE value)
{
    value = static_cast<BYTE>((value & 0xF0) >> 4 | (value & 0x0F) << 4);
    value = static_cast<BYTE>((value & 0xCC) >> 2 | (value & 0x33) << 2);
    return static_cast<BYTE>((value & 0xAA) >> 1 | (value & 0x55) << 1);
}

} // namespace

int IGigECamera::UpdateDeviceProgram(int flag, LPCWSTR fileName, DWORD deviceId)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (m_streaming) {
        return kStreaming;
    }
    if (flag == 0) {
        m_firmwareRunning = false;
        return kOk;
    }
    if (m_firmwareRunning) {
        return kOk;
    }
    if (m_firmwareThread != nullptr) {
        WaitForSingleObject(m_firmwareThread, INFINITE);
        CloseHandle(m_firmwareThread);
        m_firmwareThread = nullptr;
    }
    m_firmwareFile =
        std::wstring(fileName != nullptr ? fileName : kDefaultFirmwareFile).substr(0, 511);
    m_firmwareDeviceId = deviceId;
    m_firmwareRunning = true;
    m_firmwareThread = CreateThread(nullptr, 0, &IGigECamera::FirmwareThreadProc, this, 0, nullptr);
    if (m_firmwareThread == nullptr) {
        m_firmwareRunning = false;
    }
    return kOk;
}

DWORD WINAPI IGigECamera::FirmwareThreadProc(LPVOID self)
{
    return static_cast<DWORD>(static_cast<IGigECamera*>(self)->UpdateProgramThread());
}

// Sends the configuration after the file's header in 512-byte chunks, each byte's bits
// reversed, with WRITEMEM at its offset; four attempts per chunk. Every chunk is reported to
// the frame callback as (offset reached, result of its last attempt, user). The update ends at
// the end of the file (0), after 1.5 MB (0), on a chunk that fails four times (37), when it is
// stopped (0), or at once without the file (3); the running flag clears with it.
int IGigECamera::UpdateProgramThread()
{
    const long header = m_firmwareDeviceId == kShortHeaderDevice ? kShortHeader : kLongHeader;
    std::FILE* file = std::fopen(platform::core::WideToUtf8(m_firmwareFile).c_str(), "rb");
    if (file == nullptr) {
        m_firmwareRunning = false;
        return kNoFirmwareFile;
    }
    int result = kOk;
    if (std::fseek(file, header, SEEK_SET) == 0) {
        DWORD offset = 0;
        std::array<BYTE, kChunkBytes> chunk{};
        while (m_firmwareRunning && offset < kConfigurationBytes) {
            const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
            if (got == 0) {
                break;
            }
            for (size_t i = 0; i < got; ++i) {
                chunk[i] = ReverseBits(chunk[i]);
            }
            int attempt = kFailed;
            for (int n = 0; n < kChunkAttempts && m_firmwareRunning && attempt != kOk; ++n) {
                attempt = m_adapter->WriteMemory(m_addressing, htonl(offset), chunk.data(),
                                                 static_cast<int>(got), FirmwareWriteClass());
            }
            offset += static_cast<DWORD>(got);
            const Callbacks callbacks = CallbackSnapshot();
            if (callbacks.frame != nullptr) {
                callbacks.frame(
                    reinterpret_cast<const unsigned char*>(static_cast<uintptr_t>(offset)),
                    reinterpret_cast<const GigEFrameInfo*>(static_cast<intptr_t>(attempt)),
                    callbacks.frameUser);
            }
            if (attempt != kOk) {
                result = kFirmwareChunkFailed;
                break;
            }
        }
    }
    std::fclose(file);
    m_firmwareRunning = false;
    return result;
}

// Sixteen WRITEREG pairs to one address, carrying byteCount bytes in order and zeros after.
int IGigECamera::WriteBlock(DWORD address, const BYTE* bytes, int byteCount)
{
    std::array<DWORD, kBlockPairs> addresses{};
    std::array<DWORD, kBlockPairs> values{};
    addresses.fill(address);
    for (int i = 0; i < byteCount / 4; ++i) {
        values[i] = gigenet::LoadBe32(bytes + 4 * i);
    }
    return WriteRegs(addresses.data(), values.data(), kBlockPairs);
}

// A block read of byteCount bytes, in the order the camera sent them; zeros when it fails.
int IGigECamera::ReadBlockBytes(DWORD address, BYTE* bytes, int byteCount)
{
    std::array<DWORD, kBlockPairs> words{};
    const int result =
        m_adapter->ReadBlock(m_addressing, htonl(address), words.data(), byteCount / 4);
    for (int i = 0; i < byteCount / 4; ++i) {
        gigenet::StoreBe32(bytes + 4 * i, words[i]);
    }
    return result;
}

int IGigECamera::EEProm_Set(const BYTE* block)
{
    if (block == nullptr) {
        return kOutOfRange;
    }
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    return WriteBlock(kRegEeprom, block, kEepromBytes);
}

int IGigECamera::EEProm_Get(BYTE* block)
{
    if (block == nullptr) {
        return kOutOfRange;
    }
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    return ReadBlockBytes(kRegEeprom, block, kEepromBytes);
}

namespace {

bool InsideEeprom(int offset, int count, const BYTE* bytes)
{
    return bytes != nullptr && offset >= 0 && count >= 0 && count <= kEepromBytes &&
           offset <= kEepromBytes - count;
}

} // namespace

// Part of the EEPROM block: the block is read, changed and written back; nothing is written
// when the read fails.
int IGigECamera::EEProm_SetByte(int offset, int count, const BYTE* bytes)
{
    if (!InsideEeprom(offset, count, bytes)) {
        return kOutOfRange;
    }
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    std::array<BYTE, kEepromBytes> block{};
    if (ReadBlockBytes(kRegEeprom, block.data(), kEepromBytes) != kOk) {
        return kFailed;
    }
    std::memcpy(block.data() + offset, bytes, static_cast<size_t>(count));
    return WriteBlock(kRegEeprom, block.data(), kEepromBytes);
}

int IGigECamera::EEProm_GetByte(int offset, int count, BYTE* bytes)
{
    if (!InsideEeprom(offset, count, bytes)) {
        return kOutOfRange;
    }
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    std::array<BYTE, kEepromBytes> block{};
    const int result = ReadBlockBytes(kRegEeprom, block.data(), kEepromBytes);
    std::memcpy(bytes, block.data() + offset, static_cast<size_t>(count));
    return result;
}

int IGigECamera::SetSerialNumber(const BYTE* serial)
{
    if (serial == nullptr) {
        return kOutOfRange;
    }
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    return WriteBlock(kRegSerial, serial, kSerialBytes);
}

int IGigECamera::GetSerialNumber(BYTE* serial)
{
    if (serial == nullptr) {
        return kOutOfRange;
    }
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    if (ReadBlockBytes(kRegSerial, serial, kSerialBytes) == kOk) {
        return kOk;
    }
    return ReadBlockBytes(kRegSerial, serial, kSerialBytes);
}

} // namespace netlynx
