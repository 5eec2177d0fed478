// The device-type groups: resolution lists, maxima and registry keys.
#include "DeviceGroups.h"

#include "protocol/DeviceTypes.h"

namespace pixtwain {
namespace {

namespace protocol = pixlynx::protocol;

// The position of an entry is what gets saved as sizeMode, so inserting or reordering entries
// changes what an already stored index selects. An index outside the list falls back to the last
// entry: here a stored 7 becomes 3, which is 1280 * 1024.
constexpr ResolutionEntry kBaseList[] = {
    {"640 * 480", 640, 480},
    {"800 * 600", 800, 600},
    {"1024 * 768", 1024, 768},
    {"1280 * 1024", 1280, 1024},
};
constexpr ResolutionEntry kList2048[] = {
    {"640 * 480", 640, 480},     {"800 * 600", 800, 600},     {"1024 * 768", 1024, 768},
    {"1280 * 1024", 1280, 1024}, {"1600 * 1200", 1600, 1200}, {"2048 * 1536", 2048, 1536},
};
constexpr ResolutionEntry kList1600[] = {
    {"640 * 480", 640, 480},     {"800 * 600", 800, 600},     {"1024 * 768", 1024, 768},
    {"1280 * 1024", 1280, 1024}, {"1600 * 1200", 1600, 1200},
};
constexpr ResolutionEntry kList2592[] = {
    {"640 * 480", 640, 480},     {"800 * 600", 800, 600},     {"1024 * 768", 1024, 768},
    {"1280 * 1024", 1280, 1024}, {"1600 * 1200", 1600, 1200}, {"2048 * 1536", 2048, 1536},
    {"2592 * 1944", 2592, 1944},
};
constexpr ResolutionEntry kList3488[] = {
    {"872 * 640", 872, 640},
    {"1744 * 1280", 1744, 1280},
    {"3488 * 2560", 3488, 2560},
};
// The 2592 entry has to stay last: ProbeGroup8 asks the camera for 2592 columns and compares the
// width it answers with against the last entry of this list.
constexpr ResolutionEntry kList8[] = {
    {"640 * 486", 640, 486},     {"1280 * 972", 1280, 972},   {"1296 * 972", 1296, 972},
    {"2560 * 1944", 2560, 1944}, {"2592 * 1944", 2592, 1944},
};
// Indexes differ from kList8: 2 is 1296 * 972 there and 2560 * 1944 here. A stored 4 is out of
// range here and falls back to 2.
constexpr ResolutionEntry kList8Second[] = {
    {"640 * 486", 640, 486},
    {"1280 * 972", 1280, 972},
    {"2560 * 1944", 2560, 1944},
};
constexpr ResolutionEntry kList752[] = {{"752 * 480", 752, 480}};
constexpr ResolutionEntry kList16[] = {
    {"640 * 480", 640, 480},   {"800 * 600", 800, 600},   {"1024 * 768", 1024, 768},
    {"1280 * 720", 1280, 720}, {"1280 * 960", 1280, 960},
};
constexpr ResolutionEntry kList19[] = {
    {"1280 * 1024", 1280, 1024}, {"1600 * 1200", 1600, 1200}, {"2048 * 1536", 2048, 1536},
    {"2592 * 1944", 2592, 1944}, {"3488 * 2560", 3488, 2560}, {"4608 * 3288", 4608, 3288},
};
constexpr ResolutionEntry kList20[] = {
    {"640 * 480", 640, 480},     {"800 * 600", 800, 600},     {"1024 * 768", 1024, 768},
    {"1280 * 1024", 1280, 1024}, {"1600 * 1200", 1600, 1200}, {"2048 * 1536", 2048, 1536},
    {"2592 * 1944", 2592, 1944}, {"3488 * 2560", 3488, 2560}, {"3840 * 2748", 3840, 2748},
};
constexpr ResolutionEntry kList1360[] = {{"1360 * 1024", 1360, 1024}};
constexpr ResolutionEntry kList24[] = {
    {"2000 * 1500", 2000, 1500},
    {"4000 * 3000", 4000, 3000},
};
constexpr ResolutionEntry kList3072[] = {{"3072 * 2048", 3072, 2048}};
// Descending: the first entry is the largest.
constexpr ResolutionEntry kList27[] = {
    {"2592 * 2048", 2592, 2048}, {"2592 * 1944", 2560, 1944}, {"2048 * 1536", 2048, 1536},
    {"1600 * 1200", 1600, 1200}, {"1280 * 1024", 1280, 1024}, {"1280 * 400", 1280, 400},
    {"1024 * 768", 1024, 768},   {"800 * 600", 800, 600},     {"640 * 480", 640, 480},
};
// Largest first, so the fallback for an out-of-range index is 640 * 480, and the last entry says
// nothing about the buffer size needed.
constexpr ResolutionEntry kList30[] = {
    {"1920 * 1200", 1920, 1200}, {"1600 * 1200", 1600, 1200}, {"1280 * 1024", 1280, 1024},
    {"1024 * 768", 1024, 768},   {"800 * 600", 800, 600},     {"640 * 480", 640, 480},
};
constexpr ResolutionEntry kList31[] = {
    {"800 * 600", 800, 600},
    {"640 * 480", 640, 480},
};
constexpr ResolutionEntry kList32[] = {{"640 * 480", 640, 480}};

constexpr int kColorGain = 6000;
// Groups 22, 24 and 26 give their own lower limit in this position instead.
constexpr int kAd = 1023;

// Keys of the groups that have their own.
constexpr const char* kKey1 = "Software\\PixCam130\\CAPINFO";
// Shared by groups 2 and 11, which also share kList2048, so a size index stored through one group
// selects the same size through the other.
constexpr const char* kKey2 = "Software\\PixCam300\\CAPINFO";
constexpr const char* kKey4 = "Software\\PixCam200\\CAPINFO";

// The width and height maxima must cover the largest entry of the list, because AllocateBuffers
// sizes both frame buffers from them: here 1280 * (1024 + 1) = 1312000 pixels, three times that in
// bytes for the colour buffer.
const DeviceGroup kGroup1{kBaseList, 1280, 1024, 5000, 63, kColorGain, kAd, false, kKey1};
const DeviceGroup kGroup12{kBaseList, 1280, 1024, 10000, 63, kColorGain, kAd, false, kKey1};
// Same list and limits as kGroup1; only the key differs, which keeps the settings of unlisted
// device types apart from those under kKey1.
const DeviceGroup kGroupOther{kBaseList, 1280, 1024, 5000, 63, kColorGain, kAd, false, kGeneralKey};
const DeviceGroup kGroup2{kList2048, 2048, 1536, 5000, 63, kColorGain, kAd, false, kKey2};
const DeviceGroup kGroup11{kList2048, 2048, 1536, 10000, 63, kColorGain, kAd, false, kKey2};
const DeviceGroup kGroup4{kList1600, 1600, 1200, 255, 255, kColorGain, kAd, false, kKey4};
const DeviceGroup kGroup6{
    kList2592, 2592, 1944, 5000, 63, kColorGain, kAd, false, "Software\\PixCam500\\CAPINFO"};
const DeviceGroup kGroup7{
    kList3488, 3488, 2560, 5000, 63, kColorGain, kAd, false, "Software\\PixCam900\\CAPINFO"};
const DeviceGroup kGroup8{
    kList8, 2592, 1944, 10000, 63, kColorGain, kAd, false, "Software\\PixCam500F\\CAPINFO"};
// Uses the same registry key as kGroup8, so both variants read and write one set of stored
// settings, while the list, maxima and limits follow the variant found.
const DeviceGroup kGroup8Second{
    kList8Second, 2560, 1944, 5000, 63, kColorGain, kAd, false, "Software\\PixCam500F\\CAPINFO"};
const DeviceGroup kGroup10{
    kList752, 752, 480, 5000, 63, kColorGain, kAd, false, "Software\\PixCam36\\CAPINFO"};
const DeviceGroup kGroup16{
    kList16, 1280, 960, 10000, 255, kColorGain, kAd, false, "Software\\PixCam120\\CAPINFO"};
const DeviceGroup kGroup19{
    kList19, 4608, 3288, 10000, 1023, kColorGain, kAd, false, "Software\\PixCam1400\\CAPINFO"};
const DeviceGroup kGroup20{
    kList20, 3840, 2748, 10000, 255, kColorGain, kAd, false, "Software\\PixCam1000\\CAPINFO"};
const DeviceGroup kGroup22{
    kList1360, 1360, 1024, 10000, 63, kColorGain, 255, false, "Software\\PixCam140CCD\\CAPINFO"};
// The flag is true only here and in kGroup26, the groups of the two device types for which
// CUSBDevice sets m_bMicroModel.
const DeviceGroup kGroup24{
    kList24, 4000, 3000, 10000, 1957, 511, 220, true, "Software\\PixMicro1200\\CAPINFO"};
const DeviceGroup kGroup26{
    kList3072, 3072, 2048, 10000, 1957, 511, 220, true, "Software\\PixMicro600\\CAPINFO"};
// The maxima come from the first entry of the list, not the last; sizing by the last one would
// give buffers for 640 * 480 only.
const DeviceGroup kGroup27{
    kList27, 2592, 2048, 5000, 63, kColorGain, kAd, false, "Software\\PixCam530\\CAPINFO"};
const DeviceGroup kGroup30{kList30, 1920, 1200, 5000, 63, kColorGain, kAd, false, kKey4};
const DeviceGroup kGroup31{
    kList31, 800, 600, 5000, 63, kColorGain, kAd, false, "Software\\PixCam48\\CAPINFO"};
const DeviceGroup kGroup32{
    kList32, 640, 480, 5000, 63, kColorGain, kAd, false, "Software\\PixCam30\\CAPINFO"};

} // namespace

// Maps a device type to its group by a plain lookup with no failure result. The groups have static
// storage, so CUSBDevice can keep the returned reference as a pointer for its whole life.
const DeviceGroup& GroupOf(int deviceType)
{
    switch (deviceType) {
    case protocol::kTypeFormer130:
    case protocol::kTypeBase130:
    case protocol::kTypeNewChip:
    case protocol::kTypeSuperVX130:
        return kGroup1;
    case protocol::kTypeQM130CFpga:
    case protocol::kTypeQM130MFpga:
        return kGroup12;
    case protocol::kTypeFormer300:
    case protocol::kTypeBase300:
        return kGroup2;
    case protocol::kTypeQM300CFpga:
        return kGroup11;
    case protocol::kTypeQM200cf:
        return kGroup4;
    case protocol::kTypeQM500cf:
        return kGroup6;
    case protocol::kTypeQM900:
        return kGroup7;
    // Only the provisional answer for this type: Create then runs ProbeGroup8, which may replace
    // it with kGroup8Second.
    case protocol::kTypeQM500P:
        return kGroup8;
    case protocol::kTypeQM36:
        return kGroup10;
    case protocol::kTypeQM120CFpga:
        return kGroup16;
    case protocol::kTypeF1400CF:
        return kGroup19;
    case protocol::kTypeF1000CF:
        return kGroup20;
    // This type carries its AD value in the horizontal offset of the record sent to the camera,
    // and its group limits that value to 255.
    case protocol::kTypeCcd140C:
        return kGroup22;
    case protocol::kTypeMicroVX1200C:
        return kGroup24;
    case protocol::kTypeMicroVX600C:
        return kGroup26;
    case protocol::kTypeSuperVX500:
        return kGroup27;
    case protocol::kTypeBase1920:
        return kGroup30;
    case protocol::kTypeBase800:
        return kGroup31;
    case protocol::kTypeBase640:
        return kGroup32;
    // Create uses the result unchecked, so an unknown type must still get a usable list, maxima
    // and key.
    default:
        return kGroupOther;
    }
}

// Kept apart from GroupOf because both variants report the same device type and only the width
// probe tells them apart. The switch has to happen before the settings are loaded and the buffers
// allocated, since both depend on the group.
const DeviceGroup& SecondVariantOfGroup8()
{
    return kGroup8Second;
}

} // namespace pixtwain
