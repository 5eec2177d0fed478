// The model factory's table of device types and model classes.
//
// Every model class here still runs the operations of CBaseDevice; each class takes over the
// operations its hardware needs in its own files.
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

#include <algorithm>
#include <iterator>

namespace pixlynx::models {
namespace {

using Creator = std::unique_ptr<CBaseDevice> (*)();

template <class Model>
std::unique_ptr<CBaseDevice> Make()
{
    return std::make_unique<Model>();
}

struct ModelEntry {
    int deviceType;
    Creator create;
};

// Device type 10 is absent: its class depends on the colour type.
constexpr ModelEntry kModels[] = {
    {1, &Make<CFormerDevice>},   {2, &Make<CFormerDevice>},   {4, &Make<CQM200cfDevice>},
    {6, &Make<CQM500cfDevice>},  {7, &Make<CQM900_Device>},   {8, &Make<CQM500P_Device>},
    {9, &Make<CQMNewChip>},      {11, &Make<CQM300C_FPGA>},   {12, &Make<CQM130C_FPGA>},
    {13, &Make<CQM130M_FPGA>},   {14, &Make<CQM80C_SP16>},    {15, &Make<CQM130SC_YUV>},
    {16, &Make<CQM120C_FPGA>},   {17, &Make<CQM300_LED>},     {18, &Make<CQMTEST>},
    {19, &Make<CQMF1400CF>},     {20, &Make<CQMF1000CF>},     {21, &Make<CQM50C>},
    {22, &Make<CQMCCD140C>},     {23, &Make<CQMUL200MFG>},    {24, &Make<CMicroVX1200C>},
    {25, &Make<CTriggerDevice>}, {26, &Make<CMicroVX600C>},   {27, &Make<CSuperVX500>},
    {28, &Make<CMicroVX300C>},   {29, &Make<CSuperVX130>},    {33, &Make<CQMF120CF_NEW>},
    {34, &Make<CQMU31400CII>},   {35, &Make<CQMF1400CFII>},   {36, &Make<CQMU3120C>},
    {37, &Make<CQMU3500C>},      {38, &Make<CQMU31000C>},     {39, &Make<CQMU31400C>},
    {40, &Make<CQMF300CF_New>},  {41, &Make<CQMF130MF_New>},  {42, &Make<CQMF500CF_New>},
    {43, &Make<CQM500cfsmall>},  {44, &Make<CQM50016Device>}, {45, &Make<CQM500C_FPGA>},
    {46, &Make<CQM500P_FPGA>},   {47, &Make<CMicroVX600C>},
};

} // namespace

std::unique_ptr<CBaseDevice> CreateDevice(int deviceType, int mono)
{
    if (deviceType == 10) {
        return mono == 1 ? Make<CQM36MDevice>() : Make<CQM36CDevice>();
    }
    const auto* entry =
        std::find_if(std::begin(kModels), std::end(kModels),
                     [&](const ModelEntry& e) { return e.deviceType == deviceType; });
    return entry == std::end(kModels) ? std::make_unique<CBaseDevice>() : entry->create();
}

} // namespace pixlynx::models
