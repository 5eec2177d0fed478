// The CCD camera models: the shared register map, the start-up values of the ten classes and
// what each class changes.
#include "CcdModels.h"

#include "CameraFactory.h"
#include "ModelSupport.h"

#include <algorithm>
#include <cmath>

namespace netlynx {

using models::kPixelFormatMono12;
using models::kPixelFormatMono8;
using models::kRegPixelFormat;
using models::kRegValidBits;
using models::kValidBitsBeforeMono12;
using models::kWideColorMode;

namespace {

// Drives the CCD cameras through one layered class family. CCcdRegisterMap does the work common to
// them: it checks access, stores a setting, pauses the stream where needed and writes the
// register. The model classes supply the exposure conversion, the gain registers and the flip
// phases that it calls for. Constructors run from the base down, so each class overwrites only the
// start-up values in which it differs from its parent. Stored settings matter after the write as
// well, because ReapplySettings sends them again and some of them decide how others are converted.
constexpr DWORD kRegCaptureMode = 0xF0000010;
constexpr DWORD kRegGlobalGain = 0xF0000020;
constexpr DWORD kRegRegionHeight = 0xF0000030;
constexpr DWORD kRegRegionWidth = 0xF0000040;
constexpr DWORD kRegStrobe = 0xF0000060;
constexpr DWORD kRegGain70 = 0xF0000070;
constexpr DWORD kRegGain80 = 0xF0000080;
constexpr DWORD kRegGain90 = 0xF0000090;
constexpr DWORD kRegGainA0 = 0xF00000A0;
constexpr DWORD kRegExposure = 0xF0000160;
constexpr DWORD kRegPixelCorrection = 0xF0005500;
constexpr int kMaxColourGain = 63;
constexpr int kMaxLines = 32767;
constexpr int kMaxLines500 = 65535;

// Start-up values of the CCD classes.
constexpr DWORD kTypeCcd140C = 0x00014000;
constexpr DWORD kTypeCcd140M = 0x00014001;
constexpr DWORD kTypeCcd100HM = 0x000100B1;
constexpr DWORD kTypeCcd100DM = 0x020100B1;
constexpr DWORD kTypeCcd140HC = 0x000140B0;
constexpr DWORD kTypeCcd140HM = 0x000140B1;
constexpr DWORD kTypeCcd400HC = 0x000400B0;
constexpr DWORD kTypeCcd200C = 0x00020000;
constexpr DWORD kTypeCcd200CII = 0x00020002;
constexpr DWORD kTypeCcd500C = 0x00050000;

// The CCD models' sample depth of 16-bit pixels.
constexpr int kCcdSampleBits = 12;

DWORD CaptureModeCode(int mode)
{
    // Mode 0 is written as 1 and mode 2 as 2; mode 1 and every other value are written as 0.
    return mode == 0 ? 1 : mode == 2 ? 2 : 0;
}

} // namespace

CCcdRegisterMap::CCcdRegisterMap(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : IGigECamera(adapter, record)
{
    m_deviceVersion = models::DeviceVersionClass(record, false);
    m_outputBits = 24;
    m_horizontalMargin = 0;
    m_verticalMargin = 4;
    m_pixelClock = 24.0;
}

int CCcdRegisterMap::ApplyStartupRegisters()
{
    // These models write no register at start-up; the result only tells whether the control check
    // passed.
    return CheckControl();
}

int CCcdRegisterMap::LinesOfTime(int time, double scale)
{
    // With a scale of 29.35, a time of 1000 gives 34.07 and so 34 lines, and a time of 10 gives 0,
    // which is raised to 1. A negative time turns into a very large unsigned number and ends at
    // the upper limit of 32767.
    const double lines = std::trunc(static_cast<double>(static_cast<DWORD>(time)) / scale);
    return static_cast<int>(std::clamp(lines, 1.0, static_cast<double>(kMaxLines)));
}

int CCcdRegisterMap::TimeOfLines(int lines, double scale)
{
    // The inverse loses what truncation took away: 34 lines at 29.35 give 997, not the 1000 they
    // came from. Clamping before the cast keeps the value within the range of int.
    const double time = std::trunc(static_cast<double>(lines) * scale);
    return static_cast<int>(std::clamp(time, 1.0, static_cast<double>(INT32_MAX)));
}

int CCcdRegisterMap::SetExposure(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The requested time is kept, not the rounded line count, so that SetResolution can convert it
    // afresh for a new width.
    m_exposure = value;
    return WriteReg(kRegExposure, static_cast<DWORD>(ExposureToRegister(value)));
}

// A colour gain is stored at 1..63 and written only in capture modes 0 to 2.
int CCcdRegisterMap::SetColourGain(Colour colour, int gain, int* stored)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    *stored = std::clamp(gain, 1, kMaxColourGain);
    const int mode = m_captureMode;
    // The gain has already been stored at this point, so another capture mode reports success
    // without touching a register.
    if (mode < 0 || mode > 2) {
        return kOk;
    }
    const GainRegisters registers = GainPlacement(colour);
    int result = WriteReg(registers.first, static_cast<DWORD>(*stored));
    // A second register of 0 means that the colour has only one. The results are combined with OR,
    // so a failure of either write makes the result nonzero.
    if (registers.second != 0) {
        result |= WriteReg(registers.second, static_cast<DWORD>(*stored));
    }
    return result;
}

int CCcdRegisterMap::SetGainR(int gain)
{
    return SetColourGain(kRed, gain, &m_redGain);
}

int CCcdRegisterMap::SetGainG(int gain)
{
    return SetColourGain(kGreen, gain, &m_greenGain);
}

int CCcdRegisterMap::SetGainB(int gain)
{
    return SetColourGain(kBlue, gain, &m_blueGain);
}

int CCcdRegisterMap::SetGain_A(int gain)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The upper limit is a member because it differs by model; CQMGige_CCD100DM sets it to 250.
    m_globalGain = std::clamp(gain, 1, m_maxGlobalGain);
    return WriteReg(kRegGlobalGain, static_cast<DWORD>(m_globalGain));
}

