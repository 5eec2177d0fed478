// The border fill of the raw-to-RGB conversion and the mono path.
#include "pipeline/BorderFill.h"

#include <cstring>
#include <span>

namespace pixlynx::pipeline {
namespace {

// An index that counts from the end when negative: -1 is the last row or pixel.
constexpr int FromEnd(int index, int extent)
{
    // Only one wrap is applied and nothing is checked: at extent 480, -1 gives 479, but -481 would
    // still be negative.
    return index < 0 ? extent + index : index;
}

struct RowCopy {
    int dst;
    int src;
};

// A copy inside one row: in the given row only (row set), or in every row from firstRow on.
struct PixelCopy {
    int dst;
    int src;
    int row;      // the only row, or kEveryRow
    int firstRow; // for every-row copies
};

// RunFill does not test for this value; it tells the kinds apart by the list they are in. An
// every-row copy placed in the before list would use it as a row number, far outside the picture.
constexpr int kEveryRow = 0x7FFFFFFF;

constexpr PixelCopy InRow(int row, int dst, int src)
{
    return {dst, src, row, 0};
}

constexpr PixelCopy Everywhere(int dst, int src, int firstRow = 0)
{
    return {dst, src, kEveryRow, firstRow};
}

// One fill: first the single-row pixel copies, then the row copies, then the every-row pixel
// copies, each in the listed order.
struct Fill {
    // The spans point at the constant tables below, which live as long as the program, so a Fill
    // can be returned by value.
    std::span<const PixelCopy> before;
    std::span<const RowCopy> rows;
    std::span<const PixelCopy> pixels;
};

// Order matters: row -2 is filled from -3 first, and row -1 then takes the filled row, so both end
// up equal to row -3.
constexpr RowCopy kColourRows[] = {{0, 2}, {1, 2}, {-2, -3}, {-1, -2}};
constexpr PixelCopy kColourPixels[] = {Everywhere(0, 2), Everywhere(1, 2), Everywhere(-3, -4),
                                       Everywhere(-2, -4), Everywhere(-1, -4)};
// Starts at row 1, so row 0 keeps the edge pixels it got from row 2 by the row copy.
constexpr PixelCopy kColourPixelsFlip1[] = {Everywhere(0, 2, 1), Everywhere(1, 3, 1)};
constexpr PixelCopy kFirstTwoFromThird[] = {Everywhere(0, 2), Everywhere(1, 2)};

// Repairs the last two pixels of row 2 before kEnhancedRows0 copies that row to rows 0 and 1. The
// later pixel copies stop at -3, so the repair would not reach those rows otherwise.
constexpr PixelCopy kEnhancedBefore0[] = {InRow(2, -2, -4), InRow(2, -1, -4)};
constexpr RowCopy kEnhancedRows0[] = {{-3, -4}, {-2, -4}, {-1, -4}, {0, 2}, {1, 2}};
constexpr PixelCopy kEnhancedPixels02[] = {Everywhere(0, 2), Everywhere(1, 2), Everywhere(-3, -4)};
constexpr RowCopy kEnhancedRows12[] = {{0, 3}, {1, 3}, {2, 3}, {-2, -3}, {-1, -3}};
constexpr PixelCopy kLastTwoFromThirdLast[] = {Everywhere(-2, -3), Everywhere(-1, -3)};
constexpr PixelCopy kEnhancedBefore2[] = {InRow(-5, -2, -4), InRow(-5, -1, -4)};
constexpr RowCopy kEnhancedRows3[] = {{0, 2}, {1, 2}, {-3, -4}, {-2, -4}, {-1, -4}};

constexpr RowCopy kFirstRowsFromThird[] = {{0, 2}, {1, 2}};
constexpr PixelCopy kLastThreeFromFourthLast[] = {Everywhere(-3, -4), Everywhere(-2, -4),
                                                  Everywhere(-1, -4)};
constexpr PixelCopy kFirstThreeFromFourth[] = {Everywhere(0, 3), Everywhere(1, 3),
                                               Everywhere(2, 3)};

Fill ColourFill(int flipMode)
{
    switch (flipMode) {
    case 1:
        return {{}, kColourRows, kColourPixelsFlip1};
    case 3:
        return {{}, kColourRows, kFirstTwoFromThird};
    default:
        return {{}, kColourRows, kColourPixels};
    }
}

// The turned frames (flip 4 and 5) are interpolated as flip 0 and take its fill, so that rows 0
// and h-1, which the interpolation leaves to the fill, never keep a previous frame's bytes.
Fill EnhancedFill(int flipMode)
{
    switch (flipMode) {
    case 1:
        return {{}, kEnhancedRows12, kLastTwoFromThirdLast};
    case 2:
        return {kEnhancedBefore2, kEnhancedRows12, kEnhancedPixels02};
    case 3:
        return {{}, kEnhancedRows3, kLastTwoFromThirdLast};
    default:
        return {kEnhancedBefore0, kEnhancedRows0, kEnhancedPixels02};
    }
}

// The default has no row copies; in MonoPath, RawToGray has already filled the last two rows.
Fill GreyFill(int flipMode)
{
    switch (flipMode) {
    case 1:
        return {{}, kFirstRowsFromThird, kFirstThreeFromFourth};
    case 3:
        return {{}, kFirstRowsFromThird, kFirstTwoFromThird};
    default:
        return {{}, {}, kLastThreeFromFourthLast};
    }
}

// A view of a caller's buffer that it does not own. Its methods are const yet write through the
// pointer, and negative rows and columns count from the end.
class Picture {
public:
    Picture(BYTE* data, int width, int height, int bytes)
        : m_data(data), m_width(width), m_height(height), m_bytes(bytes)
    {}

