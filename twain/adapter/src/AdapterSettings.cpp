// The CAPINFO values of a group's key: one table of names, places, defaults and ranges, read
// and written in its order.
#include "AdapterSettings.h"

#include "win32/error.h"
#include "win32/registry.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace pixtwain {
namespace {

// Used for the RedGain, GreenGain and BlueGain rows, whose range is 0..255.
constexpr int kDefaultGain = 32;
constexpr int kDefaultExposure = 100;

// Whether a value is read at load.
enum class Load {
    Always,
    Never,     // written only
    // For other groups the default stays in memory at load, and SaveSettings writes 0 in place of
    // the value held.
    MicroOnly, // read for micro models only
};

// The range a value must lie in to be taken at load; some depend on the group.
enum class Range {
    Any,
    Flag,             // 0, 1
    Byte,             // 0..255
    HorizontalOffset, // 0..maximum width
    VerticalOffset,   // 0..maximum height
    ColorGain,        // 0..maximum colour gain
    Exposure,         // 1..maximum exposure
    Sensitivity,      // 0..2
    ColorAdjust,      // 0..2
    GammaValue,       // 1..32
    Flip,             // 0..5
    // The one range whose meaning changes with the group: a stored 2 is taken for a micro model,
    // while for the others it is refused and the default 1 stays.
    Hdr,              // micro models: HDR level 0..2; others: a flag
    Level63,          // 0..63
    GlobalGain,       // 0..maximum global gain
    Ad,               // 0..maximum AD value
};

using Getter = int (*)(const AdapterSettings&, const CapInfo&);
using Setter = void (*)(AdapterSettings&, CapInfo&, int);

// One row serves both directions: LoadSettings uses the default, range and setter, SaveSettings
// the getter. Getter and setter take both the settings and the CapInfo, so that a row can keep its
// value in either and the loops need no special cases.
struct Value {
    const char* name;
    // Null when it equals name. Only the load looks at it; the save writes under name.
    const char* readName; // the name it is read under
    int defaultValue;
    Load load;
    Range range;
    Getter get;
    Setter set;
};

// Expands to two lambdas with a comma between them, the last two initialisers (get and set) of a
// row, so it only fits at the end of a row. The lambdas capture nothing, which lets them convert
// to the plain function pointers Getter and Setter.
#define SETTING(member)                                                                            \
    [](const AdapterSettings& s, const CapInfo&) { return s.member; },                             \
        [](AdapterSettings& s, CapInfo&, int v) { s.member = v; }
// As SETTING, for one slot of hOffset or vOffset. The slot is a literal pasted into the lambda, so
// no capture is needed. Slots follow the order given at the arrays' declaration.
#define OFFSET(array, slot)                                                                        \
    [](const AdapterSettings& s, const CapInfo&) { return s.array[slot]; },                        \
        [](AdapterSettings& s, CapInfo&, int v) { s.array[slot] = v; }
// The value lives in the CapInfo, not in AdapterSettings. The cast to BYTE loses nothing at load,
// because these rows have Range::Byte and defaults below 256. Index 0 is red, 1 green, 2 blue.
#define GAIN(index)                                                                                \
    [](const AdapterSettings&, const CapInfo& i) { return static_cast<int>(i.Gain[index]); },      \
        [](AdapterSettings&, CapInfo& i, int v) { i.Gain[index] = static_cast<BYTE>(v); }
// The exposure also lives in the CapInfo; it passes through int on both ways, as the table handles
// int values only.
#define EXPOSURE                                                                                   \
    [](const AdapterSettings&, const CapInfo& i) { return static_cast<int>(i.Exposure); },         \
        [](AdapterSettings&, CapInfo& i, int v) { i.Exposure = static_cast<DWORD>(v); }

// The order of the rows is the order of writing. The defaults repeat the member initialisers of
// AdapterSettings, and LoadSettings overwrites those with the ones here, so a default must be
// changed in both places to be the same before and after a load.
const Value kValues[] = {
    {"HOffset320", nullptr, kDefaultHOffset, Load::Always, Range::HorizontalOffset,
     OFFSET(hOffset, 0)},
    {"HOffset640", nullptr, kDefaultHOffset, Load::Always, Range::HorizontalOffset,
     OFFSET(hOffset, 1)},
    {"HOffset768", nullptr, kDefaultHOffset, Load::Always, Range::HorizontalOffset,
     OFFSET(hOffset, 2)},
    {"HOffset800", nullptr, kDefaultHOffset, Load::Always, Range::HorizontalOffset,
     OFFSET(hOffset, 3)},
    {"HOffset1024", nullptr, kDefaultHOffset, Load::Always, Range::HorizontalOffset,
     OFFSET(hOffset, 4)},
    {"HOffset1280", nullptr, kDefaultHOffset, Load::Always, Range::HorizontalOffset,
     OFFSET(hOffset, 5)},
    {"HOffset1600", nullptr, kDefaultHOffset, Load::Always, Range::HorizontalOffset,
     OFFSET(hOffset, 6)},
    {"HOffset2048", nullptr, kDefaultHOffset, Load::Always, Range::HorizontalOffset,
     OFFSET(hOffset, 7)},
    {"VOffset240", nullptr, kDefaultVOffset, Load::Always, Range::VerticalOffset,
     OFFSET(vOffset, 0)},
    {"VOffset480", nullptr, kDefaultVOffset, Load::Always, Range::VerticalOffset,
     OFFSET(vOffset, 1)},
    {"VOffset576", nullptr, kDefaultVOffset, Load::Always, Range::VerticalOffset,
     OFFSET(vOffset, 2)},
    {"VOffset600", nullptr, kDefaultVOffset, Load::Always, Range::VerticalOffset,
     OFFSET(vOffset, 3)},
    {"VOffset768", nullptr, kDefaultVOffset, Load::Always, Range::VerticalOffset,
     OFFSET(vOffset, 4)},
    {"VOffset1024", nullptr, kDefaultVOffset, Load::Always, Range::VerticalOffset,
     OFFSET(vOffset, 5)},
    {"VOffset1200", nullptr, kDefaultVOffset, Load::Always, Range::VerticalOffset,
     OFFSET(vOffset, 6)},
    {"VOffset1536", nullptr, kDefaultVOffset, Load::Always, Range::VerticalOffset,
     OFFSET(vOffset, 7)},
    {"RedGain", nullptr, kDefaultGain, Load::Always, Range::Byte, GAIN(0)},
    {"GreenGain", nullptr, kDefaultGain, Load::Always, Range::Byte, GAIN(1)},
    {"BlueGain", nullptr, kDefaultGain, Load::Always, Range::Byte, GAIN(2)},
    {"U_R", nullptr, 500, Load::Always, Range::ColorGain, SETTING(uR)},
    {"U_G", nullptr, 500, Load::Always, Range::ColorGain, SETTING(uG)},
    {"U_B", nullptr, 500, Load::Always, Range::ColorGain, SETTING(uB)},
    {"Exposure", nullptr, kDefaultExposure, Load::Always, Range::Exposure, EXPOSURE},
    {"Endian", nullptr, 0, Load::Always, Range::Flag, SETTING(endian)},
    {"SubSample", nullptr, 0, Load::Never, Range::Flag, SETTING(subSample)},
    {"SubPixel", nullptr, 1, Load::Never, Range::Any, SETTING(subPixel)},
    {"SensitiveMode", "sensitiveMode", 0, Load::Always, Range::Sensitivity, SETTING(sensitiveMode)},
    {"ZoomMode", nullptr, 1, Load::Always, Range::Flag, SETTING(zoomMode)},
    {"Zoom", nullptr, 0, Load::Always, Range::Flag, SETTING(zoom)},
    {"ClearView", nullptr, 0, Load::Always, Range::Flag, SETTING(clearView)},
    {"SharpView", nullptr, 0, Load::Always, Range::Flag, SETTING(sharpView)},
    {"ConAe", nullptr, 0, Load::Always, Range::Flag, SETTING(conAe)},
    {"SizeMode", nullptr, 5, Load::Always, Range::Any, SETTING(sizeMode)},
    {"BW", nullptr, 0, Load::Always, Range::Flag, SETTING(bw)},
    {"ColorAdjust", nullptr, 0, Load::Always, Range::ColorAdjust, SETTING(colorAdjust)},
    {"Gamma", nullptr, 1, Load::Always, Range::Flag, SETTING(gamma)},
    {"GammaValue", nullptr, 16, Load::Always, Range::GammaValue, SETTING(gammaValue)},
    {"WinMode", nullptr, 0, Load::Always, Range::Flag, SETTING(winMode)},
    {"UpDownRev", nullptr, 0, Load::Always, Range::Flag, SETTING(upDownRev)},
    {"Flip", nullptr, 0, Load::Always, Range::Flip, SETTING(flip)},
    {"HDR", nullptr, 1, Load::Always, Range::Hdr, SETTING(hdr)},
    {"XWJ", nullptr, 0, Load::Always, Range::Flag, SETTING(xwj)},
    {"Saturation", nullptr, 34, Load::MicroOnly, Range::Level63, SETTING(saturation)},
    {"Contrast", nullptr, 37, Load::MicroOnly, Range::Level63, SETTING(contrast)},
    {"GainAll", nullptr, 1, Load::MicroOnly, Range::GlobalGain, SETTING(gainAll)},
    {"AELight", nullptr, 90, Load::MicroOnly, Range::Ad, SETTING(aeLight)},
    {"MicroGainB", nullptr, 264, Load::MicroOnly, Range::ColorGain, SETTING(microGainB)},
    {"MicroGainR", nullptr, 260, Load::MicroOnly, Range::ColorGain, SETTING(microGainR)},
};
// Stops the build when a row is added or lost without the count, which the header also states,
// being changed with it.
static_assert(std::size(kValues) == 48);

#undef SETTING
#undef OFFSET
#undef GAIN
#undef EXPOSURE

// Both ends are inclusive. They are long long, so the comparison with the signed value read takes
// place in a type wide enough for the INT32 limits as well.
std::pair<long long, long long> Limits(Range range, const DeviceGroup& group)
{
    switch (range) {
    case Range::Flag:
        return {0, 1};
    case Range::Byte:
        return {0, 255};
    case Range::HorizontalOffset:
        return {0, group.maxWidth};
    case Range::VerticalOffset:
        return {0, group.maxHeight};
    case Range::ColorGain:
        return {0, group.maxColorGain};
    case Range::Exposure:
        return {1, group.maxExposure};
    case Range::Sensitivity:
    case Range::ColorAdjust:
        return {0, 2};
    case Range::GammaValue:
        return {1, 32};
    case Range::Flip:
        return {0, 5};
    case Range::Hdr:
        return {0, group.micro ? 2 : 1};
    case Range::Level63:
        return {0, 63};
    case Range::GlobalGain:
        return {0, group.maxGlobalGain};
    case Range::Ad:
        return {0, group.maxAd};
    case Range::Any:
        // Leaves the switch for the full int range below, so whatever DWORD is stored is accepted,
        // as for SizeMode.
        break;
    }
    return {INT32_MIN, INT32_MAX};
}

// A Load::Never value fails both tests, so it is skipped for each group, micro or not.
bool IsRead(const Value& value, const DeviceGroup& group)
{
    return value.load == Load::Always || (value.load == Load::MicroOnly && group.micro);
}

// A DWORD value as a signed number; nullopt when it is missing or not a REG_DWORD.
std::optional<int> ReadDword(HKEY key, const char* name)
{
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    // On input size is the room in data, on output the bytes stored. The last test refuses a value
    // marked REG_DWORD that holds fewer than four bytes and would fill data only in part.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data) {
        return std::nullopt;
    }
    // The bits are kept: a stored 0xFFFFFFFF becomes -1, which a range starting at 0 or 1 then
    // refuses.
    return static_cast<int>(data);
}

