// Matching neighbouring pictures by phase correlation.
#include "SeamRegistration.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace seamkit {
namespace {

// The reduced planes' longer side stays at most this many pixels.
constexpr int kCoarseSide = 384;
// Phase-correlation peaks tried, and how many of the best by correlation are refined.
constexpr int kCandidates = 8;
constexpr int kRefined = 3;
// Peaks closer than this to a stronger one are the same peak.
constexpr int kPeakRadius = 3;

int CoarseFactor(const Plane& plane)
{
    int factor = 1;
    while (std::max(plane.width, plane.height) / factor > kCoarseSide)
        factor *= 2;
    return factor;
}

bool Credible(const Plane& a, int dx, int dy)
{
    const int minWidth = std::max(kMinOverlapPixels, a.width / kMinOverlapShare);
    return dx >= 1 && a.width - dx >= minWidth && 2 * std::abs(dy) <= a.height;
}

cv::Mat MatOf(const Plane& plane, int x, int y, int width, int height)
{
    cv::Mat whole(plane.height, plane.width, CV_32F, const_cast<float*>(plane.values.data()));
    return whole(cv::Rect(x, y, width, height));
}

// The weight of a sample `index` of `length` samples whose outer `fade` samples at each end
// rise along half a cosine; 1 inside, and everywhere for a fade of 0.
float Fade(int index, int length, int fade)
{
    const int edge = std::min(index, length - 1 - index);
    if (edge >= fade)
        return 1.0f;
    return 0.5f - 0.5f * std::cos(static_cast<float>(CV_PI) * (edge + 0.5f) / fade);
}

// The plane less its mean, faded to zero over its top and bottom eighth (and its left and
// right eighth with fadeColumns: a strip whose side edges hold the overlap keeps them), in a
// zeroed block of padded size.
cv::Mat Prepared(const cv::Mat& plane, cv::Size padded, bool fadeColumns)
{
    cv::Mat block = cv::Mat::zeros(padded, CV_32F);
    cv::Mat inner = block(cv::Rect(0, 0, plane.cols, plane.rows));
    cv::subtract(plane, cv::mean(plane), inner);
    const int fadeRows = std::max(1, plane.rows / 8);
    const int fadeCols = fadeColumns ? std::max(1, plane.cols / 8) : 0;
    std::vector<float> columnWeights(static_cast<size_t>(plane.cols));
    for (int x = 0; x < plane.cols; ++x)
        columnWeights[x] = Fade(x, plane.cols, fadeCols);
    for (int y = 0; y < plane.rows; ++y) {
        const float wy = Fade(y, plane.rows, fadeRows);
        float* row = inner.ptr<float>(y);
        for (int x = 0; x < plane.cols; ++x)
            row[x] *= wy * columnWeights[x];
    }
    return block;
}

// The phase-correlation surface of two prepared blocks: its peak lies at (dx, dy), modulo the
// block size, where b(x, y) = a(x + dx, y + dy).
cv::Mat PhaseSurface(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat fa;
    cv::Mat fb;
    cv::dft(a, fa, cv::DFT_COMPLEX_OUTPUT);
    cv::dft(b, fb, cv::DFT_COMPLEX_OUTPUT);
    cv::Mat cross;
    cv::mulSpectrums(fa, fb, cross, 0, true);
    for (int y = 0; y < cross.rows; ++y) {
        cv::Vec2f* row = cross.ptr<cv::Vec2f>(y);
        for (int x = 0; x < cross.cols; ++x) {
            const float magnitude = std::hypot(row[x][0], row[x][1]);
            row[x] = magnitude > 1e-6f ? row[x] / magnitude : cv::Vec2f(0.0f, 0.0f);
        }
    }
    cv::Mat surface;
    cv::idft(cross, surface, cv::DFT_REAL_OUTPUT);
    return surface;
}

int Signed(int index, int size)
{
    return index <= size / 2 ? index : index - size;
}

// The strongest separate peaks of the surface as signed shifts.
std::vector<cv::Point> Peaks(cv::Mat surface, int count)
{
    std::vector<cv::Point> peaks;
    for (int i = 0; i < count; ++i) {
        double best = 0.0;
        cv::Point at;
        cv::minMaxLoc(surface, nullptr, &best, nullptr, &at);
        if (best <= 0.0)
            break;
        peaks.emplace_back(Signed(at.x, surface.cols), Signed(at.y, surface.rows));
        for (int y = at.y - kPeakRadius; y <= at.y + kPeakRadius; ++y)
            for (int x = at.x - kPeakRadius; x <= at.x + kPeakRadius; ++x)
                surface.at<float>((y + surface.rows) % surface.rows,
                                  (x + surface.cols) % surface.cols) = 0.0f;
    }
    return peaks;
}

// Candidate shifts in full-size pixels, best correlation of the reduced planes first. The
// right part of a is matched with the left part of b in strips of the whole, half and a
// quarter of the width: a narrower strip finds a small overlap among less unshared content.
std::vector<Shift> CoarseCandidates(const Plane& a, const Plane& b)
{
    const int factor = CoarseFactor(a);
    const Plane ra = Reduced(a, factor);
    const Plane rb = Reduced(b, factor);
    std::vector<Shift> candidates;
    for (int part = 1; part <= 4; part *= 2) {
        const int strip = ra.width / part;
        if (strip * factor < 2 * kMinOverlapPixels)
            break;
        const cv::Size padded(cv::getOptimalDFTSize(2 * strip),
                              cv::getOptimalDFTSize(2 * ra.height));
        const cv::Mat surface =
            PhaseSurface(Prepared(MatOf(ra, ra.width - strip, 0, strip, ra.height), padded, false),
                         Prepared(MatOf(rb, 0, 0, strip, rb.height), padded, false));
        for (const cv::Point& p : Peaks(surface, kCandidates)) {
            const int dx = p.x + ra.width - strip;
            if (!Credible(a, dx * factor, p.y * factor))
                continue;
            candidates.push_back({dx * factor, p.y * factor, OverlapCorrelation(ra, rb, dx, p.y)});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Shift& l, const Shift& r) { return l.correlation > r.correlation; });
    return candidates;
}

// Phase correlation of the two pictures' shared pixels at the shift: the residual shift found
// near zero is added, and the shift and its neighbours are kept by their correlation.
Shift Refined(const Plane& a, const Plane& b, Shift shift, int reach)
{
    const int width = a.width - shift.dx;
    const int height = a.height - std::abs(shift.dy);
    const int ay = std::max(0, shift.dy);
    const int by = std::max(0, -shift.dy);
    const cv::Size padded(cv::getOptimalDFTSize(width), cv::getOptimalDFTSize(height));
    const cv::Mat surface =
        PhaseSurface(Prepared(MatOf(a, shift.dx, ay, width, height), padded, true),
                     Prepared(MatOf(b, 0, by, width, height), padded, true));
    float best = -1.0f;
    cv::Point residual(0, 0);
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x) {
            const float v = surface.at<float>((y + surface.rows) % surface.rows,
                                              (x + surface.cols) % surface.cols);
            if (v > best) {
                best = v;
                residual = cv::Point(x, y);
            }
        }
    Shift result = shift;
    result.correlation = OverlapCorrelation(a, b, shift.dx, shift.dy);
    const Shift moved{shift.dx + residual.x, shift.dy + residual.y, 0.0};
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            const int dx = moved.dx + x;
            const int dy = moved.dy + y;
            if (!Credible(a, dx, dy))
                continue;
            const double c = OverlapCorrelation(a, b, dx, dy);
            if (c > result.correlation)
                result = Shift{dx, dy, c};
        }
    return result;
}

} // namespace

