// CQMTEST: the opening, the full-sensor capture settings, the pair list and its senders, the
// EEPROM write with its raw-command pass-through, and the operations the test camera leaves
// alone.
#include "models/CQMTEST.h"

#include "pixlynx/Pixlynx.h"
#include "protocol/FpgaBlocks.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// The comparison covers raw bytes at a fixed offset, so the data must reach at least to the end of
// the marker.
bool HoldsRawCommandMarker(const BYTE* data)
{
    return std::memcmp(data + PIXLYNX_RAW_COMMAND_MARKER_OFFSET, PIXLYNX_RAW_COMMAND_MARKER,
                       PIXLYNX_RAW_COMMAND_MARKER_CHARS) == 0;
}

} // namespace

CQMTEST::CQMTEST()
{
    m_nHBlankDefault = m_nHBlank = 0;
    m_nVBlankDefault = m_nVBlank = 0;
    m_nColumnBase = 0;
    m_nRowBase = 0;
    m_nRegisterMask = 0xFF;
    // The display step draws every frame and calls no user-draw callback.
    m_DisplaySteps.interval = false;
    m_DisplaySteps.userDrawCall = false;
}

CQMTEST::~CQMTEST() = default;

// The work is done on a copy, so the caller's record stays unchanged, and a null info starts from
// an empty one. A failed open or preparation returns its code before the stop command is sent.
int CQMTEST::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    // The buffers and the stored settings are those of the full sensor from the start; the
    // sensor itself stays as the camera's firmware has it.
    CapInfo record = info != nullptr ? *info : CapInfo{};
    InitSensorLimits();
    record.Width = static_cast<DWORD>(m_nMaxWidth);
    record.Height = static_cast<DWORD>(m_nMaxHeight);
    if (int result = OpenDevice(handle, cameraIndex); result != kOk) {
        return result;
    }
    if (int result = PrepareDevice(&record); result != kOk) {
        return result;
    }
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, 0, nullptr, 0);
    return kOk;
}

// Whatever window the caller asks for, the base receives the full sensor size. The other fields
// pass through, and the caller's record is not modified.
int CQMTEST::SetCapInfo(HANDLE hDevice, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    CapInfo record = *info;
    record.Width = static_cast<DWORD>(m_nMaxWidth);
    record.Height = static_cast<DWORD>(m_nMaxHeight);
    return CBaseDevice::SetCapInfo(hDevice, &record);
}

// ---- The pair list ---------------------------------------------------------------------------

void CQMTEST::ApplyCaptureSettings(CapInfo info)
{
    // SendList takes the same lock again, so CommandLock must allow re-entry by the thread that
    // holds it.
    std::lock_guard lock(CommandLock());
    StoreListHeader(info);
    SendCommand(kSendOnly, 0, 0, nullptr, 0);
    SendList();
}

void CQMTEST::SendList()
{
    std::lock_guard lock(CommandLock());
    // Size and flags are refreshed from m_CapInfo at every send, so a list built by a register
    // write also carries the current settings.
    m_RegisterList.height = static_cast<uint16_t>(m_CapInfo.Height);
    m_RegisterList.width = static_cast<uint16_t>(m_CapInfo.Width);
    m_RegisterList.flags = m_CapInfo.Control;
    protocol::Block block = protocol::EncodeFpgaPairSettings(m_RegisterList);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
}

void CQMTEST::StoreTestSwitch(int reg, int value)
{
    // The stored switch keeps 16 bits while the list entry keeps 8: a value of 0x1234 is
    // remembered as 0x1234 but sent as 0x34. Other registers leave the switch alone.
    if (reg == kTestSwitchRegister) {
        m_nTestSwitch = value & 0xFFFF;
    }
}

int CQMTEST::SetSensorRegister(int reg, int value)
{
    std::lock_guard lock(CommandLock());
    StoreTestSwitch(reg, value);
    // A single write replaces the whole previous list. Clearing, filling, closing and sending
    // share one lock, so another thread's pairs cannot mix in.
    ClearList();
    AppendEntry(value & 0xFF, reg);
    CloseList();
    SendList();
    return kOk;
}

int CQMTEST::Write_Register(const WORD* registers, const WORD* values, int count, int flag)
{
    // A count of 0 is valid even with null arrays and yields an empty list. The check comes before
    // the lock and before any change, so a refused call leaves the old list intact.
    if (count < 0 || count > kMaxPairs ||
        (count > 0 && (registers == nullptr || values == nullptr))) {
        return kNotSupported;
    }
    std::lock_guard lock(CommandLock());
    if (count > 0) {
        // Only the first pair can update the remembered test switch; a switch register later in
        // the list is sent without being stored.
        StoreTestSwitch(registers[0], values[0]);
    }
    ClearList();
    for (int i = 0; i < count; ++i) {
        AppendEntry(values[i] & 0xFF, registers[i]);
    }
    CloseList();
    // With a flag of 0 the closed list stays in m_RegisterList and goes out with the next
    // SendList, unless another write replaces it first.
    if (flag != 0) {
        SendList();
    }
    return kOk;
}

// ---- EEPROM ------------------------------------------------------------------------------------

int CQMTEST::EEProm_Set(const BYTE* data)
{
    if (data == nullptr) {
        return kBadArgument;
    }
    // Marked data is a complete command block and goes out unchanged, so the caller must supply a
    // full block's bytes. This path neither pauses the stream nor updates the stored user copy.
    if (HoldsRawCommandMarker(data)) {
        protocol::Block block{};
        std::memcpy(block.data(), data, block.size());
        SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                    static_cast<int>(block.size()));
        return kOk;
    }
    // Pause is called only while a view or fast capture runs, and its result tells Resume whether
    // there is anything to restart.
    const bool paused = (m_bViewing || m_bFastCapture) && Pause();
    protocol::Block block{};
    // The block starts zeroed, so every byte outside the user area is 0. The caller must supply
    // FPGA_USER_SIZE bytes.
    std::memcpy(block.data() + protocol::FPGA_USER_OFFSET, data, protocol::FPGA_USER_SIZE);
    WriteDataBlock(block);
    Resume(paused);
    StoreUserCopy(data);
    return kOk;
}

// ---- What the test camera leaves alone -------------------------------------------------------

int CQMTEST::SetHBlank(int /*value*/)
{
    // Success is reported although nothing is stored or sent, so callers that set blanking on
    // every camera do not see an error here.
    return kOk;
}

int CQMTEST::SetVBlank(int /*value*/)
{
    return kOk;
}

int CQMTEST::SetZoomMode(int /*mode*/)
{
    return kOk;
}

// This reports success and leaves the current gains as they are.
int CQMTEST::RestoreGains()
{
    return kOk;
}
