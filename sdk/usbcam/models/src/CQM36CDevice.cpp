// CQM36CDevice: the colour 36-series camera.
#include "models/CQM36CDevice.h"

#include "models/GbrgBayer.h"

#include "pipeline/FrameRotation.h"

namespace gbrg = pixlynx::models::gbrg;

// Fits the 36-series camera to a colour mosaic: construction installs the GBRG Bayer steps, while
// rotation and region statistics go to shared routines with the FPGA rotation form and the GBRG
// site shifts.
CQM36CDevice::CQM36CDevice()
{
    SetBayerSteps(gbrg::Steps());
}

CQM36CDevice::~CQM36CDevice() = default;

int CQM36CDevice::SetHDR(int flag)
{
    return CBaseDevice::SetHDR(flag);
}

void CQM36CDevice::RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw)
{
    RotateFrameWith(pixlynx::pipeline::RotationForm::Fpga, width, height, rotation, raw);
}

void CQM36CDevice::ComputeRegionStatistics(const BYTE* raw, int width, int height)
{
    m_Exposure.ComputeRegionStatistics(raw, width, height, gbrg::kSiteColumnShift,
                                       gbrg::kSiteRowShift);
}
