// CQMF1400CFII: camera model class of the second F-series 1400 camera (device type 35).
//
// Its sensor delivers the mosaic with blue at even rows and columns (models/BggrBayer.h), so the
// colour interpolations, the colour gains, the two Bayer filters, the tone and correction steps
// and the white-balance statistics read that phase; the frame turns of flip modes 4 and 5 are the
// common ones (CBaseDevice::RotateFrame), and the first three columns of every frame are
// refilled by mirroring. Its trigger delay counts 84000 clocks a millisecond, its line length
// follows the read-out (below), and switching trigger or fast mode leaves the timing alone (fast
// mode is the base's).
#pragma once

#include "models/CQMF1400CF.h"

class CQMF1400CFII : public CQMF1400CF {
public:
    static constexpr int kMirrorLeftColumns = 3;
    static constexpr long long kDelayClocks = 84000;

    CQMF1400CFII();

    int CapFastMode(int flag) override;

    void RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw) override;
    // The three site means of the region (the whole frame unless all four corners are set),
    // each site's table lifted to the largest mean (identity for a site of mean 0), then the
    // white-balance callback.
    void ComputeRegionStatistics(const BYTE* raw, int width, int height) override;

protected:
    // Its own phase's steps whatever the opening chooses for the family.
    void ChooseBayerSteps() override;
    long long DelayClocks() const override { return kDelayClocks; }
    bool ModeSwitchSendsTiming() const override { return false; }
    // The effective width plus 4 b and 312 in the skip read-out or zoom 1, 1660 for windows up to
    // 1024 wide, else twice the width less 388; at least 1282 and the width plus 320.
    int LineLength(int blank) const override;
};
