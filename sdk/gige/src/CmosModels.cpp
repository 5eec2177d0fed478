// The CMOS camera models of the CQMGigE_CMOS300 register family.
#include "CmosModels.h"

#include "CameraFactory.h"
#include "ModelSupport.h"

#include "gigenet/GvcpCodec.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace netlynx {

using models::kPixelFormatMono12;
using models::kPixelFormatMono8;
using models::kRegPixelFormat;
using models::kRegValidBits;
using models::kValidBitsBeforeMono12;
using models::kWideColorMode;

namespace {

// Register addresses shared by the whole family. A class whose camera places a register elsewhere
// overrides a hook such as ExposureRegister or GainRegisters, or writes its own constant.
constexpr DWORD kRegVerticalStart = 0xF0000010;
constexpr DWORD kRegHorizontalStart = 0xF0000020;
constexpr DWORD kRegRegionHeight = 0xF0000030;
constexpr DWORD kRegRegionWidth = 0xF0000040;
constexpr DWORD kRegHorizontalBlank = 0xF0000050;
constexpr DWORD kRegExposure = 0xF0000090;
constexpr DWORD kRegExposure120G = 0xF0000120;
constexpr DWORD kRegExposure1400 = 0xF0000200;
// The same address as kRegExposure1400: the CQMGigE_CMOS1400 branch writes its exposure there,
// CQMGigE_CMOS130M its read-out mode. Which meaning applies depends on the class, so the two
// constants must not be mixed.
constexpr DWORD kRegReadoutMode = 0xF0000200;
constexpr DWORD kRegBinningH = 0xF0000220;
constexpr DWORD kRegBinningV = 0xF0000230;
constexpr DWORD kRegBinning1400 = 0xF0000400;
constexpr DWORD kRegGlobalGain = 0xF0000350;
constexpr DWORD kRegSpeed = 0xF0005000;
constexpr DWORD kRegTriggerControl = 0xF0005100;
constexpr DWORD kRegFrameRateTicks = 0xF0005A00;
// Three bits of the one trigger control register. SetCapMode owns the first and SetFlashState the
// other two; each reads the register and changes its own bits.
constexpr DWORD kTriggeredCaptureBit = 0x08;
constexpr DWORD kStrobeEnableBit = 0x10;
constexpr DWORD kStrobePolarityBit = 0x04;
constexpr DWORD kReadoutFull = 0x1104;
constexpr DWORD kReadoutHalf = 0x111C;
constexpr int kMaxLines = 32767;
constexpr int kMaxLines16 = 65535;
constexpr int kMaxBlank1400 = 59000;
constexpr int kLongExposureWord = 27;
constexpr DWORD kLongExposureWaitMs = 300;
constexpr DWORD kRegionSettleMs = 100;

// Each id is used in a constructor and again as the key in RegisterCmosModels, and the two uses
// must agree.
constexpr DWORD kTypeCmos300 = 0x10030000;
constexpr DWORD kTypeCmos500C = 0x10050000;
constexpr DWORD kTypeCmos120C = 0x10013000;
constexpr DWORD kTypeCmos500M = 0x10050001;
constexpr DWORD kTypeCmos1400 = 0x100E0000;
constexpr DWORD kTypeCmos1000 = 0x100A0000;
constexpr DWORD kTypeCmos1000M = 0x100A0001;
constexpr DWORD kTypeCmos120CG = 0x100120B2;
constexpr DWORD kTypeCmos120MG = 0x100120B3;
constexpr DWORD kTypeCmos130M = 0x10013001;

// The line constants of the root's exposure formula by speed mode.
struct SpeedLine {
    long long line;
    long long factor;
};
// Any speed other than 1 or 2 gets the constants of speed 0. The factor halves from 48 to 24 to 12
// while the fixed part of the line grows.
SpeedLine SpeedLineOf(int speed)
{
    return speed == 1 ? SpeedLine{837, 24} : speed == 2 ? SpeedLine{1155, 12} : SpeedLine{511, 48};
}

// At least one line, whatever the time. The clamp works on 64 bits, so a large count is limited
// before it is narrowed to int.
int ClampLines(long long lines, int highest)
{
    return static_cast<int>(std::clamp<long long>(lines, 1, highest));
}

// The counterpart for times: 0 becomes 1 microsecond, and anything above the int range becomes
// INT32_MAX.
int AtLeastOne(long long time)
{
    return static_cast<int>(std::clamp<long long>(time, 1, INT32_MAX));
}

} // namespace

// Sets the defaults of the 2048 x 1536 camera. Constructors of derived classes run after this one
// and replace what differs, so a value changed here reaches the classes that do not set it
// themselves.
CQMGigE_CMOS300::CQMGigE_CMOS300(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : IGigECamera(adapter, record)
{
    m_deviceVersion = models::DeviceVersionClass(record, true);
    SetStartupSensor(2048, 1536, 1);
    SetStartupKind(kTypeCmos300, 0, 0);
    SetBayerPhase(4);
    m_outputBits = 24;
    m_horizontalMargin = 32;
    m_verticalMargin = 20;
    m_pixelClock = 24.0;
    m_monoSmoothing = 1;
    m_redGain = m_greenGain = m_blueGain = 8;
    m_globalGain = 32;
    m_algorithm.LoadWhiteBalance();
}

CQMGigE_CMOS300::~CQMGigE_CMOS300() = default;

int CQMGigE_CMOS300::ApplyStartupRegisters()
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The exposure is the one register setting written at start-up by this method; the remaining
    // stored settings are written by ReapplySettings.
    return SetExposure(m_exposure);
}

