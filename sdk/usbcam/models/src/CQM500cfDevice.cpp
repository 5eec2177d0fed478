// CQM500cfDevice: the FPGA family root's conversion, rotation, statistics, exposure, blanking
// and colour section.
#include "models/CQM500cfDevice.h"

#include "models/FpgaBayerSteps.h"

#include "pipeline/RawConversion.h"
#include "pipeline/SensorColorFile.h"
#include "pipeline/ToneCurves.h"
#include "pipeline/ToneMap.h"
#include "protocol/SettingsImage.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;
namespace protocol = pixlynx::protocol;

namespace {

// The colour matrix the constructor sets before the colour file's values (or defaults)
// replace it.
constexpr pipeline::SensorColorParams kConstructorMatrix{382, -139, 25, 390, -49, -26, 10};

void CopyRow(BYTE* rgb, size_t rowBytes, int dst, int src)
{
    std::memcpy(rgb + dst * rowBytes, rgb + src * rowBytes, rowBytes);
}

// The enhanced mode's border fill (a <- b: a becomes a copy of b):
//   flip 0, 4, 5: rows 0, 1, 2 <- 3; h-2, h-1 <- h-3; pixels 0, 1 <- 2
//   flip 1:       the same rows; pixels w-2, w-1 <- w-3
//   flip 2:       rows 0, 1 <- 2; h-3, h-2, h-1 <- h-4; pixels 0, 1 <- 2
//   flip 3:       the rows of flip 2; pixels w-2, w-1 <- w-3
// Frames narrower than 3 or lower than 5 are left alone.
void FillEnhancedBorders(BYTE* rgb, int width, int height, int flipMode)
{
    if (width < 3 || height < 5) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const bool lowRowsFromTwo = flipMode == 2 || flipMode == 3;
    if (lowRowsFromTwo) {
        // The top rows go first. At height 5 the bottom source h-4 is row 1, which by then already
        // holds row 2.
        CopyRow(rgb, rowBytes, 0, 2);
        CopyRow(rgb, rowBytes, 1, 2);
        // With 10 rows, rows 7, 8 and 9 take row 6.
        for (int row = height - 3; row < height; ++row) {
            CopyRow(rgb, rowBytes, row, height - 4);
        }
    } else {
        for (int row = 0; row < 3; ++row) {
            CopyRow(rgb, rowBytes, row, 3);
        }
        CopyRow(rgb, rowBytes, height - 2, height - 3);
        CopyRow(rgb, rowBytes, height - 1, height - 3);
    }
    const bool rightEdge = flipMode == 1 || flipMode == 3;
    // For a width of 640 the right edge copies pixel 637 to pixels 638 and 639; the left edge
    // copies pixel 2 to pixels 0 and 1.
    const int source = rightEdge ? width - 3 : 2;
    const int first = rightEdge ? width - 2 : 0;
    for (int y = 0; y < height; ++y) {
        BYTE* row = rgb + y * rowBytes;
        for (int x = first; x < first + 2; ++x) {
            std::memcpy(row + x * 3, row + source * 3, 3);
        }
    }
}

} // namespace

CQM500cfDevice::CQM500cfDevice()
{
    SetBayerSteps(pixlynx::models::FpgaBayerSteps());
    SetFamilyDefaults();
    // The colour file's values, or its defaults, replace the constructor's matrix at once.
    m_ColorTone.SetParams(kConstructorMatrix);
    CQM500cfDevice::LoadParamFromIni();
}

// Kept apart from the constructor so that a derived class can set the same values again, as
// CQM500cfsmall does.
void CQM500cfDevice::SetFamilyDefaults()
{
    m_nReadModeDefault = kReadModeDefault;
    m_nHBlankDefault = m_nHBlank = 0;
    m_nVBlankDefault = m_nVBlank = kVBlankDefault;
    m_Exposure.SetDarkFloor(kDarkFloor, kDarkFloor);
    m_nMirrorRight = kMirrorRight;
}

