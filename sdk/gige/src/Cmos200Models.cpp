// The CMOS200 camera models.
#include "Cmos200Models.h"

#include "CameraFactory.h"
#include "ModelSupport.h"

#include <algorithm>
#include <cmath>

namespace netlynx {

using models::kWideColorMode;

namespace {

// Register addresses in the camera's memory, handed as they stand to WriteReg and ReadReg.
// 0xF0000050 is the address CmosModels.cpp calls the horizontal blank; the classes here write the
// whole line length there, not the blanking alone.
constexpr DWORD kRegRegionHeight = 0xF0000030;
constexpr DWORD kRegRegionWidth = 0xF0000040;
constexpr DWORD kRegLineLength = 0xF0000050;
constexpr DWORD kRegExposure = 0xF0000090;
constexpr DWORD kRegBinningH = 0xF0000220;
constexpr DWORD kRegBinningV = 0xF0000230;
constexpr DWORD kRegRedGain = 0xF00002D0;
constexpr DWORD kRegGreenGain = 0xF00002B0;
constexpr DWORD kRegBlueGain = 0xF00002C0;
constexpr DWORD kRegGlobalGain = 0xF0000350;
constexpr DWORD kRegAnalogGain = 0xF0000FF0;
constexpr DWORD kAnalogGainBase = 0x910000;
// The camera's map puts the sensor's HDR level where the base's frame-rate limit switch
// writes: on these models both operations write the same register.
constexpr DWORD kRegHdrLevel = 0xF0005B00;
constexpr DWORD kRegSensorContrast = 0xF0005C00;
constexpr DWORD kRegTriggerControl = 0xF0005100;
constexpr DWORD kAutoTriggerBit = 0x100;
// The limits below are clamped to, not rejected: a setter given a larger value stores and writes
// the limit.
constexpr int kMaxGain = 511;
constexpr int kMaxGlobalGain = 255;
constexpr int kMaxAnalogGain = 5;
constexpr int kMaxHdrLevel = 3;
constexpr int kMaxSensorContrast = 63;
constexpr int kMaxBlank = 30000;
constexpr int kBlankStep = 16;
constexpr int kLongExposureExtra = 7712;
// Microseconds, compared with a strict greater-than, so an exposure of exactly 1000000 still runs
// without the extra.
constexpr long long kLongExposureFrom = 1000000;
constexpr int kMaxLines = 65534;
constexpr int kShortestTime = 9;
constexpr int kLongWaitFrom = 150000;
constexpr double kClock = 114.0;

// Each type id appears twice, in the constructor of its class and as the key in
// RegisterCmos200Models. The two uses have to stay the same for a camera to get the class that
// carries its id.
constexpr DWORD kTypeCmos200CG = 0x100200B2;
constexpr DWORD kTypeCmos200MG = 0x100200B3;
constexpr DWORD kTypeCmos130MG = 0x100130B3;
constexpr DWORD kTypeCmos130CG = 0x100130B2;
constexpr DWORD kTypeCmos130MGNI = 0x100130C3;

} // namespace

// CQMGigE_CMOS300's constructor has already filled these fields for its own sensor, so each
// assignment here replaces an earlier value. The classes below this one replace some of them again
// in the same way.
CQMGigE_CMOS200CG::CQMGigE_CMOS200CG(CNIC* adapter,
                                     std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS300(adapter, record)
{
    m_deviceVersion = models::DeviceVersionClass(record, false);
    SetStartupSensor(1600, 1200, 2);
    SetStartupKind(kTypeCmos200CG, 0, 0);
    SetBayerPhase(1);
    m_horizontalMargin = 6;
    m_verticalMargin = 6;
    // The same 114 that the exposure formulas divide and multiply by; m_pixelClock itself is not
    // read by them.
    m_pixelClock = kClock;
    m_redGain = m_greenGain = m_blueGain = 128;
    m_globalGain = 0;
    m_videoModeWord = 13;
    m_algorithm.SetSampleBitDepth(10);
    m_algorithm.SetDemosaicQuality(2);
    m_algorithm.LoadWhiteBalance();
}

CQMGigE_CMOS200CG::~CQMGigE_CMOS200CG() = default;

// Four stored values make up the length. With no blanking it is 1792, in colour mode 4 it is 1792
// + 1792 = 3584, and a long exposure adds 7712 to either. Code that changes one of the four must
// write the line length again and then the exposure, because the exposure register counts lines of
// this length.
int CQMGigE_CMOS200CG::LineLength() const
{
    return m_baseLineLength + m_horizontalBlank + m_longExposureExtra +
           (m_colorMode == kWideColorMode ? m_wideExtra : 0);
}

// Lines of the line length at 114 MHz; times above a second take the long-exposure extra.
int CQMGigE_CMOS200CG::ExposureToRegister(int exposure)
{
    // The cast reads the argument as unsigned, so a negative int counts as a very long time rather
    // than a negative one.
    const long long time = static_cast<DWORD>(exposure);
    // The extra is set before LineLength reads it, so this conversion changes the object's state.
    // A caller that needs to know whether the extra changed must save the old value first, as
    // SetExposure does.
    m_longExposureExtra = time > kLongExposureFrom ? kLongExposureExtra : 0;
    // For 10000 microseconds on a 1792 line, 114 x 10000 / 1792 = 636.2 gives 636 lines. For
    // 2000000 the line grows to 9504 and the result is 23989. The cap is applied while the value
    // is still a double, so a huge time can't overflow the cast to int.
    const double lines = std::trunc(kClock * static_cast<double>(time) / LineLength());
    return static_cast<int>(std::min(lines, static_cast<double>(kMaxLines)));
}

// Uses the line length as it stands now, including the extra left by the last ExposureToRegister
// call. 636 lines of 1792 come back as 9997 microseconds, not 10000, because both directions
// truncate. A register value of 0 comes back as the lower limit, 9.
int CQMGigE_CMOS200CG::RegisterToExposure(int registerValue)
{
    const double time = std::trunc(static_cast<double>(LineLength()) * registerValue / kClock);
    return static_cast<int>(
        std::clamp(time, static_cast<double>(kShortestTime), static_cast<double>(INT32_MAX)));
}

// A change of the long-exposure extra rewrites the line length, with the stream stopped.
int CQMGigE_CMOS200CG::SetExposure(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // Must be read before ExposureToRegister, which overwrites the member.
    const int extraBefore = m_longExposureExtra;
    m_exposure = value;
    const DWORD lines = static_cast<DWORD>(ExposureToRegister(value));
    // The usual case: the line length in the camera is still right, so one register write is
    // enough and the stream keeps running.
    if (m_longExposureExtra == extraBefore) {
        WriteReg(kRegExposure, lines);
        return kOk;
    }
    const bool wasStreaming = PauseStream();
    // The line count was computed for the new length, so both registers have to change together.
    // Going from 500000 to 2000000 microseconds moves the line from 1792 to 9504.
    WriteReg(kRegLineLength, static_cast<DWORD>(LineLength()));
    WriteReg(kRegExposure, lines);
    ResumeStream(wasStreaming);
    return kOk;
}

int CQMGigE_CMOS200CG::SetHBlank(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    // Integer division rounds the blanking down to a multiple of 16: 100 becomes 96. The upper
    // limit 30000 is itself a multiple of 16 and stays as it is.
    m_horizontalBlank = std::clamp(value, 0, kMaxBlank) / kBlankStep * kBlankStep;
    const int result = WriteReg(kRegLineLength, static_cast<DWORD>(LineLength()));
    // The same exposure time is a different number of lines once the line length has changed, so
    // the stored time is converted and written again.
    SetExposure(m_exposure);
    ResumeStream(wasStreaming);
    return result;
}

// The three colour gains here go straight to WriteGain with fixed addresses and a limit of 511.
// Unlike the base versions they consult neither m_colourGains nor GainRegisters, so the monochrome
// classes below accept them too.
int CQMGigE_CMOS200CG::SetGainR(int gain)
{
    return WriteGain(kRegRedGain, gain, kMaxGain, &m_redGain);
}

int CQMGigE_CMOS200CG::SetGainG(int gain)
{
    return WriteGain(kRegGreenGain, gain, kMaxGain, &m_greenGain);
}

int CQMGigE_CMOS200CG::SetGainB(int gain)
{
    return WriteGain(kRegBlueGain, gain, kMaxGain, &m_blueGain);
}

// The analog gain word carries the stored global gain in its low byte.
int CQMGigE_CMOS200CG::SetAnalogGain(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_analogGain = std::clamp(value, 0, kMaxAnalogGain);
    // The analog gain sits in bits 8 and up, and the mask keeps the global gain from spilling into
    // them. Analog gain 5 with global gain 128 gives 0x910580. The global gain is taken as stored
    // at the moment of this call.
    const DWORD word = kAnalogGainBase + static_cast<DWORD>(m_analogGain) * 256 +
                       static_cast<DWORD>(m_globalGain & 0xFF);
    return WriteReg(kRegAnalogGain, word);
}

// The HDR level shares its register with the base's frame-rate limit switch (the camera's
// map): setting one changes what the other wrote.
int CQMGigE_CMOS200CG::SetHDR(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_hdrLevel = std::clamp(value, 0, kMaxHdrLevel);
    return WriteReg(kRegHdrLevel, static_cast<DWORD>(m_hdrLevel));
}

int CQMGigE_CMOS200CG::SetHardContrast(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The clamped value is stored before the write, so the member holds the last request even when
    // the write fails.
    m_sensorContrast = std::clamp(value, 0, kMaxSensorContrast);
    return WriteReg(kRegSensorContrast, static_cast<DWORD>(m_sensorContrast));
}

// Bit 8 of the trigger control, in triggered capture only; the flag is stored when the camera
// took it, and a failed read writes nothing.
int CQMGigE_CMOS200CG::SetAutoTrigger(int flag)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (m_captureMode != 0) {
        return kNotSupported;
    }
    // The stream is stopped only for switching the trigger on. When switching off, PauseStream is
    // not called and wasStreaming is false.
    const bool wasStreaming = flag != 0 && PauseStream();
    DWORD control = 0;
    int result = ReadReg(kRegTriggerControl, &control);
    if (result == kOk) {
        // Read, change one bit, write back: the capture mode and strobe bits live in the same
        // register and must survive. 0x08 becomes 0x108 when switched on and 0x08 again when
        // switched off.
        control = flag != 0 ? control | kAutoTriggerBit : control & ~kAutoTriggerBit;
        result = WriteReg(kRegTriggerControl, control);
        if (result == kOk) {
            m_autoTrigger = flag;
        }
    }
    ResumeStream(wasStreaming);
    return result;
}

// The camera keeps its own automatic-trigger time; nothing is written.
int CQMGigE_CMOS200CG::SetAutoTriggerTime(int /*value*/)
{
    return CheckControl();
}

int CQMGigE_CMOS200CG::SetValidBitsOff(int value)
{
    // Stored even when the write is refused in colour mode 4, so SetColorMode can apply the
    // selection after a change to another mode.
    m_validBits = value;
    return WriteValidBits(value);
}

int CQMGigE_CMOS200CG::WriteValidBits(int selection)
{
    return WriteValidBitsOf(selection);
}

int CQMGigE_CMOS200CG::WritePixelFormat(int mode)
{
    return WritePixelFormatOf(mode);
}

// The colour modes of the base with 16-bit pixels in mode 4; the line length follows the
// mode, then the pixel format and the valid-bits window.
int CQMGigE_CMOS200CG::SetColorMode(int mode)
{
    const bool wasStreaming = PauseStream();
    const int pixels = m_rawWidth * m_rawHeight;
    m_rawFrameBytes = pixels;
    // 0 marks a mode this sensor kind does not offer: mode 0 needs kind 0 or 3, mode 5 needs kind
    // 0, and unknown numbers fall through to the default.
    int bits = 0;
    switch (mode) {
    case 0:
        bits = m_sensorKind == 0 || m_sensorKind == 3 ? 24 : 0;
        break;
    case 1:
        bits = 24;
        break;
    case 2:
    case 3:
        bits = 8;
        break;
    case kWideColorMode:
        bits = 16;
        break;
    case 5:
        bits = m_sensorKind == 0 ? 24 : 0;
        break;
    default:
        break;
    }
    if (bits == 0) {
        ResumeStream(wasStreaming);
        return kNotSupported;
    }
    if (mode == kWideColorMode) {
        // Two bytes per pixel: 1600 x 1200 pixels make 3840000 bytes instead of 1920000.
        m_rawFrameBytes = pixels * 2;
    }
    // Must be stored before the calls below: LineLength adds the wide extra by m_colorMode, and
    // the valid-bits write is refused by it.
    m_colorMode = mode;
    m_outputBits = bits;
    SetColorModeFlag(mode == 5 ? 1 : 0);
    // The blanking does not change. The call is made for its effect of writing the line length for
    // the new mode and then the exposure that depends on it.
    SetHBlank(m_horizontalBlank);
    WritePixelFormat(mode);
    WriteValidBits(m_validBits);
    ResizeDisplay(m_outputWidth, m_outputHeight, bits, DisplayWindow());
    ResumeStream(wasStreaming);
    return kOk;
}

// The wait covers the part of the exposure above 150 ms. A realised exposure of 1150000
// microseconds waits 500 ms with divisor 2000 and 1000 ms with divisor 1000; exactly 150000 does
// not wait.
void CQMGigE_CMOS200CG::WaitForLongExposure(int divisor)
{
    const int exposure = RealisedExposure();
    if (exposure > kLongWaitFrom) {
        models::ModelSleep(static_cast<DWORD>((exposure - kLongWaitFrom) / divisor));
    }
}

int CQMGigE_CMOS200CG::SetResolution(int width, int height)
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
    // Compared with the old region, so this has to come before m_rawWidth and m_rawHeight are
    // overwritten below.
    if (regionWidth != m_rawWidth || regionHeight != m_rawHeight) {
        WaitForLongExposure(2000);
    }
    m_rawWidth = regionWidth;
    m_rawHeight = regionHeight;
    m_rawFrameBytes = regionWidth * regionHeight * (m_colorMode == kWideColorMode ? 2 : 1);
    SetOutputSize(outputWidth, outputHeight);
    ResizeDisplay(outputWidth, outputHeight, m_outputBits, DisplayWindow());
    ResumeStream(wasStreaming);
    // Done after the stream resumes. As long as the long-exposure extra is unchanged, SetExposure
    // writes one register and leaves the stream alone.
    SetExposure(m_exposure);
    return kOk;
}

