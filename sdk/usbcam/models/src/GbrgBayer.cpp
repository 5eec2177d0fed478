// The GBRG Bayer bodies: gains and interpolation.
#include "models/GbrgBayer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace pixlynx::models::gbrg {
namespace {

namespace pipeline = pixlynx::pipeline;

// The colour of a GBRG site: 0 red, 1 green, 2 blue.
int SiteColor(int x, int y)
{
    if ((y & 1) == 0) {
        return (x & 1) == 0 ? 1 : 2;
    }
    return (x & 1) == 0 ? 0 : 1;
}

struct Placement {
    bool upright;  // raw row y to memory row h-1-y
    bool mirrored; // pixel x to w-1-x
};

// One output row from raw rows y and y+1 (BGR, pixels 0..w-2 from their windows, pixel w-1
// copies pixel w-2), pixel x written at row + 3 x, or at row + 3 (w-1-x) when mirrored.
void InterpolateRow(int width, int y, const BYTE* top, const BYTE* bottom, BYTE* row, bool mirrored)
{
    const bool evenRow = (y & 1) == 0;
    const ptrdiff_t step = mirrored ? -3 : 3;
    BYTE* out = mirrored ? row + 3 * static_cast<ptrdiff_t>(width - 1) : row;
    for (int x = 0; x + 1 < width; ++x, out += step) {
        const int a = top[x];
        const int b = top[x + 1];
        const int c = bottom[x];
        const int d = bottom[x + 1];
        // The window's corner site decides where each colour sits in it: a G corner holds
        // G B / R G or G R / B G, a B or R corner B G / G R or R G / G B.
        const bool greenCorner = evenRow == ((x & 1) == 0);
        const int green = greenCorner ? (a + d) >> 1 : (b + c) >> 1;
        const int blue = greenCorner ? (evenRow ? b : c) : (evenRow ? a : d);
        const int red = greenCorner ? (evenRow ? c : b) : (evenRow ? d : a);
        out[0] = static_cast<BYTE>(blue);
        out[1] = static_cast<BYTE>(green);
        out[2] = static_cast<BYTE>(red);
    }
    std::memcpy(out, out - step, 3);
}

void Interpolate(int width, int height, BYTE* rgb, const BYTE* raw, Placement placement)
{
    if (width < 2 || height < 3 || rgb == nullptr || raw == nullptr) {
        return;
    }
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    auto memoryRow = [&](int y) {
        const int row = placement.upright ? height - 1 - y : y;
        return rgb + rowBytes * static_cast<size_t>(row);
    };
    for (int y = 1; y + 1 < height; ++y) {
        BYTE* row = memoryRow(y);
        const BYTE* top = raw + static_cast<size_t>(width) * static_cast<size_t>(y);
        InterpolateRow(width, y, top, top + width, row, placement.mirrored);
    }
    std::memcpy(memoryRow(0), memoryRow(1), rowBytes);
    std::memcpy(memoryRow(height - 1), memoryRow(height - 2), rowBytes);
}

} // namespace

void ApplyBayerGains(int width, int height, BYTE* raw, const pipeline::BayerGainTables& gains)
{
    if (raw == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const std::array<const BYTE*, 3> tables = {gains.red.data(), gains.green.data(),
                                               gains.blue.data()};
    for (int y = 0; y < height; ++y) {
        BYTE* row = raw + static_cast<size_t>(width) * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            row[x] = tables[static_cast<size_t>(SiteColor(x, y))][row[x]];
        }
    }
}

void FastDemosaicRow(int width, int /*height*/, BYTE* outputRow, const BYTE* rawRowPair)
{
    const BYTE* top = rawRowPair;
    const BYTE* bottom = rawRowPair + width;
    for (int x = 0; x + 1 < width; ++x) {
        const bool greenCorner = (x & 1) == 0; // row 0 of a pair is G B G B
        const int g1 = greenCorner ? top[x] : top[x + 1];
        const int g2 = greenCorner ? bottom[x + 1] : bottom[x];
        BYTE* out = outputRow + 3 * static_cast<size_t>(x);
        out[0] = greenCorner ? top[x + 1] : top[x];
        out[1] = static_cast<BYTE>((g1 >> 1) + (g2 >> 1));
        out[2] = greenCorner ? bottom[x] : bottom[x + 1];
    }
}

const pipeline::BayerSteps& Steps()
{
    static constexpr pipeline::BayerSteps kGbrg{
        {pipeline::InterpolateBayer0, pipeline::InterpolateBayer1, pipeline::InterpolateBayer2,
         pipeline::InterpolateBayer3, pipeline::InterpolateBayer4, pipeline::InterpolateBayer5,
         pipeline::InterpolateBayer6, pipeline::InterpolateBayer7, InterpolateBayer8,
         InterpolateBayer9, InterpolateBayer10, InterpolateBayer11},
        FastDemosaicRow,
        ApplyBayerGains,
        pipeline::SharpenBayer,
        pipeline::SharpenBayerAdaptive,
        pipeline::CorrectBayerTone1,
        pipeline::CorrectBayerPixels0};
    return kGbrg;
}

void InterpolateBayer8(int width, int height, BYTE* rgb, const BYTE* raw)
{
    Interpolate(width, height, rgb, raw, {true, false});
}

void InterpolateBayer9(int width, int height, BYTE* rgb, const BYTE* raw)
{
    Interpolate(width, height, rgb, raw, {true, true});
}

void InterpolateBayer10(int width, int height, BYTE* rgb, const BYTE* raw)
{
    Interpolate(width, height, rgb, raw, {false, false});
}

void InterpolateBayer11(int width, int height, BYTE* rgb, const BYTE* raw)
{
    Interpolate(width, height, rgb, raw, {false, true});
}

} // namespace pixlynx::models::gbrg
