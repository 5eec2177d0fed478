// CQM300C_FPGA: construction, the command channel, the register list and its senders, blanking,
// the exposure conversion and writer, opening, reopening and the start of the view.
#include "models/CQM300C_FPGA.h"

#include "models/FpgaCoreBodies.h"

#include "device/DeviceHooks.h"
#include "device/DeviceInterfaces.h"
#include "pipeline/SensorColorFile.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include "win32/handle.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Drives the camera through lists of register and value pairs. Setters fill m_RegisterList with
// ClearList, AppendEntry and CloseList; ApplyCaptureSettings then stores the capture record as the
// list's header, encodes both and sends them through SendCommand. The list, m_CapInfo and the
// control code are shared state, changed under CommandLock. m_Writer calls back into WriteExposure
// and WriteColorGains. Opening stops the stream, writes the setup registers and only then applies
// the caller's record; reopening replays the stored state, and starting a view applies the stored
// settings again before the capture starts.
constexpr pixlynx::pipeline::SensorColorParams kCoreMatrix{367, -80, -34, 332, 21, -100, 10};
constexpr int kDarkFloorExposure = 600;
constexpr int kDarkFloorBrightness = 150;
constexpr int kMirrorLeft = 1;
constexpr DWORD kWindowSettleMs = 200;
constexpr DWORD kSettingsSettleMs = 100;
constexpr DWORD kType40FirstMs = 300;
constexpr DWORD kType40SecondMs = 200;
// Clocks added to the horizontal blanking and output width to give the length of one row in both
// exposure conversions.
constexpr int kLineOverhead = 364;
constexpr double kClocksPerMicrosecond = 48.0;
constexpr int kMaxRows = 65535;
// The three-register exposure scheme's row timing.
constexpr int kRowDivider = 8;
constexpr int kPixelOffset = 162;
constexpr int kLineOffset = 40;
constexpr long long kRowsPerStep = 60000;
constexpr int kRowUnit = 72;

constexpr WORD kSetup32Value = 0x2000;
constexpr WORD kSetup7Value = 2;

bool IsOneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

// The writer gets a callback bound to this object, so its jobs run WriteExposure or
// WriteColorGains on the members set here. The parameters are loaded last, so the defaults above
// cannot overwrite them.
CQM300C_FPGA::CQM300C_FPGA()
    : m_Writer([this](pixlynx::models::FpgaRegisterWriter::Job job) {
          if (job == pixlynx::models::FpgaRegisterWriter::kExposure) {
              WriteExposure();
          } else {
              WriteColorGains();
          }
      })
{
    m_nHBlankDefault = m_nHBlank = kHBlankDefault;
    m_nVBlankDefault = m_nVBlank = kVBlankDefault;
    m_nMirrorLeft = kMirrorLeft;
    m_Exposure.SetDarkFloor(kDarkFloorExposure, kDarkFloorBrightness);
    m_nMinGain = 8;
    m_nMaxGain = 20;
    m_ColorTone.SetParams(kCoreMatrix);
    CQM300C_FPGA::LoadParamFromIni();
}

// Sets the present and default blanking together, without the clamping that SetHBlank and
// SetVBlank do, and sends nothing.
void CQM300C_FPGA::SetFrameDefaults(int hBlank, int vBlank, int originX, int originY)
{
    m_nHBlankDefault = m_nHBlank = hBlank;
    m_nVBlankDefault = m_nVBlank = vBlank;
    m_nColumnBase = originX;
    m_nRowBase = originY;
}

CQM300C_FPGA::~CQM300C_FPGA()
{
    // The writer's callback uses this object, so it has to end before the members are destroyed.
    m_Writer.Stop();
}

// ---- Capture stops ---------------------------------------------------------------------------

int CQM300C_FPGA::StopCapture(HANDLE hDevice)
{
    // The base goes first, so that a job handed to the writer while the capture winds down does
    // not outlive this call.
    const int result = CBaseDevice::StopCapture(hDevice);
    m_Writer.Stop();
    return result;
}

