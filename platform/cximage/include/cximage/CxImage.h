// The picture kit: CxImage holds one picture in memory, loads and saves it as BMP, JPEG, PNG
// or TIFF, converts and filters it, and paints it into device contexts.
//
// Pixel convention, for every member: a picture is width x height pixels of 8 bits (grey
// levels 0..255) or 24 bits (blue, green, red). Its pixels are device-independent bitmap rows,
// bottom row first, each row padded to a multiple of 4 bytes (GetEffWidth bytes). Row numbers
// (GetBits, GetPixelColor, GetPixelIndex, SetPixelColor) count from the bottom row, as the rows
// lie in memory; rectangles (Crop) are picture coordinates with (0, 0) at the top-left pixel,
// right and bottom exclusive.
//
// Files: loading detects the format from the file's content (a format code given to Load is
// only a hint) and never accepts a picture beyond kMaxPictureSide pixels on a side or
// kMaxPictureBytes bytes of pixels; the size is checked before anything is allocated.
// Palette pictures are converted through their palette: to 8-bit grey when every colour of the
// palette is grey, to 24 bits otherwise. Paths are wide strings; on this platform they name the
// file by their UTF-8 form.
//
// Threading: a CxImage is not thread-safe; distinct pictures may be used on different threads
// at the same time (the codecs keep no shared state).
#pragma once

#include "win32/gdi_bitmap.h"
#include "win32/gdi_types.h"
#include "win32/rect.h"

#include <cstddef>
#include <memory>
#include <string>

// Format codes: the program's picture types.
#define CXIMAGE_FORMAT_UNKNOWN 0
#define CXIMAGE_FORMAT_BMP 1
#define CXIMAGE_FORMAT_JPG 2
#define CXIMAGE_FORMAT_TIF 3
#define CXIMAGE_FORMAT_PNG 4

namespace platform::cximage {

// Largest picture the kit creates or loads: each side at most kMaxPictureSide pixels and the
// padded rows at most kMaxPictureBytes bytes together.
constexpr long kMaxPictureSide = 65535;
constexpr size_t kMaxPictureBytes = size_t{1} << 30;

struct FreeBytes {
    void operator()(BYTE* bytes) const noexcept;
};
using PixelMemory = std::unique_ptr<BYTE[], FreeBytes>;

// The pixel store of a picture. Empty: width, height and bpp 0 and no bits.
struct PictureData {
    long width = 0;
    long height = 0;
    int bpp = 0;
    size_t stride = 0; // bytes per row, a multiple of 4
    PixelMemory bits;  // stride x height bytes, bottom row first

    size_t ImageBytes() const { return stride * static_cast<size_t>(height); }
    BYTE* Row(long row) const { return bits.get() + stride * static_cast<size_t>(row); }
};

// Allocates a zeroed store for width x height pixels of bpp (8 or 24) bits; false, with the
// store left empty, for any other depth, a size beyond the limits or a failed allocation.
bool AllocatePicture(long width, long height, int bpp, PictureData* out);

} // namespace platform::cximage

