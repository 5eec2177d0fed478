// MicroVxFrames: the frame work of the USB3 microscope cameras that does not depend on the camera
// object: the conversions of the delivered frame (8-bit RGGB Bayer or 16-bit YUV 4:2:2) into the
// output picture in the six flip modes, the status words at the end of every frame, the halving
// of a 16-bit frame, the reduction of the 4000 x 3000 Bayer stream and the luma flat field.
//
// Frames are top-down, row after row without gaps. Output pixels are three bytes blue, green,
// red (or one byte for the 8-bit format). Flip modes, for every conversion of this module:
//   0 rows in order                 3 rows in reverse order, each row mirrored
//   1 each row mirrored             4 turned clockwise: input row y, pixel x goes to output row
//   2 rows in reverse order           x, column h-1-y (the output is h pixels wide, w high)
//                                   5 turned counter-clockwise: to output row w-1-x, column y
// Flip modes 4 and 5 swap the width and height that the dispatch hands back to its caller.
#pragma once

#include "pipeline/BayerSteps.h"
#include "pipeline/LightAvgTable.h"

#include "win32/types.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pixlynx::models::mvx {

// Output formats (the colour mode of this family): RGB from the Bayer stream, RGB from the YUV
// stream, 24-bit grey from the Bayer stream, 8-bit raw.
inline constexpr int kFormatBayerRgb = 0;
inline constexpr int kFormatYuv = 1;
inline constexpr int kFormatGrey = 2;
inline constexpr int kFormatRaw8 = 4;

// The output width at which the camera streams its full 4000 x 3000 Bayer frame (formats 0 and
// 4) or carries its status words in the last two YUV rows (format 1).
inline constexpr int kWideOutputWidth = 2000;
inline constexpr int kWideStreamWidth = 4000;
inline constexpr int kWideStreamHeight = 3000;

// ---- YUV 4:2:2 -----------------------------------------------------------------------------

// The camera sends each pixel pair in four bytes V, Ya, U, Yb. Which luma the first output pixel
// of a pair takes is kept here, in this one place, so that a real camera can settle it: the
// first pixel takes Yb with the group's U and the next group's V (its own V in the last group of
// a row), the second pixel Ya with the group's own U and V.
struct YuvPairOrder {
    static constexpr int kVAt = 0;
    static constexpr int kUAt = 2;
    static constexpr int kFirstLumaAt = 3;  // Yb
    static constexpr int kSecondLumaAt = 1; // Ya
};
inline constexpr int kYuvGroupBytes = 4;

// The five term tables and the clamp table of the YUV conversion, built once by the constructor
// (the device object owns one):
//   luma[Y]    = (37 Y - 592) / 32         blueU[U]  = (129 U - 16512) / 64
//   greenV[V]  = -((13 V - 1664) / 16)     greenU[U] = -((25 U - 3200) / 64)
//   redV[V]    = (51 V - 6528) / 32        (all divisions truncate toward zero)
// B = clamp(luma + blueU), G = clamp(luma + greenV + greenU), R = clamp(luma + redV).
// The clamp gives 0 below 0, t + 1 for t from 0 to 254 and 255 from 255 up; it covers every sum
// of the terms, kClampLow to kClampHigh.
struct YuvTables {
    static constexpr int kClampLow = -276;
    static constexpr int kClampHigh = 531;

    YuvTables();

    BYTE Clamp(int t) const { return clamp[static_cast<size_t>(t - kClampLow)]; }
    // One pixel into out[0..2] (blue, green, red).
    void Pixel(int y, int u, int v, BYTE* out) const;

    std::array<int, 256> luma{};
    std::array<int, 256> blueU{};
    std::array<int, 256> greenV{};
    std::array<int, 256> greenU{};
    std::array<int, 256> redV{};
    std::array<BYTE, kClampHigh - kClampLow + 1> clamp{};
};

// Converts a width x height YUV frame (2 x width bytes a row) into bgr (width x height x 3
// bytes) in the flip mode; for flip modes 4 and 5 width and height are swapped on return. False,
// and nothing written, for a null buffer, a non-positive or odd width, a non-positive height or
// another flip mode.
bool ConvertYuv(const YuvTables& tables, const BYTE* yuv, int& width, int& height, BYTE* bgr,
                int flipMode);

// Format 1 at width 2000: rows h-2 and h-1 of the YUV frame become copies of row h-3, which hides
// the status words in the picture. Frames lower than 3 rows are left alone.
void HideStatusRows(BYTE* yuv, int width, int height);