int CQM300C_FPGA::Close()
{
    // A capture that still runs stops inside the base's close and joins the writer again after
    // its thread.
    m_Writer.Stop();
    return CBaseDevice::Close();
}

// ---- Command channel -------------------------------------------------------------------------

int CQM300C_FPGA::SendCommand(int type, int runState, int code, BYTE* buffer, int size)
{
    std::lock_guard lock(CommandLock());
    // A run state given once is remembered: later calls with kKeepTemplate repeat the last control
    // code in their control block.
    if (runState != kKeepTemplate) {
        m_ControlCode = static_cast<uint8_t>(runState);
    }
    // The size comes from m_CapInfo, so a new size must be stored there before the command that
    // announces it.
    protocol::Block control =
        protocol::EncodeFpgaControl(m_ControlCode, static_cast<uint16_t>(m_CapInfo.Width),
                                    static_cast<uint16_t>(m_CapInfo.Height));
    if (type == kSendOnly) {
        // Without a usable buffer the control block itself is what goes out; this is how the
        // stream stop and new window commands are sent.
        const bool own = buffer != nullptr && size >= 1;
        return CBaseDevice::SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate,
                                        own ? buffer : control.data(),
                                        own ? size : static_cast<int>(control.size()));
    }
    if (type != kSendAndRead) {
        return type - kSendOnly;
    }
    if (buffer == nullptr || size < 1) {
        return 0;
    }
    // Here the caller's buffer is handed on as it is, and no control block is sent.
    if (code == kKeepTemplate) {
        return CBaseDevice::SendCommand(kSendAndRead, kKeepTemplate, kKeepTemplate, buffer, size);
    }
    // The control block goes out and the reply comes back into the caller's buffer; a reply
    // shorter than the buffer leaves it zeroed.
    const int result = CBaseDevice::SendCommand(kSendAndRead, kKeepTemplate, kKeepTemplate,
                                                control.data(), static_cast<int>(control.size()));
    std::memset(buffer, 0, static_cast<size_t>(size));
    if (result != 0) {
        std::memcpy(buffer, control.data(),
                    std::min<size_t>(static_cast<size_t>(size), control.size()));
    }
    // The base's result is passed on only when the control block is large enough to fill the whole
    // buffer; otherwise the answer is 0.
    return result != 0 && static_cast<size_t>(size) <= control.size() ? result : 0;
}

// Sends the present register list with the given record as its header. The record is taken by
// value because callers pass m_CapInfo itself, which is rewritten here with the clamped gains. The
// list is not cleared afterwards, so another call without a new list sends the same pairs again.
void CQM300C_FPGA::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    info.Gain[0] = static_cast<BYTE>(std::clamp<int>(info.Gain[0], kMinGainByte, kMaxGainByte));
    // Outside colour mode 1 a single gain rules: gains of 12, 20 and 30 become 12, 12 and 12.
    if (m_nColorMode != 1) {
        info.Gain[1] = info.Gain[2] = info.Gain[0];
    }
    // Stored before any send, since SendCommand builds the new window's control block from the
    // size in m_CapInfo.
    StoreListHeader(info);
    // Register 4 in the first entry marks a window list. Such a list is announced with its own
    // command first and gets the longer pause afterwards.
    const bool newWindow = m_RegisterList.entries[0].reg == 4;
    if (newWindow) {
        SendCommand(kSendOnly, protocol::kFpgaNewWindow, kKeepTemplate, nullptr, 0);
    }
    protocol::Block block = protocol::EncodeFpgaSettings(m_RegisterList);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    // The lock is still held during the pause, so other users of CommandLock wait until 200 ms
    // after a window list or 100 ms after any other.
    DeviceSleep(newWindow ? kWindowSettleMs : kSettingsSettleMs);
}

