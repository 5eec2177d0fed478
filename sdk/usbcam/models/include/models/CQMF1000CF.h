// CQMF1000CF: camera model class of the F-series 1000 camera (device type 20): the 1400 camera's
// programming with its own line and frame lengths (twice the width plus 312 clocks a line, at
// least 1648; the window plus 143 rows a frame) and exposure arithmetic.
#pragma once

#include "models/CQMF1400CF.h"

class CQMF1000CF : public CQMF1400CF {
public:
    CQMF1000CF();

    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;

protected:
    int LineLength(int blank) const override;
    int MaxHBlank() const override { return kMaxVBlank; }
    int MinVBlank() const override { return 0; }
    int FrameOverhead() const override { return 143; }
};
