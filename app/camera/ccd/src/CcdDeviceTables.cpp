// The resolution tables and exposure ranges of the Chargelynx device types.
#include "CcdDeviceTables.h"

namespace ccd {

CcdTypeInfo CcdTypeInfoOf(int nDeviceType)
{
    switch (nDeviceType) {
    case 1:
        return {{{1024, 768}}, true, 71, 1000000};
    case 2:
        return {{{1360, 1024}}, true, 75, 1000000};
    case 4:
        return {{{2304, 1712}, {2304, 856}}, true, 111, 1000000};
    case 5:
        return {{{2560, 1920}, {1280, 980}, {1024, 768}, {640, 480}}, false, 0, 0};
    default:
        return {{{1024, 768}}, false, 0, 0};
    }
}

bool SkipsOpeningWhiteBalance(int nDeviceType)
{
    return nDeviceType == 1 || nDeviceType == 5;
}

} // namespace ccd