// The region (no binning: the output equals it), clamped and rounded down to even; the
// height write's result. The exposure follows the new width.
int CCcdRegisterMap::SetResolution(int width, int height)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // Clearing the lowest bit makes the size even, so 801 becomes 800; a negative size becomes 0.
    width = std::clamp(width, 0, m_maxWidth) & ~1;
    height = std::clamp(height, 0, m_maxHeight) & ~1;
    const bool wasStreaming = PauseStream();
    m_rawWidth = width;
    m_rawHeight = height;
    // Colour mode 4 needs two bytes a pixel: 1360 x 1024 takes 2785280 bytes there and 1392640 in
    // the other modes.
    m_rawFrameBytes = width * height * (m_colorMode == kWideColorMode ? 2 : 1);
    SetOutputSize(width, height);
    WriteRegTwice(kRegRegionWidth, static_cast<DWORD>(width));
    const int result = WriteRegTwice(kRegRegionHeight, static_cast<DWORD>(height));
    ResizeDisplay(width, height, m_outputBits, DisplayWindow());
    ResumeStream(wasStreaming);
    // This must follow the assignment of m_rawWidth, because the CCD200C conversion depends on it:
    // an exposure of 1000 is 17 lines at width 800 and 18 at other widths. Its result is not
    // reported.
    SetExposure(m_exposure);
    return result;
}

int CCcdRegisterMap::SetCapMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    // The mode is stored unchecked. It later decides whether SetColourGain writes at all and, for
    // CQMGige_CCD200C, which registers it uses.
    m_captureMode = mode;
    const int result = WriteReg(kRegCaptureMode, CaptureModeCode(mode));
    ResumeStream(wasStreaming);
    return result;
}

// A software flip: the conversion flips, this sets the demosaic phase to match. A mode
// outside 0..5 is refused before anything is stored.
int CCcdRegisterMap::SetFlipMode(int mode)
{
    return SetSoftwareFlip(mode, FlipPhases());
}

int CCcdRegisterMap::SetFlashState(int on, int level)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The register gets 0 for off, 1 for on with a nonzero level and 3 for on with level 0.
    const DWORD value = on == 0 ? 0 : level != 0 ? 1 : 3;
    return WriteReg(kRegStrobe, value);
}

