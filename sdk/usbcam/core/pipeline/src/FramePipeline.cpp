// The frame pipeline: the display order and the frame-request order of the per-frame steps.
#include "pipeline/FramePipeline.h"

#include "FusedKernels.h"
#include "pipeline/BlackLevel.h"
#include "pipeline/GammaTable.h"
#include "pipeline/PixelPaths.h"
#include "pipeline/ToneCurves.h"
#include "protocol/DeviceTypes.h"

#include <cstring>
#include <new>
#include <utility>

namespace pixlynx::pipeline {
namespace {

// Takes a raw frame through in-place corrections, an optional turn, the conversion to RGB and the
// picture steps, in one of two orders. Run does the whole display order in one call;
// GetFrameConvert takes a requested frame as far as the conversion and its smoothing, and
// GetFrameFinish adds sharpness, stripe removal and the crop. Allocate has to succeed before Run
// or GetFrameConvert, because their size check measures frames against the work buffer it sets up.
// The white-balance flags in FrameSettings change on the way, so later steps, and the next call
// given the same settings, act on what an earlier step set or cleared.
void Trace(const FrameHooks& hooks, FrameStep step)
{
    if (hooks.trace) {
        hooks.trace(step);
    }
}

size_t Samples(int width, int height)
{
    // Both factors are widened before the multiplication, so a large frame does not overflow int;
    // callers have to rule out negative sizes first.
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

BYTE* RawRow(BYTE* raw, int width, int y)
{
    return raw + Samples(width, y);
}

BYTE* PictureRow(BYTE* rgb, int width, int y)
{
    return rgb + Samples(width, y) * 3;
}

bool RotatedFlip(int flipMode)
{
    return flipMode == 4 || flipMode == 5;
}

bool HasMirrorFill(const ConversionSettings& s)
{
    return s.mirrorLeft > 0 || s.mirrorRight > 0 || s.mirrorBottom > 0 || s.mirrorTop > 0;
}

// Steps 1 to 3 of the display order.
void EdgeSteps(const FrameSettings& s, const FrameHooks& hooks, BYTE* raw, int width, int height)
{
    // The doubling comes before the mirror fills and auto exposure, so both work on the brightened
    // samples.
    if (s.variant == 2 && s.deviceType == protocol::kTypeBase130 && s.highLight != 0) {
        Trace(hooks, FrameStep::DoubleBrightness);
        DoubleBrightness(raw, Samples(width, height));
    }
    // The fills replace the edge samples before the auto-exposure hook reads the frame, so the
    // hook sees the mirrored edges.
    if (HasMirrorFill(s)) {
        Trace(hooks, FrameStep::MirrorFills);
        MirrorFills(raw, width, height, {s.mirrorLeft, s.mirrorRight, s.mirrorBottom, s.mirrorTop});
    }
    if (s.autoExposure != 0 && hooks.autoExposure) {
        Trace(hooks, FrameStep::AutoExposure);
        hooks.autoExposure(raw, width, height);
    }
}

// Step 6's white-balance measuring of the display order; returns whether the colour gains
// apply to this frame.
bool MeasureWhiteBalance(FrameSettings& s, const FrameHooks& hooks, const BYTE* raw, int width,
                         int height, FrameResult& result)
{
    const bool enhanced = s.colorMode == 1;
    // Outside the enhanced mode (colorMode 1) a set awbRunning is measured in the same frame. In
    // the enhanced mode it waits for awbDone, which PictureSteps sets when the hardware hook
    // reports success, so the measuring falls in a later frame.
    const bool measure = s.awbRunning != 0 && (!enhanced || s.awbDone != 0);
    if (measure) {
        Trace(hooks, FrameStep::WhiteBalanceMeasure);
        if (hooks.measureWhiteBalance) {
            hooks.measureWhiteBalance(raw, width, height);
        }
        // The request is used up even when no measuring hook is set. The local flag is cleared for
        // the steps that follow in this frame, and the result flag tells the caller to clear its
        // own.
        s.awbRunning = 0;
        result.clearAwbRunning = true;
        if (enhanced) {
            s.awbDone = 0;
            result.clearAwbDone = true;
        }
    }
    // In the enhanced mode the gains wait until the hardware white balance is done.
    return !(enhanced && s.awbRunning != 0);
}

// Whether step 6 measures in this frame (the measuring needs the black-levelled frame, so the
// fused pass cannot be used then).
bool MeasuresThisFrame(const FrameSettings& s)
{
    // This has to stay the same condition as in MeasureWhiteBalance. If the two differed, the
    // fused path could call the measuring hook on a frame whose black level has not been applied
    // yet.
    return s.awbRunning != 0 && (s.colorMode != 1 || s.awbDone != 0);
}

} // namespace

FramePipeline::FramePipeline()
    : m_fused(std::make_unique<detail::FusedLumaChroma>()),
      m_rawPairs(std::make_unique<detail::RawPairTables>())
{}

FramePipeline::~FramePipeline() = default;

// Sizes the work buffer that SmoothChroma writes into, at three bytes per pixel with two spare
// rows, and reserves the lookup tables so that frames need not allocate them. A bad size returns
// before anything is changed, so an earlier allocation stays usable.
int FramePipeline::Allocate(int maxWidth, int maxHeight)
{
    if (maxWidth <= 0 || maxHeight <= 0) {
        return kPipelineBadArgument;
    }
    const size_t bytes = Samples(maxWidth, maxHeight + 2) * 3;
    try {
        m_work.assign(bytes, 0);
        m_fused->Reserve();
        m_rawPairs->Reserve();
    } catch (const std::bad_alloc&) {
        // With m_workBytes at 0 the size checks refuse each frame until a later Allocate succeeds,
        // so a half-finished allocation is not used.
        m_work.clear();
        m_workBytes = 0;
        return kPipelineNoMemory;
    }
    m_workBytes = bytes;
    return kPipelineOk;
}

// Runs job over the rows [0, rows), either in one call on this thread or split by the strip
// runner, with strip starts on a multiple of the given row count. A job may touch only its own
// rows and has to take first and end as absolute frame rows.
void FramePipeline::Strips(int rows, int multiple, int width,
                           const std::function<void(int, int)>& job)
{
    if (m_strips == nullptr) {
        job(0, rows);
        return;
    }
    m_strips->Run(rows, multiple, static_cast<size_t>(width), job);
}

bool FramePipeline::Fits(const FrameBuffers& buffers, int width, int height) const
{
    if (buffers.raw == nullptr || buffers.rgb == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    // Raw frames hold one byte per sample. The picture and the work buffer are checked for three
    // bytes per pixel whatever the bit count is, so a 640 x 480 frame needs 307200 raw bytes and
    // 921600 in each of the other two.
    const size_t samples = Samples(width, height);
    return samples <= buffers.rawBytes && samples * 3 <= buffers.rgbBytes &&
           samples * 3 <= m_workBytes;
}

// Applies bad-pixel correction, black level, colour gains and gamma to the raw frame, in that
// order. With displayOrder the white balance is also measured after the black level and may hold
// the gains back; without it the gains apply whenever the tables supply them.
void FramePipeline::RawCorrections(FrameSettings& s, const FrameTables& t, const FrameHooks& hooks,
                                   BYTE* raw, int width, int height, bool displayOrder,
                                   FrameResult& result)
{
    if (t.defects != nullptr) {
        Trace(hooks, FrameStep::BadPixels);
        DefectFrameInfo info = t.defectInfo;
        // The flag is passed as it stands before any measuring in this frame, since
        // MeasureWhiteBalance clears it further down.
        info.awbMeasuring = s.awbRunning != 0;
        result.defects = t.defects->CorrectBadPixels(raw, width, height, info);
        // Clearing the setting here also cancels this frame's white-balance measuring and lets
        // FlatField run, as both test awbRunning later.
        if (result.defects.clearAwbRunning) {
            s.awbRunning = 0;
            result.clearAwbRunning = true;
        }
    }
    // The shared pointer is held for the whole function, so the table pointers taken from it below
    // stay valid while the strips run.
    const std::shared_ptr<const ToneTables> tone =
        t.colorTone != nullptr ? t.colorTone->Tables() : nullptr;
    const ByteLut* black = tone ? &tone->blackLevel : nullptr;
    const ByteLut* gamma = tone && tone->gammaActive ? &tone->gammaLut : nullptr;
    // The composed per-site tables follow the base phase; a model's own colour gains run apart.
    const BayerGainsFn applyGains = StepsOr(s.steps).applyGains;
    const bool baseGains = applyGains == BaseBayerSteps().applyGains;
    // The fused pass folds black level, gains and gamma into one lookup. It therefore needs the
    // base gain layout and a frame in which nothing has to read the samples between those steps.
    if (FastPixelPathsEnabled() && baseGains && !(displayOrder && MeasuresThisFrame(s))) {
        bool gains = true;
        if (displayOrder) {
            // Measuring is already ruled out on this path, so the call just answers whether the
            // gains apply: false while the enhanced mode still waits for the hardware.
            gains = MeasureWhiteBalance(s, hooks, raw, width, height, result);
        }
        FusedRawTables(hooks, black, gains ? t.gains : nullptr, gamma, raw, width, height);
        return;
    }
    if (black != nullptr) {
        Trace(hooks, FrameStep::BlackLevel);
        Strips(height, 1, width, [&](int first, int end) {
            ApplyBlackLevel(*black, RawRow(raw, width, first), width, end - first);
        });
    }
    bool gains = true;
    if (displayOrder) {
        // The call stands between black level and gains because the hook has to see black-levelled
        // samples that do not carry the gains yet.
        gains = MeasureWhiteBalance(s, hooks, raw, width, height, result);
    }
    const BayerGainTables* siteGains = gains ? t.gains : nullptr;
    if (siteGains != nullptr) {
        Trace(hooks, FrameStep::BayerGains);
    }
    if (gamma != nullptr) {
        Trace(hooks, FrameStep::Gamma);
    }
    if (siteGains == nullptr && gamma == nullptr) {
        return;
    }
    // Row pairs, so that every strip starts on a red-green row.
    Strips(height, 2, width, [&](int first, int end) {
        // Gains and gamma run one after the other on the same strip, which gives the same bytes as
        // two full passes because gamma maps each sample by itself.
        BYTE* rows = RawRow(raw, width, first);
        if (siteGains != nullptr) {
            applyGains(width, end - first, rows, *siteGains);
        }
        if (gamma != nullptr) {
            ApplyGammaLut(*gamma, rows, width, end - first);
        }
    });
}

// Reports the steps it folds together under their own trace names, so a trace reads the same as on
// the separate path. With no table at all it returns before touching the frame.
void FramePipeline::FusedRawTables(const FrameHooks& hooks, const ByteLut* black,
                                   const BayerGainTables* gains, const ByteLut* gamma, BYTE* raw,
                                   int width, int height)
{
    if (black != nullptr) {
        Trace(hooks, FrameStep::BlackLevel);
    }
    if (gains != nullptr) {
        Trace(hooks, FrameStep::BayerGains);
    }
    if (gamma != nullptr) {
        Trace(hooks, FrameStep::Gamma);
    }
    if (black == nullptr && gains == nullptr && gamma == nullptr) {
        return;
    }
    BayerGainTables composed;
    detail::ComposeRawTables(composed, black, gains, gamma);
    // Prepare changes the shared tables, so it has to finish before the strips start; ApplyRows
    // then just reads them.
    m_rawPairs->Prepare(composed);
    Strips(height, 2, width,
           [&](int first, int end) { m_rawPairs->ApplyRows(raw, width, first, end); });
}

void FramePipeline::FlatField(const FrameSettings& s, const FrameTables& t, const FrameHooks& hooks,
                              BYTE* raw, int width, int height, bool displayOrder)
{
    if (t.lightAvg == nullptr) {
        return;
    }
    // Calibration is tested before Enabled, so a requested calibration runs even while the
    // correction is off, and on a frame the correction has not altered yet.
    if (t.lightAvg->CalibrationRequested()) {
        Trace(hooks, FrameStep::FlatFieldCalibrate);
        t.lightAvg->CalibrateLightAvg(width, height, raw);
    }
    // The correction is held back while a white balance is pending. If RawCorrections cleared
    // awbRunning earlier in this frame, it already applies here.
    if (t.lightAvg->Enabled() && s.awbRunning == 0) {
        Trace(hooks, FrameStep::FlatField);
        if (displayOrder) {
            t.lightAvg->ApplyLightAvgFrame(width, height, raw);
        } else {
            t.lightAvg->ApplyLightAvg(width, height, raw);
        }
    }
}

// Lets the rotation hook turn the raw frame for flip modes 4 and 5. Without a hook or in another
// mode it returns true and the frame goes on unturned; false means the caller has to stop, with
// the code already in result.
bool FramePipeline::Rotate(const FrameSettings& s, const FrameHooks& hooks,
                           const FrameBuffers& buffers, FrameResult& result)
{
    if (!RotatedFlip(s.flipMode) || !hooks.rotateFrame) {
        return true;
    }
    Trace(hooks, FrameStep::Rotate);
    hooks.rotateFrame(result.width, result.height, buffers.raw);
    // The size in result is checked again after the hook, because the conversion and the later
    // steps take their width and height from there.
    if (!Fits(buffers, result.width, result.height)) {
        result.code = kPipelineBadArgument;
        return false;
    }
    return true;
}

void FramePipeline::Convert(FrameSettings& s, const FrameTables& t, const FrameHooks& hooks,
                            const FrameBuffers& buffers, FrameResult& result)
{
    const int w = result.width;
    const int h = result.height;
    // Level 32 is the neutral one, for which ScaleBrightness would change nothing, so the pass is
    // skipped.
    if (s.lightLevel != 32) {
        Trace(hooks, FrameStep::LightLevel);
        Strips(h, 1, w, [&](int first, int end) {
            ScaleBrightness(RawRow(buffers.raw, w, first), Samples(w, end - first), s.lightLevel);
        });
    }
    Trace(hooks, FrameStep::RawToRgb);
    if (hooks.rawToRgb) {
        result.code = hooks.rawToRgb(w, h, buffers.rgb, buffers.raw);
    } else {
        // Without settings from the caller the pipeline's own member is used. It is passed as a
        // modifiable reference that lives across frames.
        BayerSettings& bayer = t.bayer != nullptr ? *t.bayer : m_bayer;
        result.code = RawToRgbBase(s, bayer, w, h, buffers.rgb, buffers.raw, m_strips);
    }
}

void FramePipeline::PictureSteps(FrameSettings& s, const FrameTables& t, const FrameHooks& hooks,
                                 BYTE* rgb, int width, int height)
{
    const bool colour24 = s.bitCount == 24;
    if (s.colorMode == 1 && s.awbRunning != 0 && hooks.hardwareWhiteBalance) {
        Trace(hooks, FrameStep::HardwareWhiteBalance);
        // A successful hardware pass sets awbDone while awbRunning stays set. When the next Run
        // gets the same settings, MeasureWhiteBalance finds both, measures, clears both and
        // releases the gains.
        if (hooks.hardwareWhiteBalance(rgb, width, height, s.maxGain)) {
            s.awbDone = 1;
        }
    }
    // The display smooths chroma in trigger mode only, whereas GetFrameConvert asks for it on each
    // 24-bit frame.
    if (colour24) {
        LumaChroma(t, hooks, rgb, width, height, s.triggerMode != 0);
    }
    if (t.sharpness != nullptr && t.sharpness->GetSharpness() > 1) {
        Trace(hooks, FrameStep::Sharpness);
        t.sharpness->Apply(rgb, width, height, s.bitCount);
    }
    if (colour24 && t.stripes != nullptr && t.stripes->m_bStripeErasure.load() != 0) {
        Trace(hooks, FrameStep::Stripes);
        t.stripes->Process(rgb, width, height, s.flipMode);
    }
    if (colour24 && s.colorMode == 0 && s.hdr != 0) {
        Trace(hooks, FrameStep::HdrCurve);
        Strips(height, 1, width, [&](int first, int end) {
            ApplyRgbLut(PictureRow(rgb, width, first), width, end - first, HdrRgbCurve());
        });
    }
}

// Applies the colour matrix with the luma and chroma curves, then returns the picture to RGB;
// without a matrix the picture is left as it is. Smoothing needs the luma-chroma form in between,
// which decides how much can be fused.
void FramePipeline::LumaChroma(const FrameTables& t, const FrameHooks& hooks, BYTE* rgb, int width,
                               int height, bool smooth)
{
    const std::shared_ptr<const ToneTables> tone =
        t.colorTone != nullptr ? t.colorTone->Tables() : nullptr;
    if (!tone || !tone->matrix) {
        return;
    }
    Trace(hooks, FrameStep::LumaChroma);
    // Prepare may rebuild the shared tables, so it runs before the strips. If it fails, the
    // separate matrix and curve steps do the same work.
    const bool fused = FastPixelPathsEnabled() && m_fused->Prepare(tone);
    Strips(height, 1, width, [&](int first, int end) {
        BYTE* rows = PictureRow(rgb, width, first);
        const size_t pixels = Samples(width, end - first);
        if (fused && !smooth) {
            m_fused->WholeStage(rows, pixels);
        } else if (fused) {
            m_fused->MatrixAndCurves(rows, pixels);
        } else {
            RgbToYccMatrix(*tone->matrix, rows, width, end - first);
            ApplyLumaChromaCurves(rows, width, end - first, tone->lumaCurve, tone->chromaCurve);
        }
    });
    // WholeStage has already converted back to RGB; falling through would run YccToRgb on RGB
    // bytes.
    if (fused && !smooth) {
        return;
    }
    if (smooth) {
        // Smoothing runs on the whole picture between the two strip passes, so the first pass has
        // finished all rows by then.
        Smooth(hooks, rgb, width, height);
    }
    Strips(height, 1, width, [&](int first, int end) {
        YccToRgb(PictureRow(rgb, width, first), width, end - first);
    });
}

void FramePipeline::Smooth(const FrameHooks& hooks, BYTE* picture, int width, int height)
{
    Trace(hooks, FrameStep::SmoothChroma);
    // The result lands in the work buffer and is copied back on success, 0. On any other result
    // the picture keeps its unsmoothed values and the later steps still run.
    if (SmoothChroma(m_work.data(), picture, width, height) == 0) {
        std::memcpy(picture, m_work.data(), Samples(width, height) * 3);
    }
}

FrameResult FramePipeline::Start(bool fits, int width, int height)
{
    FrameResult result;
    result.width = width;
    result.height = height;
    if (!fits) {
        result.code = kPipelineBadArgument;
    }
    return result;
}

FrameResult FramePipeline::Run(FrameSettings& s, const FrameTables& t, const FrameHooks& hooks,
                               const FrameBuffers& buffers, int width, int height)
{
    FrameResult result = Start(Fits(buffers, width, height), width, height);
    // With skipSteps set the call returns a success code and leaves both buffers untouched.
    if (result.code != kPipelineOk || s.skipSteps != 0) {
        return result;
    }
    EdgeSteps(s, hooks, buffers.raw, width, height);
    RawCorrections(s, t, hooks, buffers.raw, width, height, true, result);
    FlatField(s, t, hooks, buffers.raw, width, height, true);
    if (!Rotate(s, hooks, buffers, result)) {
        return result;
    }
    Convert(s, t, hooks, buffers, result);
    PictureSteps(s, t, hooks, buffers.rgb, result.width, result.height);
    return result;
}

// The frame-request order: no edge steps and no white-balance measuring. With wantRgb false it
// ends after the turn, leaving the corrected raw frame in buffers.raw. Sharpness, stripes and crop
// are left to GetFrameFinish.
FrameResult FramePipeline::GetFrameConvert(FrameSettings& s, const FrameTables& t,
                                           const FrameHooks& hooks, const FrameBuffers& buffers,
                                           int width, int height, bool wantRgb)
{
    FrameResult result = Start(Fits(buffers, width, height), width, height);
    if (result.code != kPipelineOk) {
        return result;
    }
    RawCorrections(s, t, hooks, buffers.raw, width, height, false, result);
    FlatField(s, t, hooks, buffers.raw, width, height, false);
    if (!Rotate(s, hooks, buffers, result) || !wantRgb) {
        return result;
    }
    Convert(s, t, hooks, buffers, result);
    if (s.bitCount == 24) {
        LumaChroma(t, hooks, buffers.rgb, result.width, result.height, true);
    }
    return result;
}

// Takes the width and height from before the turn, not those in GetFrameConvert's result, since it
// swaps them itself. A 640 x 480 frame in flip mode 4 is sharpened as 480 wide and 640 high.
FrameResult FramePipeline::GetFrameFinish(const FrameSettings& s, const FrameTables& t,
                                          const FrameHooks& hooks, BYTE* rgb, size_t rgbBytes,
                                          int width, int height)
{
    const bool fits =
        rgb != nullptr && width > 0 && height > 0 && Samples(width, height) * 3 <= rgbBytes;
    FrameResult result = Start(fits, width, height);
    if (result.code != kPipelineOk) {
        return result;
    }
    // In flip modes 4 and 5 the converted picture is turned: height pixels wide.
    const int pictureWidth = RotatedFlip(s.flipMode) ? height : width;
    const int pictureHeight = RotatedFlip(s.flipMode) ? width : height;
    if (t.sharpness != nullptr && t.sharpness->GetSharpness() > 1) {
        Trace(hooks, FrameStep::Sharpness);
        t.sharpness->Apply(rgb, pictureWidth, pictureHeight, s.bitCount);
    }
    if (s.bitCount == 24 && t.stripes != nullptr && t.stripes->m_bStripeErasure.load() != 0) {
        Trace(hooks, FrameStep::Stripes);
        t.stripes->ApplyOnly(rgb, pictureWidth, pictureHeight);
    }
    // The crop gets the unturned size and the flip mode, because CropRectangle does its own swap.
    // Its outcome goes to cropCode, so a refused crop leaves the main code at success.
    if (s.deviceType != protocol::kTypeQM500PFpga) {
        Trace(hooks, FrameStep::Crop);
        result.cropCode =
            CropToMCResolution(rgb, rgbBytes, width, height, s.bitCount, s.flipMode, s.cropWindow);
    }
    return result;
}

int FramePipeline::GetFrameFromDisplay(const BYTE* display, BYTE* out, int width, int height,
                                       bool smoothChroma)
{
    // The work buffer has to be large enough even without smoothing, so Allocate must come first.
    // The size of out is not passed in: the caller has to provide width x height x 3 bytes.
    if (display == nullptr || out == nullptr || width <= 0 || height <= 0 ||
        Samples(width, height) * 3 > m_workBytes) {
        return kPipelineBadArgument;
    }
    const size_t bytes = Samples(width, height) * 3;
    // A memmove allows display and out to overlap or be the same buffer.
    std::memmove(out, display, bytes);
    RgbToYcc(out, width, height);
    if (smoothChroma && SmoothChroma(m_work.data(), out, width, height) == 0) {
        std::memcpy(out, m_work.data(), bytes);
    }
    YccToRgb(out, width, height);
    return kPipelineOk;
}

} // namespace pixlynx::pipeline
