// CMicroVX600C: camera model class of the USB3 microscope camera 600 (device types 26 and 47).
#pragma once

#include "models/CMicroVX1200C.h"

class CMicroVX600C : public CMicroVX1200C {};
