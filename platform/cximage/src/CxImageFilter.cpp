// CxImage: pixel filters (tone tables, convolution, unsharp mask, colour shifts, emboss).
// Every filter works on each 8-bit sample: the grey level, or blue, green and red alike.
#include "cximage/CxImage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

using platform::cximage::PictureData;

// A wide form chosen at load time where the processor has it. The thread sanitizer's runtime is
// not ready yet when the loader runs the choosers, so its builds keep the one default form.
#if defined(__SANITIZE_THREAD__)
#define CXIMAGE_WIDE_CLONES
#else
#define CXIMAGE_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#endif

namespace {

using ToneTable = std::array<BYTE, 256>;

constexpr long kMaxKernelSize = 31;
constexpr float kMaxUnsharpRadius = 50.0f;

BYTE Clamp(double v)
{
    return static_cast<BYTE>(std::clamp(v, 0.0, 255.0));
}

BYTE ClampInt(int64_t v)
{
    return static_cast<BYTE>(std::clamp<int64_t>(v, 0, 255));
}

// sum / divisor + offset rounded to the nearest integer (halves up), then clamped to a sample.
BYTE RoundedSample(int64_t sum, int64_t divisor, int64_t offset)
{
    if (divisor < 0) {
        sum = -sum;
        divisor = -divisor;
    }
    const int64_t twice = 2 * (sum + offset * divisor) + divisor;
    const int64_t quotient = twice / (2 * divisor);
    const bool below = twice % (2 * divisor) < 0;
    return ClampInt(below ? quotient - 1 : quotient);
}

size_t SamplesPerRow(const PictureData& p)
{
    return static_cast<size_t>(p.width) * static_cast<size_t>(p.bpp / 8);
}

// Applies one table per channel (blue, green, red; grey uses the first).
void ApplyTables(const PictureData& p, const ToneTable* tables)
{
    const size_t n = static_cast<size_t>(p.bpp / 8);
    for (long y = 0; y < p.height; ++y) {
        BYTE* row = p.Row(y);
        for (size_t i = 0; i < SamplesPerRow(p); ++i)
            row[i] = tables[i % n][row[i]];
    }
}

ToneTable ShiftTable(long delta)
{
    ToneTable t{};
    for (int v = 0; v < 256; ++v)
        t[static_cast<size_t>(v)] = ClampInt(v + delta);
    return t;
}

bool SameGeometry(const PictureData& src, PictureData* out)
{
    return platform::cximage::AllocatePicture(src.width, src.height, src.bpp, out);
}

BYTE Luminance(const BYTE* px, int bpp)
{
    if (bpp == 8)
        return px[0];
    return static_cast<BYTE>((px[2] * 299 + px[1] * 587 + px[0] * 114 + 500) / 1000);
}

// Normalised Gaussian weights for offsets 0..half.
std::vector<double> GaussianWeights(float radius)
{
    const int half = std::max(1, static_cast<int>(std::ceil(radius)));
    const double sigma = std::max(0.5, radius / 2.0);
    std::vector<double> w(static_cast<size_t>(half) + 1);
    double sum = 0;
    for (int i = 0; i <= half; ++i) {
        w[static_cast<size_t>(i)] = std::exp(-(i * i) / (2 * sigma * sigma));
        sum += i == 0 ? w[0] : 2 * w[static_cast<size_t>(i)];
    }
    for (double& v : w)
        v /= sum;
    return w;
}

// Separable blur of every sample, in doubles: horizontal, then vertical.
std::vector<double> GaussianBlur(const PictureData& p, const std::vector<double>& w)
{
    const long n = p.bpp / 8;
    const long samples = p.width * n;
    const long half = static_cast<long>(w.size()) - 1;
    std::vector<double> across(static_cast<size_t>(samples * p.height));
    for (long y = 0; y < p.height; ++y) {
        const BYTE* row = p.Row(y);
        for (long i = 0; i < samples; ++i) {
            const long x = i / n, c = i % n;
            double sum = 0;
            for (long k = -half; k <= half; ++k)
                sum += w[static_cast<size_t>(std::labs(k))] *
                       row[std::clamp(x + k, 0L, p.width - 1) * n + c];
            across[static_cast<size_t>(y * samples + i)] = sum;
        }
    }
    std::vector<double> blurred(across.size());
    for (long y = 0; y < p.height; ++y) {
        for (long i = 0; i < samples; ++i) {
            double sum = 0;
            for (long k = -half; k <= half; ++k)
                sum +=
                    w[static_cast<size_t>(std::labs(k))] *
                    across[static_cast<size_t>(std::clamp(y + k, 0L, p.height - 1) * samples + i)];
            blurred[static_cast<size_t>(y * samples + i)] = sum;
        }
    }
    return blurred;
}

struct Hsl {
    double h, s, l;
};

Hsl ToHsl(double r, double g, double b)
{
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hsl out{0, 0, (mx + mn) / 2};
    const double d = mx - mn;
    if (d <= 0)
        return out;
    out.s = out.l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    if (mx == r)
        out.h = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g)
        out.h = (b - r) / d + 2;
    else
        out.h = (r - g) / d + 4;
    out.h /= 6;
    return out;
}

