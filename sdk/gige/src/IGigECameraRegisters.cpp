// IGigECamera: the register operations every model of the family shares: stream port,
// trigger control, digital I/O, heartbeat, frame-rate limit, video mode, the parameter block,
// the settings store, the exposure conversions and the hand-over of the software automatics.
//
// A read-modify-write whose read fails writes nothing and returns -1. Stored copies keep the
// last value written or read.
#include "IGigECamera.h"

#include "CCameraManager.h"
#include "CNIC.h"
#include "NetlynxLibrary.h"

#include "gigenet/GvcpCodec.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace netlynx {

namespace {

// These addresses are in host byte order, which is how ReadReg and WriteReg receive them.
// LoadValue calls the adapter itself and so converts with htonl first.
constexpr DWORD kRegTriggerControl = 0xF0005100;
constexpr DWORD kRegTriggerDelay = 0xF0005200;
constexpr DWORD kRegSoftTrigger = 0xF0005300;
constexpr DWORD kRegOutputLines = 0xF0005700;
constexpr DWORD kRegInputLines = 0xF0005800;
constexpr DWORD kRegDitherTime = 0xF0005900;
constexpr DWORD kRegFrameRateTicks = 0xF0005A00;
constexpr DWORD kRegFrameRateLimit = 0xF0005B00;
constexpr DWORD kRegVideoModeWrite = 0xF0006300;
constexpr DWORD kRegVideoModeRead = 0xF0007600;
constexpr DWORD kRegParameterBlock = 0xF0007700;
// The trigger source, bulb and flash bits share kRegTriggerControl. Their masks do not overlap, so
// each setter can change its own bits and must write the others back as read.
constexpr DWORD kTriggerSourceBits = 0x3;
constexpr DWORD kBulbBit = 0x20;
constexpr DWORD kFlashBit = 0x40;
constexpr DWORD kWatchdogBit = 0x80000000;
// This mode has its own factors in the tick conversions: 75 where the general formula would give
// 1000 / 13, about 76.9. Setters and getters must branch on it alike, or a value would not come
// back as it was set.
constexpr int kVideoMode13 = 13;
// Limits of the exposure register value. The lower one also serves RegisterToExposure as the
// smallest exposure it reports.
constexpr int kExposureLow = 2;
constexpr int kExposureHigh = 32767;

} // namespace

// Ports: the manager's answer (0, or 8, 9, 16 when the move is refused and the camera keeps
// its port).
int IGigECamera::ResetCameraPort(WORD port)
{
    if (m_streaming) {
        return kStreaming;
    }
    if (m_adapter == nullptr) {
        return kNoAdapter;
    }
    // The manager moves the port first and m_streamPort follows only on success, so the stored
    // port stays the one the manager knows and is the right "from" port for the next call.
    const int result = CameraManager().ChangePort(m_streamPort, port);
    if (result == kOk) {
        m_streamPort = port;
    }
    return result;
}

// Clears the bits in clear, then sets those in set, and leaves the rest as the camera reported
// them. With 0x61 in the register, clear 0x3 and set 0x3 give 0x63: the source bits change while
// 0x20 and 0x40 survive. Bits in set are not limited to clear, so callers pass a set that lies
// within it.
int IGigECamera::ReadModifyWrite(DWORD address, DWORD clear, DWORD set)
{
    DWORD value = 0;
    if (ReadReg(address, &value) != kOk) {
        return kFailed;
    }
    return WriteReg(address, (value & ~clear) | set);
}

// Mode 0 clears both source bits, mode 1 sets both (0x3) and mode 2 sets only the low one (0x1).
// Another mode returns before the stored mode or the register is touched. The stored mode changes
// before the register exchange, so it holds the requested mode even if that exchange fails.
int IGigECamera::SetTriggerMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    DWORD set = 0;
    switch (mode) {
    case 0:
        break;
    case 1:
        set = kTriggerSourceBits;
        break;
    case 2:
        set = 0x1;
        break;
    default:
        return kOutOfRange;
    }
    m_triggerMode = mode;
    return ReadModifyWrite(kRegTriggerControl, kTriggerSourceBits, set);
}

