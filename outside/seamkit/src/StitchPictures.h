// The pictures and grey planes the stitching works on.
// Thread context: plain values; the worker builds and reads them.
#pragma once

#include "win32/gdi_types.h"

#include <string>
#include <vector>

namespace seamkit {

// A picture as packed 24-bit rows (blue, green, red), top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> bgr;
};

// One float sample per pixel, rows top first.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    float At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    const float* Row(int y) const { return values.data() + static_cast<size_t>(y) * width; }
};

// Loads a picture file of any format the picture kit reads; 8-bit grey pictures become
// 24-bit. False, with *pOut empty, when the file does not load.
bool LoadPicture(const std::wstring& path, Picture* pOut);
// The luminance of every pixel.
Plane GreyPlane(const Picture& picture);
// Rows become columns, so that a column of pictures can be matched as a row.
Plane Transposed(const Plane& plane);
// The means of factor x factor blocks (a partial block at the right or bottom is dropped).
Plane Reduced(const Plane& plane, int factor);

} // namespace seamkit
