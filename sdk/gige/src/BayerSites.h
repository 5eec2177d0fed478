// The colour sites of a Bayer raw frame, and the conventions every pixel kernel of the image
// algorithms shares.
//
// Frames: a raw frame is width x height samples, row 0 first, rows back to back, one byte a
// sample (or two, little-endian, in the 16-bit kernels). An output frame is bottom-up: raw row
// y becomes memory row height - 1 - y; its rows are width x 3 bytes of blue, green, red, or
// width bytes of grey. Every kernel reads and writes only inside the frames it is given, which
// hold exactly width x height samples or pixels.
//
// BayerPhase: 1 BGGR, 2 GBRG, 3 RGGB, 4 GRBG, the colours of the first two rows from the left.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <cstdint>

namespace netlynx::pixels {

enum class Site : uint8_t { Red, Green, Blue };

inline bool ValidPhase(int phase)
{
    return phase >= 1 && phase <= 4;
}

// The colour of the sample at (y, x) in a frame of that phase (1..4).
inline Site SiteAt(int phase, int y, int x)
{
    static constexpr Site kSites[4][2][2] = {
        {{Site::Blue, Site::Green}, {Site::Green, Site::Red}},
        {{Site::Green, Site::Blue}, {Site::Red, Site::Green}},
        {{Site::Red, Site::Green}, {Site::Green, Site::Blue}},
        {{Site::Green, Site::Red}, {Site::Blue, Site::Green}},
    };
    return kSites[phase - 1][y & 1][x & 1];
}

// The phase of the part of a frame that starts at row y and column x.
inline int PhaseAt(int phase, int y, int x)
{
    // Moving one row down swaps 1 with 4 and 2 with 3; one column right 1 with 2, 3 with 4.
    if (y & 1)
        phase = 5 - phase;
    if (x & 1)
        phase = ((phase - 1) ^ 1) + 1;
    return phase;
}

// The four samples of a 2 x 2 window by colour: one red, one blue and two greens, the first
// green in the window's left column.
struct BayerWindow {
    int red = 0;
    int blue = 0;
    int greenLeft = 0;
    int greenRight = 0;
};

// The window whose top-left sample is (y, x); rows y, y + 1 and columns x, x + 1 must lie in
// the frame. sample(y, x) reads one sample.
template <class Sample>
BayerWindow ReadWindow(const Sample& sample, int phase, int y, int x)
{
    BayerWindow window;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int value = sample(y + dy, x + dx);
            switch (SiteAt(phase, y + dy, x + dx)) {
            case Site::Red:
                window.red = value;
                break;
            case Site::Blue:
                window.blue = value;
                break;
            case Site::Green:
                (dx == 0 ? window.greenLeft : window.greenRight) = value;
                break;
            }
        }
    }
    return window;
}

// Reads 8-bit samples of a frame of width columns.
struct Samples8 {
    const BYTE* raw;
    int width;
    int operator()(int y, int x) const { return raw[static_cast<size_t>(y) * width + x]; }
};

// Reads and writes 16-bit little-endian samples of a frame of width columns, whatever the
// buffer's alignment.
struct Samples16 {
    const BYTE* raw;
    int width;
    int operator()(int y, int x) const { return At(raw, static_cast<size_t>(y) * width + x); }
    static int At(const BYTE* data, size_t index)
    {
        return data[2 * index] | data[2 * index + 1] << 8;
    }
    static void Put(BYTE* data, size_t index, int value)
    {
        data[2 * index] = static_cast<BYTE>(value);
        data[2 * index + 1] = static_cast<BYTE>(value >> 8);
    }
};

inline size_t FrameSamples(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

} // namespace netlynx::pixels
