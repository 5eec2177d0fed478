// The colour-matrix and luma/chroma conversions through two-stage lookup tables.
#include "pipeline/ColorMatrixTables.h"

#include <algorithm>
#include <array>
#include <new>

namespace pixlynx::pipeline {
namespace {

// Converts packed pictures, three bytes per pixel, in place between blue, green, red and
// luma/chroma, with table lookups instead of per-pixel multiplications. Sensor parameters become
// weights, which BuildTwoStage spreads over one table indexed by green and red and a second
// indexed by that result and blue; ApplyTwoStage then walks the picture. A fixed conversion and
// its inverse use constant tables built on first use. The matrix builders return shared, read-only
// tables, or null when the table memory cannot be had. Luma/chroma pixels are stored as Y, Cr, Cb.
int RoundCoefficient(double v)
{
    return static_cast<int>(v + 0.5); // adding 0.5, then truncating toward zero
}

int FloorDiv256(int v)
{
    return v >> 8; // arithmetic shift: floor for negative values too
}

// Coefficients of the three outputs for red, green and blue, and the stage-2 offset of each.
struct OutputWeights {
    int red[3];
    int green[3];
    int blue[3];
    int offset[3];
};

// Splits the weighted sum of red, green and blue over two lookups, since a single table over three
// bytes would need 16 million entries per output. The resize calls can throw std::bad_alloc, which
// the callers turn into null.
void BuildTwoStage(TwoStageTables& t, const OutputWeights& w)
{
    for (int o = 0; o < 3; ++o) {
        t.stage1[o].resize(65536);
        t.stage2[o].resize(768 * 256);
        for (int g = 0; g < 256; ++g) {
            for (int r = 0; r < 256; ++r) {
                // Adding 256 lets a negative partial sum be stored in an unsigned index, and the
                // clamp keeps it below the 768 rows of stage 2. With weights 150 and 77, white
                // gives (128 + 38250 + 19635) >> 8 = 226, stored as 482.
                const int v = FloorDiv256(128 + g * w.green[o] + r * w.red[o]) + 256;
                t.stage1[o][g * 256 + r] = static_cast<WORD>(std::clamp(v, 0, 767));
            }
        }
        for (int s = 0; s < 768; ++s) {
            for (int b = 0; b < 256; ++b) {
                // An offset of 256 removes the stage-1 bias; 128 removes half of it and leaves
                // chroma centred on 128. The white pixel above, with blue weight 29, ends as 28 +
                // 482 - 256 = 254.
                const int v = FloorDiv256(b * w.blue[o]) + s - w.offset[o];
                t.stage2[o][s * 256 + b] = static_cast<BYTE>(std::clamp(v, 0, 255));
            }
        }
    }
}

void ApplyTwoStage(const TwoStageTables& t, BYTE* picture, int width, int height)
{
    if (picture == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t pixels = static_cast<size_t>(width) * height;
    const WORD* s1[3] = {t.stage1[0].data(), t.stage1[1].data(), t.stage1[2].data()};
    const BYTE* s2[3] = {t.stage2[0].data(), t.stage2[1].data(), t.stage2[2].data()};
    for (size_t i = 0; i < pixels; ++i) {
        BYTE* p = picture + i * 3;
        // The inputs are read before the first write, because the outputs overwrite the same
        // bytes.
        const int b = p[0];
        const int gr = p[1] * 256 + p[2];
        p[0] = s2[0][s1[0][gr] * 256 + b];
        p[1] = s2[1][s1[1][gr] * 256 + b];
        p[2] = s2[2][s1[2][gr] * 256 + b];
    }
}

BYTE Clamp8(int v)
{
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// The fixed luma/chroma tables: Y from (green, red) then blue, Cr from (green, red) then blue,
// Cb from (green, blue) then red.
struct FixedYccTables {
    FixedYccTables()
    {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                const size_t i = static_cast<size_t>(a) * 256 + b;
                // a: green, b: red or blue
                y1[i] = Clamp8((128 + 77 * b + 150 * a) >> 8);
                // The two parts are rounded separately. For white, cr1 holds 128 + (5483 >> 8) =
                // 149 and cr2 takes off 21, which gives the neutral 128.
                cr1[i] = Clamp8(128 + ((128 + 128 * b - 107 * a) >> 8));
                cb1[i] = Clamp8(128 + ((128 + 128 * b - 85 * a) >> 8));
                // a: stage-1 value, b: the third input
                y2[i] = Clamp8(a + ((128 + 29 * b) >> 8));
                cr2[i] = Clamp8(a + FloorDiv256(128 - 21 * b));
                cb2[i] = Clamp8(a + FloorDiv256(128 - 43 * b));
            }
        }
    }
    std::array<BYTE, 65536> y1, cr1, cb1, y2, cr2, cb2;
};

const FixedYccTables& FixedYcc()
{
    // Trivially destructible, so the tables live in the library's own storage and go with it.
    static const FixedYccTables tables;
    return tables;
}

// Luma/chroma back to blue, green, red: red from (Y, Cr), blue from (Y, Cb), the green partial P
// from (Cb, Cr) and green from (P, Y).
struct YccToRgbTables {
    YccToRgbTables()
    {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                const size_t i = static_cast<size_t>(a) * 256 + b;
                red[i] = Clamp8(static_cast<int>(a + 1.4075 * (b - 128)));
                blue[i] = Clamp8(static_cast<int>(a + 1.779 * (b - 128)));
                // Over all byte pairs the sum runs from about -0.99 to 269.92, which truncates to
                // 0 to 269, hence the 270 rows of green. Neutral chroma gives 135, which the green
                // table cancels, so green then equals Y.
                const int p = static_cast<int>(135 + 0.3455 * (a - 128) + 0.7169 * (b - 128));
                greenPartial[i] = static_cast<WORD>(std::clamp(p, 0, 269));
            }
        }
        for (int p = 0; p < 270; ++p) {
            for (int y = 0; y < 256; ++y) {
                green[static_cast<size_t>(p) * 256 + y] = Clamp8(y + 135 - p);
            }
        }
    }
    std::array<BYTE, 65536> red, blue;
    std::array<WORD, 65536> greenPartial;
    std::array<BYTE, 270 * 256> green;
};

