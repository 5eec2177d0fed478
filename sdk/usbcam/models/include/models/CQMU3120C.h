// CQMU3120C: camera model class of the USB3 120 camera (device type 36).
#pragma once

#include "models/CQMF120CF_NEW.h"
#include "models/Usb3Firmware.h"

// Its own: the firmware download of the USB3 bridge.
class CQMU3120C : public pixlynx::models::WithUsb3Firmware<CQMF120CF_NEW> {};