int CQMGigE_CMOS200CG::SetZoomMode(int mode)
{
    return ChangeZoom(mode, 1, [&](int previous) {
        // The zoom mode can serve as the binning code because ChangeZoom lets only 0 and 1
        // through, and BinningCode maps those to themselves.
        const int result = WriteBinningPair(static_cast<DWORD>(mode));
        if (mode != previous) {
            WaitForLongExposure(1000);
        }
        return result;
    });
}

int CQMGigE_CMOS200CG::SetFlipMode(int mode)
{
    // Indexed by flip mode 0 to 5. The entry for mode 0 is 1, the phase set in the constructor.
    return SetSoftwareFlip(mode, {1, 2, 4, 3, 1, 1});
}

int CQMGigE_CMOS200CG::AllocBuffers()
{
    // Calls IGigECamera's allocation directly and hands its result on to the helper that sets up
    // the display copy. DeliverFrame passes that copy's memory along, so the buffers must be
    // allocated before wide frames are delivered.
    return models::AllocDisplayCopy(IGigECamera::AllocBuffers(), &m_displayCopy, RawBufferBytes());
}

int CQMGigE_CMOS200CG::ConvertFrame(BYTE* raw, int width, int height, BYTE* out, BYTE* scratch)
{
    return ConvertWideFrame(raw, width, height, out, scratch, {true, true});
}

