// The cross-checks' way to ffmpeg's raw pixel readers: a raw frame in one of its pixel formats
// converted to packed BGR rows.
#pragma once

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace pixlynx::models {

// The file ffmpeg makes of a width x height raw input in the pixel format, as packed BGR rows,
// top row first.
inline std::string FfmpegRawToBgr(const testsupport::TempDir& dir, const std::string& input,
                                  const char* pixelFormat, int width, int height)
{
    const std::string in = (dir.Path() / "in.raw").string();
    const std::string out = (dir.Path() / "out.raw").string();
    dir.WriteFile("in.raw", input);
    const std::string command =
        std::string(testsupport::kFfmpeg) + " -loglevel error -y -f rawvideo -pix_fmt " +
        pixelFormat + " -s " + std::to_string(width) + "x" + std::to_string(height) + " -i " +
        testsupport::Quoted(in) + " -f rawvideo -pix_fmt bgr24 " + testsupport::Quoted(out);
    EXPECT_EQ(testsupport::RunTool(command).status, 0) << command;
    return dir.ReadFile("out.raw");
}

} // namespace pixlynx::models
