// CxImage: construction, the pixel store, copies, getters and pixel access.
#include "cximage/CxImage.h"

#include "PictureLimits.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::cximage {

// Holds the pixel store behind CxImage and the methods that create, copy, move and access it.
// AllocatePicture gets zeroed memory from calloc, which is why the deleter here must use free.
// Methods that copy pixels in build a separate PictureData and hand it to Adopt, which replaces
// the old picture in one step. Fail and Succeed set or clear the last error text, and the pixel
// methods test IsValid or IsInside before touching memory.
void FreeBytes::operator()(BYTE* bytes) const noexcept
{
    std::free(bytes);
}

bool AllocatePicture(long width, long height, int bpp, PictureData* out)
{
    *out = PictureData{};
    size_t stride = 0;
    std::string unused;
    if (!CheckPictureSize(width, height, bpp, &stride, &unused))
        return false;
    // calloc: large pictures get zeroed pages lazily, so a decoder that fails early has not
    // touched the whole store.
    PixelMemory bits(static_cast<BYTE*>(std::calloc(stride * static_cast<size_t>(height), 1)));
    if (!bits)
        return false;
    // The fields are filled in after the memory is obtained, so a failure leaves *out as an empty
    // picture.
    out->width = width;
    out->height = height;
    out->bpp = bpp;
    out->stride = stride;
    out->bits = std::move(bits);
    return true;
}

} // namespace platform::cximage

using platform::cximage::PictureData;

CxImage::CxImage(DWORD imagetype) : m_type(imagetype) {}

CxImage::CxImage(DWORD dwWidth, DWORD dwHeight, DWORD wBpp, DWORD imagetype)
{
    Create(dwWidth, dwHeight, wBpp, imagetype);
}

CxImage::CxImage(const wchar_t* filename, DWORD imagetype) : m_type(imagetype)
{
    // A constructor cannot return the result of Load, so callers have to look at the object
    // afterwards to learn whether a picture arrived.
    Load(filename, imagetype);
}

CxImage::CxImage(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha)
{
    Copy(src, copypixels, copyselection, copyalpha);
}

CxImage::CxImage(CxImage&& src) noexcept
    : m_data(std::move(src.m_data)), m_type(src.m_type), m_jpegQuality(src.m_jpegQuality),
      m_lastError(std::move(src.m_lastError))
{
    // Leaves the source an empty picture, with no dimensions describing pixels it has given away.
    src.m_data = PictureData{};
}

CxImage& CxImage::operator=(const CxImage& src)
{
    if (this != &src)
        Copy(src);
    return *this;
}

CxImage& CxImage::operator=(CxImage&& src) noexcept
{
    if (this != &src) {
        m_data = std::move(src.m_data);
        src.m_data = PictureData{};
        m_type = src.m_type;
        m_jpegQuality = src.m_jpegQuality;
        m_lastError = std::move(src.m_lastError);
    }
    return *this;
}

CxImage::~CxImage() = default;

// Returns false so that callers can write return Fail(...). It is const, yet records the reason,
// because const methods such as MakeBitmap report errors too.
bool CxImage::Fail(const char* reason) const
{
    m_lastError = reason;
    return false;
}

bool CxImage::Succeed() const
{
    m_lastError.clear();
    return true;
}

void CxImage::Adopt(PictureData&& data)
{
    m_data = std::move(data);
}

void* CxImage::Create(DWORD dwWidth, DWORD dwHeight, DWORD wBpp, DWORD imagetype)
{
    // The old picture goes first, so a failed Create leaves the object empty, unlike
    // CreateFromArray, which keeps the old one on failure.
    Destroy();
    m_type = imagetype;
    size_t stride = 0;
    // Run here although AllocatePicture repeats it, because that function discards the reason
    // while this call stores it in m_lastError.
    if (!platform::cximage::CheckPictureSize(dwWidth, dwHeight, static_cast<int>(wBpp), &stride,
                                             &m_lastError))
        return nullptr;
    PictureData data;
    if (!platform::cximage::AllocatePicture(static_cast<long>(dwWidth), static_cast<long>(dwHeight),
                                            static_cast<int>(wBpp), &data)) {
        Fail("out of memory");
        return nullptr;
    }
    Adopt(std::move(data));
    Succeed();
    // The object still owns this memory; the pointer dies with the next call that replaces or
    // destroys the picture.
    return m_data.bits.get();
}

bool CxImage::Destroy()
{
    m_data = PictureData{};
    return true;
}

// Copies size, depth, type and JPEG quality; without copypixels the new picture has the same shape
// but zeroed pixels. An invalid source makes this object empty and still counts as success. If
// memory runs out, the old picture is dropped as well.
void CxImage::Copy(const CxImage& src, bool copypixels, bool, bool)
{
    if (this == &src)
        return;
    PictureData data;
    if (src.IsValid()) {
        if (!platform::cximage::AllocatePicture(src.m_data.width, src.m_data.height, src.m_data.bpp,
                                                &data)) {
            Destroy();
            Fail("out of memory");
            return;
        }
        if (copypixels)
            std::memcpy(data.bits.get(), src.m_data.bits.get(), src.m_data.ImageBytes());
    }
    Adopt(std::move(data));
    m_type = src.m_type;
    m_jpegQuality = src.m_jpegQuality;
    Succeed();
}

