// CQMU31400C: camera model class of the USB3 1400 camera (device type 39).
#pragma once

#include "models/CQMF1400CF.h"

class CQMU31400C : public CQMF1400CF {};
