// The sensor facts of the device types.
#include "protocol/DeviceTypes.h"

#include <algorithm>
#include <initializer_list>

namespace pixlynx::protocol {
namespace {

// Answers two questions about a device type number: the sensor's size and its line timing.
// SensorSizeOf searches a constant table and falls back to a default size, so its result does not
// show whether the type was listed. LineTimingOf has no fallback and returns nullopt for a type it
// does not know, which callers must check. Nothing here is modified, so the calls need no order.
struct SizeRow {
    std::initializer_list<int> types;
    SensorSize size;
};

constexpr SensorSize kDefaultSensor{2592, 1944};

// The brace lists are backed by arrays that live as long as this table, because the rows are
// initialised in place. Rows copied from temporaries would be left with dangling types lists.
const SizeRow kSensorSizes[] = {
    {{kTypeFormer130, kTypeBase130, kTypeNewChip, kTypeQM130ScYuv, kTypeQM130CFpga, kTypeQM130MFpga,
      kTypeF130MFNew, kTypeSuperVX130},
     {1280, 1024}},
    {{kTypeFormer300, kTypeBase300, kTypeQM300Led, kTypeQM300CFpga, kTypeF300CFNew}, {2048, 1536}},
    {{kTypeQM200cf, kTypeQM50C, kTypeUL200MFG}, {1600, 1200}},
    {{kTypeQM900}, {3488, 2560}},
    {{kTypeQM500P}, {2560, 1944}},
    {{kTypeQM36}, {752, 480}},
    {{kTypeQM80CSp16}, {1024, 816}},
    {{kTypeQM120CFpga, kTypeF120CFNew, kTypeU3120C}, {1280, 960}},
    {{kTypeTest, kTypeCcd140C}, {1360, 1024}},
    {{kTypeF1400CF, kTypeU31400CII, kTypeF1400CFII, kTypeU31400C}, {4608, 3288}},
    {{kTypeF1000CF, kTypeU31000C}, {3840, 2748}},
    {{kTypeMicroVX1200C, kTypeMicroVX300C}, {4000, 3000}},
    {{kTypeTrigger}, {100, 100}},
    {{kTypeMicroVX600C, kTypeMicroVX600C2}, {3072, 2048}},
    {{kTypeSuperVX500}, {2592, 2048}},
    {{kTypeBase1920}, {1920, 1200}},
    {{kTypeBase800}, {800, 600}},
    {{kTypeBase640}, {640, 480}},
};

} // namespace

SensorSize SensorSizeOf(int deviceType)
{
    // The first row that holds the type wins, so a type entered in two rows would get the size of
    // the earlier one.
    for (const SizeRow& row : kSensorSizes) {
        if (std::find(row.types.begin(), row.types.end(), deviceType) != row.types.end()) {
            return row.size;
        }
    }
    return kDefaultSensor;
}

std::optional<LineTiming> LineTimingOf(int deviceType)
{
    switch (deviceType) {
    case kTypeBase130:
        return LineTiming{226, 180, 16383};
    case kTypeBase300:
    case kTypeQM300Led:
        return LineTiming{369, 0, 65535};
    default:
        return std::nullopt;
    }
}

} // namespace pixlynx::protocol
