// Loading pictures and making grey planes for the stitching.
#include "StitchPictures.h"

#include "cximage/CxImage.h"

#include <cstring>

namespace seamkit {

// Turns picture files into the sample arrays that the matching works on. Loading clears the output
// first, so a false return leaves it empty, then flips the decoded rows into packed, top-first
// colour. The grey plane is computed from that picture, and the other two functions return new
// planes, turned or shrunk, without touching their input.
bool LoadPicture(const std::wstring& path, Picture* pOut)
{
    *pOut = Picture{};
    CxImage image;
    if (!image.Load(path.c_str()) || !image.IsValid())
        return false;
    const int width = static_cast<int>(image.GetWidth());
    const int height = static_cast<int>(image.GetHeight());
    const int bpp = image.GetBpp();
    if (width <= 0 || height <= 0 || (bpp != 8 && bpp != 24))
        return false;
    pOut->width = width;
    pOut->height = height;
    pOut->bgr.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        // The kit keeps the bottom row first.
        const BYTE* src = image.GetBits(static_cast<DWORD>(height - 1 - row));
        BYTE* dst = pOut->bgr.data() + static_cast<size_t>(row) * width * 3;
        if (bpp == 24) {
            // Copying exactly width * 3 bytes leaves behind any padding at the end of the source
            // row, so the packed picture has none.
            std::memcpy(dst, src, static_cast<size_t>(width) * 3);
            continue;
        }
        for (int x = 0; x < width; ++x)
            dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
    }
    return true;
}

Plane GreyPlane(const Picture& picture)
{
    Plane plane{picture.width, picture.height, {}};
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    plane.values.resize(count);
    const BYTE* p = picture.bgr.data();
    // The weights add up to 1, so a sample stays in the 0 to 255 range of the bytes.
    for (size_t i = 0; i < count; ++i, p += 3)
        plane.values[i] = 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
    return plane;
}

Plane Transposed(const Plane& plane)
{
    Plane t{plane.height, plane.width, {}};
    t.values.resize(plane.values.size());
    for (int y = 0; y < plane.height; ++y) {
        const float* row = plane.Row(y);
        for (int x = 0; x < plane.width; ++x)
            t.values[static_cast<size_t>(x) * t.width + y] = row[x];
    }
    return t;
}

Plane Reduced(const Plane& plane, int factor)
{
    if (factor <= 1)
        return plane;
    Plane r{plane.width / factor, plane.height / factor, {}};
    r.values.assign(static_cast<size_t>(r.width) * r.height, 0.0f);
    const float scale = 1.0f / static_cast<float>(factor * factor);
    // Stopping at whole blocks keeps both quotients inside the result: width 10 with factor 4
    // gives 2 columns, reads x up to 7 and drops columns 8 and 9.
    for (int y = 0; y < r.height * factor; ++y) {
        const float* row = plane.Row(y);
        float* out = r.values.data() + static_cast<size_t>(y / factor) * r.width;
        for (int x = 0; x < r.width * factor; ++x)
            out[x / factor] += row[x] * scale;
    }
    return r;
}

} // namespace seamkit
