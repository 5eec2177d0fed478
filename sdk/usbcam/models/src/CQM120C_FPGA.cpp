// CQM120C_FPGA: the wide register list and its senders, the window lists, blanking and exposure,
// the sensor option, opening and reopening, trigger mode and fast capture of the sub-types, the
// firmware download and the conversion.
#include "models/CQM120C_FPGA.h"

#include "models/FpgaBayerSteps.h"

#include "device/DeviceHooks.h"
#include "pipeline/BayerSteps.h"
#include "pipeline/BorderFill.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include <algorithm>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Programs the sensor through register and value pairs, sent either as one wide list or as direct
// register writes. List builders clear the shared register list, append entries and mostly close
// it; ApplyCaptureSettings then encodes and sends it. Window, blanking, gain and exposure state
// stays in members, from which RestoreGains can write the sensor again after a reopening. Exposure
// in time units depends on the line length, so it is recomputed when the horizontal blanking
// changes. The device type picks the conversion, and the variant picks window origin, trigger,
// fast capture and firmware path.
constexpr DWORD kOptionSettleMs = 100;
constexpr DWORD kFirstApplySettleMs = 100;
constexpr DWORD kReopenSettleMs = 500;
// The largest row count that fits a 16-bit register value.
constexpr int kMaxRows = 65535;
constexpr WORD kSetup306E = 0x9210;
constexpr WORD kSetup3046 = 0x0100;
constexpr WORD kOptionSet = 0x28;
constexpr WORD kOptionClear = 0x29;
constexpr int kSkipDoubled = 2;
constexpr int kSkipRestoredZoom = 3;

bool IsOneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The types that halve their colour gains, and those that leave the frame length alone when the
// frame size changes.
bool HalvesGains(int type)
{
    return IsOneOf(type, {protocol::kTypeF120CFNew, protocol::kTypeU3120C});
}

bool KeepsFrameLength(int type)
{
    return IsOneOf(type,
                   {protocol::kTypeF1400CF, protocol::kTypeF1000CF, protocol::kTypeU31400CII,
                    protocol::kTypeF1400CFII, protocol::kTypeU31000C, protocol::kTypeU31400C});
}

// The types whose conversion is the FPGA core's.
bool CoreConversion(int type)
{
    return type == protocol::kTypeF1400CF || type == protocol::kTypeF1000CF;
}

} // namespace

CQM120C_FPGA::CQM120C_FPGA()
{
    m_nHBlankDefault = m_nHBlank = kHBlankBase;
    m_nVBlankDefault = m_nVBlank = kVBlankBase;
    m_nColumnBase = 0;
    m_nRowBase = 2;
    m_nMinGain = kMinGain;
    m_nMaxGain = kMaxGain;
    m_nGainR = m_nGainG = m_nGainB = kMinGain;
    m_nRegisterMask = 0xFFFF;
    ChooseBayerSteps();
}

// The base's conversion reads its frames in the sensor's own order, with the base's steps; the
// types of the core's conversion keep the family's.
void CQM120C_FPGA::ChooseBayerSteps()
{
    // Runs in the constructor and again at the start of Initialize, so a device type set between
    // the two is taken into account.
    SetBayerSteps(CoreConversion(m_nDeviceType) ? pixlynx::models::FpgaBayerSteps()
                                                : pixlynx::pipeline::BaseBayerSteps());
}

CQM120C_FPGA::~CQM120C_FPGA()
{
    // The writer calls this class's gain writes: it ends before the object is gone.
    m_Writer.Stop();
}

// ---- The wide list -----------------------------------------------------------------------------

void CQM120C_FPGA::ApplyCaptureSettings(CapInfo info)
{
    // RestoreGains calls this method with the lock already held, so the lock must allow the same
    // thread to take it again.
    std::lock_guard lock(CommandLock());
    info.Gain[0] = static_cast<BYTE>(std::max<int>(info.Gain[0], kMinGain));
    // Outside colour mode 1 the three gain bytes are made equal. Only the by-value copy changes,
    // not the caller's record.
    if (m_nColorMode != 1) {
        info.Gain[1] = info.Gain[2] = info.Gain[0];
    }
    StoreListHeader(info);
    // A last-column entry in first place marks a window list, which needs the new-window command
    // ahead of it. Exposure and gain lists start with other registers and go without it, so the
    // order of the appends matters.
    if (m_RegisterList.entries[0].reg == kRegLastColumn) {
        SendCommand(kSendOnly, protocol::kFpgaNewWindow, kKeepTemplate, nullptr, 0);
    }
    protocol::Block block = protocol::EncodeFpgaWideSettings(m_RegisterList);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
}

