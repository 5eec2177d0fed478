// Runs the outside tools that judge the files our writers produce (Debian's Python with PIL for
// pictures, libtiff's tiffinfo and pngcheck for their file fields, ffprobe and ffmpeg for
// movies) and reads their output. A test whose tool is missing skips with a message
// (SKIP_WITHOUT_PIL, SKIP_WITHOUT_TOOL, SKIP_WITHOUT_FFMPEG), never passes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ToolResult {
    int status = -1;
    std::string output; // standard output
};

// Runs a shell command, with no input, and collects its standard output.
ToolResult RunTool(const std::string& command);
// The text in single quotes for the shell.
std::string Quoted(const std::string& text);
// ffmpeg with its keyboard commands off. Without -nostdin it takes whatever its input yields
// for commands ('+' more messages, 'h' packet dumps, 's' a QP histogram) and prints more than
// it was asked to, even with its input taken from the null device: a null device that is not
// the real one holds the text other programs sent to it.
inline constexpr char kFfmpeg[] = "ffmpeg -nostdin";

// Debian's interpreter, which has python3-pil; another python3 may come first on the PATH.
inline constexpr const char* kPython = "/usr/bin/python3";

bool HavePil();
bool HaveFfmpeg();
// Whether a program of that name is on the PATH.
bool HaveProgram(const std::string& name);

// A picture as PIL reads it: its format, mode, size and every pixel's samples, row by row
// from the top.
struct PilPicture {
    bool ok = false;
    std::string format;
    std::string mode;
    int width = 0;
    int height = 0;
    std::vector<int> samples;
};
PilPicture ReadWithPil(const std::string& path);

// The video stream's fields as ffprobe reports them ("key=value" lines).
std::map<std::string, std::string> ProbeVideoStream(const std::string& path);
// The presentation times, in frames, of the stored frames.
std::vector<long> PacketTimes(const std::string& path);
// The frames ffmpeg decodes, one per stored frame (empty positions give none), as packed BGR
// rows, top row first.
std::vector<std::string> DecodeFrames(const std::string& path, int width, int height);

} // namespace testsupport

#define SKIP_WITHOUT_PIL()                                                                         \
    do {                                                                                           \
        if (!testsupport::HavePil())                                                               \
            GTEST_SKIP() << "/usr/bin/python3 with PIL not installed: the picture check is "       \
                            "skipped";                                                             \
    } while (0)

#define SKIP_WITHOUT_TOOL(program, package)                                                        \
    do {                                                                                           \
        if (!testsupport::HaveProgram(program))                                                    \
            GTEST_SKIP() << program << " (" << package << ") not installed: the check is skipped"; \
    } while (0)

#define SKIP_WITHOUT_FFMPEG()                                                                      \
    do {                                                                                           \
        if (!testsupport::HaveFfmpeg())                                                            \
            GTEST_SKIP() << "ffprobe/ffmpeg not installed: the movie check is skipped";            \
    } while (0)
