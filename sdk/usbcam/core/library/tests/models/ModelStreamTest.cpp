// The settings-record, YUV and 500P cameras through the exports on their simulated cameras: each
// opens as its model, takes a raw frame on request and streams its live view.
#include "LibraryFixture.h"

#include "CameraTable.h"

#include "device/DeviceHooks.h"
#include "models/Rgb565.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace pixlynx::library::test {
namespace {

using namespace std::chrono_literals;

// One row per camera. The row's name becomes part of the test's name, so two rows must still
// differ once their punctuation is replaced.
struct StreamCase {
    const char* name;
    uint16_t productId;
    int deviceType;
    // Sizes the raw buffer: at 2 bytes a 640 x 480 frame needs 614400 bytes, at 1 byte half of
    // that.
    int bytesPerPixel; // of the raw frame
};

// The two 36-series products report the same device type 10, so the type alone does not tell
// colour from monochrome.
const StreamCase kCases[] = {
    {"500P", 0x0080, 8, 1},
    {"36-series colour", 0x00A0, 10, 1},
    {"36-series monochrome", 0x00A1, 10, 1},
    {"RGB565", 0x00E0, 14, 2},
    {"YUV", 0x00F0, 15, 2},
};

// Counts live frames under a lock. The library's callback raises the count and the test thread
// sleeps until it has passed a value read earlier.
class FrameWaiter {
public:
    static int CALLBACK OnFrame(BYTE* /*frame*/, int /*zero*/, void* context)
    {
        auto* self = static_cast<FrameWaiter*>(context);
        std::lock_guard lock(self->m_lock);
        ++self->m_frames;
        self->m_changed.notify_all();
        return 0;
    }
    // Take the count before the frame is released. The predicate then also holds for a frame that
    // arrived before the wait began; a count read too late would wait the full 20 seconds and
    // return false.
    bool WaitForMore(int before)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 20s, [&] { return m_frames > before; });
    }
    int Frames()
    {
        std::lock_guard lock(m_lock);
        return m_frames;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_frames = 0;
};

class ModelStreamTest : public LibraryFixture, public ::testing::WithParamInterface<StreamCase> {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The frame polls (5 ms) run for real so a frame on its way is not given up on.
        pixlynx::device::SetSleepForTesting([](DWORD milliseconds) {
            // A 5 ms poll really sleeps, while a wait of more than 10 ms returns at once and keeps
            // the test short.
            if (milliseconds <= 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            }
        });
    }
};

TEST_P(ModelStreamTest, OpensTakesARawFrameAndStreams)
{
    const StreamCase& c = GetParam();
    auto sim = Plug(Config(protocol::kMakerVendorId, c.productId));
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    int type = 0;
    ASSERT_EQ(QM_GetDeviceType(camera, &type), 0);
    EXPECT_EQ(type, c.deviceType);

    CapInfo info = Vga();
    // The record only sizes the buffer here and is not sent to the camera.
    if (c.deviceType == 10) {
        info.Width = 640;
        info.Height = 480;
    }
    // The width is widened first, so the product is computed in size_t. The export gets no buffer
    // length, so the whole frame has to fit.
    std::vector<BYTE> raw(size_t{info.Width} * info.Height * c.bytesPerPixel);
    BYTE* buffer = raw.data();
    // The request blocks this thread, so its frame is released beforehand.
    sim->AllowFrames(1);
    ASSERT_EQ(QM_GetRawFrame(camera, &buffer), 0);
    EXPECT_NE(std::count(raw.begin(), raw.end(), BYTE{0}), static_cast<long>(raw.size()))
        << "the frame carries the chart";

    // The waiter is registered before the view starts, so the first live frame is counted too.
    FrameWaiter waiter;
    ASSERT_EQ(QM_SetFrameCallBack(camera, FrameWaiter::OnFrame, &waiter), 0);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 640, 480, nullptr, 0), 0);
    for (int i = 0; i < 3; ++i) {
        const int before = waiter.Frames();
        sim->AllowFrames(1);
        ASSERT_TRUE(waiter.WaitForMore(before)) << "live frame " << i;
    }
    EXPECT_EQ(QM_StopView(camera), 0);
}

using Rgb565RecordingTest = ModelStreamTest;

// The alias gives this test a suite of its own outside the table, so it has no parameter and must
// not call GetParam.
TEST_F(Rgb565RecordingTest, TheDisplayWorkersPictureIsRecordedAsAReadableMovie)
{
    SKIP_WITHOUT_FFMPEG();
    auto sim = Plug(Config(protocol::kMakerVendorId, 0x00E0));
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    FrameWaiter waiter;
    ASSERT_EQ(QM_SetFrameCallBack(camera, FrameWaiter::OnFrame, &waiter), 0);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 640, 480, nullptr, 0), 0);
    // The camera's finished pixels, as every frame carries them (the chart does not move).
    const std::vector<uint8_t> pixels = usbsim::ModelOf(*sim)->RenderFrame(0);
    ASSERT_EQ(pixels.size(), 640u * 480u * 2u);
    std::vector<BYTE> expected(640u * 480u * 3u);
    // 614400 bytes become 921600. The library's own converter makes the expected picture, so the
    // test shows that the recording uses this conversion, not that the conversion itself is right.
    ASSERT_TRUE(models::Rgb565ToBgr(pixels.data(), pixels.size(), 640, 480, expected.data(),
                                    expected.size()));
    testsupport::TempDir folder;
    const std::wstring movie = folder.WidePath("rgb565.avi");
    ASSERT_EQ(QM_CaptureToAvi(camera, 1, movie.c_str()), 0);
    for (int i = 0; i < 4; ++i) {
        const int before = waiter.Frames();
        sim->AllowFrames(1);
        ASSERT_TRUE(waiter.WaitForMore(before)) << "live frame " << i;
    }
    // Recording ends before the outside tools open the file.
    ASSERT_EQ(QM_CaptureToAvi(camera, 0, nullptr), 0);
    ASSERT_EQ(QM_StopView(camera), 0);

    const std::string path = (folder.Path() / "rgb565.avi").string();
    auto stream = testsupport::ProbeVideoStream(path);
    EXPECT_EQ(stream["width"], "640");
    EXPECT_EQ(stream["height"], "480");
    const std::vector<std::string> frames = testsupport::DecodeFrames(path, 640, 480);
    ASSERT_FALSE(frames.empty());
    // The movie shows the converted pixels (a bottom-up picture, decoded top row first): they
    // were converted, not demosaiced as Bayer samples.
    const std::string& decoded = frames.back();
    // The loop below indexes both buffers by the same size, so a mismatch has to end the test
    // here.
    ASSERT_EQ(decoded.size(), expected.size());
    size_t differing = 0;
    for (size_t y = 0; y < 480; ++y) {
        // Decoded row 0 is compared with stored row 479, which starts at byte 479 * 1920 = 919680.
        const BYTE* row = expected.data() + (479 - y) * 640 * 3;
        for (size_t i = 0; i < 640 * 3; ++i) {
            // The cast matters where char is signed: a decoded 0xFF would otherwise compare as -1
            // with 255. Counting gives one failure instead of one per byte.
            differing += static_cast<BYTE>(decoded[y * 640 * 3 + i]) != row[i] ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelStreamTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // "36-series colour" becomes "36_series_colour". The cast keeps
                                 // negative char values out of isalnum.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

} // namespace
} // namespace pixlynx::library::test
