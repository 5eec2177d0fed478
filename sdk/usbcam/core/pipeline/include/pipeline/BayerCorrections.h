// Bayer-domain corrections on the raw frame: the per-site colour gains, the two Bayer filters of
// the colour-adjust setting, the crosstalk and tone steps with their tone curve, and the diagonal
// excess damping. Raw layout and cell convention: pipeline/BayerInterpolation.h. Every step works
// in place and only on complete 2x2 cells unless stated.
#pragma once

#include "win32/types.h"

#include <array>
#include <atomic>

namespace pixlynx::pipeline {

// The three 256-entry colour gain tables, one per channel; identity until the colour gains are
// set. Owned by the device object; written by the gain setters while no frame is converted with
// them, read by ApplyBayerGains.
struct BayerGainTables {
    BayerGainTables();
    std::array<BYTE, 256> red;
    std::array<BYTE, 256> green;
    std::array<BYTE, 256> blue;
};

// The Bayer-domain settings of one device object. The flags are written by the setters on the
// host's thread and read by the capture thread; the tone curve and the filter parameters are
// written only by the thread that runs the steps.
struct BayerSettings {
    BayerSettings();
    std::atomic<int> m_nBayerFilter{0};   // filter kind of the colour-adjust setting: 0, 1 or 2
    std::atomic<int> m_bCrosstalkFix{0};  // colour mode 5 on a colour camera
    std::atomic<int> m_bHDR{0};           // software HDR flag
    std::array<int32_t, 768> m_ToneCurve; // the same 256-entry curve three times
    int m_nAdaptiveStrength = 5;          // stored afresh by every adaptive filter call
    int m_nAdaptiveDamping = 85;
};

// The corners of a 2x2 cell that hold red, the two greens and blue: the Bayer phase of a sensor
// as the cell-wise steps read it. Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
struct CellSites {
    int red;
    int green1;
    int green2;
    int blue;
};
inline constexpr CellSites kBaseCellSites{0, 1, 2, 3};

// ApplyBayerGains, SharpenBayer and SharpenBayerAdaptive for the cells of another phase (the
// base forms are these with kBaseCellSites).
void ApplyBayerGains(int width, int height, BYTE* raw, const BayerGainTables& gains,
                     const CellSites& sites);
void SharpenBayer(int width, int height, BYTE* raw, const CellSites& sites);
void SharpenBayerAdaptive(int width, int height, BYTE* raw, BayerSettings& settings,
                          const CellSites& sites);

// Every sample through the gain table of its site; at odd sizes the last partial cell counts
// (red at even row and column, blue at odd row and column, green elsewhere).
void ApplyBayerGains(int width, int height, BYTE* raw, const BayerGainTables& gains);

struct BayerSteps;

// Kind 1 runs SharpenBayer, kind 2 SharpenBayerAdaptive (those of steps when given: a camera
// model's, pipeline/BayerSteps.h), any other kind does nothing. output and contrast are accepted
// for the slot's shape and not used.
void ApplyBayerFilter(int width, int height, BYTE* raw, BYTE* output, int contrast, int kind,
                      BayerSettings& settings, const BayerSteps* steps = nullptr);

// Green emphasis: in every cell each green G becomes G + (2G - R - B) / 2, toward zero, clamped
// to 0..255. A frame of height 1 is left alone.
void SharpenBayer(int width, int height, BYTE* raw);

// Adaptive boost of the strongest colour of every cell with top-left corner (2 + 2i, 2 + 2k),
// k < ((h - 5) >> 1) + 1 and i < ((w - 5) >> 1) + 1, with strength 5 and damping 85.
void SharpenBayerAdaptive(int width, int height, BYTE* raw, BayerSettings& settings);

// The adaptive boost of one cell's colours (or one pixel's): the strongest of the three rises by
// strength x its lead over the middle one / 1024, and the middle one follows with the damping;
// the weakest stays. The orderings are tried red-green-blue, red-blue-green, green-red-blue,
// green-blue-red, blue-green-red, blue-red-green; the first that holds decides.
void BoostColours(int& red, int& green, int& blue, int strength, int damping);

// Fills settings.m_ToneCurve with the fixed Bayer tone curve, three times.
void BuildToneCurve0(BayerSettings& settings);

// Crosstalk correction (when m_bCrosstalkFix is set) and then, when m_bHDR is set, the tone curve,
// on the cells with top-left corner at even x and rows 2, 4, ... while the lower row stays below
// h - 2. The variants differ in the cell layout:
//   0: greens top-right and bottom-left, X top-left, Y bottom-right
//   1: greens top-left and bottom-right, X top-right, Y bottom-left
//   2: greens top-right and bottom-left, X bottom-right, Y top-left
//   3: greens top-left and bottom-right, X bottom-left, Y top-right
void CorrectBayerTone0(BYTE* raw, int width, int height, const BayerSettings& settings);
void CorrectBayerTone1(BYTE* raw, int width, int height, const BayerSettings& settings);
void CorrectBayerTone2(BYTE* raw, int width, int height, const BayerSettings& settings);
void CorrectBayerTone3(BYTE* raw, int width, int height, const BayerSettings& settings);

// Diagonal excess damping, only when m_bCrosstalkFix is set: in every cell the damped sample v is
// pulled 9/16 of the way toward its diagonal partner p once (p x 21) >> 4 is below v. The damped
// sample is top-right (0), bottom-right (1), bottom-left (2) or top-left (3).
void CorrectBayerPixels0(BYTE* raw, int width, int height, const BayerSettings& settings);
void CorrectBayerPixels1(BYTE* raw, int width, int height, const BayerSettings& settings);
void CorrectBayerPixels2(BYTE* raw, int width, int height, const BayerSettings& settings);
void CorrectBayerPixels3(BYTE* raw, int width, int height, const BayerSettings& settings);

} // namespace pixlynx::pipeline
