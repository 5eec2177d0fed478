// The raw frames the benchmarks feed the pipeline: Bayer mosaics of three scenes, from the
// kindest case for lookups to the hardest.
#pragma once

#include "win32/types.h"

#include <cmath>
#include <random>
#include <vector>

namespace bench {

inline constexpr const char* kSceneNames[] = {"smooth", "textured", "random"};
inline constexpr int kTexturedScene = 1;

// The Bayer sample of a scene colour at (x, y): red at even rows and columns, blue at odd ones.
inline int BayerSite(int x, int y, int red, int green, int blue)
{
    if ((y & 1) == 0) {
        return (x & 1) == 0 ? red : green;
    }
    return (x & 1) == 0 ? green : blue;
}

inline BYTE ClampByte(int v)
{
    return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// scene 0: a smooth gradient with a little noise, the kindest case for the lookups; 1: fine
// stripes, rings and blocks of colour at full contrast with noise, like a resolution chart or
// foliage; 2: random samples.
inline std::vector<BYTE> MakeBayerFrame(int scene, int width, int height)
{
    std::vector<BYTE> raw(static_cast<size_t>(width) * height);
    std::mt19937 random(11 + scene);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE& sample = raw[static_cast<size_t>(y) * width + x];
            const int noise = static_cast<int>(random() % 16);
            if (scene == 0) {
                const int base = (x * 255 / width + y * 255 / height) / 2;
                sample = ClampByte(base + BayerSite(x, y, 0, 20, 60) + noise);
            } else if (scene == 1) {
                const double r = std::hypot(x - width / 2.0, y - height / 2.0);
                const int red = static_cast<int>(128 + 120 * std::sin(x * 0.9 + y * 0.13));
                const int green = static_cast<int>(128 + 120 * std::sin(r * 0.35));
                const int blue = ((x / 24 + y / 24) & 1) != 0 ? 230 : 25;
                sample = ClampByte(BayerSite(x, y, red, green, blue) + noise - 8);
            } else {
                sample = static_cast<BYTE>(random());
            }
        }
    }
    return raw;
}

} // namespace bench
