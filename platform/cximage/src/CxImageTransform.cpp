// CxImage: geometric transformations (crop, mirror, flip, quarter turns).
#include "cximage/CxImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

using platform::cximage::PictureData;

namespace {

// Crops, mirrors, flips and turns pictures of whole-byte pixels. Rows are stored bottom line
// first, so code that thinks in top-down coordinates goes through TopRow. Crop and the turns fill
// a new PictureData and hand it to iDst, or to this object when iDst is null, whereas Mirror and
// Flip swap pixels in place. The three public turns share RotateInto, which sizes the result and
// lets TurnPixels fill it.
size_t PixelBytes(const PictureData& p)
{
    return static_cast<size_t>(p.bpp / 8);
}

// The row of picture line y counted from the top.
BYTE* TopRow(const PictureData& p, long y)
{
    return p.Row(p.height - 1 - y);
}

// dst(x', y') = src at the position the turn maps back to, in top-down coordinates.
void TurnPixels(const PictureData& src, int quarterTurns, const PictureData& dst)
{
    const size_t n = PixelBytes(src);
    for (long y = 0; y < dst.height; ++y) {
        BYTE* out = TopRow(dst, y);
        for (long x = 0; x < dst.width; ++x) {
            long sx = 0, sy = 0;
            // With a source 4 wide and 3 high the result is 3 wide and 4 high. Its top right pixel
            // (2, 0) gives sx = 0 and sy = 3 - 1 - 2 = 0, the top left of the source.
            if (quarterTurns == 1) { // clockwise
                sx = y;
                sy = src.height - 1 - x;
            } else if (quarterTurns == 2) {
                sx = src.width - 1 - x;
                sy = src.height - 1 - y;
            } else { // counter-clockwise
                sx = src.width - 1 - y;
                sy = x;
            }
            std::memcpy(out + static_cast<size_t>(x) * n, TopRow(src, sy) + sx * n, n);
        }
    }
}

} // namespace

bool CxImage::Crop(long left, long top, long right, long bottom, CxImage* iDst)
{
    if (!IsValid())
        return Fail("no picture");
    // Clips the rectangle to the picture; right and bottom are exclusive. For a picture 100 wide,
    // left -10 and right 50 become 0 and 50, which gives 50 columns.
    left = std::max(left, 0L);
    top = std::max(top, 0L);
    right = std::min(right, m_data.width);
    bottom = std::min(bottom, m_data.height);
    // Catches reversed rectangles and those wholly outside the picture, so the sizes passed on
    // below are positive.
    if (right <= left || bottom <= top)
        return Fail("empty crop rectangle");
    PictureData out;
    if (!platform::cximage::AllocatePicture(right - left, bottom - top, m_data.bpp, &out))
        return Fail("out of memory");
    const size_t n = PixelBytes(m_data);
    for (long y = 0; y < out.height; ++y)
        std::memcpy(TopRow(out, y), TopRow(m_data, top + y) + static_cast<size_t>(left) * n,
                    static_cast<size_t>(out.width) * n);
    // The pixels are already copied into out, so replacing this object's own picture is harmless.
    // Failures above are recorded on this object and leave iDst unchanged.
    CxImage* target = iDst ? iDst : this;
    target->Adopt(std::move(out));
    target->m_type = m_type;
    target->m_jpegQuality = m_jpegQuality;
    target->Succeed();
    return Succeed();
}

bool CxImage::Crop(const RECT& rect, CxImage* iDst)
{
    return Crop(rect.left, rect.top, rect.right, rect.bottom, iDst);
}

bool CxImage::Mirror()
{
    if (!IsValid())
        return Fail("no picture");
    const size_t n = PixelBytes(m_data);
    for (long y = 0; y < m_data.height; ++y) {
        BYTE* row = m_data.Row(y);
        // Swaps whole pixels, which keeps the channel order inside each one. A row of 5 swaps
        // columns 0 with 4 and 1 with 3, and column 2 stays.
        for (long a = 0, b = m_data.width - 1; a < b; ++a, --b)
            std::swap_ranges(row + a * n, row + (a + 1) * n, row + b * n);
    }
    return Succeed();
}

bool CxImage::Flip()
{
    if (!IsValid())
        return Fail("no picture");
    for (long a = 0, b = m_data.height - 1; a < b; ++a, --b)
        std::swap_ranges(m_data.Row(a), m_data.Row(a) + m_data.stride, m_data.Row(b));
    return Succeed();
}

bool CxImage::RotateInto(CxImage* iDst, int quarterTurns)
{
    if (!IsValid())
        return Fail("no picture");
    // A quarter turn exchanges width and height; a half turn keeps them.
    const bool sideways = quarterTurns != 2;
    PictureData out;
    if (!platform::cximage::AllocatePicture(sideways ? m_data.height : m_data.width,
                                            sideways ? m_data.width : m_data.height, m_data.bpp,
                                            &out))
        return Fail("picture too large");
    TurnPixels(m_data, quarterTurns, out);
    CxImage* target = iDst ? iDst : this;
    target->Adopt(std::move(out));
    target->m_type = m_type;
    target->m_jpegQuality = m_jpegQuality;
    target->Succeed();
    return Succeed();
}

bool CxImage::RotateRight(CxImage* iDst)
{
    return RotateInto(iDst, 1);
}

bool CxImage::Rotate180(CxImage* iDst)
{
    return RotateInto(iDst, 2);
}

bool CxImage::RotateLeft(CxImage* iDst)
{
    // Three clockwise quarter turns equal one counter-clockwise turn.
    return RotateInto(iDst, 3);
}
