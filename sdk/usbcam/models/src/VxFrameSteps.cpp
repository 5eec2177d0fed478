// The VX-series frame steps: monochrome conversions and border repair.
#include "models/VxFrameSteps.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pixlynx::models::vxframe {
namespace {

// Where raw row y and sample x land: rows reversed puts row y at memory row h-1-y, pixels
// reversed puts sample x at pixel w-1-x.
template <int kBytes, bool kRowsReversed, bool kPixelsReversed>
void Mono(int width, int height, BYTE* output, const BYTE* raw)
{
    // Both frames are packed, with no padding at a row's end, and output must hold kBytes * width
    // * height bytes. The reversed forms need an output apart from raw, since they would overwrite
    // samples not read yet.
    if (output == nullptr || raw == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t w = static_cast<size_t>(width);
    for (int y = 0; y < height; ++y) {
        const BYTE* source = raw + w * static_cast<size_t>(y);
        BYTE* row = output + kBytes * w * static_cast<size_t>(kRowsReversed ? height - 1 - y : y);
        for (size_t x = 0; x < w; ++x) {
            BYTE* pixel = row + kBytes * (kPixelsReversed ? w - 1 - x : x);
            // The sample goes into every channel, so three-byte output is neutral grey.
            for (int b = 0; b < kBytes; ++b) {
                pixel[b] = source[x];
            }
        }
    }
}

// FromThird puts pixel 2 into pixels 0 and 1; FromThirdAndFourth puts pixel 2 into 0 and pixel 3
// into 1.
enum class Left { None, FromThird, FromThirdAndFourth };
// FromFourthLast overwrites the last three pixels, FromSecondLast only the last one.
enum class Right { None, FromFourthLast, FromSecondLast };

struct Repair {
    bool rows;       // rows 0 and 1 copy row 2
    bool bottomRows; // rows h-2 and h-1 copy row h-3
    Left left;
    Right right;
};

constexpr Repair kNone{false, false, Left::None, Right::None};

Repair RepairOf(int colourType, int flipMode)
{
    // The tables below hold one entry per flip mode 0 to 5 and are indexed without a further
    // check; another mode means no repair.
    if (flipMode < 0 || flipMode > 5) {
        return kNone;
    }
    if (colourType == 0 || colourType == 1 || colourType == 5) {
        constexpr Repair kColour[6] = {
            {true, true, Left::FromThird, Right::FromFourthLast},
            {true, true, Left::FromThirdAndFourth, Right::None},
            {true, true, Left::FromThird, Right::FromFourthLast},
            {true, true, Left::FromThird, Right::None},
            {true, true, Left::FromThird, Right::FromFourthLast},
            {true, true, Left::FromThird, Right::FromFourthLast},
        };
        return kColour[flipMode];
    }
    if (colourType == 2 || colourType == 3) {
        // Types 2 and 3 differ in two modes only: the right edge's source in mode 2 and the row
        // copies in mode 3.
        const bool grey = colourType == 2;
        const Repair kGrey[6] = {
            kNone,
            {true, true, Left::FromThird, Right::None},
            {true, true, Left::None, grey ? Right::FromFourthLast : Right::FromSecondLast},
            {grey, grey, Left::FromThird, Right::None},
            {false, true, Left::None, Right::None},
            {false, false, Left::FromThird, Right::None},
        };
        return kGrey[flipMode];
    }
    return kNone;
}

void CopyPixel(BYTE* row, size_t bytes, int to, int from)
{
    std::memcpy(row + bytes * static_cast<size_t>(to), row + bytes * static_cast<size_t>(from),
                bytes);
}

void RepairRow(BYTE* row, size_t bytes, int width, const Repair& repair, bool firstRow)
{
    // The left edge comes first. At width 4 with both edges repaired, pixels 0 and 1 take pixel 2,
    // then 1 to 3 take pixel 0, so the whole row shows the old pixel 2.
    if (repair.left == Left::FromThird) {
        CopyPixel(row, bytes, 0, 2);
        CopyPixel(row, bytes, 1, 2);
    } else if (repair.left == Left::FromThirdAndFourth && !firstRow) {
        // Row 0 is skipped, so after the row copies it keeps the first two pixels that row 2 had
        // before its own repair.
        CopyPixel(row, bytes, 0, 2);
        CopyPixel(row, bytes, 1, 3);
    }
    if (repair.right == Right::FromFourthLast) {
        for (int x = width - 3; x < width; ++x) {
            CopyPixel(row, bytes, x, width - 4);
        }
    } else if (repair.right == Right::FromSecondLast) {
        CopyPixel(row, bytes, width - 1, width - 2);
    }
}

} // namespace

const std::array<pipeline::InterpolationFn, 8>& MonoConversions()
{
    // Slots 0 to 3 write one byte a pixel and 4 to 7 three; within each four the order is rows
    // reversed, neither, both, pixels reversed. Slot 6 thus writes three bytes with both reversed.
    static constexpr std::array<pipeline::InterpolationFn, 8> kSlots = {
        Mono<1, true, false>, Mono<1, false, false>, Mono<1, true, true>, Mono<1, false, true>,
        Mono<3, true, false>, Mono<3, false, false>, Mono<3, true, true>, Mono<3, false, true>,
    };
    return kSlots;
}

const pipeline::BayerSteps& VxBayerSteps(bool mono)
{
    // Built once, at the first call: the base table with its first eight interpolations replaced.
    // Callers get a reference that stays valid.
    static const pipeline::BayerSteps kMono = [] {
        pipeline::BayerSteps steps = pipeline::BaseBayerSteps();
        std::copy(MonoConversions().begin(), MonoConversions().end(), steps.interpolate.begin());
        return steps;
    }();
    return mono ? kMono : pipeline::BaseBayerSteps();
}

void RepairBorders(int colourType, int flipMode, BYTE* frame, int width, int height)
{
    // Width 4 keeps the fourth-last pixel inside the row, and height 3 does the same for rows 2
    // and h-3.
    if (frame == nullptr || width < 4 || height < 3) {
        return;
    }
    const Repair repair = RepairOf(colourType, flipMode);
    const size_t bytes = colourType == 3 ? 1 : 3;
    const size_t rowBytes = bytes * static_cast<size_t>(width);
    auto row = [&](int r) { return frame + rowBytes * static_cast<size_t>(r); };
    // The top must go first: at height 4 row h-3 is row 1, which by then holds row 2, so the
    // bottom copies get picture data instead of the old border.
    if (repair.rows) {
        std::memcpy(row(0), row(2), rowBytes);
        std::memcpy(row(1), row(2), rowBytes);
    }
    if (repair.bottomRows) {
        std::memcpy(row(height - 2), row(height - 3), rowBytes);
        std::memcpy(row(height - 1), row(height - 3), rowBytes);
    }
    for (int r = 0; r < height; ++r) {
        RepairRow(row(r), bytes, width, repair, r == 0);
    }
}

} // namespace pixlynx::models::vxframe
