// Requests to the GigE network driver on a handle.
#include "DriverIo.h"

#include "gigenet/GigENetDriver.h"

#include "win32/file.h"
#include "win32/handle.h"
#include "win32/ioapiset.h"

namespace netlynx {

// Opens the driver device and sends it synchronous control requests; a handle is returned only
// after the driver has answered the wait for its bindings, and the caller must close it.
HANDLE OpenDriver(const wchar_t* deviceName)
{
    HANDLE driver = CreateFileW(deviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, which is not null, so it is converted
    // for callers that test for null.
    if (driver == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    DWORD returned = 0;
    if (!DriverControl(driver, IOCTL_GIGENET_WAIT_BINDINGS, nullptr, 0, nullptr, 0, &returned)) {
        CloseHandle(driver);
        return nullptr;
    }
    return driver;
}

BOOL DriverControl(HANDLE driver, DWORD code, const void* in, DWORD inSize, void* out,
                   DWORD outSize, DWORD* returned)
{
    *returned = 0;
    return DeviceIoControl(driver, code, const_cast<void*>(in), inSize, out, outSize, returned,
                           nullptr);
}

} // namespace netlynx
