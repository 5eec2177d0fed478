// The USB3 microscope cameras through the exports on their simulated cameras: each type opens as
// its model, takes a raw frame and streams its live view; the display worker's picture recorded
// as a movie that ffprobe reads; the camera's auto exposure and one-push balance reaching their
// callbacks through the status words.
#include "FpgaStreamFixture.h"

#include "models/CMicroVX1200C.h"
#include "models/CMicroVX300C.h"
#include "models/CMicroVX600C.h"
#include "protocol/ByteOrder.h"
#include "protocol/MicroVxBlocks.h"
#include "usbsim/CameraModel.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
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

using MicroVxFrameRequestTest = MicroVxStreamTest;

// A frame request while the view runs looks 200 times, 5 ms apart on the device's sleep, for a
// new frame and then hands over the last picture anyway; once a frame came it takes that one.
TEST_F(MicroVxFrameRequestTest, TheViewsFrameIsHandedOverAfterTheWaitWhateverCame)
{
    OpenModel(0x0180);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 640, 480, nullptr, 0), 0);
    ASSERT_TRUE(NextFrame());
    std::vector<BYTE> rgb(640u * 480u * 3u);
    ASSERT_EQ(QM_GetRgbFrame(camera, nullptr, rgb.data(), 0), 0) << "the frame that came";
    std::atomic<int> looks{0};
    pixlynx::device::SetSleepForTesting(
        [&](DWORD milliseconds) { looks += milliseconds == 5 ? 1 : 0; });
    std::vector<BYTE> again(rgb.size());
    EXPECT_EQ(QM_GetRgbFrame(camera, nullptr, again.data(), 0), 0);
    EXPECT_EQ(looks.load(), 200);
    EXPECT_EQ(again, rgb) << "no new frame: the last picture";
    RunShortSleeps();
}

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

// The values of the AE or AWB callback, in order.
struct AdjustLog {
    static int CALLBACK OnDone(int first, int second, void* context)
    {
        auto* self = static_cast<AdjustLog*>(context);
        std::lock_guard guard(self->lock);
        self->calls.emplace_back(first, second);
        return 0;
    }
    std::vector<std::pair<int, int>> Calls()
    {
        std::lock_guard guard(lock);
        return calls;
    }
    std::mutex lock;
    std::vector<std::pair<int, int>> calls;
};

class MicroVxAdjustTest : public MicroVxStreamTest {
protected:
    void SetUp() override
    {
        MicroVxStreamTest::SetUp();
        OpenProduct(0x0180);
        ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 640, 480, nullptr, 0), 0);
        ASSERT_TRUE(Stream(2));
        NewCommands();
    }
    // The parameter blocks sent since the last look.
    std::vector<protocol::MicroVxParams> SentParams()
    {
        std::vector<protocol::MicroVxParams> blocks;
        for (const LoggedBlock& logged : NewCommands()) {
            if (auto params = protocol::DecodeMicroVxParams(
                    std::span<const uint8_t>(logged.data(), protocol::BLOCK_SIZE))) {
                blocks.push_back(*params);
            }
        }
        return blocks;
    }
    // Streams frames one at a time until the log has a call; the frames it took, or -1.
    int FramesUntilCalled(AdjustLog& log, int limit)
    {
        for (int frames = 1; frames <= limit; ++frames) {
            if (!NextFrame()) {
                return -1;
            }
            if (!log.Calls().empty()) {
                return frames;
            }
        }
        return -1;
    }
};

// The camera's own exposure, reported in the last status word, reaches the AE callback with the
// global gain (entry 8).
TEST_F(MicroVxAdjustTest, TheCamerasExposureReachesTheAeCallback)
{
    AdjustLog ae;
    ASSERT_EQ(QM_SetDoAE(camera, 1, 0, AdjustLog::OnDone, &ae), 0);
    const auto sent = SentParams();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[protocol::kMvxAutoExposure], (180 << 8) | 1);
    ASSERT_GT(FramesUntilCalled(ae, 10), 0);
    const std::vector<uint8_t> frame = usbsim::ModelOf(*sim)->RenderFrame(0);
    const uint32_t reported = protocol::GetU32(frame.data(), frame.size() - 4);
    ASSERT_NE(reported, 100u) << "the camera's own exposure, not the one sent";
    EXPECT_EQ(ae.Calls().front(), (std::pair<int, int>{static_cast<int>(reported), 0}));
}

// A one-push request goes out whatever the flag says. With the balance on, the callback waits
// while the camera reports bit 31 (three frames), then for five finished frames, and gets the
// camera's red and blue; with it off no callback comes.
TEST_F(MicroVxAdjustTest, OnePushBalanceReportsOnlyAfterTheCameraFinished)
{
    for (const int on : {0, 1}) {
        SCOPED_TRACE(on);
        AdjustLog awb;
        ASSERT_EQ(QM_SetDoAWB(camera, on, 0, AdjustLog::OnDone, &awb), 0);
        const auto sent = SentParams();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.back()[protocol::kMvxOnePushBalance], 1);
        if (on == 0) {
            EXPECT_EQ(FramesUntilCalled(awb, 10), -1) << "no callback without the balance on";
            continue;
        }
        EXPECT_EQ(FramesUntilCalled(awb, 12), 3 + 5);
        EXPECT_EQ(awb.Calls().front(), (std::pair<int, int>{160, 183}));
        // The next block carries the result and no new request.
        ASSERT_EQ(QM_SetContrastValue(camera, 30), 0);
        const auto after = SentParams();
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.back()[protocol::kMvxRed], 160);
        EXPECT_EQ(after.back()[protocol::kMvxBlue], 183);
        EXPECT_EQ(after.back()[protocol::kMvxOnePushBalance], 0);
    }
}

// The host's thread sets the block's entries while the capture thread reads the status words and
// writes the camera's exposure into the block (auto exposure on): each setter's last value is in
// the last block sent, beside the reported exposure.
TEST_F(MicroVxAdjustTest, SettersDuringStreamingKeepTheBlockWhole)
{
    AdjustLog ae;
    ASSERT_EQ(QM_SetDoAE(camera, 1, 0, AdjustLog::OnDone, &ae), 0);
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; !done.load() || i < 50; ++i) {
            QM_SetContrastValue(camera, 20 + i % 10);
            QM_SetSaturation(camera, 30 + i % 10);
            QM_SetGainR(camera, 100 + i % 10);
            QM_SetAELight(camera, 150 + i % 10);
            std::this_thread::yield();
        }
        QM_SetContrastValue(camera, 41);
        QM_SetSaturation(camera, 42);
        QM_SetGainR(camera, 143);
    });
    EXPECT_TRUE(Stream(8));
    done = true;
    host.join();
    ASSERT_TRUE(Stream(1));
    ASSERT_EQ(QM_SetGainB(camera, 144), 0);
    const auto sent = SentParams();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[protocol::kMvxContrast], 41);
    EXPECT_EQ(sent.back()[protocol::kMvxSaturation], 42);
    EXPECT_EQ(sent.back()[protocol::kMvxRed], 143);
    EXPECT_EQ(sent.back()[protocol::kMvxBlue], 144);
    EXPECT_FALSE(ae.Calls().empty());
    EXPECT_EQ(sent.back()[protocol::kMvxExposureLow], ae.Calls().back().first)
        << "the reported exposure is in the block";
}

} // namespace
} // namespace pixlynx::library::test