int IGigECamera::GetTriggerMode(int* mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (mode == nullptr) {
        return kNullPointer;
    }
    DWORD value = 0;
    if (ReadReg(kRegTriggerControl, &value) != kOk) {
        return kFailed;
    }
    // The inverse of the switch in SetTriggerMode, indexed by the two source bits: 0 is mode 0, 1
    // is mode 2 and 3 is mode 1. The pattern 2 belongs to no mode; it is answered with
    // kOutOfRange, and both the caller's variable and m_triggerMode keep their values.
    static constexpr int kModeOfBits[4] = {0, 2, -1, 1};
    const int answer = kModeOfBits[value & kTriggerSourceBits];
    if (answer < 0) {
        return kOutOfRange;
    }
    m_triggerMode = answer;
    *mode = answer;
    return kOk;
}

int IGigECamera::SetFlashMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The register is read before the mode is checked, so a failed read returns kFailed even for a
    // mode that would be out of range. m_flashMode changes only once both have passed.
    DWORD value = 0;
    if (ReadReg(kRegTriggerControl, &value) != kOk) {
        return kFailed;
    }
    if (mode != 0 && mode != 1) {
        return kOutOfRange;
    }
    m_flashMode = mode;
    return WriteReg(kRegTriggerControl, mode == 1 ? value | kFlashBit : value & ~kFlashBit);
}

int IGigECamera::SetBULBMode(int flag)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    return ReadModifyWrite(kRegTriggerControl, kBulbBit, flag != 0 ? kBulbBit : 0);
}

int IGigECamera::SetTriggerDelayTime(float delay)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The fraction of a tick is cut off: a delay of 1.0 gives 62500 ticks, and 0.00001 gives 0.
    // The tick count, not the delay passed in, is what the object keeps.
    m_triggerDelayTicks = static_cast<int>(delay * 1000000.0 / 16.0);
    return WriteReg(kRegTriggerDelay, static_cast<DWORD>(m_triggerDelayTicks));
}

int IGigECamera::SoftTrigger()
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    return WriteReg(kRegSoftTrigger, 1);
}

int IGigECamera::SetTriggerDitherTime(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // Uses the stored video mode, without asking the camera. A value of 10 gives 750 ticks in mode
    // 13 and 10 * 1000 / 8 = 1250 in mode 8. Mode 0 gives 0 ticks, which avoids a division by
    // zero, and the 64-bit product keeps large values from overflowing before the division.
    const int video = m_videoModeWord;
    const long long ticks = video == kVideoMode13 ? static_cast<long long>(value) * 75
                            : video == 0          ? 0
                                                  : static_cast<long long>(value) * 1000 / video;
    return WriteReg(kRegDitherTime, static_cast<DWORD>(ticks));
}

int IGigECamera::SetIO(int line, int level)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (line < 0 || line > 2 || level < 0 || level > 1) {
        return kOutOfRange;
    }
    const DWORD bit = 1u << line;
    const DWORD lines = level == 1 ? m_outputLines | bit : m_outputLines & ~bit;
    const int result = WriteReg(kRegOutputLines, lines);
    // Kept whatever the write returned, so the next SetIO call sends this line's requested level
    // again along with its own change.
    m_outputLines = lines;
    return result;
}

int IGigECamera::GetIO(int line, int* level)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (level == nullptr) {
        return kNullPointer;
    }
    // Two input lines can be read, 0 and 1, while SetIO accepts three output lines. Inputs have
    // their own register, so this does not report what SetIO wrote.
    if (line < 0 || line > 1) {
        return kOutOfRange;
    }
    DWORD value = 0;
    if (ReadReg(kRegInputLines, &value) != kOk) {
        return kFailed;
    }
    *level = static_cast<int>((value >> line) & 1);
    return kOk;
}

