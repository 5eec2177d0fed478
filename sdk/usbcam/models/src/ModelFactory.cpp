// The model factory's table of device types and model classes.
//
// Each class takes over the operations its hardware needs in its own files; a class without
// files of its own runs the operations of CBaseDevice.
#include "models/ModelFactory.h"

#include "models/CFormerDevice.h"
#include "models/CMicroVX1200C.h"
#include "models/CMicroVX300C.h"
#include "models/CMicroVX600C.h"
#include "models/CQM120C_FPGA.h"
#include "models/CQM130C_FPGA.h"
#include "models/CQM130M_FPGA.h"
#include "models/CQM130SC_YUV.h"
#include "models/CQM200cfDevice.h"
#include "models/CQM300C_FPGA.h"
#include "models/CQM300_LED.h"
#include "models/CQM36CDevice.h"
#include "models/CQM36MDevice.h"
#include "models/CQM50016Device.h"
#include "models/CQM500C_FPGA.h"
#include "models/CQM500P_Device.h"
#include "models/CQM500P_FPGA.h"
#include "models/CQM500cfDevice.h"
#include "models/CQM500cfsmall.h"
#include "models/CQM50C.h"
#include "models/CQM80C_SP16.h"
#include "models/CQM900_Device.h"
#include "models/CQMCCD140C.h"
#include "models/CQMF1000CF.h"
#include "models/CQMF120CF_NEW.h"
#include "models/CQMF130MF_New.h"
#include "models/CQMF1400CF.h"
#include "models/CQMF1400CFII.h"
#include "models/CQMF300CF_New.h"
#include "models/CQMF500CF_New.h"
#include "models/CQMNewChip.h"
#include "models/CQMTEST.h"
#include "models/CQMU31000C.h"
#include "models/CQMU3120C.h"
#include "models/CQMU31400C.h"
#include "models/CQMU31400CII.h"
#include "models/CQMU3500C.h"
#include "models/CQMUL200MFG.h"
#include "models/CSuperVX130.h"
#include "models/CSuperVX500.h"
#include "models/CTriggerDevice.h"
#include "protocol/DeviceTypes.h"

#include <algorithm>
#include <iterator>

namespace pixlynx::models {
namespace {

using namespace pixlynx::protocol;

using Creator = std::unique_ptr<CBaseDevice> (*)();

// Wraps construction in a plain function, whose address can sit in a constant table. Returning the
// base pointer gives every instance the same signature, so Model must convert to CBaseDevice and
// be constructible without arguments.
template <class Model>
std::unique_ptr<CBaseDevice> Make()
{
    return std::make_unique<Model>();
}

// One row of the lookup table. Several device types may name the same class, as the two Former
// types do, but a device type should appear once: the search stops at the first match, so a later
// duplicate would have no effect.
struct ModelEntry {
    int deviceType;
    // Called only once its row is chosen, so building the table creates no device.
    Creator create;
};

// The 36-series type is absent: its class depends on the colour type.
constexpr ModelEntry kModels[] = {
    {kTypeFormer130, &Make<CFormerDevice>},
    {kTypeFormer300, &Make<CFormerDevice>},
    {kTypeQM200cf, &Make<CQM200cfDevice>},
    {kTypeQM500cf, &Make<CQM500cfDevice>},
    {kTypeQM900, &Make<CQM900_Device>},
    {kTypeQM500P, &Make<CQM500P_Device>},
    {kTypeNewChip, &Make<CQMNewChip>},
    {kTypeQM300CFpga, &Make<CQM300C_FPGA>},
    {kTypeQM130CFpga, &Make<CQM130C_FPGA>},
    {kTypeQM130MFpga, &Make<CQM130M_FPGA>},
    {kTypeQM80CSp16, &Make<CQM80C_SP16>},
    {kTypeQM130ScYuv, &Make<CQM130SC_YUV>},
    {kTypeQM120CFpga, &Make<CQM120C_FPGA>},
    {kTypeQM300Led, &Make<CQM300_LED>},
    {kTypeTest, &Make<CQMTEST>},
    {kTypeF1400CF, &Make<CQMF1400CF>},
    {kTypeF1000CF, &Make<CQMF1000CF>},
    {kTypeQM50C, &Make<CQM50C>},
    {kTypeCcd140C, &Make<CQMCCD140C>},
    {kTypeUL200MFG, &Make<CQMUL200MFG>},
    {kTypeMicroVX1200C, &Make<CMicroVX1200C>},
    {kTypeTrigger, &Make<CTriggerDevice>},
    {kTypeMicroVX600C, &Make<CMicroVX600C>},
    {kTypeSuperVX500, &Make<CSuperVX500>},
    {kTypeMicroVX300C, &Make<CMicroVX300C>},
    {kTypeSuperVX130, &Make<CSuperVX130>},
    {kTypeF120CFNew, &Make<CQMF120CF_NEW>},
    {kTypeU31400CII, &Make<CQMU31400CII>},
    {kTypeF1400CFII, &Make<CQMF1400CFII>},
    {kTypeU3120C, &Make<CQMU3120C>},
    {kTypeU3500C, &Make<CQMU3500C>},
    {kTypeU31000C, &Make<CQMU31000C>},
    {kTypeU31400C, &Make<CQMU31400C>},
    {kTypeF300CFNew, &Make<CQMF300CF_New>},
    {kTypeF130MFNew, &Make<CQMF130MF_New>},
    {kTypeF500CFNew, &Make<CQMF500CF_New>},
    {kTypeQM500cfSmall, &Make<CQM500cfsmall>},
    {kTypeQM50016, &Make<CQM50016Device>},
    {kTypeQM500CFpga, &Make<CQM500C_FPGA>},
    {kTypeQM500PFpga, &Make<CQM500P_FPGA>},
    {kTypeMicroVX600C2, &Make<CMicroVX600C>},
};

} // namespace

// Returns a new device that the caller owns. The 36 series is settled first, then the table is
// searched, and a type found in neither place gets the base class.
std::unique_ptr<CBaseDevice> CreateDevice(int deviceType, int mono)
{
    // This test must stay ahead of the search: the table has no row for this type, so without it a
    // 36-series camera would end up as a plain CBaseDevice.
    if (deviceType == kTypeQM36) {
        // Only the exact value 1 selects the mono class; 0, 2 or -1 all give CQM36CDevice. Make
        // also gives both branches one type, which two direct make_unique calls would not.
        return mono == 1 ? Make<CQM36MDevice>() : Make<CQM36CDevice>();
    }
    // A linear search is enough for a few dozen rows, and it lets them stand in any order.
    const auto* entry =
        std::find_if(std::begin(kModels), std::end(kModels),
                     [&](const ModelEntry& e) { return e.deviceType == deviceType; });
    // An unknown type yields a working base object, not null, so a caller can't detect an
    // unsupported camera by testing the pointer. CBaseDevice must therefore stay a class that can
    // be instantiated.
    return entry == std::end(kModels) ? std::make_unique<CBaseDevice>() : entry->create();
}

} // namespace pixlynx::models
