// The second USB3 1400 camera's own interpolations.
#include "models/U31400Bayer.h"

#include "models/GbrgBayer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pixlynx::models::u31400 {
namespace {

namespace pipeline = pixlynx::pipeline;

bool Usable(int width, int height, const BYTE* rgb, const BYTE* raw)
{
    return width >= 2 && height >= 3 && rgb != nullptr && raw != nullptr;
}

const BYTE* RawRow(const BYTE* raw, int width, int y)
{
    return raw + static_cast<size_t>(width) * static_cast<size_t>(y);
}

} // namespace

void InterpolateBayer9(int width, int height, BYTE* rgb, const BYTE* raw)
{
    if (!Usable(width, height, rgb, raw)) {
        return;
    }
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    for (int y = 0; y + 2 < height; ++y) {
        BYTE* row = rgb + rowBytes * static_cast<size_t>(height - 1 - y);
        const BYTE* top = RawRow(raw, width, y);
        gbrg::InterpolateRow(width, y, top, top + width, row, true);
        // Pixel 2k + 1 (memory pixel w-2-2k) takes the green of pixel 2k (memory pixel w-1-2k).
        for (int x = 1; x + 1 < width; x += 2) {
            row[3 * static_cast<size_t>(width - 1 - x) + 1] =
                row[3 * static_cast<size_t>(width - x) + 1];
        }
        std::memcpy(row, row + 3, 3);
    }
    std::memcpy(rgb, rgb + 2 * rowBytes, rowBytes);
    std::memcpy(rgb + rowBytes, rgb + 2 * rowBytes, rowBytes);
}

void InterpolateBayer10(int width, int height, BYTE* rgb, const BYTE* raw)
{
    if (!Usable(width, height, rgb, raw)) {
        return;
    }
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    for (int y = 0; y + 2 < height; ++y) {
        const BYTE* top = RawRow(raw, width, y);
        gbrg::InterpolateRow(width, y, top, top + width, rgb + rowBytes * static_cast<size_t>(y),
                             false);
    }
    const BYTE* inner = rgb + rowBytes * static_cast<size_t>(height - 3);
    std::memcpy(rgb + rowBytes * static_cast<size_t>(height - 2), inner, rowBytes);
    std::memcpy(rgb + rowBytes * static_cast<size_t>(height - 1), inner, rowBytes);
}

void InterpolateTurned(int width, int height, BYTE* rgb, const BYTE* raw, bool clockwise)
{
    if (!Usable(width, height, rgb, raw)) {
        return;
    }
    // The turned picture is height wide and width high; its row Y (from the top) is stored at
    // memory row width-1-Y. Its pixel (X, Y) is the upright pixel (Y, h-1-X) when turned
    // clockwise and (w-1-Y, X) otherwise, whose window is clamped as the upright demosaic fills
    // its edges: columns up to w-2, rows 1 to h-2.
    for (int turnedY = 0; turnedY < width; ++turnedY) {
        BYTE* out =
            rgb + 3 * static_cast<size_t>(height) * static_cast<size_t>(width - 1 - turnedY);
        const int x = std::min(clockwise ? turnedY : width - 1 - turnedY, width - 2);
        for (int turnedX = 0; turnedX < height; ++turnedX, out += 3) {
            const int y = std::clamp(clockwise ? height - 1 - turnedX : turnedX, 1, height - 2);
            const BYTE* top = RawRow(raw, width, y);
            const bool evenRow = (y & 1) == 0;
            gbrg::WindowPixel(evenRow ? top : top + width, evenRow ? top + width : top, x, out);
        }
    }
}

const pipeline::BayerSteps& Steps()
{
    static const pipeline::BayerSteps kSteps = [] {
        pipeline::BayerSteps steps = gbrg::Steps();
        steps.interpolate[9] = InterpolateBayer9;
        steps.interpolate[10] = InterpolateBayer10;
        return steps;
    }();
    return kSteps;
}

} // namespace pixlynx::models::u31400