int CQMGigE_CMOS300::CloseControl()
{
    // An adapter without an open control channel is reported as such. With no adapter at all the
    // call still goes to IGigECamera, which decides the result.
    if (m_adapter != nullptr && !m_control) {
        return kNoControl;
    }
    return IGigECamera::CloseControl();
}

// Writes the stored settings to the camera again through the virtual setters, so a derived class's
// versions run. Their results are dropped: a monochrome class refuses the colour gains and the
// sequence carries on.
int CQMGigE_CMOS300::ReapplySettings()
{
    SetGainR(m_redGain);
    SetGainG(m_greenGain);
    SetGainB(m_blueGain);
    // Has to come before the offsets, because SetOffsetH and SetOffsetV limit their values by the
    // region size stored here.
    SetResolution(m_rawWidth, m_rawHeight);
    SetSpeedMode(m_speedMode);
    SetOffsetH(m_horizontalOffset);
    SetOffsetV(m_verticalOffset);
    SetGain_A(m_globalGain);
    SetZoomMode(m_zoomMode);
    return kOk;
}

// The packet delay and the frame-rate register are read before the stream channel is set up;
// their values are not used.
void CQMGigE_CMOS300::BeforeStreamChannel()
{
    DWORD ignored = 0;
    ReadReg(gigenet::kRegStreamPacketDelay0, &ignored);
    ReadReg(kRegFrameRateTicks, &ignored);
}

// The result of stopping is ignored; the caller gets the result of the deletion alone.
int CQMGigE_CMOS300::StopResult(int /*stopped*/, int deleted) const
{
    return deleted;
}

DWORD CQMGigE_CMOS300::ExposureRegister() const
{
    return kRegExposure;
}

// The colour gain addresses of this class. WriteColourGain picks one through a pointer to member,
// so a class with other addresses overrides just this method.
CQMGigE_CMOS300::GainMap CQMGigE_CMOS300::GainRegisters() const
{
    return {0xF00002B0, 0xF00002C0, 0xF00002D0};
}

int CQMGigE_CMOS300::SetExposure(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The requested time is kept, not the rounded one. Later changes of width, speed or blanking
    // convert from it again, so rounding errors do not add up.
    m_exposure = value;
    WriteReg(ExposureRegister(), static_cast<DWORD>(ExposureToRegister(value)));
    return kOk;
}

// lines = time x K / (L + W / q) / x (doubled by the 500 classes), with W the output width,
// q 2 and x 1.5 when the camera bins.
int CQMGigE_CMOS300::ExposureToRegister(int exposure)
{
    const SpeedLine speed = SpeedLineOf(m_speedMode);
    const long long q = m_zoomMode != 0 ? 2 : 1;
    const double x = m_zoomMode == 1 || m_zoomMode == 2 ? 1.5 : 1.0;
    // At full width 2048 and speed 0, 10000 microseconds give 10000 x 48 / (511 + 2048) = 187. The
    // time is read as unsigned and multiplied in 64 bits, so the product can't overflow.
    const long long quotient = static_cast<long long>(static_cast<DWORD>(exposure)) * speed.factor /
                               (speed.line + m_outputWidth / q);
    // With half binning of the same region the output width is 1024 and q is 2, so 480000 / (511 +
    // 512) = 469, and 469 / 1.5 gives 312 lines before ExposureFactor is applied.
    return ClampLines(static_cast<long long>(static_cast<double>(quotient) / x * ExposureFactor()),
                      kMaxLines);
}

// The inverse with the same constants. Truncation in both directions loses a little: the 187 lines
// of 10000 microseconds at width 2048 come back as 9969 when ExposureFactor is 1.
int CQMGigE_CMOS300::RegisterToExposure(int registerValue)
{
    const SpeedLine speed = SpeedLineOf(m_speedMode);
    const long long q = m_zoomMode != 0 ? 2 : 1;
    const double x = m_zoomMode == 1 || m_zoomMode == 2 ? 1.5 : 1.0;
    const long long quotient =
        static_cast<long long>(registerValue) * (speed.line + m_outputWidth / q) / speed.factor;
    return AtLeastOne(static_cast<long long>(static_cast<double>(quotient) * x / ExposureFactor()));
}

// The clamped gain goes to the caller's member before the write, so that member holds the request
// even if the write fails. When the control check fails it stays as it was.
int CQMGigE_CMOS300::WriteGain(DWORD address, int gain, int highest, int* stored, int lowest)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    *stored = std::clamp(gain, lowest, highest);
    return WriteReg(address, static_cast<DWORD>(*stored));
}

// The monochrome classes have no colour gains (the guarded 17).
int CQMGigE_CMOS300::WriteColourGain(int gain, int* stored, DWORD GainMap::*which)
{
    if (!m_colourGains) {
        return GuardedNotSupported();
    }
    return WriteGain(GainRegisters().*which, gain, m_maxColourGain, stored);
}

// The global gain of a monochrome class that writes it to the three colour registers, in the
// order given.
int CQMGigE_CMOS300::WriteGainToAll(int gain, const std::array<DWORD, 3>& order)
{
    // The first write goes through WriteGain, which checks control and stores the clamped gain.
    // The other two registers then take m_globalGain, so all three receive the same limited value.
    const int result = WriteGain(order[0], gain, m_maxColourGain, &m_globalGain);
    if (result == kNoAdapter || result == kNoControl) {
        return result;
    }
    // The results are joined by bitwise OR, so a mix of two different failures need not equal
    // either code. Callers should compare with kOk.
    return result | WriteReg(order[1], static_cast<DWORD>(m_globalGain)) |
           WriteReg(order[2], static_cast<DWORD>(m_globalGain));
}

