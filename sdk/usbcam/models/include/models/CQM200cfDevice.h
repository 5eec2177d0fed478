// CQM200cfDevice: camera model class of device type 4, whose sensor takes an 8-bit exposure and
// starts its cells with green and blue (green, blue / red, green).
//
// Its conversion replaces the base's: two Bayer-to-grey conversions with luma weights 306, 601
// and 117 of 1024, and three colour conversions with a contrast pre-pass over the raw frame, by
// flip mode. None runs the Bayer filter, a fast path, a mono path or a border fill; the rows the
// scheme leaves uncomputed are copied from the nearest computed row. Its white-balance step
// steers the 8-bit exposure, and its auto exposure is limited to 255. The EEPROM, register,
// blanking, speed, delay and read-out operations answer 10.
#pragma once

#include "models/UnsupportedOperations.h"

class CQM200cfDevice : public pixlynx::models::WithoutSensorAccess<CBaseDevice> {
public:
    static constexpr int kExposureLimit = 255;
    // The white-balance step of the 8-bit exposure: callback byte exposure / 2, gain bytes up to
    // 255, the mark on rows h-100 to h-51, a settled red left alone, and the end of the balance
    // ends the auto exposure.
    static constexpr pixlynx::exposure::AwbStatisticsRules kAwbRules{2, 255, 100, true, true, true};

    // Colour modes 0 and 5 by flip mode (BayerToRgbMmx0 for 0, 3, 4, 5, Mmx1 for 1, Mmx2 for 2),
    // 1 the tone map (unless white balance runs), Mmx0 and the chroma boost (likewise), 2 and 3
    // the grey conversions, 4 the raw bytes, above 5 nothing. -1 for a null buffer or a
    // non-positive size, else 0.
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;

    // The five conversions; contrast 16 is neutral, 29 counts as 30. Raw row y goes to memory row
    // h-2-y (Mmx2: y); Mmx1 mirrors the columns. The colour conversions first run the contrast
    // pre-pass over raw in place.
    void BayerToGray8(int width, int height, BYTE* output, BYTE* raw, int contrast);
    void BayerToGray24(int width, int height, BYTE* output, BYTE* raw, int contrast);
    void BayerToRgbMmx2(int width, int height, BYTE* output, BYTE* raw, int contrast);
    void BayerToRgbMmx1(int width, int height, BYTE* output, BYTE* raw, int contrast);
    void BayerToRgbMmx0(int width, int height, BYTE* output, BYTE* raw, int contrast);

    void RunAutoExposure(int width, int height, BYTE* raw) override;
    void RunAutoWhiteBalance(int width, int height, BYTE* rgb) override;
};
