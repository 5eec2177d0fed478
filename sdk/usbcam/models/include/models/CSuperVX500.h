// CSuperVX500: camera model class of the VX-series 500 camera (device type 27).
#pragma once

#include "models/CQMU31400C.h"

class CSuperVX500 : public CQMU31400C {};
