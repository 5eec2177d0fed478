// Virtual-key names for accelerator tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rc {

// The virtual-key code of a VK_* name, or of a single letter A-Z or digit 0-9 (whose code is
// the character itself); empty for anything else.
std::optional<uint16_t> FindVirtualKey(std::string_view name);

} // namespace rc
