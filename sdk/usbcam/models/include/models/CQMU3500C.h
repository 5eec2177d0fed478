// CQMU3500C: camera model class of the USB3 500 camera (device type 37).
#pragma once

#include "models/CQMF500CF_New.h"

class CQMU3500C : public CQMF500CF_New {};
