// Block transfers.
#include "Blit.h"

#include "SurfaceImpl.h"
#include "win32/error.h"
#include "win32/gdi_bitmap.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::gdi {

namespace {

// For each visible destination index along one axis (first, first + 1, ...): the source
// pixel under its centre and the source pixels it covers when shrinking; -1 / empty when
// outside the available source.
struct AxisMap {
    // Device coordinate of element 0 in a finished Transfer. MapAxis stores the offset from the
    // rectangle's edge here, and MakeTransfer replaces it.
    int first = 0;
    std::vector<int> sample;
    // lo and hi bound a half-open range clamped to the available source, so lo >= hi means that no
    // covered pixel can be read.
    std::vector<int> lo;
    std::vector<int> hi;
};

// Handles one axis in integers. The divisions need a non-zero destLen, which ExecuteBlit ensures
// by returning early on zero sizes. first counts from the low edge of the destination rectangle,
// whichever way the axis runs.
AxisMap MapAxis(int destLen, int first, int count, int srcStart, int srcLen, bool mirror,
                int availLo, int availHi)
{
    AxisMap m;
    m.first = first;
    m.sample.resize(static_cast<size_t>(count));
    m.lo.resize(static_cast<size_t>(count));
    m.hi.resize(static_cast<size_t>(count));
    const int64_t S = srcLen, D = destLen;
    for (int n = 0; n < count; ++n) {
        const int64_t i = first + n;
        // Mirroring flips the destination index before the mapping, so the covered source range
        // still comes out ascending.
        const int64_t k = mirror ? D - 1 - i : i;
        // This is floor((k + 0.5) * S / D) without fractions, in 64 bits so that the product
        // cannot overflow. With S = 10, D = 4 and k = 1 it gives 30 / 8 = 3.
        const int64_t centre = ((2 * k + 1) * S) / (2 * D);
        int64_t a = centre, b = centre + 1;
        // Only a shrinking axis covers more than the centre pixel. With S = 10, D = 4 and k = 1
        // the box runs from 10 / 4 = 2 up to 20 / 4 = 5, so pixels 2, 3 and 4. Each box starts
        // where its neighbour ends, so no source pixel is skipped or counted twice.
        if (S > D) {
            a = (k * S) / D;
            b = ((k + 1) * S) / D;
        }
        const int64_t s = srcStart + centre;
        const auto at = static_cast<size_t>(n);
        m.sample[at] = (s >= availLo && s < availHi) ? static_cast<int>(s) : -1;
        m.lo[at] = static_cast<int>(std::max<int64_t>(srcStart + a, availLo));
        m.hi[at] = static_cast<int>(std::min<int64_t>(srcStart + b, availHi));
    }
    return m;
}

// Combines the source pixels of a box by the stretch mode; false when the box is empty.
bool SampleBox(const BlitSource& src, int mode, int x0, int x1, int y0, int y1, uint32_t* out)
{
    // Leaving here on an empty box also keeps n above zero for the HALFTONE division below.
    if (x0 >= x1 || y0 >= y1)
        return false;
    const PixelBuffer& px = src.pixels;
    // The neutral start value of each operation: all colour bits set for AND, none for OR.
    uint32_t acc = mode == BLACKONWHITE ? 0xFFFFFFu : 0;
    uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Box coordinates are source device pixels, while the buffer starts at (originX,
            // originY).
            const uint32_t v = px.Get(x - src.originX, y - src.originY);
            if (mode == BLACKONWHITE) {
                acc &= v;
            } else if (mode == WHITEONBLACK) {
                acc |= v;
            } else {
                r += (v >> 16) & 0xFF;
                g += (v >> 8) & 0xFF;
                b += v & 0xFF;
                ++n;
            }
        }
    }
    // Adding half the count before dividing rounds each average to the nearest value: four reds
    // that sum to 10 give (10 + 2) / 4 = 3.
    if (mode == HALFTONE)
        acc = static_cast<uint32_t>(((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 |
                                    ((b + n / 2) / n));
    *out = acc;
    return true;
}

// What the runs need, worked out once per transfer. It borrows the source and the parameters by
// pointer and reference, so it must not outlive the ExecuteBlit call that made it.
struct Transfer {
    // Null for raster operations without a source; xs and ys then hold no samples.
    const BlitSource* src;
    const BlitParams& p;
    AxisMap xs, ys;
    bool shrinkX, shrinkY;
    unsigned code;
    uint32_t pattern;
    bool fast;         // plain copies into 32-bit pixels take FastCopyRun
    bool consecutiveX; // every destination column reads the source column after the last
};

// Boxes matter only when an axis shrinks. Transparent transfers use the centre pixel as well,
// because a combined colour could miss the key or match it by accident.
bool CentreSampling(const Transfer& t)
{
    return t.p.stretchMode == COLORONCOLOR || t.p.transparent || (!t.shrinkX && !t.shrinkY);
}

// i and j index the axis maps and are not coordinates. False means that no source pixel is
// available, and the caller then leaves the destination pixel as it is.
bool SourcePixel(const Transfer& t, size_t i, size_t j, uint32_t* out)
{
    if (CentreSampling(t)) {
        const int sx = t.xs.sample[i], sy = t.ys.sample[j];
        if (sx < 0 || sy < 0)
            return false;
        *out = t.src->pixels.Get(sx - t.src->originX, sy - t.src->originY);
        return true;
    }
    return SampleBox(*t.src, t.p.stretchMode, t.xs.lo[i], t.xs.hi[i], t.ys.lo[j], t.ys.hi[j], out);
}

// The general path: it takes any raster operation and goes through Get and Put for each pixel.
// FastCopyRun and ChangedCopyRun must produce the same pixels for the cases they take over.
void TransferRun(const Transfer& t, PixelBuffer& px, int y, int x0, int x1)
{
    const size_t j = static_cast<size_t>(y - t.ys.first);
    for (int x = x0; x < x1; ++x) {
        const size_t i = static_cast<size_t>(x - t.xs.first);
        uint32_t s = 0;
        if (t.src && !SourcePixel(t, i, j, &s))
            continue;
        // The key is compared with the sampled source colour, before any raster operation is
        // applied.
        if (t.p.transparent && s == t.p.key)
            continue;
        uint32_t out;
        if (t.code == 0xCC)
            out = s;
        else
            out = ApplyRop3(t.code, t.pattern, s, px.Get(x, y));
        px.Put(x, y, out);
    }
}

// Returns 0x00RRGGBB with the top byte clear, so that callers can OR in the destination's fourth
// byte. A palette index past the end of the table reads as black.
template <int Bytes>
uint32_t ReadSourcePixel(const PixelBuffer& sp, const uint8_t* p)
{
    if constexpr (Bytes == 1) {
        if (p[0] >= sp.paletteSize)
            return 0;
        const RGBQUAD& q = sp.palette[p[0]];
        return (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
    } else {
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
}

// Blue, green, red bytes to 32-bit pixels four at a time; returns how many it did. Each load
// of 16 bytes stays inside the run's count * 3 bytes.
__attribute__((target("ssse3"))) int ExpandBgrSsse3(const uint8_t* s, uint32_t* d, int count,
                                                    uint32_t fourth)
{
    // An index of -1 makes the shuffle write zero, which leaves each pixel's fourth byte free for
    // the OR with high.
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i high = _mm_set1_epi32(static_cast<int>(fourth));
    int done = 0;
    // A round uses 12 bytes but loads 16, so six pixels (18 bytes) must remain; five would be only
    // 15. A count of 10 runs two rounds and returns 8, leaving two pixels to the caller.
    for (; count - done >= 6; done += 4, s += 12) {
        const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + done),
                         _mm_or_si128(_mm_shuffle_epi8(bgr, order), high));
    }
    return done;
}

bool HasSsse3()
{
    // A function-local static is initialised once, even with several threads, so the processor is
    // queried a single time.
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// 32-bit pixels with their fourth byte replaced, four at a time; returns how many it did.
int CopyBgrxSse2(const uint8_t* s, uint32_t* d, int count, uint32_t fourth)
{
    // Clears the source's own fourth byte; otherwise the OR would mix it with the wanted one.
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i high = _mm_set1_epi32(static_cast<int>(fourth));
    int done = 0;
    // Four pixels fill the 16-byte load exactly, so unlike the 24-bit version this needs no extra
    // pixels beyond the round.
    for (; count - done >= 4; done += 4, s += 16) {
        const __m128i bgrx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + done),
                         _mm_or_si128(_mm_and_si128(bgrx, colour), high));
    }
    return done;
}

// A run of consecutive source pixels, as a 1:1 copy reads them: no column table per pixel.
template <int Bytes>
void ConsecutiveCopyPixels(const PixelBuffer& sp, const uint8_t* s, uint32_t* drow, int x0, int x1,
                           uint32_t fourth)
{
    // The vector step does a prefix of the run, and x0 and s then advance by the same number of
    // pixels so that the loop below finishes the rest. s belongs to column x0, while drow is the
    // start of the whole row. No source bounds are checked here, so the caller must pass a run
    // that lies inside the row.
    if constexpr (Bytes == 3) {
        if (HasSsse3()) {
            const int done = ExpandBgrSsse3(s, drow + x0, x1 - x0, fourth);
            x0 += done;
            s += static_cast<ptrdiff_t>(done) * 3;
        }
    }
    if constexpr (Bytes == 4) {
        const int done = CopyBgrxSse2(s, drow + x0, x1 - x0, fourth);
        x0 += done;
        s += static_cast<ptrdiff_t>(done) * 4;
    }
    for (int x = x0; x < x1; ++x, s += Bytes) {
        if constexpr (Bytes == 1)
            drow[x] = fourth | ReadSourcePixel<1>(sp, s);
        else
            drow[x] = fourth | (uint32_t{s[2]} << 16) | (uint32_t{s[1]} << 8) | s[0];
    }
}

template <int Bytes>
void FastCopyPixels(const Transfer& t, const uint8_t* srow, uint32_t* drow, int x0, int x1,
                    uint32_t fourth)
{
    const int first = t.xs.first, ox = t.src->originX;
    if (t.consecutiveX && x0 < x1) {
        const int sx = t.xs.sample[static_cast<size_t>(x0 - first)];
        ConsecutiveCopyPixels<Bytes>(t.src->pixels, srow + static_cast<ptrdiff_t>(sx - ox) * Bytes,
                                     drow, x0, x1, fourth);
        return;
    }
    // A stretched, mirrored or partly covered row looks up each column; columns marked -1 keep
    // their destination pixel.
    for (int x = x0; x < x1; ++x) {
        const int sx = t.xs.sample[static_cast<size_t>(x - first)];
        if (sx >= 0)
            drow[x] = fourth | ReadSourcePixel<Bytes>(
                                   t.src->pixels, srow + static_cast<ptrdiff_t>(sx - ox) * Bytes);
    }
}

// SRCCOPY of centre samples into 32-bit pixels, reading the source row directly. Gives
// exactly what TransferRun gives.
void FastCopyRun(const Transfer& t, PixelBuffer& px, int y, int x0, int x1)
{
    const int sy = t.ys.sample[static_cast<size_t>(y - t.ys.first)];
    // A row outside the available source leaves the destination row untouched, as TransferRun
    // does.
    if (sy < 0)
        return;
    const PixelBuffer& sp = t.src->pixels;
    const uint8_t* srow = sp.Row(sy - t.src->originY);
    // Writing whole 32-bit values is valid because ExecuteBlit takes this path only when the
    // target has 32 bits per pixel.
    auto* drow = reinterpret_cast<uint32_t*>(px.Row(y));
    switch (sp.bitCount) {
    case 8:
        FastCopyPixels<1>(t, srow, drow, x0, x1, px.fourthByte);
        break;
    case 24:
        FastCopyPixels<3>(t, srow, drow, x0, x1, px.fourthByte);
        break;
    default:
        FastCopyPixels<4>(t, srow, drow, x0, x1, px.fourthByte);
        break;
    }
}

// Pixels [x, x + count) of row y of px as 32-bit pixels with the fourth byte given.
void CopyRowPixels(const PixelBuffer& px, int y, int x, int count, uint32_t* out, uint32_t fourth)
{
    // The output is indexed from 0, so the run is passed on as [0, count) and only the source
    // pointer is moved to x. The caller keeps x and count inside the row.
    const uint8_t* row = px.Row(y);
    switch (px.bitCount) {
    case 8:
        ConsecutiveCopyPixels<1>(px, row + x, out, 0, count, fourth);
        break;
    case 24:
        ConsecutiveCopyPixels<3>(px, row + static_cast<ptrdiff_t>(x) * 3, out, 0, count, fourth);
        break;
    default:
        ConsecutiveCopyPixels<4>(px, row + static_cast<ptrdiff_t>(x) * 4, out, 0, count, fourth);
        break;
    }
}

// A 1:1 copy of consecutive source pixels into 32-bit pixels that writes only what differs:
// the run is converted into scratch, compared with the destination from both ends, and the
// differing middle is copied and added to changed. Redrawing an unchanged picture thus leaves
// the destination's rows, and its dirty rectangle, untouched.
void ChangedCopyRun(const Transfer& t, PixelBuffer& px, int y, int x0, int x1,
                    std::vector<uint32_t>& scratch, ChangedBox& changed)
{
    const int sy = t.ys.sample[static_cast<size_t>(y - t.ys.first)];
    // The empty run must be caught before the table lookup below, since clipping to a region span
    // can leave x0 beyond the last mapped column.
    if (sy < 0 || x0 >= x1)
        return;
    const int count = x1 - x0;
    // The samples are consecutive on this path, so the first one locates the whole run.
    const int sx = t.xs.sample[static_cast<size_t>(x0 - t.xs.first)];
    const PixelBuffer& sp = t.src->pixels;
    const uint32_t* fresh = nullptr;
    if (t.src->opaque && px.fourthByte == 0xFF000000u) {
        // The source pixels are already what the destination would hold.
        fresh =
            reinterpret_cast<const uint32_t*>(sp.Row(sy - t.src->originY)) + (sx - t.src->originX);
    } else {
        // The runs of one transfer share scratch, so its memory is reused from row to row.
        scratch.resize(static_cast<size_t>(count));
        CopyRowPixels(sp, sy - t.src->originY, sx - t.src->originX, count, scratch.data(),
                      px.fourthByte);
        fresh = scratch.data();
    }
    uint32_t* drow = reinterpret_cast<uint32_t*>(px.Row(y)) + x0;
    int first = 0;
    // If only pixels 2 and 5 of 8 differ, first stops at 2 and last at 6. Pixels 2 to 5 are then
    // copied, including the equal ones between.
    while (first < count && drow[first] == fresh[first])
        ++first;
    if (first == count)
        return;
    int last = count;
    // No lower bound is needed: the pixel at first is known to differ, so this stops at first + 1
    // at the latest.
    while (drow[last - 1] == fresh[last - 1])
        --last;
    std::memcpy(drow + first, fresh + first, static_cast<size_t>(last - first) * 4);
    changed.Add(y, x0 + first, x0 + last);
}

// Whether the samples are all inside the source and each follows the one before.
bool ConsecutiveSamples(const std::vector<int>& sample)
{
    // Testing the front for -1 is enough, because each later sample must be one higher. {5, 6, 7}
    // passes, while a stretched {5, 5, 6}, a mirrored {7, 6, 5} and a cut-off {6, 7, -1} fail.
    if (sample.empty() || sample.front() < 0)
        return false;
    for (size_t i = 1; i < sample.size(); ++i) {
        if (sample[i] != sample[i - 1] + 1)
            return false;
    }
    return true;
}

// The transfer of the visible destination pixels [visible.left, visible.right) x
// [visible.top, visible.bottom).
Transfer MakeTransfer(const DeviceContext& dest, const BlitSource* source, const BlitParams& p,
                      const RECT& visible)
{
    // A null brush has no colour to read, so 0 stands in for the pattern.
    const uint32_t pattern = dest.State().brush->IsNull() ? 0u : dest.State().brush->Rgb();
    Transfer t{source, p, {}, {}, false, false, Rop3Code(p.rop), pattern, false, false};
    t.xs.first = visible.left;
    t.ys.first = visible.top;
    // Without a source the runs need only the two first values set above, which turn coordinates
    // into indexes.
    if (!source)
        return t;
    const int destW = std::abs(p.dw), destH = std::abs(p.dh);
    // A negative size extends to the left or upwards: dx = 10 with dw = -4 starts at min(10, 6) =
    // 6 and covers columns 6 to 9.
    const int destLeft = std::min(p.dx, p.dx + p.dw), destTop = std::min(p.dy, p.dy + p.dh);
    const int srcLeft = std::min(p.sx, p.sx + p.sw), srcTop = std::min(p.sy, p.sy + p.sh);
    const PixelBuffer& sp = source->pixels;
    // The picture is mirrored only when the two signs differ; two negative sizes cancel out.
    t.xs = MapAxis(destW, visible.left - destLeft, visible.right - visible.left, srcLeft,
                   std::abs(p.sw), (p.dw < 0) != (p.sw < 0), source->originX,
                   source->originX + sp.width);
    t.ys =
        MapAxis(destH, visible.top - destTop, visible.bottom - visible.top, srcTop, std::abs(p.sh),
                (p.dh < 0) != (p.sh < 0), source->originY, source->originY + sp.height);
    // MapAxis left offsets from the rectangle's edge here, but the runs index the maps by device
    // coordinate.
    t.xs.first = visible.left;
    t.ys.first = visible.top;
    t.shrinkX = std::abs(p.sw) > destW;
    t.shrinkY = std::abs(p.sh) > destH;
    // CentreSampling reads shrinkX and shrinkY, so both must be set before this line.
    t.fast = t.code == 0xCC && !p.transparent && CentreSampling(t) && !ScalarPixelsForced();
    t.consecutiveX = ConsecutiveSamples(t.xs.sample);
    return t;
}

} // namespace

