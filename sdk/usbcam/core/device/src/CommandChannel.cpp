// CBaseDevice: the command channel (SendCommand, ControlStream) and the small services built
// directly on command blocks: data block, registers, raw blocks, IO lines, serial number,
// versions and the sensor restart.
//
// Control template (kind 0x3C): 0 kind, 2 control code, 3 argument, 4-7 u32 1, 16-63 settings
// image with the run state at 40. Codes: 1 read IO (reply byte 3), 2 write IO (byte 3),
// 3 camera information (reply 4-19 serial number, 32-35 firmware version in BCD), 4 write serial
// number (bytes 16-31), 14 apply settings and run state.
//
// Every change of the template and every send-and-read pair runs under the command lock, so a
// reply always belongs to the request that asked for it. A reply that is missing or shorter
// than its block fails the service: its output is zeroed and it returns -1.
#include "BlockTransport.h"

#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "pixusb/PixusbIoctl.h"

#include "win32/dialog.h"
#include "win32/error.h"
#include "win32/ioapiset.h"

#include <cstring>

using namespace pixlynx::device;

namespace {

constexpr size_t CODE_OFFSET = 2;
constexpr size_t ARGUMENT_OFFSET = 3;
constexpr size_t RUN_STATE_OFFSET = 40;
constexpr size_t SERIAL_WRITE_OFFSET = 16;
constexpr size_t SERIAL_READ_OFFSET = 4;
constexpr size_t FIRMWARE_VERSION_OFFSET = 32;
constexpr size_t DATA_BLOCK_BYTES = 63; // bytes 1-63 of a data block
constexpr int kNoChange = 255;
constexpr BYTE kRunStream = 14;
constexpr BYTE kRunStop = 254;
constexpr BYTE kCodeReadIo = 1;
constexpr BYTE kCodeWriteIo = 2;
constexpr BYTE kCodeInformation = 3;
constexpr BYTE kCodeWriteSerial = 4;
constexpr BYTE kCodeApply = 14;

int SlotCount(long long pixels)
{
    if (pixels < 524288) {
        return 35;
    }
    if (pixels < 1048576) {
        return 10;
    }
    if (pixels < 2097152) {
        return 7;
    }
    return 5;
}

} // namespace

int CBaseDevice::SendCommand(int type, int runState, int code, BYTE* buffer, int size)
{
    std::lock_guard lock(CommandLock());
    if (runState != kNoChange) {
        m_Template[RUN_STATE_OFFSET] = static_cast<BYTE>(runState);
    }
    if (code != kNoChange) {
        m_Template[CODE_OFFSET] = static_cast<BYTE>(code);
    }
    if (type == 3) {
        if (buffer == nullptr || size < 1) {
            return 0;
        }
        const bool own = code == kNoChange;
        if (!WriteBlock(m_hDevice, own ? buffer : m_Template.data(),
                        own ? static_cast<DWORD>(size) : COMMAND_BLOCK_SIZE)) {
            std::memset(buffer, 0, static_cast<size_t>(size));
            return 0;
        }
        DWORD received = 0;
        bool read = ReadReply(m_hDevice, buffer, static_cast<DWORD>(size), &received);
        return read && received == static_cast<DWORD>(size) ? 1 : 0;
    }
    if (type == 4) {
        if (buffer == nullptr || size < 1) {
            return WriteBlock(m_hDevice, m_Template.data(), COMMAND_BLOCK_SIZE) ? 1 : 0;
        }
        return WriteBlock(m_hDevice, buffer, static_cast<DWORD>(size)) ? 1 : 0;
    }
    return type - 4;
}

DWORD CBaseDevice::ControlStream(int kind, int value, int a, int b)
{
    if (kind == 1 && value == 1) {
        FitRingToOutput();
    }
    SetLastError(ERROR_SUCCESS);
    DWORD bytes = 0;
    if (kind == 1) {
        PixusbStreamRequest request{};
        request.mode = static_cast<UINT32>(value);
        request.lineBytes = static_cast<UINT32>(m_nOutWidth * m_nBitsPerSample / 8);
        request.lines = static_cast<UINT32>(m_nOutHeight);
        request.bitsPerPixel = static_cast<UINT32>(m_nBitsPerSample);
        request.waitMode = static_cast<UINT32>(a);
        ::DeviceIoControl(m_hDevice, IOCTL_PIXUSB_STREAM, &request, sizeof(request), nullptr, 0,
                          &bytes, nullptr);
    } else if (kind == 2) {
        PixusbRingRequest request{};
        request.operation = static_cast<UINT32>(value);
        request.slotBytes =
            static_cast<UINT32>(static_cast<long long>(m_nBitsPerSample / 8) * (b + 2) * a);
        request.slotCount = static_cast<UINT32>(SlotCount(static_cast<long long>(a) * b));
        const bool done = ::DeviceIoControl(m_hDevice, IOCTL_PIXUSB_FRAME_RING, &request,
                                            sizeof(request), nullptr, 0, &bytes, nullptr);
        // A failed allocation leaves no ring; a refused free leaves the ring as it was.
        if (value == 1 || (value == 2 && done)) {
            m_nRingWidth = value == 1 && done ? a : 0;
            m_nRingHeight = value == 1 && done ? b : 0;
        }
    }
    return GetLastError();
}

