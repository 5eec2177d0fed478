// CQM300C_FPGA: the flip mapping of the conversion, the auto-exposure and white-balance steps
// that hand their register writes to the writer thread, and the trigger-mode snapshot.
#include "models/CQM300C_FPGA.h"

#include "models/FpgaBayerSteps.h"

#include "capture/SnapshotFiles.h"
#include "exposure/FrameStatistics.h"
#include "pipeline/BayerInterpolation.h"
#include "pipeline/DefectCorrection.h"

#include <optional>

#include <algorithm>

using namespace pixlynx::device;

namespace {

using pixlynx::exposure::Band;
using pixlynx::exposure::Window;

// The band of the region AE in tenths, by AE level.
Band RegionBand(int level)
{
    switch (level) {
    case 0:
        return {1750, 2000};
    case 1:
        return {1500, 1700};
    case 2:
        return {1200, 1400};
    default:
        return {1400, 1600};
    }
}

// The next exposure of a region AE step, or nothing when the run stops here.
std::optional<long long> RegionStep(int e, int limit, int brightness, Band band)
{
    const bool below = brightness < band.low;
    const bool above = brightness > band.high;
    if ((e >= limit && e >= 20) || e == 0 || (!below && !above)) {
        return std::nullopt;
    }
    if (e < 20) {
        return below ? e + 1 : e - 1;
    }
    return static_cast<long long>(e * (below ? 1.05 : 0.96));
}

} // namespace

// Flips 0 to 3 are reversed, so 0 gives 3 and 1 gives 2. Flips 4 and 5 both give 3, and any other
// value passes through unchanged.
int CQM300C_FPGA::InterpolationFlip() const
{
    const int flip = m_nFlipMode;
    if (flip >= 0 && flip <= 3) {
        return 3 - flip;
    }
    return flip == 4 || flip == 5 ? 3 : flip;
}

int CQM300C_FPGA::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved)
{
    // A height of 2 or 4 selects the fast demosaic; any other size goes to the base class.
    if (rgb != nullptr && raw != nullptr && width > 0 && (height == 2 || height == 4)) {
        pixlynx::pipeline::FastDemosaic(width, height, rgb, raw,
                                        pixlynx::models::FpgaFastDemosaicRow);
        return kOk;
    }
    return CQM500cfDevice::RawToRgb(width, height, rgb, raw, contrast, reserved);
}

void CQM300C_FPGA::ApplyDefectActions(const pixlynx::pipeline::DefectFrameActions& actions)
{
    CQM500cfDevice::ApplyDefectActions(actions);
    if (actions.restoreCaptureSettings) {
        m_Exposure.RequestSettingsApply();
    }
}

// Only asks the writer thread for the register write, so the frame is not held up by the command.
// The frozen step is released whether or not the exposure changed.
void CQM300C_FPGA::RunAutoExposure(int width, int height, BYTE* raw)
{
    if (m_Exposure.ComputeAutoExposure(raw, width, height, kAutoExposureLimit)) {
        m_Writer.Request(pixlynx::models::FpgaRegisterWriter::kExposure);
    }
    m_Exposure.ReleaseFrozenStep();
}

