// The resource compiler's stages in one call: script text -> checked resources -> table ->
// C++ source of a loadable resource module.
#pragma once

#include "Diagnostics.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

struct CompileResult {
    std::vector<uint8_t> table;      // empty when there are errors
    std::vector<std::string> inputs; // files read besides the script
    std::vector<Diagnostic> errors;

    bool Ok() const { return errors.empty(); }
};

// Compiles script text; fileName is used in messages, baseFolder resolves image paths.
CompileResult CompileText(std::string_view text, const std::string& fileName,
                          const std::filesystem::path& baseFolder);
// Reads and compiles a script file.
CompileResult CompileFile(const std::filesystem::path& script);

// The C++ source of a module holding table as a read-only array, with the exported entry point
// that the resource loader looks up.
std::string EmitModuleSource(const std::vector<uint8_t>& table, const std::string& scriptName);

} // namespace rc
