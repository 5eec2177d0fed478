// CMicroVX300C: camera model class of the USB3 microscope camera 300 (device type 28).
#pragma once

#include "models/CMicroVX1200C.h"

class CMicroVX300C : public CMicroVX1200C {};
