// CQM130C_FPGA and CQM130M_FPGA: the 130 sensor's window lists, gains, exposure timing, opening
// and reopening, and the monochrome camera's grey conversion.
#include "models/CQM130M_FPGA.h"

#include "device/DeviceHooks.h"
#include "pipeline/BayerCorrections.h"
#include "pipeline/BorderFill.h"
#include "protocol/DeviceTypes.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Clocks added to the horizontal blank and the output width to get the length of one line. Both
// exposure conversions use it, so that each stays the inverse of the other.
constexpr int kLineOverhead = 226;
constexpr int kClockOffset = 180;
constexpr double kClocksPerMicrosecond = 48.0;
constexpr int kFormat1GainOffset = 24;
constexpr int kFormat1GainFloor = 8;
constexpr int kFormat1GainKnee = 32;
constexpr int kWholeSensorSubType = 2;

} // namespace

CQM130C_FPGA::CQM130C_FPGA()
{
    // Default, current and minimum blanks start out equal, so the starting blank is also the
    // shortest one.
    m_nHBlankDefault = m_nHBlank = kHBlank;
    m_nVBlankDefault = m_nVBlank = kVBlank;
    m_nMinHBlank = kHBlank;
    m_nMinVBlank = kVBlank;
    m_nColumnBase = 20;
    m_nRowBase = 12;
    m_nRegister30 = kRegister30Value;
}

// Both the type and the variant must match. The answer fixes the window size in AdjustRequest and
// selects the gain curve in CommonGain and RestoreGains.
bool CQM130C_FPGA::WholeSensor() const
{
    return m_nDeviceType == protocol::kTypeF130MFNew && m_nVariant == kWholeSensorSubType;
}

void CQM130C_FPGA::AdjustRequest(CapInfo* record, CapInfo* taken)
{
    if (m_nColorMode == 1 && taken->Gain[0] != m_nLastGainByte) {
        const int given = taken->Gain[0];
        // The two branches meet at the knee: 32 gives 8, 33 gives 9 and 40 gives 16, so the gain
        // never falls below 8.
        const int gain = given > kFormat1GainKnee ? given - kFormat1GainOffset : kFormat1GainFloor;
        taken->Gain[0] = taken->Gain[1] = taken->Gain[2] = static_cast<BYTE>(gain);
        m_nGainR = m_nGainG = m_nGainB = gain;
        m_nLastGainByte = given;
    }
    // The requested size is overwritten in both records, so they agree on the full sensor size.
    if (WholeSensor()) {
        record->Width = taken->Width = static_cast<DWORD>(m_nMaxWidth);
        record->Height = taken->Height = static_cast<DWORD>(m_nMaxHeight);
    }
}

int CQM130C_FPGA::CommonGain(int gain) const
{
    if (!WholeSensor()) {
        return gain;
    }
    // Whole-sensor gains follow three pieces: below 24 the distance from 8 is halved, up to 56 the
    // gain drops by 8, and from 57 it rises by 40. So 20 gives 14, 24 gives 16, 56 gives 48 and 57
    // gives 97.
    if (gain < 24) {
        return (gain - 8) / 2 + 8;
    }
    return gain < 57 ? gain - 8 : gain + 40;
}

// Integer division rounds each zoomed dimension down to a multiple of 8, so 1283 becomes 1280.
void CQM130C_FPGA::EffectiveSize(int requestedWidth, int requestedHeight, int zoom, int* width,
                                 int* height) const
{
    *width = ZoomedDimension(requestedWidth, m_nMaxWidth, zoom) / 8 * 8;
    *height = ZoomedDimension(requestedHeight, m_nMaxHeight, zoom) / 8 * 8;
}

void CQM130C_FPGA::BuildWindowList(int x, int y, bool doubled, int zoom)
{
    const int w = m_nOutWidth;
    const int h = m_nOutHeight;
    const int low = m_nRegister30 & 0xFFF0;
    ClearList();
    // Zoom 2 is tested first and so wins over doubled. The window registers take the sensor span
    // less one: an output width of 320 gives 1279 here, and 640 gives 1279 in the doubled branch.
    if (zoom == 2) {
        AppendEntry(4 * w - 1, protocol::kFpgaRegWidth);
        AppendEntry(4 * h - 1, protocol::kFpgaRegHeight);
        AppendEntry(kSetup32Full, protocol::kFpgaRegSetup32);
        AppendEntry(m_nRegister30 | 0xC, protocol::kFpgaRegSetup30);
    } else if (zoom == 1 || doubled) {
        AppendEntry(2 * w - 1, protocol::kFpgaRegWidth);
        AppendEntry(2 * h - 1, protocol::kFpgaRegHeight);
        AppendEntry(kSetup32Skip, protocol::kFpgaRegSetup32);
        AppendEntry(low, protocol::kFpgaRegSetup30);
    } else {
        AppendEntry(w - m_nWidthAdjust, protocol::kFpgaRegWidth);
        AppendEntry(h - m_nHeightAdjust, protocol::kFpgaRegHeight);
        AppendEntry(kSetup32Full, protocol::kFpgaRegSetup32);
        AppendEntry(low, protocol::kFpgaRegSetup30);
    }
    // Window starts are relative to the base set in the constructor, so x = 0 writes column 20.
    AppendEntry(m_nColumnBase + x, protocol::kFpgaRegColumnStart);
    AppendEntry(m_nRowBase + y, protocol::kFpgaRegRowStart);
    const bool unitTime = m_nExposureUnit == 1;
    // The cap is applied while the exposure is still unsigned, so a huge value becomes kMaxRows
    // rather than a negative int.
    const int rows = unitTime ? ExposureFromTime(m_nExposureTime)
                              : static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, kMaxRows));
    // The exposure follows the window; the full window counts it in unit mode 1.
    AppendEntry(rows, protocol::kFpgaRegExposure);
    // Seven entries are appended on every path. A count of 6 leaves out the exposure, which works
    // only while it is the last entry.
    m_RegisterList.count = zoom == 0 && !doubled && unitTime ? 7 : 6;
}

