// Virtual-key names for accelerator tables.
#include "VirtualKeys.h"

#include <string>

namespace rc {

namespace {

struct VirtualKey {
    const char* name;
    uint16_t code;
};

const VirtualKey kKeys[] = {
    {"VK_BACK", 0x08},      {"VK_TAB", 0x09},        {"VK_CLEAR", 0x0C},    {"VK_RETURN", 0x0D},
    {"VK_PAUSE", 0x13},     {"VK_ESCAPE", 0x1B},     {"VK_SPACE", 0x20},    {"VK_PRIOR", 0x21},
    {"VK_NEXT", 0x22},      {"VK_END", 0x23},        {"VK_HOME", 0x24},     {"VK_LEFT", 0x25},
    {"VK_UP", 0x26},        {"VK_RIGHT", 0x27},      {"VK_DOWN", 0x28},     {"VK_SELECT", 0x29},
    {"VK_PRINT", 0x2A},     {"VK_SNAPSHOT", 0x2C},   {"VK_INSERT", 0x2D},   {"VK_DELETE", 0x2E},
    {"VK_HELP", 0x2F},      {"VK_MULTIPLY", 0x6A},   {"VK_ADD", 0x6B},      {"VK_SEPARATOR", 0x6C},
    {"VK_SUBTRACT", 0x6D},  {"VK_DECIMAL", 0x6E},    {"VK_DIVIDE", 0x6F},   {"VK_NUMLOCK", 0x90},
    {"VK_SCROLL", 0x91},    {"VK_OEM_1", 0xBA},      {"VK_OEM_PLUS", 0xBB}, {"VK_OEM_COMMA", 0xBC},
    {"VK_OEM_MINUS", 0xBD}, {"VK_OEM_PERIOD", 0xBE}, {"VK_OEM_2", 0xBF},    {"VK_OEM_3", 0xC0},
    {"VK_OEM_4", 0xDB},     {"VK_OEM_5", 0xDC},      {"VK_OEM_6", 0xDD},    {"VK_OEM_7", 0xDE},
};

// VK_F1 .. VK_F24 and VK_NUMPAD0 .. VK_NUMPAD9.
std::optional<uint16_t> NumberedKey(std::string_view name, std::string_view prefix, int last,
                                    int first, uint16_t base)
{
    // Also turns down a bare prefix, so "VK_F" without a number is not a key.
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size())
        return std::nullopt;
    std::string_view digits = name.substr(prefix.size());
    // Two digits at most keep the value below 100, and a leading zero is refused, so "VK_F01" is
    // no second spelling of "VK_F1". A lone "0" passes, as VK_NUMPAD0 needs it.
    if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0'))
        return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < first || value > last)
        return std::nullopt;
    // VK_F5 gives 0x70 + (5 - 1) = 0x74, and VK_NUMPAD7 gives 0x60 + 7 = 0x67.
    return static_cast<uint16_t>(base + (value - first));
}

} // namespace

std::optional<uint16_t> FindVirtualKey(std::string_view name)
{
    if (name.size() == 1) {
        char c = name[0];
        // Lower-case letters are refused because their character codes belong to other keys: 'a'
        // is 0x61, the code of VK_NUMPAD1.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return static_cast<uint16_t>(c);
        return std::nullopt;
    }
    for (const VirtualKey& key : kKeys) {
        if (name == key.name)
            return key.code;
    }
    // The condition tests whether the optional holds a key, not the key's value. Names that fit
    // neither numbered range end as an empty result from the last call.
    if (auto key = NumberedKey(name, "VK_F", 24, 1, 0x70))
        return key;
    return NumberedKey(name, "VK_NUMPAD", 9, 0, 0x60);
}

} // namespace rc