double HueToChannel(double p, double q, double t)
{
    t -= std::floor(t);
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

void FromHsl(const Hsl& c, BYTE* bgr)
{
    if (c.s <= 0) {
        bgr[0] = bgr[1] = bgr[2] = Clamp(c.l * 255 + 0.5);
        return;
    }
    const double q = c.l < 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    const double p = 2 * c.l - q;
    bgr[2] = Clamp(HueToChannel(p, q, c.h + 1.0 / 3) * 255 + 0.5);
    bgr[1] = Clamp(HueToChannel(p, q, c.h) * 255 + 0.5);
    bgr[0] = Clamp(HueToChannel(p, q, c.h - 1.0 / 3) * 255 + 0.5);
}

void TurnHue(const PictureData& p, long hue, long saturation)
{
    const double turn = static_cast<double>(std::clamp(hue, -128L, 128L)) / 256.0;
    const double gain = 1.0 + static_cast<double>(std::clamp(saturation, -255L, 255L)) / 255.0;
    for (long y = 0; y < p.height; ++y) {
        BYTE* px = p.Row(y);
        for (long x = 0; x < p.width; ++x, px += 3) {
            Hsl c = ToHsl(px[2] / 255.0, px[1] / 255.0, px[0] / 255.0);
            c.h += turn;
            c.s = std::clamp(c.s * gain, 0.0, 1.0);
            FromHsl(c, px);
        }
    }
}

struct KernelWeights {
    const long* kernel;
    long size;
    long divisor; // never 0
    long offset;
};

// Whether every sum of the kernel over samples 0..255 stays within 2^30, so that it and a
// rounding bias of the same size fit 32 bits.
bool FitsInt32(const KernelWeights& k)
{
    int64_t reach = 0;
    for (long i = 0; i < k.size * k.size; ++i) {
        const int64_t weight = k.kernel[i];
        if (weight > (int64_t{1} << 40) || weight < -(int64_t{1} << 40))
            return false;
        reach += (weight < 0 ? -weight : weight) * 255;
    }
    return reach <= (int64_t{1} << 30);
}

// The shift of a divisor that is a positive power of two; -1 for any other.
int PowerOfTwoShift(long divisor)
{
    if (divisor <= 0 || (divisor & (divisor - 1)) != 0)
        return -1;
    int shift = 0;
    while ((1L << shift) != divisor)
        ++shift;
    return shift;
}

// The samples of picture row y (from the top) with half pixels repeated at either end.
void PaddedRow(const PictureData& p, long y, long half, std::vector<BYTE>* pRow)
{
    const size_t n = static_cast<size_t>(p.bpp / 8);
    const size_t samples = static_cast<size_t>(p.width) * n;
    const BYTE* src = p.Row(p.height - 1 - std::clamp(y, 0L, p.height - 1));
    BYTE* dst = pRow->data();
    for (long i = 0; i < half; ++i)
        std::memcpy(dst + static_cast<size_t>(i) * n, src, n);
    std::memcpy(dst + static_cast<size_t>(half) * n, src, samples);
    for (long i = 0; i < half; ++i)
        std::memcpy(dst + static_cast<size_t>(half) * n + samples + static_cast<size_t>(i) * n,
                    src + samples - n, n);
}

// A 3 x 3 kernel whose every sum plus rounding bias stays within 16 bits, rounded by a shift.
struct SmallKernel {
    int16_t weights[9];
    int16_t bias;
    int shift;
};

// Whether the kernel takes the 16-bit path; fills *pSmall when it does.
bool MakeSmallKernel(const KernelWeights& k, SmallKernel* pSmall)
{
    const int shift = PowerOfTwoShift(k.divisor);
    if (k.size != 3 || shift < 0 || shift > 14 || k.offset <= -256 || k.offset >= 256)
        return false;
    const long bias = k.offset * k.divisor + k.divisor / 2;
    long reach = bias < 0 ? -bias : bias;
    for (int i = 0; i < 9; ++i) {
        if (k.kernel[i] > 128 || k.kernel[i] < -128)
            return false;
        reach += (k.kernel[i] < 0 ? -k.kernel[i] : k.kernel[i]) * 255;
        pSmall->weights[i] = static_cast<int16_t>(k.kernel[i]);
    }
    pSmall->bias = static_cast<int16_t>(bias);
    pSmall->shift = shift;
    return reach <= INT16_MAX;
}

// One output row of a small kernel from the padded rows above, at and below it (n samples a
// pixel). Every sum is exact in 16 bits, so the loop runs in 16-bit lanes; the wide form is
// picked at load time where the processor has it.
CXIMAGE_WIDE_CLONES void SmallKernelRow(const BYTE* __restrict r0, const BYTE* __restrict r1,
                                        const BYTE* __restrict r2, size_t n, size_t samples,
                                        const SmallKernel& k, BYTE* __restrict dst)
{
    const int16_t w0 = k.weights[0], w1 = k.weights[1], w2 = k.weights[2];
    const int16_t w3 = k.weights[3], w4 = k.weights[4], w5 = k.weights[5];
    const int16_t w6 = k.weights[6], w7 = k.weights[7], w8 = k.weights[8];
    const int16_t bias = k.bias;
    const int shift = k.shift;
    for (size_t s = 0; s < samples; ++s) {
        const int16_t v = static_cast<int16_t>(
            w0 * r0[s] + w1 * r0[s + n] + w2 * r0[s + 2 * n] + w3 * r1[s] + w4 * r1[s + n] +
            w5 * r1[s + 2 * n] + w6 * r2[s] + w7 * r2[s + n] + w8 * r2[s + 2 * n] + bias);
        const int16_t q = static_cast<int16_t>(v >> shift);
        dst[s] = static_cast<BYTE>(q < 0 ? 0 : q > 255 ? 255 : q);
    }
}

// The small kernel over the picture: every source row is padded once, into a ring of three.
void ConvolveSmall(const PictureData& src, const SmallKernel& k, const PictureData& out)
{
    const size_t n = static_cast<size_t>(src.bpp / 8);
    const size_t samples = static_cast<size_t>(src.width) * n;
    std::vector<BYTE> ring[3];
    for (std::vector<BYTE>& row : ring)
        row.resize(samples + 2 * n);
    auto slot = [&](long y) -> std::vector<BYTE>& { return ring[(y + 3) % 3]; };
    PaddedRow(src, -1, 1, &slot(-1));
    PaddedRow(src, 0, 1, &slot(0));
    for (long y = 0; y < src.height; ++y) {
        PaddedRow(src, y + 1, 1, &slot(y + 1));
        SmallKernelRow(slot(y - 1).data(), slot(y).data(), slot(y + 1).data(), n, samples, k,
                       out.Row(out.height - 1 - y));
    }
}

// Every output row sums the kernel's taps over padded source rows (pixels beyond the edge
// repeat the edge pixel), one tap at a time over the whole row, then rounds each sum.
template <typename Sum>
void Convolve(const PictureData& src, const KernelWeights& k, const PictureData& out)
{
    const long half = k.size / 2;
    const size_t n = static_cast<size_t>(src.bpp / 8);
    const size_t samples = static_cast<size_t>(src.width) * n;
    std::vector<BYTE> padded(samples + 2 * static_cast<size_t>(half) * n);
    std::vector<Sum> sums(samples);
    // A power-of-two divisor with a small bias rounds by a shift: floor((sum + bias) / divisor)
    // with bias = offset * divisor + divisor / 2, the same as RoundedSample.
    const int shift = PowerOfTwoShift(k.divisor);
    const bool bShift = std::is_same_v<Sum, int32_t> && shift >= 0 && shift < 20 &&
                        k.offset > -(1L << 10) && k.offset < (1L << 10);
    const Sum bias = bShift ? static_cast<Sum>(k.offset * k.divisor + k.divisor / 2) : Sum{0};
    for (long y = 0; y < src.height; ++y) {
        std::fill(sums.begin(), sums.end(), Sum{0});
        for (long j = -half; j <= half; ++j) {
            PaddedRow(src, y + j, half, &padded);
            for (long i = -half; i <= half; ++i) {
                const Sum weight = static_cast<Sum>(k.kernel[(j + half) * k.size + i + half]);
                if (weight == 0)
                    continue;
                const BYTE* __restrict in = padded.data() + static_cast<size_t>(i + half) * n;
                Sum* __restrict acc = sums.data();
                for (size_t s = 0; s < samples; ++s)
                    acc[s] += weight * in[s];
            }
        }
        BYTE* dst = out.Row(out.height - 1 - y);
        if (bShift) {
            const Sum* __restrict acc = sums.data();
            BYTE* __restrict row = dst;
            for (size_t s = 0; s < samples; ++s) {
                const Sum v = (acc[s] + bias) >> shift;
                row[s] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        } else {
            for (size_t s = 0; s < samples; ++s)
                dst[s] = RoundedSample(sums[s], k.divisor, k.offset);
        }
    }
}
} // namespace

bool CxImage::PromoteTo24()
{
    if (m_data.bpp == 24)
        return true;
    PictureData out;
    if (!platform::cximage::AllocatePicture(m_data.width, m_data.height, 24, &out))
        return Fail("picture too large");
    for (long y = 0; y < m_data.height; ++y) {
        const BYTE* src = m_data.Row(y);
        BYTE* dst = out.Row(y);
        for (long x = 0; x < m_data.width; ++x)
            dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
    }
    Adopt(std::move(out));
    return true;
}

bool CxImage::Negative()
{
    if (!IsValid())
        return Fail("no picture");
    ToneTable t{};
    for (int v = 0; v < 256; ++v)
        t[static_cast<size_t>(v)] = static_cast<BYTE>(255 - v);
    const ToneTable tables[3] = {t, t, t};
    ApplyTables(m_data, tables);
    return Succeed();
}

bool CxImage::Light(long brightness, long contrast)
{
    if (!IsValid())
        return Fail("no picture");
    const double gain = (100.0 + static_cast<double>(std::clamp(contrast, -100L, 100L))) / 100.0;
    const double shift = static_cast<double>(std::clamp(brightness, -255L, 255L));
    ToneTable t{};
    for (int v = 0; v < 256; ++v)
        t[static_cast<size_t>(v)] = Clamp(std::floor((v - 128) * gain + 128 + shift + 0.5));
    const ToneTable tables[3] = {t, t, t};
    ApplyTables(m_data, tables);
    return Succeed();
}

bool CxImage::ShiftRGB(long r, long g, long b)
{
    if (!IsValid())
        return Fail("no picture");
    // Equal shifts keep a grey picture grey; different ones need colour.
    if (m_data.bpp == 8 && !(r == g && g == b) && !PromoteTo24())
        return false;
    const ToneTable tables[3] = {ShiftTable(b), ShiftTable(g), ShiftTable(r)};
    ApplyTables(m_data, tables);
    return Succeed();
}

bool CxImage::Colorize(const CxImage& src, long hue, long saturation, long)
{
    if (!src.IsValid())
        return Fail("no picture");
    PictureData out;
    if (!SameGeometry(src.m_data, &out))
        return Fail("out of memory");
    std::memcpy(out.bits.get(), src.m_data.bits.get(), src.m_data.ImageBytes());
    // Grey has no hue and no saturation to change.
    if (out.bpp == 24 && (hue != 0 || saturation != 0))
        TurnHue(out, hue, saturation);
    Adopt(std::move(out));
    return Succeed();
}

bool CxImage::Filter(const long* kernel, long Ksize, long Kfactor, long Koffset)
{
    if (!IsValid())
        return Fail("no picture");
    if (!kernel || Ksize < 1 || Ksize > kMaxKernelSize || Ksize % 2 == 0)
        return Fail("invalid kernel");
    PictureData out;
    if (!SameGeometry(m_data, &out))
        return Fail("out of memory");
    const KernelWeights weights{kernel, Ksize, Kfactor == 0 ? 1 : Kfactor, Koffset};
    SmallKernel small{};
    if (MakeSmallKernel(weights, &small))
        ConvolveSmall(m_data, small, out);
    else if (FitsInt32(weights))
        Convolve<int32_t>(m_data, weights, out);
    else
        Convolve<int64_t>(m_data, weights, out);
    Adopt(std::move(out));
    return Succeed();
}

bool CxImage::UnsharpMask(float radius, float amount, int threshold)
{
    if (!IsValid())
        return Fail("no picture");
    if (!(radius > 0) || !std::isfinite(amount))
        return Fail("invalid unsharp mask");
    const std::vector<double> blurred =
        GaussianBlur(m_data, GaussianWeights(std::min(radius, kMaxUnsharpRadius)));
    const size_t samples = SamplesPerRow(m_data);
    for (long y = 0; y < m_data.height; ++y) {
        BYTE* row = m_data.Row(y);
        for (size_t i = 0; i < samples; ++i) {
            const double v = row[i];
            const double diff = v - blurred[static_cast<size_t>(y) * samples + i];
            if (std::fabs(diff) >= threshold)
                row[i] = Clamp(std::floor(v + amount * diff + 0.5));
        }
    }
    return Succeed();
}

bool CxImage::fudiao()
{
    if (!IsValid())
        return Fail("no picture");
    PictureData out;
    if (!SameGeometry(m_data, &out))
        return Fail("out of memory");
    const size_t n = static_cast<size_t>(m_data.bpp / 8);
    auto lum = [&](long x, long y) {
        x = std::clamp(x, 0L, m_data.width - 1);
        y = std::clamp(y, 0L, m_data.height - 1);
        return Luminance(m_data.Row(m_data.height - 1 - y) + static_cast<size_t>(x) * n,
                         m_data.bpp);
    };
    // Light falls from the top left: the difference along the diagonal, around mid-grey.
    for (long y = 0; y < m_data.height; ++y) {
        BYTE* dst = out.Row(m_data.height - 1 - y);
        for (long x = 0; x < m_data.width; ++x) {
            const BYTE v = ClampInt(128 + lum(x + 1, y + 1) - lum(x - 1, y - 1));
            std::memset(dst + static_cast<size_t>(x) * n, v, n);
        }
    }
    Adopt(std::move(out));
    return Succeed();
}
