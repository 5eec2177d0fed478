// Small synthetic pictures for the counting engine's tests: 24-bit bottom-up pictures with
// padded rows, drawn from a grey value per pixel (column, row from the bottom).
#pragma once

#include "tallykit/CIMGCount.h"

#include <cmath>
#include <functional>
#include <vector>

namespace counttest {

inline int Stride(int width)
{
    return (width * 3 + 3) & ~3;
}

// Padding bytes are 0xEE so that a writer that touches them shows.
inline std::vector<BYTE> Picture(int width, int height, const std::function<int(int, int)>& grey)
{
    std::vector<BYTE> bits(static_cast<size_t>(Stride(width)) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = bits.data() + y * Stride(width) + x * 3;
            p[0] = p[1] = p[2] = static_cast<BYTE>(grey(x, y));
        }
    return bits;
}

inline bool InDisc(int x, int y, double cx, double cy, double r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Pixels whose centre lies within distance r of (cx, cy), counted one by one.
inline int DiscArea(double cx, double cy, double r)
{
    int n = 0;
    for (int y = static_cast<int>(cy - r) - 1; y <= cy + r + 1; ++y)
        for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x)
            n += InDisc(x, y, cx, cy, r) ? 1 : 0;
    return n;
}

// An engine on the picture, grey image built.
inline void Load(CIMGCount& counter, const std::vector<BYTE>& bits, int width, int height)
{
    counter.Initialize(bits.data(), width, height);
    counter.creatGrayImg(CIMGCount::kChannelGrey);
}

inline BYTE Edge(const CIMGCount& counter, int x, int y)
{
    int width = 0;
    int height = 0;
    counter.GetImgSize(width, height);
    return counter.GetEdgeImg()[static_cast<size_t>(y) * width + x];
}

// Measures on the worker and waits for it (getObjectVector joins it).
inline std::vector<_tagOBJRESULT> Measured(CIMGCount& counter)
{
    counter.creatAimImg();
    return *counter.getObjectVector();
}

} // namespace counttest
