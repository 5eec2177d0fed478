// CQMF1000CF: camera model class of the F-series 1000 camera (device type 20).
#pragma once

#include "models/CQMF1400CF.h"

class CQMF1000CF : public CQMF1400CF {};
