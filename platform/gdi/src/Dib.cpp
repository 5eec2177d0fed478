// DIB layout checks and the DIB calls: DIB sections, StretchDIBits, SetDIBitsToDevice,
// GetDIBits and SetDIBits.
#include "Dib.h"

#include "Objects.h"
#include "SurfaceImpl.h"
#include "win32/error.h"
#include "win32/gdi_bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::gdi {

namespace {

// Validates DIB headers, presents their rows as pixel buffers and moves pixels between caller
// memory, bitmaps and device contexts. The DIB calls turn the caller's header into a DibInfo
// through ReadDibInfo, which rejects what ComputeDibLayout cannot describe, and later steps work
// from that layout. Rows are counted in two ways: DIB rows follow memory order, while image rows
// start at the top of the picture. DibRowsView bridges the two with a negative stride for
// bottom-up DIBs, so copy loops and blits see the topmost row first.
constexpr LONG kMaxDibSide = 1 << 16;
// Keeps imageBytes within the DWORD biSizeImage. At 32 bits and the full width of 65536 the stride
// is 262144 bytes, which leaves room for 8192 rows.
constexpr size_t kMaxDibBytes = size_t{1} << 31;
constexpr DWORD kRedMask = 0x00FF0000, kGreenMask = 0x0000FF00, kBlueMask = 0x000000FF;

} // namespace

bool ComputeDibLayout(const BITMAPINFOHEADER& h, DibLayout* layout)
{
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024 || h.biPlanes != 1)
        return false;
    // The lower bound on biHeight also protects the negation below, which would overflow for the
    // smallest LONG.
    if (h.biWidth <= 0 || h.biWidth > kMaxDibSide || h.biHeight == 0 || h.biHeight < -kMaxDibSide ||
        h.biHeight > kMaxDibSide)
        return false;
    const int bits = h.biBitCount;
    if (bits != 8 && bits != 24 && bits != 32)
        return false;
    const bool bitfields = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(bitfields && bits == 32))
        return false;
    if (h.biClrUsed > 256)
        return false;
    DibLayout l;
    l.width = h.biWidth;
    l.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    l.topDown = h.biHeight < 0;
    l.bitCount = bits;
    l.colorCount = bits == 8 ? (h.biClrUsed == 0 ? 256 : static_cast<int>(h.biClrUsed)) : 0;
    // Rows are padded to whole DWORDs: 5 pixels at 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes.
    l.stride = ((static_cast<size_t>(l.width) * bits + 31) / 32) * 4;
    l.imageBytes = l.stride * static_cast<size_t>(l.height);
    if (l.imageBytes > kMaxDibBytes)
        return false;
    // At 24 and 32 bits colorCount stays 0, yet any biClrUsed entries still take up space ahead of
    // the pixels and have to be counted.
    const size_t tableEntries = bits == 8 ? static_cast<size_t>(l.colorCount) : h.biClrUsed;
    l.headerBytes = h.biSize + tableEntries * sizeof(RGBQUAD);
    // A plain header is followed by three separate mask DWORDs, while larger headers are taken to
    // contain them.
    if (bitfields && h.biSize == sizeof(BITMAPINFOHEADER))
        l.headerBytes += 3 * sizeof(DWORD);
    *layout = l;
    return true;
}