// The driver keeps ten 512 KB reads aimed ahead of the frame it completes, and the slot count
// is chosen for the frame size so that those reads find free slots. In a ring allocated for a
// larger frame (at open the ring is allocated for the sensor maximum) small frames run out of
// slots: the driver aims several reads at the last free slot and withholds every frame
// completed there while further reads are aimed at it. So with ring-at-current-size, every
// stream start finds the ring allocated for the output size.
void CBaseDevice::FitRingToOutput()
{
    if (!m_bRingAtCurrentSize || m_nOutWidth <= 0 || m_nOutHeight <= 0) {
        return;
    }
    const int height = m_nDeviceType == 21 ? m_nMaxHeight : m_nOutHeight;
    if (m_nRingWidth == m_nOutWidth && (m_nRingHeight == m_nOutHeight || m_nRingHeight == height)) {
        return;
    }
    ControlStream(2, 2, m_nRingWidth, m_nRingHeight);
    ControlStream(2, 1, m_nOutWidth, height);
}

CommandBlock CBaseDevice::Template() const
{
    std::lock_guard lock(const_cast<CBaseDevice*>(this)->CommandLock());
    return m_Template;
}

bool CBaseDevice::SendBlock(const BYTE* data, DWORD size)
{
    return WriteBlock(m_hDevice, data, size);
}

bool CBaseDevice::Exchange(CommandBlock* block)
{
    std::lock_guard lock(CommandLock());
    return ExchangeBlock(m_hDevice, block);
}

bool CBaseDevice::ExchangeTemplate(int code, CommandBlock* reply)
{
    std::lock_guard lock(CommandLock());
    m_Template[CODE_OFFSET] = static_cast<BYTE>(code);
    *reply = m_Template;
    return ExchangeBlock(m_hDevice, reply);
}

int CBaseDevice::ReadDataFromDevice(BYTE* buffer, int offset, int count)
{
    if (buffer == nullptr || offset < 0 || count < 0 ||
        static_cast<long long>(offset) + count > static_cast<long long>(DATA_BLOCK_BYTES)) {
        return kBadArgument;
    }
    CommandBlock block{};
    block[0] = BLOCK_KIND_DATA_READ;
    if (!Exchange(&block)) {
        std::memset(buffer, 0, static_cast<size_t>(count));
        return kBadArgument;
    }
    std::memcpy(buffer, block.data() + 1 + offset, static_cast<size_t>(count));
    return kOk;
}

int CBaseDevice::WriteDataToDevice(const BYTE* data, int offset, int count)
{
    if (data == nullptr || offset < 0 || count < 0 ||
        static_cast<long long>(offset) + count > static_cast<long long>(DATA_BLOCK_BYTES)) {
        return kBadArgument;
    }
    std::lock_guard lock(CommandLock());
    CommandBlock block{};
    block[0] = BLOCK_KIND_DATA_READ;
    // Without the camera's current block the untouched bytes would be overwritten with zeros.
    if (!ExchangeBlock(m_hDevice, &block)) {
        return kBadArgument;
    }
    std::memcpy(block.data() + 1 + offset, data, static_cast<size_t>(count));
    block[0] = BLOCK_KIND_DATA_WRITE;
    WriteBlock(m_hDevice, block.data(), COMMAND_BLOCK_SIZE);
    return kOk;
}

// registers and values hold count (1 or 2) entries; the settings image has room for two pairs.
int CBaseDevice::Write_Register(const WORD* registers, const WORD* values, int count, int /*flag*/)
{
    if (registers == nullptr || values == nullptr || count < 1 || count > 2) {
        return kBadArgument;
    }
    std::lock_guard lock(CommandLock());
    // The first apply's defaults clear the register pairs; they run before the pairs are set,
    // so the writes of the opening sequence reach the camera.
    ApplyFirstDefaults();
    m_RegisterPairs = {registers[0], values[0], count > 1 ? registers[1] : WORD{0},
                       count > 1 ? values[1] : WORD{0}};
    ApplyCaptureSettings(m_CapInfo);
    m_RegisterPairs = {};
    return kOk;
}

int CBaseDevice::DeviceIoControl(const DWORD* value)
{
    if (value == nullptr) {
        return kBadArgument;
    }
    CommandBlock block{};
    block[0] = BLOCK_KIND_RAW_IO;
    std::memcpy(block.data() + 1, value, sizeof(DWORD));
    SendBlock(block.data(), COMMAND_BLOCK_SIZE);
    return kOk;
}

