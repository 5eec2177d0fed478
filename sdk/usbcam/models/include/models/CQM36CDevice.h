// CQM36CDevice: camera model class of the colour 36-series camera (device type 10, colour type 0).
// The 36-series record and settings of CQM36MDevice, with colour processing in the GBRG Bayer
// domain: the pipeline runs the GBRG steps (models/GbrgBayer.h), the white-balance statistics
// read the GBRG sites, and flip modes 4 and 5 turn the frame in the FPGA family's form.
#pragma once

#include "models/CQM36MDevice.h"

class CQM36CDevice : public CQM36MDevice {
public:
    CQM36CDevice();
    ~CQM36CDevice() override;

    // The base camera's HDR switch: the flag alone, nothing sent.
    int SetHDR(int flag) override;
    void RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw) override;
    void ComputeRegionStatistics(const BYTE* raw, int width, int height) override;
};
