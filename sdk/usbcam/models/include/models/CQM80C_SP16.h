// CQM80C_SP16: camera model class of the 0.8 Mpixel RGB565 camera (device type 14).
//
// Finished 16-bit RGB565 pixels as CQM50016Device, with its own gain range (50..63).
#pragma once

#include "models/CRgb565Device.h"

class CQM80C_SP16 : public CRgb565Device {
public:
    CQM80C_SP16();
    ~CQM80C_SP16() override;

    void ApplyCaptureSettings(CapInfo info) override;
    // Nothing to choose: 0.
    int SetSourceFormat(void* format) override;

protected:
    // The stripe offsets when applying is on, then the crop window.
    void FinishFrame(int width, int height) override;
    // Stripe erasure (measuring when asked, then the offsets when applying is on).
    void FinishDisplayPicture(int width, int height) override;
};