bool CxImage::CreateFromArray(const BYTE* pArray, DWORD dwWidth, DWORD dwHeight,
                              DWORD dwBitsperpixel, DWORD dwBytesperline, bool bFlipImage)
{
    if (!pArray)
        return Fail("no pixel array");
    if (dwBitsperpixel != 8 && dwBitsperpixel != 24 && dwBitsperpixel != 32)
        return Fail("unsupported bit depth");
    // Compared in bits and in 64-bit arithmetic, so large widths cannot wrap. For 100 pixels of 24
    // bits, 2400 bits need at least 300 bytes per line.
    if (static_cast<uint64_t>(dwBytesperline) * 8 < static_cast<uint64_t>(dwWidth) * dwBitsperpixel)
        return Fail("row length shorter than the pixels");
    const int bpp = dwBitsperpixel == 8 ? 8 : 24;
    PictureData data;
    size_t stride = 0;
    if (!platform::cximage::CheckPictureSize(dwWidth, dwHeight, bpp, &stride, &m_lastError))
        return false;
    if (!platform::cximage::AllocatePicture(static_cast<long>(dwWidth), static_cast<long>(dwHeight),
                                            bpp, &data))
        return Fail("out of memory");
    const size_t inBytes = dwBitsperpixel / 8;
    for (long y = 0; y < data.height; ++y) {
        // Store row 0 is the bottom row, so bFlipImage suits arrays that begin with the top row:
        // with 4 rows, store row 0 is then taken from array row 3.
        const long srcRow = bFlipImage ? data.height - 1 - y : y;
        const BYTE* src = pArray + static_cast<size_t>(srcRow) * dwBytesperline;
        BYTE* dst = data.Row(y);
        if (dwBitsperpixel != 32) {
            std::memcpy(dst, src, static_cast<size_t>(data.width) * inBytes);
            continue;
        }
        // 32-bit input loses its fourth byte, and the first three keep their order.
        for (long x = 0; x < data.width; ++x)
            std::memcpy(dst + 3 * x, src + 4 * x, 3);
    }
    Adopt(std::move(data));
    return Succeed();
}

void CxImage::SetJpegQuality(BYTE q)
{
    // Clamps to 1..100: 0 becomes 1 and 200 becomes 100.
    m_jpegQuality = q < 1 ? 1 : (q > 100 ? 100 : q);
}

DWORD CxImage::GetSize() const
{
    if (!IsValid())
        return 0;
    // Counts the size as a DIB in memory: an 8-bit picture of 100 x 50 gives 40 + 1024 + 5000 =
    // 6064 bytes.
    const size_t table = m_data.bpp == 8 ? 256 * sizeof(RGBQUAD) : 0;
    return static_cast<DWORD>(sizeof(BITMAPINFOHEADER) + table + m_data.ImageBytes());
}

BYTE* CxImage::GetBits(DWORD row)
{
    // The row is unsigned, so a negative argument arrives as a huge number and is rejected by the
    // same comparison.
    if (!IsValid() || row >= static_cast<DWORD>(m_data.height))
        return nullptr;
    return m_data.Row(static_cast<long>(row));
}

const BYTE* CxImage::GetBits(DWORD row) const
{
    // The cast just reuses the bounds check; the non-const version changes nothing, and the result
    // is const again.
    return const_cast<CxImage*>(this)->GetBits(row);
}

bool CxImage::IsInside(long x, long y) const
{
    return IsValid() && x >= 0 && y >= 0 && x < m_data.width && y < m_data.height;
}

RGBQUAD CxImage::GetPixelColor(long x, long y) const
{
    if (!IsInside(x, y))
        return RGBQUAD{0, 0, 0, 0};
    const BYTE* p = m_data.Row(y) + static_cast<size_t>(x) * (m_data.bpp / 8);
    if (m_data.bpp == 8)
        return RGBQUAD{p[0], p[0], p[0], 0};
    return RGBQUAD{p[0], p[1], p[2], 0};
}

BYTE CxImage::GetPixelIndex(long x, long y) const
{
    if (!IsInside(x, y))
        return 0;
    const BYTE* p = m_data.Row(y) + static_cast<size_t>(x) * (m_data.bpp / 8);
    if (m_data.bpp == 8)
        return p[0];
    // A 24-bit picture has no indices: its luminance stands in for one.
    return static_cast<BYTE>((p[2] * 299 + p[1] * 587 + p[0] * 114 + 500) / 1000);
}

void CxImage::SetPixelColor(long x, long y, RGBQUAD c)
{
    if (!IsInside(x, y))
        return;
    BYTE* p = m_data.Row(y) + static_cast<size_t>(x) * (m_data.bpp / 8);
    if (m_data.bpp == 8) {
        // The weights add up to 1000 and the 500 rounds to nearest, so the result fits a byte:
        // white gives 255 and pure red (76245 + 500) / 1000 = 76. GetPixelIndex uses the same
        // formula, and the two should stay in step.
        p[0] =
            static_cast<BYTE>((c.rgbRed * 299 + c.rgbGreen * 587 + c.rgbBlue * 114 + 500) / 1000);
        return;
    }
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
}

void CxImage::SetPixelColor(long x, long y, COLORREF cr)
{
    // A COLORREF keeps red in its lowest byte while RGBQUAD starts with blue, so the channels are
    // taken out by name, not copied as a block.
    SetPixelColor(x, y, RGBQUAD{GetBValue(cr), GetGValue(cr), GetRValue(cr), 0});
}

void CxImage::Clear(BYTE bval)
{
    // Fills whole rows, padding included. The same value lands in all three channels of a 24-bit
    // pixel, so the result is a grey in either depth.
    if (IsValid())
        std::memset(m_data.bits.get(), bval, m_data.ImageBytes());
}
