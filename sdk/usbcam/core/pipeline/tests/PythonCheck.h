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

// numpy's turn of the frame (k = -1 clockwise, 1 counter-clockwise), as decimal bytes.
inline std::optional<std::vector<unsigned char>> NumpyTurn(const std::vector<unsigned char>& raw,
                                                           int width, int height, int k)
{
    std::ostringstream argument;
    argument << width << "," << height << "," << k;
    for (unsigned char b : raw) {
        argument << "," << int(b);
    }
    const auto out =
        RunPython("import sys, numpy as np; a=[int(v) for v in sys.argv[1].split(\",\")]; "
                  "m=np.array(a[3:],dtype=np.uint8).reshape(a[1],a[0]); "
                  "print(\" \".join(str(v) for v in np.rot90(m,a[2]).flatten()))",
                  argument.str());
    if (!out) {
        return std::nullopt;
    }
    std::vector<unsigned char> turned;
    std::istringstream values(*out);
    int v;
    while (values >> v) {
        turned.push_back(static_cast<unsigned char>(v));
    }
    return turned;
}

} // namespace pipelinetest
