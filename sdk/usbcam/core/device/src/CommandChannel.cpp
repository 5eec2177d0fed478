// CBaseDevice: the command channel (SendCommand, ControlStream) and the small services built
// directly on command blocks: data block, registers, raw blocks, IO lines, serial number,
// versions and the sensor restart. Block layouts and codes: protocol/CommandBlock.h.
//
// Every change of the template and every send-and-read pair runs under the command lock, so a
// reply always belongs to the request that asked for it. A reply that is missing or shorter
// than its block fails the service: its output is zeroed and it returns -1.
#include "BlockTransport.h"
#include "DeviceQuirks.h"

#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "pixusb/PixusbIoctl.h"
#include "protocol/BlockCodec.h"

#include "win32/dialog.h"
#include "win32/error.h"
#include "win32/ioapiset.h"

#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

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
    if (runState != kKeepTemplate) {
        protocol::SetRunState(&m_Template, static_cast<BYTE>(runState));
    }
    if (code != kKeepTemplate) {
        protocol::SetControlCode(&m_Template, static_cast<BYTE>(code));
    }
    if (type == kSendAndRead) {
        if (buffer == nullptr || size < 1) {
            return 0;
        }
        const bool own = code == kKeepTemplate;
        return WriteAndRead(own ? buffer : m_Template.data(),
                            own ? static_cast<DWORD>(size) : COMMAND_BLOCK_SIZE, buffer, size);
    }
    if (type == kSendOnly) {
        if (buffer == nullptr || size < 1) {
            return WriteBlock(m_hDevice, m_Template.data(), COMMAND_BLOCK_SIZE) ? 1 : 0;
        }
        return WriteBlock(m_hDevice, buffer, static_cast<DWORD>(size)) ? 1 : 0;
    }
    return type - kSendOnly;
}

int CBaseDevice::WriteAndRead(const BYTE* data, DWORD dataSize, BYTE* reply, int size)
{
    std::lock_guard lock(CommandLock());
    if (!WriteBlock(m_hDevice, data, dataSize)) {
        std::memset(reply, 0, static_cast<size_t>(size));
        return 0;
    }
    DWORD received = 0;
    bool read = ReadReply(m_hDevice, reply, static_cast<DWORD>(size), &received);
    return read && received == static_cast<DWORD>(size) ? 1 : 0;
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
    const int height =
        HasQuirk(m_nDeviceType, Quirk::RingAtSensorHeight) ? m_nMaxHeight : m_nOutHeight;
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
    protocol::SetControlCode(&m_Template, static_cast<BYTE>(code));
    *reply = m_Template;
    return ExchangeBlock(m_hDevice, reply);
}

int CBaseDevice::ReadDataFromDevice(BYTE* buffer, int offset, int count)
{
    if (buffer == nullptr || offset < 0 || count < 0 ||
        static_cast<long long>(offset) + count > static_cast<long long>(protocol::DATA_SIZE)) {
        return kBadArgument;
    }
    CommandBlock block = protocol::EncodeDataRead();
    auto data = Exchange(&block) ? protocol::DecodeDataReply(block) : std::nullopt;
    if (!data) {
        std::memset(buffer, 0, static_cast<size_t>(count));
        return kBadArgument;
    }
    std::memcpy(buffer, data->data() + offset, static_cast<size_t>(count));
    return kOk;
}

int CBaseDevice::WriteDataToDevice(const BYTE* data, int offset, int count)
{
    if (data == nullptr || offset < 0 || count < 0 ||
        static_cast<long long>(offset) + count > static_cast<long long>(protocol::DATA_SIZE)) {
        return kBadArgument;
    }
    std::lock_guard lock(CommandLock());
    CommandBlock block = protocol::EncodeDataRead();
    // Without the camera's current block the untouched bytes would be overwritten with zeros.
    auto current =
        ExchangeBlock(m_hDevice, &block) ? protocol::DecodeDataReply(block) : std::nullopt;
    if (!current) {
        return kBadArgument;
    }
    std::memcpy(current->data() + offset, data, static_cast<size_t>(count));
    const CommandBlock write = protocol::EncodeDataWrite(*current);
    WriteBlock(m_hDevice, write.data(), COMMAND_BLOCK_SIZE);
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
    const CommandBlock block = protocol::EncodeRawIo(*value);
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
    auto read = ExchangeTemplate(protocol::kCodeReadIo, &reply) ? protocol::DecodeIoReply(reply)
                                                                : std::nullopt;
    *state = read.value_or(0);
    return read ? kOk : kBadArgument;
}

int CBaseDevice::SetIO(int value)
{
    bool mismatch = false;
    {
        std::lock_guard lock(CommandLock());
        protocol::SetControlArgument(&m_Template, static_cast<BYTE>(value));
        if (m_nVariant == 1) {
            CommandBlock reply{};
            auto readBack = ExchangeTemplate(protocol::kCodeWriteIo, &reply)
                                ? protocol::DecodeIoReply(reply)
                                : std::nullopt;
            protocol::SetControlArgument(&m_Template, 0);
            mismatch = readBack != static_cast<BYTE>(value);
        } else {
            protocol::SetControlCode(&m_Template, protocol::kCodeWriteIo);
            WriteBlock(m_hDevice, m_Template.data(), COMMAND_BLOCK_SIZE);
            protocol::SetControlArgument(&m_Template, 0);
        }
    }
    if (mismatch) {
        MessageBoxW(nullptr, L"Input Error!\n", L"Error", MB_OK);
    }
    return kOk;
}

// The camera information reply (serial number and firmware version); all zero on a failure.
std::optional<protocol::CameraInformation> CBaseDevice::ReadInformation()
{
    CommandBlock reply{};
    if (!ExchangeTemplate(protocol::kCodeInformation, &reply)) {
        return std::nullopt;
    }
    return protocol::DecodeInformationReply(reply);
}

int CBaseDevice::GetSerialNumber(BYTE* serial)
{
    if (serial == nullptr) {
        return kBadArgument;
    }
    auto information = ReadInformation();
    const protocol::SerialNumber number =
        information ? information->serialNumber : protocol::SerialNumber{};
    std::memcpy(serial, number.data(), SERIAL_NUMBER_SIZE);
    return information ? kOk : kBadArgument;
}

int CBaseDevice::SetSerialNumber(const BYTE* serial)
{
    if (serial == nullptr) {
        return kBadArgument;
    }
    std::lock_guard lock(CommandLock());
    const CommandBlock kept = m_Template;
    protocol::SerialNumber number;
    std::memcpy(number.data(), serial, number.size());
    protocol::PutSerialNumber(&m_Template, number);
    protocol::SetControlCode(&m_Template, protocol::kCodeWriteSerial);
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
    auto information = ReadInformation();
    Resume(paused);
    if (!information) {
        std::memset(version, 0, 8);
        return kBadArgument;
    }
    for (size_t i = 0; i < information->firmwareVersion.size(); ++i) {
        BYTE value = information->firmwareVersion[i];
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
    SendCommand(kSendOnly, protocol::kRunStop, protocol::kCodeApply, nullptr, 0);
    SendCommand(kSendOnly, protocol::kRunStream, protocol::kCodeApply, nullptr, 0);
    DeviceSleep(10);
    m_bFrameReady = FALSE;
    return kOk;
}