// The halving rounds down: a gain of 33 becomes 16.
int CQM120C_FPGA::TypeGain(int gain) const
{
    return HalvesGains(m_nDeviceType) ? gain / 2 : gain;
}

// Both green registers get the same gain. Clearing and closing the list is left to the caller.
void CQM120C_FPGA::AppendGainEntries(int red, int green, int blue)
{
    AppendEntry(red, kRegRed);
    AppendEntry(green, kRegGreen1);
    AppendEntry(green, kRegGreen2);
    AppendEntry(blue, kRegBlue);
}

void CQM120C_FPGA::WriteColorGains()
{
    std::lock_guard lock(CommandLock());
    const WORD registers[4] = {kRegRed, kRegGreen1, kRegGreen2, kRegBlue};
    const WORD values[4] = {
        static_cast<WORD>(TypeGain(m_nGainR)), static_cast<WORD>(TypeGain(m_nGainG)),
        static_cast<WORD>(TypeGain(m_nGainG)), static_cast<WORD>(TypeGain(m_nGainB))};
    Write_Register(registers, values, 4, 1);
}

// Leaves the list filled but neither closed nor sent; the caller has to do both.
void CQM120C_FPGA::QueueUniformGains()
{
    std::lock_guard lock(CommandLock());
    ClearList();
    const int gain = TypeGain(m_CapInfo.Gain[0]);
    AppendGainEntries(gain, gain, gain);
}

bool CQM120C_FPGA::DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit)
{
    pixlynx::exposure::HardwareWbRules rules;
    rules.channelGainsOnly = true;
    // The end of a pass only files a request with the register writer, so the gains are not sent
    // from within the balance itself.
    rules.endPass = [this] { m_Writer.Request(pixlynx::models::FpgaRegisterWriter::kGains); };
    rules.period = kBalancePeriod;
    rules.startGain = kMinGain;
    rules.redProbe = kRedProbe;
    rules.blueProbe = kBlueProbe;
    return m_Exposure.DoHardwareWhiteBalance(rgb, width, height, gainLimit, rules);
}

// ---- Window lists --------------------------------------------------------------------------

void CQM120C_FPGA::BuildWindowList(int x, int y, bool doubled, int zoom)
{
    const int w = m_nOutWidth;
    const int h = m_nOutHeight;
    const bool skip = doubled || zoom == 1;
    // Doubling reads twice the output size plus one extra pair: 640 columns become 2 * 641 = 1282.
    const int columns = skip ? 2 * (w + 1) : w;
    const int rows = skip ? 2 * (h + 1) : h;
    ClearList();
    // The last column has to stay the first entry, because ApplyCaptureSettings recognises a
    // window list by it.
    AppendEntry(m_nColumnBase + x + columns - m_nWidthAdjust, kRegLastColumn);
    AppendEntry(m_nRowBase + y + rows - m_nHeightAdjust, kRegLastRow);
    AppendEntry(m_nColumnBase + x, kRegFirstColumn);
    AppendEntry(m_nRowBase + y, kRegFirstRow);
    AppendEntry(skip ? kSkipDoubled : 0, kRegSkip);
    CloseList();
}

void CQM120C_FPGA::BuildZoomList(int x, int y, bool doubled, int mode, int rows, bool unitTime)
{
    BuildWindowList(x, y, doubled, mode);
    AppendEntry(rows, kRegExposure);
    CloseList();
    // The window takes five entries and the exposure is the sixth. The count is set after
    // CloseList and leaves the exposure out unless it is given as time.
    m_RegisterList.count = unitTime ? 6 : 5;
}

void CQM120C_FPGA::EffectiveSize(int requestedWidth, int requestedHeight, int zoom, int* width,
                                 int* height) const
{
    // Zoom modes other than 0 and 1 keep the current output size.
    if (zoom != 0 && zoom != 1) {
        *width = m_nOutWidth;
        *height = m_nOutHeight;
        return;
    }
    *width = ZoomedDimension(requestedWidth, m_nMaxWidth, zoom) / 8 * 8;
    *height = ZoomedDimension(requestedHeight, m_nMaxHeight, zoom) / 8 * 8;
}