const YccToRgbTables& YccToRgbTable()
{
    static const YccToRgbTables tables;
    return tables;
}

} // namespace

// Multiplies the luma/chroma weights by the sensor's 3x3 matrix in units of 1/256, so one table
// pass does both. The blue column is derived to make each row sum to 256, which keeps greys
// neutral. If rr, gg and bb are 256 and the rest 0, aR is 76.544, rounded to 77.
MatrixCoefficients ComputeMatrixCoefficients(const SensorColorParams& p)
{
    const double rr = p.m_nRr, rg = p.m_nRg, rb = 256 - p.m_nRr - p.m_nRg;
    const double gr = p.m_nGr, gg = p.m_nGg, gb = 256 - p.m_nGr - p.m_nGg;
    const double br = p.m_nBr, bg = p.m_nBg, bb = 256 - p.m_nBr - p.m_nBg;
    MatrixCoefficients c;
    c.aR = RoundCoefficient(0.299 * rr + 0.587 * gr + 0.114 * br);
    c.aG = RoundCoefficient(0.299 * rg + 0.587 * gg + 0.114 * bg);
    c.aB = RoundCoefficient(0.299 * rb + 0.587 * gb + 0.114 * bb);
    c.cR = RoundCoefficient(0.5 * rr - 0.419 * gr - 0.081 * br);
    c.cG = RoundCoefficient(0.5 * rg - 0.419 * gg - 0.081 * bg);
    c.cB = RoundCoefficient(0.5 * rb - 0.419 * gb - 0.081 * bb);
    c.bR = RoundCoefficient(0.5 * br - 0.331 * gr - 0.169 * rr);
    c.bG = RoundCoefficient(0.5 * bg - 0.331 * gg - 0.169 * rg);
    c.bB = RoundCoefficient(0.5 * bb - 0.331 * gb - 0.169 * rb);
    return c;
}