void CQM300C_FPGA::StoreListHeader(const CapInfo& info)
{
    m_RegisterList.height = static_cast<uint16_t>(info.Height);
    m_RegisterList.width = static_cast<uint16_t>(info.Width);
    m_RegisterList.flags = info.Control;
    m_CapInfo = info;
    m_nPixelCount = static_cast<int>(info.Width * info.Height);
}

// The entries are zeroed along with the count, because ApplyCaptureSettings looks at the first
// entry whatever the count: a leftover register 4 would make an empty list pass for a new window.
void CQM300C_FPGA::ClearList()
{
    m_RegisterList.count = 0;
    m_RegisterList.entries = {};
}

void CQM300C_FPGA::AppendEntry(int value, int reg)
{
    // Keeps one slot free for the copy that CloseList writes. With room for N entries, N - 1 are
    // accepted and the copy lands at index N - 1 at the latest; further entries are dropped
    // without an error.
    if (m_RegisterList.count + 1u >= protocol::FPGA_LIST_ENTRIES) {
        return;
    }
    // Values are clamped, so -5 becomes 0 and 70000 becomes 65535, while register numbers are cut
    // by the model's mask.
    m_RegisterList.entries[m_RegisterList.count++] = {
        static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)),
        static_cast<uint16_t>(reg & m_nRegisterMask)};
}

void CQM300C_FPGA::CloseList()
{
    // Repeats the last pair just behind the list without counting it, so closing twice does no
    // harm and a later append overwrites the copy. An empty list has no last pair, and its count
    // minus one would wrap around.
    if (m_RegisterList.count > 0) {
        m_RegisterList.entries[m_RegisterList.count] =
            m_RegisterList.entries[m_RegisterList.count - 1u];
    }
}

// Replaces the list with the given pairs. With flag 0 they are only stored and go out with the
// next ApplyCaptureSettings, unless another list replaces them first. A count of 0 is valid even
// with null arrays and leaves an empty list.
int CQM300C_FPGA::Write_Register(const WORD* registers, const WORD* values, int count, int flag)
{
    if (count < 0 || count > kMaxPairs ||
        (count > 0 && (registers == nullptr || values == nullptr))) {
        return kNotSupported;
    }
    std::lock_guard lock(CommandLock());
    ClearList();
    for (int i = 0; i < count; ++i) {
        AppendEntry(values[i], registers[i]);
    }
    CloseList();
    if (flag != 0) {
        ApplyCaptureSettings(m_CapInfo);
    }
    return kOk;
}

