// The YUV 4:2:2 frames of the YUV camera: rows of width x 2 bytes, each pair of pixels in four
// bytes Y0, Cr, Y1, Cb. Their conversion into the 24-bit output picture (blue, green, red), the
// repair of the frame's broken lines, the chroma white-balance step and the mark that the
// camera's exposure and white-balance steps draw into the frame.
#pragma once

#include "pipeline/BayerSteps.h"

#include "win32/types.h"

#include <cstddef>

namespace pixlynx::models {

inline constexpr int kYuvBytesPerPixel = 2;

// One pixel of byte values in integer arithmetic: out[0..2] := blue, green, red, each limited to
// 0..255 (Y' = (37 Y - 592) / 32; blue Y' + (129 Cb - 16512) / 64; green Y' + (3200 - 25 Cb) / 64
// + (1664 - 13 Cr) / 16; red Y' + (51 Cr - 6528) / 32; divisions toward zero).
void YuvToBgr(int y, int cr, int cb, BYTE* out);

// In every row the last byte (the Cb of the last pair) takes the Cb of the pair before it, and
// rows 0 and 1 become copies of row 2. Frames narrower than 4 pixels keep their rows' last byte,
// frames lower than 3 rows keep their first rows.
void RepairYuvFrame(BYTE* yuv, int width, int height);

// Converts a repaired frame into bgr (width x height x 3 bytes) by flip mode: 0 rows reversed
// (the bottom-up picture of the frame), 1 rows reversed and mirrored, 2 rows in order, 3 rows in
// order and mirrored, 4 turned clockwise, 5 counter-clockwise (width and height swap for the
// caller). The first pixel of a pair takes its own Cr and Cb, the second its own Cb and the Cr of
// the next pair (its own for a row's last pair). False, and nothing written, for a null buffer,
// a non-positive or odd width, a non-positive height or another flip mode.
bool ConvertYuvToBgr(const BYTE* yuv, int& width, int& height, BYTE* bgr, int flipMode);

// Adds 50 (wrapping) to the 50 chroma bytes at row positions 2 x width - 199, ..., 2 x width - 101
// (every second byte) of rows 50 to 99: the mark the camera's steps show in the live picture. It
// needs a frame of at least 100 x 100 pixels; smaller frames keep their bytes.
void DrawYuvMark(BYTE* yuv, int width, int height);

// 10 x the mean of the first luma of every pair whose first pixel lies in columns x0 to x1 - 1 of
// rows y0 to y1 - 1 (clipped to the frame), truncated: the brightness in tenths that the
// camera's exposure steps measure. 0 for a window without a pair.
int PairLumaTenths(const BYTE* yuv, int width, int height, int x0, int y0, int x1, int y1);

// The whole frame's integer means of its Cr and of its Cb bytes (0 for an empty frame).
struct ChromaMeans {
    int cr = 0;
    int cb = 0;
};
ChromaMeans MeasureChroma(const BYTE* yuv, int width, int height);

// One chroma white-balance decision on the red and blue gain bytes: a red-difference mean of at
// most 124 raises red, 132 or more lowers it; within 125..131 the blue-difference mean moves blue
// the same way, and both within 125..131 are balanced. Both gains stay within 1..127.
struct ChromaDecision {
    bool changed = false;
    bool balanced = false;
    bool atLimit = false; // the gain to move was already at 1 or 127 in that direction
};
ChromaDecision StepChromaGains(ChromaMeans means, BYTE& red, BYTE& blue);

// The two filters of the colour-adjust setting on the converted picture (width x height pixels of
// blue, green, red). Kind 1: every green G becomes G + (2G - B - R) / 2 (toward zero), limited to
// 0..255. Kind 2: every pixel's strongest colour boosted and its middle one following
// (pipeline::BoostColours, strength 5 and damping 85, stored in settings at each call).
void SharpenBgr(int width, int height, BYTE* bgr);
void BoostBgr(int width, int height, BYTE* bgr, pipeline::BayerSettings& settings);

// The camera's step table: the base steps with the two filters on the converted picture.
const pipeline::BayerSteps& YuvPictureSteps();

} // namespace pixlynx::models
