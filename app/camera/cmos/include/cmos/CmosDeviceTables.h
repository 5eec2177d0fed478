// What the USB CMOS camera object knows of each Pixlynx device type: its resolutions (largest
// first), its exposure range in the time unit, whether it offers stripe correction, and the
// limits within which values from outside (parameter files) are kept.
// Thread context: reentrant (constant tables).
#pragma once

#include <utility>
#include <vector>

// The exposure limits of a device type in the time unit (microseconds); the parameter dialog
// reads them through CCameraDevice::GetModelParams.
struct ExposureRange {
    int nMin;
    int nMax;
};

namespace cmos {

struct DeviceTypeInfo {
    std::vector<std::pair<int, int>> resolutions; // width, height; the first is the largest
    bool hasExposureRange = true;
    ExposureRange exposure{0, 0};
    bool hasStripeCorrection = false;
};

// The microscope cameras: device types 24, 26 and 28.
bool IsMicroscopeType(int nDeviceType);
DeviceTypeInfo DeviceTypeInfoOf(int nDeviceType);
// Device type 8 when its camera refuses the 2592-pixel width.
std::vector<std::pair<int, int>> NarrowType8Resolutions();

// The limits the camera keeps values from parameter files in (inclusive).
struct ValueRange {
    int nMin;
    int nMax;
    int Clamp(int nValue) const { return nValue < nMin ? nMin : (nValue > nMax ? nMax : nValue); }
};
// Exposure in sensor lines.
ValueRange LineExposureRange(int nDeviceType);
// The global (AD) gain: the gain bytes of the capture record, or QM_SetGainAll for the
// microscope types.
ValueRange GlobalGainRange(int nDeviceType);
// The red, green and blue colour gains.
ValueRange ColorGainRange(int nDeviceType);

} // namespace cmos
