// The simulated video input devices that the system device enumerator lists under
// CLSID_VideoInputDeviceCategory, and where it learns which are plugged in.
//
// The list comes from the environment variable LUMIVUE_DSHOW_CAMERAS when it is set (an empty
// value plugs in none), otherwise from "DShowCameras.ini" in the program folder, otherwise it is
// empty. The variable holds entries separated by ';', each a list of "key=value" separated by
// ','; the file has one section per source, [Camera1] to [Camera16], with the same keys. Keys
// (all optional):
//   name   friendly name, at most 255 characters (default "Video Source n", n from 1)
//   sizes  the frame sizes the source offers, "640x480|1280x960|320x240" (the default);
//          the first is its starting size; 16 to 8192 pixels each way, at most 16 sizes
//   fps    the starting frame rate, 1 to 240 (default 30); any rate from 1 to 240 can be set
//   set    the vendor property set its camera controls answer: a GUID in braces, or "none"
//          (default {1F8D9130-AB21-48FE-BEAB-519EBAED4B67})
// An entry that does not parse is left out with a message on standard error; entries past the
// sixteenth are left out too. The list is read again at every enumeration.
//
// A source delivers bottom-up RGB24 frames (rows padded to 4 bytes) of the numbered pattern
// (dshow/SourcePattern.h) at its format's frame interval, and its camera controls
// (VendorProperty) act on them.
#pragma once

#include "win32/com.h"
#include "win32/rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dshow {

inline constexpr int kMaxSources = 16;
inline constexpr int kMaxSourceSizes = 16;
inline constexpr int kMinSourceSide = 16;
inline constexpr int kMaxSourceSide = 8192;
inline constexpr int kMaxSourceNameChars = 255;
inline constexpr int kMinSourceFps = 1;
inline constexpr int kMaxSourceFps = 240;
inline constexpr char kSourcesVariable[] = "LUMIVUE_DSHOW_CAMERAS";
inline constexpr wchar_t kSourcesFile[] = L"DShowCameras.ini";
inline constexpr GUID kDefaultVendorSet =
    platform::core::GuidFromText("1F8D9130-AB21-48FE-BEAB-519EBAED4B67");

struct SourceModel {
    std::wstring name;
    std::vector<SIZE> sizes;
    int fps = 30;
    bool answersVendorSet = true;
    GUID vendorSet = kDefaultVendorSet;
};

// The property ids of the vendor set (32-bit values; the serial number is 64 bytes). The
// source answers Get and Set of each for its own set only: E_PROP_SET_UNSUPPORTED for another
// set, E_PROP_ID_UNSUPPORTED for another id, E_INVALIDARG for a buffer too small for the
// value. Values are kept as set; these act on the frames:
//   black and white: grey frames;  exposure: brightness in proportion, kDefaultExposure
//   rendering the scene as it is;  gains: each channel in proportion, kDefaultGain as it is;
//   crossline on with its column (first) and row from the top (second): a one-pixel red
//   crossline burnt in;  video zoom: the middle half of the scene, doubled.
enum VendorProperty : DWORD {
    kPropAutoExposure = 0,
    kPropAutoWhiteBalance = 1,
    kPropBlackWhite = 2,
    kPropLightAverage = 3,
    kPropCrossLine = 4,
    kPropAeLevel = 5,
    kPropModel = 6,
    kPropExposure = 7,
    kPropGainRed = 8,
    kPropGainBlue = 9,
    kPropGainGreen = 10,
    kPropContrast = 11,
    kPropOffsetH = 12,
    kPropOffsetV = 13,
    kPropCrossLineSecond = 14,
    kPropCrossLineFirst = 15,
    kPropCrossMiddle = 16,
    kPropSerialNumber = 18,
    kPropVideoZoom = 22,
    kPropClearView = 23,
    kPropGamma = 29,
    kPropBadPixelFix = 30,
    kPropLightAverageTable = 31, // set only
};
inline constexpr LONG kDefaultExposure = 500;
inline constexpr LONG kDefaultGain = 100;
inline constexpr DWORD kSerialNumberBytes = 64;

// The sources of one list in the variable's format.
std::vector<SourceModel> ParseSourceList(std::wstring_view text);
// The sources of a settings file in the file's format.
std::vector<SourceModel> ReadSourcesFile(const std::wstring& path);
// The sources plugged in now.
std::vector<SourceModel> PluggedSources();

// What benchmarks and tests may change about every source: painter, when set, fills each frame
// in place of the pattern (frame number, width, height, bottom-up RGB24 rows of stride bytes);
// unpaced sources deliver each frame as soon as the previous one went downstream, still stamped
// at the frame interval. Set while no graph runs.
struct SourceOverrides {
    std::function<void(uint32_t frameNumber, int width, int height, BYTE* frame, size_t stride)>
        painter;
    bool unpaced = false;
};
void SetSourceOverridesForTesting(SourceOverrides overrides);

} // namespace platform::dshow
