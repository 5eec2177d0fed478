// CMicroVX300C: camera model class of the USB3 microscope camera 300 (device type 28).
//
// The camera always delivers its 2000 x 1500 picture (in formats 0 and 4 as the 4000 x 3000
// Bayer stream): the capture settings force the record to that size, the caller sees the change,
// and only the exposure goes to the camera. Every other operation is CMicroVX1200C's.
#pragma once

#include "models/CMicroVX1200C.h"

class CMicroVX300C : public CMicroVX1200C {
public:
    static constexpr int kWidth = 2000;
    static constexpr int kHeight = 1500;

    CMicroVX300C();
    ~CMicroVX300C() override;

    // The parent's opening, with the frame buffers resized to the sensor maximum after the
    // stream-stop command.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    // The record forced to 2000 x 1500 (written back), its gain, flag and setting bytes taken
    // (bit 0 stored as 1), the exposure sent when it changed (auto exposure does not hold it
    // back); no restart, no ring change, no trigger timing. 0.
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
};
