// The device-type quirks of the base device object.
#include "DeviceQuirks.h"

#include "protocol/DeviceTypes.h"

namespace pixlynx::device {
namespace {

using namespace pixlynx::protocol;

// Answers which special behaviours a device type has from one constant table, and gives the
// blanking ranges. A type without a row has no quirks.
struct QuirkRow {
    int deviceType;
    uint32_t quirks;
};

constexpr uint32_t Bits(Quirk quirk)
{
    return static_cast<uint32_t>(quirk);
}

constexpr QuirkRow kQuirks[] = {
    {kTypeBase130, Bits(Quirk::LimitedBlanking)},
    {kTypeBase300, Bits(Quirk::LimitedBlanking) | Bits(Quirk::OpeningRegisterWrite)},
    {kTypeQM130ScYuv, Bits(Quirk::GainAsSharpness)},
    {kTypeQM300Led, Bits(Quirk::LimitedBlanking)},
    {kTypeF1400CF, Bits(Quirk::SplitGainByte)},
    {kTypeQM50C, Bits(Quirk::RingAtSensorHeight)},
    {kTypeSuperVX500, Bits(Quirk::RestartAfterSilence)},
    {kTypeSuperVX130, Bits(Quirk::RestartAfterSilence)},
    {kTypeU31400CII, Bits(Quirk::SplitGainByte)},
    {kTypeF1400CFII, Bits(Quirk::SplitGainByte)},
    {kTypeU31400C, Bits(Quirk::SplitGainByte)},
    {kTypeQM500cfSmall, Bits(Quirk::SkipFrameOnResize)},
    {kTypeQM500PFpga, Bits(Quirk::NoHostCrop)},
};

} // namespace

bool HasQuirk(int deviceType, Quirk quirk)
{
    // The first matching row decides, so a type's flags must be joined in one row: kTypeBase300
    // holds 0x80 | 0x40 = 0xC0, and a second row for it would not be read.
    for (const QuirkRow& row : kQuirks) {
        if (row.deviceType == deviceType) {
            return (row.quirks & Bits(quirk)) != 0;
        }
    }
    return false;
}

BlankingLimits BlankingLimitsOf(int deviceType)
{
    if (deviceType == kTypeBase130) {
        return {25, 2047, 25, 2047};
    }
    // Also returned for types without LimitedBlanking, so the ranges only have meaning together
    // with that flag.
    return {21, 2047, 3, 2000};
}

} // namespace pixlynx::device
