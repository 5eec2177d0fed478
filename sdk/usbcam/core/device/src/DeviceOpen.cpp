// CBaseDevice: finding and opening the camera, the opening sequence and the camera index.
#include "BlockTransport.h"
#include "device/DeviceInterfaces.h"

#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "win32/handle.h"

using namespace pixlynx::device;

namespace {

constexpr DWORD kCameraIndexWaitMs = 1100;

} // namespace

int CBaseDevice::OpenDevice(HANDLE* handle, int* cameraIndex)
{
    auto list = ListCameraInterfaces();
    if (!list) {
        return kDeviceListUnreadable;
    }
    const int wanted = cameraIndex != nullptr ? *cameraIndex : 0;
    bool opened = false;
    m_nInterfaceCount = 0;
    for (size_t i = 0; i < list->size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        m_nInterfaceCount = position;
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
    m_bFirstApply = TRUE;
    if (m_nDeviceType == 5) {
        const WORD registers[2] = {0x001E, 0x0000};
        const WORD values[2] = {0x8640, 0x0000};
        Write_Register(registers, values, 2, 1);
    }
    return SetCapInfo(m_hDevice, info);
}

// The index is written back into block 4 as the camera returned it, with the EEPROM kind
// restored in byte 0: a read reply carries its data count there (60, which is the control
// block's kind), and a block sent back unchanged would never reach the EEPROM.
int CBaseDevice::SetCameraIndex(int index)
{
    CommandBlock block = EepromBlock(EEPROM_OP_READ, 4);
    {
        std::lock_guard lock(CommandLock());
        if (!ExchangeBlock(m_hDevice, &block)) {
            return kBadArgument;
        }
        block[0] = BLOCK_KIND_EEPROM;
        block[2] = EEPROM_OP_WRITE;
        block[3] = 4;
        for (size_t i = 0; i < CAMERA_INDEX_COPIES; ++i) {
            block[CAMERA_INDEX_OFFSET + i] = static_cast<BYTE>(index);
        }
        WriteBlock(m_hDevice, block.data(), static_cast<DWORD>(block.size()));
        m_bEepromCached = false;
        m_EepromBlockCached[3] = false;
    }
    DeviceSleep(kCameraIndexWaitMs);
    return kOk;
}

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
    CommandBlock block = EepromBlock(EEPROM_OP_READ, 4);
    int index = ExchangeBlock(device, &block) ? MajorityCameraIndex(block) : 0;
    CloseHandle(device);
    return index;
}
