// The Canny edge detector: smoothing, gradients, magnitude, non-maximum suppression, histogram
// thresholds and a one-step hysteresis, in that order.
#include "CannyEdgeDetector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A wide form chosen at load time where the processor has it. The thread sanitizer's runtime is
// not ready yet when the loader runs the choosers, so its builds keep the one default form.
#if defined(__SANITIZE_THREAD__)
#define CANNY_WIDE_CLONES
#else
#define CANNY_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#endif

namespace analysis {
namespace {

constexpr unsigned char kNoEdge = 0;
constexpr unsigned char kCandidate = 128;
constexpr unsigned char kEdge = 255;
constexpr int kHistogramBins = 1024;
// Gradients lie in -255..255, so gx^2 + gy^2 is at most 2 * 255^2.
constexpr int kMaxSquaredGradient = 2 * 255 * 255;

struct Picture {
    size_t width;
    size_t height;
    size_t At(size_t x, size_t y) const { return y * width + x; }
};

// The equal weights of the smoothing window and, for every number of taps used near a border,
// the sum of that many weights added one after the other.
struct Window {
    size_t centre = 0;
    double weight = 0.0;
    std::vector<double> usedSums; // usedSums[k]: k weights summed
};

Window MakeWindow(double sigma, const Picture& picture)
{
    Window window;
    const double halfWidth = std::ceil(3.0 * sigma);
    const double widest = static_cast<double>(std::max(picture.width, picture.height));
    window.centre = static_cast<size_t>(std::min(halfWidth, widest));
    const size_t taps = 2 * window.centre + 1;
    // Every tap gets the Gaussian normalisation with an exponent of zero, then all are divided
    // by their sum: a mean filter.
    double raw = std::exp(0.0) / (std::sqrt(6.28318) * sigma);
    // A sigma so small or so large that the normalisation leaves the doubles keeps the equal
    // weights all the same, from a normalisation of 1.
    if (!std::isfinite(raw) || raw <= 0.0)
        raw = 1.0;
    double sum = 0.0;
    for (size_t i = 0; i < taps; ++i)
        sum += raw;
    window.weight = raw / sum;
    window.usedSums.assign(taps + 1, 0.0);
    for (size_t k = 1; k <= taps; ++k)
        window.usedSums[k] = window.usedSums[k - 1] + window.weight;
    return window;
}

// Taps of a window at position p along a line of length n: the first and the count.
void UsedTaps(size_t p, size_t n, size_t centre, size_t* first, size_t* count)
{
    *first = p > centre ? p - centre : 0;
    const size_t last = std::min(p + centre, n - 1);
    *count = last - *first + 1;
}

void SmoothRows(const unsigned char* grey, const Picture& picture, const Window& window,
                std::vector<double>* smoothedRows)
{
    const size_t w = picture.width;
    const size_t c = window.centre;
    for (size_t y = 0; y < picture.height; ++y) {
        const unsigned char* row = grey + picture.At(0, y);
        double* out = smoothedRows->data() + picture.At(0, y);
        std::fill(out, out + w, 0.0);
        // Taps in ascending order for every pixel, each pixel's sum starting at 0.
        for (size_t tap = 0; tap < 2 * c + 1; ++tap) {
            const ptrdiff_t shift = static_cast<ptrdiff_t>(tap) - static_cast<ptrdiff_t>(c);
            const size_t xFirst = shift < 0 ? std::min(w, static_cast<size_t>(-shift)) : 0;
            const size_t xEnd = shift > 0 ? w - std::min(w, static_cast<size_t>(shift)) : w;
            for (size_t x = xFirst; x < xEnd; ++x)
                out[x] += window.weight * row[static_cast<ptrdiff_t>(x) + shift];
        }
        // Away from the ends every pixel used all taps: one divisor for the whole run.
        const size_t innerFirst = std::min(c, w);
        const size_t innerEnd = w > c ? std::max(innerFirst, w - c) : innerFirst;
        const double whole = window.usedSums[2 * c + 1];
        for (size_t x = innerFirst; x < innerEnd; ++x)
            out[x] /= whole;
        for (size_t x = 0; x < w; ++x) {
            if (x == innerFirst)
                x = innerEnd;
            if (x >= w)
                break;
            size_t first = 0;
            size_t count = 0;
            UsedTaps(x, w, c, &first, &count);
            out[x] /= window.usedSums[count];
        }
    }
}

void SmoothColumns(const std::vector<double>& smoothedRows, const Picture& picture,
                   const Window& window, std::vector<unsigned char>* smoothed)
{
    const size_t w = picture.width;
    std::vector<double> sum(w);
    for (size_t y = 0; y < picture.height; ++y) {
        size_t first = 0;
        size_t count = 0;
        UsedTaps(y, picture.height, window.centre, &first, &count);
        std::fill(sum.begin(), sum.end(), 0.0);
        for (size_t r = first; r < first + count; ++r) {
            const double* row = smoothedRows.data() + picture.At(0, r);
            for (size_t x = 0; x < w; ++x)
                sum[x] += window.weight * row[x];
        }
        // Truncated twice: the sum, then its quotient by the weights used.
        const double used = window.usedSums[count];
        unsigned char* out = smoothed->data() + picture.At(0, y);
        for (size_t x = 0; x < w; ++x) {
            const double whole = static_cast<double>(static_cast<int>(sum[x]));
            out[x] = static_cast<unsigned char>(static_cast<int>(whole / used));
        }
    }
}

// Gradients lie in -255..255 and magnitudes in 0..361, so 16 bits hold them all.
struct Gradients {
    std::vector<int16_t> gx;
    std::vector<int16_t> gy;
    std::vector<int16_t> magnitude;
};

// trunc(sqrt(v) + 0.5) for every possible v = gx^2 + gy^2.
const std::vector<int16_t>& MagnitudeTable()
{
    static const std::vector<int16_t> table = [] {
        std::vector<int16_t> values(kMaxSquaredGradient + 1);
        for (int v = 0; v <= kMaxSquaredGradient; ++v)
            values[v] = static_cast<int16_t>(std::sqrt(static_cast<double>(v)) + 0.5);
        return values;
    }();
    return table;
}

void ComputeGradients(const std::vector<unsigned char>& s, const Picture& picture, Gradients* g)
{
    const std::vector<int16_t>& table = MagnitudeTable();
    const size_t w = picture.width;
    const size_t h = picture.height;
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* below = s.data() + picture.At(0, y > 0 ? y - 1 : 0);
        const unsigned char* row = s.data() + picture.At(0, y);
        const unsigned char* above = s.data() + picture.At(0, std::min(y + 1, h - 1));
        int16_t* gx = g->gx.data() + picture.At(0, y);
        int16_t* gy = g->gy.data() + picture.At(0, y);
        int16_t* m = g->magnitude.data() + picture.At(0, y);
        for (size_t x = 0; x < w; ++x)
            gy[x] = above[x] - below[x];
        gx[0] = row[std::min<size_t>(1, w - 1)] - row[0];
        for (size_t x = 1; x + 1 < w; ++x)
            gx[x] = row[x + 1] - row[x - 1];
        if (w > 1)
            gx[w - 1] = row[w - 1] - row[w - 2];
        for (size_t x = 0; x < w; ++x)
            m[x] = table[static_cast<size_t>(gx[x] * gx[x] + gy[x] * gy[x])];
    }
}

// Marks the local maxima of one row, x from 1 to width - 2: a pixel's magnitude against the two
// values interpolated between the neighbours on either side along its gradient. Every neighbour
// is loaded and the ones the gradient points at are selected, so the loop has no branches and is
// vectorised; the interpolation is the same arithmetic, operation for operation.
CANNY_WIDE_CLONES void SuppressRow(const int16_t* __restrict gxRow, const int16_t* __restrict gyRow,
                                   const int16_t* __restrict m, size_t w,
                                   unsigned char* __restrict out)
{
    const int16_t* __restrict up = m - w;
    const int16_t* __restrict down = m + w;
    for (size_t x = 1; x + 1 < w; ++x) {
        const int32_t gx = gxRow[x];
        const int32_t gy = gyRow[x];
        const int32_t upLeft = up[x - 1], upHere = up[x], upRight = up[x + 1];
        const int32_t downLeft = down[x - 1], downHere = down[x], downRight = down[x + 1];
        const int32_t left = m[x - 1], here = m[x], right = m[x + 1];
        const int32_t ax = gx < 0 ? -gx : gx;
        const int32_t ay = gy < 0 ? -gy : gy;
        // gx * gy > 0: both non-zero and of the same sign.
        const bool sameSign = (gx != 0) & (gy != 0) & ((gx ^ gy) >= 0);
        const bool steep = ay > ax;
        const double t = static_cast<double>(steep ? ax : ay) / (steep ? ay : ax);
        const int32_t g2 = steep ? upHere : right;
        const int32_t g4 = steep ? downHere : left;
        const int32_t g1 = steep ? (sameSign ? upLeft : upRight) : (sameSign ? downRight : upRight);
        const int32_t g3 =
            steep ? (sameSign ? downRight : downLeft) : (sameSign ? upLeft : downLeft);
        const double first = t * g1 + (1.0 - t) * g2;
        const double second = t * g3 + (1.0 - t) * g4;
        const bool maximum = (here != 0) & (here >= first) & (here >= second);
        out[x] = maximum ? kCandidate : kNoEdge;
    }
}

void SuppressNonMaxima(const Gradients& g, const Picture& picture, unsigned char* edges)
{
    std::memset(edges, kNoEdge, picture.width * picture.height);
    for (size_t y = 1; y + 1 < picture.height; ++y) {
        const size_t i = picture.At(0, y);
        SuppressRow(g.gx.data() + i, g.gy.data() + i, g.magnitude.data() + i, picture.width,
                    edges + i);
    }
}

struct Thresholds {
    int32_t low;
    int32_t high;
};

Thresholds FindThresholds(const std::vector<int16_t>& magnitude, const unsigned char* edges,
                          size_t count, double ratioLow, double ratioHigh)
{
    std::vector<int64_t> histogram(kHistogramBins, 0);
    int64_t candidates = 0;
    for (size_t i = 0; i < count; ++i) {
        if (edges[i] == kCandidate) {
            ++histogram[static_cast<size_t>(magnitude[i])];
            ++candidates;
        }
    }
    int maxMag = 0;
    for (int k = 1; k < kHistogramBins; ++k) {
        if (histogram[k] != 0)
            maxMag = k;
    }
    const int64_t target = static_cast<int64_t>(static_cast<double>(candidates) * ratioHigh + 0.5);
    int k = 1;
    int64_t running = histogram[1];
    while (k < maxMag - 1 && running < target) {
        ++k;
        running += histogram[k];
    }
    return {static_cast<int32_t>(k * ratioLow + 0.5), k};
}

// One step from each strong candidate: its direct neighbours that are candidates at or above the
// low threshold become edges too, and are not visited as starts afterwards.
void Hysteresis(const std::vector<int16_t>& magnitude, const Picture& picture,
                Thresholds thresholds, unsigned char* edges)
{
    const ptrdiff_t w = static_cast<ptrdiff_t>(picture.width);
    const ptrdiff_t neighbours[8] = {1, w + 1, w, w - 1, -1, -w - 1, -w, -w + 1};
    const size_t count = picture.width * picture.height;
    for (size_t i = 0; i < count; ++i) {
        if (edges[i] != kCandidate || magnitude[i] < thresholds.high)
            continue;
        edges[i] = kEdge;
        // Candidates never lie on the border, so every neighbour is inside the picture.
        for (const ptrdiff_t offset : neighbours) {
            const size_t n = static_cast<size_t>(static_cast<ptrdiff_t>(i) + offset);
            if (edges[n] == kCandidate && magnitude[n] >= thresholds.low)
                edges[n] = kEdge;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (edges[i] != kEdge)
            edges[i] = kNoEdge;
    }
}

} // namespace
} // namespace analysis

void CannyEdgeDetector(const unsigned char* grey, int width, int height, double sigma,
                       double ratioLow, double ratioHigh, unsigned char* edges)
{
    using namespace analysis;
    if (width <= 0 || height <= 0)
        return;
    const Picture picture{static_cast<size_t>(width), static_cast<size_t>(height)};
    const size_t count = picture.width * picture.height;
    if (!(sigma > 0.0) || !std::isfinite(sigma)) {
        std::memset(edges, kNoEdge, count);
        return;
    }
    const Window window = MakeWindow(sigma, picture);
    std::vector<unsigned char> smoothed(count);
    {
        std::vector<double> smoothedRows(count);
        SmoothRows(grey, picture, window, &smoothedRows);
        SmoothColumns(smoothedRows, picture, window, &smoothed);
    }
    Gradients gradients{std::vector<int16_t>(count), std::vector<int16_t>(count),
                        std::vector<int16_t>(count)};
    ComputeGradients(smoothed, picture, &gradients);
    SuppressNonMaxima(gradients, picture, edges);
    const Thresholds thresholds =
        FindThresholds(gradients.magnitude, edges, count, ratioLow, ratioHigh);
    Hysteresis(gradients.magnitude, picture, thresholds, edges);
}
