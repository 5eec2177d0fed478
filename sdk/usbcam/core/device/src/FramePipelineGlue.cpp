// CBaseDevice: the frame pipeline run on the device's fields: the display order for the capture
// thread and the shorter order of a frame request, with the device's own rotation and
// conversion as hooks.
#include "device/CBaseDevice.h"

#include "pipeline/FramePipeline.h"

#include <algorithm>

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

namespace {

// A raw frame with its two spare rows and the RGB buffer the pipeline writes.
pipeline::FrameBuffers FrameBuffersOf(BYTE* raw, int width, int height, DeviceBuffer& rgb)
{
    pipeline::FrameBuffers buffers;
    buffers.raw = raw;
    // The two spare rows count as part of the buffer: 1280 x 1024 gives 1280 * 1026 = 1313280
    // bytes.
    buffers.rawBytes = static_cast<size_t>(width) * (static_cast<size_t>(height) + 2);
    buffers.rgb = rgb.Data();
    buffers.rgbBytes = rgb.Size();
    return buffers;
}

} // namespace

// Creates the pipeline on first use, sized for the whole sensor plus the two spare rows, so a
// later change of output size needs no new allocation. The pointer is stored only after Allocate
// succeeds; a failed attempt leaves it null and the next call tries again.
bool CBaseDevice::EnsurePipeline(std::unique_ptr<pipeline::FramePipeline>& framePipeline)
{
    if (framePipeline != nullptr) {
        return true;
    }
    auto created = std::make_unique<pipeline::FramePipeline>();
    if (created->Allocate(m_nMaxWidth, m_nMaxHeight + 2) != pipeline::kPipelineOk) {
        return false;
    }
    framePipeline = std::move(created);
    return true;
}

void CBaseDevice::FillFrameHooks(pipeline::FrameHooks& hooks)
{
    hooks.rotateFrame = [this](int& width, int& height, BYTE* raw) {
        // RotateFrameWith finds the capacity by comparing this pointer with the device's rotation
        // buffers, so a pointer from elsewhere would count as capacity 0. Width and height are
        // references because a turn can change them.
        RotateFrame(width, height, m_RotationBuffers[1].Data(), raw);
    };
    hooks.rawToRgb = [this](int width, int height, BYTE* rgb, BYTE* raw) {
        return RawToRgb(width, height, rgb, raw, 16, 0);
    };
    AddAdjustmentHooks(hooks);
}