int IGigECamera::SetWatchdogState(int flag)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_watchdogState = flag != 0 ? 1 : 0;
    // Only the top bit of the configuration register changes; the other bits in it are written
    // back as read.
    return ReadModifyWrite(gigenet::kRegGvcpConfig, kWatchdogBit, flag != 0 ? kWatchdogBit : 0);
}

int IGigECamera::GetWatchdogState(int* flag)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (flag == nullptr) {
        return kNullPointer;
    }
    DWORD value = 0;
    if (ReadReg(gigenet::kRegGvcpConfig, &value) != kOk) {
        return kFailed;
    }
    m_watchdogState = (value & kWatchdogBit) != 0 ? 1 : 0;
    *flag = m_watchdogState;
    return kOk;
}

int IGigECamera::SetPackageDelayTime(int delay)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // A negative delay would turn into a very large unsigned number in the cast below.
    if (delay < 0) {
        return kOutOfRange;
    }
    m_packetDelay = delay;
    return WriteReg(gigenet::kRegStreamPacketDelay0, static_cast<DWORD>(delay));
}

int IGigECamera::GetPackageDelayTime(int* delay)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (delay == nullptr) {
        return kNullPointer;
    }
    DWORD value = 0;
    if (ReadReg(gigenet::kRegStreamPacketDelay0, &value) != kOk) {
        return kFailed;
    }
    // The camera's answer replaces the stored delay, so after a successful read the copy matches
    // the register even if SetPackageDelayTime last stored another value.
    m_packetDelay = static_cast<int>(value);
    *delay = m_packetDelay;
    return kOk;
}

// Frame rate and video mode. The stream is stopped for the change and started again. On the
// CMOS200 models the frame-rate limit switch's register is also the sensor's HDR level
// (SetHDR): the camera's map gives both the same address, so each overwrites the other.
int IGigECamera::EnableAcquisitionFrameRate(int flag)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // PauseStream tells whether a stream was running, and ResumeStream needs that answer to leave
    // an idle camera idle. The stream is resumed even when the write fails; the caller still gets
    // the result of the write.
    const bool wasStreaming = PauseStream();
    const int result = WriteReg(kRegFrameRateLimit, static_cast<DWORD>(flag));
    m_frameRateLimit = flag == 1 ? 1 : 0;
    ResumeStream(wasStreaming);
    return result;
}

int IGigECamera::SetAcquisitionFrameRate(float fps)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    // FrameRateToTicks reads the video mode from the camera, so that read also takes place while
    // the stream is paused.
    const int result = WriteReg(kRegFrameRateTicks, static_cast<DWORD>(FrameRateToTicks(fps)));
    ResumeStream(wasStreaming);
    return result;
}

// Answers 0 when there is no adapter. The conversions below therefore test for 0 before they
// divide.
int IGigECamera::ReadVideoMode()
{
    DWORD video = 0;
    if (m_adapter != nullptr) {
        ReadReg(kRegVideoModeRead, &video);
    }
    return static_cast<int>(video);
}

// The tick count falls as the rate rises: 25 fps gives 75000000 / 25 = 3000000 ticks in mode 13
// and 1000000000 / (8 * 25) = 5000000 in mode 8. A rate or video mode of 0 leaves nothing to
// divide by and gives 100 ticks. TicksToFrameRate is the inverse and must use the same constants.
int IGigECamera::FrameRateToTicks(float fps)
{
    const int video = ReadVideoMode();
    const double product = static_cast<double>(video) * fps;
    if (product == 0.0) {
        return 100;
    }
    if (video == kVideoMode13) {
        return static_cast<int>(75000000.0 / fps);
    }
    return static_cast<int>(1000000000.0 / product);
}

// 0.0 for a rate that has no divisor (no ticks, or a video mode of 0).
float IGigECamera::TicksToFrameRate(int ticks)
{
    const int video = ReadVideoMode();
    if (ticks == 0 || video == 0) {
        return 0.0f;
    }
    if (video == kVideoMode13) {
        return static_cast<float>(75000000.0 / ticks);
    }
    // The product is formed in double because ticks times mode can exceed an int. In mode 8,
    // 5000000 ticks give 25 fps again.
    return static_cast<float>(1000000000.0 / (static_cast<double>(ticks) * video));
}

