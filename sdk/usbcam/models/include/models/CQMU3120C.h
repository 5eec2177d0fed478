// CQMU3120C: camera model class of the USB3 120 camera (device type 36).
#pragma once

#include "models/CQMF120CF_NEW.h"

class CQMU3120C : public CQMF120CF_NEW {};