int CCcdRegisterMap::ReapplySettings()
{
    // Exposure has no call of its own here because SetResolution ends by writing it. The results
    // of the single steps are dropped, so kOk does not prove that the writes succeeded.
    SetCapMode(m_captureMode);
    SetGainR(m_redGain);
    SetGainG(m_greenGain);
    SetGainB(m_blueGain);
    SetGain_A(m_globalGain);
    SetResolution(m_rawWidth, m_rawHeight);
    return kOk;
}

// The window needs no control channel; it needs the camera's adapter.
int CCcdRegisterMap::WriteValidBitsWindow(int selection)
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    static constexpr DWORD kWindow[4] = {16, 8, 4, 2};
    // Selections 0 to 3 give windows of 16, 8, 4 and 2; any other selection, such as -1 or 4,
    // gives 1.
    const DWORD window = selection >= 0 && selection <= 3 ? kWindow[selection] : 1;
    return WriteReg(kRegValidBits, window);
}

// Mode 4 sends 16-bit pixels (Mono12 with the window opened to 32), modes 2 and 3 8 bits,
// the others 24; register results are not reported.
int CCcdRegisterMap::SetPixelFormatColorMode(int mode, int lowest, int highest, int validBits)
{
    const bool wasStreaming = PauseStream();
    const int pixels = m_rawWidth * m_rawHeight;
    m_rawFrameBytes = pixels;
    if (mode < lowest || mode > highest) {
        ResumeStream(wasStreaming);
        return kNotSupported;
    }
    const int bits = mode == kWideColorMode ? 16 : mode == 2 || mode == 3 ? 8 : 24;
    if (mode == kWideColorMode) {
        m_rawFrameBytes = pixels * 2;
    }
    SetColorModeFlag(mode == 5 ? 1 : 0);
    m_colorMode = mode;
    m_outputBits = bits;
    // Without an adapter only the register writes are left out: the mode is still stored, the
    // display still resized and kOk returned.
    if (CheckAdapter() == kOk) {
        if (mode == kWideColorMode) {
            // On the way into mode 4 the window is written ahead of the pixel format. For the
            // other modes the format comes first, and the caller's selection then replaces the
            // window that mode 4 had opened.
            WriteReg(kRegValidBits, kValidBitsBeforeMono12);
            WriteReg(kRegPixelFormat, kPixelFormatMono12);
        } else {
            WriteReg(kRegPixelFormat, kPixelFormatMono8);
            WriteValidBitsWindow(validBits);
        }
    }
    ResizeDisplay(m_outputWidth, m_outputHeight, bits, DisplayWindow());
    ResumeStream(wasStreaming);
    return kOk;
}

// CQMGige_CCD140C and its family.

CQMGige_CCD140C::CQMGige_CCD140C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : CCcdRegisterMap(adapter, record)
{
    SetStartupSensor(1360, 1024, 1);
    SetStartupKind(kTypeCcd140C, 0, 0);
    SetBayerPhase(4);
    m_algorithm.LoadWhiteBalance();
}

CQMGige_CCD140C::~CQMGige_CCD140C() = default;

int CQMGige_CCD140C::ExposureToRegister(int exposure)
{
    // The scale is read at each call, so a derived class changes the conversion just by setting
    // m_exposureScale in its constructor.
    return LinesOfTime(exposure, m_exposureScale);
}

int CQMGige_CCD140C::RegisterToExposure(int registerValue)
{
    return TimeOfLines(registerValue, m_exposureScale);
}

CCcdRegisterMap::GainRegisters CQMGige_CCD140C::GainPlacement(Colour colour) const
{
    switch (colour) {
    case kRed:
        return {kRegGainA0, 0};
    case kGreen:
        // A Bayer cell has two green pixels and one each of red and blue, hence the two registers
        // for green.
        return {kRegGain90, kRegGain80};
    default:
        return {kRegGain70, 0};
    }
}

std::array<int, 6> CQMGige_CCD140C::FlipPhases() const
{
    // The entries stand for flip modes 0 to 5. The first equals the phase set in the constructor,
    // and the two have to be changed together.
    return {4, 3, 1, 2, 4, 4};
}