// Sends a list of one pair, which discards any list still waiting to be sent.
int CQM300C_FPGA::SetSensorRegister(int reg, int value)
{
    std::lock_guard lock(CommandLock());
    ClearList();
    AppendEntry(value, reg);
    CloseList();
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

// Only builds the list, neither closing nor sending it; the caller has to see to the send before
// another list replaces it.
void CQM300C_FPGA::QueueUniformGains()
{
    std::lock_guard lock(CommandLock());
    ClearList();
    const int gain = m_CapInfo.Gain[0];
    AppendGainEntries(gain, gain, gain);
}

void CQM300C_FPGA::WriteColorGains()
{
    // Write_Register and ApplyCaptureSettings take this lock again on the same thread, so
    // CommandLock must stay re-entrant. Holding it from here keeps the list from being replaced
    // between filling and sending.
    std::lock_guard lock(CommandLock());
    const WORD registers[4] = {protocol::kFpgaRegRed, protocol::kFpgaRegGreen1,
                               protocol::kFpgaRegGreen2, protocol::kFpgaRegBlue};
    const WORD values[4] = {static_cast<WORD>(m_nGainR), static_cast<WORD>(m_nGainG),
                            static_cast<WORD>(m_nGainG), static_cast<WORD>(m_nGainB)};
    Write_Register(registers, values, 4, 1);
}

// ---- Blanking and exposure -------------------------------------------------------------------

int CQM300C_FPGA::SetHBlank(int value)
{
    std::lock_guard lock(CommandLock());
    // Must be stored before ExposureFromTime runs below, which reads m_nHBlank for the row length.
    m_nHBlank = std::clamp(value, m_nMinHBlank, kMaxBlank);
    // In unit 0 the exposure is held in rows, so the row count stays and only the blanking is
    // sent.
    if (m_nExposureUnit == 0) {
        return SetSensorRegister(protocol::kFpgaRegHBlank, m_nHBlank);
    }
    // The row time follows the blanking: the rows of the stored time change with it.
    const int rows = ExposureFromTime(m_nExposureTime);
    m_CapInfo.Exposure = static_cast<DWORD>(rows);
    // Both values travel in one list, so the new row length is not sent ahead of the row count
    // that fits it.
    const WORD registers[2] = {protocol::kFpgaRegHBlank, protocol::kFpgaRegExposure};
    const WORD values[2] = {static_cast<WORD>(m_nHBlank), static_cast<WORD>(rows)};
    return Write_Register(registers, values, 2, 1);
}

// Vertical blanking is no part of the row length, so unlike in SetHBlank the exposure rows need no
// new conversion.
int CQM300C_FPGA::SetVBlank(int value)
{
    std::lock_guard lock(CommandLock());
    m_nVBlank = std::clamp(value, m_nMinVBlank, kMaxBlank);
    return SetSensorRegister(protocol::kFpgaRegVBlank, m_nVBlank);
}

// Divides the time in clocks by the row length and rounds to the nearest row. Blanking 236 and
// width 1000 give 236 + 1000 + 364 = 1600 clocks; 10000 microseconds are 480000 clocks, hence 300
// rows. Negative times count as 0, and the result is held to 1 to 65535 before the cast, so the
// cast cannot overflow.
int CQM300C_FPGA::ExposureFromTime(int microseconds)
{
    const double line = static_cast<double>(m_nHBlank) + m_nOutWidth + kLineOverhead;
    const double rows = std::max(microseconds, 0) * kClocksPerMicrosecond / line + 0.5;
    return static_cast<int>(std::clamp(rows, 1.0, static_cast<double>(kMaxRows)));
}

// The reverse of ExposureFromTime: 300 rows of 1600 clocks give 480000 / 48 = 10000 microseconds.
// The limit is applied while the value is still a double, because a long row times a large count
// can pass the range of int.
int CQM300C_FPGA::ExposureToTime(int lines)
{
    const double line = static_cast<double>(m_nHBlank) + m_nOutWidth + kLineOverhead;
    const double time = line * std::max(lines, 0) / kClocksPerMicrosecond + 0.5;
    return static_cast<int>(std::min(time, 2147483647.0));
}

// Sends the stored exposure in the form the device type expects: one register, a low and high
// pair, or the three-register scheme. It reads m_CapInfo when the job runs, so a late job sends
// the newest exposure.
void CQM300C_FPGA::WriteExposure()
{
    std::lock_guard lock(CommandLock());
    const long long rows = m_CapInfo.Exposure;
    const int type = m_nDeviceType;
    if (IsOneOf(type, {16, 33, 36})) {
        SetSensorRegister(0x3012, static_cast<int>(rows & 0xFFFF));
    } else if (IsOneOf(type, {19, 20, 34, 35, 38, 39})) {
        SetSensorRegister(0x0202, static_cast<int>(rows & 0xFFFF));
    } else if (type == protocol::kTypeCcd140C) {
        // Split into bytes, low one first: 0x1234 sends 0x34 and then 0x12, each as a list of its
        // own with its own pause.
        SetSensorRegister(protocol::kFpgaRegExposureLow, static_cast<int>(rows & 0xFF));
        SetSensorRegister(protocol::kFpgaRegExposureHigh, static_cast<int>((rows >> 8) & 0xFF));
    } else if (IsOneOf(type, {24, 26, 28, 47})) {
        // Split into 16-bit halves within one list: 70000 rows put 4464 in register 6 and 1 in
        // register 7.
        const WORD registers[2] = {6, 7};
        const WORD values[2] = {static_cast<WORD>(rows & 0xFFFF),
                                static_cast<WORD>((rows >> 16) & 0xFFFF)};
        Write_Register(registers, values, 2, 1);
    } else if (IsOneOf(type, {27, 29, 30, 31, 32})) {
        // Integer division at each step: width 2048 gives 2048 / 8 + 162 = 418, and 418 / 72 = 5
        // units a row. With 1536 output rows register 200 gets 418 * (40 + 1536) / 72 = 9149.
        const long long lineClocks = m_nOutWidth / kRowDivider + kPixelOffset;
        const long long line = lineClocks / kRowUnit;
        // In exposure unit 1 the stored value already counts as the total; otherwise it is
        // multiplied by the units of a row.
        const long long total = m_nExposureUnit == 1 ? rows : line * rows;
        // Enough steps to keep each share within 60000 and so within 16 bits: a total of 150000
        // gives 3 steps, with 216 in register 199 and 50000 in register 201. The added 1 also
        // keeps the divisor from being 0.
        const long long steps = total / kRowsPerStep + 1;
        const WORD registers[3] = {200, 199, 201};
        const WORD values[3] = {
            static_cast<WORD>(lineClocks * (kLineOffset + m_nOutHeight) / kRowUnit),
            static_cast<WORD>(kRowUnit * steps), static_cast<WORD>(total / steps)};
        Write_Register(registers, values, 3, 1);
    } else {
        SetSensorRegister(protocol::kFpgaRegExposure,
                          static_cast<int>(std::min<long long>(rows, kMaxRows)));
    }
}

// ---- Opening and reopening -------------------------------------------------------------------

int CQM300C_FPGA::OpenAndPrepare(HANDLE* handle, int* cameraIndex, CapInfo* info)
{
    // The limits are in place before the device is opened and prepared; the first step that fails
    // ends the sequence with its own code.
    InitSensorLimits();
    if (int result = OpenDevice(handle, cameraIndex); result != kOk) {
        return result;
    }
    return PrepareDevice(info);
}

int CQM300C_FPGA::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    if (int result = OpenAndPrepare(handle, cameraIndex, info); result != kOk) {
        return result;
    }
    // The stream is stopped before the setup registers are written, as it is when a lost camera
    // returns.
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
    const WORD registers[5] = {protocol::kFpgaRegSetup7, protocol::kFpgaRegSetup30,
                               protocol::kFpgaRegSetup32, protocol::kFpgaRegHBlank,
                               protocol::kFpgaRegVBlank};
    const WORD values[5] = {kSetup7Value, static_cast<WORD>(m_nRegister30), kSetup32Value,
                            static_cast<WORD>(m_nHBlank), static_cast<WORD>(m_nVBlank)};
    Write_Register(registers, values, 5, 1);
    // This type has register 30 switched to another value and back after the setup. The waits come
    // on top of the pause that ApplyCaptureSettings makes after each send.
    if (m_nDeviceType == protocol::kTypeF300CFNew) {
        DeviceSleep(kType40FirstMs);
        SetSensorRegister(protocol::kFpgaRegSetup30, kRegister30Type40);
        DeviceSleep(kType40SecondMs);
        SetSensorRegister(protocol::kFpgaRegSetup30, m_nRegister30);
    }
    // Set just before SetCapInfo, so that the caller's record is handled as a first apply.
    m_bFirstApply = TRUE;
    LoadAWBPreset();
    return SetCapInfo(m_hDevice, info);
}

