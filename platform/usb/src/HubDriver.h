// The bus driver of the simulated cameras: the dispatch routines of their physical device
// objects, and the registry of devices on the bus.
#pragma once

#include "SimDevice.h"

#include <memory>
#include <vector>

namespace platform::usb {

struct PdoExtension {
    SimDevice* device;
};

// Creates the hub's driver object once (the boot entry creates it when the kernel starts).
PDRIVER_OBJECT HubDriverObject();
void SetHubDriverObject(PDRIVER_OBJECT driver);
void InstallHubDispatch(PDRIVER_OBJECT driver);

void AddBusDevice(std::shared_ptr<SimDevice> device);
void ForgetBusDevice(const SimDevice* device);
std::vector<std::shared_ptr<SimDevice>> BusDevices();

} // namespace platform::usb

// The bus module's entry, called by the kernel when it starts: creates the hub and plugs in
// the configured cameras.
extern "C" NTSTATUS BusDriverEntry(PDRIVER_OBJECT DriverObject, PUNICODE_STRING RegistryPath);