double OverlapCorrelation(const Plane& a, const Plane& b, int dx, int dy)
{
    const int width = a.width - std::abs(dx);
    const int height = a.height - std::abs(dy);
    if (width <= 0 || height <= 0 || a.width != b.width || a.height != b.height)
        return 0.0;
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (int y = 0; y < height; ++y) {
        const float* ra = a.Row(y + std::max(0, dy)) + std::max(0, dx);
        const float* rb = b.Row(y + std::max(0, -dy)) + std::max(0, -dx);
        for (int x = 0; x < width; ++x) {
            const double va = ra[x];
            const double vb = rb[x];
            sa += va;
            sb += vb;
            saa += va * va;
            sbb += vb * vb;
            sab += va * vb;
        }
    }
    const double n = static_cast<double>(width) * height;
    const double covariance = sab - sa * sb / n;
    const double varianceA = saa - sa * sa / n;
    const double varianceB = sbb - sb * sb / n;
    if (varianceA <= 1e-6 * n || varianceB <= 1e-6 * n)
        return 0.0;
    return covariance / std::sqrt(varianceA * varianceB);
}

bool FindShiftRight(const Plane& a, const Plane& b, Shift* pShift)
{
    if (a.width != b.width || a.height != b.height || a.width < 2 || a.height < 2)
        return false;
    const std::vector<Shift> candidates = CoarseCandidates(a, b);
    const int reach = CoarseFactor(a) + 1;
    Shift best;
    best.correlation = -1.0;
    for (size_t i = 0; i < candidates.size() && i < static_cast<size_t>(kRefined); ++i) {
        const Shift s = Refined(a, b, candidates[i], reach);
        if (s.correlation > best.correlation)
            best = s;
    }
    if (best.correlation < kMinCorrelation || !Credible(a, best.dx, best.dy))
        return false;
    *pShift = best;
    return true;
}

} // namespace seamkit
