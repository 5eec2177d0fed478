// The colour-matrix and luma/chroma conversions of 24-bit pictures, done through two-stage lookup
// tables so that no pixel costs a multiplication.
//
// During the luma/chroma stage the three bytes of a pixel hold luma Y, Cr + 128 and Cb + 128 in
// the places of blue, green and red. Tables are immutable once built: a device object publishes a
// rebuilt set as a whole (pipeline/ColorToneState.h), so a frame never sees a half-built table.
#pragma once

#include "win32/types.h"

#include <memory>
#include <vector>

namespace pixlynx::pipeline {

// The colour matrix of a sensor in 256ths and its black offset, as the colour file holds them.
// The third coefficient of each row is implied: Rb = 256 - Rr - Rg, and likewise for G and B.
struct SensorColorParams {
    SHORT m_nRr = 367;
    SHORT m_nRg = -80;
    SHORT m_nGr = -34;
    SHORT m_nGg = 332;
    SHORT m_nBr = 21;
    SHORT m_nBg = -100;
    BYTE m_nBlkOffset = 16;
};

// The nine coefficients of the luma/chroma conversion of the corrected colour, in 256ths.
struct MatrixCoefficients {
    int aR, aG, aB; // luma
    int cR, cG, cB; // Cr
    int bR, bG, bB; // Cb
};

MatrixCoefficients ComputeMatrixCoefficients(const SensorColorParams& params);

// Two-stage tables of three outputs: stage 1 indexed by first x 256 + second input (16-bit
// values 0..767), stage 2 indexed by stage-1 value x 256 + third input (bytes).
struct TwoStageTables {
    std::vector<WORD> stage1[3];
    std::vector<BYTE> stage2[3];
};

// Stage 1 is indexed by green x 256 + red, stage 2 by stage-1 value x 256 + blue; the outputs
// are Y, Cr + 128 and Cb + 128.
struct ColorMatrixTables {
    MatrixCoefficients coefficients;
    TwoStageTables tables;
};

// Builds the matrix tables; null when the tables cannot be allocated.
std::shared_ptr<const ColorMatrixTables> BuildColorMatrixTables(const SensorColorParams& params);

// Replaces every pixel (blue B, green G, red R) by Y, Cr + 128 and Cb + 128 of the corrected
// colour.
void RgbToYccMatrix(const ColorMatrixTables& tables, BYTE* picture, int width, int height);

// The same coefficients applied directly in red, green and blue (corrected red = (Rr R + Rg G +
// Rb B) / 256, and likewise), without the luma/chroma split: outputs red, green, blue.
struct ColorMatrixTablesInt {
    TwoStageTables tables;
};
std::shared_ptr<const ColorMatrixTablesInt>
BuildColorMatrixTablesInt(const SensorColorParams& params);
void ApplyColorMatrixInt(const ColorMatrixTablesInt& tables, BYTE* picture, int width, int height);

// The fixed luma/chroma conversion without a colour matrix, and the conversion back to blue,
// green, red. Built once per process from constants; thread-safe.
void BuildYccTables();
void RgbToYcc(BYTE* picture, int width, int height);
void BuildYccToRgbTables();
void YccToRgb(BYTE* picture, int width, int height);

// The tables of YccToRgb, for kernels that fuse it with the steps before it: red from
// Y x 256 + Cr, blue from Y x 256 + Cb, the green partial P (0..269) from Cb x 256 + Cr and green
// from P x 256 + Y. Built once per process; read-only.
struct YccToRgbView {
    const BYTE* red;
    const BYTE* blue;
    const WORD* greenPartial;
    const BYTE* green;
};
YccToRgbView YccToRgbLookup();

} // namespace pixlynx::pipeline