int CQMGigE_CMOS300::SetGainR(int gain)
{
    return WriteColourGain(gain, &m_redGain, &GainMap::red);
}

int CQMGigE_CMOS300::SetGainG(int gain)
{
    return WriteColourGain(gain, &m_greenGain, &GainMap::green);
}

int CQMGigE_CMOS300::SetGainB(int gain)
{
    return WriteColourGain(gain, &m_blueGain, &GainMap::blue);
}

int CQMGigE_CMOS300::SetGain_A(int /*gain*/)
{
    return GuardedNotSupported();
}

// The code is not the zoom number: quarter binning, zoom 2, is written as 3.
DWORD CQMGigE_CMOS300::BinningCode(int zoom)
{
    return zoom == 1 ? 1 : zoom == 2 ? 3 : 0;
}

// Quarter size is rounded up: a region of 1538 gives 385. Halving needs no rounding because the
// regions passed in are even.
int CQMGigE_CMOS300::BinnedSize(int region, int zoom)
{
    return zoom == 1 ? region / 2 : zoom == 2 ? (region + 3) / 4 : region;
}

int CQMGigE_CMOS300::RegionWidthOf(int width) const
{
    // Limited to the sensor first, then the lowest bit is cleared to make the size even: on a 2048
    // sensor, 5000 becomes 2048 and 1001 becomes 1000.
    return std::clamp(width, 0, m_maxWidth) & ~1;
}

int CQMGigE_CMOS300::RegionHeightOf(int height) const
{
    return std::clamp(height, 0, m_maxHeight) & ~1;
}

// The time the camera really exposes, found by converting the stored request to lines and back. It
// depends on the present width, speed and binning.
int CQMGigE_CMOS300::RealisedExposure()
{
    return RegisterToExposure(ExposureToRegister(m_exposure));
}

void CQMGigE_CMOS300::WaitForLongExposure()
{
    if (ParameterWord(kLongExposureWord) != 0) {
        // Microseconds divided by 500 are twice the exposure in milliseconds: 1000000 waits 2000
        // ms. Below 150000 the minimum of 300 ms applies, and without the parameter word there is
        // no wait at all.
        models::ModelSleep(
            std::max<DWORD>(static_cast<DWORD>(RealisedExposure()) / 500, kLongExposureWaitMs));
    }
}

// The region with the binning of the stored zoom mode.
int CQMGigE_CMOS300::SetResolution(int width, int height)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const int regionWidth = RegionWidthOf(width);
    const int regionHeight = RegionHeightOf(height);
    const bool wasStreaming = PauseStream();
    const int outputWidth = BinnedSize(regionWidth, m_zoomMode);
    const int outputHeight = BinnedSize(regionHeight, m_zoomMode);
    const DWORD code = BinningCode(m_zoomMode);
    WriteRegTwice(kRegRegionWidth, static_cast<DWORD>(regionWidth));
    WriteRegTwice(kRegRegionHeight, static_cast<DWORD>(regionHeight));
    WriteReg(kRegBinningH, code);
    WriteReg(kRegBinningV, code);
    // The test needs the previous region, so it must stay ahead of the assignments below.
    if (regionWidth != m_rawWidth || regionHeight != m_rawHeight) {
        WaitForLongExposure();
    }
    m_rawWidth = regionWidth;
    m_rawHeight = regionHeight;
    m_rawFrameBytes = regionWidth * regionHeight;
    SetOutputSize(outputWidth, outputHeight);
    ResizeDisplay(outputWidth, outputHeight, m_outputBits, DisplayWindow());
    // Follows SetOutputSize because the exposure formula divides by a line that includes the
    // output width. It is written before the stream starts again, so new frames begin with the
    // matching line count.
    SetExposure(m_exposure);
    ResumeStream(wasStreaming);
    return kOk;
}

int CQMGigE_CMOS300::SetOffsetH(int offset)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_horizontalOffset = models::LimitOffset(offset, m_maxWidth, m_rawWidth);
    // The stored offset counts from the first usable pixel, and the margin is added only for the
    // register: offset 100 with the margin of 32 is written as 132.
    return WriteReg(kRegHorizontalStart,
                    static_cast<DWORD>(m_horizontalOffset + m_horizontalMargin));
}

int CQMGigE_CMOS300::SetOffsetV(int offset)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_verticalOffset = models::LimitOffset(offset, m_maxHeight, m_rawHeight);
    return WriteReg(kRegVerticalStart, static_cast<DWORD>(m_verticalOffset + m_verticalMargin));
}