bool CheckPackedDib(const void* data, size_t bytes, DibLayout* layout)
{
    if (!data || bytes < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER h;
    // Copied out because packed data need not be aligned for the structure.
    std::memcpy(&h, data, sizeof(h));
    DibLayout l;
    // The header size is compared first so that the unsigned subtraction after it cannot wrap.
    if (!ComputeDibLayout(h, &l) || l.headerBytes > bytes || bytes - l.headerBytes < l.imageBytes)
        return false;
    if (h.biCompression == BI_BITFIELDS) {
        DWORD masks[3];
        std::memcpy(masks, static_cast<const uint8_t*>(data) + sizeof(BITMAPINFOHEADER),
                    sizeof(masks));
        // Only the mask order that matches a BI_RGB 32-bit pixel is accepted, so later code can
        // treat both compressions alike.
        if (masks[0] != kRedMask || masks[1] != kGreenMask || masks[2] != kBlueMask)
            return false;
    }
    *layout = l;
    return true;
}

// Sets the last error itself, so callers just return on false. The contents of info count only
// when the result is true.
bool ReadDibInfo(const BITMAPINFO* bmi, UINT usage, DibInfo* info)
{
    if (!bmi || usage != DIB_RGB_COLORS || !ComputeDibLayout(bmi->bmiHeader, &info->layout)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const auto* base = reinterpret_cast<const uint8_t*>(bmi);
    if (bmi->bmiHeader.biCompression == BI_BITFIELDS) {
        DWORD masks[3];
        std::memcpy(masks, base + sizeof(BITMAPINFOHEADER), sizeof(masks));
        if (masks[0] != kRedMask || masks[1] != kGreenMask || masks[2] != kBlueMask) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
    }
    // The table starts right after biSize bytes with no masks in between, since BI_BITFIELDS is
    // accepted only at 32 bits, where colorCount is 0.
    info->colors.resize(static_cast<size_t>(info->layout.colorCount));
    if (!info->colors.empty())
        std::memcpy(info->colors.data(), base + bmi->bmiHeader.biSize,
                    info->colors.size() * sizeof(RGBQUAD));
    return true;
}

// The mapping is its own inverse, so it also turns an image row into a DIB row.
int ImageRowOfDibRow(const DibLayout& layout, int y)
{
    return layout.topDown ? y : layout.height - 1 - y;
}

// Here bits points at DIB row first, not at row 0. For a bottom-up DIB the view starts at the last
// row in memory and walks backwards: with height 10, first 2 and count 3 it covers image rows 5 to
// 7, so imageTop is 5. The view borrows both the pixels and info.colors, so both must outlive it.
PixelBuffer DibRowsView(const DibInfo& info, const void* bits, int first, int count, int* imageTop)
{
    const DibLayout& l = info.layout;
    PixelBuffer p;
    p.width = l.width;
    p.height = count;
    p.bitCount = l.bitCount;
    p.palette = info.colors.data();
    p.paletteSize = static_cast<int>(info.colors.size());
    auto* base = static_cast<uint8_t*>(const_cast<void*>(bits));
    const auto stride = static_cast<ptrdiff_t>(l.stride);
    if (l.topDown) {
        p.top = base;
        p.stride = stride;
        *imageTop = first;
    } else {
        p.top = base + stride * (count - 1);
        p.stride = -stride;
        *imageTop = l.height - first - count;
    }
    return p;
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// The signed source rectangle in picture rows of a DIB rectangle that starts at DIB row y
// and is h rows high (negative to mirror).
void PictureRows(const DibLayout& l, int y, int h, int* sy, int* sh)
{
    // For a bottom-up DIB of height 10, y = 2 and h = 3 give top = 10 - 5 = 5, so sy is 5 and sh
    // is 3. The mirrored form y = 5, h = -3 covers the same rows but starts at the far edge, with
    // sy = 8 and sh = -3.
    const int lo = std::min(y, y + h), hi = std::max(y, y + h);
    const int top = l.topDown ? lo : l.height - hi;
    *sh = h;
    *sy = h >= 0 ? top : top + (hi - lo);
}

// The 8-bit table GetDIBits uses for colour bitmaps: a 6 x 6 x 6 cube and 40 greys.
std::vector<RGBQUAD> CubePalette()
{
    std::vector<RGBQUAD> table;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b)
                table.push_back(RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51),
                                        static_cast<BYTE>(r * 51), 0});
        }
    }
    // Black and white are already in the cube, so the greys run from 6 to 248 and skip both ends.
    // With the 216 cube entries they fill the table to exactly 256.
    for (int i = 1; i <= 40; ++i) {
        const auto v = static_cast<BYTE>(i * 255 / 41);
        table.push_back(RGBQUAD{v, v, v, 0});
    }
    return table;
}

BITMAPINFOHEADER OwnFormat(const Bitmap& bitmap)
{
    // A DIB section reports the header it was created with; other bitmaps are described as 32-bit,
    // bottom-up.
    if (bitmap.IsDibSection())
        return bitmap.DibHeader();
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = bitmap.Width();
    h.biHeight = bitmap.Height();
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    return h;
}

