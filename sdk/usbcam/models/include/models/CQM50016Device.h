// CQM50016Device: camera model class of the 5 Mpixel RGB565 camera (device type 44).
//
// The camera delivers finished 16-bit RGB565 pixels, converted to 24-bit BGR without any
// demosaicing. Its capture set-up goes out as a Sensor36Record (width in bytes per row).
#pragma once

#include "models/CRgb565Device.h"

class CQM50016Device : public CRgb565Device {
public:
    CQM50016Device();
    ~CQM50016Device() override;

    void ApplyCaptureSettings(CapInfo info) override;
    // Two register writes (8-bit registers, 16-bit values) carried by one settings record; 0,
    // or -1 for a null argument.
    virtual int SendRegisterPairs(const BYTE* registers, const WORD* values);

protected:
    // Contrast at twice the stored value, gamma, then the crop window.
    void FinishFrame(int width, int height) override;
    // One white-balance pass while one is pending, one auto-exposure pass while auto exposure is
    // on, saturation and sharpness.
    void FinishDisplayPicture(int width, int height) override;
};
