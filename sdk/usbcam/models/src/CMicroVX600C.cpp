// CMicroVX600C: target light, exposure conversions and the exposure limit of the 600 camera.
#include "models/CMicroVX600C.h"

#include "protocol/DeviceTypes.h"

CMicroVX600C::CMicroVX600C()
{
    m_nTargetLight = kTargetLight600;
    SetEntry(kEntryAutoExposure, kTargetLight600 << 8);
}

CMicroVX600C::~CMicroVX600C() = default;

int CMicroVX600C::ExposureToTime(int lines)
{
    return CMicroVX1200C::ExposureToTime(lines);
}

int CMicroVX600C::ExposureFromTime(int microseconds)
{
    return CMicroVX1200C::ExposureFromTime(microseconds);
}

int CMicroVX600C::SetMaxAE_Exposure(int value)
{
    return CMicroVX1200C::SetMaxAE_Exposure(value);
}

bool CMicroVX600C::ReportsGlobalGain() const
{
    return m_nDeviceType == pixlynx::protocol::kTypeMicroVX600C2;
}
