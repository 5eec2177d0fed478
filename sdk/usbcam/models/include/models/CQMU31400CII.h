// CQMU31400CII: camera model class of the second USB3 1400 camera (device type 34), base of the
// microscope family.
#pragma once

#include "models/CQMU31400C.h"

class CQMU31400CII : public CQMU31400C {};
