// CDefaultCamera: the camera of every model name that matches no known model. Its start-up
// values are built here; its generic register map comes with the model classes.
#pragma once

#include "IGigECamera.h"

namespace netlynx {

class CDefaultCamera : public IGigECamera {
public:
    CDefaultCamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CDefaultCamera() override;
};

} // namespace netlynx
