// CQMF1400CFII: camera model class of the second F-series 1400 camera (device type 35).
#pragma once

#include "models/CQMF1400CF.h"

class CQMF1400CFII : public CQMF1400CF {};
