// The driver installation file (".inf") the driver installers take, and its checks.
//
//   [Version]
//   Signature=$Scopyra$
//   Class=Camera
//   [Driver]
//   Service=Pixusb              the service the kernel layer loads the driver under
//   Module=libPixusb.so         the driver module, a file beside the .inf
//   Architecture=x64            x64 or x86: the installer that may install it
//   [Devices]
//   Camera1=USB\VID_5343        the devices it serves: a vendor, or a vendor and product
//   Camera2=USB\VID_7343&PID_0030
//
// Everything in the file is outside input: the service must be a plain name (letters, digits,
// '_'), the module a plain file name, each device id of the forms above, and the module an ELF
// shared object of the architecture (64-bit of this machine's kind for x64, 32-bit x86 for x86).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace installers {

struct DriverInf {
    std::string service;
    std::filesystem::path module; // absolute
    std::vector<std::string> devices;
};

// Reads and checks the file for an installer of architecture ("x64" or "x86"); false with the
// reason in *error when it cannot be installed.
bool ReadDriverInf(const std::filesystem::path& inf, const std::string& architecture,
                   DriverInf* driver, std::string* error);

// Whether the file is an ELF shared object for the architecture.
bool IsModuleFor(const std::filesystem::path& module, const std::string& architecture);

// Whether a device id has the form USB\VID_xxxx or USB\VID_xxxx&PID_xxxx (hex digits).
bool IsDeviceId(const std::string& id);

} // namespace installers
