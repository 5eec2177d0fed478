// CQMU3120C: camera model class of the USB3 120 camera (device type 36).
#pragma once

#include "models/CQMF120CF_NEW.h"
#include "models/Usb3Firmware.h"

// Its own: the firmware download of the USB3 bridge and its defaults.
class CQMU3120C : public pixlynx::models::WithUsb3Firmware<CQMF120CF_NEW> {
public:
    // Blanking 370 / 37, the sensor array from (3, 6), one mirrored left column, the gains 32
    // (at most 70), the auto exposure's dark floor 600 / 150.
    CQMU3120C();
};