int IGigECamera::SetVideoMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The mode is written to one register and read back through another, kRegVideoModeRead, which
    // GetVideoMode and ReadVideoMode use.
    return WriteReg(kRegVideoModeWrite, static_cast<DWORD>(mode));
}

int IGigECamera::GetVideoMode(int* mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (mode == nullptr) {
        return kNullPointer;
    }
    DWORD value = 0;
    // The caller's variable is filled even when the read fails, so the return value must be tested
    // before the mode is used.
    const int result = ReadReg(kRegVideoModeRead, &value);
    *mode = static_cast<int>(value);
    return result;
}

// The parameter block: 64 words as the camera sends them (its own little-endian image).
int IGigECamera::LoadValue()
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    // Read into a local array first, so a failed read leaves the previous parameter block whole.
    // The length passed is in bytes, 64 * 4 = 256.
    std::array<DWORD, 64> block{};
    const int result = m_adapter->ReadRegister(m_addressing, htonl(kRegParameterBlock),
                                               block.data(), sizeof(block));
    if (result != kOk) {
        return result;
    }
    m_parameterBlock = block;
    // Word 27 also refreshes the copy that EnableAcquisitionFrameRate keeps, so a later reader of
    // m_frameRateLimit sees what the camera reported.
    m_frameRateLimit = static_cast<int>(m_parameterBlock[27]);
    return kOk;
}

// Serves the getters below from the copy LoadValue made, without any traffic to the camera. They
// show the settings as of the last successful LoadValue, so call it again after a change. The
// index is not checked; the callers pass fixed numbers below 64.
int IGigECamera::ReadParameterWord(int word, int* value) const
{
    if (value == nullptr) {
        return kNullPointer;
    }
    *value = static_cast<int>(m_parameterBlock[word]);
    return kOk;
}

int IGigECamera::GetCurWidth(int* value)
{
    return ReadParameterWord(1, value);
}

int IGigECamera::GetCurHeight(int* value)
{
    return ReadParameterWord(2, value);
}

int IGigECamera::GetZoomMode(int* value)
{
    return ReadParameterWord(3, value);
}

int IGigECamera::GetHOffset(int* value)
{
    return ReadParameterWord(5, value);
}

int IGigECamera::GetVOffset(int* value)
{
    return ReadParameterWord(6, value);
}

int IGigECamera::GetRGain(int* value)
{
    return ReadParameterWord(9, value);
}

int IGigECamera::GetGGain(int* value)
{
    return ReadParameterWord(9, value);
}

int IGigECamera::GetBGain(int* value)
{
    return ReadParameterWord(10, value);
}

int IGigECamera::GetAllGain(int* value)
{
    return ReadParameterWord(11, value);
}

int IGigECamera::GetAnalogGain(int* value)
{
    return ReadParameterWord(12, value);
}

int IGigECamera::GetAWB(int* value)
{
    return ReadParameterWord(15, value);
}

int IGigECamera::GetHDR(int* value)
{
    return ReadParameterWord(16, value);
}

int IGigECamera::GetAE(int* value)
{
    return ReadParameterWord(17, value);
}

int IGigECamera::GetContrast(int* value)
{
    return ReadParameterWord(18, value);
}

int IGigECamera::GetFlipMode(int* value)
{
    return ReadParameterWord(19, value);
}

int IGigECamera::GetColorMode(int* value)
{
    return ReadParameterWord(20, value);
}

int IGigECamera::GetSensorTriggerState(int* value)
{
    return ReadParameterWord(21, value);
}

int IGigECamera::GetSensorTriggerDitherTime(int* value)
{
    if (value == nullptr) {
        return kNullPointer;
    }
    // Undoes the conversion of SetTriggerDitherTime: 750 / 75 = 10 in mode 13, and 1250 * 8 / 1000
    // = 10 in mode 8. The word is widened to 64 bits so that the product cannot wrap, and the
    // division drops any remainder.
    const long long word = m_parameterBlock[23];
    *value = static_cast<int>(m_videoModeWord == kVideoMode13 ? word / 75
                                                              : word * m_videoModeWord / 1000);
    return kOk;
}