void CQM120C_FPGA::OnFrameSizeChange(int height)
{
    if (!KeepsFrameLength(m_nDeviceType)) {
        SetSensorRegister(kRegFrameLength, m_nVBlank + height);
    }
}

// Appends the start before the end, the reverse of BuildWindowList, so a list that begins here
// does not trigger the new-window command.
void CQM120C_FPGA::AppendColumnStart(int x, int width)
{
    AppendEntry(m_nColumnBase + x, kRegFirstColumn);
    AppendEntry(m_nColumnBase + x + width - m_nWidthAdjust, kRegLastColumn);
}

void CQM120C_FPGA::AppendRowStart(int y, int height)
{
    AppendEntry(m_nRowBase + y, kRegFirstRow);
    AppendEntry(m_nRowBase + y + height - m_nHeightAdjust, kRegLastRow);
}

// ---- Re-sending the state --------------------------------------------------------------------

int CQM120C_FPGA::RestoreGains()
{
    std::lock_guard lock(CommandLock());
    const bool skip = (m_CapInfo.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;
    const bool doubled = skip && DoubleFits(m_nOutWidth, m_nOutHeight) && m_nZoomMode == 0;
    const bool twice = doubled || m_nZoomMode == 1;
    // Offsets are unsigned in the record; the limit keeps a large one from turning negative before
    // ClampOffsets fits it to the sensor.
    int x = static_cast<int>(std::min<DWORD>(m_CapInfo.HOff, 0x7FFFFFFF));
    int y = static_cast<int>(std::min<DWORD>(m_CapInfo.VOff, 0x7FFFFFFF));
    ClampOffsets(&x, &y, m_nOutWidth, m_nOutHeight, doubled || m_nZoomMode != 0);
    ClearList();
    AppendEntry(m_nColumnBase + x + (twice ? 2 : 1) * m_nOutWidth - m_nWidthAdjust, kRegLastColumn);
    AppendEntry(m_nRowBase + y + (twice ? 2 : 1) * m_nOutHeight - m_nHeightAdjust, kRegLastRow);
    AppendEntry(m_nColumnBase + x, kRegFirstColumn);
    AppendEntry(m_nRowBase + y, kRegFirstRow);
    AppendEntry(m_nZoomMode == 1 ? kSkipRestoredZoom : 0, kRegSkip);
    CloseList();
    ApplyCaptureSettings(m_CapInfo);

    const bool hardware = m_nColorMode == 1;
    // The exposure and gains go as a second list. In colour mode 1 each channel has its own gain,
    // otherwise the requested gain serves all of them.
    ClearList();
    AppendEntry(static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, kMaxRows)), kRegExposure);
    AppendGainEntries(hardware ? m_nGainR : m_nRequestedGain,
                      hardware ? m_nGainG : m_nRequestedGain,
                      hardware ? m_nGainB : m_nRequestedGain);
    CloseList();
    ApplyCaptureSettings(m_CapInfo);

    SetSensorRegister(kRegLineLength, m_nMaxWidth + m_nHBlank);
    SetSensorRegister(kRegFrameLength, m_nVBlank + m_nOutHeight);
    WriteSensorOption();
    DeviceSleep(kOptionSettleMs);
    // Comes last so that an exposure given as time replaces the stored row count sent above.
    RewriteTimedExposure();
    return kOk;
}

void CQM120C_FPGA::WriteSensorOption()
{
    // The option is written only while the control register holds its changing value, and after a
    // pause; the normal value then ends the change. The caller is blocked for that pause.
    SetSensorRegister(kRegControl, kControlChanging);
    DeviceSleep(kOptionSettleMs);
    SetSensorRegister(kRegOption, m_nSensorOption != 0 ? kOptionSet : kOptionClear);
    SetSensorRegister(kRegControl, kControlNormal);
}

// With exposure unit 1 the stored time is the master value and the row count is derived from it;
// in other units nothing is written.
void CQM120C_FPGA::RewriteTimedExposure()
{
    if (m_nExposureUnit == 1) {
        const int rows = ExposureFromTime(m_nExposureTime);
        m_CapInfo.Exposure = static_cast<DWORD>(rows);
        SetSensorRegister(kRegExposure, rows);
    }
}

// ---- Blanking and exposure -------------------------------------------------------------------

