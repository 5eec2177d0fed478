// The device types of the USB cameras (QM_DEVICE_TYPE, from the vendor and product id by the
// rows of protocol/CameraTypes.h), named after the camera model class each one picks, and the
// facts of their sensors that both the camera library and the simulated cameras rely on.
#pragma once

#include <optional>

namespace pixlynx::protocol {

inline constexpr int kTypeNone = 0; // no camera of the library
inline constexpr int kTypeFormer130 = 1;
inline constexpr int kTypeFormer300 = 2;
inline constexpr int kTypeBase130 = 3; // the base colour camera, 1280 x 1024
inline constexpr int kTypeQM200cf = 4;
inline constexpr int kTypeBase300 = 5; // base camera, 2048 x 1536
inline constexpr int kTypeQM500cf = 6;
inline constexpr int kTypeQM900 = 7;
inline constexpr int kTypeQM500P = 8;
inline constexpr int kTypeNewChip = 9;
inline constexpr int kTypeQM36 = 10; // colour or monochrome class by the colour type
inline constexpr int kTypeQM300CFpga = 11;
inline constexpr int kTypeQM130CFpga = 12;
inline constexpr int kTypeQM130MFpga = 13;
inline constexpr int kTypeQM80CSp16 = 14;
inline constexpr int kTypeQM130ScYuv = 15;
inline constexpr int kTypeQM120CFpga = 16;
inline constexpr int kTypeQM300Led = 17;
inline constexpr int kTypeTest = 18;
inline constexpr int kTypeF1400CF = 19;
inline constexpr int kTypeF1000CF = 20;
inline constexpr int kTypeQM50C = 21;
inline constexpr int kTypeCcd140C = 22;
inline constexpr int kTypeUL200MFG = 23;
inline constexpr int kTypeMicroVX1200C = 24;
inline constexpr int kTypeTrigger = 25;
inline constexpr int kTypeMicroVX600C = 26;
inline constexpr int kTypeSuperVX500 = 27;
inline constexpr int kTypeMicroVX300C = 28;
inline constexpr int kTypeSuperVX130 = 29;
inline constexpr int kTypeBase1920 = 30; // base camera, 1920 x 1200
inline constexpr int kTypeBase800 = 31;  // base camera, 800 x 600
inline constexpr int kTypeBase640 = 32;  // base camera, 640 x 480
inline constexpr int kTypeF120CFNew = 33;
inline constexpr int kTypeU31400CII = 34;
inline constexpr int kTypeF1400CFII = 35;
inline constexpr int kTypeU3120C = 36;
inline constexpr int kTypeU3500C = 37;
inline constexpr int kTypeU31000C = 38;
inline constexpr int kTypeU31400C = 39;
inline constexpr int kTypeF300CFNew = 40;
inline constexpr int kTypeF130MFNew = 41;
inline constexpr int kTypeF500CFNew = 42;
inline constexpr int kTypeQM500cfSmall = 43;
inline constexpr int kTypeQM50016 = 44;
inline constexpr int kTypeQM500CFpga = 45;
inline constexpr int kTypeQM500PFpga = 46;
inline constexpr int kTypeMicroVX600C2 = 47; // a second id of the 600C, reported as 26
inline constexpr int kTypeLast = kTypeMicroVX600C2;

// The full sensor of a device type in pixels; types without a size of their own have
// 2592 x 1944.
struct SensorSize {
    int width = 0;
    int height = 0;
    bool operator==(const SensorSize&) const = default;
};
SensorSize SensorSizeOf(int deviceType);

// How exposure lines relate to time on the sensors whose line timing the protocol fixes (types
// 3, 5 and 17): a line lasts output width + horizontal blanking + lineOverhead pixel clocks,
// and an exposure of n lines lasts (n x line - startClocks) / clock microseconds (clock in
// MHz). Other types keep their exposure in lines only.
struct LineTiming {
    int lineOverhead = 0;
    int startClocks = 0;
    int maxLines = 0; // exposures are limited to 1..maxLines lines
};
std::optional<LineTiming> LineTimingOf(int deviceType);

} // namespace pixlynx::protocol