int CBaseDevice::SendRawBlock(const BYTE* block)
{
    if (block == nullptr) {
        return kBadArgument;
    }
    CommandBlock copy{};
    std::memcpy(copy.data(), block, copy.size());
    SendBlock(copy.data(), COMMAND_BLOCK_SIZE);
    return kOk;
}

int CBaseDevice::GetIO(BYTE* state)
{
    if (state == nullptr) {
        return kBadArgument;
    }
    CommandBlock reply{};
    if (!ExchangeTemplate(kCodeReadIo, &reply)) {
        *state = 0;
        return kBadArgument;
    }
    *state = reply[ARGUMENT_OFFSET];
    return kOk;
}

int CBaseDevice::SetIO(int value)
{
    bool mismatch = false;
    {
        std::lock_guard lock(CommandLock());
        m_Template[ARGUMENT_OFFSET] = static_cast<BYTE>(value);
        if (m_nVariant == 1) {
            CommandBlock reply{};
            bool ok = ExchangeTemplate(kCodeWriteIo, &reply);
            m_Template[ARGUMENT_OFFSET] = 0;
            mismatch = !ok || reply[ARGUMENT_OFFSET] != static_cast<BYTE>(value);
        } else {
            m_Template[CODE_OFFSET] = kCodeWriteIo;
            WriteBlock(m_hDevice, m_Template.data(), COMMAND_BLOCK_SIZE);
            m_Template[ARGUMENT_OFFSET] = 0;
        }
    }
    if (mismatch) {
        MessageBoxW(nullptr, L"Input Error!\n", L"Error", MB_OK);
    }
    return kOk;
}

int CBaseDevice::GetSerialNumber(BYTE* serial)
{
    if (serial == nullptr) {
        return kBadArgument;
    }
    CommandBlock reply{};
    bool ok = ExchangeTemplate(kCodeInformation, &reply);
    std::memcpy(serial, reply.data() + SERIAL_READ_OFFSET, SERIAL_NUMBER_SIZE);
    return ok ? kOk : kBadArgument;
}

int CBaseDevice::SetSerialNumber(const BYTE* serial)
{
    if (serial == nullptr) {
        return kBadArgument;
    }
    std::lock_guard lock(CommandLock());
    const CommandBlock kept = m_Template;
    std::memcpy(m_Template.data() + SERIAL_WRITE_OFFSET, serial, SERIAL_NUMBER_SIZE);
    m_Template[CODE_OFFSET] = kCodeWriteSerial;
    WriteBlock(m_hDevice, m_Template.data(), COMMAND_BLOCK_SIZE);
    m_Template = kept;
    return kOk;
}

int CBaseDevice::GetDeviceVertion(char* version)
{
    if (version == nullptr) {
        return kBadArgument;
    }
    bool paused = Pause();
    CommandBlock reply{};
    bool ok = ExchangeTemplate(kCodeInformation, &reply);
    Resume(paused);
    if (!ok) {
        std::memset(version, 0, 8);
        return kBadArgument;
    }
    for (size_t i = 0; i < 4; ++i) {
        BYTE value = reply[FIRMWARE_VERSION_OFFSET + i];
        version[2 * i] = static_cast<char>((value >> 4) + 0x30);
        version[2 * i + 1] = static_cast<char>((value & 0x0F) + 0x30);
    }
    return kOk;
}

int CBaseDevice::GetDriverVertion(char* version)
{
    if (version == nullptr) {
        return kBadArgument;
    }
    PixusbVersion driver{};
    DWORD bytes = 0;
    if (!::DeviceIoControl(m_hDevice, IOCTL_PIXUSB_GET_VERSION, nullptr, 0, &driver, sizeof(driver),
                           &bytes, nullptr) ||
        bytes < sizeof(driver)) {
        std::memset(version, 0, 8);
        return kBadArgument;
    }
    if (driver.major <= 10) {
        version[0] = static_cast<char>(driver.major + 0x30);
        version[1] = '.';
        version[2] = static_cast<char>(driver.minor + 0x30);
        version[3] = '.';
        version[4] = static_cast<char>(driver.build / 1000 % 10 + 0x30);
        version[5] = static_cast<char>(driver.build / 100 % 10 + 0x30);
        version[6] = static_cast<char>(driver.build / 10 % 10 + 0x30);
        version[7] = static_cast<char>(driver.build % 10 + 0x30);
    } else {
        std::memcpy(version, &driver, sizeof(driver));
    }
    return kOk;
}

int CBaseDevice::SetClearPic()
{
    SendCommand(4, kRunStop, kCodeApply, nullptr, 0);
    SendCommand(4, kRunStream, kCodeApply, nullptr, 0);
    DeviceSleep(10);
    m_bFrameReady = FALSE;
    return kOk;
}