std::shared_ptr<const ColorMatrixTables> BuildColorMatrixTables(const SensorColorParams& params)
{
    auto tables = std::shared_ptr<ColorMatrixTables>(new (std::nothrow) ColorMatrixTables());
    if (!tables) {
        return nullptr;
    }
    const MatrixCoefficients c = ComputeMatrixCoefficients(params);
    tables->coefficients = c;
    const OutputWeights w{
        {c.aR, c.cR, c.bR}, {c.aG, c.cG, c.bG}, {c.aB, c.cB, c.bB}, {256, 128, 128}};
    try {
        BuildTwoStage(tables->tables, w);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return tables;
}

void RgbToYccMatrix(const ColorMatrixTables& tables, BYTE* picture, int width, int height)
{
    ApplyTwoStage(tables.tables, picture, width, height);
}

// Applies the sensor matrix without going to luma/chroma: its rows serve directly as weights, and
// the offsets are all 256 because no output is centred on 128.
std::shared_ptr<const ColorMatrixTablesInt> BuildColorMatrixTablesInt(const SensorColorParams& p)
{
    auto tables = std::shared_ptr<ColorMatrixTablesInt>(new (std::nothrow) ColorMatrixTablesInt());
    if (!tables) {
        return nullptr;
    }
    const int rb = 256 - p.m_nRr - p.m_nRg;
    const int gb = 256 - p.m_nGr - p.m_nGg;
    const int bb = 256 - p.m_nBr - p.m_nBg;
    // Outputs in picture order: blue, green, red.
    const OutputWeights w{
        {p.m_nBr, p.m_nGr, p.m_nRr}, {p.m_nBg, p.m_nGg, p.m_nRg}, {bb, gb, rb}, {256, 256, 256}};
    try {
        BuildTwoStage(tables->tables, w);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return tables;
}

void ApplyColorMatrixInt(const ColorMatrixTablesInt& tables, BYTE* picture, int width, int height)
{
    ApplyTwoStage(tables.tables, picture, width, height);
}

// Builds the tables ahead of time, so that the first RgbToYcc call does not have to. Concurrent
// first callers wait until the local static is complete.
void BuildYccTables()
{
    FixedYcc();
}

void RgbToYcc(BYTE* picture, int width, int height)
{
    if (picture == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const FixedYccTables& t = FixedYcc();
    const size_t pixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixels; ++i) {
        BYTE* p = picture + i * 3;
        const int b = p[0];
        const int g = p[1];
        const int r = p[2];
        p[0] = t.y2[t.y1[g * 256 + r] * 256 + b];
        p[1] = t.cr2[t.cr1[g * 256 + r] * 256 + b];
        p[2] = t.cb2[t.cb1[g * 256 + b] * 256 + r];
    }
}

void BuildYccToRgbTables()
{
    YccToRgbTable();
}

void YccToRgb(BYTE* picture, int width, int height)
{
    if (picture == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const YccToRgbTables& t = YccToRgbTable();
    const size_t pixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixels; ++i) {
        BYTE* p = picture + i * 3;
        const int y = p[0];
        const int cr = p[1];
        const int cb = p[2];
        p[0] = t.blue[y * 256 + cb];
        p[1] = t.green[t.greenPartial[cb * 256 + cr] * 256 + y];
        p[2] = t.red[y * 256 + cr];
    }
}

// The pointers refer to static tables, so the caller must not free them. Index red by Y * 256 +
// Cr, blue by Y * 256 + Cb, the partial by Cb * 256 + Cr and green by partial * 256 + Y.
YccToRgbView YccToRgbLookup()
{
    const YccToRgbTables& t = YccToRgbTable();
    return {t.red.data(), t.blue.data(), t.greenPartial.data(), t.green.data()};
}

} // namespace pixlynx::pipeline
