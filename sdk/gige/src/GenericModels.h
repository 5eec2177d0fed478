// The generic sensor models on the generic register map: CQMGigECamera, a 752 x 480
// monochrome camera, and CQMGige_CMOS36C, its colour variant. They convert the exposure, clamp
// the global gain, flip and bin in the sensor, switch the sensor's HDR, and set the sensor up
// once when the camera is opened.
#pragma once

#include "GenericRegisterMap.h"

namespace netlynx {

class CQMGigECamera : public CGenericRegisterMap {
public:
    CQMGigECamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigECamera() override;

    int ApplyStartupRegisters() override;
    int OpenControl() override;
    int SetExposure(int value) override;
    int SetGainR(int gain) override;
    int SetGainG(int gain) override;
    int SetGainB(int gain) override;
    int SetGain_A(int gain) override;
    int SetFlipMode(int mode) override;
    int SetZoomMode(int mode) override;
    int HDR_Enable(int flag) override;

protected:
    int ReapplySettings() override;
    void ReapplySensorSettings();
    // The gains below it are raised to this.
    int m_lowestGlobalGain = 1;
    int m_hdrSwitch = 0;
};

class CQMGige_CMOS36C : public CQMGigECamera {
public:
    CQMGige_CMOS36C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CMOS36C() override;

protected:
    int ReapplySettings() override;
};

} // namespace netlynx