// ---- Bayer (RGGB: row 0 R G R G ..., row 1 G B G B ...) --------------------------------------

// The 2x2 cell conversion. Raw rows are taken in pairs A = 2j, B = 2j+1 with C = 2j+2; every cell
// at columns 2i, 2i+1 gives two pixels on each of the two output rows of A and B:
//   row A, pixel 2i:   B = B[2i+1], G = (B[2i] + A[2i+1]) >> 1,   R = A[2i]
//   row A, pixel 2i+1: B = B[2i+1], G = (A[2i+1] + B[2i+2]) >> 1, R = A[2i+2]
//   row B, pixel 2i:   B = B[2i+1], G = (B[2i] + C[2i+1]) >> 1,   R = C[2i]
//   row B, pixel 2i+1: B = B[2i+1], G = (C[2i+1] + B[2i+2]) >> 1, R = C[2i+2]
// Cells run while column 2i+2 and row 2j+2 lie inside the frame; the pixels at the end of every
// row and the last rows that they do not reach repeat their nearest computed neighbours (the
// edge repeat, on the side of the output that the flip mode leaves unwritten). The turned forms
// (flip mode 4) add 1 before the shift in the first G mean of row A. Frames narrower or lower
// than 3 are left alone. The output is width x height x 3 bytes.
void InterpolateBayer8(int width, int height, BYTE* rgb, const BYTE* raw);         // flip mode 0
void InterpolateBayer9(int width, int height, BYTE* rgb, const BYTE* raw);         // flip mode 1
void InterpolateBayer10(int width, int height, BYTE* rgb, const BYTE* raw);        // flip mode 2
void InterpolateBayerRotate180(int width, int height, BYTE* rgb, const BYTE* raw); // 3
void InterpolateBayerRotate4(int width, int height, BYTE* rgb, const BYTE* raw);   // 4
void InterpolateBayerRotate5(int width, int height, BYTE* rgb, const BYTE* raw);   // 5

// The 8-bit raw copy of a width x height frame in the flip mode (format 4); false, nothing
// written, for a null buffer, a non-positive size or another flip mode.
bool CopyRaw8(const BYTE* raw, int width, int height, BYTE* out, int flipMode);

// Reduces the 4000 x 3000 stream frame in place to 2000 x 1500 keeping the RGGB order: output rows
// 2j and 2j+1 take bytes 4k and 4k+1 of stream rows 4j and 4j+1. The general form halves any
// stream of a width and height divisible by 4; other sizes are left alone (false).
bool ReduceBayerStream(BYTE* frame, int streamWidth, int streamHeight);

// ---- Dispatch ------------------------------------------------------------------------------

// The grey conversions of flip modes 0 to 3 (the camera object's 24-bit grey interpolations:
// InterpolateBayer4, 6, 5 and 7 of its Bayer steps); flip modes 4 and 5 use that of flip mode 0,
// not turned.
using GreyConversions = std::array<pipeline::InterpolationFn, 4>;
// The pipeline's own grey interpolations, for callers without Bayer steps of their own.
const GreyConversions& DefaultGreyConversions();

// ConvertRawToRgb of the family: converts frame into output by format and flip mode.
//   format 0: Bayer to RGB (InterpolateBayer8 ... Rotate5); at width 2000 the frame is first
//             reduced in place from the 4000 x 3000 stream.
//   format 1: YUV to RGB; at width 2000 the status rows are first hidden.
//   format 2: 24-bit grey through grey[flip mode] (flip modes 4 and 5 as 0).
//   format 4: 8-bit raw copy; at width 2000 reduced first as format 0.
// Formats 0, 1 and 4 swap width and height for flip modes 4 and 5. Returns false, with nothing
// converted, for another format or flip mode, a null buffer or a non-positive size, and in
// formats 0 and 4 at width 2000 for a height above the reduced frame's 1500 rows.
bool ConvertRawToRgb(const YuvTables& tables, const GreyConversions& grey, int& width, int& height,
                     BYTE* output, BYTE* frame, int flipMode, int format);

// ---- Halving -------------------------------------------------------------------------------

