// The text image of the registry file.
//
//   scopyra-registry 1                       first line: format and version
//   [HKEY_CURRENT_USER\Software\Name]        a key; '%', control characters as %HH (UTF-8 bytes)
//   @="text"                                 the key's default value, REG_SZ
//   "Name"="text"                            REG_SZ; \\ \" \n \r \t and \xHH escapes
//   "Name"=expand:"text"                     REG_EXPAND_SZ
//   "Name"=dword:0000001f                    REG_DWORD, four bytes
//   "Name"=hex:01,ff                         REG_BINARY
//   "Name"=hex(b):01,ff                      any other type, the type number in hexadecimal
//   end                                      last line; a file without it was cut short
//
// Every key has its own line, parents before children, so that empty keys survive. Blank lines
// and lines starting with ';' are ignored. Text is UTF-8; lines end with "\n" ("\r\n" is read).
#pragma once

#include "registry/RegistryTree.h"

#include <string>
#include <string_view>

namespace platform::core::registry {

std::string EncodeRegistry(const RegTree& tree);

// Fills tree from text. Stops at the first line that is not well formed, or at a missing end
// line, and returns false then; everything before the fault stays loaded.
bool DecodeRegistry(std::string_view text, RegTree& tree);

} // namespace platform::core::registry
