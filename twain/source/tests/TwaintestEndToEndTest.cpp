// End to end: twaintest, as a scanning application, acquires from the default simulated camera
// through the source manager, Pixtwain.ds, Pixtwain.dll and Pixusb, with and without the
// source's dialog, by each of the three transfers; Debian's PIL opens every picture, and they
// agree in size and mode with what the source reported.
#include "core/Paths.h"
#include "core/StringConv.h"
#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace twainsource::test {
namespace {

struct Acquisition {
    const char* mechanism;
    std::string file;
    std::string reported; // "W x H, B bits" from the source's image information
};

// The line "picture: ..." of twaintest's output, without its prefix.
std::string ReportedPicture(const std::string& output)
{
    const std::string prefix = "picture: ";
    const size_t at = output.find(prefix);
    if (at == std::string::npos) {
        return {};
    }
    const size_t end = output.find('\n', at);
    return output.substr(at + prefix.size(), end - at - prefix.size());
}

TEST(TwaintestCommandLine, AWrongCommandLineIsRefusedWithItsUsage)
{
    const std::string program =
        platform::core::WideToUtf8(platform::core::ProgramFolder()) + "twaintest";
    for (const char* arguments : {"", "native", "scan out.bmp", "--ui", "--ui native a b"}) {
        SCOPED_TRACE(arguments);
        const testsupport::ToolResult result =
            testsupport::RunTool(testsupport::Quoted(program) + " " + arguments + " 2>&1");
        ASSERT_TRUE(WIFEXITED(result.status));
        EXPECT_EQ(WEXITSTATUS(result.status), 2);
        EXPECT_NE(result.output.find("usage: twaintest [--ui] native|memory|file OUT.bmp"),
                  std::string::npos);
    }
}

class TwaintestEndToEnd : public ::testing::TestWithParam<bool> {};

TEST_P(TwaintestEndToEnd, AcquiresFromTheDefaultCameraInEveryMode)
{
    const bool ui = GetParam();
    testsupport::TempDir folder;
    const std::string program =
        platform::core::WideToUtf8(platform::core::ProgramFolder()) + "twaintest";
    ASSERT_TRUE(std::filesystem::exists(program));
    std::vector<Acquisition> runs;
    for (const char* mechanism : {"native", "memory", "file"}) {
        Acquisition run{mechanism, {}, {}};
        run.file = (folder.Path() / (std::string(ui ? "ui-" : "") + mechanism + ".bmp")).string();
        // Each run with a registry of its own, on the camera plugged in by default.
        const std::string command =
            "env -u LUMIVUE_USB_CAMERAS QT_QPA_PLATFORM=offscreen SCOPYRA_REGISTRY_FILE=" +
            testsupport::Quoted((folder.Path() / "registry").string() + (ui ? "-ui-" : "-") +
                                mechanism) +
            " " + testsupport::Quoted(program) + (ui ? " --ui " : " ") + mechanism + " " +
            testsupport::Quoted(run.file);
        const testsupport::ToolResult result = testsupport::RunTool(command + " 2>&1");
        SCOPED_TRACE(command + "\n" + result.output);
        ASSERT_EQ(result.status, 0);
        EXPECT_NE(result.output.find("source: PIXTWAIN"), std::string::npos);
        EXPECT_NE(result.output.find("saved " + run.file), std::string::npos);
        EXPECT_EQ(result.output.find("pressing OK") != std::string::npos, ui)
            << "the dialog was accepted only when it was shown";
        run.reported = ReportedPicture(result.output);
        ASSERT_FALSE(run.reported.empty());
        ASSERT_TRUE(std::filesystem::exists(run.file));
        EXPECT_EQ(testsupport::RunTool("head -c 2 " + testsupport::Quoted(run.file)).output, "BM");
        runs.push_back(run);
    }

    SKIP_WITHOUT_PIL();
    // Format, mode, size, and how many different pixels (a real frame has many).
    const char* script = "import sys\n"
                         "from PIL import Image\n"
                         "im = Image.open(sys.argv[1])\n"
                         "im.load()\n"
                         "print(im.format, im.mode, im.size[0], im.size[1], "
                         "len(set(im.getdata())) > 16)\n";
    std::set<std::string> summaries;
    for (const Acquisition& run : runs) {
        SCOPED_TRACE(run.file);
        const testsupport::ToolResult pil = testsupport::RunTool(
            std::string(testsupport::kPython) + " -c " + testsupport::Quoted(script) + " " +
            testsupport::Quoted(run.file) + " 2>&1");
        ASSERT_EQ(pil.status, 0) << pil.output;
        int width = 0;
        int height = 0;
        int bits = 0;
        ASSERT_EQ(std::sscanf(run.reported.c_str(), "%d x %d, %d bits", &width, &height, &bits), 3);
        const std::string mode = bits == 8 ? "L" : "RGB";
        EXPECT_EQ(pil.output, "BMP " + mode + " " + std::to_string(width) + " " +
                                  std::to_string(height) + " True\n");
        summaries.insert(pil.output);
    }
    EXPECT_EQ(summaries.size(), 1u) << "the pictures differ in size or mode";
}

INSTANTIATE_TEST_SUITE_P(Dialog, TwaintestEndToEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "WithTheDialog" : "WithoutIt");
                         });

} // namespace
} // namespace twainsource::test
