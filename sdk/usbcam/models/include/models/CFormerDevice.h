// CFormerDevice: camera model class of the former camera generation (device types 1 and 2).
//
// These cameras take their settings as a copy of the capture record in the control block and
// have no EEPROM, register, blanking, speed, delay or read-out mode access: those operations
// answer 10 and send nothing. Everything else is the base camera's.
#pragma once

#include "models/UnsupportedOperations.h"

class CFormerDevice : public pixlynx::models::WithoutSensorAccess<CBaseDevice> {
public:
    // The gain bytes the camera accepts; green and blue always take the red byte.
    static constexpr int kMinGainByte = 8;
    static constexpr int kMaxGainByte = 63;

    // Stores the record (flags byte 0) and sends its bytes 4-35 as control-block bytes 16-47
    // with control code 14; block bytes 40 (the run state) and 44-47 keep the template's values.
    void ApplyCaptureSettings(CapInfo info) override;
};
