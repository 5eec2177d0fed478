// CQM130SC_YUV: camera model class of the YUV 4:2:2 camera (device type 15).
#pragma once

#include "models/CQMNewChip.h"

class CQM130SC_YUV : public CQMNewChip {};
