// The outside tools of the writers' and movie tests: running them and reading their answers.
#include "testsupport/OutsideTools.h"

#include <cstdio>
#include <sstream>

namespace testsupport {

// Runs command-line programs through the shell and turns their output into values a test can
// compare. The other functions build a command, with file names passed through Quoted, hand it to
// RunTool and then look at its status or parse its output. The probing and decoding functions do
// not look at the status: output that holds nothing usable gives an empty result.
ToolResult RunTool(const std::string& command)
{
    ToolResult result;
    // The tools read nothing from the test's input (ffmpeg is also told -nostdin: kFfmpeg).
    const std::string detached = "( " + command + " ) </dev/null";
    // The brackets around the command make the empty input hold for the whole of it, even for a
    // pipeline.
    FILE* pipe = popen(detached.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[65536];
    size_t got = 0;
    // The bytes are appended by count, so zero bytes in raw video are kept.
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, got);
    // Waits for the command to end. The value is a wait status, not the bare exit code, so callers
    // compare it with 0 alone.
    result.status = pclose(pipe);
    return result;
}

// Between single quotes the shell takes characters literally, except the quote itself. That one is
// written by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool HavePil()
{
    return RunTool(std::string(kPython) + " -c 'import PIL' >/dev/null 2>&1").status == 0;
}

bool HaveFfmpeg()
{
    return RunTool("ffprobe -version >/dev/null 2>&1").status == 0 &&
           RunTool("ffmpeg -version >/dev/null 2>&1").status == 0;
}

bool HaveProgram(const std::string& name)
{
    return RunTool("command -v " + Quoted(name) + " >/dev/null 2>&1").status == 0;
}

PilPicture ReadWithPil(const std::string& path)
{
    // Prints the format, the mode and the size on three lines, then the samples row by row with
    // the channels side by side: a 2 x 1 RGB picture gives six numbers.
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "im = Image.open(sys.argv[1])\n"
                               "im.load()\n"
                               "print(im.format)\n"
                               "print(im.mode)\n"
                               "print(im.size[0], im.size[1])\n"
                               "values = []\n"
                               "for y in range(im.size[1]):\n"
                               "    for x in range(im.size[0]):\n"
                               "        p = im.getpixel((x, y))\n"
                               "        values.extend(p if isinstance(p, tuple) else [p])\n"
                               "print(' '.join(str(int(v)) for v in values))\n";
    const ToolResult result =
        RunTool(std::string(kPython) + " -c " + Quoted(script) + " " + Quoted(path) + " 2>&1");
    PilPicture picture;
    std::istringstream lines(result.output);
    // The first two are read as whole lines, the numbers with >>, which skips line ends. An early
    // return leaves before ok is set.
    if (result.status != 0 || !std::getline(lines, picture.format) ||
        !std::getline(lines, picture.mode) || !(lines >> picture.width >> picture.height))
        return picture;
    int value = 0;
    while (lines >> value)
        picture.samples.push_back(value);
    picture.ok = true;
    return picture;
}

std::map<std::string, std::string> ProbeVideoStream(const std::string& path)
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
        // Split at the first equals sign: r_frame_rate=25/1 gives the value 25/1 under
        // r_frame_rate.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

// The times are in units of the stream's time base, not in seconds, in the order ffprobe lists the
// packets.
std::vector<long> PacketTimes(const std::string& path)
{
    const ToolResult probe =
        RunTool("ffprobe -v error -select_streams v:0 -show_entries packet=pts -of csv=p=0 " +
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

std::vector<std::string> DecodeFrames(const std::string& path, int width, int height)
{
    const ToolResult decoded = RunTool(std::string(kFfmpeg) + " -v error -i " + Quoted(path) +
                                       " -fps_mode passthrough -f rawvideo -pix_fmt bgr24 - "
                                       "2>/dev/null");
    std::vector<std::string> frames;
    // Three bytes per pixel and no padding between rows: a 4 x 2 frame has 24 bytes.
    const size_t frameBytes = static_cast<size_t>(width) * height * 3;
    // An incomplete frame at the end is dropped: 50 bytes at 24 per frame give two frames.
    for (size_t at = 0; at + frameBytes <= decoded.output.size(); at += frameBytes)
        frames.push_back(decoded.output.substr(at, frameBytes));
    return frames;
}

} // namespace testsupport