// Gathers the device state for one run. Settings and gains are copies, while most tables point
// straight at device members. Since tables.gains points at the caller's gains object, that object
// has to live as long as the tables are used.
void CBaseDevice::FillFrameState(pipeline::FrameSettings& settings, pipeline::FrameTables& tables,
                                 pipeline::BayerGainTables& gains)
{
    // The cast assigns only the base part of the settings; the fields that FrameSettings adds are
    // filled one by one below.
    static_cast<pipeline::ConversionSettings&>(settings) = ConversionRecord();
    settings.autoExposure = IsAutoExposureActive() ? 1 : 0;
    settings.awbDone = IsHardwareWBDone() ? 1 : 0;
    settings.maxGain = m_nMaxGain;
    settings.cropWindow = CropWindowRecord();
    std::copy(m_GainTables[0].begin(), m_GainTables[0].end(), gains.red.begin());
    std::copy(m_GainTables[1].begin(), m_GainTables[1].end(), gains.green.begin());
    std::copy(m_GainTables[2].begin(), m_GainTables[2].end(), gains.blue.begin());
    tables.gains = &gains;
    tables.colorTone = &m_ColorTone;
    tables.lightAvg = &m_LightAvg;
    tables.defects = &m_Defects;
    {
        // The settings thread of the exposure steps re-sends (and stores) these meanwhile.
        std::lock_guard lock(CommandLock());
        tables.defectInfo.windowX = static_cast<int>(m_CapInfo.HOff);
        tables.defectInfo.windowY = static_cast<int>(m_CapInfo.VOff);
        // The flag alone is not enough: twice the output size must also fit the sensor. With a
        // maximum width of 2592, an output width of 1280 passes (2560), but 1600 does not (3200).
        tables.defectInfo.binned = (m_CapInfo.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0 &&
                                   m_nOutWidth * 2 <= m_nMaxWidth &&
                                   m_nOutHeight * 2 <= m_nMaxHeight;
    }
    tables.defectInfo.sensorWidth = m_nMaxWidth;
    tables.defectInfo.sensorHeight = m_nMaxHeight;
    tables.defectInfo.awbMeasuring = m_bAWBRunning != 0;
    tables.bayer = &m_BayerSettings;
    tables.sharpness = &m_Sharpness;
    tables.stripes = &m_Stripes;
}

// Runs the defect correction on its own, outside a pipeline. The full state is built only to
// obtain defectInfo, and the returned actions are applied here because no pipeline result carries
// them back.
void CBaseDevice::CorrectBadPixelsStep(BYTE* raw, int width, int height,
                                       pipeline::BayerGainTables& gains)
{
    pipeline::FrameSettings settings;
    pipeline::FrameTables tables;
    FillFrameState(settings, tables, gains);
    const pipeline::DefectFrameActions actions =
        m_Defects.CorrectBadPixels(raw, width, height, tables.defectInfo);
    if (actions.clearAwbRunning) {
        m_bAWBRunning = 0;
    }
    ApplyDefectActions(actions);
}

// Common frame for the pipeline runs: state and hooks are built afresh on the stack for each call,
// so a step must not keep references to them. If the pipeline cannot be allocated, the step is
// skipped and the output buffer keeps its old content.
template <class Step>
void CBaseDevice::RunFramePipeline(std::unique_ptr<pipeline::FramePipeline>& framePipeline,
                                   Step step)
{
    if (!EnsurePipeline(framePipeline)) {
        return;
    }
    pipeline::FrameSettings settings;
    pipeline::FrameTables tables;
    pipeline::BayerGainTables gains;
    FillFrameState(settings, tables, gains);
    pipeline::FrameHooks hooks;
    FillFrameHooks(hooks);
    step(*framePipeline, settings, tables, hooks);
}

void CBaseDevice::RunDisplayPipeline(BYTE* raw, int width, int height)
{
    RunFramePipeline(
        m_DisplayPipeline, [&](auto& framePipeline, auto& settings, auto& tables, auto& hooks) {
            const pipeline::FrameBuffers buffers = FrameBuffersOf(raw, width, height, m_DisplayRgb);
            const pipeline::FrameResult result =
                framePipeline.Run(settings, tables, hooks, buffers, width, height);
            // The pipeline saw only a copy of the white-balance flags, so its wish to clear them
            // comes back in the result and is carried out on the device here.
            if (result.clearAwbRunning) {
                m_bAWBRunning = 0;
            }
            if (result.clearAwbDone) {
                ClearHardwareWBDone();
            }
            ApplyDefectActions(result.defects);
        });
}

// Uses a pipeline and an RGB buffer separate from those of the display, so a host request does not
// overwrite the picture being shown. From the result only the defect actions are applied, not the
// white-balance flags.
void CBaseDevice::ConvertFetchedFrame(BYTE* raw, int width, int height, bool wantRgb)
{
    RunFramePipeline(m_FetchPipeline, [&](auto& framePipeline, auto& settings, auto& tables,
                                          auto& hooks) {
        const pipeline::FrameBuffers buffers = FrameBuffersOf(raw, width, height, m_OutputRgb);
        const pipeline::FrameResult result =
            framePipeline.GetFrameConvert(settings, tables, hooks, buffers, width, height, wantRgb);
        ApplyDefectActions(result.defects);
    });
}

void CBaseDevice::FinishFetchedFrame(int width, int height)
{
    RunFramePipeline(m_FetchPipeline,
                     [&](auto& framePipeline, auto& settings, auto& tables, auto& hooks) {
                         if (!FetchedFramesTakePlaneOffsets()) {
                             // Removes the stripe table from this run only; tables is local to the
                             // run and m_Stripes stays as it is.
                             tables.stripes = nullptr;
                         }
                         framePipeline.GetFrameFinish(settings, tables, hooks, m_OutputRgb.Data(),
                                                      m_OutputRgb.Size(), width, height);
                     });
}