class CxImage {
public:
    explicit CxImage(DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    CxImage(DWORD dwWidth, DWORD dwHeight, DWORD wBpp, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    CxImage(const wchar_t* filename, DWORD imagetype);
    // Selection and alpha channels do not exist in this kit; their flags are accepted and
    // change nothing. Without copypixels the copy has the geometry and zeroed pixels.
    CxImage(const CxImage& src, bool copypixels = true, bool copyselection = true,
            bool copyalpha = true);
    CxImage(CxImage&& src) noexcept;
    CxImage& operator=(const CxImage& src);
    CxImage& operator=(CxImage&& src) noexcept;
    ~CxImage();

    // (Re)allocates the pixels, zeroed; 8-bit pictures are grey. Returns the pixels, nullptr
    // (and an empty picture) for a depth other than 8 or 24 or a size beyond the limits.
    void* Create(DWORD dwWidth, DWORD dwHeight, DWORD wBpp,
                 DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    bool Destroy();
    void Copy(const CxImage& src, bool copypixels = true, bool copyselection = true,
              bool copyalpha = true);
    // Rows of bytesperline bytes, 8, 24 or 32 bits per pixel (32: blue, green, red, unused).
    // Without bFlipImage the first row of the array becomes the bottom row.
    bool CreateFromArray(const BYTE* pArray, DWORD dwWidth, DWORD dwHeight, DWORD dwBitsperpixel,
                         DWORD dwBytesperline, bool bFlipImage);
    // Replaces the picture by a 24-bit copy of the bitmap. The device is true-colour, so the
    // palette is not needed and not used.
    bool CreateFromHBITMAP(HBITMAP hbmp, HPALETTE hpal = nullptr);
    // A device-dependent bitmap compatible with hdc (the screen for nullptr) holding the
    // picture; the caller owns it. nullptr for an empty picture.
    HBITMAP MakeBitmap(HDC hdc = nullptr) const;

    // TRUE on success. On failure the picture is left empty (Load) or unchanged (Save), and
    // no file is written.
    bool Load(const wchar_t* filename, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    bool Save(const wchar_t* filename, DWORD imagetype) const;
    // 1..100; used when saving JPEG (default 90).
    void SetJpegQuality(BYTE q);
    BYTE GetJpegQuality() const { return m_jpegQuality; }

    bool IsValid() const { return m_data.bits != nullptr; }
    DWORD GetWidth() const { return static_cast<DWORD>(m_data.width); }
    DWORD GetHeight() const { return static_cast<DWORD>(m_data.height); }
    WORD GetBpp() const { return static_cast<WORD>(m_data.bpp); }
    DWORD GetType() const { return m_type; }
    // Bytes of the picture as a packed DIB (header, colour table, pixels); 0 when empty.
    DWORD GetSize() const;
    DWORD GetEffWidth() const { return static_cast<DWORD>(m_data.stride); }
    // The first byte of row `row` (0 = bottom row); nullptr when empty or out of range.
    BYTE* GetBits(DWORD row = 0);
    const BYTE* GetBits(DWORD row = 0) const;
    // The reason of the last failed operation, "" after a success.
    const char* GetLastError() const { return m_lastError.c_str(); }

    bool IsInside(long x, long y) const;
    // Outside the picture: black, index 0, and nothing is set.
    RGBQUAD GetPixelColor(long x, long y) const;
    BYTE GetPixelIndex(long x, long y) const;
    // On an 8-bit picture the colour's luminance is stored.
    void SetPixelColor(long x, long y, RGBQUAD c);
    void SetPixelColor(long x, long y, COLORREF cr);
    void Clear(BYTE bval = 0);

    // Transformations, in place or (rotations, Crop) into iDst.
    bool Crop(long left, long top, long right, long bottom, CxImage* iDst = nullptr);
    bool Crop(const RECT& rect, CxImage* iDst = nullptr);
    bool Mirror();
    bool Flip();
    bool RotateRight(CxImage* iDst = nullptr);
    bool RotateLeft(CxImage* iDst = nullptr);
    bool Rotate180(CxImage* iDst = nullptr);

    // Filters, in place, on every 8-bit sample (the grey level, or blue, green and red).
    bool Negative();
    // Ksize x Ksize kernel, row by row from the top; each result is sum / Kfactor + Koffset
    // rounded to the nearest level (halves up) and clamped to 0..255. Pixels beyond the edge repeat
    // the edge pixel.
    bool Filter(const long* kernel, long Ksize, long Kfactor, long Koffset);
    bool UnsharpMask(float radius = 5.0f, float amount = 0.5f, int threshold = 0);
    // brightness -255..255 is added; contrast -100..100 scales around mid-grey.
    bool Light(long brightness, long contrast = 0);
    // Adds r, g and b to the channels; an 8-bit picture becomes 24-bit unless all three are
    // equal.
    bool ShiftRGB(long r, long g, long b);
    // This picture becomes src with its hue turned by hue / 256 of a full turn (-128..128) and
    // its saturation scaled by 1 + saturation / 255 (-255..255; -255 gives grey). A grey src
    // stays grey. The fourth argument has no use in this kit and is ignored.
    bool Colorize(const CxImage& src, long hue, long saturation, long unused);
    // Emboss: grey relief of the differences along the diagonal, mid-grey where flat.
    bool fudiao();

    // Paint the picture scaled into (x, y, cx, cy); cx or cy below 0 takes the picture's own
    // width or height. Draw limits the painting to pClipRect when given; bSmooth averages the
    // pixels that a destination pixel covers when shrinking. Stretch combines with dwRop.
    // 1 when painted, 0 for an empty picture or a refused DC.
    long Draw(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1,
              RECT* pClipRect = nullptr, bool bSmooth = false) const;
    long Draw(HDC hdc, const RECT& rect, RECT* pClipRect = nullptr, bool bSmooth = false) const;
    long Draw2(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1) const;
    long Stretch(HDC hdc, long x, long y, long cx, long cy, DWORD dwRop = SRCCOPY) const;

private:
    bool Fail(const char* reason) const;
    bool Succeed() const;
    void Adopt(platform::cximage::PictureData&& data);
    bool PromoteTo24();
    bool RotateInto(CxImage* iDst, int quarterTurns);
    long Paint(HDC hdc, long x, long y, long cx, long cy, const RECT* clip, int stretchMode,
               DWORD rop) const;

    platform::cximage::PictureData m_data;
    DWORD m_type = CXIMAGE_FORMAT_UNKNOWN;
    BYTE m_jpegQuality = 90;
    mutable std::string m_lastError;
};
