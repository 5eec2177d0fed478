// CQMU31400CII: camera model class of the second USB3 1400 camera (device type 34), base of the
// microscope family.
//
// Its sensor runs a faster pixel clock: 194 clocks a microsecond, lines of the effective width,
// the blanking and 1660 clocks, 162 clocks before the first line; the line length register takes
// the effective width, four clocks a unit of blanking and 312, and the trigger delay counts 84000
// clocks a millisecond.
//
// The sensor delivers the mosaic in GBRG order: the pipeline runs that order's steps with two
// interpolations of the camera's own (models/U31400Bayer.h), the white-balance statistics read
// the GBRG sites, and flip modes 4 and 5 turn the frame in the FPGA family's form.
#pragma once

#include "models/CQMU31400C.h"

class CQMU31400CII : public CQMU31400C {
public:
    static constexpr int kBalanceGain = 16;
    static constexpr long long kDelayClocks = 84000;

    // Hardware balance gains and the lowest gain 16, the frame ring at the capture window, no
    // trigger delay, debounce or exposure limit, the auto exposure's dark floor 600 / 150.
    CQMU31400CII();

    // round((lines x line + 162) / 194) microseconds.
    int ExposureToTime(int lines) override;
    // 1 line up to 162 clocks (a time of 0 or less included), else the rounded lines, 1..65535.
    int ExposureFromTime(int microseconds) override;

    // The three site means of the region (the whole frame unless all four corners are set,
    // clipped to the frame), each site's table lifted to the largest mean (identity for a site
    // of mean 0), then the white-balance callback.
    void ComputeRegionStatistics(const BYTE* raw, int width, int height) override;

    // The colour demosaic written turned by 90 degrees (the output is height pixels wide and
    // width high) for flip modes 4 and 5; the models derived from this class call their own
    // from their conversion, this class calls neither.
    virtual void InterpolateBayerRot4(int width, int height, BYTE* output, const BYTE* raw);
    virtual void InterpolateBayerRot5(int width, int height, BYTE* output, const BYTE* raw);

protected:
    // Its own steps whatever the opening chooses for the family.
    void ChooseBayerSteps() override;
    long long DelayClocks() const override { return kDelayClocks; }
    // The effective width + 4 b + 312, at least 1282 and the width plus 320.
    int LineLength(int blank) const override;

private:
    long long ClocksPerLine() const;
};
