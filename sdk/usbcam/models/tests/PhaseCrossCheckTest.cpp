// The Bayer phase of the models' interpolations against ffmpeg's rawvideo Bayer formats: a flat
// colour frame in the phase, converted by our interpolation and by ffmpeg, has equal interiors
// (ffmpeg interpolates differently at edges and between sites; a flat colour hides that).
#include "ModelTestSupport.h"

#include "models/FpgaBayerSteps.h"
#include "models/GbrgConversion.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pixlynx::models::test {
namespace {

// Each case lays out a flat colour as a Bayer mosaic, converts it once in memory by one of our
// interpolations and once by an ffmpeg process working on files in a temporary folder, then
// compares the two BGR pictures byte by byte inside a two-pixel border. A case pairs a cell layout
// with ffmpeg's name for it, so a wrong phase in our code shows as exchanged or mixed channels.
// Without ffmpeg at the fixed path the test is skipped.
constexpr int kSide = 16;
constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

// A flat colour (red, green, blue) laid out in cells given as the sites of a 2 x 2 cell.
Frame FlatFrame(const int cell[2][2], const int colour[3])
{
    Frame raw(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The parities of row and column pick the site: with the grbg cell, row 1 and column 0
            // give index 2, so the colour {200, 120, 40} puts 40 there.
            raw[size_t(y) * kSide + x] = static_cast<BYTE>(colour[cell[y & 1][x & 1]]);
        }
    }
    return raw;
}

// Empty when the command fails. Each call overwrites both files (-y lets ffmpeg replace the
// output), so calls may share a folder one after another but not at once.
std::optional<Frame> FfmpegBgr(const Frame& raw, const std::string& format,
                               const testsupport::TempDir& folder)
{
    const auto in = folder.Path() / "in.raw";
    const auto out = folder.Path() / "out.bgr";
    // The temporary stream closes at the end of this statement, so the frame is written out before
    // ffmpeg starts.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(raw.data()), raw.size());
    // The 16x16 repeats kSide and must change with it, or ffmpeg would cut the input into frames
    // of another size.
    const std::string command = std::string(kFfmpeg) + " -v error -y -f rawvideo -pix_fmt " +
                                format + " -s 16x16 -i " + in.string() +
                                " -f rawvideo -pix_fmt bgr24 " + out.string();
    if (std::system(command.c_str()) != 0) {
        return std::nullopt;
    }
    std::ifstream file(out, std::ios::binary);
    return Frame(std::istreambuf_iterator<char>(file), {});
}

TEST(PhaseCrossCheckTest, FlatColoursMatchFfmpegsBayerFormats)
{
    if (!std::filesystem::exists(kFfmpeg)) {
        GTEST_SKIP() << "ffmpeg is missing";
    }
    testsupport::TempDir folder;
    constexpr int kR = 0, kG = 1, kB = 2;
    const int grbg[2][2] = {{kG, kR}, {kB, kG}};
    const int gbrg[2][2] = {{kG, kB}, {kR, kG}};
    struct Case {
        const char* name;
        const int (*cell)[2];
        std::string format;
        void (*convert)(const Frame& raw, Frame& rgb); // top-down rows
    };
    const Case cases[] = {
        {"FPGA family", grbg, "bayer_grbg8",
         [](const Frame& raw, Frame& rgb) {
             FpgaBayerSteps().interpolate[10](kSide, kSide, rgb.data(), raw.data());
         }},
        {"200cf", gbrg, "bayer_gbrg8",
         [](const Frame& raw, Frame& rgb) {
             GbrgToRgb(kSide, kSide, rgb.data(), raw.data(), false, false);
         }},
    };
    // The channels of each colour lie at least 40 apart, far beyond the tolerance of 2, so an
    // exchanged pair cannot pass.
    const int colours[][3] = {{200, 120, 40}, {30, 90, 220}, {60, 230, 100}};
    for (const Case& c : cases) {
        for (const auto& colour : colours) {
            SCOPED_TRACE(testing::Message()
                         << c.name << " " << colour[0] << "," << colour[1] << "," << colour[2]);
            const Frame raw = FlatFrame(c.cell, colour);
            Frame ours(raw.size() * 3, 0);
            c.convert(raw, ours);
            const auto theirs = FfmpegBgr(raw, c.format, folder);
            ASSERT_TRUE(theirs) << "ffmpeg failed";
            ASSERT_EQ(theirs->size(), ours.size());
            for (int y = 2; y < kSide - 2; ++y) {
                for (int x = 2; x < kSide - 2; ++x) {
                    for (int k = 0; k < 3; ++k) {
                        const size_t at = (size_t(y) * kSide + x) * 3 + k;
                        EXPECT_NEAR(ours[at], (*theirs)[at], 2) << x << "," << y << " " << k;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace pixlynx::models::test
