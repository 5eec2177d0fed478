// Rgb565Settings: the settings record of the RGB565 cameras, filled from a capture record.
#pragma once

#include "device/CapInfo.h"
#include "models/SensorGain.h"
#include "protocol/Sensor36Record.h"

namespace pixlynx::models {

struct SensorWindow {
    int maxWidth = 0;
    int maxHeight = 0;
    bool offCenter = false;
};

// The record of info: height, width x 2 (bytes per row), the offsets limited to the sensor (to
// maximum - 2 x size when flags bit 0 asks for a doubled window that fits in at least one
// direction, else maximum - size; half that limit when centring), the exposure at least 2
// lines, the gain bytes and code, the flags, capture bytes 28 and 32-35 and the register pairs.
// Blanking, frame time and check time stay 0.
pixlynx::protocol::Sensor36Record
Rgb565Record(const CapInfo& info, const GainBytes& gain, const SensorWindow& sensor,
             const std::array<pixlynx::protocol::Sensor36Register, 2>& registers);

} // namespace pixlynx::models
