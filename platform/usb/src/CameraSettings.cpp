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

// Turns text settings into camera configurations, taking the first source that is present: the
// environment list, the settings file, then one default camera. Both text forms end in
// ParseCamera, because ReadSettingsFile rewrites each section as a list entry. ParseCamera reads
// the id pair, then passes each option to ApplyOption; one bad id or option drops that camera with
// a message on standard error while the others go on.
std::optional<unsigned long> ParseNumber(const std::wstring& text, int base)
{
    if (text.empty()) {
        return std::nullopt;
    }
    wchar_t* end = nullptr;
    unsigned long value = std::wcstoul(text.c_str(), &end, base);
    // The whole text must be consumed: "12a" in base 10 stops at the a and is refused.
    if (end == nullptr || *end != L'\0') {
        return std::nullopt;
    }
    return value;
}

std::optional<USHORT> ParseId(const std::wstring& text)
{
    auto value = ParseNumber(text, 16);
    // Ids are hexadecimal with at most four characters, so "00FF" gives 255 and "000FF" is refused
    // though its value would fit.
    if (!value || *value > 0xFFFF || text.size() > 4) {
        return std::nullopt;
    }
    return static_cast<USHORT>(*value);
}

// Applies one "key=value" option of the bus; false for a bad value. Keys the bus does not know
// go to the camera's model.
bool ApplyOption(const std::wstring& key, const std::wstring& value, SimCameraConfig* config)
{
    if (key == L"serial") {
        // The backslash separates the parts of the instance id that SimDevice::Properties builds,
        // so a serial must not contain one.
        if (value.empty() || value.find(L'\\') != std::wstring::npos) {
            return false;
        }
        config->serial = value;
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
    if (key == L"service" || key == L"model") {
        (key == L"service" ? config->service : config->model) = value;
        return !value.empty();
    }
    // A failed parse matters only to the numeric keys below; for other keys the text goes to the
    // options as it stands.
    auto number = ParseNumber(value, 10);
    if (key == L"pipes") {
        if (!number || (*number != 2 && *number != 3)) {
            return false;
        }
        config->endpoints =
            *number == 2 ? SimCameraConfig::TwoPipes() : SimCameraConfig::ThreePipes();
        return true;
    }
    if (key == L"fps") {
        if (!number || *number > 1000) {
            return false;
        }
        config->pacing = *number == 0 ? FramePacing::FreeRun : FramePacing::Interval;
        // 25 fps gives 40000 microseconds and 30 gives 33333, rounded down. Zero is tested first
        // because it means free running and must not reach the division.
        config->frameInterval = std::chrono::microseconds(*number == 0 ? 0 : 1000000 / *number);
        return true;
    }
    if (key.empty()) {
        return false;
    }
    config->options.emplace_back(key, value);
    return true;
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
    // The generated serial is set before the options so that a serial option replaces it. Index 0
    // gives SIM0001.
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

// The "key=value" entries of a section, trimmed.
std::vector<std::pair<std::wstring, std::wstring>> ReadSection(const std::wstring& file,
                                                               const std::wstring& section)
{
    std::vector<wchar_t> buffer(4096);
    DWORD length = GetPrivateProfileSectionW(section.c_str(), buffer.data(),
                                             static_cast<DWORD>(buffer.size()), file.c_str());
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    // The API returns strings that each end in a null, with one more null after the last. For
    // "Vid=1" and "Pid=2", at goes 0, 6, 12 and the loop stops there.
    for (size_t at = 0; at < length && buffer[at] != L'\0';) {
        std::wstring entry(buffer.data() + at);
        at += entry.size() + 1;
        size_t equals = entry.find(L'=');
        if (equals != std::wstring::npos) {
            entries.emplace_back(TrimBlanks(entry.substr(0, equals)),
                                 TrimBlanks(entry.substr(equals + 1)));
        }
    }
    return entries;
}

// One camera per section [Camera1], [Camera2], ... with the keys Vid and Pid and the option
// keys of the list format.
std::vector<SimCameraConfig> ReadSettingsFile(const std::wstring& file)
{
    std::vector<SimCameraConfig> cameras;
    for (int n = 1; n <= 16; ++n) {
        std::wstring section = L"Camera" + std::to_wstring(n);
        std::wstring vid;
        std::wstring pid;
        std::wstring options;
        for (const auto& [key, value] : ReadSection(file, section)) {
            if (key == L"Vid" || key == L"Pid") {
                (key == L"Vid" ? vid : pid) = value;
            } else if (!value.empty()) {
                // Empty values are left out, so a key without one keeps its default. ParseCamera
                // splits this text at commas again, so a comma ends a value here too.
                options += L"," + key + L"=" + value;
            }
        }
        // A section with neither id is skipped quietly, so section numbers may have gaps; with
        // just one id set, ParseId refuses the empty one and the message below appears.
        if (vid.empty() && pid.empty()) {
            continue;
        }
        // Passing the count of accepted cameras keeps generated serials consecutive when an
        // earlier section was refused.
        if (auto config = ParseCamera(vid + L":" + pid + options, cameras.size())) {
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
    // A list that is set but yields no camera returns an empty result; the file and the default
    // are not tried then.
    if (const char* list = std::getenv("LUMIVUE_USB_CAMERAS")) {
        return ParseCameraList(core::Utf8ToWide(list));
    }
    // The name is appended directly, so programFolder must end with a separator.
    std::wstring file = programFolder + L"UsbCameras.ini";
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return ReadSettingsFile(file);
    }
    return {SimCameraConfig{}}; // the default model's default device
}

} // namespace platform::usb
