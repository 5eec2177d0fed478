// CBaseDevice: finding and opening the camera, the opening sequence and the camera index.
#include "BlockTransport.h"
#include "DeviceQuirks.h"
#include "device/DeviceInterfaces.h"

#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "protocol/BlockCodec.h"

#include "win32/handle.h"

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Opens the camera at a requested position in the interface list and brings it to its first
// settings. Initialize drives the sequence and stops at the first step that fails. The camera
// index is separate from that position: it is kept in EEPROM block 4, written by SetCameraIndex
// and read by InitCameraCount through a handle of its own.
constexpr DWORD kCameraIndexWaitMs = 1100;

} // namespace

int CBaseDevice::OpenDevice(HANDLE* handle, int* cameraIndex)
{
    auto list = ListCameraInterfaces();
    if (!list) {
        return kDeviceListUnreadable;
    }
    // Positions start at 1, so the 0 used for a null pointer matches no entry, and cameraIndex is
    // not dereferenced below.
    const int wanted = cameraIndex != nullptr ? *cameraIndex : 0;
    bool opened = false;
    m_nInterfaceCount = 0;
    for (size_t i = 0; i < list->size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        m_nInterfaceCount = position;
        // The loop goes on after a successful open so that all interfaces are counted. With three
        // present and position 2 wanted, the count still ends at 3 and m_bSmallBuffer becomes
        // TRUE.
        if (m_hDevice != nullptr || position != wanted) {
            continue;
        }
        const CameraInterface& entry = (*list)[i];
        m_strInstanceId = entry.instanceId;
        HANDLE device = OpenCameraInterface(entry.path);
        if (device == INVALID_HANDLE_VALUE) {
            if (handle != nullptr) {
                *handle = nullptr;
            }
            return kNoCamera;
        }
        m_hDevice = device;
        m_hKey = device;
        m_bLost = FALSE;
        if (handle != nullptr) {
            *handle = device;
        }
        *cameraIndex = position;
        m_FriendlyName = entry.name;
        opened = true;
    }
    if (!opened) {
        if (handle != nullptr) {
            *handle = nullptr;
        }
        m_hKey = nullptr;
        return kNoCamera;
    }
    m_bSmallBuffer = m_nInterfaceCount > 2 ? TRUE : FALSE;
    // Allocates the frame ring for the sensor maximum; FitRingToOutput may replace it at a stream
    // start.
    ControlStream(2, 1, m_nMaxWidth, m_nMaxHeight);
    return kOk;
}

int CBaseDevice::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    InitSensorLimits();
    int result = OpenDevice(handle, cameraIndex);
    if (result != kOk) {
        return result;
    }
    result = PrepareDevice(info);
    if (result != kOk) {
        return result;
    }
    LoadAWBPreset();
    // Must precede the register write, because Write_Register runs the first-apply defaults before
    // it sets its pairs.
    m_bFirstApply = TRUE;
    WriteOpeningRegisters();
    return SetCapInfo(m_hDevice, info);
}

void CBaseDevice::WriteOpeningRegisters()
{
    if (!HasQuirk(m_nDeviceType, Quirk::OpeningRegisterWrite)) {
        return;
    }
    const WORD registers[2] = {0x001E, 0x0000};
    const WORD values[2] = {0x8640, 0x0000};
    Write_Register(registers, values, 2, 1);
}

// The index is written into the ten copies of block 4, the rest of the block as the camera
// returned it.
int CBaseDevice::SetCameraIndex(int index)
{
    {
        // Held from the read to the write, so no other command that takes this lock can come
        // between them.
        std::lock_guard lock(CommandLock());
        protocol::EepromReply current;
        if (!ReadEepromBlock(4, &current)) {
            return kBadArgument;
        }
        constexpr size_t kIndexAt = protocol::CAMERA_INDEX_OFFSET - protocol::EEPROM_DATA_OFFSET;
        for (size_t i = 0; i < protocol::CAMERA_INDEX_COPIES; ++i) {
            current.data[kIndexAt + i] = static_cast<BYTE>(index);
        }
        const CommandBlock block = protocol::EncodeEepromWrite(4, current.data);
        WriteBlock(m_hDevice, block.data(), static_cast<DWORD>(block.size()));
        m_bEepromCached = false;
        // Slot 3 belongs to block 4, as the array counts from zero. Clearing both flags keeps the
        // old index from being served from the cache.
        m_EepromBlockCached[3] = false;
    }
    // The wait comes after the lock is released, so other commands are not held up for 1.1
    // seconds.
    DeviceSleep(kCameraIndexWaitMs);
    return kOk;
}

// Returns the index stored in the camera at this position, not a count; the count goes to
// m_nInterfaceCount. A position out of range, a failed open and a failed read all give 0.
int CBaseDevice::InitCameraCount(int position)
{
    auto list = ListCameraInterfaces();
    if (!list) {
        return kDeviceListUnreadable;
    }
    m_nInterfaceCount = static_cast<int>(list->size());
    if (position < 1 || position > m_nInterfaceCount) {
        return 0;
    }
    HANDLE device = OpenCameraInterface((*list)[static_cast<size_t>(position) - 1].path);
    if (device == INVALID_HANDLE_VALUE) {
        return 0;
    }
    CommandBlock block = protocol::EncodeEepromRead(4);
    int index = ExchangeBlock(device, &block) ? MajorityCameraIndex(block) : 0;
    CloseHandle(device);
    return index;
}