CQMGige_CCD140M::CQMGige_CCD140M(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGige_CCD140C(adapter, record)
{
    SetStartupKind(kTypeCcd140M, 1, 1);
}

CQMGige_CCD140M::~CQMGige_CCD140M() = default;

CQMGige_V_CCD100HM::CQMGige_V_CCD100HM(CNIC* adapter,
                                       std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGige_CCD140M(adapter, record)
{
    SetStartupSensor(1024, 1024, 1);
    SetStartupKind(kTypeCcd100HM, 1, 1);
    m_exposureScale = 29.35;
}

CQMGige_V_CCD100HM::~CQMGige_V_CCD100HM() = default;

// Grey 24-bit (1) and 8-bit (2, 3); the valid-bits window is written again from the stored
// selection.
int CQMGige_V_CCD100HM::SetColorMode(int mode)
{
    const bool wasStreaming = PauseStream();
    if (mode < 1 || mode > 3) {
        // The stream was paused before the range check, so a refused mode has to resume it too.
        ResumeStream(wasStreaming);
        return kNotSupported;
    }
    m_colorMode = mode;
    m_outputBits = mode == 1 ? 24 : 8;
    WriteValidBitsWindow(m_validBits);
    ResizeDisplay(m_outputWidth, m_outputHeight, m_outputBits, DisplayWindow());
    ResumeStream(wasStreaming);
    return kOk;
}

int CQMGige_V_CCD100HM::SetValidBitsOff(int value)
{
    // The selection is stored because SetColorMode writes the window again from it.
    m_validBits = value;
    return WriteValidBitsWindow(value);
}

CQMGige_CCD100DM::CQMGige_CCD100DM(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGige_V_CCD100HM(adapter, record)
{
    m_typeId = kTypeCcd100DM;
    // The smaller scale gives more lines for the same time: 1000 becomes 64 lines here and 34 with
    // the parent's 29.35.
    m_exposureScale = 15.6;
    m_maxGlobalGain = 250;
}

CQMGige_CCD100DM::~CQMGige_CCD100DM() = default;

// One pixel-correction run, on a streaming camera only.
int CQMGige_CCD100DM::SetDoAutoCorrection()
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    return m_streaming ? WriteReg(kRegPixelCorrection, 1) : kFailed;
}

int CQMGige_CCD100DM::SetDoCorrecting(int value)
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    // This shares its register with SetDoAutoCorrection, which writes 1 for a single run; here 2
    // switches correction on and 0 switches it off. Unlike the single run, it does not require a
    // streaming camera.
    return WriteReg(kRegPixelCorrection, value != 0 ? 2 : 0);
}

template <class Base, bool kCorrectBayer, int kLowestMode, int kHighestMode>
int CWideCcdModel<Base, kCorrectBayer, kLowestMode, kHighestMode>::AllocBuffers()
{
    // The ordinary buffers are allocated first, and the result of that is passed on to
    // AllocDisplayCopy. m_displayCopy is the buffer that DeliverFrame hands over with each image.
    return models::AllocDisplayCopy(IGigECamera::AllocBuffers(), &m_displayCopy,
                                    this->RawBufferBytes());
}

template <class Base, bool kCorrectBayer, int kLowestMode, int kHighestMode>
int CWideCcdModel<Base, kCorrectBayer, kLowestMode, kHighestMode>::ConvertFrame(
    BYTE* raw, int width, int height, BYTE* out, BYTE* scratch)
{
    return this->ConvertWideFrame(raw, width, height, out, scratch, {false, kCorrectBayer});
}

template <class Base, bool kCorrectBayer, int kLowestMode, int kHighestMode>
int CWideCcdModel<Base, kCorrectBayer, kLowestMode, kHighestMode>::DeliverFrame(BYTE* image,
                                                                                int width,
                                                                                int height)
{
    return this->DeliverWideFrame(image, width, height, m_displayCopy.Data());
}

template <class Base, bool kCorrectBayer, int kLowestMode, int kHighestMode>
int CWideCcdModel<Base, kCorrectBayer, kLowestMode, kHighestMode>::SetColorMode(int mode)
{
    return this->SetPixelFormatColorMode(mode, kLowestMode, kHighestMode, m_validBits);
}

template <class Base, bool kCorrectBayer, int kLowestMode, int kHighestMode>
int CWideCcdModel<Base, kCorrectBayer, kLowestMode, kHighestMode>::SetValidBitsOff(int value)
{
    m_validBits = value;
    // In mode 4 the window belongs to the 16-bit format and is left alone. The selection has been
    // stored all the same and takes effect when SetColorMode next chooses another mode, although
    // this call returns kNotSupported.
    return this->m_colorMode == kWideColorMode ? kNotSupported : this->WriteValidBitsWindow(value);
}

template <class Base, bool kCorrectBayer, int kLowestMode, int kHighestMode>
int CWideCcdModel<Base, kCorrectBayer, kLowestMode, kHighestMode>::ReapplySettings()
{
    // The colour mode comes last because the shared version restores neither the pixel format nor
    // the valid-bits window. SetColorMode writes both, and its result is the one returned.
    this->CCcdRegisterMap::ReapplySettings();
    return SetColorMode(this->m_colorMode);
}

// The template's member bodies are defined in this source file, so each set of arguments in use
// needs its instantiation here. The first accepts modes 0 to 5 with Bayer correction, the second
// modes 1 to 4 without it.
template class CWideCcdModel<CQMGige_CCD140C, true, 0, 5>;
template class CWideCcdModel<CQMGige_CCD140M, false, 1, 4>;

CQMGige_CCD140HC::CQMGige_CCD140HC(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CWideCcdModel(adapter, record)
{
    SetStartupSensor(1360, 1024, 2);
    SetStartupKind(kTypeCcd140HC, 3, 0);
    m_algorithm.SetSampleBitDepth(kCcdSampleBits);
    // At this scale an exposure of 1000 becomes 16 lines, which convert back to 954.
    m_exposureScale = 59.67;
    m_algorithm.LoadWhiteBalance();
}

CQMGige_CCD140HC::~CQMGige_CCD140HC() = default;

CQMGige_CCD140HM::CQMGige_CCD140HM(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CWideCcdModel(adapter, record)
{
    SetStartupSensor(1360, 1024, 2);
    SetStartupKind(kTypeCcd140HM, 2, 1);
    m_algorithm.SetSampleBitDepth(kCcdSampleBits);
    m_exposureScale = 59.67;
}

CQMGige_CCD140HM::~CQMGige_CCD140HM() = default;

CQMGige_CCD400HC::CQMGige_CCD400HC(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGige_CCD140C(adapter, record)
{
    SetStartupSensor(2336, 1752, 1);
    SetStartupKind(kTypeCcd400HC, 0, 0);
    m_exposureScale = 64.0;
    // The CCD140C constructor has already loaded the white balance under its own type id; this
    // load runs after the id and the sensor size have changed.
    m_algorithm.LoadWhiteBalance();
}

CQMGige_CCD400HC::~CQMGige_CCD400HC() = default;

int CQMGige_CCD400HC::SetValidBitsOff(int value)
{
    m_validBits = value;
    // No colour mode blocks this write, in contrast to the wide models, which refuse it in mode 4.
    return WriteValidBitsWindow(value);
}

// CQMGige_CCD200C and its family.

CQMGige_CCD200C::CQMGige_CCD200C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : CCcdRegisterMap(adapter, record)
{
    SetStartupSensor(1628, 1236, 1);
    SetStartupKind(kTypeCcd200C, 0, 0);
    SetBayerPhase(3);
    m_algorithm.LoadWhiteBalance();
}

CQMGige_CCD200C::~CQMGige_CCD200C() = default;

// time x 36 / D lines in 64 bits, D 2070 for an 800-wide region and 1930 otherwise.
int CQMGige_CCD200C::ExposureToRegister(int exposure)
{
    const unsigned long long divisor = m_rawWidth == 800 ? 2070 : 1930;
    // The product needs 64 bits: times 36, any exposure above about 119 million would overflow 32
    // bits. A negative exposure is read as a large unsigned value and ends at kMaxLines.
    const unsigned long long lines =
        static_cast<unsigned long long>(static_cast<DWORD>(exposure)) * 36 / divisor;
    return static_cast<int>(std::clamp<unsigned long long>(lines, 1, kMaxLines));
}

int CQMGige_CCD200C::RegisterToExposure(int registerValue)
{
    // SetResolution gives the output width and the raw width the same value, so both directions
    // choose the same divisor. At 1930, 18 lines convert back to 965; a result below 1 is raised
    // to 1.
    const long long divisor = m_outputWidth == 800 ? 2070 : 1930;
    return static_cast<int>(std::max<long long>(1, registerValue * divisor / 36));
}

CCcdRegisterMap::GainRegisters CQMGige_CCD200C::GainPlacement(Colour colour) const
{
    // The placement in capture mode 0 differs from that in the other modes: 0xF0000080 holds the
    // red gain outside mode 0 but a green gain in it. A gain is therefore only meaningful together
    // with the mode it was written in, and ReapplySettings sends the mode before the gains.
    const bool firstMode = m_captureMode == 0;
    switch (colour) {
    case kRed:
        return {firstMode ? kRegGainA0 : kRegGain80, 0};
    case kGreen:
        return firstMode ? GainRegisters{kRegGain80, kRegGain90}
                         : GainRegisters{kRegGain70, kRegGainA0};
    default:
        return {firstMode ? kRegGain70 : kRegGain90, 0};
    }
}

std::array<int, 6> CQMGige_CCD200C::FlipPhases() const
{
    return {3, 4, 2, 1, 3, 3};
}

CQMGige_CCD200CII::CQMGige_CCD200CII(CNIC* adapter,
                                     std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGige_CCD200C(adapter, record)
{
    // Only the type id differs from CQMGige_CCD200C; sensor size, exposure conversion and gain
    // placement are inherited.
    m_typeId = kTypeCcd200CII;
    m_algorithm.LoadWhiteBalance();
}

CQMGige_CCD200CII::~CQMGige_CCD200CII() = default;

CQMGige_CCD500C::CQMGige_CCD500C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : CQMGige_CCD200C(adapter, record)
{
    SetStartupSensor(2448, 2050, 1);
    m_typeId = kTypeCcd500C;
    m_algorithm.LoadWhiteBalance();
}

CQMGige_CCD500C::~CQMGige_CCD500C() = default;

int CQMGige_CCD500C::ExposureToRegister(int exposure)
{
    // One line stands for 32 units of time whatever the width, so 1000 becomes 31 lines and
    // anything from 0 to 63 becomes 1. Negative values turn into large unsigned ones and end at
    // 65535.
    return static_cast<int>(std::clamp<DWORD>(static_cast<DWORD>(exposure) >> 5, 1, kMaxLines500));
}

int CQMGige_CCD500C::RegisterToExposure(int registerValue)
{
    // 31 lines convert back to 992, and the largest count, 65535, gives 2097120, well within int.
    return std::max(1, registerValue * 32);
}

namespace models {

void RegisterCcdModels()
{
    // Each id must equal the one that kModelFragments in CameraFactory.cpp gives for the model's
    // name. An id without an entry in the map makes CreateCamera fall back to CDefaultCamera.
    // Repeating these calls changes nothing, since RegisterModelClass keeps what is there.
    RegisterModelClass(kTypeCcd140C, &MakeCamera<CQMGige_CCD140C>);
    RegisterModelClass(kTypeCcd140M, &MakeCamera<CQMGige_CCD140M>);
    RegisterModelClass(kTypeCcd100HM, &MakeCamera<CQMGige_V_CCD100HM>);
    RegisterModelClass(kTypeCcd100DM, &MakeCamera<CQMGige_CCD100DM>);
    RegisterModelClass(kTypeCcd140HC, &MakeCamera<CQMGige_CCD140HC>);
    RegisterModelClass(kTypeCcd140HM, &MakeCamera<CQMGige_CCD140HM>);
    RegisterModelClass(kTypeCcd400HC, &MakeCamera<CQMGige_CCD400HC>);
    RegisterModelClass(kTypeCcd200C, &MakeCamera<CQMGige_CCD200C>);
    RegisterModelClass(kTypeCcd200CII, &MakeCamera<CQMGige_CCD200CII>);
    RegisterModelClass(kTypeCcd500C, &MakeCamera<CQMGige_CCD500C>);
}

} // namespace models

} // namespace netlynx
