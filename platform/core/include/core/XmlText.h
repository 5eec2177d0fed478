// Text for XML documents the system writes.
#pragma once

#include <string>
#include <string_view>

namespace platform::core {

// The text with &, <, >, " escaped for an attribute or character data; control characters
// other than tab, line feed and carriage return are dropped (XML cannot carry them).
std::string EscapeXml(std::string_view text);

} // namespace platform::core
