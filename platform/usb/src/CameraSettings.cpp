// Which simulated cameras the settings plug in: LUMIVUE_USB_CAMERAS, "UsbCameras.ini", or the
// default camera.
#include "usb/SimBus.h"

#include "core/StringConv.h"
#include "core/TextFields.h"
#include "win32/file.h"
#include "win32/profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>

namespace platform::usb {
namespace {

using platform::core::SplitTrimmed;
using platform::core::TrimBlanks;

std::optional<unsigned long> ParseNumber(const std::wstring& text, int base)
{
    if (text.empty()) {
        return std::nullopt;
    }
    wchar_t* end = nullptr;
    unsigned long value = std::wcstoul(text.c_str(), &end, base);
    if (end == nullptr || *end != L'\0') {
        return std::nullopt;
    }
    return value;
}

std::optional<USHORT> ParseId(const std::wstring& text)
{
    auto value = ParseNumber(text, 16);
    if (!value || *value > 0xFFFF || text.size() > 4) {
        return std::nullopt;
    }
    return static_cast<USHORT>(*value);
}

// Applies one "key=value" option; false for an unknown key or a bad value.
bool ApplyOption(const std::wstring& key, const std::wstring& value, SimCameraConfig* config)
{
    if (key == L"serial" && !value.empty() && value.find(L'\\') == std::wstring::npos) {
        config->serial = value;
        std::string bytes = core::WideToUtf8(value);
        config->serialNumber.fill(0);
        std::copy_n(bytes.begin(), std::min(bytes.size(), config->serialNumber.size()),
                    config->serialNumber.begin());
        return true;
    }
    if (key == L"name") {
        config->friendlyName = value;
        return true;
    }
    if (key == L"desc") {
        config->description = value;
        return true;
    }
    if (key == L"service") {
        config->service = value;
        return true;
    }
    auto number = ParseNumber(value, 10);
    if (key == L"pipes" && number && (*number == 2 || *number == 3)) {
        config->endpoints =
            *number == 2 ? SimCameraConfig::TwoPipes() : SimCameraConfig::ThreePipes();
        return true;
    }
    if (key == L"bpp" && number && (*number == 1 || *number == 2)) {
        config->bytesPerPixel = static_cast<uint32_t>(*number);
        return true;
    }
    if (key == L"fps" && number && *number <= 1000) {
        config->pacing = *number == 0 ? FramePacing::FreeRun : FramePacing::Interval;
        config->frameInterval = std::chrono::microseconds(*number == 0 ? 0 : 1000000 / *number);
        return true;
    }
    return false;
}

// index numbers the cameras of one list, for the serials of those that do not name one.
std::optional<SimCameraConfig> ParseCamera(const std::wstring& entry, size_t index)
{
    std::vector<std::wstring> fields = SplitTrimmed(entry, L',');
    std::vector<std::wstring> ids = SplitTrimmed(fields[0], L':');
    if (ids.size() != 2) {
        return std::nullopt;
    }
    auto vendor = ParseId(ids[0]);
    auto product = ParseId(ids[1]);
    if (!vendor || !product) {
        return std::nullopt;
    }
    SimCameraConfig config;
    config.vendorId = *vendor;
    config.productId = *product;
    wchar_t serial[16];
    std::swprintf(serial, 16, L"SIM%04zu", index + 1);
    ApplyOption(L"serial", serial, &config);
    for (size_t i = 1; i < fields.size(); ++i) {
        size_t equals = fields[i].find(L'=');
        if (equals == std::wstring::npos ||
            !ApplyOption(TrimBlanks(fields[i].substr(0, equals)),
                         TrimBlanks(fields[i].substr(equals + 1)), &config)) {
            return std::nullopt;
        }
    }
    return config;
}

std::wstring ReadKey(const std::wstring& file, const std::wstring& section, const wchar_t* key)
{
    wchar_t buffer[256];
    GetPrivateProfileStringW(section.c_str(), key, L"", buffer, 256, file.c_str());
    return TrimBlanks(buffer);
}

// One camera per section [Camera1], [Camera2], ... with the keys of the list format.
std::vector<SimCameraConfig> ReadSettingsFile(const std::wstring& file)
{
    std::vector<SimCameraConfig> cameras;
    for (int n = 1; n <= 16; ++n) {
        std::wstring section = L"Camera" + std::to_wstring(n);
        std::wstring vid = ReadKey(file, section, L"Vid");
        std::wstring pid = ReadKey(file, section, L"Pid");
        if (vid.empty() && pid.empty()) {
            continue;
        }
        std::wstring entry = vid + L":" + pid;
        for (const wchar_t* key :
             {L"serial", L"name", L"desc", L"service", L"pipes", L"bpp", L"fps"}) {
            std::wstring value = ReadKey(file, section, key);
            if (!value.empty()) {
                entry += L"," + std::wstring(key) + L"=" + value;
            }
        }
        if (auto config = ParseCamera(entry, cameras.size())) {
            cameras.push_back(*config);
        } else {
            std::fprintf(stderr, "usb: [%ls] of %ls does not describe a camera\n", section.c_str(),
                         file.c_str());
        }
    }
    return cameras;
}

} // namespace

std::vector<SimCameraConfig> SimBus::ParseCameraList(std::wstring_view text)
{
    std::vector<SimCameraConfig> cameras;
    for (const std::wstring& entry : SplitTrimmed(text, L';')) {
        if (entry.empty()) {
            continue;
        }
        if (auto config = ParseCamera(entry, cameras.size())) {
            cameras.push_back(*config);
        } else {
            std::fprintf(stderr, "usb: camera entry \"%ls\" not understood\n", entry.c_str());
        }
    }
    return cameras;
}

std::vector<SimCameraConfig> SimBus::ConfiguredCameras(const std::wstring& programFolder)
{
    if (const char* list = std::getenv("LUMIVUE_USB_CAMERAS")) {
        return ParseCameraList(core::Utf8ToWide(list));
    }
    std::wstring file = programFolder + L"UsbCameras.ini";
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return ReadSettingsFile(file);
    }
    return {SimCameraConfig{}};
}

} // namespace platform::usb
