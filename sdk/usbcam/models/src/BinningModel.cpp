// The bin mode and IO lines of the models that bin on their own.
#include "models/BinningModel.h"

#include "models/SensorGain.h"

#include <algorithm>
#include <cstring>

namespace pixlynx::models {
namespace {

// Switches between the full and the binned picture and keeps the IO lines, which share the
// record's Control byte with the bin and trigger flags. TakeRecord stores the caller's size and
// double-window wish, and SetZoomMode later works from these stored values. Each method replaces
// only its own bits of Control.
constexpr BYTE kIoMask = 0x3F;
constexpr int kIoShift = 6;
constexpr BYTE kBinFlags = CAPINFO_FLAG_DOUBLE_WINDOW | CAPINFO_FLAG_BIT2;
constexpr BYTE kKeptFlags = CAPINFO_FLAG_TRIGGER | static_cast<BYTE>(~kIoMask);

} // namespace

// Width alone decides: at the unbinned width both bin flags are cleared and the size stays. Any
// other width halves both sides, rounding down, so a side of 1 becomes 0, which SetZoomMode
// refuses.
template <class Base>
void BinningModel<Base>::BinnedWindow(int* width, int* height, BYTE* flags) const
{
    if (*width == m_nUnbinnedWidth) {
        *flags = static_cast<BYTE>(*flags & ~kBinFlags);
    } else {
        *width /= 2;
        *height /= 2;
        *flags = static_cast<BYTE>((*flags | CAPINFO_FLAG_DOUBLE_WINDOW) & ~CAPINFO_FLAG_BIT2);
    }
}

template <class Base>
int BinningModel<Base>::SetZoomMode(int mode)
{
    if (mode != 0 && mode != 1) {
        return device::kNotSupported;
    }
    if (!this->HasBuffers()) {
        return device::kNoMemory;
    }
    // The changes go into a copy, so a refused size leaves the stored record untouched.
    CapInfo next = this->m_CapInfo;
    BYTE flags = static_cast<BYTE>(next.Control & ~kBinFlags);
    int width = this->m_nReqWidth;
    int height = this->m_nReqHeight;
    if (mode == 0) {
        flags |= this->m_nCallerBit0 != 0 ? CAPINFO_FLAG_DOUBLE_WINDOW : 0;
        if (this->m_bOffCenter && this->m_nCallerBit0 == 0) {
            // Centres the window: a maximum of 2000 and a width of 1000 give offset 500. The floor
            // of 0 keeps a negative difference from becoming a huge DWORD.
            next.HOff = static_cast<DWORD>(std::max(0, this->m_nMaxWidth - width) / 2);
            next.VOff = static_cast<DWORD>(std::max(0, this->m_nMaxHeight - height) / 2);
        }
    } else {
        BinnedWindow(&width, &height, &flags);
    }
    if (width <= 0 || height <= 0) {
        return device::kBadArgument;
    }
    next.Control = flags;
    return this->ZoomTo(next, width, height, mode);
}

// Only the low two bits of value reach Control, as bits 6 and 7: 1 gives 0x40, 3 gives 0xC0 and 4
// gives 0.
template <class Base>
int BinningModel<Base>::SetIO(int value)
{
    this->m_CapInfo.Control =
        static_cast<BYTE>((this->m_CapInfo.Control & kIoMask) | ((value << kIoShift) & ~kIoMask));
    this->ApplyCaptureSettings(this->m_CapInfo);
    return device::kOk;
}

// Trigger and IO bits come from the stored record, so a caller's new record cannot change them.
template <class Base>
BYTE BinningModel<Base>::CallerFlags(const CapInfo& record) const
{
    return static_cast<BYTE>((record.Control & ~kKeptFlags) |
                             (this->m_CapInfo.Control & kKeptFlags));
}

template <class Base>
CapInfo BinningModel<Base>::TakeRecord(const CapInfo& record, BYTE flags, int requestedWidth,
                                       int requestedHeight)
{
    CapInfo next = this->m_CapInfo;
    std::memcpy(next.Reserved, record.Reserved, sizeof(next.Reserved));
    this->m_nGlobalGain = record.Gain[0];
    TakeCallerGains(record, this->m_nColorMode, &m_nLastModeOneGain,
                    {&this->m_nGainR, &this->m_nGainG, &this->m_nGainB}, &next);
    this->m_nCallerBit0 = record.Control & CAPINFO_FLAG_DOUBLE_WINDOW;
    this->m_nReqWidth = requestedWidth;
    this->m_nReqHeight = requestedHeight;
    next.Control = flags;
    next.HOff = record.HOff;
    next.VOff = record.VOff;
    return next;
}

// The member bodies are in this source file, so each base in use must be instantiated here or its
// users will not link.
template class BinningModel<CBaseDevice>;
template class BinningModel<WithoutSensorAccess<CBaseDevice>>;

} // namespace pixlynx::models
