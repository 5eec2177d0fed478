// The 900 camera's edge fill after its interpolation.
#include "models/Qm900EdgeFill.h"

#include <cstring>
#include <span>

namespace pixlynx::models {
namespace {

// Copies of a run of rows or columns from one source. Negative indices count from the end:
// -1 is the last row or column.
struct EdgeCopy {
    // The range is inclusive at both ends, so {0, 1, 2} overwrites rows 0 and 1 with row 2. The
    // source must lie outside the range, since memcpy doesn't allow overlap.
    int first;
    int last;
    int source;
};

// The spans only refer to the constant arrays below, which last for the whole program, so an
// EdgeFill can be returned by value. An empty span means that direction isn't filled.
struct EdgeFill {
    std::span<const EdgeCopy> rows;
    std::span<const EdgeCopy> columns;
};

constexpr EdgeCopy kTopTwo[] = {{0, 1, 2}};
constexpr EdgeCopy kTopThree[] = {{0, 2, 3}};
// In a picture 480 rows high the second entry overwrites rows 477 to 479 with row 476.
constexpr EdgeCopy kTopTwoBottomThree[] = {{0, 1, 2}, {-3, -1, -4}};
constexpr EdgeCopy kTopThreeBottomTwo[] = {{0, 2, 3}, {-2, -1, -3}};
constexpr EdgeCopy kTopTwoBottomTwo[] = {{0, 1, 2}, {-2, -1, -3}};
constexpr EdgeCopy kTopTwoBottomFour[] = {{0, 1, 2}, {-4, -1, -5}};
constexpr EdgeCopy kTopFourBottomTwo[] = {{0, 3, 4}, {-2, -1, -3}};
constexpr EdgeCopy kTopOneBottomThree[] = {{0, 0, 1}, {-3, -1, -4}};
constexpr EdgeCopy kBottomThree[] = {{-3, -1, -4}};
constexpr EdgeCopy kLastTwo[] = {{-2, -1, -3}};

// Relative to the default, flip 1 moves the filled columns to the left side, and flip 2 swaps the
// depths at top and bottom.
EdgeFill EnhancedFill(int flip)
{
    switch (flip) {
    case 1:
        return {kTopTwoBottomThree, kTopTwo};
    case 2:
        return {kTopThreeBottomTwo, kLastTwo};
    case 3:
        return {kTopThreeBottomTwo, kTopThree};
    default:
        return {kTopTwoBottomThree, kLastTwo};
    }
}

EdgeFill GreyFill(int flip)
{
    switch (flip) {
    case 1:
        return {kTopTwoBottomThree, kTopTwo};
    case 2:
        return {kTopThree, kLastTwo};
    case 3:
        return {kTopFourBottomTwo, kTopTwo};
    default:
        return {kBottomThree, kLastTwo};
    }
}

// Rows only: the empty column list makes the column loop in Run do nothing.
EdgeFill EightBitFill(int flip)
{
    switch (flip) {
    case 1:
        return {kTopOneBottomThree, {}};
    case 2:
    case 3:
        return {kTopThree, {}};
    default:
        return {kBottomThree, {}};
    }
}

EdgeFill ColourFill(int flip)
{
    switch (flip) {
    case 1:
    case 3:
        return {kTopTwoBottomTwo, {}};
    case 2:
        return {kTopTwoBottomTwo, kTopTwo};
    default:
        return {kTopTwoBottomFour, kTopTwo};
    }
}

// With an extent of 480, -1 becomes 479 and -4 becomes 476, while 2 stays 2.
int FromEnd(int index, int extent)
{
    return index < 0 ? extent + index : index;
}

// Applies the row copies in list order, then the column copies. The size of a pixel in bytes is
// passed in, so one routine serves both pixel formats.
void Run(const EdgeFill& fill, BYTE* picture, int width, int height, size_t bytes)
{
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    const auto row = [&](int index) {
        return picture + static_cast<size_t>(FromEnd(index, height)) * rowBytes;
    };
    for (const EdgeCopy& copy : fill.rows) {
        for (int dst = FromEnd(copy.first, height); dst <= FromEnd(copy.last, height); ++dst) {
            std::memcpy(row(dst), row(copy.source), rowBytes);
        }
    }
    // Columns come second and cover the filled rows too, so a corner pixel takes its value from
    // the copied row.
    for (int y = 0; y < height; ++y) {
        BYTE* line = row(y);
        for (const EdgeCopy& copy : fill.columns) {
            const BYTE* source = line + static_cast<size_t>(FromEnd(copy.source, width)) * bytes;
            for (int x = FromEnd(copy.first, width); x <= FromEnd(copy.last, width); ++x) {
                std::memcpy(line + static_cast<size_t>(x) * bytes, source, bytes);
            }
        }
    }
}

} // namespace

void FillQm900Edges(int colorMode, int flipMode, BYTE* rgb, int width, int height)
{
    // The deepest sources set these minimums: column index 3 needs a width of 4, and row index 4
    // or -5 needs a height of 5. Smaller pictures, and colour modes outside 0 to 3 and 5, are left
    // untouched.
    if (rgb == nullptr || width < 4 || height < 5 || colorMode < 0 || colorMode > 5 ||
        colorMode == 4) {
        return;
    }
    // Any other flip mode is filled like mode 0.
    const int flip = flipMode >= 0 && flipMode <= 3 ? flipMode : 0;
    // Modes 0 and 5 both reach the last branch.
    const EdgeFill fill = colorMode == 1   ? EnhancedFill(flip)
                          : colorMode == 2 ? GreyFill(flip)
                          : colorMode == 3 ? EightBitFill(flip)
                                           : ColourFill(flip);
    // Mode 3 has one byte per pixel, the others three.
    Run(fill, rgb, width, height, colorMode == 3 ? 1 : 3);
}

} // namespace pixlynx::models