int CQM120C_FPGA::ExposureToTime(int lines)
{
    const double line = static_cast<double>(m_nHBlank) + m_nMaxWidth;
    // Rows times clocks per line, divided by clocks per microsecond and rounded. If a line took
    // 1500 clocks at 50 per microsecond, 10 rows would give 300. The limit is applied before the
    // cast, which could not hold a larger value.
    const double time = line * std::max(lines, 0) / kClocksPerMicrosecond + 0.5;
    return static_cast<int>(std::min(time, 2147483647.0));
}

int CQM120C_FPGA::ExposureFromTime(int microseconds)
{
    // At least one clock, so that the division below cannot be by zero.
    const double line = std::max(1.0, static_cast<double>(m_nHBlank) + m_nMaxWidth);
    // The inverse of ExposureToTime: with 1500 clocks a line and 50 per microsecond, 300
    // microseconds give 10.5, cut to 10 rows. A time of 0 gives 0.5 and is raised to one row.
    const double rows = std::max(microseconds, 0) * double{kClocksPerMicrosecond} / line + 0.5;
    return static_cast<int>(std::clamp(rows, 1.0, static_cast<double>(kMaxRows)));
}

int CQM120C_FPGA::SetHBlank(int value)
{
    std::lock_guard lock(CommandLock());
    m_nHBlank = std::clamp(value, 0, kMaxBlank) + kHBlankBase;
    const int line = m_nMaxWidth + m_nHBlank;
    // An exposure counted in rows keeps its count, so its duration changes with the line length.
    if (m_nExposureUnit == 0) {
        return SetSensorRegister(kRegLineLength, line);
    }
    // Reads the m_nHBlank stored above, so the new blanking must be set first. Line length and
    // rows then go out in one write.
    const int rows = ExposureFromTime(m_nExposureTime);
    m_CapInfo.Exposure = static_cast<DWORD>(rows);
    const WORD registers[2] = {kRegLineLength, kRegExposure};
    const WORD values[2] = {static_cast<WORD>(line), static_cast<WORD>(rows)};
    return Write_Register(registers, values, 2, 1);
}

// The exposure conversions use only the line length, so vertical blanking needs no new row count.
int CQM120C_FPGA::SetVBlank(int value)
{
    std::lock_guard lock(CommandLock());
    m_nVBlank = std::clamp(value, 0, kMaxBlank) + kVBlankBase;
    return SetSensorRegister(kRegFrameLength, m_nOutHeight + m_nVBlank);
}

// ---- Sensor option, opening and reopening ----------------------------------------------------

int CQM120C_FPGA::SetSensorOption(int option, int /*reserved*/)
{
    // Remembers whether this call paused the view, so that Resume acts on that alone. The lock is
    // taken after the pause and released before the resume.
    const bool paused = m_bViewing && Pause();
    {
        std::lock_guard lock(CommandLock());
        m_nSensorOption = option;
        WriteSensorOption();
        DeviceSleep(kOptionSettleMs);
        RewriteTimedExposure();
    }
    Resume(paused);
    return kOk;
}

int CQM120C_FPGA::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    ChooseBayerSteps();
    const bool subType = m_nVariant != 0;
    // The window origin differs for the sub-types and must be set before SetCapInfo, since the
    // window entries are built on it.
    m_nColumnBase = subType ? 3 : 0;
    m_nRowBase = subType ? 6 : 2;
    if (int result = OpenAndPrepare(handle, cameraIndex, info); result != kOk) {
        return result;
    }
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
    SetSensorRegister(kRegSetup306E, kSetup306E);
    SetSensorRegister(kRegSetup3046, kSetup3046);
    SetSensorRegister(kRegControl, kControlNormal);
    // Set before SetCapInfo, along with the base blanking, so that the first record is applied
    // from a fresh state.
    m_bFirstApply = TRUE;
    m_nHBlank = kHBlankBase;
    m_nVBlank = kVBlankBase;
    // A failure here does not stop the opening: the remaining registers are still written and the
    // result is returned at the end.
    const int applied = SetCapInfo(m_hDevice, info);
    DeviceSleep(kFirstApplySettleMs);
    const int height =
        info != nullptr ? static_cast<int>(std::min<DWORD>(info->Height, 0xFFFF)) : m_nOutHeight;
    const WORD registers[2] = {kRegLineLength, kRegFrameLength};
    const WORD values[2] = {static_cast<WORD>(m_nMaxWidth + kHBlankBase),
                            static_cast<WORD>(height + kVBlankBase)};
    Write_Register(registers, values, 2, 1);
    SetSensorOption(m_nSensorOption, 0);
    LoadAWBPreset();
    // A record the camera cannot take is reported, as the core reports it.
    return applied;
}

