// A function driver that the driver-loading tests register under a path of their own: its
// AddDevice accepts every device and leaves the bus driver to answer the requests.
#include "wdm/wdm.h"

namespace {

NTSTATUS AddDevice(PDRIVER_OBJECT /*driver*/, PDEVICE_OBJECT /*pdo*/)
{
    return STATUS_SUCCESS;
}

} // namespace

extern "C" __attribute__((visibility("default"))) NTSTATUS
DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath);

NTSTATUS DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING /*registryPath*/)
{
    driver->DriverExtension->AddDevice = AddDevice;
    return STATUS_SUCCESS;
}