void CopySurfaceRegion(Surface& surface, RECT area, std::vector<uint32_t>* storage,
                       BlitSource* source)
{
    // The lock lasts until the function returns; afterwards the source refers to storage alone and
    // needs no lock.
    SurfaceLock lock(surface);
    const PixelBuffer& px = lock.Pixels();
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, px.width);
    area.bottom = std::min<LONG>(area.bottom, px.height);
    // An area wholly outside the surface would give a negative size; clamped to zero, it yields an
    // empty source from which no pixel is sampled.
    const int w = std::max<int>(0, area.right - area.left);
    const int h = std::max<int>(0, area.bottom - area.top);
    storage->resize(static_cast<size_t>(w) * h);
    const bool scalar = ScalarPixelsForced();
    for (int y = 0; y < h; ++y) {
        uint32_t* out = storage->data() + static_cast<size_t>(y) * w;
        if (scalar) {
            for (int x = 0; x < w; ++x)
                out[x] = 0xFF000000u | px.Get(area.left + x, area.top + y);
        } else {
            CopyRowPixels(px, area.top + y, area.left, w, out, 0xFF000000u);
        }
    }
    source->pixels = PixelBuffer{};
    // The source points into storage, so storage must not be resized or freed while the source is
    // in use.
    source->pixels.top = reinterpret_cast<uint8_t*>(storage->data());
    source->pixels.stride = static_cast<ptrdiff_t>(w) * 4;
    source->pixels.width = w;
    source->pixels.height = h;
    source->pixels.bitCount = 32;
    source->pixels.fourthByte = 0xFF000000u;
    // The clipped corner becomes the origin, so samples keep their device coordinates: with
    // area.left = 20, source pixel 23 is column 3 of the copy.
    source->originX = area.left;
    source->originY = area.top;
    source->opaque = true;
}

