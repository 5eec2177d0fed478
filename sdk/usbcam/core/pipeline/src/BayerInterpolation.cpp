// Bayer-to-picture interpolation: the twelve variants and the fast 2x2 demosaic.
#include "pipeline/BayerInterpolation.h"

#include "InterpolationRows.h"
#include "pipeline/PixelPaths.h"
#include "pipeline/StripPool.h"

#include <cstring>
#include <iterator>

namespace pixlynx::pipeline {
namespace detail {
namespace {

// The four samples of the window at column x of a row pair whose top row has the given parity.
struct Window {
    int r;
    int g1;
    int g2;
    int b;
};

// The window at column x whose cell case is Case: bit 1 the top row's kind (0 R G, 1 G B), bit 0
// whether the window starts on the second column of a cell.
template <int Case>
Window WindowOf(const BYTE* top, const BYTE* bottom, int x)
{
    // At the last column of an even width, x + 1 runs on into the first sample of the following
    // row. InterpolateLayout stops early enough for that read to stay inside the raw frame.
    const int a = top[x];
    const int b = top[x + 1];
    const int c = bottom[x];
    const int d = bottom[x + 1];
    // Whatever the case, g1 is the green of the top row and g2 that of the bottom row. Only the
    // labels change, so the compiler can drop the choice from the loop.
    if constexpr (Case == 0) { // top row R G, window starts on red
        return {a, b, c, d};
    } else if constexpr (Case == 1) { // top row R G, window starts on green
        return {b, a, d, c};
    } else if constexpr (Case == 2) { // top row G B, window starts on green
        return {c, a, d, b};
    } else { // top row G B, window starts on blue
        return {d, b, c, a};
    }
}

void PutWindow(const RowJob& job, int bytes, int x, const Window& w)
{
    // Mirroring changes where the pixel is written, not which samples are read, so the cell case
    // stays tied to x.
    const int column = job.mirrored ? job.width - 1 - x : x;
    BYTE* pixel = job.out + static_cast<ptrdiff_t>(column) * bytes;
    if (job.set == InterpolationSet::Colour) {
        pixel[0] = static_cast<BYTE>(w.b);
        pixel[1] = static_cast<BYTE>((w.g1 + w.g2) >> 1);
        pixel[2] = static_cast<BYTE>(w.r);
        return;
    }
    // The weights add up to 10, so the result cannot exceed 255. With r 100, greens 120 and 130
    // and b 50 this is (1050 + 50) / 10 = 110.
    const BYTE grey = static_cast<BYTE>((3 * (w.r + w.g1 + w.g2) + w.b) / 10);
    pixel[0] = grey;
    if (bytes == 3) {
        pixel[1] = grey;
        pixel[2] = grey;
    }
}

// The column pairs from first (even) on, the even column's window of case Even.
template <int Even>
void ScalarPairs(const RowJob& job, int first)
{
    const int bytes = job.set == InterpolationSet::Grey8 ? 1 : 3;
    for (int x = first; x < job.count; x += 2) {
        PutWindow(job, bytes, x, WindowOf<Even>(job.top, job.bottom, x));
        // One column to the right the window starts on the other column of the cell, which flips
        // bit 0 of the case. The even count keeps x + 1 within the row's columns.
        PutWindow(job, bytes, x + 1, WindowOf<(Even ^ 1)>(job.top, job.bottom, x + 1));
    }
}

} // namespace

// Another phase reads as the base phase with its cell's rows or columns swapped. first and the
// count are even, so the columns come in pairs of a fixed case each.
void InterpolateRowScalar(const RowJob& job, int first)
{
    // The row bit of the phase flips the parity and its column bit becomes bit 0. Phase 3 on an
    // odd row gives (1 ^ 1) << 1 | 1 = 1, a red-green row entered on green.
    switch (((job.parity ^ (job.phase >> 1)) << 1) | (job.phase & 1)) {
    case 0:
        ScalarPairs<0>(job, first);
        break;
    case 1:
        ScalarPairs<1>(job, first);
        break;
    case 2:
        ScalarPairs<2>(job, first);
        break;
    default:
        ScalarPairs<3>(job, first);
        break;
    }
}

} // namespace detail

namespace {

// Maps computed row y to its row in the output. At height 480, where rows 0 to 477 are computed,
// Flipped fills 479 down to 2, Straight 0 to 477, FlippedLow 478 down to 1, and the default 1 to
// 478. The rows left over depend on the map, so a variant's row copies must match it.
int MemoryRow(RowMap map, int height, int y)
{
    switch (map) {
    case RowMap::Flipped:
        return height - 1 - y;
    case RowMap::Straight:
        return y;
    case RowMap::FlippedLow:
        return height - 2 - y;
    default:
        return y + 1;
    }
}

// The twelve variants, by number.
constexpr VariantLayout kVariants[12] = {
    {InterpolationSet::Grey8,
     RowMap::Flipped,
     false,
     PixelFill::LastThreeFromFourthLast,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Grey8,
     RowMap::Straight,
     false,
     PixelFill::LastThreeFromFourthLast,
     {{-2, -3}, {-1, -3}, {0, 0}},
     2},
    {InterpolationSet::Grey8,
     RowMap::Flipped,
     true,
     PixelFill::FirstThreeFromFourth,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Grey8,
     RowMap::Straight,
     true,
     PixelFill::FirstThreeFromFourth,
     {{-1, -3}, {-2, -3}, {0, 1}},
     3},
    {InterpolationSet::Grey24,
     RowMap::Flipped,
     false,
     PixelFill::None,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Grey24,
     RowMap::Straight,
     false,
     PixelFill::LastFromPrevious,
     {{-2, -3}, {-1, -3}, {0, 0}},
     2},
    {InterpolationSet::Grey24,
     RowMap::Flipped,
     true,
     PixelFill::FirstFromSecond,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Grey24,
     RowMap::StraightHigh,
     true,
     PixelFill::ThirdFromFourth,
     {{-1, -2}, {0, 0}, {0, 0}},
     1},
    {InterpolationSet::Colour,
     RowMap::FlippedLow,
     false,
     PixelFill::LastTwoFromSixthFifth,
     {{0, 0}, {0, 0}, {0, 0}},
     0},
    {InterpolationSet::Colour,
     RowMap::Flipped,
     true,
     PixelFill::FirstThreeFromFourth,
     {{1, 2}, {0, 2}, {0, 0}},
     2},
    {InterpolationSet::Colour,
     RowMap::StraightHigh,
     false,
     PixelFill::LastTwoFromSixthFifth,
     {{0, 0}, {0, 0}, {0, 0}},
     0},
    {InterpolationSet::Colour,
     RowMap::Straight,
     true,
     PixelFill::FirstThreeFromFourth,
     {{-2, -3}, {-1, -3}, {0, 0}},
     2},
};

// Source and destination must be different pixels, since memcpy does not allow overlap.
void CopyPixel(BYTE* row, int dst, int src, int bytes)
{
    std::memcpy(row + static_cast<ptrdiff_t>(dst) * bytes,
                row + static_cast<ptrdiff_t>(src) * bytes, static_cast<size_t>(bytes));
}

// Works on columns as they lie in memory, after any mirroring. The sources lie outside the pixels
// being replaced, so the order of the copies does not matter.
void FillPixels(BYTE* row, int width, int bytes, PixelFill fill)
{
    switch (fill) {
    case PixelFill::None:
        break;
    case PixelFill::LastThreeFromFourthLast:
        for (int x = width - 3; x < width; ++x) {
            CopyPixel(row, x, width - 4, bytes);
        }
        break;
    case PixelFill::LastFourFromFifthLast:
        for (int x = width - 4; x < width; ++x) {
            CopyPixel(row, x, width - 5, bytes);
        }
        break;
    case PixelFill::FirstThreeFromFourth:
        for (int x = 0; x < 3; ++x) {
            CopyPixel(row, x, 3, bytes);
        }
        break;
    case PixelFill::FirstFourFromFifth:
        for (int x = 0; x < 4; ++x) {
            CopyPixel(row, x, 4, bytes);
        }
        break;
    case PixelFill::LastFromPrevious:
        CopyPixel(row, width - 1, width - 2, bytes);
        break;
    case PixelFill::FirstFromSecond:
        CopyPixel(row, 0, 1, bytes);
        break;
    case PixelFill::ThirdFromFourth:
        CopyPixel(row, 2, 3, bytes);
        break;
    case PixelFill::LastTwoFromSixthFifth:
        // Each pixel is taken from four columns back, so even columns are filled from even ones
        // and odd from odd: at width 640, 638 comes from 634 and 639 from 635.
        CopyPixel(row, width - 2, width - 6, bytes);
        CopyPixel(row, width - 1, width - 5, bytes);
        break;
    }
}

// Each stage continues at the column where the one before stopped, and the scalar code finishes
// the row. The vector kernels are used for phase 0 only, so other phases run entirely in scalar
// code. Whatever a kernel returns must be even, because the scalar code starts on a column pair.
void InterpolateRow(const detail::RowJob& job)
{
    int done = 0;
    if (job.phase == 0 && UseAvx2()) {
        done = detail::InterpolateRowAvx2(job, done);
    }
    if (job.phase == 0 && UseSsse3()) {
        done = detail::InterpolateRowSsse3(job, done);
    }
    detail::InterpolateRowScalar(job, done);
}

// Whether the output rows run against the pixels inside them: up the picture while each row
// is written left to right in memory, or the reverse. The processor's prefetch then meets a
// new stream at every row.
bool RowsRunAgainstPixels(const VariantLayout& v)
{
    // Flipped maps walk back through memory as y grows, and mirroring writes a row from its end.
    // The directions agree when both or neither apply: variant 0, flipped only, prefetches, while
    // variant 2, flipped and mirrored, does not.
    const bool rowsDown = v.map == RowMap::Flipped || v.map == RowMap::FlippedLow;
    return rowsDown != v.mirrored;
}

// Asks for the cache lines of the output row written next, for writing.
void PrefetchRow(const BYTE* row, size_t bytes)
{
    constexpr size_t kLine = 64;
    for (size_t offset = 0; offset < bytes; offset += kLine) {
        __builtin_prefetch(row + offset, 1, 3);
    }
}

// The computed rows first to end - 1 of a variant, each with its own pixel fill.
void ComputeRows(const VariantLayout& v, int phase, int width, int height, BYTE* output,
                 const BYTE* raw, int first, int end)
{
    const int bytes = v.set == InterpolationSet::Grey8 ? 1 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    const bool prefetch = RowsRunAgainstPixels(v);
    for (int y = first; y < end; ++y) {
        BYTE* out = output + static_cast<ptrdiff_t>(MemoryRow(v.map, height, y)) * rowBytes;
        // The last row of the range has no successor here: the next one belongs to another range
        // or is not computed at all.
        if (prefetch && y + 1 < end) {
            PrefetchRow(output + static_cast<ptrdiff_t>(MemoryRow(v.map, height, y + 1)) * rowBytes,
                        rowBytes);
        }
        const BYTE* top = raw + static_cast<ptrdiff_t>(y) * width;
        // The parity comes from the row number in the whole frame, so a range may start on any
        // row. An odd width drops its last column from the count, since the columns are handled in
        // pairs.
        const detail::RowJob job{top,   top + width, y & 1, 2 * (width / 2), width, out,
                                 v.set, v.mirrored,  phase};
        // The fill must follow the interpolation, as it copies finished pixels of the same row.
        InterpolateRow(job);
        FillPixels(out, width, bytes, v.pixels);
    }
}

void RunVariant(int index, int width, int height, BYTE* output, const BYTE* raw,
                StripPool* strips = nullptr)
{
    // An unknown variant number does nothing and leaves the output untouched.
    if (index >= 0 && index < static_cast<int>(std::size(kVariants))) {
        InterpolateLayout(kVariants[index], CellPhase::Rggb, width, height, output, raw, strips);
    }
}

} // namespace

// Computes the rows, split over the pool when there is one, and then copies finished rows into
// places the row map left empty. Each row writes only its own output row and reads only raw data,
// so ranges can run in any order.
void InterpolateLayout(const VariantLayout& v, CellPhase phase, int width, int height, BYTE* output,
                       const BYTE* raw, StripPool* strips)
{
    // The limits keep every fill and copy index inside the picture: a fill reaches back to width -
    // 6, and copies use row 2 or the third row from the end.
    if (output == nullptr || raw == nullptr || width < 8 || height < 4) {
        return;
    }
    const int bytes = v.set == InterpolationSet::Grey8 ? 1 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    // Row y also reads row y + 1, and its last window can touch the start of row y + 2, so the
    // last two rows are not computed. Height 480 gives 478 rows, and so does 481.
    const int computedRows = 2 * (height / 2 - 1);
    const auto rows = [&](int first, int end) {
        ComputeRows(v, static_cast<int>(phase), width, height, output, raw, first, end);
    };
    // The copies below read computed rows, so all ranges must be finished before they start.
    if (strips != nullptr) {
        strips->Run(computedRows, 1, static_cast<size_t>(width), rows);
    } else {
        rows(0, computedRows);
    }
    for (int i = 0; i < v.copyCount; ++i) {
        // Negative rows count from the end: at height 480 the copy {-2, -3} fills row 478 from row
        // 477.
        const int dst = v.copies[i].dst < 0 ? height + v.copies[i].dst : v.copies[i].dst;
        const int src = v.copies[i].src < 0 ? height + v.copies[i].src : v.copies[i].src;
        std::memcpy(output + dst * rowBytes, output + src * rowBytes, rowBytes);
    }
}

// Like the other numbered functions, it fixes the variant to give the plain signature the step
// table needs, and runs on the calling thread.
void InterpolateBayer0(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(0, width, height, output, raw);
}

void InterpolateBayer1(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(1, width, height, output, raw);
}

void InterpolateBayer2(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(2, width, height, output, raw);
}

void InterpolateBayer3(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(3, width, height, output, raw);
}

void InterpolateBayer4(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(4, width, height, output, raw);
}

void InterpolateBayer5(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(5, width, height, output, raw);
}

void InterpolateBayer6(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(6, width, height, output, raw);
}

void InterpolateBayer7(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(7, width, height, output, raw);
}

void InterpolateBayer8(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(8, width, height, output, raw);
}

void InterpolateBayer9(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(9, width, height, output, raw);
}

void InterpolateBayer10(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(10, width, height, output, raw);
}

void InterpolateBayer11(int width, int height, BYTE* output, const BYTE* raw)
{
    RunVariant(11, width, height, output, raw);
}

// Takes the variant at run time and can spread the rows over a pool; with a null pool the work
// stays on the calling thread.
void InterpolateBayerVariant(int variant, int width, int height, BYTE* output, const BYTE* raw,
                             StripPool* strips)
{
    RunVariant(variant, width, height, output, raw, strips);
}

// Writes width - 1 pixels, because the last column has no right neighbour. The row pair must start
// with red at the top left.
void FastDemosaicRow(int width, int /*height*/, BYTE* outputRow, const BYTE* rawRowPair)
{
    if (outputRow == nullptr || rawRowPair == nullptr) {
        return;
    }
    const BYTE* top = rawRowPair;
    const BYTE* bottom = rawRowPair + width;
    for (int x = 0; x + 1 < width; ++x) {
        int r;
        int g1;
        int g2;
        int b;
        if ((x & 1) == 0) {
            r = top[x];
            g1 = top[x + 1];
            g2 = bottom[x];
            b = bottom[x + 1];
        } else {
            r = top[x + 1];
            g1 = top[x];
            g2 = bottom[x + 1];
            b = bottom[x];
        }
        BYTE* pixel = outputRow + static_cast<ptrdiff_t>(x) * 3;
        pixel[0] = static_cast<BYTE>(b);
        // The greens are halved separately, so two odd values lose one level: 101 and 103 give 50
        // + 51 = 101, not 102 as in PutWindow.
        pixel[1] = static_cast<BYTE>((g1 >> 1) + (g2 >> 1));
        pixel[2] = static_cast<BYTE>(r);
    }
}

void FastDemosaic(int width, int height, BYTE* output, const BYTE* raw, FastDemosaicRowFn row)
{
    if (row == nullptr) {
        row = FastDemosaicRow;
    }
    if (output == nullptr || raw == nullptr || width < 2) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int k = 0; 2 * k + 1 < height; ++k) {
        // Raw rows are taken from the top and written from the bottom in pairs. At height 480, raw
        // rows 0 and 1 become output rows 478 and 479, and the last pair becomes rows 0 and 1.
        BYTE* first = output + static_cast<ptrdiff_t>(height - 2 - 2 * k) * rowBytes;
        row(width, height, first, raw + static_cast<ptrdiff_t>(2 * k) * width);
        // The last pixel is left out of the copy, since FastDemosaicRow does not write it either.
        std::memcpy(first + rowBytes, first, rowBytes - 3);
    }
}

} // namespace pixlynx::pipeline
