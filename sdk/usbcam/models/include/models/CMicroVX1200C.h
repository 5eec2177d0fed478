// CMicroVX1200C: camera model class of the USB3 microscope camera 1200 (device type 24).
#pragma once

#include "models/CQMU31400CII.h"

class CMicroVX1200C : public CQMU31400CII {};
