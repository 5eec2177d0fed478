// CQM36CDevice: the colour 36-series camera.
#include "models/CQM36CDevice.h"

#include "models/GbrgBayer.h"

CQM36CDevice::CQM36CDevice()
{
    SetBayerSteps(pixlynx::models::gbrg::Steps());
}

CQM36CDevice::~CQM36CDevice() = default;

int CQM36CDevice::SetHDR(int flag)
{
    return CBaseDevice::SetHDR(flag);
}
