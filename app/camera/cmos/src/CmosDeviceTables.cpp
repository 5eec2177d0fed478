// The per-device-type tables of the USB CMOS camera object.
#include "cmos/CmosDeviceTables.h"
#include "cmos/CmosExposureScale.h"
#include "cmos/CmosParamValues.h"
#include "protocol/DeviceTypes.h"

namespace protocol = pixlynx::protocol;

namespace cmos {
namespace {

using Sizes = std::vector<std::pair<int, int>>;

// Sizes are width, then height, listed from the largest down, as in every table here. A type that
// shares this list or the next one gets a copy, so changing an entry changes every device type
// that names the list.
const Sizes kSxga = {{1280, 1024}, {1024, 768}, {800, 600}, {640, 480}};
const Sizes kQxga = {{2048, 1536}, {1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}, {640, 480}};

// Fills the third-party-neutral common case: the flag after the sizes is set to true here, and
// bStripe stays false unless a type asks for it.
DeviceTypeInfo Info(Sizes sizes, int nMin, int nMax, bool bStripe = false)
{
    // The move empties only the by-value parameter; a shared list such as kSxga was copied into it
    // by the call and stays whole.
    return DeviceTypeInfo{std::move(sizes), true, ExposureRange{nMin, nMax}, bStripe};
}

} // namespace

// Forwards to the definition in lumivue::cmosdlg, so the gain ranges below and the mode choices of
// the camera object sort device types by one rule.
bool IsMicroscopeType(int nDeviceType)
{
    return lumivue::cmosdlg::IsMicroscopeType(nDeviceType);
}

// Builds a new record on each call, so the caller may change its copy freely. The two numbers
// after the sizes are the lowest and highest exposure.
DeviceTypeInfo DeviceTypeInfoOf(int nDeviceType)
{
    switch (nDeviceType) {
    case protocol::kTypeFormer130:
    case protocol::kTypeBase130:
        return Info(kSxga, 89, 1000000, true);
    case protocol::kTypeFormer300:
    case protocol::kTypeBase300:
    case protocol::kTypeQM300Led:
        return Info(kQxga, 107, 1000000);
    case protocol::kTypeQM200cf:
        // Built without Info because its flag must be false. The range {0, 0} holds no usable
        // limits: clamping an exposure to it would give 0 whatever the input.
        return DeviceTypeInfo{
            {{1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}, {640, 480}}, false, {0, 0}};
    case protocol::kTypeQM500cf:
        return Info({{2592, 1944},
                     {2048, 1536},
                     {1600, 1200},
                     {1280, 1024},
                     {1024, 768},
                     {800, 600},
                     {640, 480}},
                    54, 1000000);
    case protocol::kTypeQM900:
        return Info({{3488, 2560}, {1744, 1280}, {872, 640}}, 44, 1000000);
    case protocol::kTypeQM500P:
        return Info(
            {{2592, 1944}, {2560, 1944}, {2048, 1536}, {1296, 972}, {1280, 972}, {640, 480}}, 46,
            1000000);
    case protocol::kTypeNewChip:
    case protocol::kTypeQM130ScYuv:
        return Info(kSxga, 83, 400000, true);
    case protocol::kTypeQM36:
        return Info({{752, 480}}, 85, 980000);
    case protocol::kTypeQM300CFpga:
        return Info(kQxga, 53, 1000000);
    case protocol::kTypeQM120CFpga:
        return Info({{1280, 960}, {1280, 720}, {1024, 768}, {800, 600}, {640, 480}}, 53, 1000000);
    case protocol::kTypeF1400CF:
        return Info({{4608, 3288},
                     {3488, 2560},
                     {2592, 1944},
                     {2048, 1536},
                     {1600, 1200},
                     {1280, 1024},
                     {1024, 768}},
                    53, 1000000);
    case protocol::kTypeF1000CF:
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
    case protocol::kTypeCcd140C:
        return Info({{1360, 1024}}, 56, 1000000);
    case protocol::kTypeMicroVX1200C:
        return Info({{4000, 3000}, {2000, 1500}}, 43, 5000000);
    case protocol::kTypeMicroVX600C:
        return Info({{2000, 1500}}, 43, 5000000);
    case protocol::kTypeSuperVX500:
        return Info({{2592, 2048},
                     {2592, 1944},
                     {2560, 1944},
                     {2048, 1536},
                     {1296, 972},
                     {1280, 972},
                     {640, 480}},
                    1, 5000000);
    case protocol::kTypeMicroVX300C:
        return Info({{3072, 2048}}, 14, 5000000);
    case protocol::kTypeSuperVX130:
        return Info(kSxga, 1, 5000000);
    case protocol::kTypeBase1920:
        return Info({{1920, 1200}, {1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}, {640, 480}},
                    1, 5000000);
    case protocol::kTypeBase800:
        return Info({{800, 600}, {640, 480}}, 1, 5000000);
    case protocol::kTypeBase640:
        return Info({{640, 480}}, 1, 5000000);
    default:
        // A type not listed above still gets a complete record, with the kSxga sizes and the
        // narrowest upper limit of the striped types, 290000.
        return Info(kSxga, 91, 290000, true);
    }
}

// All three sizes keep one shape: 1280 x 972 is half of 2560 x 1944 and 640 x 486 a quarter, hence
// 486 rows instead of the 480 used in the tables above.
std::vector<std::pair<int, int>> NarrowType8Resolutions()
{
    return {{2560, 1944}, {1280, 972}, {640, 486}};
}

// Starts at one line; the upper end comes from CmosExposureScale, so both follow the same limit
// for a type.
ValueRange LineExposureRange(int nDeviceType)
{
    return {1, CmosExposureScale::MaxLines(nDeviceType)};
}

ValueRange GlobalGainRange(int nDeviceType)
{
    // Tested before the switch, so a microscope type gets this range even if it also had a case
    // below.
    if (IsMicroscopeType(nDeviceType))
        return {1, 1957};
    switch (nDeviceType) {
    case protocol::kTypeQM130ScYuv:
        return {1, 127};
    case protocol::kTypeQM120CFpga:
    case protocol::kTypeF1000CF:
        return {1, 255};
    case protocol::kTypeF1400CF:
        return {1, 64};
    default:
        return {1, 63};
    }
}

ValueRange ColorGainRange(int nDeviceType)
{
    // The wider range belongs to the ordinary cameras here, the reverse of the global gain, where
    // microscope types reach furthest.
    return IsMicroscopeType(nDeviceType) ? ValueRange{1, 511} : ValueRange{1, 6000};
}

} // namespace cmos
