// The window, dialog and control style names a script may use, with their values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rc {

enum class StyleFamily {
    Window,     // WS_*
    WindowEx,   // WS_EX_*: extended styles
    Dialog,     // DS_*
    Button,     // BS_*
    Edit,       // ES_*
    Static,     // SS_*
    ComboBox,   // CBS_*
    ListBox,    // LBS_*
    ScrollBar,  // SBS_*
    Trackbar,   // TBS_*
    UpDown,     // UDS_*
    Progress,   // PBS_*
    ListView,   // LVS_*
    TreeView,   // TVS_*
    TabControl, // TCS_*
};

struct StyleName {
    const char* name;
    uint32_t value;
    StyleFamily family;
};

// The style of that exact name (names are case-sensitive, as in the headers); null if unknown.
const StyleName* FindStyleName(std::string_view name);

// The family of control styles that a window class takes besides WS_*: the standard controls
// and the common controls, matched without regard to case as class names are. Empty for other
// (custom) classes, which take WS_* styles and numbers only.
std::optional<StyleFamily> ControlStyleFamily(std::u32string_view className);

// The prefix of a family's names ("BS_"), for messages.
const char* FamilyPrefix(StyleFamily family);

} // namespace rc
