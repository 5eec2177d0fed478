// The device-type groups of the adapter: each group's resolution list, its maxima, whether it
// is a micro model and the registry key its settings live under.
#pragma once

#include <span>

namespace pixtwain {

struct ResolutionEntry {
    const char* name; // "<width> * <height>", except where a list names an entry otherwise
    int width;
    int height;
};

struct DeviceGroup {
    std::span<const ResolutionEntry> resolutions; // in the order the dialog lists them
    int maxWidth;
    int maxHeight;
    int maxExposure;
    int maxGlobalGain;
    int maxColorGain;
    int maxAd;
    bool micro;
    // The key below HKEY_LOCAL_MACHINE, "Software\<group name>\CAPINFO".
    const char* key;
};

// The general key, for device types without a key of their own.
inline constexpr const char* kGeneralKey = "Software\\RO_RAZO_VE\\CAPINFO";

// The group of a device type; every type not listed falls into the group of types 1, 3 and 9
// with the general key.
const DeviceGroup& GroupOf(int deviceType);
// Device type 8 cameras that cannot read 2592 columns.
const DeviceGroup& SecondVariantOfGroup8();

} // namespace pixtwain
