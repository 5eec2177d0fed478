// The scene of the stitching tests.
#include "StitchScene.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace seamtest {
namespace {

// Bilinear noise: random values on a grid of the cell size, interpolated.
std::vector<float> Noise(int width, int height, int cell, std::mt19937& random)
{
    // Builds a repeatable textured scene, cuts tiles from it and reads back its pixels for
    // comparison. Three layers of noise per colour channel are mixed into a background, and discs
    // drawn over it add sharp edges. One generator feeds all the random draws, so their order is
    // part of what a seed means. Callers count y from the top, while the picture class counts rows
    // from the bottom, hence the flips.
    const int gw = width / cell + 2;
    // Interpolation also reads the node after the pixel's cell. For height 420 and cell 61 the
    // last pixel has iy = 419 / 61 = 6 and reads node 7, the last of 420 / 61 + 2 = 8.
    const int gh = height / cell + 2;
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<float> grid(static_cast<size_t>(gw) * gh);
    for (float& v : grid)
        v = value(random);
    std::vector<float> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) / cell;
            const float fy = static_cast<float>(y) / cell;
            const int ix = static_cast<int>(fx);
            const int iy = static_cast<int>(fy);
            const float tx = fx - ix;
            const float ty = fy - iy;
            const auto g = [&](int gx, int gy) { return grid[static_cast<size_t>(gy) * gw + gx]; };
            const float top = g(ix, iy) * (1 - tx) + g(ix + 1, iy) * tx;
            const float bottom = g(ix, iy + 1) * (1 - tx) + g(ix + 1, iy + 1) * tx;
            out[static_cast<size_t>(y) * width + x] = top * (1 - ty) + bottom * ty;
        }
    return out;
}

} // namespace

CxImage MakeScene(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    CxImage scene(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
    std::vector<std::vector<float>> layers;
    // The nesting puts a channel's three layers side by side, coarse to fine, which the index 3 *
    // channel + n relies on.
    for (int channel = 0; channel < 3; ++channel)
        for (int cell : {61, 17, 5})
            layers.push_back(Noise(width, height, cell, random));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            BYTE c[3];
            for (int channel = 0; channel < 3; ++channel) {
                // The weights add up to 1, so v stays between 0 and 1 apart from rounding; the
                // coarsest layer counts most.
                const float v = 0.5f * layers[3 * channel][i] + 0.3f * layers[3 * channel + 1][i] +
                                0.2f * layers[3 * channel + 2][i];
                c[channel] = static_cast<BYTE>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
            }
            scene.SetPixelColor(x, height - 1 - y, RGBQUAD{c[0], c[1], c[2], 0});
        }
    std::uniform_int_distribution<int> px(0, width - 1);
    std::uniform_int_distribution<int> py(0, height - 1);
    std::uniform_int_distribution<int> pr(3, 14);
    std::uniform_int_distribution<int> pc(0, 255);
    // The number of discs follows the area: 1400 by 420 pixels give 294.
    for (int disc = 0; disc < width * height / 2000; ++disc) {
        const int cx = px(random);
        const int cy = py(random);
        const int r = pr(random);
        // Braced initialisers are evaluated left to right, which keeps the order of the three
        // draws fixed.
        const RGBQUAD colour{static_cast<BYTE>(pc(random)), static_cast<BYTE>(pc(random)),
                             static_cast<BYTE>(pc(random)), 0};
        for (int y = std::max(0, cy - r); y <= std::min(height - 1, cy + r); ++y)
            for (int x = std::max(0, cx - r); x <= std::min(width - 1, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    scene.SetPixelColor(x, height - 1 - y, colour);
    }
    return scene;
}

bool SaveTile(const CxImage& scene, int x, int y, int width, int height, const std::wstring& path,
              DWORD format)
{
    // The scene is const, so the crop runs on a copy.
    CxImage source(scene);
    CxImage tile;
    if (!source.Crop(x, y, x + width, y + height, &tile))
        return false;
    if (format == CXIMAGE_FORMAT_JPG)
        tile.SetJpegQuality(95);
    return tile.Save(path.c_str(), format);
}

void ScenePixel(const CxImage& scene, int x, int y, BYTE bgr[3])
{
    // The height is cast to a signed type before the subtraction; y = 0 reads the picture's last
    // row, matching how the scene was written.
    const RGBQUAD c = scene.GetPixelColor(x, static_cast<long>(scene.GetHeight()) - 1 - y);
    bgr[0] = c.rgbBlue;
    bgr[1] = c.rgbGreen;
    bgr[2] = c.rgbRed;
}

} // namespace seamtest
