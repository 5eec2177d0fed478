// The generic register map shared by CDefaultCamera and the generic sensor models.
#include "GenericRegisterMap.h"

#include "ModelSupport.h"

#include <algorithm>

namespace netlynx {

using namespace generic;

namespace {

// Each public setter below first checks for an adapter and control, then stores the setting in a
// member and writes it to a register. Changes to the region, capture mode or speed divider pause a
// running stream around the write. SetResolution stores the raw size that SetOffsetH and
// SetOffsetV use as a limit, so the region has to be set before the offsets. SetResolution and
// SetSpeedMode finish by setting the stored exposure again.
constexpr DWORD kReadModeBinningMask = 0xC;
constexpr DWORD kBinningHalf = 0x4;
constexpr DWORD kBinningQuarter = 0x8;

} // namespace

// Has no guard of its own, and WriteReg uses the adapter unchecked, so the caller must already
// have one.
int CGenericRegisterMap::BeforeAddStream()
{
    return WriteReg(kRegStreamSetup, kStreamSetupValue);
}

// The generic map answers -1 where another model would say why it cannot.
int CGenericRegisterMap::IPConfig(int value)
{
    if (CheckControl() != kOk) {
        return kFailed;
    }
    return IGigECamera::IPConfig(value);
}

// The region, clamped to the sensor and rounded down to even; the read mode's binning bits
// give the output size. The height write's result.
int CGenericRegisterMap::SetResolution(int width, int height)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    width = std::clamp(width, 0, m_maxWidth);
    height = std::clamp(height, 0, m_maxHeight);
    const bool wasStreaming = PauseStream();
    // Clearing the lowest bit after the clamp keeps the region even and inside the sensor: 751
    // becomes 750.
    const int regionWidth = width & ~1;
    const int regionHeight = height & ~1;
    DWORD readMode = 0;
    // A failed read counts as no binning, so the output size then equals the region.
    if (ReadReg(kRegReadMode, &readMode) != kOk) {
        readMode = 0;
    }
    int outputWidth = regionWidth;
    int outputHeight = regionHeight;
    // The mask leaves out the flip bits 0x10 and 0x20. Read mode 0x305 gives 0x4, which halves 752
    // x 480 to 376 x 240; 0x30A gives 0x8, which quarters it to 188 x 120.
    if ((readMode & kReadModeBinningMask) == kBinningHalf) {
        outputWidth = width / 2;
        outputHeight = height / 2;
    } else if ((readMode & kReadModeBinningMask) == kBinningQuarter) {
        outputWidth = (regionWidth + 3) / 4;
        outputHeight = (regionHeight + 3) / 4;
    }
    m_rawWidth = regionWidth;
    m_rawHeight = regionHeight;
    m_rawFrameBytes = regionWidth * regionHeight;
    SetOutputSize(outputWidth, outputHeight);
    WriteRegTwice(kRegRegionWidth, static_cast<DWORD>(regionWidth));
    const int result = WriteRegTwice(kRegRegionHeight, static_cast<DWORD>(regionHeight));
    ResizeDisplay(outputWidth, outputHeight, m_outputBits, DisplayWindow());
    ResumeStream(wasStreaming);
    // The result of this write is not part of the return value.
    SetExposure(m_exposure);
    return result;
}

int CGenericRegisterMap::SetOffsetH(int offset)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // The member keeps the offset without the margin, so setting the stored offset again does not
    // add the margin twice.
    m_horizontalOffset = models::LimitOffset(offset, m_maxWidth, m_rawWidth);
    return WriteReg(kRegHorizontalStart,
                    static_cast<DWORD>(m_horizontalOffset + m_horizontalMargin));
}

int CGenericRegisterMap::SetOffsetV(int offset)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_verticalOffset = models::LimitOffset(offset, m_maxHeight, m_rawHeight);
    return WriteReg(kRegVerticalStart, static_cast<DWORD>(m_verticalOffset + m_verticalMargin));
}

int CGenericRegisterMap::WriteAutoControl()
{
    // Both switches share one register, so a change to either writes both: exposure off with gain
    // on gives 2.
    const DWORD bits = (m_autoExposure != 0 ? 1u : 0u) | (m_autoGain != 0 ? 2u : 0u);
    return WriteReg(kRegAutoControl, bits);
}

int CGenericRegisterMap::EnableAE(int flag)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_autoExposure = flag;
    return WriteAutoControl();
}

int CGenericRegisterMap::EnableAG(int flag)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    m_autoGain = flag;
    return WriteAutoControl();
}

int CGenericRegisterMap::SetCapMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    m_captureMode = mode;
    // There is no range check: any mode other than 0 and 2 selects continuous.
    const bool snapshot = mode == 0 || mode == 2;
    const int result =
        WriteReg(kRegChipControl, snapshot ? kChipControlSnapshot : kChipControlContinuous);
    ResumeStream(wasStreaming);
    return result;
}

int CGenericRegisterMap::SetSpeedMode(int mode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool wasStreaming = PauseStream();
    m_speedMode = mode;
    const int result = WriteReg(kRegSpeed, models::SpeedDivider(mode));
    ResumeStream(wasStreaming);
    SetExposure(m_exposure);
    return result;
}

int CGenericRegisterMap::SetFlashState(int on, int level)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    // Off gives 1, on with level 0 gives 2, and on with any other level gives 0.
    const DWORD value = on == 0 ? 1 : level == 0 ? 2 : 0;
    return WriteReg(kRegStrobe, value);
}

int CGenericRegisterMap::SetExpMode(int /*mode*/)
{
    return GuardedNotSupported();
}

} // namespace netlynx