// Moves the exposure in the record by one step and returns true only if it changed; it does not
// write the register itself.
bool CQM300C_FPGA::AutoExposureRegionStep(int width, int height, BYTE* raw, bool mark, int limit)
{
    if (raw == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    if (m_nRegionCountdown > 0) {
        --m_nRegionCountdown;
        return false;
    }
    // Makes the next call return early, so only every other call with a valid frame measures and
    // steps.
    m_nRegionCountdown = 1;
    const bool lastCall = ++m_nRegionCalls >= kRegionRunCalls;
    Window area = m_Exposure.MirroredRegionWindow(width, height, 0);
    if (area.Empty()) {
        // Without a usable region, a 1024 x 768 frame is measured whole and a 1280 x 1024 one only
        // in its centre.
        area = height < 769 || width < 1025 ? pixlynx::exposure::WholeFrame(width, height)
                                            : pixlynx::exposure::CentreWindow(width, height);
    }
    const int brightness = pixlynx::exposure::BrightnessTenths(raw, width, height, area);
    // Drawn after the brightness is measured, so the mark cannot affect this step. Below 100 rows
    // its top edge would be negative.
    if (mark && height >= 100) {
        pixlynx::exposure::AddMark(raw, width, height, 1,
                                   Window{50, height - 100, 100, height - 50});
    }
    int e = 0;
    {
        std::lock_guard lock(CommandLock());
        e = static_cast<int>(m_CapInfo.Exposure);
    }
    const std::optional<long long> step =
        RegionStep(e, limit, brightness, RegionBand(m_Exposure.AELevel()));
    // A step past the limit is cut to it: 1000 goes to 1050, and a limit of 1020 gives 1020. The
    // inner max keeps the bounds in order for a negative limit, as std::clamp requires.
    const int next =
        static_cast<int>(std::clamp<long long>(step.value_or(e), 0, std::max(limit, 0)));
    const bool changed = next != e;
    if (changed) {
        std::lock_guard lock(CommandLock());
        m_CapInfo.Exposure = static_cast<DWORD>(next);
    }
    // The run ends when RegionStep finds nothing to do or the call count is used up.
    if (!step || lastCall) {
        EndRegionRun(next);
    }
    return changed;
}

// With the time unit, the time reached is stored too, because SetCapInfo compares requests with
// m_nExposureTime and not with rows.
void CQM300C_FPGA::EndRegionRun(int rows)
{
    m_nRegionCalls = 0;
    if (m_nExposureUnit == 1) {
        const int time = ExposureToTime(rows);
        std::lock_guard lock(CommandLock());
        m_nExposureTime = time;
    }
    m_Exposure.EndRegionRun(rows);
}

void CQM300C_FPGA::ComputeRegionStatistics(const BYTE* raw, int width, int height)
{
    pixlynx::exposure::RegionStatisticsRules rules;
    rules.columnShift = 1;
    rules.mirrored = true;
    rules.userBandTarget = false;
    rules.identityWhenEmpty = true;
    m_Exposure.ComputeRegionStatistics(raw, width, height, rules);
}

bool CQM300C_FPGA::DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit)
{
    pixlynx::exposure::HardwareWbRules rules;
    rules.channelGainsOnly = true;
    // The gain registers are written on the writer thread when a pass ends.
    rules.endPass = [this] { m_Writer.Request(pixlynx::models::FpgaRegisterWriter::kGains); };
    return m_Exposure.DoHardwareWhiteBalance(rgb, width, height, gainLimit, rules);
}

void CQM300C_FPGA::RunAutoWhiteBalance(int width, int height, BYTE* rgb)
{
    if (m_bMono != 0) {
        ClearAWBRunning();
        return;
    }
    // Unlike the mono case above, this leaves the running state set.
    if (m_nBitCount != 24) {
        return;
    }
    const auto exposure = [this] {
        std::lock_guard lock(CommandLock());
        return m_CapInfo.Exposure;
    };
    // The statistics step may change the exposure in the record. Comparing before and after finds
    // that without holding the command lock through the whole pass, and the writer is asked only
    // when it happened.
    const DWORD before = exposure();
    m_Exposure.ComputeAWBStatistics(rgb, width, height, m_bAutoMark.load() != 0);
    if (exposure() != before) {
        m_Writer.Request(pixlynx::models::FpgaRegisterWriter::kExposure);
    }
}

void CQM300C_FPGA::SaveSnapshot()
{
    if (m_bTriggerMode == 0 || m_bSnapshotArmed.load() == 0) {
        return;
    }
    SaveDisplaySnapshot(
        pixlynx::capture::NextDisplaySnapshotName(m_strSnapshotPrefix, m_bSnapshotJpeg != 0));
}
