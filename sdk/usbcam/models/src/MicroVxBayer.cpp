// The RGGB 2x2 cell conversions of the microscope family in six flip modes, the edge repeat, the
// 8-bit raw copies, the 4000 x 3000 stream reduction and the format x flip dispatch.
#include "models/MicroVxFrames.h"

#include "pipeline/BayerInterpolation.h"

#include <cstring>

#include "MicroVxPlacement.h"

namespace pixlynx::models::mvx {
namespace {

constexpr int kPixelBytes = 3;
constexpr int kMinSide = 3;

void Put(BYTE* out, int blue, int green, int red)
{
    out[0] = static_cast<BYTE>(blue);
    out[1] = static_cast<BYTE>(green);
    out[2] = static_cast<BYTE>(red);
}

// The pixels at the end of every computed row and the rows below the computed ones repeat their
// nearest computed neighbour: through the placement, that is the side of the output the flip
// mode leaves unwritten.
void RepeatEdges(BYTE* out, const Placement& place, int width, int height, int columns, int rows,
                 int pixelBytes)
{
    const auto at = [&](int x, int y) { return out + pixelBytes * place.Pixel(x, y); };
    for (int y = 0; y < rows; ++y) {
        for (int x = columns; x < width; ++x) {
            std::memcpy(at(x, y), at(columns - 1, y), static_cast<size_t>(pixelBytes));
        }
    }
    for (int y = rows; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::memcpy(at(x, y), at(x, rows - 1), static_cast<size_t>(pixelBytes));
        }
    }
}

// The cells of raw rows a (R G ...), b (G B ...) and c (R G ...) for columns 0 .. 2 cells - 1.
void CellRow(const BYTE* a, const BYTE* b, const BYTE* c, int cells, BYTE* top, BYTE* bottom,
             ptrdiff_t step, int round)
{
    for (int i = 0; i < cells; ++i) {
        const int x = 2 * i;
        const int blue = b[x + 1];
        BYTE* first = top + step * x;
        BYTE* second = bottom + step * x;
        Put(first, blue, (b[x] + a[x + 1] + round) >> 1, a[x]);
        Put(first + step, blue, (a[x + 1] + b[x + 2]) >> 1, a[x + 2]);
        Put(second, blue, (b[x] + c[x + 1]) >> 1, c[x]);
        Put(second + step, blue, (c[x + 1] + b[x + 2]) >> 1, c[x + 2]);
    }
}

// Every cell whose next column and row lie inside the frame, then the edge repeat.
void InterpolateCells(int width, int height, BYTE* rgb, const BYTE* raw, int flipMode, int round)
{
    if (rgb == nullptr || raw == nullptr || width < kMinSide || height < kMinSide) {
        return;
    }
    const Placement place = *Placement::For(flipMode, width, height);
    const int cells = (width - 1) / 2;
    const int pairs = (height - 1) / 2;
    const size_t w = static_cast<size_t>(width);
    for (int j = 0; j < pairs; ++j) {
        const BYTE* a = raw + w * static_cast<size_t>(2 * j);
        CellRow(a, a + w, a + 2 * w, cells, rgb + kPixelBytes * place.Pixel(0, 2 * j),
                rgb + kPixelBytes * place.Pixel(0, 2 * j + 1), kPixelBytes * place.pixStep, round);
    }
    RepeatEdges(rgb, place, width, height, 2 * cells, 2 * pairs, kPixelBytes);
}

using BayerFn = void (*)(int, int, BYTE*, const BYTE*);
constexpr BayerFn kBayerByFlip[6] = {InterpolateBayer8,       InterpolateBayer9,
                                     InterpolateBayer10,      InterpolateBayerRotate180,
                                     InterpolateBayerRotate4, InterpolateBayerRotate5};

// Formats 0 and 4 at width 2000 carry the 4000 x 3000 stream, reduced in place first; the
// reduced frame holds 1500 rows.
bool ReduceWideStream(BYTE* frame, int width, int height)
{
    if (width != kWideOutputWidth) {
        return true;
    }
    return height <= kWideStreamHeight / 2 &&
           ReduceBayerStream(frame, kWideStreamWidth, kWideStreamHeight);
}

} // namespace

