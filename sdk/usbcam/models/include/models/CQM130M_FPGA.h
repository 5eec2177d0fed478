// CQM130M_FPGA: camera model class of the FPGA 130 monochrome camera (device type 13): the 130
// colour camera's programming with grey outputs whose raw frame is flipped first.
#pragma once

#include "models/CQM130C_FPGA.h"

class CQM130M_FPGA : public CQM130C_FPGA {
public:
    // Formats 2 and 3: the Bayer filter, FlipMonoFrame, then 24-bit or 8-bit grey; format 4 the
    // raw frame unchanged; the others the core's conversion without its edge fills, so the rows
    // the interpolation leaves unset keep what the output buffer held.
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    // An 8-bit frame copied in the flip mode's orientation: 1 as it is, 2 rows in reverse order,
    // 3 every byte in reverse order, any other mode every row reversed.
    virtual void FlipMonoFrame(BYTE* destination, const BYTE* source, int width, int height,
                               int flipMode);

protected:
    bool FillsConversionEdges() const override { return false; }
};
