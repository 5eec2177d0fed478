// The simulated cameras that a stand-in camera library offers, and where it learns which are
// plugged in.
//
// The list comes from an environment variable when it is set (an empty value plugs in none),
// otherwise from a settings file in the library's folder, otherwise it is empty. The variable
// holds entries separated by ';', each a list of "key=value" separated by ','; the file has one
// section per camera, [Camera1] to [Camera16], with the same keys. Keys (all optional):
//   type   device type, decimal or 0x-hex          name   friendly name (at most 255 characters)
//   size   sensor width x height, e.g. 1360x1024   fps    frames per second, 1 to 240
//   mono   1 for a monochrome sensor               modes  number of resolutions, 1 to 16
// A key that is missing takes the value of the library's model for the entry's type. An entry
// that does not parse is left out with a message on standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace outside::simcam {

inline constexpr int kMaxCameras = 16;
inline constexpr int kMinSide = 16;
inline constexpr int kMaxSide = 8192;
inline constexpr int kMaxNameChars = 255;

struct CameraModel {
    std::wstring name;
    int deviceType = 0;
    bool monochrome = false;
    int width = 0; // the sensor, the largest frame
    int height = 0;
    int fps = 15;
    int modeCount = 1;
};

struct PlugSource {
    const char* environmentName; // the list variable, e.g. "LUMIVUE_CCD_CAMERAS"
    const wchar_t* fileName;     // the settings file in the library's folder
    int defaultType;             // the type of an entry without "type"
    CameraModel (*modelOfType)(int deviceType);
};

// The cameras of one list in the variable's format.
std::vector<CameraModel> ParseCameraList(std::wstring_view text, const PlugSource& source);
// The cameras plugged in now; folder ends with '/'.
std::vector<CameraModel> PluggedCameras(const PlugSource& source, const std::wstring& folder);
// The folder of the library file that holds address, with its trailing '/'; empty if unknown.
std::wstring LibraryFolder(const void* address);

} // namespace outside::simcam
