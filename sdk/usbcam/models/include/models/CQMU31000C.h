// CQMU31000C: camera model class of the USB3 1000 camera (device type 38).
#pragma once

#include "models/CQMF1000CF.h"

class CQMU31000C : public CQMF1000CF {};
