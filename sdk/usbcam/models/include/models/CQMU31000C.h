// CQMU31000C: camera model class of the USB3 1000 camera (device type 38).
#pragma once

#include "models/CQMF1000CF.h"
#include "models/Usb3Firmware.h"

// Its own: the firmware download of the USB3 bridge and its defaults.
class CQMU31000C : public pixlynx::models::WithUsb3Firmware<CQMF1000CF> {
public:
    // No blanking, the sensor array from (32, 8), no trigger delay, debounce or exposure limit,
    // the auto exposure's dark floor 600 / 150.
    CQMU31000C();
};
