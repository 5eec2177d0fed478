// The vendor property sets that a camera's firmware may answer, in the order they are probed.
#pragma once

#include "CTunerbox.h"

#include <span>

namespace tunerbox {

struct VendorSet {
    GUID set;
    TBX_DEVICE_TYPE kind;
};

inline constexpr size_t kVendorSetCount = 48;

std::span<const VendorSet> VendorSets();

// Property ids of the active set.
enum PropertyId : DWORD {
    kAutoExposure = 0,
    kAutoWhiteBalance = 1,
    kBlackWhite = 2,
    kLightAverage = 3,
    kCrossLineEnabled = 4,
    kAeLevel = 5,
    kModel = 6,
    kExposure = 7,
    kGainRed = 8,
    kGainBlue = 9,
    kGainGreen = 10,
    kContrast = 11,
    kOffsetH = 12,
    kOffsetV = 13,
    kCrossLineSecond = 14,
    kCrossLineFirst = 15,
    kCrossMiddle = 16,
    kSerialNumber = 18,
    kVideoZoom = 22,
    kClearView = 23,
    kGamma = 29,
    kBadPixelFix = 30,
    kLightAverageTable = 31,
};

inline constexpr DWORD kSerialNumberBytes = 64;

} // namespace tunerbox
