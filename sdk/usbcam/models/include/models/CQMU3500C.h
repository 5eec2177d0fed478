// CQMU3500C: camera model class of the USB3 500 camera (device type 37).
//
// The new F-series 500 camera behind the USB3 bridge: its firmware download numbers the chunks
// with a 16-bit word and has no limit of 255 chunks; a file of more chunks than the counter
// numbers is refused whole (3, nothing sent).
#pragma once

#include "models/CQMF500CF_New.h"
#include "models/Usb3Firmware.h"

class CQMU3500C : public pixlynx::models::WithUsb3Firmware<CQMF500CF_New> {
public:
    static constexpr int kReadModeDefault = 0x4006;

    // Vertical blanking 25 and no horizontal, the sensor array from (16, 54), one mirrored
    // column on the left and two on the right, the user block read from the camera first, the
    // sensor's read mode 0x4006.
    CQMU3500C();
};
