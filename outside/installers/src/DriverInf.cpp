// Reading and checking a driver installation file.
#include "DriverInf.h"

#include "InstallerSupport.h"

#include "core/StringConv.h"
#include "win32/profile.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace installers {
namespace {

namespace fs = std::filesystem;

constexpr char kSignature[] = "$Scopyra$";
// Enough of the file to reach the machine field: 16 identification bytes, then 2 bytes of type and
// 2 of machine.
constexpr size_t kElfHeaderSize = 20;
constexpr unsigned char kElfClass32 = 1;
constexpr unsigned char kElfClass64 = 2;
constexpr uint16_t kElfSharedObject = 3;
constexpr uint16_t kMachineX86 = 3;

// The service name later becomes a folder name and part of a registry path, so separators and dots
// must not get through. The characters are taken as unsigned because std::isalnum is undefined for
// negative values.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '_') {
            return false;
        }
    }
    return true;
}

// Without a slash, and neither "." nor "..", the name can only mean an entry of the folder it is
// joined to.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool IsHexDigits(const std::string& text, size_t at, size_t count)
{
    // Callers ask for fixed positions in text of unknown length, so a range that ends past the
    // text counts as no match.
    if (at + count > text.size()) {
        return false;
    }
    for (size_t i = at; i < at + count; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// The ELF class, type and machine of a file; false when it is no ELF file.
bool ReadElfHeader(const fs::path& file, unsigned char* elfClass, uint16_t* type, uint16_t* machine)
{
    std::array<unsigned char, kElfHeaderSize> header{};
    std::ifstream in(file, std::ios::binary);
    // A file shorter than 20 bytes fails the read and so is no ELF file. The magic is written as
    // two literals because "\x7fE" would take the E as another hex digit. The outputs are left
    // untouched on failure.
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size()) ||
        std::memcmp(header.data(),
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        header[5] != 1) { // little-endian
        return false;
    }
    *elfClass = header[4];
    *type = static_cast<uint16_t>(header[16] | header[17] << 8);
    *machine = static_cast<uint16_t>(header[18] | header[19] << 8);
    return true;
}

// The machine this installer itself was built for.
uint16_t OwnMachine()
{
    unsigned char elfClass = 0;
    uint16_t type = 0;
    uint16_t machine = 0;
    return ReadElfHeader("/proc/self/exe", &elfClass, &type, &machine) ? machine : 0;
}

// The device ids of section [Devices], in the file's order.
std::vector<std::string> DeviceEntries(const fs::path& inf)
{
    std::vector<wchar_t> list(32768, L'\0');
    const DWORD length =
        GetPrivateProfileSectionW(L"Devices", list.data(), static_cast<DWORD>(list.size()),
                                  platform::core::Utf8ToWide(inf.string()).c_str());
    std::vector<std::string> ids;
    // The section comes as entries that each end in a null character, with an empty one after the
    // last. "Camera1=USB\VID_5343" has 20 characters, so the next entry starts 21 further on.
    for (size_t at = 0; at < length && list[at] != L'\0';) {
        const std::wstring entry(&list[at]);
        at += entry.size() + 1;
        // The key before '=' is dropped. An entry without '=' is kept whole and left for
        // IsDeviceId to judge.
        const size_t equals = entry.find(L'=');
        ids.push_back(platform::core::WideToUtf8(
            equals == std::wstring::npos ? entry : entry.substr(equals + 1)));
    }
    return ids;
}

} // namespace

bool IsDeviceId(const std::string& id)
{
    // The prefix takes 8 characters and the vendor 4 hex digits, 12 in all. With a product,
    // "&PID_" stands at 12 and its digits at 17, 21 in all. The exact lengths rule out anything
    // trailing, and the letters of the prefixes must be capitals.
    if (id.rfind("USB\\VID_", 0) != 0 || !IsHexDigits(id, 8, 4)) {
        return false;
    }
    return id.size() == 12 ||
           (id.size() == 21 && id.compare(12, 5, "&PID_") == 0 && IsHexDigits(id, 17, 4));
}

bool IsModuleFor(const fs::path& module, const std::string& architecture)
{
    unsigned char elfClass = 0;
    uint16_t type = 0;
    uint16_t machine = 0;
    if (!ReadElfHeader(module, &elfClass, &type, &machine) || type != kElfSharedObject) {
        return false;
    }
    if (architecture == "x64") {
        // The machine is compared with the running installer's own, not with a fixed value, so
        // "x64" here means 64-bit of whatever kind this program was built for.
        return elfClass == kElfClass64 && machine == OwnMachine();
    }
    return architecture == "x86" && elfClass == kElfClass32 && machine == kMachineX86;
}

// The checks stop at the first failure, which leaves its reason in *error. *driver is filled only
// after the last check, so it is unchanged when the result is false.
bool ReadDriverInf(const fs::path& inf, const std::string& architecture, DriverInf* driver,
                   std::string* error)
{
    std::error_code status;
    if (!fs::is_regular_file(inf, status)) {
        *error = "cannot read " + inf.string();
        return false;
    }
    if (IniValue(inf, "Version", "Signature") != kSignature) {
        *error = "not a driver installation file (no signature " + std::string(kSignature) + ")";
        return false;
    }
    const std::string service = IniValue(inf, "Driver", "Service");
    const std::string module = IniValue(inf, "Driver", "Module");
    const std::string infArchitecture = IniValue(inf, "Driver", "Architecture");
    if (!IsPlainName(service)) {
        *error = "the service name \"" + service + "\" is not a plain name";
        return false;
    }
    if (infArchitecture != architecture) {
        *error = "the file is for " + infArchitecture + ", this installer for " + architecture;
        return false;
    }
    if (!IsPlainFileName(module)) {
        *error = "the module \"" + module + "\" is not a file name beside the .inf";
        return false;
    }
    // The module is looked for beside the .inf, not in the working directory. The path is made
    // absolute first because a bare "camera.inf" has an empty parent path.
    const fs::path modulePath = fs::absolute(inf).parent_path() / module;
    if (!IsModuleFor(modulePath, architecture)) {
        *error = modulePath.string() + " is not a driver module for " + architecture;
        return false;
    }
    std::vector<std::string> devices = DeviceEntries(inf);
    if (devices.empty()) {
        *error = "the file names no devices";
        return false;
    }
    // One bad id refuses the whole file; the valid ones are not installed without it.
    for (const std::string& id : devices) {
        if (!IsDeviceId(id)) {
            *error = "\"" + id + "\" is not a USB device id";
            return false;
        }
    }
    *driver = DriverInf{service, fs::canonical(modulePath, status), std::move(devices)};
    return true;
}

} // namespace installers
