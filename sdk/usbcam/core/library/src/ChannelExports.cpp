// The exports of the camera command channel: IO lines, serial number, EEPROM, data block,
// registers, raw blocks, versions, and the firmware download. Each forwards to the device
// object, which checks offsets and counts.
#include "pixlynx/Pixlynx.h"

#include "ExportSupport.h"

using namespace pixlynx::library;

// Turns the host's handle into a device object and returns the code of the one operation it calls.
// Most calls use Forward, which answers 1 for an unknown handle and then -1 for a null pointer
// before the device is reached. The serial number write and the program download use WithCamera
// instead, because their checks differ. No state is kept here.
PIXLYNX_API int WINAPI QM_SetIO(HANDLE camera, int value)
{
    return Forward(camera, &CBaseDevice::SetIO, value);
}

PIXLYNX_API int WINAPI QM_GetIO(HANDLE camera, BYTE* state)
{
    return Forward(camera, &CBaseDevice::GetIO, state);
}

PIXLYNX_API int WINAPI QM_GetSerialNumber(HANDLE camera, BYTE* serial)
{
    return Forward(camera, &CBaseDevice::GetSerialNumber, serial);
}

PIXLYNX_API int WINAPI QM_SetSerialNumber(HANDLE camera, const BYTE* serial, DWORD guard)
{
    return WithCamera(camera, [&](CBaseDevice& device) {
        // The guard is tested before the pointer. A different guard value returns kOk with nothing
        // written, even when serial is null, so kOk alone does not tell the host that the number
        // was stored.
        if (guard != CBaseDevice::kSerialWriteGuard) {
            return kOk;
        }
        return AnyNull(serial) ? kBadArgument : device.SetSerialNumber(serial);
    });
}

PIXLYNX_API int WINAPI QM_EEProm_Set(HANDLE camera, const BYTE* data)
{
    return Forward(camera, &CBaseDevice::EEProm_Set, data);
}

PIXLYNX_API int WINAPI QM_EEProm_Get(HANDLE camera, BYTE* data)
{
    return Forward(camera, &CBaseDevice::EEProm_Get, data);
}

PIXLYNX_API int WINAPI QM_EEProm_SetByte(HANDLE camera, int offset, int count, const BYTE* data)
{
    return Forward(camera, &CBaseDevice::EEProm_SetByte, offset, count, data);
}

PIXLYNX_API int WINAPI QM_EEProm_GetByte(HANDLE camera, int offset, int count, BYTE* data)
{
    return Forward(camera, &CBaseDevice::EEProm_GetByte, offset, count, data);
}

PIXLYNX_API int WINAPI QM_EEProm_Set_Test(HANDLE camera, const BYTE* data)
{
    return Forward(camera, &CBaseDevice::EEProm_Set_Test, data);
}

PIXLYNX_API int WINAPI QM_EEProm_Get_Test(HANDLE camera, BYTE* data)
{
    return Forward(camera, &CBaseDevice::EEProm_Get_Test, data);
}

PIXLYNX_API int WINAPI QM_WriteDataToDevice(HANDLE camera, const BYTE* data, int offset, int count)
{
    // The data pointer comes before offset and count here, while the EEPROM byte calls take it
    // last. Swapping the two integers would still compile.
    return Forward(camera, &CBaseDevice::WriteDataToDevice, data, offset, count);
}

PIXLYNX_API int WINAPI QM_ReadDataFromDevice(HANDLE camera, BYTE* data, int offset, int count)
{
    return Forward(camera, &CBaseDevice::ReadDataFromDevice, data, offset, count);
}

PIXLYNX_API int WINAPI QM_Write_Register(HANDLE camera, const WORD* registers, const WORD* values,
                                         int count)
{
    // The closing 1 is fixed here and is not a choice of the host. Both arrays are tested for
    // null.
    return Forward(camera, &CBaseDevice::Write_Register, registers, values, count, 1);
}

PIXLYNX_API int WINAPI QM_DeviceIoControl(HANDLE camera, const DWORD* value)
{
    return Forward(camera, &CBaseDevice::DeviceIoControl, value);
}

PIXLYNX_API int WINAPI QM_SetBufToCamera(HANDLE camera, const BYTE* block)
{
    return Forward(camera, &CBaseDevice::SendRawBlock, block);
}

// A second exported name for the same code. The alias refers to its target by symbol name, so
// QM_SetBufToCamera must be defined in this file and keep an unmangled name.
PIXLYNX_API int WINAPI QM_SetBufToCameraDecorated(HANDLE camera, const BYTE* block)
    __attribute__((alias("QM_SetBufToCamera")));

PIXLYNX_API int WINAPI QM_SetClearPic(HANDLE camera)
{
    return Forward(camera, &CBaseDevice::SetClearPic);
}

PIXLYNX_API int WINAPI QM_GetDeviceVertion(HANDLE camera, char* version)
{
    return Forward(camera, &CBaseDevice::GetDeviceVertion, version);
}

PIXLYNX_API int WINAPI QM_GetDriverVertion(HANDLE camera, char* version)
{
    return Forward(camera, &CBaseDevice::GetDriverVertion, version);
}

PIXLYNX_API int WINAPI QM_UpdateDeviceProgram(HANDLE camera, int start, LPCWSTR fileName)
{
    // Forward would answer a null fileName with -1; this lambda passes it on to the device object.
    return WithCamera(
        camera, [&](CBaseDevice& device) { return device.StartDeviceProgram(start, fileName); });
}
