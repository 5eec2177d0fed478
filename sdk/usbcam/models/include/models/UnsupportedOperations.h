// Bases of the model classes whose cameras lack some of the base camera's access: their
// operations answer 10 and send nothing.
//   WithoutEeprom: EEProm_Set, EEProm_Get, EEProm_SetByte, EEProm_GetByte.
//   WithoutSensorAccess: those, Write_Register, and the blanking, speed, delay and read-out
//   setters.
#pragma once

#include "device/CBaseDevice.h"

namespace pixlynx::models {

template <class Base>
class WithoutEeprom : public Base {
public:
    int EEProm_Set(const BYTE* /*data*/) override { return device::kNotSupported; }
    int EEProm_Get(BYTE* /*data*/) override { return device::kNotSupported; }
    int EEProm_SetByte(int /*offset*/, int /*count*/, const BYTE* /*data*/) override
    {
        return device::kNotSupported;
    }
    int EEProm_GetByte(int /*offset*/, int /*count*/, BYTE* /*data*/) override
    {
        return device::kNotSupported;
    }
};

template <class Base>
class WithoutSensorAccess : public WithoutEeprom<Base> {
public:
    int Write_Register(const WORD* /*registers*/, const WORD* /*values*/, int /*count*/,
                       int /*flag*/) override
    {
        return device::kNotSupported;
    }
    int SetHBlank(int /*value*/) override { return device::kNotSupported; }
    int SetVBlank(int /*value*/) override { return device::kNotSupported; }
    int SetSpeedMode(int /*mode*/) override { return device::kNotSupported; }
    int SetExpouseDelayTime(int /*value*/) override { return device::kNotSupported; }
    int SetSensorRdMode(int /*mode*/) override { return device::kNotSupported; }
};

} // namespace pixlynx::models