    BYTE* Row(int row) const
    {
        return m_data + static_cast<size_t>(FromEnd(row, m_height)) * RowBytes();
    }
    // The two rows must differ, as memcpy does not allow overlap.
    void CopyRow(int dst, int src) const { std::memcpy(Row(dst), Row(src), RowBytes()); }
    void CopyPixel(int row, int dst, int src) const
    {
        BYTE* line = Row(row);
        std::memcpy(line + static_cast<size_t>(FromEnd(dst, m_width)) * m_bytes,
                    line + static_cast<size_t>(FromEnd(src, m_width)) * m_bytes,
                    static_cast<size_t>(m_bytes));
    }
    int Height() const { return m_height; }

private:
    size_t RowBytes() const { return static_cast<size_t>(m_width) * m_bytes; }

    BYTE* m_data;
    int m_width;
    int m_height;
    int m_bytes;
};

// Single-row repairs come first so that the row copies carry them along, and the every-row copies
// come last so that they also reach the rows just copied.
void RunFill(const Picture& p, const Fill& fill)
{
    for (const PixelCopy& c : fill.before) {
        p.CopyPixel(c.row, c.dst, c.src);
    }
    for (const RowCopy& c : fill.rows) {
        p.CopyRow(c.dst, c.src);
    }
    if (fill.pixels.empty()) {
        return;
    }
    for (int row = 0; row < p.Height(); ++row) {
        for (const PixelCopy& c : fill.pixels) {
            if (row >= c.firstRow) {
                p.CopyPixel(row, c.dst, c.src);
            }
        }
    }
}

} // namespace

void FillBorders(BorderFillKind kind, BYTE* rgb, int width, int height, int flipMode)
{
    // The smallest size at which the tables stay inside: they reach back to pixel -4 and row -5.
    if (rgb == nullptr || width < 4 || height < 5) {
        return;
    }
    // An unknown flip mode is treated as 0.
    const int flip = flipMode >= 0 && flipMode <= 5 ? flipMode : 0;
    const Fill fill = kind == BorderFillKind::Colour     ? ColourFill(flip)
                      : kind == BorderFillKind::Enhanced ? EnhancedFill(flip)
                                                         : GreyFill(flip);
    RunFill(Picture(rgb, width, height, 3), fill);
}

// Mode 1 mirrors each row, 2 copies unchanged, 3 reverses rows and columns, and the rest reverse
// the row order. The buffers must not overlap, since samples are read after others have been
// written.
void FlipRawCopy(const BYTE* raw, BYTE* out, int width, int height, int flipMode)
{
    if (raw == nullptr || out == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    const size_t total = w * h;
    switch (flipMode) {
    case 1:
        for (size_t row = 0; row < h; ++row) {
            for (size_t x = 0; x < w; ++x) {
                out[row * w + x] = raw[row * w + (w - 1 - x)];
            }
        }
        break;
    case 2:
        std::memcpy(out, raw, total);
        break;
    case 3:
        for (size_t i = 0; i < total; ++i) {
            // Reversing the whole buffer turns the picture by half a turn: at 4 by 2, sample 0
            // comes from 7, the last column of the last row.
            out[i] = raw[total - 1 - i];
        }
        break;
    default:
        for (size_t row = 0; row < h; ++row) {
            std::memcpy(out + row * w, raw + (h - 1 - row) * w, w);
        }
        break;
    }
}

// Averages each sample with its right, lower and diagonal neighbours, without regard to colour.
// The size limits keep the copies from pixel -3 and row -4 inside the picture.
void RawToGray(const BYTE* raw, BYTE* output, int width, int height, int bits)
{
    if (raw == nullptr || output == nullptr || width < 3 || height < 4) {
        return;
    }
    const int bytes = bits == 24 ? 3 : 1;
    const size_t w = static_cast<size_t>(width);
    const Picture p(output, width, height, bytes);
    for (int y = 0; y <= height - 2; ++y) {
        const BYTE* top = raw + static_cast<size_t>(y) * w;
        const BYTE* bottom = top + w;
        BYTE* row = p.Row(y);
        for (int x = 0; x <= width - 2; ++x) {
            // Four bytes add up to at most 1020, so the shifted value fits a byte: 10, 20, 30 and
            // 41 give 101 >> 2 = 25.
            const BYTE value =
                static_cast<BYTE>((top[x] + top[x + 1] + bottom[x] + bottom[x + 1]) >> 2);
            std::memset(row + static_cast<size_t>(x) * bytes, value, static_cast<size_t>(bytes));
        }
        // The last column has no right neighbour, so it is copied rather than computed.
        p.CopyPixel(y, -1, -3);
    }
    // The last row has no row below it. Row -2 was computed but is replaced as well: at height
    // 480, 478 takes row 477 and 479 takes row 476.
    p.CopyRow(-2, -3);
    p.CopyRow(-1, -4);
}

// Uses output as scratch for the turned frame and then copies it back, so raw is changed on
// return. The two buffers must be separate, and output must hold at least one byte per sample even
// before the grey picture is written.
void MonoPath(BYTE* raw, BYTE* output, int width, int height, int flipMode, int bits)
{
    if (raw == nullptr || output == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t samples = static_cast<size_t>(width) * static_cast<size_t>(height);
    FlipRawCopy(raw, output, width, height, flipMode);
    std::memcpy(raw, output, samples);
    RawToGray(raw, output, width, height, bits);
    // FillBorders assumes three bytes per pixel, so an 8-bit picture keeps just the edges that
    // RawToGray filled.
    if (bits == 24) {
        FillBorders(BorderFillKind::Grey, output, width, height, flipMode);
    }
}

} // namespace pixlynx::pipeline
