// Bayer-domain corrections on the raw frame.
#include "pipeline/BayerCorrections.h"

#include "pipeline/BayerSteps.h"

#include <algorithm>
#include <cstdlib>

namespace pixlynx::pipeline {
namespace {

// Corrects a raw Bayer frame in place, one byte per sample, working on 2x2 cells. The numbered
// tone and pixel functions pick a row of an offset table and share one worker each, while gains
// and sharpening take a CellSites that says which corner holds which colour. The settings switch
// the crosstalk and HDR work on and carry the tone curve, which their constructor fills so that a
// lookup is defined from the start. Nothing is buffered between calls, so each step works on what
// the previous one left in the frame.
struct Offset {
    int dx;
    int dy;
};

// Does no bounds check: callers keep x + 1 and y + 1 inside the frame. The row is widened before
// the multiplication so that the index is not computed in int.
BYTE& At(BYTE* raw, int width, int x, int y, Offset o)
{
    return raw[static_cast<ptrdiff_t>(y + o.dy) * width + x + o.dx];
}

int Clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

// The sample positions of one tone variant's cell.
struct ToneLayout {
    Offset g1;
    Offset g2;
    Offset x;
    Offset y;
};

// Variants 0 and 2 have the greens at top right and bottom left, variants 1 and 3 at top left and
// bottom right. Within each pair only the places of x and y are exchanged.
constexpr ToneLayout kToneLayouts[4] = {
    {{1, 0}, {0, 1}, {0, 0}, {1, 1}},
    {{0, 0}, {1, 1}, {1, 0}, {0, 1}},
    {{1, 0}, {0, 1}, {1, 1}, {0, 0}},
    {{0, 0}, {1, 1}, {0, 1}, {1, 0}},
};

// The order matters: y is raised by its distance to the original x, then x by its distance to the
// new y. With greens 100, x 150 and y 80, g falls to 65, x rises to 160, y to 93 and x finally to
// 193. Both greens leave with the same value.
void CrosstalkCell(BYTE& g1, BYTE& g2, BYTE& xs, BYTE& ys)
{
    int g = (g1 + g2) >> 1;
    int x = xs;
    int y = ys;
    if (g < x) {
        g = std::max(0, g + (g - x) * 7 / 10);
    }
    const int x0 = x;
    x = std::min(255, x + std::max(0, x - g) / 8);
    y = std::min(255, y + std::abs(y - x0) * 3 / 16);
    x = std::min(255, x + std::max(0, x - y) / 2);
    g1 = static_cast<BYTE>(g);
    g2 = static_cast<BYTE>(g);
    xs = static_cast<BYTE>(x);
    ys = static_cast<BYTE>(y);
}

void CorrectBayerTone(int variant, BYTE* raw, int width, int height, const BayerSettings& settings)
{
    // Both switches are read once, so a change during the loop cannot split a frame between two
    // modes.
    const bool crosstalk = settings.m_bCrosstalkFix.load() != 0;
    const bool hdr = settings.m_bHDR.load() != 0;
    if (raw == nullptr || (!crosstalk && !hdr)) {
        return;
    }
    const ToneLayout& l = kToneLayouts[variant];
    // Leaves at least two rows untouched at the top and the bottom: with height 8 only rows 2 to 5
    // are corrected.
    for (int y = 2; y + 1 < height - 2; y += 2) {
        for (int x = 0; x + 1 < width; x += 2) {
            BYTE& g1 = At(raw, width, x, y, l.g1);
            BYTE& g2 = At(raw, width, x, y, l.g2);
            BYTE& xs = At(raw, width, x, y, l.x);
            BYTE& ys = At(raw, width, x, y, l.y);
            if (crosstalk) {
                CrosstalkCell(g1, g2, xs, ys);
            }
            // Runs after the crosstalk step, so the curve sees corrected samples. A byte index
            // reaches only the first 256 entries of the curve.
            if (hdr) {
                for (BYTE* s : {&g1, &g2, &xs, &ys}) {
                    *s = static_cast<BYTE>(settings.m_ToneCurve[*s] & 0xFF);
                }
            }
        }
    }
}

// Damped sample and its diagonal partner of each damping variant.
constexpr Offset kDamped[4][2] = {
    {{1, 0}, {0, 1}},
    {{1, 1}, {0, 0}},
    {{0, 1}, {1, 0}},
    {{0, 0}, {1, 1}},
};

void CorrectBayerPixels(int variant, BYTE* raw, int width, int height,
                        const BayerSettings& settings)
{
    if (raw == nullptr || settings.m_bCrosstalkFix.load() == 0) {
        return;
    }
    for (int y = 0; y + 1 < height; y += 2) {
        for (int x = 0; x + 1 < width; x += 2) {
            BYTE& v = At(raw, width, x, y, kDamped[variant][0]);
            const int p = At(raw, width, x, y, kDamped[variant][1]);
            // Damps v only when it exceeds about 1.31 times its partner, and then moves it 9/16 of
            // the way. With p 100 and v 200 the limit is 131, so v becomes 200 - 56 = 144.
            if (((p * 21) >> 4) < v) {
                v = static_cast<BYTE>(v + (p - v) * 9 / 16);
            }
        }
    }
}

// Expects x >= y, so the result never falls below x. With x 100, y 60 and strength 5 the gain is
// 20000 / 1024 = 19, giving 119.
int Boost(int x, int y, int strength)
{
    return std::min(255, x + (x - y) * x * strength / 1024);
}

// The damped follower of a boosted sample: f + (lead' - lead)(f - low) / (K + f - low).
int Follow(int f, int lift, int low, int damping)
{
    // Needs f >= low and a positive damping, or the divisor could be zero when f equals low. With
    // f 60, lift 19, low 40 and damping 85 the rise is 380 / 105 = 3.
    return std::min(255, f + lift * (f - low) / (damping + f - low));
}

// The offset of a cell corner from the cell's top-left sample.
ptrdiff_t CornerOffset(int corner, int width)
{
    // Bit 1 of the corner is the row and bit 0 the column, so corner 3 at width 640 is offset 641.
    return (corner >> 1) * static_cast<ptrdiff_t>(width) + (corner & 1);
}

void AdaptiveCell(BYTE* cell, int width, int s, int k, const CellSites& sites)
{
    BYTE& rs = cell[CornerOffset(sites.red, width)];
    BYTE& g1 = cell[CornerOffset(sites.green1, width)];
    BYTE& g2 = cell[CornerOffset(sites.green2, width)];
    BYTE& bs = cell[CornerOffset(sites.blue, width)];
    int r = rs;
    int g = (g1 + g2) >> 1;
    int b = bs;
    BoostColours(r, g, b, s, k);
    rs = static_cast<BYTE>(r);
    g1 = static_cast<BYTE>(g);
    g2 = static_cast<BYTE>(g);
    bs = static_cast<BYTE>(b);
}

} // namespace

// Sorts the three values by case: the largest is boosted by its lead over the middle one, the
// middle one follows, and the smallest stays. The follower gets the lift left after clamping to
// 255, so it must be computed before the leader is overwritten. Equal values come out unchanged.
void BoostColours(int& r, int& g, int& b, int s, int k)
{
    if (r >= g && g >= b) {
        const int lead = Boost(r, g, s);
        g = Follow(g, lead - r, b, k);
        r = lead;
    } else if (r >= b && b >= g) {
        const int lead = Boost(r, b, s);
        b = Follow(b, lead - r, g, k);
        r = lead;
    } else if (g >= r && r >= b) {
        const int lead = Boost(g, r, s);
        r = Follow(r, lead - g, b, k);
        g = lead;
    } else if (g >= b && b >= r) {
        const int lead = Boost(g, b, s);
        b = Follow(b, lead - g, r, k);
        g = lead;
    } else if (b >= g && g >= r) {
        // Scaled by the boost of blue like every other case (not by the difference B - G).
        const int lead = Boost(b, g, s);
        g = Follow(g, lead - b, r, k);
        b = lead;
    } else {
        const int lead = Boost(b, r, s);
        r = Follow(r, lead - b, g, k);
        b = lead;
    }
}

BayerGainTables::BayerGainTables()
{
    for (int i = 0; i < 256; ++i) {
        red[i] = green[i] = blue[i] = static_cast<BYTE>(i);
    }
}

BayerSettings::BayerSettings()
{
    BuildToneCurve0(*this);
}

void ApplyBayerGains(int width, int height, BYTE* raw, const BayerGainTables& gains)
{
    ApplyBayerGains(width, height, raw, gains, kBaseCellSites);
}

void ApplyBayerGains(int width, int height, BYTE* raw, const BayerGainTables& gains,
                     const CellSites& sites)
{
    if (raw == nullptr) {
        return;
    }
    // The table of each corner.
    const std::array<BYTE, 256>* corners[4];
    // The four sites must be four different corners, because an entry left unassigned would be an
    // uninitialised pointer.
    corners[sites.red] = &gains.red;
    corners[sites.green1] = &gains.green;
    corners[sites.green2] = &gains.green;
    corners[sites.blue] = &gains.blue;
    for (int y = 0; y < height; ++y) {
        BYTE* row = raw + static_cast<ptrdiff_t>(y) * width;
        const auto& even = *corners[(y & 1) * 2];
        const auto& odd = *corners[(y & 1) * 2 + 1];
        int x = 0;
        for (; x + 1 < width; x += 2) {
            row[x] = even[row[x]];
            row[x + 1] = odd[row[x + 1]];
        }
        // An odd width leaves one last sample, which sits in an even column and takes that table.
        if (x < width) {
            row[x] = even[row[x]];
        }
    }
}

void ApplyBayerFilter(int width, int height, BYTE* raw, BYTE* /*output*/, int /*contrast*/,
                      int kind, BayerSettings& settings, const BayerSteps* steps)
{
    // Any other kind leaves the frame as it is.
    if (kind == 1) {
        StepsOr(steps).sharpen(width, height, raw);
    } else if (kind == 2) {
        StepsOr(steps).sharpenAdaptive(width, height, raw, settings);
    }
}

void SharpenBayer(int width, int height, BYTE* raw)
{
    SharpenBayer(width, height, raw, kBaseCellSites);
}

void SharpenBayer(int width, int height, BYTE* raw, const CellSites& sites)
{
    if (raw == nullptr || height < 2) {
        return;
    }
    const ptrdiff_t r = CornerOffset(sites.red, width);
    const ptrdiff_t b = CornerOffset(sites.blue, width);
    const ptrdiff_t g1 = CornerOffset(sites.green1, width);
    const ptrdiff_t g2 = CornerOffset(sites.green2, width);
    for (int y = 0; y + 1 < height; y += 2) {
        BYTE* cell = raw + static_cast<ptrdiff_t>(y) * width;
        for (int x = 0; x + 1 < width; x += 2, cell += 2) {
            const int rb = cell[r] + cell[b];
            // Pushes each green away from the mean of red and blue by their difference. With green
            // 120, red 100 and blue 80 it becomes 120 + 60 / 2 = 150, while a flat cell stays
            // unchanged.
            cell[g1] = static_cast<BYTE>(Clamp255(cell[g1] + (2 * cell[g1] - rb) / 2));
            cell[g2] = static_cast<BYTE>(Clamp255(cell[g2] + (2 * cell[g2] - rb) / 2));
        }
    }
}

void SharpenBayerAdaptive(int width, int height, BYTE* raw, BayerSettings& settings)
{
    SharpenBayerAdaptive(width, height, raw, settings, kBaseCellSites);
}

void SharpenBayerAdaptive(int width, int height, BYTE* raw, BayerSettings& settings,
                          const CellSites& sites)
{
    // Set before the null check, so the settings change even when there is no frame.
    settings.m_nAdaptiveStrength = 5;
    settings.m_nAdaptiveDamping = 85;
    if (raw == nullptr) {
        return;
    }
    // The shift rounds down, so a height of 4 gives no rows, where a division would give one.
    // Height 480 gives 238 cell rows, the last starting at row 476, which leaves two rows free at
    // each edge.
    const int rows = ((height - 5) >> 1) + 1;
    const int columns = ((width - 5) >> 1) + 1;
    for (int k = 0; k < rows; ++k) {
        for (int i = 0; i < columns; ++i) {
            BYTE* cell = raw + static_cast<ptrdiff_t>(2 + 2 * k) * width + 2 + 2 * i;
            AdaptiveCell(cell, width, settings.m_nAdaptiveStrength, settings.m_nAdaptiveDamping,
                         sites);
        }
    }
}

// The segments meet without a step back: 79 maps to 109 and 80 to 110, 249 to 243 and 250 to 245.
// Both ends are kept, 0 at 0 and 255 at 255.
void BuildToneCurve0(BayerSettings& settings)
{
    for (int i = 0; i < 256; ++i) {
        int v;
        if (i < 40) {
            v = 7 * i / 4;
        } else if (i < 80) {
            v = i + 30;
        } else if (i < 120) {
            v = (35 * i - 2800) / 40 + 110;
        } else if (i < 160) {
            v = (30 * i - 3600) / 40 + 145;
        } else if (i < 200) {
            v = (25 * i - 4000) / 40 + 175;
        } else if (i < 230) {
            v = (20 * i - 4000) / 40 + 200;
        } else if (i < 250) {
            v = (30 * i - 6900) / 20 + 215;
        } else {
            v = 2 * i - 255;
        }
        settings.m_ToneCurve[i] = settings.m_ToneCurve[256 + i] = settings.m_ToneCurve[512 + i] = v;
    }
}

void CorrectBayerTone0(BYTE* raw, int width, int height, const BayerSettings& settings)
{
    CorrectBayerTone(0, raw, width, height, settings);
}

void CorrectBayerTone1(BYTE* raw, int width, int height, const BayerSettings& settings)
{
    CorrectBayerTone(1, raw, width, height, settings);
}

void CorrectBayerTone2(BYTE* raw, int width, int height, const BayerSettings& settings)
{
    CorrectBayerTone(2, raw, width, height, settings);
}

void CorrectBayerTone3(BYTE* raw, int width, int height, const BayerSettings& settings)
{
    CorrectBayerTone(3, raw, width, height, settings);
}

void CorrectBayerPixels0(BYTE* raw, int width, int height, const BayerSettings& settings)
{
    CorrectBayerPixels(0, raw, width, height, settings);
}

void CorrectBayerPixels1(BYTE* raw, int width, int height, const BayerSettings& settings)
{
    CorrectBayerPixels(1, raw, width, height, settings);
}

void CorrectBayerPixels2(BYTE* raw, int width, int height, const BayerSettings& settings)
{
    CorrectBayerPixels(2, raw, width, height, settings);
}

void CorrectBayerPixels3(BYTE* raw, int width, int height, const BayerSettings& settings)
{
    CorrectBayerPixels(3, raw, width, height, settings);
}

} // namespace pixlynx::pipeline
