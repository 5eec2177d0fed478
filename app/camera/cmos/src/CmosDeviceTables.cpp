// The per-device-type tables of the USB CMOS camera object.
#include "cmos/CmosDeviceTables.h"
#include "cmos/CmosExposureScale.h"
#include "cmos/CmosParamValues.h"

namespace cmos {
namespace {

using Sizes = std::vector<std::pair<int, int>>;

const Sizes kSxga = {{1280, 1024}, {1024, 768}, {800, 600}, {640, 480}};
const Sizes kQxga = {{2048, 1536}, {1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}, {640, 480}};

DeviceTypeInfo Info(Sizes sizes, int nMin, int nMax, bool bStripe = false)
{
    return DeviceTypeInfo{std::move(sizes), true, ExposureRange{nMin, nMax}, bStripe};
}

} // namespace

bool IsMicroscopeType(int nDeviceType)
{
    return lumivue::cmosdlg::IsMicroscopeType(nDeviceType);
}

DeviceTypeInfo DeviceTypeInfoOf(int nDeviceType)
{
    switch (nDeviceType) {
    case 1:
    case 3:
        return Info(kSxga, 89, 1000000, true);
    case 2:
    case 5:
    case 17:
        return Info(kQxga, 107, 1000000);
    case 4:
        return DeviceTypeInfo{
            {{1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}, {640, 480}}, false, {0, 0}};
    case 6:
        return Info({{2592, 1944},
                     {2048, 1536},
                     {1600, 1200},
                     {1280, 1024},
                     {1024, 768},
                     {800, 600},
                     {640, 480}},
                    54, 1000000);
    case 7:
        return Info({{3488, 2560}, {1744, 1280}, {872, 640}}, 44, 1000000);
    case 8:
        return Info(
            {{2592, 1944}, {2560, 1944}, {2048, 1536}, {1296, 972}, {1280, 972}, {640, 480}}, 46,
            1000000);
    case 9:
    case 15:
        return Info(kSxga, 83, 400000, true);
    case 10:
        return Info({{752, 480}}, 85, 980000);
    case 11:
        return Info(kQxga, 53, 1000000);
    case 16:
        return Info({{1280, 960}, {1280, 720}, {1024, 768}, {800, 600}, {640, 480}}, 53, 1000000);
    case 19:
        return Info({{4608, 3288},
                     {3488, 2560},
                     {2592, 1944},
                     {2048, 1536},
                     {1600, 1200},
                     {1280, 1024},
                     {1024, 768}},
                    53, 1000000);
    case 20:
        return Info({{3840, 2748},
                     {3488, 2560},
                     {2592, 1944},
                     {2048, 1536},
                     {1600, 1200},
                     {1280, 1024},
                     {1024, 768},
                     {800, 600},
                     {640, 480}},
                    53, 1000000);
    case 22:
        return Info({{1360, 1024}}, 56, 1000000);
    case 24:
        return Info({{4000, 3000}, {2000, 1500}}, 43, 5000000);
    case 26:
        return Info({{2000, 1500}}, 43, 5000000);
    case 27:
        return Info({{2592, 2048},
                     {2592, 1944},
                     {2560, 1944},
                     {2048, 1536},
                     {1296, 972},
                     {1280, 972},
                     {640, 480}},
                    1, 5000000);
    case 28:
        return Info({{3072, 2048}}, 14, 5000000);
    case 29:
        return Info(kSxga, 1, 5000000);
    case 30:
        return Info({{1920, 1200}, {1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}, {640, 480}},
                    1, 5000000);
    case 31:
        return Info({{800, 600}, {640, 480}}, 1, 5000000);
    case 32:
        return Info({{640, 480}}, 1, 5000000);
    default:
        return Info(kSxga, 91, 290000, true);
    }
}

std::vector<std::pair<int, int>> NarrowType8Resolutions()
{
    return {{2560, 1944}, {1280, 972}, {640, 486}};
}

ValueRange LineExposureRange(int nDeviceType)
{
    return {1, CmosExposureScale::MaxLines(nDeviceType)};
}

ValueRange GlobalGainRange(int nDeviceType)
{
    if (IsMicroscopeType(nDeviceType))
        return {1, 1957};
    switch (nDeviceType) {
    case 15:
        return {1, 127};
    case 16:
    case 20:
        return {1, 255};
    case 19:
        return {1, 64};
    default:
        return {1, 63};
    }
}

ValueRange ColorGainRange(int nDeviceType)
{
    return IsMicroscopeType(nDeviceType) ? ValueRange{1, 511} : ValueRange{1, 6000};
}

} // namespace cmos
