// The gamma table applied to the raw frame.
#include "pipeline/GammaTable.h"

#include <algorithm>
#include <cmath>

namespace pixlynx::pipeline {

// Builds and applies gamma correction as a 256-entry byte table. GammaValues gives the gamma
// factor for an index, BuildGammaLut turns a factor into a table by working in base-10 logarithms
// from Log10Table, and ApplyGammaLut maps the frame through it in place. Both constant tables are
// filled once on first use and then shared.
const std::array<double, kGammaIndexCount>& GammaValues()
{
    static const std::array<double, kGammaIndexCount> values = [] {
        std::array<double, kGammaIndexCount> v{};
        for (int i = 1; i <= 16; ++i) {
            v[i] = 1.0 / 3.0 + i / 24.0;
        }
        for (int i = 17; i <= 32; ++i) {
            v[i] = 1.0 + (i - 16) / 8.0;
        }
        v[16] = 1.0; // 1/3 + 16/24 exactly, so that index 16 means no gamma
        v[0] = v[1];
        return v;
    }();
    return values;
}

const std::array<double, 256>& Log10Table()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 1; i < 256; ++i) {
            t[i] = std::log10(static_cast<double>(i));
        }
        return t;
    }();
    return table;
}

void BuildGammaLut(ByteLut& lut, double gamma)
{
    // The power curve 255 x (i / 255)^(1 / gamma) becomes a division in logarithms. With gamma 2,
    // i = 64 gives v of about 2.106, the logarithm of 127.7, so the entry is 128.
    const auto& l = Log10Table();
    const double top = l[255];
    lut[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const double v = std::min(top, std::max(0.0, (l[i] + (gamma - 1.0) * top) / gamma));
        // Bisection over the increasing entries 1..255 for the first one not below v.
        int lo = 1;
        int hi = 255;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (l[mid] < v) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        int j = lo;
        // Takes the lower neighbour when it is strictly nearer in logarithms; a tie keeps the
        // higher one.
        if (j > 1 && v - l[j - 1] < l[j] - v) {
            j = j - 1;
        }
        lut[i] = static_cast<BYTE>(j);
    }
}

void ApplyGammaLut(const ByteLut& lut, BYTE* raw, int width, int height)
{
    if (raw == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t samples = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < samples; ++i) {
        raw[i] = lut[raw[i]];
    }
}

} // namespace pixlynx::pipeline