// Empty when the value is missing, is not text or has more than 1023 bytes, since the query then
// fails instead of cutting the text. A REG_EXPAND_SZ comes back with its environment variables
// unexpanded.
std::string ReadText(HKEY key, const char* name)
{
    char text[1024] = {};
    // The registry may hold a string without its final zero. The byte held back here stays zero
    // from the initialiser and ends the text in that case.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    return text;
}

// Creates the key when it does not exist, so even a first load leaves an empty key behind. The
// caller closes the key returned; null means it could be neither opened nor created.
HKEY OpenGroupKey(const DeviceGroup& group)
{
    HKEY key = nullptr;
    // The class parameter is a pointer to non-const char, which a string literal does not convert
    // to, hence the local array.
    char keyClass[] = "a";
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, group.key, 0, keyClass, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

} // namespace

// The two arrays have no initialiser in the struct and would otherwise hold indeterminate values.
AdapterSettings::AdapterSettings()
{
    hOffset.fill(kDefaultHOffset);
    vOffset.fill(kDefaultVOffset);
}

bool LoadSettings(const DeviceGroup& group, AdapterSettings* settings, CapInfo* info)
{
    // Defaults go in first, for the rows that are not read as well, so each later way out leaves a
    // defined value. This also replaces the gains and the exposure that info held before the call.
    for (const Value& value : kValues) {
        value.set(*settings, *info, value.defaultValue);
    }
    HKEY key = OpenGroupKey(group);
    if (key == nullptr) {
        return false;
    }
    for (const Value& value : kValues) {
        if (!IsRead(value, group)) {
            continue;
        }
        const std::optional<int> read =
            ReadDword(key, value.readName != nullptr ? value.readName : value.name);
        const auto [low, high] = Limits(value.range, group);
        // A refused value is not clamped: with a maximum width of 2048, a stored HOffset1280 of
        // 3000 leaves the offset at 215, not at 2048.
        if (read && *read >= low && *read <= high) {
            value.set(*settings, *info, *read);
        }
    }
    settings->traceFile = ReadText(key, "TraceFile");
    RegCloseKey(key);
    return true;
}

bool SaveSettings(const DeviceGroup& group, const AdapterSettings& settings, const CapInfo& info)
{
    HKEY key = OpenGroupKey(group);
    if (key == nullptr) {
        return false;
    }
    bool written = true;
    for (const Value& value : kValues) {
        // The micro rows are written for other groups too, as 0, so the key has the same 48 names
        // for each group.
        const bool microValue = value.load == Load::MicroOnly;
        const DWORD data =
            microValue && !group.micro ? 0 : static_cast<DWORD>(value.get(settings, info));
        // A failed write does not end the loop: the remaining values are still written, those
        // before it stay, and the result is false.
        written &=
            RegSetValueExA(key, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                           sizeof data) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return written;
}

} // namespace pixtwain
