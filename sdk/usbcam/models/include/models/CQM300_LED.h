// CQM300_LED: camera model class of the camera with controllable lights (device type 17): the
// base camera plus the light levels.
//
// The light state is four bytes: a control byte (bit 4 set on every change) and three light
// levels of 0..127. SetCameraLED changes one byte and sends the whole state in a light command
// (kind 0x2C, operation 6, the state at bytes 4-7). The state is guarded by the command lock,
// so each change and its command stay together.
#pragma once

#include "device/CBaseDevice.h"

#include <array>

class CQM300_LED : public CBaseDevice {
public:
    static constexpr BYTE kLightCommandOperation = 6;
    static constexpr BYTE kChangedBit = 0x10;
    static constexpr int kMaxLevel = 127;

    using LightState = std::array<BYTE, 4>;

    // index 0..3 sets that byte of the state to the value limited to 0..127, sets the changed
    // bit and sends the light command; 0. -1 for another index, and nothing is sent.
    int SetCameraLED(int index, int value) override;
    LightState GetLightState();

private:
    LightState m_LedState{kChangedBit, 0, 0, 0};
};
