// A stand-in for the camera behind CImageAlgorithm: it converts exposure register values by a
// fixed factor and records every exposure the auto exposure writes.
#pragma once

#include "CImageAlgorithm.h"

#include <cstdint>
#include <random>
#include <vector>

namespace netlynx::testing {

class ImageAlgorithmCameraDouble : public IImageAlgorithmCamera {
public:
    static constexpr int kMicrosecondsPerRegisterUnit = 3;

    int RegisterToExposure(int registerValue) override
    {
        return registerValue * kMicrosecondsPerRegisterUnit;
    }
    int SetExposure(int exposure) override
    {
        exposures.push_back(exposure);
        return 0;
    }
    DWORD CameraTypeId() const override { return typeId; }
    int MonoSmoothingFlag() const override { return monoSmoothing; }

    std::vector<int> exposures;
    DWORD typeId = 0;
    int monoSmoothing = 0;
};

inline std::vector<BYTE> RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<BYTE> bytes(count);
    for (auto& b : bytes)
        b = static_cast<BYTE>(random());
    return bytes;
}

} // namespace netlynx::testing
