// Tone and chroma steps on 24-bit pictures.
#include "pipeline/ToneCurves.h"

#include "pipeline/PixelPaths.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixlynx::pipeline {
namespace {

// Adjusts tone, chroma, contrast and saturation of pictures with three bytes per pixel, in place
// except for SmoothChroma, which fills a separate destination. The table steps first get a
// 256-entry curve, from a Build function or HdrRgbCurve, and then replace bytes by lookup; the
// others compute each sample directly. The luma and chroma steps take the first byte as luma and
// the next two as chroma, whereas BoostChroma takes blue, green, red.
BYTE Clamp8(int v)
{
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

size_t PictureBytes(int width, int height)
{
    // A size of 0 for non-positive dimensions makes the callers' loops and copies do nothing.
    return width > 0 && height > 0 ? static_cast<size_t>(width) * height * 3 : 0;
}

// Control points of the HDR curve; entries between them are interpolated linearly and rounded.
struct CurvePoint {
    int x;
    int y;
};
// Inputs below the first point, 23, keep the 0 the curve was initialised with. The x values must
// rise strictly, since the span between neighbours is a divisor.
constexpr CurvePoint kHdrPoints[] = {{23, 0},    {24, 4},    {32, 27},   {48, 71},
                                     {64, 107},  {96, 148},  {128, 174}, {160, 197},
                                     {192, 218}, {224, 237}, {240, 247}, {255, 255}};

ByteLut MakeHdrCurve()
{
    ByteLut curve{};
    for (size_t p = 0; p + 1 < std::size(kHdrPoints); ++p) {
        const CurvePoint a = kHdrPoints[p];
        const CurvePoint b = kHdrPoints[p + 1];
        for (int x = a.x; x <= b.x; ++x) {
            const int span = b.x - a.x;
            // Adding span before dividing by 2 * span rounds to the nearest value: x = 25 between
            // (24, 4) and (32, 27) gives 4 + (46 + 8) / 16 = 7, for an exact 6.875.
            curve[x] = static_cast<BYTE>(a.y + ((b.y - a.y) * (x - a.x) * 2 + span) / (2 * span));
        }
    }
    return curve;
}

int ContrastByte(int gain, int v)
{
    // The offset keeps 128 fixed at any gain, and a gain of 32 changes nothing. With gain 40, 160
    // becomes 200 + 128 - 160 = 168.
    return std::clamp(((gain * v) >> 5) + 128 - 4 * gain, 0, 255);
}

void ContrastScalar(BYTE* p, size_t bytes, int gain)
{
    for (size_t i = 0; i < bytes; ++i) {
        p[i] = static_cast<BYTE>(ContrastByte(gain, p[i]));
    }
}

#if defined(__SSE2__)
// Valid for gains 0..255, where c x v fits an unsigned 16-bit lane.
size_t ContrastSse2(BYTE* p, size_t bytes, int gain)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_set1_epi16(static_cast<short>(gain));
    const __m128i offset = _mm_set1_epi16(static_cast<short>(128 - 4 * gain));
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // The product can reach 65025, so the shift must be logical; an arithmetic one would take
        // large products as negative. The shifted value is at most 2032, so adding the offset fits
        // a signed lane, and the pack clamps to 0..255.
        const __m128i lo = _mm_add_epi16(
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), c), 5), offset);
        const __m128i hi = _mm_add_epi16(
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), c), 5), offset);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}
#endif

// Adds 16 neighbours of one channel, two in each of rows -2, 0 and 2 and five in each of rows -1
// and 1, so a shift by 4 gives their mean. The pixel itself is not included, and s must have two
// rows and columns around x on every side.
int ChromaSum(const BYTE* s, int rowBytes, int x, int channel)
{
    auto at = [&](int dy, int dx) {
        return static_cast<int>(s[dy * rowBytes + (x + dx) * 3 + channel]);
    };
    int sum = 0;
    for (int dy : {-2, 0, 2}) {
        sum += at(dy, -1) + at(dy, 1);
    }
    for (int dy : {-1, 1}) {
        for (int dx = -2; dx <= 2; ++dx) {
            sum += at(dy, dx);
        }
    }
    return sum;
}

} // namespace

// Entries from k upwards stay as they are; below it a line of slope b / 32 meets them at k. With
// slope 48 and knee 32, k is 64 and entry 32 becomes 48 + 64 - 96 = 16.
void BuildLumaCurve(ByteLut& curve, int slope, int knee)
{
    const int b = std::clamp(slope, 16, 63);
    const int k = knee + 32;
    for (int i = 0; i < 256; ++i) {
        // Slopes below 32 can lift the shadows past 255; the entry is limited to a byte.
        curve[i] = i < k ? Clamp8(((i * b) >> 5) + k - ((b * k) >> 5)) : static_cast<BYTE>(i);
    }
}

