// Quorvane_x64.exe and Quorvane_x86.exe, the driver installers of the medium (one program,
// built for each architecture name): they check the driver installation file they are given,
// install its driver module into the per-user driver folder
// (${XDG_DATA_HOME:-~/.local/share}/scopyra/drivers/<service>/) and register it with the kernel
// layer: the service key HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\<service> with
// "ImagePath" (the installed module), "Type" 1 (kernel driver), "Start" 3 (on demand),
// "ErrorControl" 1, "DisplayName" and "HardwareIds" (the device ids, separated by ';').
//
//   Quorvane_x64.exe <driver>.inf
// Exit status: 0 installed, 1 no file given, 2 the file or its module refused, 3 the module not
// installed, 4 the registration failed.
#include "DriverInf.h"
#include "InstallerSupport.h"

#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef INSTALLER_ARCHITECTURE
#error "INSTALLER_ARCHITECTURE names the architecture the installer is for"
#endif

namespace {

namespace fs = std::filesystem;

enum Status { kInstalled = 0, kUsage = 1, kRefused = 2, kNotCopied = 3, kNotRegistered = 4 };

fs::path DriverFolder(const std::string& service)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const fs::path base =
        data != nullptr && *data == '/' ? fs::path(data) : installers::ExpandHome("~/.local/share");
    return base / "scopyra" / "drivers" / service;
}

bool SetText(HKEY key, const wchar_t* name, const std::string& text)
{
    const std::wstring wide = platform::core::Utf8ToWide(text);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool SetNumber(HKEY key, const wchar_t* name, DWORD value)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

bool Register(const installers::DriverInf& driver, const fs::path& module)
{
    const std::wstring path =
        L"System\\CurrentControlSet\\Services\\" + platform::core::Utf8ToWide(driver.service);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    std::string ids;
    for (const std::string& id : driver.devices) {
        ids += (ids.empty() ? "" : ";") + id;
    }
    const bool written =
        SetText(key, L"ImagePath", module.string()) && SetNumber(key, L"Type", 1) &&
        SetNumber(key, L"Start", 3) && SetNumber(key, L"ErrorControl", 1) &&
        SetText(key, L"DisplayName", driver.service) && SetText(key, L"HardwareIds", ids);
    RegCloseKey(key);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <driver>.inf\n", argv[0]);
        return kUsage;
    }
    installers::DriverInf driver;
    std::string error;
    if (!installers::ReadDriverInf(argv[1], INSTALLER_ARCHITECTURE, &driver, &error)) {
        std::fprintf(stderr, "driver installer: %s: %s\n", argv[1], error.c_str());
        return kRefused;
    }
    const fs::path folder = DriverFolder(driver.service);
    const fs::path installed = folder / driver.module.filename();
    std::error_code status;
    fs::create_directories(folder, status);
    if (status || !installers::ReplaceFile(driver.module, installed)) {
        std::fprintf(stderr, "driver installer: cannot install %s into %s\n", driver.module.c_str(),
                     folder.c_str());
        return kNotCopied;
    }
    if (!Register(driver, installed)) {
        std::fprintf(stderr, "driver installer: cannot register the service %s\n",
                     driver.service.c_str());
        return kNotRegistered;
    }
    std::printf("Installed the driver %s (%zu device ids) as %s\n", driver.service.c_str(),
                driver.devices.size(), installed.c_str());
    return kInstalled;
}
