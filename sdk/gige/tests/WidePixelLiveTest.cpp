// 16-bit pixels end to end: a wide model in colour mode 4 streams Mono12 from the simulated
// camera; the frame callback receives the camera's 10 or 12-bit samples in 16 bits, the window
// shows their top eight bits, the byte-wise steps leave the samples alone, flips and turns
// work on whole samples, and a 16-bit TIFF of a frame reads back with the camera's values.
#include "FrameCollector.h"
#include "LiveWindow.h"
#include "NetlynxFixture.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"
#include "user/WindowImage.h"
#include "win32/window.h"

#include <QImage>

#include <cstdio>

namespace netlynx::testing {
namespace {

using namespace std::chrono_literals;
using camsim::WaitUntil;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct WideModel {
    const char* model;
    int sampleBits;
};

class WidePixelLiveTest : public NetlynxFixture, public ::testing::WithParamInterface<WideModel> {
protected:
    void SetUp() override
    {
        NetlynxFixture::SetUp();
        camsim::CamSimProfile profile;
        profile.model = GetParam().model;
        profile.sensorWidth = kWidth;
        profile.sensorHeight = kHeight;
        profile.frameIntervalMs = 10;
        camsim::ApplyModelFamily(&profile);
        StartCameras(1, profile);
    }
    void TearDown() override
    {
        QMGE_LiveStop(0);
        QMGE_UnInitCamera(0);
        if (window != nullptr) {
            DestroyWindow(window);
        }
        NetlynxFixture::TearDown();
    }

    void OpenWithWindow()
    {
        window = MakeLiveWindow(kWidth, kHeight);
        ASSERT_NE(window, nullptr);
        OpenCamera(0, window);
        ASSERT_EQ(QMGE_SetVideoWindowPos(0, 0, 0, kWidth, kHeight), kOk);
        ASSERT_EQ(QMGE_SetFrameCallBack(0, &FrameCollector::Receive, &frames), kOk);
        ASSERT_EQ(QMGE_SetColorMode(0, 4), kOk);
    }

    // The 16-bit sample at (x, row) of a bottom-up frame of width samples per row.
    static int Sample(const std::vector<unsigned char>& frame, int width, int x, int row)
    {
        const size_t at = (static_cast<size_t>(row) * width + x) * 2;
        return frame[at] | frame[at + 1] << 8;
    }

    // Whether a frame of frameWidth samples a row holds the camera's pattern, raw pixel (x, y)
    // at the column and row at(x, y) gives: every sample is the first one plus 29 (x + 3y),
    // within the sample depth.
    template <class At>
    bool HoldsPattern(const std::vector<unsigned char>& frame, int frameWidth, const At& at) const
    {
        const int mask = (1 << GetParam().sampleBits) - 1;
        const auto sampleAt = [&](int x, int y) {
            const auto [column, row] = at(x, y);
            return Sample(frame, frameWidth, column, row);
        };
        const int first = sampleAt(0, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (sampleAt(x, y) != ((first + 29 * (x + 3 * y)) & mask)) {
                    return false;
                }
            }
        }
        return first <= mask;
    }

    std::vector<unsigned char> NextFrame(GigEFrameInfo* info)
    {
        const int seen = frames.Count();
        EXPECT_TRUE(frames.WaitFor(seen + 2));
        return frames.Last(info);
    }

    HWND window = nullptr;
    FrameCollector frames;
};

TEST_P(WidePixelLiveTest, TheCallbackGetsTheSamplesAndTheWindowTheirTopBits)
{
    OpenWithWindow();
    ASSERT_EQ(QMGE_SetGamma(0, 5), kOk) << "gamma does not touch 16-bit samples";
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    GigEFrameInfo info{};
    const std::vector<unsigned char> frame = NextFrame(&info);
    ASSERT_EQ(info.bitsPerPixel, 16);
    ASSERT_EQ(info.width, kWidth);
    ASSERT_EQ(info.height, kHeight);
    ASSERT_EQ(frame.size(), static_cast<size_t>(kWidth) * kHeight * 2);
    // 16-bit frames keep the camera's rows top first.
    EXPECT_TRUE(HoldsPattern(frame, kWidth, [](int x, int y) { return std::pair{x, y}; }));

    const int shift = GetParam().sampleBits - 8;
    const auto showsTopBits = [&](const QImage& image) {
        const std::vector<unsigned char> shown = frames.Last();
        const int first = Sample(shown, kWidth, 0, 0);
        const int mask = (1 << GetParam().sampleBits) - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, {17, 3}, {kWidth - 1, 20}, {40, kHeight - 1}}) {
            const int sample = (first + 29 * (x + 3 * y)) & mask;
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != (sample >> shift) || qGreen(pixel) != qRed(pixel)) {
                return false;
            }
        }
        return true;
    };
    QMGE_SetFreezeMode(0, 1);
    const bool shown = WaitUntil(
        [&] {
            const QImage image = platform::user::CaptureWindowImage(window);
            return !image.isNull() && image.width() >= kWidth && showsTopBits(image);
        },
        5000ms);
    EXPECT_TRUE(shown) << "the window shows the 8-bit copy of the frame";
}

