// The gain rules of the settings-record cameras.
#include "models/SensorGain.h"

#include <algorithm>
#include <cstring>

namespace pixlynx::models {
namespace {

// Turns requested gains into limited gains and codes. RecordGain and Sp16Gain depend on their
// arguments alone, while ColorModeOneGain remembers the last request through the caller's pointer,
// which lets TakeCallerGains skip repeats.
constexpr int kMinRecordGain = 8;
constexpr int kMaxRecordGain = 95;
constexpr int kGainByteLimit = 64;
constexpr BYTE kSaturatedGain = 63;
constexpr int kHighCodeOffset = 32;
constexpr int kMinSp16Gain = 50;
constexpr int kMaxSp16Gain = 63;
constexpr int kModeOneOffset = 24;
constexpr int kModeOneFloor = 32;
constexpr BYTE kModeOneMinimum = 8;

} // namespace

// The code comes from red alone. Outside colour mode 1, red 40 gives code 40 and red 70 gives code
// 102 with the gain held at 63, copied to all three channels. Mode 1 keeps green and blue as
// given.
GainBytes RecordGain(const std::array<BYTE, 3>& gain, int colorMode)
{
    GainBytes out;
    out.gain = gain;
    const int red = std::clamp<int>(gain[0], kMinRecordGain, kMaxRecordGain);
    out.gain[0] = static_cast<BYTE>(red);
    if (colorMode == 1) {
        out.code = 0;
        return out;
    }
    if (red < kGainByteLimit) {
        out.code = static_cast<BYTE>(red);
    } else {
        out.code = static_cast<BYTE>(red + kHighCodeOffset);
        out.gain[0] = kSaturatedGain;
    }
    out.gain[1] = out.gain[2] = out.gain[0];
    return out;
}

GainBytes Sp16Gain(BYTE red)
{
    const BYTE limited = static_cast<BYTE>(std::clamp<int>(red, kMinSp16Gain, kMaxSp16Gain));
    return GainBytes{{limited, limited, limited}, limited};
}

// Stores the request, not the result. Both branches meet at 32, which gives 8; 33 gives 9.
std::optional<BYTE> ColorModeOneGain(BYTE gain, int* last)
{
    if (gain == *last) {
        return std::nullopt;
    }
    *last = gain;
    return gain <= kModeOneFloor ? kModeOneMinimum : static_cast<BYTE>(gain - kModeOneOffset);
}

// In mode 1 only Gain[0] counts, and a repeated value leaves next->Gain and the balance untouched.
void TakeCallerGains(const CapInfo& record, int colorMode, int* last, const BalanceGains& balance,
                     CapInfo* next)
{
    if (colorMode != 1) {
        std::memcpy(next->Gain, record.Gain, sizeof(next->Gain));
        return;
    }
    if (auto gain = ColorModeOneGain(record.Gain[0], last)) {
        for (int* channel : balance) {
            *channel = *gain;
        }
        std::fill(std::begin(next->Gain), std::end(next->Gain), *gain);
    }
}

} // namespace pixlynx::models
