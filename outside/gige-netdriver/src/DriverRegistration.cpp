// Installing the driver's device in the device namespace.
#include "GigENetDevice.h"

#include "gigenet/GigENetDriver.h"

#include "core/FileObject.h"
#include "win32/error.h"

#include <cwctype>
#include <mutex>

namespace {

// Makes the GigE device openable by name for as long as the library is loaded. A static object
// registers OpenDevice on load and removes it on unload, through the same two exported functions
// that a program may call itself. The lock and the opener id make repeated calls harmless: a
// nonzero id means registered.
std::mutex g_installLock;
platform::core::DeviceOpenerId g_opener = 0;

bool SameNameNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towupper(a[i]) != std::towupper(b[i])) {
            return false;
        }
    }
    return true;
}

// Reads the settings afresh for each open, so a changed environment affects later handles, not
// existing ones.
DWORD OpenDevice(const platform::core::DeviceOpenRequest& request,
                 std::shared_ptr<platform::core::FileObject>* object)
{
    if (!SameNameNoCase(request.path, GIGENET_DEVICE_NAME)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *object = std::make_shared<gigenet::GigENetDevice>(gigenet::ReadDriverSettings());
    return ERROR_SUCCESS;
}

// The driver is present from the moment its library is loaded until it is unloaded.
struct Installation {
    Installation() { GigENetInstall(); }
    ~Installation() { GigENetUninstall(); }
} g_installation;

} // namespace

extern "C" void GigENetInstall(void)
{
    std::lock_guard lock(g_installLock);
    if (g_opener == 0) {
        g_opener = platform::core::RegisterDeviceOpener(GIGENET_DEVICE_NAME, OpenDevice);
    }
}

extern "C" void GigENetUninstall(void)
{
    std::lock_guard lock(g_installLock);
    if (g_opener != 0) {
        platform::core::UnregisterDeviceOpener(g_opener);
        // Cleared so that a later install registers again.
        g_opener = 0;
    }
}
