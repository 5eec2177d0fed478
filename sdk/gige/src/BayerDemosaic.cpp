// The window and bilinear demosaics.
#include "BayerDemosaic.h"

#include "BayerSites.h"
#include "FastPixels.h"

#include <algorithm>
#include <cstring>

namespace netlynx::pixels {

namespace {

BYTE* OutputRow(BYTE* out, int width, int height, int rawRow)
{
    return out + static_cast<size_t>(height - 1 - rawRow) * width * 3;
}

void PutPixel(BYTE* pixel, int blue, int green, int red)
{
    pixel[0] = static_cast<BYTE>(blue);
    pixel[1] = static_cast<BYTE>(green);
    pixel[2] = static_cast<BYTE>(red);
}

void CopyMemoryRow(BYTE* out, int width, int from, int to)
{
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::memcpy(out + rowBytes * to, out + rowBytes * from, rowBytes);
}

// Frames too small for a 2 x 2 window: every sample as grey.
void GreyFrame(const BYTE* raw, int width, int height, BYTE* out)
{
    for (int y = 0; y < height; ++y) {
        BYTE* row = OutputRow(out, width, height, y);
        for (int x = 0; x < width; ++x) {
            const int v = raw[static_cast<size_t>(y) * width + x];
            PutPixel(row + 3 * x, v, v, v);
        }
    }
}

// Whether a demosaic has 2 x 2 windows to work on: false for a phase outside 1..4 or an empty
// frame (nothing written), and for frames narrower or lower than 2 samples, written as grey.
bool HasWindows(const BYTE* raw, int width, int height, int phase, BYTE* out)
{
    if (!ValidPhase(phase) || width < 1 || height < 1)
        return false;
    if (width >= 2 && height >= 2)
        return true;
    GreyFrame(raw, width, height, out);
    return false;
}

// Pixel (y, x) from its own 2 x 2 block (moved inside the frame at an odd last row or column):
// the block's red and blue, and green from the pixel's own sample at a green site, else the
// mean of the block's greens. The frame is at least 2 x 2.
void BlockPixel(const BYTE* raw, int width, int height, int phase, int y, int x, BYTE* out)
{
    const Samples8 samples{raw, width};
    const int blockY = std::min(y & ~1, height - 2);
    const int blockX = std::min(x & ~1, width - 2);
    const BayerWindow block = ReadWindow(samples, phase, blockY, blockX);
    const int green = SiteAt(phase, y, x) == Site::Green
                          ? samples(y, x)
                          : (block.greenLeft + block.greenRight) >> 1;
    PutPixel(OutputRow(out, width, height, y) + 3 * x, block.blue, green, block.red);
}

void BlockRow(const BYTE* raw, int width, int height, int phase, int y, BYTE* out)
{
    for (int x = 0; x < width; ++x)
        BlockPixel(raw, width, height, phase, y, x, out);
}

// The window rows of a frame of at least 2 x 2 in phase 1, 3 or 4 (or the phase-3 routine
// of phase 2): raw rows 0 .. height - 2 from their window rows, then the two border copies.
void WindowRows(const BYTE* raw, int width, int height, int phase, GreenForm form, BYTE* out)
{
    const bool fast = UseSsse3();
    for (int y = 0; y + 1 < height; ++y) {
        const BYTE* top = raw + static_cast<size_t>(y) * width;
        BYTE* row = OutputRow(out, width, height, y);
        const int rowPhase = PhaseAt(phase, y, 0);
        const int done =
            fast ? detail::WindowRowSsse3(top, top + width, width, rowPhase, form, row) : 0;
        detail::WindowRowScalar(top, top + width, width, rowPhase, form, done, row);
    }
    CopyMemoryRow(out, width, 1, 0);
    CopyMemoryRow(out, width, height - 2, height - 1);
}

// Phase 2: the phase-3 routine on the frame without its first row, then the top and bottom
// two rows block by block.
void WindowPhase2(const BYTE* raw, int width, int height, BYTE* out)
{
    if (height >= 3)
        WindowRows(raw + width, width, height - 1, 3, WindowGreenForm(width, height - 1), out);
    BlockRow(raw, width, height, 2, 0, out);
    BlockRow(raw, width, height, 2, 1, out);
    BlockRow(raw, width, height, 2, height - 2, out);
    BlockRow(raw, width, height, 2, height - 1, out);
}

// Bilinear colours of an inner pixel (1 <= y <= height - 2, 1 <= x <= width - 2).
void BilinearPixel(const BYTE* raw, int width, int phase, int y, int x, BYTE* pixel)
{
    const BYTE* c = raw + static_cast<size_t>(y) * width + x;
    const int own = c[0];
    const int across = c[-1] + c[1] + c[-width] + c[width];
    const int diagonal = c[-width - 1] + c[-width + 1] + c[width - 1] + c[width + 1];
    const int sideways = (c[-1] + c[1]) >> 1;
    const int upDown = (c[-width] + c[width]) >> 1;
    switch (SiteAt(phase, y, x)) {
    case Site::Red:
        PutPixel(pixel, diagonal >> 2, across >> 2, own);
        break;
    case Site::Blue:
        PutPixel(pixel, own, across >> 2, diagonal >> 2);
        break;
    case Site::Green:
        // The row of a green sample holds one of red and blue, its column the other.
        if (SiteAt(phase, y, x + 1) == Site::Red)
            PutPixel(pixel, upDown, own, sideways);
        else
            PutPixel(pixel, sideways, own, upDown);
        break;
    }
}

void BilinearRows(const BYTE* raw, int width, int height, int phase, BYTE* out)
{
    for (int y = 1; y + 1 < height; ++y) {
        BYTE* row = OutputRow(out, width, height, y);
        BlockPixel(raw, width, height, phase, y, 0, out);
        for (int x = 1; x + 1 < width; ++x)
            BilinearPixel(raw, width, phase, y, x, row + 3 * x);
        BlockPixel(raw, width, height, phase, y, width - 1, out);
    }
    CopyMemoryRow(out, width, height - 2, height - 1);
    CopyMemoryRow(out, width, 1, 0);
}

} // namespace

GreenForm WindowGreenForm(int width, int height)
{
    return width % 3 == 0 && height % 8 == 0 ? GreenForm::Mean : GreenForm::HalfSum;
}

void DemosaicWindow(const BYTE* raw, int width, int height, int phase, BYTE* out)
{
    if (!HasWindows(raw, width, height, phase, out))
        return;
    if (phase == 2) {
        WindowPhase2(raw, width, height, out);
        return;
    }
    const GreenForm form = phase == 3 ? WindowGreenForm(width, height) : GreenForm::Mean;
    WindowRows(raw, width, height, phase, form, out);
}

void DemosaicBilinear(const BYTE* raw, int width, int height, int phase, BYTE* out)
{
    if (!HasWindows(raw, width, height, phase, out))
        return;
    if (width < 3 || height < 3) {
        for (int y = 0; y < height; ++y)
            BlockRow(raw, width, height, phase, y, out);
        return;
    }
    BilinearRows(raw, width, height, phase, out);
}

namespace detail {

void WindowRowScalar(const BYTE* top, const BYTE* bottom, int width, int rowPhase, GreenForm form,
                     int from, BYTE* out)
{
    for (int x = from; x < width; ++x) {
        // The last two columns take the window whose right column is their own.
        const int start = x < width - 2 ? x : (x == width - 2 ? std::max(width - 3, 0) : width - 2);
        const int a = top[start], b = top[start + 1], c = bottom[start], d = bottom[start + 1];
        int red, blue, green1, green2;
        switch (PhaseAt(rowPhase, 0, start)) {
        case 1:
            blue = a, red = d, green1 = b, green2 = c;
            break;
        case 2:
            blue = b, red = c, green1 = a, green2 = d;
            break;
        case 3:
            red = a, blue = d, green1 = b, green2 = c;
            break;
        default:
            red = b, blue = c, green1 = a, green2 = d;
            break;
        }
        const int green =
            form == GreenForm::Mean ? (green1 + green2) >> 1 : (green1 >> 1) + (green2 >> 1);
        PutPixel(out + 3 * x, blue, green, red);
    }
}

} // namespace detail

} // namespace netlynx::pixels