int CQM300C_FPGA::OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path)
{
    // Only a camera marked as lost reacts, and only to its own instance id, so another camera
    // being plugged in is not taken over.
    if (!m_bLost || !SameInstanceId(m_strInstanceId, instanceId)) {
        return kBadArgument;
    }
    HANDLE device = OpenCameraInterface(path);
    // m_bLost stays set on this path, so a later arrival can try again.
    if (device == INVALID_HANDLE_VALUE) {
        return kNoCamera;
    }
    {
        // Commands take the same lock, so none of them sees the handle change halfway through.
        std::lock_guard lock(CommandLock());
        m_hDevice = device;
    }
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
    // The stream is set up again at the output size if the ring was kept at that size, and at the
    // sensor's maximum otherwise or while no output size is known.
    const bool current = m_bRingAtCurrentSize && m_nOutWidth > 0 && m_nOutHeight > 0;
    ControlStream(2, 1, current ? m_nOutWidth : m_nMaxWidth, current ? m_nOutHeight : m_nMaxHeight);
    ReopenSequence();
    // Back before the capture restarts: a capture thread ends at once while its camera is lost.
    m_bLost = FALSE;
    if (m_bViewing || m_bFastCapture) {
        StartCapture(m_hDevice);
    }
    return kOk;
}