// The zoom change of every class: 0..highest accepted, the output the region halved
// ((region + 1) / 2) or quartered, then write with the previous zoom mode; the stream is
// stopped around it.
int CQMGigE_CMOS300::ChangeZoom(int mode, int highest, const std::function<int(int)>& write)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    // The range is checked after the stream was stopped, so the refusal has to resume it before
    // returning.
    if (mode < 0 || mode > highest) {
        ResumeStream(wasStreaming);
        return kOutOfRange;
    }
    // Halving rounds up here while BinnedSize rounds down. The two agree as long as the stored
    // region is even, which RegionWidthOf and RegionHeightOf ensure.
    const auto reduced = [mode](int region) {
        return mode == 1 ? (region + 1) / 2 : mode == 2 ? (region + 3) / 4 : region;
    };
    const int outputWidth = reduced(m_rawWidth);
    const int outputHeight = reduced(m_rawHeight);
    SetOutputSize(outputWidth, outputHeight);
    ResizeDisplay(outputWidth, outputHeight, m_outputBits, DisplayWindow());
    const int previous = m_zoomMode;
    // Stored before the callback runs: the long-exposure wait inside it converts the exposure with
    // m_zoomMode and the new output width. The callback gets the previous mode to tell a real
    // change from a repeat.
    m_zoomMode = mode;
    const int result = write(previous);
    ResumeStream(wasStreaming);
    return result;
}

int CQMGigE_CMOS300::WriteBinningPair(DWORD code)
{
    // The bitwise OR does not short-circuit, so both directions are written even when one of the
    // writes fails.
    return WriteReg(kRegBinningH, code) | WriteReg(kRegBinningV, code);
}

// Full, half or quarter binning.
int CQMGigE_CMOS300::SetZoomMode(int mode)
{
    return ChangeZoom(mode, 2, [&](int previous) {
        const int result = WriteBinningPair(BinningCode(mode));
        // The wait happens inside the callback, while ChangeZoom still holds the stream stopped,
        // and is left out when the mode is the one already set.
        if (mode != previous) {
            WaitForLongExposure();
        }
        return result;
    });
}

int CQMGigE_CMOS300::SetSpeedMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    // The mode is not range-checked. It is stored before SetExposure because the line constants
    // depend on it: at width 2048, 10000 microseconds are 187 lines at speed 0 and 83 at speed 1.
    m_speedMode = mode;
    const int result = WriteReg(kRegSpeed, models::SpeedDivider(mode));
    SetExposure(m_exposure);
    ResumeStream(wasStreaming);
    return result;
}

// Triggered (0) or continuous (1) capture in the trigger control's bit 3; mode 2 is not
// supported. The mode is stored only when the camera took it; a failed read writes nothing.
int CQMGigE_CMOS300::SetCapMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    // Checked with the stream already stopped, so this path resumes it too.
    if (mode != 0 && mode != 1) {
        ResumeStream(wasStreaming);
        return mode == 2 ? kNotSupported : kOutOfRange;
    }
    DWORD control = 0;
    int result = ReadReg(kRegTriggerControl, &control);
    if (result == kOk) {
        // Changes bit 3 and keeps the rest: with the strobe enabled, 0x10 becomes 0x18 for
        // triggered capture and returns to 0x10 for continuous.
        control = mode == 0 ? control | kTriggeredCaptureBit : control & ~kTriggeredCaptureBit;
        result = WriteReg(kRegTriggerControl, control);
        if (result == kOk) {
            m_captureMode = mode;
        }
    }
    ResumeStream(wasStreaming);
    return result;
}

// Strobe enable in bit 4; the polarity bit 2 is set for level 0 and cleared otherwise.
int CQMGigE_CMOS300::SetFlashState(int on, int level)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    DWORD control = 0;
    // Without the current value the other bits would be lost in the write, so a failed read ends
    // the call with kFailed and writes nothing.
    if (ReadReg(kRegTriggerControl, &control) != kOk) {
        return kFailed;
    }
    if (on == 0) {
        // Switching off leaves the polarity bit as it was: 0x1C becomes 0x0C.
        control &= ~kStrobeEnableBit;
    } else {
        control |= kStrobeEnableBit;
        // Starting from 0x08, level 1 gives 0x18 and level 0 gives 0x1C. The polarity is touched
        // only while the strobe is being enabled.
        control = level != 0 ? control & ~kStrobePolarityBit : control | kStrobePolarityBit;
    }
    return WriteReg(kRegTriggerControl, control);
}

int CQMGigE_CMOS300::SetFlipMode(int mode)
{
    // The demosaic phase for flip modes 0 to 5. Mode 0 maps to 4, the phase set in the
    // constructor, so a class with another unflipped phase needs its own table.
    return SetSoftwareFlip(mode, {4, 3, 1, 2, 4, 4});
}

// Without the adapter nothing can be written; the control channel is not asked for.
int CQMGigE_CMOS300::WriteValidBitsOf(int selection)
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    // In 16-bit mode the window belongs to WritePixelFormatOf, which writes its own value; a
    // selection made by the user must not replace it.
    if (m_colorMode == kWideColorMode) {
        return kNotSupported;
    }
    static constexpr DWORD kWindow[3] = {16, 8, 4};
    // Selections 0, 1 and 2 write 16, 8 and 4. Anything else, negative numbers included, writes 1.
    return WriteReg(kRegValidBits, selection >= 0 && selection <= 2 ? kWindow[selection] : 1);
}

int CQMGigE_CMOS300::WritePixelFormatOf(int mode)
{
    if (mode < 1 || mode > kWideColorMode) {
        return kNotSupported;
    }
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    // The window is written directly here, since WriteValidBitsOf refuses to touch it once
    // m_colorMode is 4.
    if (mode == kWideColorMode) {
        return WriteReg(kRegValidBits, kValidBitsBeforeMono12) |
               WriteReg(kRegPixelFormat, kPixelFormatMono12);
    }
    // Modes 1 to 3 share the 8-bit format on the wire. They differ in the output made from it on
    // this side, not in what the camera sends.
    return WriteReg(kRegPixelFormat, kPixelFormatMono8);
}