int IGigECamera::GetSensorTriggerTime(int* value)
{
    return ReadParameterWord(24, value);
}

int IGigECamera::GetSensorSpeedMode(int* value)
{
    return ReadParameterWord(25, value);
}

// The answer is a frame rate, worked out from the tick count in word 26. Unlike the plain word
// getters, this one can cause a register read, since TicksToFrameRate asks the camera for its
// current video mode. With no ticks stored the result is 0.0.
int IGigECamera::GetSaveTriggerTime(float* value)
{
    if (value == nullptr) {
        return kNullPointer;
    }
    *value = TicksToFrameRate(static_cast<int>(m_parameterBlock[26]));
    return kOk;
}

int IGigECamera::GetTriggerAuto(int* value)
{
    return ReadParameterWord(27, value);
}

int IGigECamera::GetTriggerDelayTime(int* value)
{
    if (value == nullptr) {
        return kNullPointer;
    }
    // The same scheme as for the dither time, with factors a thousand times larger: in mode 8 a
    // word of 1250000 gives 1250000 * 8 / 1000000 = 10, and in mode 13 a word of 750000 gives 10.
    // Fractions are dropped.
    const long long word = m_parameterBlock[28];
    *value = static_cast<int>(m_videoModeWord == kVideoMode13 ? word / 75000
                                                              : word * m_videoModeWord / 1000000);
    return kOk;
}

// Writing 0 to the parameter block makes the camera store its current settings.
int IGigECamera::SaveAllArgs()
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The stream is paused around the store command and resumed whether or not the write
    // succeeded.
    const bool wasStreaming = PauseStream();
    const int result = WriteReg(kRegParameterBlock, 0);
    ResumeStream(wasStreaming);
    return result;
}

// Exposure in microseconds to the register and back, with W the raw width, s 2 to the power of
// the speed mode and f the pixel clock in MHz.
int IGigECamera::ExposureToRegister(int exposure)
{
    const double width = m_rawWidth;
    const double speed = std::ldexp(1.0, m_speedMode);
    const double clock = m_pixelClock;
    // When the range flag is set, exposures from 512 to 524 are all treated as 511 before the
    // conversion; 525 and above pass unchanged.
    if (m_exposureRangeFlag == 1 && exposure >= 512 && exposure <= 524) {
        exposure = 511;
    }
    const long long offset = static_cast<long long>((width - 161) * speed / clock);
    // An exposure no longer than the offset counts as 1, so the value cannot become negative; the
    // clamp at the end then lifts a result of 0 or 1 to 2.
    const long long effective = exposure > offset ? exposure - offset : 1;
    const long long value =
        static_cast<long long>(static_cast<double>(effective) * clock / speed / (width + 94));
    return static_cast<int>(std::clamp<long long>(value, kExposureLow, kExposureHigh));
}

// Multiplies by the line time and adds the offset back, each part cut to whole microseconds. For W
// 1280, s 1 and f 96, a register value of 697 gives 9975 + 11 = 9986. The constants 94 and 161
// must stay the same as in ExposureToRegister.
int IGigECamera::RegisterToExposure(int registerValue)
{
    const double width = m_rawWidth;
    const double speed = std::ldexp(1.0, m_speedMode);
    const double clock = m_pixelClock;
    const long long exposure =
        static_cast<long long>((width + 94) * speed * registerValue / clock) +
        static_cast<long long>((width - 161) * speed / clock);
    return static_cast<int>(std::max<long long>(exposure, kExposureLow));
}

int IGigECamera::GetExposure(int* value)
{
    if (value == nullptr) {
        return kNullPointer;
    }
    *value = RegisterToExposure(ExposureToRegister(m_exposure));
    return kOk;
}