void CQM120C_FPGA::ReopenSequence()
{
    DeviceSleep(kReopenSettleMs);
    SetSensorRegister(kRegSetup306E, kSetup306E);
    SetSensorRegister(kRegSetup3046, kSetup3046);
    SetSensorRegister(kRegControl, kControlNormal);
    // These exposures are temporary; RestoreGains below writes the stored one.
    SetSensorRegister(kRegExposure, 100);
    SetSensorRegister(kRegExposure, 200);
    DeviceSleep(kReopenSettleMs);
    RestoreGains();
}

// ---- Trigger mode and fast capture of the sub-types ---------------------------------------------

int CQM120C_FPGA::SetTriggerMode(int flag)
{
    return m_nVariant == 0 ? CBaseDevice::SetTriggerMode(flag) : ControlTriggerMode(flag);
}

int CQM120C_FPGA::ControlTriggerMode(int flag)
{
    // Read once, so that the stream is started again exactly when it was stopped here. The control
    // register changes while the stream is stopped.
    const bool viewing = m_bViewing != 0;
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
    }
    SetSensorRegister(kRegControl, flag != 0 ? kControlTrigger : kControlNormal);
    m_bTriggerMode = flag;
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStart, kKeepTemplate, nullptr, 0);
    }
    return kOk;
}

int CQM120C_FPGA::CapFastMode(int flag)
{
    return m_nVariant == 0 ? CBaseDevice::CapFastMode(flag) : ControlFastMode(flag);
}

// Refused in both directions while a view runs. Switching on sets the trigger control before the
// stream starts; switching off stops the stream before control returns to normal and the flags are
// cleared.
int CQM120C_FPGA::ControlFastMode(int flag)
{
    if (m_bViewing) {
        return kNotSupported;
    }
    if (flag != 0) {
        // The settle pause, flags, stream and stream-start command are the base's.
        SetSensorRegister(kRegControl, kControlTrigger);
        StartFastStream(flag);
    } else {
        SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
        ControlStream(1, 0, 0, 0);
        SetSensorRegister(kRegControl, kControlNormal);
        m_bFastCaptureArmed = FALSE;
        EndFastCapture();
    }
    return kOk;
}

// ---- Firmware ----------------------------------------------------------------------------

int CQM120C_FPGA::UpdateDeviceProgram()
{
    if (m_nVariant == 0) {
        return CBaseDevice::UpdateDeviceProgram();
    }
    return DownloadFirmware(ByteCounterFirmware());
}

// ---- Conversion ------------------------------------------------------------------------------

int CQM120C_FPGA::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved)
{
    // Uses the same test as ChooseBayerSteps, so conversion and steps stay matched; change them
    // together.
    if (CoreConversion(m_nDeviceType)) {
        return CQM300C_FPGA::RawToRgb(width, height, rgb, raw, contrast, reserved);
    }
    return CBaseDevice::RawToRgb(width, height, rgb, raw, contrast, reserved);
}

int CQM120C_FPGA::RawFrameToRgb(int height, int width, int reserved1, int reserved2, BYTE* raw,
                                BYTE* rgb)
{
    // Whole frames of one further type take the core's path, although RawToRgb sends that type to
    // the base.
    if (CoreConversion(m_nDeviceType) || m_nDeviceType == protocol::kTypeF1400CFII) {
        return CQM300C_FPGA::RawFrameToRgb(height, width, reserved1, reserved2, raw, rgb);
    }
    return CBaseDevice::RawFrameToRgb(height, width, reserved1, reserved2, raw, rgb);
}

void CQM120C_FPGA::FillFrameEdges(BYTE* rgb, int width, int height, int flip)
{
    // Compares addresses, not contents: borders are filled unless the steps in use are the
    // family's own table object. A copy of that table would count as different.
    if (m_pBayerSteps != &pixlynx::models::FpgaBayerSteps()) {
        pixlynx::pipeline::FillBorders(pixlynx::pipeline::BorderFillKind::Colour, rgb, width,
                                       height, flip);
    }
}