// Rows [start, start + lines) of the DIB clipped to its height; 0 lines when outside.
int ClipScanRange(const DibLayout& l, UINT start, UINT lines)
{
    // Testing start first keeps the unsigned subtraction from wrapping. With height 10, start 8
    // and 5 lines asked for, 2 remain.
    if (start >= static_cast<UINT>(l.height))
        return 0;
    return static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(l.height) - start));
}

} // namespace

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD)
{
    // Cleared before any check so that each failure path leaves the caller with a null pointer.
    if (ppvBits)
        *ppvBits = nullptr;
    if (hdc && !LookupDC(hdc))
        return nullptr;
    if (hSection) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    DibInfo info;
    if (!ReadDibInfo(pbmi, usage, &info))
        return nullptr;
    uint8_t* bits = nullptr;
    auto surface = SurfaceAccess::CreateDib(info.layout, info.colors.data(), &bits);
    if (!surface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>(std::move(surface), info.layout.bitCount);
    // The stored header is normalised: biSize shrinks to the plain header, biSizeImage is filled
    // in, and a biClrUsed of 0 becomes 256 for 8-bit sections.
    BITMAPINFOHEADER header = pbmi->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biSizeImage = static_cast<DWORD>(info.layout.imageBytes);
    header.biClrUsed = static_cast<DWORD>(info.layout.colorCount);
    bitmap->SetDib(header, bits);
    HBITMAP handle = static_cast<HBITMAP>(RegisterObject(std::move(bitmap)));
    // The pixel pointer is handed out only once the handle exists, as without a handle the caller
    // could not keep the bitmap alive.
    if (handle && ppvBits)
        *ppvBits = bits;
    return handle;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    DibInfo info;
    if (!ReadDibInfo(lpbmi, iUsage, &info))
        return 0;
    if (!lpBits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BlitParams p;
    // Both corners are mapped and then subtracted, so scaling and flipping end up in the size and
    // sign of dw and dh. In MM_LOMETRIC at 96 dpi, a 254 x 254 destination at the origin becomes
    // 96 x -96. The sums are formed in double because they could overflow an int.
    const POINT a = dc->ToDevice(xDest, yDest);
    const POINT b = dc->ToDevice(static_cast<double>(xDest) + DestWidth,
                                 static_cast<double>(yDest) + DestHeight);
    p.dx = a.x;
    p.dy = a.y;
    p.dw = b.x - a.x;
    p.dh = b.y - a.y;
    p.sx = xSrc;
    p.sw = SrcWidth;
    PictureRows(info.layout, ySrc, SrcHeight, &p.sy, &p.sh);
    p.rop = rop;
    p.stretchMode = dc->State().stretchMode;
    BlitSource source;
    source.pixels = DibRowsView(info, lpBits, 0, info.layout.height, &source.originY);
    // A raster operation that ignores the source gets none. The return value is the source height
    // asked for, whatever clipping removed.
    ExecuteBlit(*dc, Rop3UsesSource(Rop3Code(rop)) ? &source : nullptr, p);
    return std::abs(SrcHeight);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    DibInfo info;
    if (!ReadDibInfo(lpbmi, ColorUse, &info))
        return 0;
    // The size limit also ensures that the casts of w and h to int below stay positive.
    if (!lpvBits || w > static_cast<DWORD>(kMaxDeviceCoordinate) ||
        h > static_cast<DWORD>(kMaxDeviceCoordinate)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A band wholly outside the DIB paints nothing, but the call still returns cLines.
    const int available = ClipScanRange(info.layout, StartScan, cLines);
    if (available > 0) {
        BlitParams p;
        const POINT at = dc->ToDevice(xDest, yDest);
        p.dx = at.x;
        p.dy = at.y;
        // Only the origin goes through the mapping. The size is taken as device pixels and equals
        // the source size, so nothing is stretched.
        p.dw = p.sw = static_cast<int>(w);
        p.dh = static_cast<int>(h);
        p.sx = xSrc;
        PictureRows(info.layout, ySrc, static_cast<int>(h), &p.sy, &p.sh);
        p.rop = SRCCOPY;
        BlitSource source;
        // The source rectangle is given in rows of the whole picture while the view holds only
        // this band, and originY tells where the band begins.
        source.pixels =
            DibRowsView(info, lpvBits, static_cast<int>(StartScan), available, &source.originY);
        ExecuteBlit(*dc, &source, p);
    }
    return static_cast<int>(cLines);
}

namespace {

// Copies scan lines of a bitmap into DIB memory of the requested format.
int ReadScans(Bitmap& bitmap, const DibInfo& want, UINT start, int lines, void* bits,
              const std::vector<RGBQUAD>& table)
{
    // The view is built over the table passed in, not over the colours read from the caller's
    // header.
    DibInfo out = want;
    out.colors = table;
    int unused = 0;
    PixelBuffer dst = DibRowsView(out, bits, static_cast<int>(start), lines, &unused);
    SurfaceLock lock(*bitmap.GetSurface());
    const PixelBuffer& src = lock.Pixels();
    // With 8 bits on both sides the indices are copied unchanged. Going through colours could swap
    // an index for another entry of the same colour.
    const bool rawIndices = want.layout.bitCount == 8 && src.bitCount == 8;
    for (int k = 0; k < lines; ++k) {
        const int dibRow = static_cast<int>(start) + k;
        const int srcRow = ImageRowOfDibRow(want.layout, dibRow);
        // Memory order has to be turned into the view's top-first order. For a bottom-up DIB with
        // height 10, start 2 and 3 lines, k = 0 reads image row 7 and writes view row 2, the
        // lowest of the three.
        const int dstRow = want.layout.topDown ? k : lines - 1 - k;
        if (rawIndices) {
            std::memcpy(dst.Row(dstRow), src.Row(srcRow), static_cast<size_t>(src.width));
            continue;
        }
        for (int x = 0; x < src.width; ++x)
            dst.Put(x, dstRow, src.Get(x, srcRow));
    }
    return lines;
}

} // namespace

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
              UINT usage)
{
    if (!LookupDC(hdc))
        return 0;
    auto bitmap = LookupAs<Bitmap>(hbm);
    if (!bitmap)
        return 0;
    if (!lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    // Null bits with a zero bit count ask for the bitmap's own format. The caller's biSize is put
    // back because it describes the caller's structure.
    if (!lpvBits && h.biBitCount == 0) {
        const DWORD size = h.biSize;
        h = OwnFormat(*bitmap);
        h.biSize = size;
        DibLayout l;
        ComputeDibLayout(h, &l);
        h.biSizeImage = static_cast<DWORD>(l.imageBytes);
        return bitmap->Height();
    }
    // Set before ReadDibInfo, which would reject any other plane count, so the caller's value does
    // not matter.
    h.biPlanes = 1;
    if (h.biWidth != bitmap->Width() || std::abs(h.biHeight) != bitmap->Height()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DibInfo want;
    if (!ReadDibInfo(lpbmi, usage, &want))
        return 0;
    h.biSizeImage = static_cast<DWORD>(want.layout.imageBytes);
    std::vector<RGBQUAD> table;
    if (want.layout.bitCount == 8) {
        // An 8-bit section keeps its own table because its indices are copied raw; other bitmaps
        // get the fixed cube. Either way 256 entries are written back, so the caller's structure
        // needs room for all of them.
        const bool ownTable = bitmap->IsDibSection() && bitmap->BitsPixel() == 8;
        table = ownTable ? SurfaceAccess::Of(*bitmap->GetSurface()).palette : CubePalette();
        table.resize(256);
        h.biClrUsed = 0;
        std::memcpy(lpbmi->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
    }
    // Null bits with a format given stop here, after the image size and any colour table have been
    // filled in.
    if (!lpvBits)
        return bitmap->Height();
    const int lines = ClipScanRange(want.layout, start, cLines);
    return ReadScans(*bitmap, want, start, lines, lpvBits, table);
}

int SetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
              const BITMAPINFO* lpbmi, UINT ColorUse)
{
    auto bitmap = LookupAs<Bitmap>(hbm);
    if (!bitmap)
        return 0;
    DibInfo info;
    if (!ReadDibInfo(lpbmi, ColorUse, &info))
        return 0;
    // The DIB has to match the bitmap in both dimensions, even when only some of its lines are
    // supplied.
    if (!lpBits || info.layout.width != bitmap->Width() || info.layout.height != bitmap->Height()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int lines = ClipScanRange(info.layout, start, cLines);
    int imageTop = 0;
    // For a bottom-up DIB of height 10, start 0 and 4 lines give imageTop 6, so the first lines in
    // memory fill the bottom of the bitmap.
    const PixelBuffer src = DibRowsView(info, lpBits, static_cast<int>(start), lines, &imageTop);
    SurfaceLock lock(*bitmap->GetSurface());
    PixelBuffer& dst = lock.Pixels();
    for (int y = 0; y < lines; ++y) {
        // Pixels travel as colours: the DIB's table is used for reading, and the bitmap's own
        // table is not replaced.
        for (int x = 0; x < src.width; ++x)
            dst.Put(x, imageTop + y, src.Get(x, y));
    }
    lock.MarkDirty(0, imageTop, src.width, imageTop + lines);
    return lines;
}
