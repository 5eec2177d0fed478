// The FPGA camera core checked by outside readers: its conversion of flat colour patches in
// each flip mode against ffmpeg's GRBG Bayer reader with the flip filter that gives the same
// memory layout, and its colour section as Python's configparser reads it back.
#include "models/CQM300C_FPGA.h"

#include "PythonCheck.h"

#include "pipeline/SensorColorFile.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pixlynx::models {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;

class FlipCore : public CQM300C_FPGA {
public:
    void SetFlip(int flip) { m_nFlipMode = flip; }
};

// A frame of one colour in the family's cells: green, red / blue, green.
std::string FlatGrbg(BYTE red, BYTE green, BYTE blue)
{
    std::string raw;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool greenSite = (x % 2 == 0) == (y % 2 == 0);
            raw.push_back(static_cast<char>(greenSite ? green : y % 2 == 0 ? red : blue));
        }
    }
    return raw;
}

TEST(FpgaCoreOutsideTest, FlatPatchesInEveryFlipModeAgreeWithFfmpeg)
{
    SKIP_WITHOUT_FFMPEG();
    testsupport::TempDir dir;
    // The memory rows of flip mode m are those of the family's variant for flip 3 - m: ffmpeg's
    // top-down picture mirrored (flip 0), as it is (1), turned (2) or upside down (3).
    const char* filters[4] = {"hflip", "null", "hflip,vflip", "vflip"};
    struct Patch {
        BYTE red, green, blue;
    };
    for (const Patch& p : {Patch{200, 120, 40}, Patch{10, 250, 90}, Patch{255, 0, 255}}) {
        const std::string raw = FlatGrbg(p.red, p.green, p.blue);
        dir.WriteFile("in.raw", raw);
        for (int flip = 0; flip < 4; ++flip) {
            SCOPED_TRACE(testing::Message() << "flip " << flip << " red " << int{p.red});
            const std::string out = "out" + std::to_string(flip) + ".raw";
            const std::string command =
                std::string(testsupport::kFfmpeg) +
                " -loglevel error -y -f rawvideo -pix_fmt bayer_grbg8 -s " +
                std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -i " +
                testsupport::Quoted((dir.Path() / "in.raw").string()) + " -vf " + filters[flip] +
                " -f rawvideo -pix_fmt bgr24 " + testsupport::Quoted((dir.Path() / out).string());
            ASSERT_EQ(testsupport::RunTool(command).status, 0) << command;
            const std::string theirs = dir.ReadFile(out);
            FlipCore core;
            core.SetFlip(flip);
            std::vector<BYTE> frame(raw.begin(), raw.end());
            std::vector<BYTE> ours(3 * kWidth * kHeight + 3 * kWidth);
            ASSERT_EQ(core.RawToRgb(kWidth, kHeight, ours.data(), frame.data(), 16, 0), 0);
            ASSERT_EQ(theirs.size(), 3u * kWidth * kHeight);
            for (size_t i = 0; i < theirs.size(); ++i) {
                ASSERT_EQ(ours[i], static_cast<BYTE>(theirs[i])) << "byte " << i;
            }
            const BYTE expected[3] = {p.blue, p.green, p.red};
            EXPECT_TRUE(std::equal(expected, expected + 3, ours.begin()));
        }
    }
}

// The core reads and writes [MT300C], not the family root's [MT500C].
TEST(FpgaCoreOutsideTest, ColourSectionIsReadBackByConfigparser)
{
    testsupport::TempDir folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    folder.WriteFile("DllCfgFile.ini", "[MT300C]\r\nRr=401\r\nBg=-7\r\nBlkOffset=12\r\n");
    {
        CQM300C_FPGA device;
        const pipeline::SensorColorParams p = device.ColorTone().Params();
        EXPECT_EQ(p.m_nRr, 401);
        EXPECT_EQ(p.m_nBg, -7);
        EXPECT_EQ(p.m_nRg, pipeline::kSectionMT300C.defaults.m_nRg);
        EXPECT_EQ(device.LoadParamFromIni(), 12);
        EXPECT_EQ(device.SaveParamToIni(), 0);
    }
    const auto read = pipelinetest::RunPython(
        "import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str; "
        "c.read(sys.argv[1]); s=c[\"MT300C\"]; "
        "print(\"MT500C\" in c, \" \".join(s[k] for k in "
        "(\"Rr\",\"Rg\",\"Gr\",\"Gg\",\"Br\",\"Bg\",\"BlkOffset\")))",
        (folder.Path() / "DllCfgFile.ini").string());
    std::filesystem::current_path(previous);
    if (!read) {
        GTEST_SKIP() << "python3 is missing";
    }
    const pipeline::SensorColorParams d = pipeline::kSectionMT300C.defaults;
    EXPECT_EQ(*read, "False 401 " + std::to_string(d.m_nRg) + " " + std::to_string(d.m_nGr) + " " +
                         std::to_string(d.m_nGg) + " " + std::to_string(d.m_nBr) + " -7 12\n");
}

} // namespace
} // namespace pixlynx::models
