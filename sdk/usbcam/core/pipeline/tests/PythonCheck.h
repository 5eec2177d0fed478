// Runs a short script with Debian's Python interpreter, which reads our files independently.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// A file of little-endian signed 16-bit values as Python's struct reads it: its size in bytes
// and the values; nothing when the interpreter is missing or the script fails.
struct ShortFile {
    size_t bytes = 0;
    std::vector<int> values;
};
inline std::optional<ShortFile> ReadShortsWithPython(const std::string& path)
{
    const auto out = RunPython("import struct,sys\n"
                               "d=open(sys.argv[1],\"rb\").read()\n"
                               "v=struct.unpack(\"<%dh\" % (len(d)//2), d)\n"
                               "print(len(d), \" \".join(str(x) for x in v))\n",
                               path);
    if (!out) {
        return std::nullopt;
    }
    ShortFile file;
    std::istringstream words(*out);
    words >> file.bytes;
    for (int value = 0; words >> value;) {
        file.values.push_back(value);
    }
    return file;
}

} // namespace pipelinetest
