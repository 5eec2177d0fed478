// CDefaultCamera: the camera of every model name that matches no known model. It writes what
// it is given without conversion, writes no settings again at the stream start and knows no
// fast capture mode. The generic register map it shares with the generic models is built
// here as far as the stream needs it: the region and the exposure.
#pragma once

#include "IGigECamera.h"

namespace netlynx {

class CDefaultCamera : public IGigECamera {
public:
    CDefaultCamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CDefaultCamera() override;

    int ApplyStartupRegisters() override;
    int StartStream() override;
    int IPConfig(int value) override;
    int SetExposure(int value) override;
    int SetResolution(int width, int height) override;

protected:
    int BeforeAddStream() override;
};

} // namespace netlynx
