// CDefaultCamera: the camera of every model name that matches no known model. On the generic
// register map it writes what it is given without conversion or clamping, writes no settings
// again at the stream start and knows no fast capture mode.
#pragma once

#include "GenericRegisterMap.h"

namespace netlynx {

class CDefaultCamera : public CGenericRegisterMap {
public:
    CDefaultCamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CDefaultCamera() override;

    int ApplyStartupRegisters() override;
    int StartStream() override;
    int SetExposure(int value) override;
    int SetGainR(int gain) override;
    int SetGainG(int gain) override;
    int SetGainB(int gain) override;
    int SetGain_A(int gain) override;
    int SetFlipMode(int mode) override;
    int SetZoomMode(int mode) override;

private:
    int WriteColourGain(DWORD address, int gain);
};

} // namespace netlynx
