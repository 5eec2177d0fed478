// Runs a short script with Debian's Python interpreter, which reads our files independently.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace pipelinetest {

constexpr const char* kPython = "/usr/bin/python3";

// The script's standard output, or nothing when the interpreter is missing or the script fails.
inline std::optional<std::string> RunPython(const std::string& script, const std::string& argument)
{
    if (!std::filesystem::exists(kPython)) {
        return std::nullopt;
    }
    std::string command = std::string(kPython) + " -c '" + script + "' '" + argument + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        out.append(buffer, n);
    }
    if (pclose(pipe) != 0) {
        return std::nullopt;
    }
    return out;
}

} // namespace pipelinetest
