// Border fill and mono path of the raw-to-RGB conversion.
#include "BorderFill.h"

#include <cstring>
#include <initializer_list>

namespace pixlynx::device {
namespace {

// These minimums keep the fixed offsets of the border fills inside the picture and their source
// columns apart from the targets: at width 8 the source w - 4 is column 4, and at height 6 the row
// h - 5 is row 1.
constexpr int kMinWidth = 8;
constexpr int kMinHeight = 6;

// A view of pixels the caller owns, with rows packed without padding. It checks no bounds, and its
// copies use memcpy, so source and target must be different rows or pixels.
struct Picture {
    BYTE* data;
    int width;
    int height;
    int bytes; // per pixel

    // The cast comes first so that the whole product is computed in size_t and not in int.
    BYTE* Row(int row) const { return data + static_cast<size_t>(row) * width * bytes; }
    void CopyRow(int to, int from) const
    {
        std::memcpy(Row(to), Row(from), static_cast<size_t>(width) * bytes);
    }
    void CopyPixel(int row, int to, int from) const
    {
        std::memcpy(Row(row) + to * bytes, Row(row) + from * bytes, static_cast<size_t>(bytes));
    }
    void Rows(std::initializer_list<int> targets, int from) const
    {
        for (int to : targets) {
            CopyRow(to, from);
        }
    }
    // In every row from firstRow on, each target pixel takes the source pixel.
    void Pixels(std::initializer_list<int> targets, int from, int firstRow = 0) const
    {
        for (int row = firstRow; row < height; ++row) {
            for (int to : targets) {
                CopyPixel(row, to, from);
            }
        }
    }
};

bool Fillable(int width, int height)
{
    return width >= kMinWidth && height >= kMinHeight;
}

} // namespace

// Rows are filled before columns, so the column pass also reaches the copied rows. Modes 1 and 3
// fill columns on the left only; any other mode fills both sides.
void FillBordersColour(BYTE* rgb, int width, int height, int flipMode)
{
    if (!Fillable(width, height)) {
        return;
    }
    const Picture p{rgb, width, height, 3};
    const int w = width;
    const int h = height;
    p.Rows({0, 1}, 2);
    // The order matters: row h - 1 copies row h - 2 after that has been replaced, so both end up
    // as row h - 3. At height 480, rows 478 and 479 both show row 477.
    p.CopyRow(h - 2, h - 3);
    p.CopyRow(h - 1, h - 2);
    if (flipMode == 1) {
        for (int row = 1; row < h; ++row) {
            p.CopyPixel(row, 0, 2);
            p.CopyPixel(row, 1, 3);
        }
    } else if (flipMode == 3) {
        p.Pixels({0, 1}, 2);
    } else {
        for (int row = 0; row < h; ++row) {
            p.CopyPixel(row, 0, 2);
            p.CopyPixel(row, 1, 2);
            for (int to : {w - 3, w - 2, w - 1}) {
                p.CopyPixel(row, to, w - 4);
            }
        }
    }
}

// The flip mode decides which edges get three lines and which two: modes 0 and 3 fill two rows at
// the top and three at the bottom, modes 1 and 2 the reverse. An unknown mode leaves the picture
// unchanged.
void FillBordersEnhanced(BYTE* rgb, int width, int height, int flipMode)
{
    if (!Fillable(width, height)) {
        return;
    }
    const Picture p{rgb, width, height, 3};
    const int w = width;
    const int h = height;
    switch (flipMode) {
    case 0:
        // Row 2 is the source of rows 0 and 1, so its right end is repaired before the row copies
        // and the top corners inherit it.
        p.CopyPixel(2, w - 2, w - 4);
        p.CopyPixel(2, w - 1, w - 4);
        p.Rows({h - 3, h - 2, h - 1}, h - 4);
        p.Rows({0, 1}, 2);
        for (int row = 0; row < h; ++row) {
            p.CopyPixel(row, 0, 2);
            p.CopyPixel(row, 1, 2);
            p.CopyPixel(row, w - 3, w - 4);
        }
        break;
    case 1:
        p.Rows({0, 1, 2}, 3);
        p.Rows({h - 2, h - 1}, h - 3);
        p.Pixels({w - 2, w - 1}, w - 3);
        break;
    case 2:
        p.CopyPixel(h - 5, w - 2, w - 4);
        p.CopyPixel(h - 5, w - 1, w - 4);
        p.Rows({0, 1, 2}, 3);
        p.Rows({h - 2, h - 1}, h - 3);
        for (int row = 0; row < h; ++row) {
            p.CopyPixel(row, 0, 2);
            p.CopyPixel(row, 1, 2);
            p.CopyPixel(row, w - 3, w - 4);
        }
        break;
    case 3:
        p.Rows({0, 1}, 2);
        p.Rows({h - 3, h - 2, h - 1}, h - 4);
        p.Pixels({w - 2, w - 1}, w - 3);
        break;
    default:
        break;
    }
}

// Runs after MonoToGrey has filled the last column and the last two rows. Modes 1 and 3 therefore
// add only the top and left edges, while the other modes replace the last three columns, including
// the one set there.
void FillBordersGrey(BYTE* rgb, int width, int height, int flipMode)
{
    if (!Fillable(width, height)) {
        return;
    }
    const Picture p{rgb, width, height, 3};
    const int w = width;
    if (flipMode == 1) {
        p.Rows({0, 1}, 2);
        p.Pixels({0, 1, 2}, 3);
    } else if (flipMode == 3) {
        p.Rows({0, 1}, 2);
        p.Pixels({0, 1}, 2);
    } else {
        p.Pixels({w - 3, w - 2, w - 1}, w - 4);
    }
}

namespace {

// The raw frame in the flip mode's orientation: 1 mirrors every row, 2 copies unchanged, 3
// copies the whole frame backwards, any other mode copies the rows in reverse order.
void FlipRawCopy(const BYTE* raw, BYTE* out, int width, int height, int flipMode)
{
    const size_t w = static_cast<size_t>(width);
    const size_t total = w * static_cast<size_t>(height);
    switch (flipMode) {
    case 1:
        for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
            for (size_t x = 0; x < w; ++x) {
                // With a width of 4, output column 0 takes raw column 3 and column 1 takes column
                // 2.
                out[row * w + x] = raw[row * w + (w - 1 - x)];
            }
        }
        break;
    case 2:
        std::memcpy(out, raw, total);
        break;
    case 3:
        for (size_t i = 0; i < total; ++i) {
            // Reading backwards reverses rows and columns at once, a half turn: in a 4 x 2 frame,
            // output byte 0 is raw byte 7.
            out[i] = raw[total - 1 - i];
        }
        break;
    default:
        for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
            std::memcpy(out + row * w, raw + (static_cast<size_t>(height) - 1 - row) * w, w);
        }
        break;
    }
}

} // namespace