int CQM130C_FPGA::RestoreGains()
{
    std::lock_guard lock(CommandLock());
    // Only a whole-sensor camera outside colour mode 1 derives the gain from m_CapInfo through
    // CommonGain; otherwise the stored requested gain is used.
    RestoreWindowAndGains(WholeSensor() && m_nColorMode != 1 ? CommonGain(m_CapInfo.Gain[0])
                                                             : m_nRequestedGain);
    return kOk;
}

void CQM130C_FPGA::ReopenSequence()
{
    RestoreGains();
}

int CQM130C_FPGA::ExposureToTime(int lines)
{
    const double line = static_cast<double>(m_nHBlank) + m_nOutWidth + kLineOverhead;
    // With a line of 2000 clocks, 100 lines give (200000 - 180) / 48 + 0.5, cut to 4163
    // microseconds. Zero lines come out negative and are clamped to 0.
    const double time = (std::max(lines, 0) * line - kClockOffset) / kClocksPerMicrosecond + 0.5;
    return static_cast<int>(std::clamp(time, 0.0, 2147483647.0));
}

int CQM130C_FPGA::ExposureFromTime(int microseconds)
{
    const double line = static_cast<double>(m_nHBlank) + m_nOutWidth + kLineOverhead;
    // Adding the offset back undoes ExposureToTime: 4163 microseconds at 2000 clocks a line gives
    // 100 rows again. The clamp keeps at least one row, even for zero or negative times.
    const double rows =
        (std::max(microseconds, 0) * kClocksPerMicrosecond + kClockOffset) / line + 0.5;
    return static_cast<int>(std::clamp(rows, 1.0, static_cast<double>(kMaxRows)));
}

int CQM130C_FPGA::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    if (int result = OpenAndPrepare(handle, cameraIndex, info); result != kOk) {
        return result;
    }
    // The stream is stopped before the blank registers are written.
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
    const WORD registers[2] = {protocol::kFpgaRegHBlank, protocol::kFpgaRegVBlank};
    const WORD values[2] = {static_cast<WORD>(m_nHBlank), static_cast<WORD>(m_nVBlank)};
    Write_Register(registers, values, 2, 1);
    return kOk;
}

// ---- CQM130M_FPGA ------------------------------------------------------------------------

void CQM130M_FPGA::FlipMonoFrame(BYTE* destination, const BYTE* source, int width, int height,
                                 int flipMode)
{
    // The raw copy's modes: 2 copies, 0 reverses the rows, 3 the bytes, 1 mirrors each row.
    const int copyMode = flipMode == 1 ? 2 : flipMode == 2 ? 0 : flipMode == 3 ? 3 : 1;
    // FlipRawCopy takes the source first, the reverse of this method's order. Flip mode 0, like
    // any value outside 1 to 3, selects the row mirror.
    pixlynx::pipeline::FlipRawCopy(source, destination, width, height, copyMode);
}

int CQM130M_FPGA::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved)
{
    const int mode = m_nColorMode;
    if (mode != 2 && mode != 3 && mode != 4) {
        return CQM300C_FPGA::RawToRgb(width, height, rgb, raw, contrast, reserved);
    }
    if (rgb == nullptr || raw == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    const size_t pixels = static_cast<size_t>(width) * height;
    // Mode 4 hands out the raw bytes unfiltered and unflipped, one byte a pixel.
    if (mode == 4) {
        std::memcpy(rgb, raw, pixels);
        return kOk;
    }
    pixlynx::pipeline::ApplyBayerFilter(width, height, raw, rgb, 16, m_nBayerFilter,
                                        m_BayerSettings, m_pBayerSteps);
    // The flipped copy goes through the output buffer, which holds at least the raw frame.
    FlipMonoFrame(rgb, raw, width, height, m_nFlipMode);
    // RawToGray reads from raw and writes to rgb, so the flipped picture is moved back first. The
    // caller's raw buffer is therefore changed.
    std::memcpy(raw, rgb, pixels);
    pixlynx::pipeline::RawToGray(raw, rgb, width, height, mode == 2 ? 24 : 8);
    return kOk;
}
