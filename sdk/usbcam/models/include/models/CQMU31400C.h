// CQMU31400C: camera model class of the USB3 1400 camera (device type 39).
#pragma once

#include "models/CQMF1400CF.h"
#include "models/Usb3Firmware.h"

// Its own: the firmware download of the USB3 bridge.
class CQMU31400C : public pixlynx::models::WithUsb3Firmware<CQMF1400CF> {};
