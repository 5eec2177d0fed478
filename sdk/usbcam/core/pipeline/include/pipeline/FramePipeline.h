// The frame pipeline: the per-frame steps of the display worker in their fixed order, and the
// shorter order of a frame request (GetFrame), over a raw frame and an RGB buffer that the caller
// owns.
//
// Display order (Run), w x h the frame:
//   1 DoubleBrightness (variant 2, device type 3, highLight)   2 mirror fills
//   3 auto exposure (hook, when autoExposure)                    4 bad pixels
//   5 black level          6 white-balance measuring (hook) and the colour gains (the
//                            settings' Bayer steps, pipeline/BayerSteps.h)
//   7 gamma                8 flat-field calibration (when requested)
//   9 flat field (when on and white balance is not measuring)  10 rotation (flip 4 and 5, hook)
//  11 light level         12 RawToRgb (hook, else the base conversion)
//  13 hardware white balance (hook, colour mode 1 while measuring)
//  14 luma/chroma stage (chroma smoothing only in trigger mode)  15 sharpness
//  16 stripe erasure      17 HDR curve (colour mode 0)
// Step 12's base conversion runs the interpolations, filters and fast demosaic of the settings'
// Bayer steps as well.
// The crop for display, the frame callback, drawing and recording follow in the display worker.
// Steps 14, 16 and 17 work on 24-bit pictures and are skipped for 8-bit output.
//
// Strips: frames of 2 MP and more run their row-by-row steps in horizontal strips over a strip
// pool (pipeline/StripPool.h): the black level, colour gains and gamma (strips of whole row
// pairs, so that every strip keeps the Bayer phase), the light level, the base conversion's
// interpolation (each computed row reads the raw row below it: a halo of one row that the step
// does not write), the luma/chroma stage except the chroma smoothing, and the HDR curve. The
// other steps, and the border fills, run on the calling thread; each step finishes before the
// next starts, and the bytes equal those of one pass.
//
// Ownership and threads: the object owns its work buffers, sized once by Allocate; the tables,
// hooks and the strip pool are borrowed for the call. One frame at a time: bound to the thread
// that runs the pipeline (the capture thread, or the thread in GetFrame with its own object).
#pragma once

#include "pipeline/BayerCorrections.h"
#include "pipeline/ColorToneState.h"
#include "pipeline/DefectCorrection.h"
#include "pipeline/FrameSteps.h"
#include "pipeline/LightAvgTable.h"
#include "pipeline/RawConversion.h"
#include "pipeline/SharpnessFilter.h"
#include "pipeline/StripPool.h"
#include "pipeline/StripeEraser.h"

#include <functional>
#include <memory>
#include <vector>

namespace pixlynx::pipeline {

namespace detail {
class FusedLumaChroma;
class RawPairTables;
} // namespace detail

// The steps, by their number in the display order; the chroma smoothing of step 14 is reported
// apart.
enum class FrameStep {
    DoubleBrightness = 1,
    MirrorFills,
    AutoExposure,
    BadPixels,
    BlackLevel,
    WhiteBalanceMeasure, // step 6's measuring
    BayerGains,          // step 6's colour gains
    Gamma,
    FlatFieldCalibrate,
    FlatField,
    Rotate,
    LightLevel,
    RawToRgb,
    HardwareWhiteBalance,
    LumaChroma,
    SmoothChroma,
    Sharpness,
    Stripes,
    HdrCurve,
    Crop, // GetFrame's crop
};

// The frame's settings: the conversion record plus what only the pipeline order reads.
struct FrameSettings : ConversionSettings {
    int autoExposure = 0;  // auto exposure is on or its parameter flag is set
    int awbDone = 0;       // the hardware white balance of step 13 reported done
    int maxGain = 0;       // GetMaxGain, the limit of the hardware white balance
    int skipSteps = 0;     // the model's skip flag: steps 1 to 17 do not run
    CropWindow cropWindow; // GetFrame's crop
};

// The per-device tables, borrowed for the call. A null entry skips its step.
struct FrameTables {
    const BayerGainTables* gains = nullptr;
    const ColorToneState* colorTone = nullptr; // black level, gamma, matrix and curves
    LightAvgTable* lightAvg = nullptr;
    DefectCorrection* defects = nullptr;
    DefectFrameInfo defectInfo;
    SharpnessFilter* sharpness = nullptr;
    StripeEraser* stripes = nullptr;
    BayerSettings* bayer = nullptr; // required by the base conversion
};

// The steps that belong to other parts of the device object. An empty hook skips its step.
struct FrameHooks {
    std::function<void(BYTE* raw, int width, int height)> autoExposure;
    std::function<void(const BYTE* raw, int width, int height)> measureWhiteBalance;
    // Returns true when the white balance is done (sets awbDone).
    std::function<bool(BYTE* rgb, int width, int height, int maxGain)> hardwareWhiteBalance;
    // Turns the raw frame by 90 degrees and swaps width and height.
    std::function<void(int& width, int& height, BYTE* raw)> rotateFrame;
    // The device's RawToRgb (a camera model may replace it); empty runs RawToRgbBase.
    std::function<int(int width, int height, BYTE* rgb, BYTE* raw)> rawToRgb;
    // Called before every step that runs, in order (diagnostics and tests).
    std::function<void(FrameStep step)> trace;
};

// The caller's buffers: raw holds rawBytes, rgb holds rgbBytes.
struct FrameBuffers {
    BYTE* raw = nullptr;
    size_t rawBytes = 0;
    BYTE* rgb = nullptr;
    size_t rgbBytes = 0;
};

struct FrameResult {
    int code = kPipelineOk; // -1 for a refused frame (nothing ran), else the conversion's code
    int width = 0;          // the frame after the steps (swapped by the rotation)
    int height = 0;
    bool clearAwbRunning = false; // the device clears m_bAWBRunning
    bool clearAwbDone = false;    // the device clears the hardware white balance's done flag
    DefectFrameActions defects;   // what a bad-pixel calibration asks of the device
    int cropCode = kPipelineNotSupported; // GetFrameFinish's crop
};

class FramePipeline {
public:
    FramePipeline();
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // Sizes the work buffer for frames up to maxWidth x maxHeight; 19 when it cannot be
    // allocated, -1 for a non-positive size, else 0.
    int Allocate(int maxWidth, int maxHeight);

