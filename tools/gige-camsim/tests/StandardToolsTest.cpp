// A standard GigE Vision tool against the simulated camera: Debian's aravis-tools finds it by
// broadcast discovery, reads its GenICam description and streams from it. Both run in a
// private network namespace with loopback alone, so that the broadcast reaches no real
// adapter.
#include "testsupport/OutsideTools.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

// Starts the simulated camera and the Aravis tool from one shell script inside a fresh network
// namespace, so both share a loopback that nothing else uses. The script waits until the camera's
// log names its address, runs the tool for three seconds, then kills the camera. Output and status
// come back through RunTool. Exit codes 90 and 91 tell a failed setup from a failed stream, and
// the rest is judged by searching the printed text.
constexpr const char* kCameraTest = "/usr/bin/arv-camera-test-0.8";

// Goes by the location of the running test binary, so the working directory does not matter. If
// readlink fails, the path is empty and the bare name is returned.
std::string ProgramBeside(const char* name)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    return std::filesystem::path(std::string(self, length > 0 ? length : 0)).parent_path() / name;
}

// Returns -1 when the counter is not in the output. That fails both the "at least 20" and the
// "equal to 0" checks, so a missing counter cannot pass for zero.
long Field(const std::string& text, const std::string& name)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(name + "\\s*=\\s*(\\d+)"))) {
        return -1;
    }
    return std::stol(match[1]);
}

TEST(CamSimStandardTools, AnAravisToolDiscoversTheCameraAndStreamsWholeFrames)
{
    if (access(kCameraTest, X_OK) != 0) {
        GTEST_SKIP() << kCameraTest << " is missing (Debian package aravis-tools)";
    }
    const std::string camsim = ProgramBeside("gige-camsim");
    const std::string log = "/tmp/camsim-standard-" + std::to_string(getpid()) + ".log";
    const std::string inner = "ip link set lo up || exit 90; " + camsim +
                              " --ip 127.0.0.1 --size 640x480 --interval 20 >" + log +
                              " 2>&1 & camera=$!; "
                              "timeout 5 sh -c 'until grep -q \"on 127.0.0.1\" " +
                              log +
                              "; do sleep 0.02; done' || { kill $camera; exit 91; }; "
                              "timeout -s INT 3 " +
                              kCameraTest + " 2>&1; kill $camera; wait $camera";
    const testsupport::ToolResult run =
        testsupport::RunTool("unshare -n sh -c " + testsupport::Quoted(inner) + " 2>&1");
    std::filesystem::remove(log);
    // The status holds the exit code in its second byte, so exit 90 arrives as 90 << 8 = 23040.
    if (run.output.find("unshare failed") != std::string::npos || run.status == 90 << 8) {
        GTEST_SKIP() << "no private network namespace here: " << run.output;
    }
    ASSERT_NE(run.status, 91 << 8) << "the simulated camera did not start";
    EXPECT_NE(run.output.find("vendor name            = Simulated"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("image width            = 640"), std::string::npos);
    // 640 * 480 = 307200, so a frame has one byte per pixel.
    EXPECT_NE(run.output.find("payload                = 307200 bytes"), std::string::npos);
    EXPECT_GE(Field(run.output, "n_completed_buffers"), 20) << run.output;
    EXPECT_EQ(Field(run.output, "n_failures"), 0) << run.output;
    EXPECT_EQ(Field(run.output, "n_size_mismatch_errors"), 0) << run.output;
    EXPECT_EQ(Field(run.output, "n_missing_packets"), 0) << run.output;
}

} // namespace
