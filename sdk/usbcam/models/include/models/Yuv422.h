// The YUV 4:2:2 frames of the YUV camera: rows of width x 2 bytes, each pair of pixels in four
// bytes Y0, Cr, Y1, Cb. Their conversion into the 24-bit output picture (blue, green, red), the
// repair of the frame's broken lines, the chroma white-balance step and the mark that the
// camera's exposure and white-balance steps draw into the frame.
#pragma once

#include "win32/types.h"

#include <cstddef>

namespace pixlynx::models {

inline constexpr int kYuvBytesPerPixel = 2;

// One pixel in integer arithmetic: out[0..2] := blue, green, red, each limited to 0..255.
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
};
ChromaDecision StepChromaGains(ChromaMeans means, BYTE& red, BYTE& blue);

} // namespace pixlynx::models