    // The display order on buffers.raw into buffers.rgb. settings.awbRunning and awbDone are
    // updated as the steps clear or set them, and reported in the result. A frame larger than
    // the buffers or the allocated size is refused with -1 before any step runs.
    FrameResult Run(FrameSettings& settings, const FrameTables& tables, const FrameHooks& hooks,
                    const FrameBuffers& buffers, int width, int height);

    // GetFrame's order up to the release of the frame: steps 4 and 5, the colour gains on every
    // frame, 7, 8, the flat field, 10, and when wantRgb steps 11 and 12 and the luma/chroma
    // stage with chroma smoothing on every frame.
    FrameResult GetFrameConvert(FrameSettings& settings, const FrameTables& tables,
                                const FrameHooks& hooks, const FrameBuffers& buffers, int width,
                                int height, bool wantRgb);

    // GetFrame's order after the release: sharpness, the stripe offsets (without measuring) and,
    // for every device type except 46, the crop to settings.cropWindow. width and height are the
    // frame's as the capture settings give them (before any rotation).
    FrameResult GetFrameFinish(const FrameSettings& settings, const FrameTables& tables,
                               const FrameHooks& hooks, BYTE* rgb, size_t rgbBytes, int width,
                               int height);

    // GetFrame on the frame of the running capture thread: the display picture copied into out,
    // then RgbToYcc, chroma smoothing (unless smoothChroma is false) and YccToRgb on the copy. -1
    // for a null buffer or a frame larger than the allocated size, else 0.
    int GetFrameFromDisplay(const BYTE* display, BYTE* out, int width, int height,
                            bool smoothChroma = true);

    // The pool the strips run on (borrowed; the process-wide pool unless set), or null for one
    // thread.
    void SetStripPool(StripPool* strips) { m_strips = strips; }

private:
    // Runs job(first, end) over the rows of a frame width pixels wide, in strips whose
    // boundaries are multiples of multiple rows.
    void Strips(int rows, int multiple, int width, const std::function<void(int, int)>& job);
    bool Fits(const FrameBuffers& buffers, int width, int height) const;
    // A result for the frame, refused (-1) unless it fits.
    static FrameResult Start(bool fits, int width, int height);
    // Steps 4 to 7 (the display order measures the white balance in step 6).
    void RawCorrections(FrameSettings& s, const FrameTables& t, const FrameHooks& hooks, BYTE* raw,
                        int width, int height, bool displayOrder, FrameResult& result);
    // Steps 5 to 7 as one pass through composed per-site tables.
    void FusedRawTables(const FrameHooks& hooks, const ByteLut* black, const BayerGainTables* gains,
                        const ByteLut* gamma, BYTE* raw, int width, int height);
    // Steps 8 and 9.
    void FlatField(const FrameSettings& s, const FrameTables& t, const FrameHooks& hooks, BYTE* raw,
                   int width, int height, bool displayOrder);
    // Step 10; false (result.code -1) when the turned frame no longer fits the buffers.
    bool Rotate(const FrameSettings& s, const FrameHooks& hooks, const FrameBuffers& buffers,
                FrameResult& result);
    // Steps 11 and 12.
    void Convert(FrameSettings& s, const FrameTables& t, const FrameHooks& hooks,
                 const FrameBuffers& buffers, FrameResult& result);
    // Steps 13 to 17.
    void PictureSteps(FrameSettings& s, const FrameTables& t, const FrameHooks& hooks, BYTE* rgb,
                      int width, int height);
    void LumaChroma(const FrameTables& t, const FrameHooks& hooks, BYTE* rgb, int width, int height,
                    bool smooth);
    void Smooth(const FrameHooks& hooks, BYTE* picture, int width, int height);

    size_t m_workBytes = 0;
    std::vector<BYTE> m_work; // chroma smoothing's destination
    std::unique_ptr<detail::FusedLumaChroma> m_fused;
    std::unique_ptr<detail::RawPairTables> m_rawPairs;
    std::shared_ptr<StripPool> m_sharedStrips = SharedStripPool();
    StripPool* m_strips = m_sharedStrips.get();
    BayerSettings m_bayer; // the Bayer filter's state when the tables bring none
};

} // namespace pixlynx::pipeline
