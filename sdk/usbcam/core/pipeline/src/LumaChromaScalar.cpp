// The computed luma/chroma stage: its constants, the scalar form and the choice of form.
#include "LumaChromaKernels.h"

#include "pipeline/PixelPaths.h"

#include <algorithm>
#include <limits>

namespace pixlynx::pipeline::detail {
namespace {

// Runs the luma/chroma stage one pixel at a time in integers and decides whether a set of tone
// tables can be computed at all. ComputeLumaChromaConstants derives the constants and checks them
// through the same LumaCurve and ChromaCurve that ConvertPixel uses, so the constants are valid
// only after it has returned true. LumaChromaComputed lets a vector form take the front of the run
// and has the scalar form finish it.
bool FitsInt16(int v)
{
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

int Clamp(int v, int low, int high)
{
    return std::min(high, std::max(low, v));
}

int LumaCurve(const LumaChromaConstants& k, int v)
{
    // With slope 16 and knee 48 the base is 48 - 24 = 24, so v = 20 gives 10 + 24 = 34, while 48
    // and above pass unchanged.
    return v < k.lumaKnee ? Clamp(((v * k.lumaSlope) >> 5) + k.lumaBase, 0, 255) : v;
}

int ChromaCurve(const LumaChromaConstants& k, int v)
{
    // Neutral 128 stays 128 for any slope: (16 + 128 slope) >> 5 is 4 slope, which the base takes
    // away beforehand.
    return Clamp(k.chromaBase + ((16 + v * k.chromaSlope) >> 5), 0, 255);
}

// The green partial of the conversion back (see the file comment of LumaChromaKernels.h).
int GreenPartial(int d, int c)
{
    const int sum = 3455 * d + 7169 * c;
    const int partial = std::max(0, 1350000 + sum) / 10000;
    return sum == kGreenPartialQuirk ? partial - 1 : partial;
}

void ConvertPixel(const LumaChromaConstants& k, BYTE* p, LumaChromaOutput output)
{
    // All three inputs are read before anything is written, because the results go back into the
    // same bytes.
    const int b = p[0];
    const int g = p[1];
    const int r = p[2];
    int v[3];
    for (int o = 0; o < 3; ++o) {
        const int t = Clamp(((128 + g * k.green[o] + r * k.red[o]) >> 8) + 256, 0, 767);
        // For Y the offset removes the whole 256 added above; for Cr and Cb it removes half, which
        // leaves 128 as the neutral value.
        v[o] = Clamp(((b * k.blue[o]) >> 8) + t - kStageOffset[o], 0, 255);
    }
    const int y = LumaCurve(k, v[0]);
    const int cr = ChromaCurve(k, v[1]);
    const int cb = ChromaCurve(k, v[2]);
    if (output == LumaChromaOutput::Ycc) {
        p[0] = static_cast<BYTE>(y);
        p[1] = static_cast<BYTE>(cr);
        p[2] = static_cast<BYTE>(cb);
        return;
    }
    const int c = cr - 128;
    const int d = cb - 128;
    p[0] = static_cast<BYTE>(Clamp(y + 2 * d + ((d * -14483) >> 16), 0, 255));
    p[1] = static_cast<BYTE>(Clamp(y + 135 - GreenPartial(d, c), 0, 255));
    p[2] = static_cast<BYTE>(Clamp(y + c + ((c * 26706) >> 16), 0, 255));
}

} // namespace

// Writes *out only on success; after false the caller's constants are unchanged.
bool ComputeLumaChromaConstants(const ToneTables& tables, LumaChromaConstants* out)
{
    if (!tables.matrix || tables.lumaShape.slope == 0 || tables.chromaSaturation == 0) {
        return false;
    }
    const MatrixCoefficients& m = tables.matrix->coefficients;
    // Columns follow the output order Y, Cr, Cb, hence a, c, b.
    const int weights[3][3] = {{m.aG, m.cG, m.bG}, {m.aR, m.cR, m.bR}, {m.aB, m.cB, m.bB}};
    LumaChromaConstants k{};
    for (int o = 0; o < 3; ++o) {
        // The vector forms take twice the blue weight as a 16-bit factor.
        if (!FitsInt16(weights[0][o]) || !FitsInt16(weights[1][o]) ||
            !FitsInt16(2 * weights[2][o])) {
            return false;
        }
        k.green[o] = static_cast<int16_t>(weights[0][o]);
        k.red[o] = static_cast<int16_t>(weights[1][o]);
        k.blue[o] = static_cast<int16_t>(weights[2][o]);
    }
    // The shapes as BuildLumaCurve and BuildChromaCurve read them.
    const int slope = std::clamp(tables.lumaShape.slope, 16, 63);
    const int knee = tables.lumaShape.knee + 32;
    const int chroma = tables.chromaSaturation > 15 ? 56 : 2 * tables.chromaSaturation + 24;
    k.lumaSlope = static_cast<int16_t>(slope);
    k.lumaKnee = static_cast<int16_t>(knee);
    k.lumaBase = static_cast<int16_t>(knee - ((slope * knee) >> 5));
    k.chromaSlope = static_cast<int16_t>(chroma);
    k.chromaBase = static_cast<int16_t>(128 - 4 * chroma);
    // Compares all 256 entries, so a table that differs from its recorded shape in one byte is
    // refused.
    for (int v = 0; v < 256; ++v) {
        if (LumaCurve(k, v) != tables.lumaCurve[v] || ChromaCurve(k, v) != tables.chromaCurve[v]) {
            return false;
        }
    }
    *out = k;
    return true;
}

void LumaChromaScalar(const LumaChromaConstants& k, BYTE* pixels, size_t count,
                      LumaChromaOutput output)
{
    for (size_t i = 0; i < count; ++i) {
        ConvertPixel(k, pixels + i * 3, output);
    }
}

void LumaChromaComputed(const LumaChromaConstants& k, BYTE* pixels, size_t count,
                        LumaChromaOutput output)
{
    size_t done = 0;
    if (UseAvx2()) {
        done = LumaChromaAvx2(k, pixels, count, output);
    } else if (UseSse2()) {
        done = LumaChromaSse2(k, pixels, count, output);
    }
    // Finishes what the vector form left: of 100 pixels it converts 96 and this call the last 4.
    // With no vector form done is 0 and the whole run is scalar.
    LumaChromaScalar(k, pixels + done * 3, count - done, output);
}

} // namespace pixlynx::pipeline::detail
