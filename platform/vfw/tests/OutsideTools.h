// Runs the outside tools that judge the movies (ffprobe, ffmpeg) and reads their output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vfwtest {

struct ToolResult {
    int status = -1;
    std::string output; // standard output
};

inline ToolResult RunTool(const std::string& command)
{
    ToolResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, got);
    result.status = pclose(pipe);
    return result;
}

inline bool HaveTool(const std::string& name)
{
    return RunTool(name + " -version >/dev/null 2>&1").status == 0;
}

// Skips the test with a message when ffprobe and ffmpeg are missing.
#define SKIP_WITHOUT_FFMPEG()                                                                      \
    do {                                                                                           \
        if (!vfwtest::HaveTool("ffprobe") || !vfwtest::HaveTool("ffmpeg"))                         \
            GTEST_SKIP() << "ffprobe/ffmpeg not installed: the movie check is skipped";            \
    } while (0)

inline std::string Quoted(const std::string& path)
{
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The video stream's fields as ffprobe reports them ("key=value" lines).
inline std::map<std::string, std::string> ProbeVideoStream(const std::string& path)
{
    const ToolResult probe =
        RunTool("ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                "stream=codec_name,width,height,nb_frames,r_frame_rate,duration,nb_read_packets "
                "-of default=noprint_wrappers=1 " +
                Quoted(path));
    std::map<std::string, std::string> fields;
    std::istringstream lines(probe.output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

// The frames ffmpeg decodes, one per stored frame (empty positions give none), as packed BGR
// rows, top row first.
inline std::vector<std::string> DecodeFrames(const std::string& path, int width, int height)
{
    const ToolResult decoded = RunTool("ffmpeg -v error -i " + Quoted(path) +
                                       " -fps_mode passthrough -f rawvideo -pix_fmt bgr24 - "
                                       "2>/dev/null");
    std::vector<std::string> frames;
    const size_t frameBytes = static_cast<size_t>(width) * height * 3;
    for (size_t at = 0; at + frameBytes <= decoded.output.size(); at += frameBytes)
        frames.push_back(decoded.output.substr(at, frameBytes));
    return frames;
}

// The presentation times, in frames, of the stored frames.
inline std::vector<long> PacketTimes(const std::string& path)
{
    const ToolResult probe = RunTool("ffprobe -v error -select_streams v:0 -show_entries "
                                     "packet=pts -of csv=p=0 " +
                                     Quoted(path));
    std::vector<long> times;
    std::istringstream lines(probe.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty())
            times.push_back(std::stol(line));
    }
    return times;
}

} // namespace vfwtest