// CQMGigE_CMOS500C and CQMGigE_CMOS120C.

CQMGigE_CMOS500C::CQMGigE_CMOS500C(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS300(adapter, record)
{
    m_deviceVersion = models::DeviceVersionClass(record, false);
    SetStartupSensor(2592, 1944, 1);
    m_typeId = kTypeCmos500C;
    m_horizontalMargin = 16;
    m_verticalMargin = 54;
    m_algorithm.LoadWhiteBalance();
}

CQMGigE_CMOS500C::~CQMGigE_CMOS500C() = default;

// Inherits the margins 16 and 54 from CQMGigE_CMOS500C along with its other settings; the sensor
// size and the id are what change.
CQMGigE_CMOS120C::CQMGigE_CMOS120C(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS500C(adapter, record)
{
    SetStartupSensor(1280, 960, 1);
    m_typeId = kTypeCmos120C;
    m_algorithm.LoadWhiteBalance();
}

CQMGigE_CMOS120C::~CQMGigE_CMOS120C() = default;

// Full or half binning only.
int CQMGigE_CMOS120C::SetZoomMode(int mode)
{
    // With 0 and 1 as the permitted modes the number is its own binning code. The callback ignores
    // the previous mode, so there is no long-exposure wait.
    return ChangeZoom(mode, 1, [&](int) { return WriteBinningPair(static_cast<DWORD>(mode)); });
}

// CQMGigE_CMOS500M: a monochrome camera whose global gain goes to the three colour
// registers.

CQMGigE_CMOS500M::CQMGigE_CMOS500M(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS300(adapter, record)
{
    m_deviceVersion = models::DeviceVersionClass(record, false);
    SetStartupSensor(2592, 1944, 1);
    SetStartupKind(kTypeCmos500M, 1, 1);
    // Makes SetGainR, SetGainG and SetGainB refuse. The registers themselves still exist, and
    // SetGain_A uses them for the global gain.
    m_colourGains = false;
    m_horizontalMargin = 16;
    m_verticalMargin = 54;
    m_algorithm.SetDemosaicQuality(1);
}

CQMGigE_CMOS500M::~CQMGigE_CMOS500M() = default;

int CQMGigE_CMOS500M::SetGain_A(int gain)
{
    const GainMap registers = GainRegisters();
    return WriteGainToAll(gain, {registers.green, registers.blue, registers.red});
}

// The CQMGigE_CMOS1400 branch: line-length exposure, its own binning register and the
// horizontal blanking.

CQMGigE_CMOS1400::CQMGigE_CMOS1400(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS300(adapter, record)
{
    m_deviceVersion = models::DeviceVersionClass(record, false);
    SetStartupSensor(4608, 3288, 1);
    m_typeId = kTypeCmos1400;
    m_horizontalMargin = 32;
    m_verticalMargin = 32;
    m_pixelClock = 112.0;
    // The exposure formulas read m_clock, not m_pixelClock, so a class with another clock has to
    // set both, as CQMGigE_CMOS1000 does.
    m_clock = 112.0;
    m_redGain = m_greenGain = m_blueGain = m_globalGain = 13;
    m_algorithm.LoadWhiteBalance();
}

CQMGigE_CMOS1400::~CQMGigE_CMOS1400() = default;

DWORD CQMGigE_CMOS1400::ExposureRegister() const
{
    return kRegExposure1400;
}

CQMGigE_CMOS300::GainMap CQMGigE_CMOS1400::GainRegisters() const
{
    return {0xF0000060, 0xF00000A0, 0xF0000080};
}

long long CQMGigE_CMOS1400::LineLength() const
{
    // The line grows with the output width and the blanking, so a change of either calls for a new
    // exposure value. At 4608 pixels without blanking it is 6277 clocks.
    return std::max<long long>(m_horizontalBlank + m_outputWidth + 1669, 1282);
}

int CQMGigE_CMOS1400::ExposureToRegister(int exposure)
{
    const double clocks = static_cast<double>(static_cast<DWORD>(exposure)) * m_clock;
    // 162 clocks are a fixed part of the exposure. A time that does not exceed them, such as 1
    // microsecond with its 112 clocks, gets the minimum of one line.
    if (clocks <= 162.0) {
        return 1;
    }
    // Adding 0.5 rounds to the nearest line. For 10000 microseconds on a 6277-clock line, (1120000
    // - 162) / 6277 + 0.5 = 178.9, which gives 178. The limits are tested on the double, before
    // the cast.
    const double lines = (clocks - 162.0) / static_cast<double>(LineLength()) + 0.5;
    return lines < 1.0 ? 1 : lines > kMaxLines16 ? kMaxLines16 : static_cast<int>(lines);
}

// Adds the fixed 162 clocks back: 178 lines of 6277 clocks come to 9977 microseconds. The clamp
// keeps the result inside the int range before it is converted.
int CQMGigE_CMOS1400::RegisterToExposure(int registerValue)
{
    const double time =
        (static_cast<double>(registerValue) * static_cast<double>(LineLength()) + 162.0) / m_clock +
        0.5;
    return static_cast<int>(std::clamp(time, 0.0, static_cast<double>(INT32_MAX)));
}

// Quarter binning keeps the output even: an odd quarter takes four pixels off the region.
int CQMGigE_CMOS1400::SetResolution(int width, int height)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    int regionWidth = RegionWidthOf(width);
    int regionHeight = RegionHeightOf(height);
    const bool wasStreaming = PauseStream();
    int outputWidth = BinnedSize(regionWidth, m_zoomMode);
    int outputHeight = BinnedSize(regionHeight, m_zoomMode);
    // A region width of 1004 gives a quarter of 251, which is odd. The output becomes 250 and the
    // region 1000, so four region pixels still make one output pixel. The height is treated the
    // same way.
    if (m_zoomMode == 2) {
        if (outputWidth % 2 != 0) {
            outputWidth -= 1;
            regionWidth -= 4;
        }
        if (outputHeight % 2 != 0) {
            outputHeight -= 1;
            regionHeight -= 4;
        }
    }
    WriteRegTwice(kRegRegionWidth, static_cast<DWORD>(regionWidth));
    const int heightResult = WriteRegTwice(kRegRegionHeight, static_cast<DWORD>(regionHeight));
    const int codeResult = WriteReg(kRegBinning1400, BinningCode(m_zoomMode));
    m_rawWidth = regionWidth;
    m_rawHeight = regionHeight;
    m_rawFrameBytes = regionWidth * regionHeight;
    SetOutputSize(outputWidth, outputHeight);
    ResizeDisplay(outputWidth, outputHeight, m_outputBits, DisplayWindow());
    // Needs the new output width, which is part of LineLength, and so follows SetOutputSize.
    SetExposure(m_exposure);
    ResumeStream(wasStreaming);
    return heightResult | codeResult;
}

int CQMGigE_CMOS1400::SetZoomMode(int mode)
{
    return ChangeZoom(mode, 2, [&](int) { return WriteReg(kRegBinning1400, BinningCode(mode)); });
}

int CQMGigE_CMOS1400::SetHBlank(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    m_horizontalBlank = std::clamp(value, 0, kMaxBlank1400);
    // Writes the blanking alone, where the CMOS200 classes write a whole line length to this
    // address. The width and the constant part enter only the exposure calculation here.
    const int result = WriteReg(kRegHorizontalBlank, static_cast<DWORD>(m_horizontalBlank));
    // The blanking lengthens the line, so the same time takes fewer lines: at 4608 pixels, 10000
    // microseconds drop from 178 lines to 154 when the blanking goes from 0 to 1000.
    SetExposure(m_exposure);
    ResumeStream(wasStreaming);
    return result;
}

// Keeps the parent's registers, gains of 13 and rounding rules, and changes the sensor, the
// margins, both clock fields and, through LineLength, the line constants.
CQMGigE_CMOS1000::CQMGigE_CMOS1000(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS1400(adapter, record)
{
    SetStartupSensor(3856, 2764, 1);
    m_typeId = kTypeCmos1000;
    m_horizontalMargin = 16;
    m_verticalMargin = 8;
    m_pixelClock = 110.0;
    m_clock = 110.0;
    m_algorithm.LoadWhiteBalance();
}

CQMGigE_CMOS1000::~CQMGigE_CMOS1000() = default;

long long CQMGigE_CMOS1000::LineLength() const
{
    // The lower limit takes effect on narrow regions: 1000 pixels without blanking would be 1320
    // clocks and count as 1749. The full width of 3856 gives 4176.
    return std::max<long long>(m_horizontalBlank + m_outputWidth + 320, 1749);
}

CQMGigE_CMOS1000M::CQMGigE_CMOS1000M(CNIC* adapter,
                                     std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS1000(adapter, record)
{
    SetStartupKind(kTypeCmos1000M, 1, 1);
    m_algorithm.SetDemosaicQuality(1);
}

CQMGigE_CMOS1000M::~CQMGigE_CMOS1000M() = default;

// 0 to 63; 0 stays 0.
int CQMGigE_CMOS1000M::SetGain_A(int gain)
{
    // Goes to the single global gain register, unlike CQMGigE_CMOS500M, which spreads its gain
    // over the colour registers. The explicit 0 is the lower limit of the clamp.
    return WriteGain(kRegGlobalGain, gain, m_maxColourGain, &m_globalGain, 0);
}

// CQMGigE_CMOS120CG and CQMGigE_CMOS120MG: their own exposure register, no binning.

CQMGigE_CMOS120CG::CQMGigE_CMOS120CG(CNIC* adapter,
                                     std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS300(adapter, record)
{
    m_deviceVersion = models::DeviceVersionClass(record, false);
    SetStartupSensor(1280, 960, 1);
    m_typeId = kTypeCmos120CG;
    m_horizontalMargin = 4;
    m_verticalMargin = 6;
    m_pixelClock = 48.0;
    m_redGain = m_greenGain = m_blueGain = 60;
    m_globalGain = 32;
    // Raises the limit that WriteColourGain and WriteGainToAll clamp to, so it also sets the range
    // of the global gain in CQMGigE_CMOS120MG.
    m_maxColourGain = 255;
    m_algorithm.LoadWhiteBalance();
}

CQMGigE_CMOS120CG::~CQMGigE_CMOS120CG() = default;

DWORD CQMGigE_CMOS120CG::ExposureRegister() const
{
    return kRegExposure120G;
}

CQMGigE_CMOS300::GainMap CQMGigE_CMOS120CG::GainRegisters() const
{
    return {0xF0000560, 0xF0000580, 0xF00005A0};
}

// Numerator of the exposure ratio over 1650. Speeds other than 1 and 2 use 74.
int CQMGigE_CMOS120CG::LinesPerUnit() const
{
    return m_speedMode == 1 ? 37 : m_speedMode == 2 ? 19 : 74;
}

int CQMGigE_CMOS120CG::ExposureToRegister(int exposure)
{
    // Unlike the base formula this one does not involve the output width: 10000 microseconds are
    // 10000 x 74 / 1650 = 448 lines at speed 0 and 224 at speed 1, for any region.
    return ClampLines(static_cast<long long>(static_cast<DWORD>(exposure)) * LinesPerUnit() / 1650,
                      kMaxLines16);
}

int CQMGigE_CMOS120CG::RegisterToExposure(int registerValue)
{
    // 448 lines at speed 0 come back as 9989 microseconds. A change of speed mode changes the
    // ratio, so a register value can only be read with the speed it was written for.
    return AtLeastOne(static_cast<long long>(registerValue) * 1650 / LinesPerUnit());
}

// The output equals the region, which starts at the sensor's margins; the stored offsets stay.
int CQMGigE_CMOS120CG::SetResolution(int width, int height)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const int regionWidth = RegionWidthOf(width);
    const int regionHeight = RegionHeightOf(height);
    const bool wasStreaming = PauseStream();
    WriteRegTwice(kRegRegionHeight, static_cast<DWORD>(regionHeight));
    const int widthResult = WriteRegTwice(kRegRegionWidth, static_cast<DWORD>(regionWidth));
    // Moves the region to the sensor's margins without touching m_horizontalOffset.
    // ReapplySettings calls SetOffsetH and SetOffsetV after this method, which puts the stored
    // offsets back into the camera.
    const int horizontal = WriteReg(kRegHorizontalStart, static_cast<DWORD>(m_horizontalMargin));
    const int vertical = WriteReg(kRegVerticalStart, static_cast<DWORD>(m_verticalMargin));
    m_rawWidth = regionWidth;
    m_rawHeight = regionHeight;
    m_rawFrameBytes = regionWidth * regionHeight;
    SetOutputSize(regionWidth, regionHeight);
    // A fixed 100 ms pause with the stream stopped, after the region registers and before the
    // exposure is written.
    models::ModelSleep(kRegionSettleMs);
    SetExposure(m_exposure);
    ResizeDisplay(regionWidth, regionHeight, m_outputBits, DisplayWindow());
    ResumeStream(wasStreaming);
    return widthResult | horizontal | vertical;
}

CQMGigE_CMOS120MG::CQMGigE_CMOS120MG(CNIC* adapter,
                                     std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS120CG(adapter, record)
{
    SetStartupKind(kTypeCmos120MG, 1, 1);
    // The colour gain setters refuse from here on, and SetGain_A writes the same three registers
    // together.
    m_colourGains = false;
    m_algorithm.SetDemosaicQuality(1);
}

CQMGigE_CMOS120MG::~CQMGigE_CMOS120MG() = default;

// The global gain to the three colour registers, red first.
int CQMGigE_CMOS120MG::SetGain_A(int gain)
{
    const GainMap registers = GainRegisters();
    return WriteGainToAll(gain, {registers.red, registers.green, registers.blue});
}

// CQMGigE_CMOS130M: a monochrome camera whose newer firmware sends 16-bit pixels.

CQMGigE_CMOS130M::CQMGigE_CMOS130M(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS300(adapter, record), m_widePixels(models::WidePixelsAllowed(record))
{
    m_deviceVersion = models::DeviceVersionClass(record, false);
    SetStartupSensor(1280, 1024, 2);
    SetStartupKind(kTypeCmos130M, 2, 1);
    m_colourGains = false;
    m_horizontalMargin = 20;
    m_verticalMargin = 12;
    m_algorithm.SetSampleBitDepth(10);
    m_algorithm.SetDemosaicQuality(1);
}

CQMGigE_CMOS130M::~CQMGigE_CMOS130M() = default;

int CQMGigE_CMOS130M::ExposureToRegister(int exposure)
{
    const long long k = m_speedMode == 1 ? 24 : m_speedMode == 2 ? 12 : 48;
    // Uses the base's factors 48, 24 and 12 but a fixed part of 234 for each speed and no binning
    // term. At width 1280, 10000 microseconds give 480000 / 1514 = 317 lines.
    return ClampLines(static_cast<long long>(static_cast<DWORD>(exposure)) * k /
                          (m_outputWidth + 234),
                      kMaxLines);
}

int CQMGigE_CMOS130M::RegisterToExposure(int registerValue)
{
    const long long k = m_speedMode == 1 ? 24 : m_speedMode == 2 ? 12 : 48;
    // The inverse at the same width turns 317 lines into 9998 microseconds; k has to stay equal to
    // the one in ExposureToRegister.
    return AtLeastOne(static_cast<long long>(registerValue) * (m_outputWidth + 234) / k);
}

int CQMGigE_CMOS130M::SetGain_A(int gain)
{
    return WriteGain(kRegGlobalGain, gain, m_maxColourGain, &m_globalGain);
}

// Full or half binning; the height and the two code results.
int CQMGigE_CMOS130M::SetResolution(int width, int height)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const int regionWidth = RegionWidthOf(width);
    const int regionHeight = RegionHeightOf(height);
    const bool wasStreaming = PauseStream();
    // Zoom modes other than 1 count as full size, matching the two modes SetZoomMode accepts.
    const int zoom = m_zoomMode == 1 ? 1 : 0;
    const int outputWidth = BinnedSize(regionWidth, zoom);
    const int outputHeight = BinnedSize(regionHeight, zoom);
    WriteRegTwice(kRegRegionWidth, static_cast<DWORD>(regionWidth));
    const int heightResult = WriteRegTwice(kRegRegionHeight, static_cast<DWORD>(regionHeight));
    const int codes =
        WriteReg(kRegBinningH, BinningCode(zoom)) | WriteReg(kRegBinningV, BinningCode(zoom));
    m_rawWidth = regionWidth;
    m_rawHeight = regionHeight;
    // Follows the colour mode already set, because a change of region leaves the pixel format
    // alone: 1280 x 1024 pixels take 1310720 bytes, or 2621440 in mode 4.
    m_rawFrameBytes = regionWidth * regionHeight * (m_colorMode == kWideColorMode ? 2 : 1);
    SetOutputSize(outputWidth, outputHeight);
    ResizeDisplay(outputWidth, outputHeight, m_outputBits, DisplayWindow());
    ResumeStream(wasStreaming);
    // Calculated from the new output width, so it has to come after SetOutputSize; here it is
    // written once the stream is running again.
    SetExposure(m_exposure);
    return heightResult | codes;
}

// Full or half read-out in the read-out mode register.
int CQMGigE_CMOS130M::SetZoomMode(int mode)
{
    return ChangeZoom(mode, 1, [&](int) {
        return WriteReg(kRegReadoutMode, mode == 1 ? kReadoutHalf : kReadoutFull);
    });
}

// Grey 24-bit (1), 8-bit (2, 3) and, with wide pixels, 16-bit (4).
int CQMGigE_CMOS130M::SetColorMode(int mode)
{
    const bool wasStreaming = PauseStream();
    const int pixels = m_rawWidth * m_rawHeight;
    m_rawFrameBytes = pixels;
    // Mode 4 is refused unless the discovery record allowed wide pixels, so no 16-bit frames are
    // requested from a camera without them.
    if (mode < 1 || mode > 4 || (mode == kWideColorMode && !m_widePixels)) {
        ResumeStream(wasStreaming);
        return kNotSupported;
    }
    // Stored ahead of the register writes because WriteValidBitsOf looks at m_colorMode. In mode 4
    // it refuses and the window written with the pixel format stays; in the other modes the stored
    // selection is applied.
    m_colorMode = mode;
    m_outputBits = mode == 1 ? 24 : mode == kWideColorMode ? 16 : 8;
    if (mode == kWideColorMode) {
        m_rawFrameBytes = pixels * 2;
    }
    WritePixelFormatOf(mode);
    WriteValidBitsOf(m_validBits);
    ResizeDisplay(m_outputWidth, m_outputHeight, m_outputBits, DisplayWindow());
    ResumeStream(wasStreaming);
    return kOk;
}

int CQMGigE_CMOS130M::SetValidBitsOff(int value)
{
    // Tested first, so a camera without wide pixels reports kNotSupported and the stored selection
    // does not change.
    if (!m_widePixels) {
        return kNotSupported;
    }
    m_validBits = value;
    return WriteValidBitsOf(value);
}

int CQMGigE_CMOS130M::AllocBuffers()
{
    const int allocated = IGigECamera::AllocBuffers();
    // The display copy is set up only for cameras that can send 16-bit pixels; the others return
    // the base result unchanged.
    return m_widePixels ? models::AllocDisplayCopy(allocated, &m_displayCopy, RawBufferBytes())
                        : allocated;
}

int CQMGigE_CMOS130M::ConvertFrame(BYTE* raw, int width, int height, BYTE* out, BYTE* scratch)
{
    return ConvertWideFrame(raw, width, height, out, scratch, {false, false});
}

int CQMGigE_CMOS130M::DeliverFrame(BYTE* image, int width, int height)
{
    return DeliverWideFrame(image, width, height, m_displayCopy.Data());
}

int CQMGigE_CMOS130M::ReapplySettings()
{
    CQMGigE_CMOS300::ReapplySettings();
    // Last, so that the pixel format, the valid bits and the display follow the region and zoom
    // the base has just written. Its result is the one returned.
    return SetColorMode(m_colorMode);
}

namespace models {

// Connects each type id with the function that builds its class. The id must match the one its
// constructor sets, and a class left out of this list has no entry to be created from.
void RegisterCmosModels()
{
    RegisterModelClass(kTypeCmos300, &MakeCamera<CQMGigE_CMOS300>);
    RegisterModelClass(kTypeCmos500C, &MakeCamera<CQMGigE_CMOS500C>);
    RegisterModelClass(kTypeCmos120C, &MakeCamera<CQMGigE_CMOS120C>);
    RegisterModelClass(kTypeCmos500M, &MakeCamera<CQMGigE_CMOS500M>);
    RegisterModelClass(kTypeCmos1400, &MakeCamera<CQMGigE_CMOS1400>);
    RegisterModelClass(kTypeCmos1000, &MakeCamera<CQMGigE_CMOS1000>);
    RegisterModelClass(kTypeCmos1000M, &MakeCamera<CQMGigE_CMOS1000M>);
    RegisterModelClass(kTypeCmos120CG, &MakeCamera<CQMGigE_CMOS120CG>);
    RegisterModelClass(kTypeCmos120MG, &MakeCamera<CQMGigE_CMOS120MG>);
    RegisterModelClass(kTypeCmos130M, &MakeCamera<CQMGigE_CMOS130M>);
}

} // namespace models

} // namespace netlynx
