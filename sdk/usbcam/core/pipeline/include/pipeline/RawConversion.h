// The base raw-to-RGB conversion of the device object: the dispatch by colour mode and flip mode
// over the interpolation variants, the border fill, the mono path and the raw copy, and the two
// exports that convert a caller's own frame.
//
// Colour modes: 0 colour (set C), 1 enhanced colour (tone map, set C, chroma boost), 2 24-bit
// grey (set B), 3 8-bit grey (set A), 4 the raw bytes, 5 as 0 (with the crosstalk fix of the
// Bayer steps). Flip modes: 0 upright, 1 mirrored, 2 upside down, 3 both, 4 and 5 turned by 90
// degrees before the conversion (then converted as 0). Picture layout:
// pipeline/BayerInterpolation.h. Reentrant: every state lives in the caller's records.
#pragma once

#include "pipeline/BayerCorrections.h"
#include "pipeline/BayerSteps.h"

namespace pixlynx::pipeline {

class StripPool;

// The device object's pipeline fields of one frame, named after its members without the
// prefix (colorMode is m_nColorMode). The device copies them at the start of a frame.
struct ConversionSettings {
    int colorMode = 0;    // 0..5; above 5 converts nothing
    int bitCount = 24;    // 8 or 24, follows the colour mode
    int flipMode = 0;     // 0..5
    int bayerFilter = 0;  // Bayer-domain filter kind 0, 1 or 2
    int deviceType = 0;   // QM_DEVICE_TYPE
    int variant = 0;      // the factory's variant
    int mono = 0;         // the monochrome variant of the camera
    int awbRunning = 0;   // white balance is measuring
    int crosstalkFix = 0; // colour mode 5 on a colour camera
    int hdr = 0;          // software HDR flag
    int triggerMode = 0;
    int highLight = 0;    // sample doubling of device type 3
    BYTE lightLevel = 32; // digital brightness, 32 is unity
    int mirrorLeft = 0;
    int mirrorRight = 0;
    int mirrorBottom = 0;
    int mirrorTop = 0;
    // The camera model's Bayer steps (pipeline/BayerSteps.h); null runs the base steps.
    const BayerSteps* steps = nullptr;
    // A camera model's own edge fill after the interpolation of colour modes 0 to 3 (in place of
    // the base's border fill, and for mode 3 as well); null runs the base's.
    void (*edgeFill)(int colorMode, int flipMode, BYTE* rgb, int width, int height) = nullptr;
    // Whether frames of height 2 or 4 take the fast 2x2 demosaic.
    bool fastShortFrames = true;
};

// The bit count of a colour mode: 8 for modes 3 and 4, 24 for the others up to 5; modes above 5
// keep the previous count.
int BitCountOfColorMode(int colorMode, int previousBitCount);

// The interpolation variant of set A, B or C for the flip mode: flip modes 4 and 5 (and modes
// outside 0..5) use the flip-0 variant.
InterpolationFn InterpolationSetA(int flipMode);
InterpolationFn InterpolationSetB(int flipMode);
InterpolationFn InterpolationSetC(int flipMode);

// The Bayer filter of the record's colour-adjust setting, in place on raw (rgb is its work
// buffer), with the record's filter, crosstalk and HDR flags stored in bayer first.
void RunBayerFilter(const ConversionSettings& s, BayerSettings& bayer, int width, int height,
                    BYTE* raw, BYTE* rgb);

// The interpolation sets: A one grey byte, B grey as blue, green and red, C colour.
inline constexpr int kInterpolationSetA = 0;
inline constexpr int kInterpolationSetB = 1;
inline constexpr int kInterpolationSetC = 2;

// The set a colour mode converts with: B for mode 2 (24-bit grey), A for mode 3 (8-bit grey),
// C for every other mode.
int InterpolationSetOfColorMode(int colorMode);

// The variant number (0..11) of set A (0), B (1) or C (2) for the flip mode, as above.
int InterpolationVariant(int set, int flipMode);

// Interpolation variant (0..11) of the steps from raw into rgb; the base table's variants run in
// strips over the pool when one is given, with the same bytes.
void InterpolateWithSteps(const BayerSteps& steps, int variant, int width, int height, BYTE* rgb,
                          const BYTE* raw, StripPool* strips);

// The base conversion of raw into rgb (CBaseDevice::RawToRgb), through the Bayer steps of
// settings.steps (the interpolation variants, the Bayer filters and the fast demosaic's row):
// - height 2 or 4: the fast 2x2 demosaic, whatever the colour mode (unless fastShortFrames is
//   cleared);
// - modes 0 to 3 first run the Bayer filter of kind bayerFilter on raw;
// - 0 and 5: set C and the colour border fill; 1: unless awbRunning, the tone map of raw (through
//   rgb, then copied back over raw), set C, the enhanced border fill, and unless awbRunning the
//   chroma boost; 2: set B and the grey border fill, or the 24-bit mono path for device type 3
//   on a monochrome camera; 3: set A, or the 8-bit mono path likewise; 4: raw copied unchanged;
//   above 5 nothing. A model's edgeFill replaces the border fills of modes 0, 1 and 2 and
//   follows the interpolation of mode 3.
// raw holds width x height samples (modified in place by the Bayer filter, the tone map and the
// mono path); rgb holds width x height pixels of 3 bytes. bayer supplies the filter's state; its
// flags are set from settings first. The interpolations of sets A, B and C run in strips over
// the pool when one is given (pipeline/StripPool.h), with the same bytes. -1 for a null buffer
// or a non-positive size, else 0.
int RawToRgbBase(const ConversionSettings& settings, BayerSettings& bayer, int width, int height,
                 BYTE* rgb, BYTE* raw, StripPool* strips = nullptr);

// QM_RawFrameToRgb (CBaseDevice::RawFrameToRgb): only the Bayer filter, set C for the flip mode
// with the colour-mode-0 border fill of that flip mode, and the saturation step. -1 when raw or
// rgb is null or the size is not positive (nothing converted), else 0.
int RawFrameToRgb(const ConversionSettings& settings, BayerSettings& bayer, int saturation,
                  int height, int width, BYTE* raw, BYTE* rgb);

// QM_GetNewCalibrationRawFrame (CBaseDevice::GetNewCalibrationRawFrame): copies width x height
// bytes from source to destination, applies ScaleBrightness with level and then the contrast
// step with gain 2 x contrast (truncated to a byte) for the colour mode. -1 when source or
// destination is null or the size is not positive, else 0.
int GetNewCalibrationRawFrame(int colorMode, int width, int height, const BYTE* source, int level,
                              int contrast, BYTE* destination);

} // namespace pixlynx::pipeline
