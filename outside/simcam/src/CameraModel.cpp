// Which simulated cameras are plugged in: the list variable, the settings file, or none.
#include "simcam/CameraModel.h"

#include "core/StringConv.h"
#include "core/TextFields.h"
#include "win32/file.h"
#include "win32/module.h"
#include "win32/profile.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>

namespace outside::simcam {
namespace {

using platform::core::SplitTrimmed;
using platform::core::TrimBlanks;

// A whole number in [low, high], decimal or 0x-hex.
std::optional<int> ParseInt(const std::wstring& text, long low, long high)
{
    // An empty text is refused up front because wcstol would read it as 0 with nothing left over,
    // and a range such as 0 to 1 would accept that.
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    long value = std::wcstol(text.c_str(), &end, 0);
    // The whole text has to be consumed, so "30fps" fails at the "f". A value too large for long
    // comes back from wcstol clamped to the end of its range and then fails the bounds check.
    if (end == nullptr || *end != L'\0' || value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

// Splits at the first x of either case: "640x480" gives 640 and 480. Both sides are parsed before
// either is stored, so a bad height leaves the model's size as it was.
bool ParseSize(const std::wstring& text, CameraModel* model)
{
    size_t x = text.find_first_of(L"xX");
    if (x == std::wstring::npos)
        return false;
    auto width = ParseInt(text.substr(0, x), kMinSide, kMaxSide);
    auto height = ParseInt(text.substr(x + 1), kMinSide, kMaxSide);
    if (!width || !height)
        return false;
    model->width = *width;
    model->height = *height;
    return true;
}

bool ApplyKey(const std::wstring& key, const std::wstring& value, CameraModel* model)
{
    if (key == L"name") {
        // A name that is too long is refused, not cut, which makes the whole camera entry fail.
        if (value.empty() || value.size() > kMaxNameChars)
            return false;
        model->name = value;
        return true;
    }
    if (key == L"size")
        return ParseSize(value, model);
    std::optional<int> number;
    // The parse happens inside the condition, so number stays empty both for an unknown key and
    // for a known key whose value is out of range. Either way the function returns false: "fps=0"
    // and "speed=5" are refused alike.
    if (key == L"fps" && (number = ParseInt(value, 1, 240)))
        model->fps = *number;
    else if (key == L"mono" && (number = ParseInt(value, 0, 1)))
        model->monochrome = *number != 0;
    else if (key == L"modes" && (number = ParseInt(value, 1, 16)))
        model->modeCount = *number;
    return number.has_value();
}

// Works in two passes because the type chooses the model whose values the other keys then
// override. With "fps=30,type=5" the model of type 5 is built first and gets fps 30 afterwards,
// although fps comes earlier in the entry. One bad field discards the whole camera.
std::optional<CameraModel> ParseCamera(const std::wstring& entry, const PlugSource& source)
{
    std::vector<std::wstring> fields = SplitTrimmed(entry, L',');
    int type = source.defaultType;
    for (const std::wstring& field : fields) {
        if (field.rfind(L"type=", 0) == 0) {
            auto value = ParseInt(TrimBlanks(field.substr(5)), 0, 0xFFFF);
            if (!value)
                return std::nullopt;
            type = *value;
        }
    }
    CameraModel model = source.modelOfType(type);
    model.deviceType = type;
    for (const std::wstring& field : fields) {
        size_t equals = field.find(L'=');
        if (equals == std::wstring::npos)
            return std::nullopt;
        std::wstring key = TrimBlanks(field.substr(0, equals));
        // The type key was dealt with in the first pass and is skipped here, as ApplyKey does not
        // know it and would refuse the entry.
        if (key != L"type" && !ApplyKey(key, TrimBlanks(field.substr(equals + 1)), &model))
            return std::nullopt;
    }
    return model;
}

std::wstring ReadKey(const std::wstring& file, const std::wstring& section, const wchar_t* key)
{
    // The buffer has room for one character more than the longest name plus the terminator. A name
    // that is too long therefore arrives still too long and is refused by ApplyKey, where a
    // tighter buffer would cut it to a valid one.
    wchar_t buffer[kMaxNameChars + 2];
    GetPrivateProfileStringW(section.c_str(), key, L"", buffer, kMaxNameChars + 2, file.c_str());
    return TrimBlanks(buffer);
}

std::vector<CameraModel> ReadSettingsFile(const std::wstring& file, const PlugSource& source)
{
    std::vector<CameraModel> cameras;
    for (int n = 1; n <= kMaxCameras; ++n) {
        std::wstring section = L"Camera" + std::to_wstring(n);
        std::wstring entry;
        // The keys found are joined into the same text that the list variable uses, for example
        // "type=5,fps=30", so that ParseCamera serves both sources.
        for (const wchar_t* key : {L"type", L"name", L"size", L"fps", L"mono", L"modes"}) {
            std::wstring value = ReadKey(file, section, key);
            if (!value.empty())
                entry += (entry.empty() ? L"" : L",") + std::wstring(key) + L"=" + value;
        }
        // A section without values is passed over silently, so the numbering may have gaps:
        // Camera1 and Camera3 give two cameras.
        if (entry.empty())
            continue;
        if (auto model = ParseCamera(entry, source))
            cameras.push_back(*model);
        else
            std::fprintf(stderr, "simcam: [%ls] of %ls does not describe a camera\n",
                         section.c_str(), file.c_str());
    }
    return cameras;
}

} // namespace

std::vector<CameraModel> ParseCameraList(std::wstring_view text, const PlugSource& source)
{
    std::vector<CameraModel> cameras;
    for (const std::wstring& entry : SplitTrimmed(text, L';')) {
        if (entry.empty())
            continue;
        if (cameras.size() == kMaxCameras) {
            std::fprintf(stderr, "simcam: more than %d cameras; the rest are left out\n",
                         kMaxCameras);
            break;
        }
        if (auto model = ParseCamera(entry, source))
            cameras.push_back(*model);
        else
            std::fprintf(stderr, "simcam: camera entry \"%ls\" not understood\n", entry.c_str());
    }
    return cameras;
}

std::vector<CameraModel> PluggedCameras(const PlugSource& source, const std::wstring& folder)
{
    // The variable, once set, decides alone: the settings file is not consulted even when the list
    // yields no camera.
    if (const char* list = std::getenv(source.environmentName))
        return ParseCameraList(platform::core::Utf8ToWide(list), source);
    std::wstring file = folder + source.fileName;
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
        return ReadSettingsFile(file, source);
    return {};
}

std::wstring LibraryFolder(const void* address)
{
    HMODULE module = platform::core::ModuleFromAddress(address);
    wchar_t path[1024];
    DWORD length = module ? GetModuleFileNameW(module, path, 1024) : 0;
    // A returned length equal to the buffer size means that the path was cut, so it is treated as
    // a failure.
    if (length == 0 || length >= 1024)
        return {};
    std::wstring folder(path, length);
    size_t slash = folder.rfind(L'/');
    // The slash stays on the folder, because PluggedCameras appends the file name directly to it.
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

} // namespace outside::simcam