// Each output pixel is the mean of a 2 x 2 block of the flipped frame. scratch must hold width *
// height bytes and output that many pixels, of three bytes when bits is 24 and of one byte
// otherwise. raw is left holding the flipped frame.
void MonoToGrey(BYTE* raw, BYTE* scratch, BYTE* output, int width, int height, int flipMode,
                int bits)
{
    if (width < 4 || height < 4) {
        return;
    }
    const size_t w = static_cast<size_t>(width);
    // The flip needs separate source and target, so it goes through scratch and is then copied
    // back for the averaging below.
    FlipRawCopy(raw, scratch, width, height, flipMode);
    std::memcpy(raw, scratch, w * static_cast<size_t>(height));
    const int bytes = bits == 24 ? 3 : 1;
    const Picture p{output, width, height, bytes};
    // Stops one row early because each mean also reads the row below; the inner loop does the same
    // for the column to the right.
    for (int y = 0; y <= height - 2; ++y) {
        const BYTE* top = raw + static_cast<size_t>(y) * w;
        const BYTE* bottom = top + w;
        BYTE* row = p.Row(y);
        for (int x = 0; x <= width - 2; ++x) {
            // The sum is formed in int, so four times 255 gives 1020 and shifts back to 255. The
            // shift rounds down: 10, 11, 12 and 14 sum to 47 and give 11.
            const BYTE value =
                static_cast<BYTE>((top[x] + top[x + 1] + bottom[x] + bottom[x + 1]) >> 2);
            std::memset(row + x * bytes, value, static_cast<size_t>(bytes));
        }
        p.CopyPixel(y, width - 1, width - 3);
    }
    // Row height - 2 already holds means and is overwritten here; row height - 1 had none. The
    // size check at the top keeps height - 4 from going below row 0.
    p.CopyRow(height - 2, height - 3);
    p.CopyRow(height - 1, height - 4);
    // FillBordersGrey works on three bytes per pixel, so one-byte output must not reach it.
    if (bits == 24) {
        FillBordersGrey(output, width, height, flipMode);
    }
}

} // namespace pixlynx::device