// Replays the stored state: the setup registers first, then, through RestoreGains, the window,
// exposure, gains, blanking and trigger mode.
void CQM300C_FPGA::ReopenSequence()
{
    const WORD registers[3] = {protocol::kFpgaRegSetup7, protocol::kFpgaRegSetup30,
                               protocol::kFpgaRegSetup32};
    const WORD values[3] = {kSetup7Value, static_cast<WORD>(m_nRegister30), kSetup32Value};
    Write_Register(registers, values, 3, 1);
    RestoreGains();
}

// The window of the present skip and zoom state at the clamped stored offsets, then the rows and
// the gains: the hardware gains in output format 1, gain otherwise.
void CQM300C_FPGA::RestoreWindowAndGains(int gain)
{
    std::lock_guard lock(CommandLock());
    const bool skip = (m_CapInfo.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;
    // The flag alone does not double the window; the output size must also pass DoubleFits.
    const bool doubled = skip && DoubleFits(m_nOutWidth, m_nOutHeight);
    // Even, as the capture settings make them: an odd start would read the mosaic out of phase.
    int x = static_cast<int>(std::min<DWORD>(m_CapInfo.HOff, 0x7FFFFFFE)) & ~1;
    int y = static_cast<int>(std::min<DWORD>(m_CapInfo.VOff, 0x7FFFFFFE)) & ~1;
    ClampOffsets(&x, &y, m_nOutWidth, m_nOutHeight, doubled || m_nZoomMode != 0);
    BuildWindowList(x, y, doubled, m_nZoomMode);
    // The window goes out as a list of its own, since its first entry decides about the new window
    // command and the longer pause. Exposure and gains follow in a second list.
    ApplyCaptureSettings(m_CapInfo);

    const bool hardware = m_nColorMode == 1;
    ClearList();
    AppendEntry(static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, kMaxRows)),
                ExposureRegister());
    AppendGainEntries(hardware ? m_nGainR : gain, hardware ? m_nGainG : gain,
                      hardware ? m_nGainB : gain);
    CloseList();
    ApplyCaptureSettings(m_CapInfo);
}

void CQM300C_FPGA::AppendGainEntries(int red, int green, int blue)
{
    AppendEntry(red, protocol::kFpgaRegRed);
    AppendEntry(green, protocol::kFpgaRegGreen1);
    AppendEntry(green, protocol::kFpgaRegGreen2);
    AppendEntry(blue, protocol::kFpgaRegBlue);
}

int CQM300C_FPGA::RestoreGains()
{
    {
        std::lock_guard lock(CommandLock());
        // The lock is held over the window, gains and blanking, so no other command falls between
        // the three lists.
        RestoreWindowAndGains(m_nRequestedGain);
        const WORD registers[2] = {protocol::kFpgaRegHBlank, protocol::kFpgaRegVBlank};
        const WORD values[2] = {static_cast<WORD>(m_nHBlank), static_cast<WORD>(m_nVBlank)};
        Write_Register(registers, values, 2, 1);
    }
    if (m_nVariant >= 1) {
        SetTriggerMode(m_bTriggerMode.load());
    }
    return kOk;
}