int CQMGigE_CMOS200CG::DeliverFrame(BYTE* image, int width, int height)
{
    return DeliverWideFrame(image, width, height, m_displayCopy.Data());
}

int CQMGigE_CMOS200CG::ReapplySettings()
{
    CQMGigE_CMOS300::ReapplySettings();
    // Comes after the base has written gains, region, speed and zoom, since the colour mode writes
    // the line length, exposure, pixel format and valid bits again from the settings then stored.
    return SetColorMode(m_colorMode);
}

CQMGigE_CMOS200MG::CQMGigE_CMOS200MG(CNIC* adapter,
                                     std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS200CG(adapter, record)
{
    SetStartupKind(kTypeCmos200MG, 1, 1);
    m_horizontalMargin = 0;
    m_verticalMargin = 0;
    m_algorithm.SetDemosaicQuality(1);
}

CQMGigE_CMOS200MG::~CQMGigE_CMOS200MG() = default;

// 0 to 255; 0 stays 0.
int CQMGigE_CMOS200MG::SetGain_A(int gain)
{
    return WriteGain(kRegGlobalGain, gain, kMaxGlobalGain, &m_globalGain, 0);
}

CQMGigE_CMOS130MG::CQMGigE_CMOS130MG(CNIC* adapter,
                                     std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS200MG(adapter, record)
{
    SetStartupSensor(1280, 1024, 2);
    SetStartupKind(kTypeCmos130MG, 1, 1);
    // In colour mode 4 the line is 1792 + 1632 = 3424 here, against 3584 in the parent class.
    m_wideExtra = 1632;
}

CQMGigE_CMOS130MG::~CQMGigE_CMOS130MG() = default;

// Derives from a monochrome class, so the kind is set back to 0, 0. The zero margins, the demosaic
// quality of 1 and the 0 to 255 global gain are inherited unchanged.
CQMGigE_CMOS130CG::CQMGigE_CMOS130CG(CNIC* adapter,
                                     std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS130MG(adapter, record)
{
    SetStartupKind(kTypeCmos130CG, 0, 0);
    m_algorithm.LoadWhiteBalance();
}

CQMGigE_CMOS130CG::~CQMGigE_CMOS130CG() = default;

CQMGigE_CMOS130MG_NI::CQMGigE_CMOS130MG_NI(CNIC* adapter,
                                           std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGigE_CMOS130MG(adapter, record)
{
    m_typeId = kTypeCmos130MGNI;
}

CQMGigE_CMOS130MG_NI::~CQMGigE_CMOS130MG_NI() = default;

// The base colour modes (no 16-bit mode) without the pixel-format registers.
int CQMGigE_CMOS130MG_NI::SetColorMode(int mode)
{
    m_rawFrameBytes = m_rawWidth * m_rawHeight;
    // Goes past CQMGigE_CMOS200CG's version on purpose of the missing mode 4: no line length,
    // pixel format or valid-bits window is written by this class.
    return IGigECamera::SetColorMode(mode);
}

namespace models {

// Ties each type id to the function that builds its class. A new model needs an entry here as well
// as its id in the constructor.
void RegisterCmos200Models()
{
    RegisterModelClass(kTypeCmos200CG, &MakeCamera<CQMGigE_CMOS200CG>);
    RegisterModelClass(kTypeCmos200MG, &MakeCamera<CQMGigE_CMOS200MG>);
    RegisterModelClass(kTypeCmos130MG, &MakeCamera<CQMGigE_CMOS130MG>);
    RegisterModelClass(kTypeCmos130CG, &MakeCamera<CQMGigE_CMOS130CG>);
    RegisterModelClass(kTypeCmos130MGNI, &MakeCamera<CQMGigE_CMOS130MG_NI>);
}

} // namespace models

} // namespace netlynx
