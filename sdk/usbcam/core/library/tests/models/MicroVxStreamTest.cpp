// The USB3 microscope cameras through the exports on their simulated cameras: each type opens as
// its model, takes a raw frame and streams its live view; the display worker's picture recorded
// as a movie that ffprobe reads.
#include "FpgaStreamFixture.h"

#include "models/CMicroVX1200C.h"
#include "models/CMicroVX300C.h"
#include "models/CMicroVX600C.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace pixlynx::library::test {
namespace {

struct MicroVxCase {
    const char* name;
    uint16_t productId;
    bool (*isModel)(CBaseDevice*);
};

template <class Model>
bool Is(CBaseDevice* device)
{
    return dynamic_cast<Model*>(device) != nullptr;
}

bool Is1200(CBaseDevice* device)
{
    return Is<CMicroVX1200C>(device) && !Is<CMicroVX300C>(device) && !Is<CMicroVX600C>(device);
}

const MicroVxCase kCases[] = {
    {"MicroVX1200C", 0x0180, Is1200},
    {"MicroVX300C", 0x01C0, Is<CMicroVX300C>},
    {"MicroVX600C", 0x01A0, Is<CMicroVX600C>},
    {"MicroVX600CFocus", 0x02F0, Is<CMicroVX600C>},
};

class MicroVxStreamTest : public FpgaStreamFixture,
                          public ::testing::WithParamInterface<MicroVxCase> {
protected:
    bool Stream(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!NextFrame()) {
                return false;
            }
        }
        return true;
    }
};

TEST_P(MicroVxStreamTest, OpensTakesARawFrameAndStreams)
{
    OpenModel(GetParam().productId);
    ASSERT_TRUE(GetParam().isModel(&Device())) << "the factory's class of the type";

    CapInfo info{};
    ASSERT_EQ(QM_GetCapInfo(camera, &info), 0);
    std::vector<BYTE> raw(size_t{info.Width} * info.Height);
    BYTE* buffer = raw.data();
    // The request spins over the driver's refusals (its 5 ms pauses are not slept here) and may
    // give up before a frame as large as the 300 camera's 2000 x 1500 YUV picture is complete:
    // it is asked again, with a frame granted each time, until a deadline.
    int code = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        sim->AllowFrames(1);
        code = QM_GetRawFrame(camera, &buffer);
    } while (code == 32 && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(code, 0);
    EXPECT_NE(std::count(raw.begin(), raw.end(), BYTE{0}), static_cast<long>(raw.size()))
        << "the frame carries the chart";

    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 640, 480, nullptr, 0), 0);
    EXPECT_TRUE(Stream(3));
    EXPECT_EQ(QM_StopView(camera), 0);
}

INSTANTIATE_TEST_SUITE_P(Types, MicroVxStreamTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

using MicroVxRecordingTest = MicroVxStreamTest;

TEST_F(MicroVxRecordingTest, TheDisplayWorkersPictureIsRecordedAsAReadableMovie)
{
    SKIP_WITHOUT_FFMPEG();
    OpenModel(0x0180);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 640, 480, nullptr, 0), 0);
    testsupport::TempDir folder;
    const std::wstring movie = folder.WidePath("microscope.avi");
    ASSERT_EQ(QM_CaptureToAvi(camera, 1, movie.c_str()), 0);
    ASSERT_TRUE(Stream(4));
    ASSERT_EQ(QM_CaptureToAvi(camera, 0, nullptr), 0);
    ASSERT_EQ(QM_StopView(camera), 0);

    const std::string path = (folder.Path() / "microscope.avi").string();
    auto stream = testsupport::ProbeVideoStream(path);
    EXPECT_EQ(stream["width"], "640");
    EXPECT_EQ(stream["height"], "480");
    const std::vector<std::string> frames = testsupport::DecodeFrames(path, 640, 480);
    ASSERT_FALSE(frames.empty());
    // The chart's colour patches survive the conversion: some pixel is clearly coloured.
    const std::string& decoded = frames.back();
    bool coloured = false;
    for (size_t i = 0; i + 2 < decoded.size() && !coloured; i += 3) {
        const int b = static_cast<BYTE>(decoded[i]);
        const int r = static_cast<BYTE>(decoded[i + 2]);
        coloured = std::abs(r - b) > 60;
    }
    EXPECT_TRUE(coloured) << "the YUV frames were converted into colour";
}

} // namespace
} // namespace pixlynx::library::test