// A returned value means the conversion is over and is the result to hand back; an empty optional
// tells RawToRgb to go on. Bad arguments, modes outside 0 to 5 and the plain copy of mode 4 all
// end here.
std::optional<int> CQM500cfDevice::ConversionStart(int width, int height, BYTE* rgb,
                                                   const BYTE* raw) const
{
    if (rgb == nullptr || raw == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    const int mode = m_nColorMode;
    if (mode < 0 || mode > 5) {
        return kOk;
    }
    if (mode == 4) {
        std::memcpy(rgb, raw, static_cast<size_t>(width) * height);
        return kOk;
    }
    return std::nullopt;
}

// Filters raw in place, then interpolates it into rgb by a layout chosen from colour mode and
// flip. The contrast argument is ignored; the settings come from ConversionRecord.
int CQM500cfDevice::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int /*contrast*/,
                             int /*reserved*/)
{
    // The test asks whether a result is present, not what it is, so kOk also ends the call.
    if (auto done = ConversionStart(width, height, rgb, raw)) {
        return *done;
    }
    const int mode = m_nColorMode;
    const pipeline::ConversionSettings settings = ConversionRecord();
    pipeline::RunBayerFilter(settings, m_BayerSettings, width, height, raw, rgb);
    // Read once from the settings record, so the tone map and the chroma boost below follow the
    // same decision even if the white balance starts or stops during the conversion.
    const bool awb = settings.awbRunning != 0;
    if (mode == 1 && !awb) {
        pipeline::ToneMapRaw(raw, rgb, width, height);
        // The tone-mapped samples were written to rgb as scratch and must return to raw, which the
        // interpolation reads.
        std::memcpy(raw, rgb, static_cast<size_t>(width) * height);
    }
    const int set = pipeline::InterpolationSetOfColorMode(mode);
    const int flip = InterpolationFlip();
    const bool fill = FillsConversionEdges();
    pipeline::VariantLayout layout =
        pixlynx::models::FpgaVariantLayout(pipeline::InterpolationVariant(set, flip));
    // When edges are not to be filled, the layout loses its pixel fill and its copies, and the
    // enhanced border fill below is skipped too.
    if (!fill) {
        layout.pixels = pipeline::PixelFill::None;
        layout.copyCount = 0;
    }
    pipeline::InterpolateLayout(layout, pipeline::CellPhase::Grbg, width, height, rgb, raw,
                                m_stripPool.get());
    if (mode == 1) {
        // The borders are filled before the chroma boost, so the copied pixels are boosted along
        // with their sources.
        if (fill) {
            FillEnhancedBorders(rgb, width, height, flip);
        }
        if (!awb) {
            pipeline::BoostChroma(rgb, width, height);
        }
    }
    return kOk;
}

// Takes height before width and uses interpolation set C whatever the colour mode is, ending with
// the saturation step that RawToRgb does not have.
int CQM500cfDevice::RawFrameToRgb(int height, int width, int /*reserved1*/, int /*reserved2*/,
                                  BYTE* raw, BYTE* rgb)
{
    if (raw == nullptr || rgb == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    pipeline::ApplyBayerFilter(width, height, raw, rgb, 16, m_nBayerFilter, m_BayerSettings,
                               m_pBayerSteps);
    const int flip = InterpolationFlip();
    // The flip selects an entry in the interpolation table, so values outside 0 to 5 skip both the
    // interpolation and the edge fill.
    if (flip >= 0 && flip <= 5) {
        m_pBayerSteps->interpolate[pipeline::InterpolationVariant(pipeline::kInterpolationSetC,
                                                                  flip)](width, height, rgb, raw);
        FillFrameEdges(rgb, width, height, flip);
    }
    pipeline::AdjustSaturation(rgb, width, height, m_ColorTone.Saturation());
    return kOk;
}

void CQM500cfDevice::RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw)
{
    RotateFrameWith(pipeline::RotationForm::Fpga, width, height, rotation, raw);
}

void CQM500cfDevice::ComputeRegionStatistics(const BYTE* raw, int width, int height)
{
    m_Exposure.ComputeRegionStatistics(raw, width, height, 1);
}

// A wider blank lengthens each line. In exposure unit 1 the row count is therefore worked out
// again from the stored time, after m_nHBlank has its new value, because LineClocks reads it.
int CQM500cfDevice::SetHBlank(int value)
{
    m_nHBlank = std::clamp(value, 0, kMaxHBlank);
    CapInfo next = m_CapInfo;
    if (m_nExposureUnit == 1) {
        next.Exposure = static_cast<DWORD>(ExposureFromTime(m_nExposureTime));
    }
    ApplyCaptureSettings(next);
    return kOk;
}

// The vertical blank is no part of LineClocks, so the exposure rows need no new conversion here.
int CQM500cfDevice::SetVBlank(int value)
{
    m_nVBlank = std::clamp(value, kMinVBlank, kMaxVBlank);
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

// The blank counts twice and never below kMinLineBlank. A width of 2000 with a blank of 200, if
// that is above the minimum, gives 2400 clocks.
double CQM500cfDevice::LineClocks() const
{
    return m_nOutWidth + 2.0 * std::max(m_nHBlank, kMinLineBlank);
}

double CQM500cfDevice::PixelClockMHz() const
{
    const int speed = protocol::SpeedModeOfFlags(m_CapInfo.Control);
    return speed == 0 ? 12.0 : speed == 2 ? 48.0 : 24.0;
}

// At 24 MHz and 2400 clocks a line, 1000 microseconds give 10 rows. The 0.5 rounds to the nearest
// row, and the clamp keeps the result within 1 to 65535.
int CQM500cfDevice::ExposureFromTime(int microseconds)
{
    const double lines = microseconds * PixelClockMHz() / LineClocks() + 0.5;
    return static_cast<int>(std::clamp(lines, 1.0, 65535.0));
}

int CQM500cfDevice::ExposureToTime(int lines)
{
    return static_cast<int>(lines * LineClocks() / PixelClockMHz() + 0.5);
}

// Returns the block offset from the loaded parameters, not a status code, so the result must not
// be compared with kOk.
int CQM500cfDevice::LoadParamFromIni()
{
    const pipeline::SensorColorParams params = pipeline::LoadParamFromIni(pipeline::kSectionMT500C);
    m_ColorTone.SetParams(params);
    return params.m_nBlkOffset;
}

int CQM500cfDevice::SaveParamToIni()
{
    pipeline::SaveParamToIni(pipeline::kSectionMT500C.name, m_ColorTone.Params());
    return kOk;
}