// Keeps, in place, the 16-bit samples at even columns of even rows of a width x height frame of
// YUV 4:2:2 samples (V Y, U Y a group): the frame becomes (width / 2) x (height / 2) samples.
// The kept samples all carry a V byte; the second of each kept pair takes the U byte of the
// first one's group instead, so that each output group holds its V and its U (the luma is that
// of every kept sample). -1, frame unchanged, for an odd or non-positive width, a non-positive
// height or a null frame; 0 otherwise. The caller halves width and height.
int HalveFrame16(int width, int height, BYTE* frame);

// ---- Status words --------------------------------------------------------------------------

// The words a model keeps at the end of every frame: 3 (1200C, 300C) or 4 (600C, whose
// fourth-last word is the global gain).
inline constexpr int kStatusWords = 3;
inline constexpr int kStatusWords600 = 4;
inline constexpr uint32_t kBalanceRunningBit = 0x80000000u;

struct FrameStatus {
    bool present = false;      // false: the frame was too short, nothing read or changed
    uint32_t exposure = 0;     // last word: exposure in sensor lines
    uint32_t whiteBalance = 0; // second-last word, bit 31 set while the balance runs
    uint32_t status = 0;       // third-last word
    uint32_t globalGain = 0;   // fourth-last word (4-word models only)
    bool BalanceRunning() const { return (whiteBalance & kBalanceRunningBit) != 0; }
    int Red() const { return static_cast<int>((whiteBalance >> 16) & 0x7FFF); }
    int Blue() const { return static_cast<int>(whiteBalance & 0xFFFF); }
};

// The geometry of one frame as the stream delivered it.
struct StatusFrame {
    BYTE* bytes = nullptr;
    size_t length = 0;   // the bytes the driver delivered
    int sampleBits = 16; // stream sample width: 32, 16 or 8
    int format = 0;
    int width = 0;
    int height = 0;
};

// Reads the status words at the end of the frame and hides them:
// - The frame holds width x height x sampleBits / 32 little-endian words; the 8-bit stream of
//   formats 0 and 4 at width 2000 holds height x 2000 words (the 4000 x 3000 frame).
// - A row is width x sampleBits / 32 words (1000 for the 4000 x 3000 frame).
// - 3 words: the last three are read and overwritten with the words one row earlier.
// - 4 words: with 32-bit samples the last three are overwritten from one row earlier. With 16-
//   and 8-bit samples the whole frame first moves one word toward its start (its first four
//   bytes dropped), then the last four words are overwritten from one row (16 bits) or two rows
//   (8 bits) earlier.
// A frame whose delivered length cannot hold those words and the rows they are overwritten
// from, or an unknown sample width or word count, is left alone: present is false.
FrameStatus ReadFrameStatus(const StatusFrame& frame, int statusWords);

// ---- Luma flat field -----------------------------------------------------------------------

// The flat-field file of this family holds (maximum height + 2) x maximum width x 4 bytes of the
// table; the table holds (maximum height + 2) x maximum width x 3 gains (6 fraction bits, 64 is
// 1.0), all 64 until a file or a calibration fills them.
inline constexpr int kLumaFileBytesPerPixel = 4;

// Gives the device's flat-field table this family's file size; the table's owner calls it
// before the first load (its constructor).
void UseLumaFlatFieldFile(pipeline::LightAvgTable& table);

// LoadLightAvgTable of the family, once per device object: the file size above, then the table's
// own load (all 64, the "%d_%s" file of "qm.lvf" in the program folder read over it when it has
// that size); 19 when the table cannot be allocated, else 0.
LONG LoadLightAvgTable(pipeline::LightAvgTable& table);

// Computes the gains of a width x height YUV frame into table (2 x width x height entries, one a
// byte): the mean M of the luma bytes over rows h/4 .. h - h/4 and pixels w/4 .. w - w/4, the sum
// divided by the number of samples + 1; every pair becomes (64, M x 64 / Y), a luma of 0 taken
// as 1. False, table unchanged, for a null buffer or a non-positive size.
bool CalibrateLuma(int width, int height, const BYTE* yuv, SHORT* table);

// The device's calibration: clears the request, computes the gains into the table when it holds
// the frame and writes the table's file.
void CalibrateLightAvg(pipeline::LightAvgTable& table, int width, int height, const BYTE* yuv);

// The correction of a width x height YUV frame: each byte of each row times its table entry
// through the saturating row routine (6 fraction bits, at most 255), so only luma changes; nothing
// when the table is missing or smaller than the frame.
void ApplyLightAvg16(pipeline::LightAvgTable& table, int width, int height, BYTE* yuv);

} // namespace pixlynx::models::mvx