void InterpolateBayer8(int width, int height, BYTE* rgb, const BYTE* raw)
{
    InterpolateCells(width, height, rgb, raw, 0, 0);
}

void InterpolateBayer9(int width, int height, BYTE* rgb, const BYTE* raw)
{
    InterpolateCells(width, height, rgb, raw, 1, 0);
}

void InterpolateBayer10(int width, int height, BYTE* rgb, const BYTE* raw)
{
    InterpolateCells(width, height, rgb, raw, 2, 0);
}

void InterpolateBayerRotate180(int width, int height, BYTE* rgb, const BYTE* raw)
{
    InterpolateCells(width, height, rgb, raw, 3, 0);
}

void InterpolateBayerRotate4(int width, int height, BYTE* rgb, const BYTE* raw)
{
    InterpolateCells(width, height, rgb, raw, 4, 1);
}

void InterpolateBayerRotate5(int width, int height, BYTE* rgb, const BYTE* raw)
{
    InterpolateCells(width, height, rgb, raw, 5, 0);
}

bool CopyRaw8(const BYTE* raw, int width, int height, BYTE* out, int flipMode)
{
    if (raw == nullptr || out == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const auto place = Placement::For(flipMode, width, height);
    if (!place) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        const BYTE* row = raw + static_cast<size_t>(width) * static_cast<size_t>(y);
        BYTE* first = out + place->Pixel(0, y);
        if (place->pixStep == 1) {
            std::memcpy(first, row, static_cast<size_t>(width));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            first[place->pixStep * x] = row[x];
        }
    }
    return true;
}

bool ReduceBayerStream(BYTE* frame, int streamWidth, int streamHeight)
{
    if (frame == nullptr || streamWidth <= 0 || streamHeight <= 0 || streamWidth % 4 != 0 ||
        streamHeight % 4 != 0) {
        return false;
    }
    const size_t in = static_cast<size_t>(streamWidth);
    const size_t out = in / 2;
    // Every output byte lies at or before the stream byte it comes from: forward is in place.
    for (size_t row = 0; row < static_cast<size_t>(streamHeight) / 2; ++row) {
        const BYTE* source = frame + in * (row / 2 * 4 + row % 2);
        BYTE* target = frame + out * row;
        for (size_t k = 0; k < in / 4; ++k) {
            target[2 * k] = source[4 * k];
            target[2 * k + 1] = source[4 * k + 1];
        }
    }
    return true;
}

const GreyConversions& DefaultGreyConversions()
{
    static const GreyConversions kGrey = {pipeline::InterpolateBayer4, pipeline::InterpolateBayer6,
                                          pipeline::InterpolateBayer5, pipeline::InterpolateBayer7};
    return kGrey;
}

bool ConvertRawToRgb(const YuvTables& tables, const GreyConversions& grey, int& width, int& height,
                     BYTE* output, BYTE* frame, int flipMode, int format)
{
    if (output == nullptr || frame == nullptr || width <= 0 || height <= 0 || flipMode < 0 ||
        flipMode > 5) {
        return false;
    }
    switch (format) {
    case kFormatBayerRgb:
    case kFormatRaw8:
        if (!ReduceWideStream(frame, width, height)) {
            return false;
        }
        if (format == kFormatRaw8) {
            CopyRaw8(frame, width, height, output, flipMode);
        } else {
            kBayerByFlip[flipMode](width, height, output, frame);
        }
        if (SwapsSize(flipMode)) {
            std::swap(width, height);
        }
        return true;
    case kFormatYuv:
        if (width == kWideOutputWidth) {
            HideStatusRows(frame, width, height);
        }
        return ConvertYuv(tables, frame, width, height, output, flipMode);
    case kFormatGrey:
        grey[static_cast<size_t>(SwapsSize(flipMode) ? 0 : flipMode)](width, height, output, frame);
        return true;
    default:
        return false;
    }
}

} // namespace pixlynx::models::mvx
