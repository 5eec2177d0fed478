// What the CCD camera object knows of each Chargelynx device type: its resolutions (largest
// first) and, for the types that offer an exposure time, its exposure range.
// Reentrant (constant tables).
#pragma once

#include <utility>
#include <vector>

namespace ccd {

struct CcdTypeInfo {
    std::vector<std::pair<int, int>> resolutions; // width, height; the first is the largest
    bool hasExposureRange = false;
    int exposureMin = 0;
    int exposureMax = 0;
};

CcdTypeInfo CcdTypeInfoOf(int nDeviceType);

// Device types that start without the one white balance at open.
bool SkipsOpeningWhiteBalance(int nDeviceType);

} // namespace ccd
