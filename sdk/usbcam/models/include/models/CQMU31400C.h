// CQMU31400C: camera model class of the USB3 1400 camera (device type 39).
#pragma once

#include "models/CQMF1400CF.h"
#include "models/Usb3Firmware.h"

// Its own: the firmware download of the USB3 bridge and its defaults.
class CQMU31400C : public pixlynx::models::WithUsb3Firmware<CQMF1400CF> {
public:
    // No blanking, the sensor array from (32, 32), no trigger delay, debounce or exposure
    // limit, the auto exposure's dark floor 600 / 150.
    CQMU31400C();
};