void ExecuteBlit(DeviceContext& dest, const BlitSource* source, const BlitParams& p)
{
    auto surface = dest.Target();
    // Zero sizes have to stop here, because MapAxis divides by the destination size.
    if (!surface || p.dw == 0 || p.dh == 0 || (source && (p.sw == 0 || p.sh == 0)))
        return;
    const int destLeft = std::min(p.dx, p.dx + p.dw), destTop = std::min(p.dy, p.dy + p.dh);
    const int destW = std::abs(p.dw), destH = std::abs(p.dh);
    const RECT clip = dest.RasterClip();
    const int left = std::max<int>(destLeft, clip.left),
              right = std::min<int>(destLeft + destW, clip.right);
    const int top = std::max<int>(destTop, clip.top),
              bottom = std::min<int>(destTop + destH, clip.bottom);
    // Past this test the visible rectangle is non-empty, so the axis maps get positive counts.
    if (left >= right || top >= bottom)
        return;
    Transfer t = MakeTransfer(dest, source, p, RECT{left, top, right, bottom});
    SurfaceLock lock(*surface);
    PixelBuffer& px = lock.Pixels();
    const bool fast = t.fast && px.bitCount == 32;
    // Consecutive columns in a plain copy allow a direct row comparison, which limits the dirty
    // rectangle to what really changed.
    const bool onlyChanges = fast && t.consecutiveX;
    std::vector<uint32_t> scratch;
    ChangedBox changed;
    auto run = [&](int y, int x0, int x1) {
        if (onlyChanges)
            ChangedCopyRun(t, px, y, x0, x1, scratch, changed);
        else if (fast)
            FastCopyRun(t, px, y, x0, x1);
        else
            TransferRun(t, px, y, x0, x1);
    };
    const Region* region = dest.ActiveClip();
    // Rows and columns are also limited to the pixel buffer, since the runs write without checking
    // bounds.
    const int rowEnd = std::min(bottom, px.height), colEnd = std::min(right, px.width);
    for (int y = std::max(top, 0); y < rowEnd; ++y) {
        const int x0 = std::max(left, 0);
        if (!region) {
            run(y, x0, colEnd);
            continue;
        }
        // A row without a band lies outside the clip region. Otherwise each span is cut to the
        // visible columns, and a span outside them becomes an empty run.
        const Region::Band* band = region->BandAt(y);
        if (!band)
            continue;
        for (const Interval& iv : band->spans)
            run(y, std::max(x0, iv.x0), std::min(colEnd, iv.x1));
    }
    // The other two paths do not record what they wrote, so the whole visible rectangle counts as
    // dirty. A comparing copy that found no difference marks nothing.
    if (!onlyChanges)
        lock.MarkDirty(left, top, right, bottom);
    else if (!changed.Empty())
        lock.MarkDirty(changed.left, changed.top, changed.right, changed.bottom);
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// The device rectangle of a logical one: origin and signed size.
void DeviceRect(const DeviceContext& dc, int x, int y, int w, int h, int* dx, int* dy, int* dw,
                int* dh)
{
    // Both corners are mapped and then subtracted, so an axis that the mapping flips gets a
    // negative size, which ExecuteBlit treats as mirroring. Rectangles that share an edge also
    // share its device coordinate.
    const POINT a = dc.ToDevice(x, y);
    // Adding in double keeps x + w from overflowing int.
    const POINT b = dc.ToDevice(static_cast<double>(x) + w, static_cast<double>(y) + h);
    *dx = a.x;
    *dy = a.y;
    *dw = b.x - a.x;
    *dh = b.y - a.y;
}

// The common path of the four public calls. FALSE means a handle that names no DC; having nothing
// to draw still counts as success.
BOOL RunTransfer(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                 int ySrc, int wSrc, int hSrc, DWORD rop, bool transparent, uint32_t key)
{
    auto dest = LookupDC(hdcDest);
    if (!dest)
        return FALSE;
    BlitParams p;
    DeviceRect(*dest, xDest, yDest, wDest, hDest, &p.dx, &p.dy, &p.dw, &p.dh);
    p.rop = rop;
    p.stretchMode = dest->State().stretchMode;
    p.transparent = transparent;
    p.key = key;
    const unsigned code = Rop3Code(rop);
    if (Rop3UsesPattern(code) && dest->State().brush->IsNull())
        return TRUE; // a null brush paints no pattern
    // The source handle is not looked up on this branch, which is why PatBlt can pass nullptr for
    // it.
    if (!Rop3UsesSource(code) && !transparent) {
        ExecuteBlit(*dest, nullptr, p);
        return TRUE;
    }
    auto src = LookupDC(hdcSrc);
    if (!src)
        return FALSE;
    // The source rectangle goes through the source DC's own mapping, not the destination's.
    DeviceRect(*src, xSrc, ySrc, wSrc, hSrc, &p.sx, &p.sy, &p.sw, &p.sh);
    auto surface = src->Target();
    if (!surface)
        return TRUE;
    const RECT area{std::min(p.sx, p.sx + p.sw), std::min(p.sy, p.sy + p.sh),
                    std::max(p.sx, p.sx + p.sw), std::max(p.sy, p.sy + p.sh)};
    // The copy's memory stays with the thread, as a redraw copies the same large area each
    // time; only copies beyond a 4K screen give theirs back.
    constexpr size_t kKeptCopyPixels = 3840 * 2160;
    // One buffer per thread, so calls on different threads never share the copy.
    thread_local std::vector<uint32_t> storage;
    BlitSource source;
    // The source pixels are copied out before anything is written, so a transfer within one
    // surface reads the old pixels even where the rectangles overlap. It also means that the
    // source lock is released before the destination lock is taken.
    CopySurfaceRegion(*surface, area, &storage, &source);
    ExecuteBlit(*dest, &source, p);
    if (storage.capacity() > kKeptCopyPixels) {
        // clear alone keeps the capacity; shrink_to_fit is the request to give the memory back.
        storage.clear();
        storage.shrink_to_fit();
    }
    return TRUE;
}

} // namespace

// Both rectangles get the same logical size, but each is mapped by its own DC, so the transfer can
// still stretch or mirror.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    return RunTransfer(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop, false, 0);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop)
{
    return RunTransfer(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop,
                       false, 0);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    // There is no source DC here, so an operation that reads one is refused before any drawing.
    if (Rop3UsesSource(Rop3Code(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return RunTransfer(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop, false, 0);
}

BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                    int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent)
{
    // Negative sizes, which mirror in StretchBlt, are an error in this call.
    if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The key is converted from COLORREF order to the order of the sampled pixels, as the
    // comparison in TransferRun is exact.
    return RunTransfer(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc,
                       yoriginSrc, wSrc, hSrc, SRCCOPY, true, RgbFromColorref(crTransparent));
}