// ---- Firmware ------------------------------------------------------------------------------

CBaseDevice::FirmwareForm CQM300C_FPGA::ByteCounterFirmware()
{
    FirmwareForm form;
    form.start = protocol::EncodeFpgaFirmwareMark(true);
    form.end = protocol::EncodeFpgaFirmwareMark(false);
    form.chunk = [](uint32_t number, const protocol::EepromData& data) {
        return protocol::EncodeFpgaFirmwareChunk(protocol::FpgaFirmwareCounter::Byte, number, data);
    };
    // The limit belongs to the byte form of the chunk counter chosen above; changing one calls for
    // changing the other.
    form.maxChunks = protocol::FPGA_FIRMWARE_BYTE_COUNTER_MAX;
    return form;
}

// ---- The view --------------------------------------------------------------------------------

std::optional<int> CQM300C_FPGA::ViewRefusal(HANDLE hDevice) const
{
    // An empty result means the view may start; a value is what the caller returns at once. A view
    // that already runs answers kOk, so a second start changes nothing and reports success.
    if (m_bFastCapture) {
        return kNotSupported;
    }
    if (m_bViewing) {
        return kOk;
    }
    if (hDevice == nullptr) {
        return kBadHandle;
    }
    return std::nullopt;
}

// The stored settings applied again as on a first apply, the model's own step, then the capture
// started.
void CQM300C_FPGA::ApplyAndStartView(HANDLE hDevice)
{
    // SetCapInfo gets a copy, so it does not read its input from the very record it updates.
    CapInfo copy = StoredCapInfo();
    m_bFirstApply = TRUE;
    SetCapInfo(hDevice, &copy);
    OnViewSettingsApplied();
    StartCapture(hDevice);
    m_bViewing = TRUE;
}

int CQM300C_FPGA::StartView(HANDLE hDevice, HWND window, int x, int y, int width, int height)
{
    if (auto refused = ViewRefusal(hDevice)) {
        return *refused;
    }
    m_Display.SetRect(x, y, width, height);
    // The caller gets the display window's result, while the view is started whatever that result
    // is.
    const int result = SetDisplayWindow(m_nOutWidth, m_nOutHeight, m_nBitCount, window);
    ApplyAndStartView(hDevice);
    return result;
}

int CQM300C_FPGA::StartViewWithCallback(HANDLE hDevice, FrameCallback callback, void* context)
{
    if (auto refused = ViewRefusal(hDevice)) {
        return *refused;
    }
    // Set before the capture starts, so the first frame already finds the callback.
    m_FrameCallback.Set(callback, context);
    ApplyAndStartView(hDevice);
    return kOk;
}

int CQM300C_FPGA::LoadParamFromIni()
{
    return CBaseDevice::LoadParamFromIni();
}

int CQM300C_FPGA::SaveParamToIni()
{
    return CBaseDevice::SaveParamToIni();
}

// ---- Operations the core does not have --------------------------------------------------------

int CQM300C_FPGA::GetIO(BYTE* state)
{
    return pixlynx::models::FpgaCoreGetIO(state);
}

int CQM300C_FPGA::SetIO(int /*value*/)
{
    return kBadArgument;
}

int CQM300C_FPGA::SoftTrigger()
{
    return pixlynx::models::FpgaCoreSoftTrigger(*this);
}

int CQM300C_FPGA::SetSpeedMode(int /*mode*/)
{
    return kNotSupported;
}

int CQM300C_FPGA::SetExpouseDelayTime(int /*value*/)
{
    return kNotSupported;
}

int CQM300C_FPGA::SetSensorRdMode(int /*mode*/)
{
    return kNotSupported;
}
