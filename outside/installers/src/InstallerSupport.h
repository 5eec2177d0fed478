// What the stand-in installers share: their own folder, the reading of INI values, and the
// replacing copy of one file.
#pragma once

#include <filesystem>
#include <string>

namespace installers {

// The folder of the running program.
std::filesystem::path ProgramFolder();
// A value of an INI file (UTF-8), blanks trimmed; empty when it is missing.
std::string IniValue(const std::filesystem::path& file, const char* section, const char* key);
// "~/..." with $HOME in place of "~".
std::filesystem::path ExpandHome(const std::string& path);
// Copies source over target through a temporary file beside target, so that a reader never sees
// half a file, keeping source's permissions; false (target unchanged) on failure.
bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace installers
