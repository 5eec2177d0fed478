// CQMUL200MFG: camera model class of the UL200 camera (device type 23).
#pragma once

#include "models/CQMF300CF_New.h"

class CQMUL200MFG : public CQMF300CF_New {};
