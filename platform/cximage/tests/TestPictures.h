// Pictures with known pixels for the picture kit's tests, and comparisons between pictures.
#pragma once

#include "cximage/CxImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace cxtest {

// A smooth pattern (gradients that JPEG keeps well): sample c (0 blue, 1 green, 2 red; grey
// uses 0) of the pixel at (x, y) counted from the top-left corner.
inline BYTE PatternSample(long x, long y, int c)
{
    const long v[3] = {40 + 4 * x + 2 * y, 60 + 2 * x + 5 * y, 200 - 3 * x + y};
    return static_cast<BYTE>(std::clamp(v[c], 0L, 255L));
}

// A busy pattern: neighbouring pixels differ, so that position mistakes show.
inline BYTE BusySample(long x, long y, int c)
{
    return static_cast<BYTE>((x * 37 + y * 11 + c * 85 + x * y) & 0xFF);
}

using SampleFn = BYTE (*)(long, long, int);

inline BYTE* TopDownPixel(CxImage& img, long x, long y)
{
    return img.GetBits(img.GetHeight() - 1 - static_cast<DWORD>(y)) + x * (img.GetBpp() / 8);
}

inline const BYTE* TopDownPixel(const CxImage& img, long x, long y)
{
    return img.GetBits(img.GetHeight() - 1 - static_cast<DWORD>(y)) + x * (img.GetBpp() / 8);
}

inline CxImage MakePicture(long w, long h, int bpp, SampleFn fn = PatternSample,
                           DWORD type = CXIMAGE_FORMAT_UNKNOWN)
{
    CxImage img;
    EXPECT_NE(
        img.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), static_cast<DWORD>(bpp), type),
        nullptr);
    for (long y = 0; y < h; ++y) {
        for (long x = 0; x < w; ++x) {
            BYTE* p = TopDownPixel(img, x, y);
            for (int c = 0; c < bpp / 8; ++c)
                p[c] = fn(x, y, c);
        }
    }
    return img;
}

inline CxImage MakeUniform(long w, long h, int bpp, BYTE value)
{
    CxImage img;
    EXPECT_NE(img.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), static_cast<DWORD>(bpp)),
              nullptr);
    img.Clear(value);
    return img;
}

// The largest difference of any sample; -1 when the geometry or depth differ.
inline int MaxDifference(const CxImage& a, const CxImage& b)
{
    if (!a.IsValid() || !b.IsValid() || a.GetWidth() != b.GetWidth() ||
        a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp())
        return -1;
    int worst = 0;
    const size_t rowBytes = a.GetWidth() * (a.GetBpp() / 8u);
    for (DWORD y = 0; y < a.GetHeight(); ++y) {
        const BYTE* pa = a.GetBits(y);
        const BYTE* pb = b.GetBits(y);
        for (size_t i = 0; i < rowBytes; ++i)
            worst = std::max(worst, std::abs(pa[i] - pb[i]));
    }
    return worst;
}

// Top-down samples of a picture, tightly packed, as an outside tool writes raw pixels.
inline std::string RawTopDown(const CxImage& img)
{
    std::string out;
    const size_t rowBytes = img.GetWidth() * (img.GetBpp() / 8u);
    for (DWORD y = 0; y < img.GetHeight(); ++y) {
        const BYTE* row = img.GetBits(img.GetHeight() - 1 - y);
        for (size_t x = 0; x < rowBytes; x += img.GetBpp() / 8u) {
            if (img.GetBpp() == 8) {
                out.push_back(static_cast<char>(row[x]));
            } else { // raw files are red, green, blue
                out.push_back(static_cast<char>(row[x + 2]));
                out.push_back(static_cast<char>(row[x + 1]));
                out.push_back(static_cast<char>(row[x]));
            }
        }
    }
    return out;
}

inline int MaxRawDifference(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return -1;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(static_cast<BYTE>(a[i])) -
                                         static_cast<int>(static_cast<BYTE>(b[i]))));
    return worst;
}

} // namespace cxtest