TEST_P(WidePixelLiveTest, FlipsAndTurnsMoveWholeSamples)
{
    OpenWithWindow();
    ASSERT_EQ(QMGE_SetFlipMode(0, 1), kOk);
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    GigEFrameInfo info{};
    std::vector<unsigned char> frame = NextFrame(&info);
    EXPECT_TRUE(HoldsPattern(frame, kWidth, [](int x, int y) {
        return std::pair{kWidth - 1 - x, y};
    })) << "mirrored";

    ASSERT_EQ(QMGE_SetFlipMode(0, 4), kOk);
    frame = NextFrame(&info);
    ASSERT_EQ(info.width, kHeight) << "turned by 90 degrees";
    ASSERT_EQ(info.height, kWidth);
    ASSERT_EQ(info.bitsPerPixel, 16);
    // Turned: raw pixel (x, y) is row x, column height - 1 - y.
    EXPECT_TRUE(HoldsPattern(frame, kHeight, [](int x, int y) {
        return std::pair{kHeight - 1 - y, x};
    }));
}

TEST_P(WidePixelLiveTest, ASixteenBitTiffOfAFrameHoldsTheCamerasSamples)
{
    SKIP_WITHOUT_PIL();
    OpenWithWindow();
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    GigEFrameInfo info{};
    const std::vector<unsigned char> frame = NextFrame(&info);
    ASSERT_EQ(info.bitsPerPixel, 16);
    testsupport::TempDir folder;
    ASSERT_EQ(QMGE_FrameToImage(folder.WidePath("wide.tiff").c_str(), frame.data(), kWidth, kHeight,
                                16, 2),
              kOk);
    const std::string path = (folder.Path() / "wide.tiff").string();
    const testsupport::PilPicture picture = testsupport::ReadWithPil(path);
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.format, "TIFF");
    EXPECT_EQ(picture.mode, "I;16");
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    ASSERT_EQ(picture.samples.size(), static_cast<size_t>(kWidth) * kHeight);
    // The picture file takes the frame's rows bottom-up: PIL's top row is the frame's last.
    for (int y = 0; y < kHeight; y += 7) {
        for (int x = 0; x < kWidth; x += 5) {
            ASSERT_EQ(picture.samples[static_cast<size_t>(y) * kWidth + x],
                      Sample(frame, kWidth, x, kHeight - 1 - y))
                << x << "," << y;
        }
    }

    if (!testsupport::HaveProgram("tiffinfo")) {
        GTEST_SKIP() << "tiffinfo (libtiff-tools) not installed: the field check is skipped";
    }
    const testsupport::ToolResult dump =
        testsupport::RunTool("tiffinfo -d " + testsupport::Quoted(path) + " 2>&1");
    ASSERT_EQ(dump.status, 0) << dump.output;
    EXPECT_NE(dump.output.find("Bits/Sample: 16"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("Image Width: 64 Image Length: 48"), std::string::npos);
    // The first data row: raw row 0's first samples as little-endian bytes.
    char expected[64];
    const int s0 = Sample(frame, kWidth, 0, kHeight - 1);
    const int s1 = Sample(frame, kWidth, 1, kHeight - 1);
    std::snprintf(expected, sizeof(expected), " %02x %02x %02x %02x", s0 & 0xFF, s0 >> 8, s1 & 0xFF,
                  s1 >> 8);
    const size_t strip = dump.output.find("Strip 0:");
    ASSERT_NE(strip, std::string::npos) << dump.output;
    EXPECT_EQ(dump.output.find(expected, strip), dump.output.find('\n', strip) + 1)
        << expected << " in\n"
        << dump.output.substr(strip, 200);
}

TEST_P(WidePixelLiveTest, TheCamerasSixteenBitPictureHasItsTopRowFirst)
{
    SKIP_WITHOUT_PIL();
    OpenWithWindow();
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    GigEFrameInfo info{};
    NextFrame(&info);
    ASSERT_EQ(info.bitsPerPixel, 16);
    testsupport::TempDir folder;
    ASSERT_EQ(QMGE_GetFrameToImage(0, folder.WidePath("next.tiff").c_str(), 2, 0, 0), kOk);
    const testsupport::PilPicture picture =
        testsupport::ReadWithPil((folder.Path() / "next.tiff").string());
    ASSERT_TRUE(picture.ok);
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    ASSERT_EQ(picture.samples.size(), static_cast<size_t>(kWidth) * kHeight);
    // Raw pixel (x, y) is the first one plus 29 (x + 3y): the file's top row is raw row 0.
    const int mask = (1 << GetParam().sampleBits) - 1;
    const int first = picture.samples[0];
    for (int y = 0; y < kHeight; y += 5) {
        for (int x = 0; x < kWidth; x += 7) {
            ASSERT_EQ(picture.samples[static_cast<size_t>(y) * kWidth + x],
                      (first + 29 * (x + 3 * y)) & mask)
                << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, WidePixelLiveTest,
                         ::testing::Values(WideModel{"QM-CCD140HC", 12},
                                           WideModel{"QM-CMOS200CG", 10}),
                         [](const ::testing::TestParamInfo<WideModel>& param) {
                             return param.param.sampleBits == 12 ? std::string("Ccd140HC")
                                                                 : std::string("Cmos200CG");
                         });

} // namespace
} // namespace netlynx::testing