// The software automatics of the image algorithm.
int IGigECamera::SetDoAE(int on, int marker, GigEAutoAdjustDoneProc callback, void* context)
{
    // The algorithm receives the current exposure in register units, not in microseconds, and
    // AEParam hands it over in the same units.
    return m_algorithm.SetAutoExposure(ExposureToRegister(m_exposure), marker, on, callback,
                                       context);
}

int IGigECamera::SetDoAWB(int apply, int measure, GigEAutoAdjustDoneProc callback, void* context)
{
    // The two further values are kept by the algorithm and read by no step.
    return m_algorithm.SetWhiteBalance(apply, measure,
                                       static_cast<int>(reinterpret_cast<intptr_t>(callback)),
                                       static_cast<int>(reinterpret_cast<intptr_t>(context)));
}

int IGigECamera::AEParam(int continuous, int target)
{
    m_algorithm.SetAEParam(ExposureToRegister(m_exposure), continuous, target);
    return kOk;
}

// The region of displayed coordinates (origin at the top) in bottom-up rows of the raw frame;
// (-1, -1, -1, -1) when it has no width or height.
std::array<int, 4> IGigECamera::MeasuringRegion(int x1, int y1, int x2, int y2, int width,
                                                int height)
{
    // The corners may come in any order. Rows are flipped by subtracting from the height: with a
    // height of 1000, y values of 100 and 300 become 900 and 700, so the region runs from row 700
    // to row 900. The emptiness test comes before the right and upper edges are limited to the
    // frame.
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int low = std::min(height - y1, height - y2);
    const int high = std::max(height - y1, height - y2);
    if (left == right || low == high) {
        return {-1, -1, -1, -1};
    }
    return {left, low, std::min(right, width), std::min(high, height)};
}

int IGigECamera::SetDoAWBInRegion(int apply, int measure, GigEAutoAdjustDoneProc callback,
                                  void* context, int x1, int y1, int x2, int y2)
{
    const std::array<int, 4> region =
        MeasuringRegion(x1, y1, x2, y2, m_outputWidth, m_outputHeight);
    // The region is set before the measurement is started, so that the start finds it in place.
    // Exposure and white balance use the same SetRegion call on one algorithm object, so each
    // regional call replaces the region set by the other.
    m_algorithm.SetRegion(region[0], region[1], region[2], region[3]);
    SetDoAWB(apply, measure, callback, context);
    return kOk;
}

int IGigECamera::SetDoAEInRegion(int on, int marker, GigEAutoAdjustDoneProc callback, void* context,
                                 int x1, int y1, int x2, int y2)
{
    // The corners are measured against the output size, not the raw width that the exposure
    // formulas use.
    const std::array<int, 4> region =
        MeasuringRegion(x1, y1, x2, y2, m_outputWidth, m_outputHeight);
    m_algorithm.SetRegion(region[0], region[1], region[2], region[3]);
    return SetDoAE(on, marker, callback, context);
}

int IGigECamera::GetAWBVal(int* r, int* g, int* b)
{
    return m_algorithm.GetWhiteBalanceValues(r, g, b);
}

int IGigECamera::ReSetAWBVal(int r, int g, int b)
{
    m_algorithm.SetWhiteBalanceValues(r, g, b);
    return kOk;
}

// Retakes the control channel: releases it and takes it again only when no other host took
// it in between (-1 then, and the camera counts as not opened).
int IGigECamera::SetDither(int flag)
{
    if (flag == 0) {
        return kOk;
    }
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The result of the release is not looked at; the read that follows decides. Anything but a
    // successful read of 0 means that the channel cannot be claimed, and m_control is cleared.
    WriteRegTwice(gigenet::kRegControlPrivilege, 0);
    DWORD privilege = 0;
    if (ReadRegTwice(gigenet::kRegControlPrivilege, &privilege) != kOk || privilege != 0) {
        m_control = false;
        return kFailed;
    }
    const int result = WriteRegTwice(gigenet::kRegControlPrivilege, 3);
    // Control counts as held only when the second write succeeded, so m_control is false after a
    // failure at either step.
    m_control = result == kOk;
    return result;
}

} // namespace netlynx
