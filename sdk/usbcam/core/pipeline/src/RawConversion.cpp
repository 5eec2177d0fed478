// The base raw-to-RGB conversion and the exports that convert a caller's own frame.
#include "pipeline/RawConversion.h"

#include "pipeline/BayerInterpolation.h"
#include "pipeline/BorderFill.h"
#include "pipeline/FrameSteps.h"
#include "pipeline/ToneCurves.h"
#include "pipeline/ToneMap.h"
#include "protocol/DeviceTypes.h"

#include <cstring>
#include <optional>

namespace pixlynx::pipeline {
namespace {

// Converts raw Bayer frames to the output of a colour mode. RawToRgbBase checks the arguments,
// filters the raw samples in modes 0 to 3, then interpolates and fills the edges as the mode asks.
// RawFrameToRgb follows one fixed route with a saturation step at the end, and
// GetNewCalibrationRawFrame adjusts a copy of the raw samples without interpolating. The raw
// buffer of a conversion also serves as working space, so callers must not expect it to survive
// unchanged.
enum Set { kSetA = kInterpolationSetA, kSetB = kInterpolationSetB, kSetC = kInterpolationSetC };

// The numbers of the variants of each set by flip mode 0..3.
constexpr int kSetVariants[3][4] = {{0, 2, 1, 3}, {4, 6, 5, 7}, {8, 9, 10, 11}};

// The set's variant for the flip mode; 4, 5 and unknown modes take the flip-0 variant.
int VariantOf(Set set, int flipMode)
{
    // The set is the row index and is not checked here, so it must be one of the three
    // enumerators. Set C with flip mode 2 gives variant 10.
    return kSetVariants[set][flipMode >= 0 && flipMode <= 3 ? flipMode : 0];
}

void Interpolate(const ConversionSettings& s, Set set, int width, int height, BYTE* rgb,
                 const BYTE* raw, StripPool* strips)
{
    InterpolateWithSteps(StepsOr(s.steps), VariantOf(set, s.flipMode), width, height, rgb, raw,
                         strips);
}

size_t Samples(int width, int height)
{
    // Both factors are widened first, so the product is not formed in int.
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// The model's edge fill when it has one, else the base's border fill of the kind (none: mode 3).
void FillEdges(const ConversionSettings& s, std::optional<BorderFillKind> kind, BYTE* rgb,
               int width, int height)
{
    if (s.edgeFill != nullptr) {
        s.edgeFill(s.colorMode, s.flipMode, rgb, width, height);
    } else if (kind) {
        FillBorders(*kind, rgb, width, height, s.flipMode);
    }
}

// While awbRunning is 0, rgb first holds the tone-mapped samples, which are copied back because
// interpolation reads raw and overwrites rgb. Any other value skips both the tone map and the
// chroma boost. The boost comes last, so it covers the filled edges too.
void ConvertEnhanced(const ConversionSettings& s, int width, int height, BYTE* rgb, BYTE* raw,
                     StripPool* strips)
{
    if (s.awbRunning == 0) {
        ToneMapRaw(raw, rgb, width, height);
        std::memcpy(raw, rgb, Samples(width, height));
    }
    Interpolate(s, kSetC, width, height, rgb, raw, strips);
    FillEdges(s, BorderFillKind::Enhanced, rgb, width, height);
    if (s.awbRunning == 0) {
        BoostChroma(rgb, width, height);
    }
}

bool UsesMonoPath(const ConversionSettings& s)
{
    return s.deviceType == protocol::kTypeBase130 && s.mono != 0;
}

} // namespace

// Overwrites three fields of the caller's BayerSettings from the conversion settings on each call;
// values put there beforehand are lost.
void RunBayerFilter(const ConversionSettings& s, BayerSettings& bayer, int width, int height,
                    BYTE* raw, BYTE* rgb)
{
    bayer.m_nBayerFilter = s.bayerFilter;
    bayer.m_bCrosstalkFix = s.crosstalkFix;
    bayer.m_bHDR = s.hdr;
    ApplyBayerFilter(width, height, raw, rgb, 16, s.bayerFilter, bayer, s.steps);
}

void InterpolateWithSteps(const BayerSteps& steps, int variant, int width, int height, BYTE* rgb,
                          const BYTE* raw, StripPool* strips)
{
    // An unknown variant returns with rgb unwritten.
    if (variant < 0 || variant >= static_cast<int>(steps.interpolate.size())) {
        return;
    }
    // A step that is still the base function goes through InterpolateBayerVariant, which takes the
    // strip pool. A replaced step has no parameter for the pool and is called directly.
    if (steps.interpolate[variant] == BaseBayerSteps().interpolate[variant]) {
        InterpolateBayerVariant(variant, width, height, rgb, raw, strips);
    } else {
        steps.interpolate[variant](width, height, rgb, raw);
    }
}

int BitCountOfColorMode(int colorMode, int previousBitCount)
{
    // An unknown mode keeps the bit count the caller already had.
    if (colorMode < 0 || colorMode > 5) {
        return previousBitCount;
    }
    return colorMode == 3 || colorMode == 4 ? 8 : 24;
}

int InterpolationSetOfColorMode(int colorMode)
{
    return colorMode == 2 ? kSetB : colorMode == 3 ? kSetA : kSetC;
}

int InterpolationVariant(int set, int flipMode)
{
    // Checked before use as a row index: an unknown set with flip mode 1 becomes set C, variant 9.
    return VariantOf(static_cast<Set>(set >= kSetA && set <= kSetC ? set : kSetC), flipMode);
}

InterpolationFn InterpolationSetA(int flipMode)
{
    return BaseBayerSteps().interpolate[VariantOf(kSetA, flipMode)];
}

InterpolationFn InterpolationSetB(int flipMode)
{
    return BaseBayerSteps().interpolate[VariantOf(kSetB, flipMode)];
}

InterpolationFn InterpolationSetC(int flipMode)
{
    return BaseBayerSteps().interpolate[VariantOf(kSetC, flipMode)];
}

int RawToRgbBase(const ConversionSettings& s, BayerSettings& bayer, int width, int height,
                 BYTE* rgb, BYTE* raw, StripPool* strips)
{
    if (rgb == nullptr || raw == nullptr || width <= 0 || height <= 0) {
        return kPipelineBadArgument;
    }
    // Comes before the mode check, so these short frames are converted whatever the colour mode,
    // with no Bayer filter or edge fill.
    if (s.fastShortFrames && (height == 2 || height == 4)) {
        FastDemosaic(width, height, rgb, raw, StepsOr(s.steps).fastDemosaicRow);
        return kPipelineOk;
    }
    // An unknown mode reports success but leaves rgb untouched.
    if (s.colorMode < 0 || s.colorMode > 5) {
        return kPipelineOk;
    }
    if (s.colorMode <= 3) {
        RunBayerFilter(s, bayer, width, height, raw, rgb);
    }
    switch (s.colorMode) {
    case 1:
        ConvertEnhanced(s, width, height, rgb, raw, strips);
        break;
    case 2:
        // The mono path takes the place of both interpolation and edge fill. Its last argument, 24
        // here and 8 in mode 3, agrees with BitCountOfColorMode.
        if (UsesMonoPath(s)) {
            MonoPath(raw, rgb, width, height, s.flipMode, 24);
            break;
        }
        Interpolate(s, kSetB, width, height, rgb, raw, strips);
        FillEdges(s, BorderFillKind::Grey, rgb, width, height);
        break;
    case 3:
        if (UsesMonoPath(s)) {
            MonoPath(raw, rgb, width, height, s.flipMode, 8);
            break;
        }
        Interpolate(s, kSetA, width, height, rgb, raw, strips);
        FillEdges(s, std::nullopt, rgb, width, height);
        break;
    case 4:
        // One byte per sample, so only the first width * height bytes of rgb are written.
        std::memcpy(rgb, raw, Samples(width, height));
        break;
    default: // 0 and 5
        Interpolate(s, kSetC, width, height, rgb, raw, strips);
        FillEdges(s, BorderFillKind::Colour, rgb, width, height);
        break;
    }
    return kPipelineOk;
}

// Height comes before width here, unlike in RawToRgbBase; both are int, so the compiler will not
// notice a swap. The colour mode is not consulted: set C is used for every frame.
int RawFrameToRgb(const ConversionSettings& s, BayerSettings& bayer, int saturation, int height,
                  int width, BYTE* raw, BYTE* rgb)
{
    if (raw == nullptr || rgb == nullptr || width <= 0 || height <= 0) {
        return kPipelineBadArgument;
    }
    RunBayerFilter(s, bayer, width, height, raw, rgb);
    StepsOr(s.steps).interpolate[VariantOf(kSetC, s.flipMode)](width, height, rgb, raw);
    // Uses the base border fill even when the settings carry an edgeFill.
    FillBorders(BorderFillKind::Colour, rgb, width, height, s.flipMode);
    AdjustSaturation(rgb, width, height, saturation);
    return kPipelineOk;
}

int GetNewCalibrationRawFrame(int colorMode, int width, int height, const BYTE* source, int level,
                              int contrast, BYTE* destination)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0) {
        return kPipelineBadArgument;
    }
    const size_t samples = Samples(width, height);
    // memmove allows source and destination to overlap or be the same buffer.
    std::memmove(destination, source, samples);
    ScaleBrightness(destination, samples, level);
    // The doubled contrast is cut to a byte, so 127 is the largest value that passes whole, as
    // 254.
    ApplyContrastMmx(destination, width, height, static_cast<BYTE>(2 * contrast), colorMode);
    return kPipelineOk;
}

} // namespace pixlynx::pipeline