// Scales the distance from the neutral 128 by b / 32. Saturation 4 gives b = 32 and leaves values
// unchanged; 8 gives b = 40, which moves 160 to 168 and 96 to 88.
void BuildChromaCurve(ByteLut& curve, int saturation)
{
    const int b = saturation > 15 ? 56 : 2 * saturation + 24;
    for (int i = 0; i < 256; ++i) {
        curve[i] = Clamp8(128 - 4 * b + ((16 + i * b) >> 5));
    }
}

void ApplyLumaChromaCurves(BYTE* picture, int width, int height, const ByteLut& luma,
                           const ByteLut& chroma)
{
    if (picture == nullptr) {
        return;
    }
    const size_t bytes = PictureBytes(width, height);
    for (size_t i = 0; i < bytes; i += 3) {
        picture[i] = luma[picture[i]];
        picture[i + 1] = chroma[picture[i + 1]];
        picture[i + 2] = chroma[picture[i + 2]];
    }
}

int SmoothChroma(BYTE* destination, const BYTE* source, int width, int height)
{
    if (destination == nullptr || source == nullptr || width <= 0 || width % 16 != 0) {
        return -1;
    }
    const int rowBytes = width * 3;
    // The full copy supplies the luma and the two-pixel border, which the loop does not write.
    // Sums are read from the source, so smoothed values never feed into later ones.
    std::memcpy(destination, source, PictureBytes(width, height));
    for (int y = 2; y < height - 2; ++y) {
        const BYTE* s = source + static_cast<ptrdiff_t>(y) * rowBytes;
        BYTE* d = destination + static_cast<ptrdiff_t>(y) * rowBytes;
        for (int x = 2; x < width - 2; ++x) {
            d[x * 3 + 1] = static_cast<BYTE>(ChromaSum(s, rowBytes, x, 1) >> 4);
            d[x * 3 + 2] = static_cast<BYTE>(ChromaSum(s, rowBytes, x, 2) >> 4);
        }
    }
    return 0;
}

void ApplyRgbLut(BYTE* picture, int width, int height, const ByteLut& table)
{
    if (picture == nullptr) {
        return;
    }
    const size_t bytes = PictureBytes(width, height);
    for (size_t i = 0; i < bytes; ++i) {
        picture[i] = table[picture[i]];
    }
}

const ByteLut& HdrRgbCurve()
{
    // Built once, on the first call; C++ makes this initialisation safe between threads.
    static const ByteLut curve = MakeHdrCurve();
    return curve;
}

void ApplyContrastMmx(BYTE* buffer, int rowBytes, int rows, int gain, int mode)
{
    // The mode only decides whether anything happens: 0 to 3 and 5 all give the same result.
    if (buffer == nullptr || mode < 0 || (mode > 3 && mode != 5) || rowBytes <= 0 || rows <= 0) {
        return;
    }
    // The total is cut to a multiple of 16, so up to 15 bytes at the end of the buffer stay
    // unchanged: 50 bytes give 48.
    const size_t bytes = static_cast<size_t>(rowBytes) * rows / 16 * 16;
    size_t done = 0;
#if defined(__SSE2__)
    if (UseSse2() && gain >= 0 && gain <= 255) {
        done = ContrastSse2(buffer, bytes, gain);
    }
#endif
    // Handles the whole range when the vector path is not taken, as for a gain outside 0..255.
    ContrastScalar(buffer + done, bytes - done, gain);
}

void AdjustSaturation(BYTE* picture, int width, int height, int saturation)
{
    if (picture == nullptr || width <= 0 || saturation == 8) {
        return;
    }
    const int k = saturation < 8 ? 8 - saturation : saturation - 8;
    // Below 8 the channels move towards grey, above 8 away from it. With grey 100 and a channel at
    // 140, saturation 4 gives 120 and saturation 12 gives 160.
    const int sign = saturation < 8 ? 1 : -1;
    // The first and last rows are left unchanged.
    for (int y = 1; y < height - 1; ++y) {
        BYTE* row = picture + static_cast<ptrdiff_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            BYTE* p = row + x * 3;
            // The pixel's grey is the mean of its channels, so neutral pixels stay as they are.
            const int g = (p[0] + p[1] + p[2]) / 3;
            for (int c = 0; c < 3; ++c) {
                p[c] = Clamp8(p[c] + ((k * sign * (g - p[c])) >> 3));
            }
        }
    }
}

void BoostChroma(BYTE* picture, int width, int height)
{
    if (picture == nullptr) {
        return;
    }
    const size_t bytes = PictureBytes(width, height);
    for (size_t i = 0; i < bytes; i += 3) {
        const int b = picture[i];
        const int g = picture[i + 1];
        const int r = picture[i + 2];
        int blue = b + (b - g) / 4;
        // Blue is cut to 63 percent when red is less than two thirds of the boosted blue. For b =
        // 200, g = 100, r = 100, blue rises to 225 and, as 300 < 450, ends at 141.
        if (3 * r < 2 * blue) {
            blue = blue * 63 / 100;
        }
        picture[i] = Clamp8(blue);
        picture[i + 2] = Clamp8(r + (r - g) / 4);
    }
}

} // namespace pixlynx::pipeline
