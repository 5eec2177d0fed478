// Live video through the exports, from a simulated camera on the loopback interface: frames
// reach the frame callback as the camera sent them, the window's backing image and a movie;
// a trigger burst is served by at most 51 workers; InitCamera stops at its first failure.
#include "FrameCollector.h"
#include "LiveWindow.h"
#include "NetlynxFixture.h"

#include "FrameBuffer.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"
#include "user/WindowImage.h"
#include "win32/window.h"

#include <QImage>

#include <sys/socket.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace netlynx::testing {
namespace {

using namespace std::chrono_literals;
using camsim::WaitUntil;

// Runs live video through the QMGE exports against a simulated camera and recognises frames by
// their pixels, since the camera draws a pattern that moves with the frame number. A test starts
// the camera, opens it, registers its callbacks, starts the stream and then waits on a
// FrameCollector, because the callbacks run on other threads. With an interval of 10 ms the camera
// sends by itself; with 0 it sends when the test calls EmitFrame, which makes counts exact. The
// last test works on InitCamera itself and checks what a failed start leaves behind.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

camsim::CamSimProfile Profile(uint32_t intervalMs)
{
    camsim::CamSimProfile profile;
    profile.sensorWidth = kWidth;
    profile.sensorHeight = kHeight;
    profile.frameIntervalMs = intervalMs;
    return profile;
}

class CameraLiveTest : public NetlynxFixture {
protected:
    // An injected allocation failure outlasts the test that set it, so it is switched off first.
    // The stream is stopped before the camera is closed, and both before the fixture's own
    // TearDown. The results aren't checked, because a test may have done these steps already.
    void TearDown() override
    {
        FailFrameAllocation(-1);
        QMGE_LiveStop(0);
        QMGE_UnInitCamera(0);
        NetlynxFixture::TearDown();
    }

    // A fixture member, not a local of the test body: an ASSERT can leave the body while the
    // stream still runs, and the callback's target has to exist until TearDown has stopped it.
    FrameCollector frames;
    // Outlives the camera, whose trigger workers may still be returning from its callback when
    // a test body ends.
    FrameCollector triggered;
};

TEST_F(CameraLiveTest, LiveFramesReachTheCallbackAsTheCameraSentThem)
{
    StartCameras(1, Profile(10));
    OpenCamera(0);
    ASSERT_EQ(QMGE_SetFrameCallBack(0, &FrameCollector::Receive, &frames), kOk);
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    ASSERT_TRUE(frames.WaitFor(3)) << frames.Count();
    GigEFrameInfo info{};
    const std::vector<unsigned char> raw = frames.Last(&info);
    EXPECT_EQ(info.width, kWidth);
    EXPECT_EQ(info.height, kHeight);
    EXPECT_EQ(info.bitsPerPixel, 8);
    // PatternFrameOf gives the number of the frame whose pattern the pixels hold, and a negative
    // value if they match none, so this checks the whole image at once.
    EXPECT_GE(PatternFrameOf(raw, kWidth, kHeight), 0) << "the raw frame, bottom-up";

    // Colour: 24 bits from the demosaic, and a copy for the host.
    ASSERT_EQ(QMGE_SetColorMode(0, 0), kOk);
    // Two more frames are awaited because one that was already on its way when the mode changed
    // may still arrive with 8 bits.
    const int seen = frames.Count();
    ASSERT_TRUE(frames.WaitFor(seen + 2));
    frames.Last(&info);
    EXPECT_EQ(info.bitsPerPixel, 24);
    std::vector<BYTE> copy(static_cast<size_t>(kWidth) * kHeight * 3);
    EXPECT_EQ(QMGE_GetFrame(0, copy.data()), kOk);
    EXPECT_EQ(QMGE_GetFrame(0, nullptr), kNullPointer);
    // Just the status is checked here; the measured rate depends on the machine's load.
    float fps = -1.0f;
    EXPECT_EQ(QMGE_GetNICFrameRate(0, &fps), kOk);
    EXPECT_EQ(QMGE_GetCameraFrameRate(0, nullptr), kNullPointer);
    EXPECT_EQ(QMGE_LiveStop(0), kOk);
    EXPECT_FALSE(Camera(0)->Streaming());
}

TEST_F(CameraLiveTest, TheFrameCallbackMayTakeACopyOfTheFrame)
{
    StartCameras(1, Profile(10));
    OpenCamera(0);
    std::atomic<int> copies{0};
    // The copy is requested from inside the callback, on the thread that delivers the frame. A
    // lock held by the library across the callback and needed by GetFrameNow would stop the stream
    // here, and the wait for three frames would fail.
    frames.OnFrame([&](unsigned char*, const GigEFrameInfo& info) {
        std::vector<BYTE> copy(static_cast<size_t>(info.width) * info.height);
        copies += QMGE_GetFrameNow(0, copy.data()) == kOk ? 1 : 0;
    });
    ASSERT_EQ(QMGE_SetFrameCallBack(0, &FrameCollector::Receive, &frames), kOk);
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    ASSERT_TRUE(frames.WaitFor(3));
    // The hook refers to the local counter, so the stream has to stop before the test body ends.
    EXPECT_EQ(QMGE_LiveStop(0), kOk);
    EXPECT_GE(copies, 3);
}

TEST_F(CameraLiveTest, ASecondGetFrameWaitsForANewFrameAndGivesUp)
{
    StartCameras(1, Profile(0));
    OpenCamera(0);
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    std::vector<BYTE> copy(static_cast<size_t>(kWidth) * kHeight);
    // The camera sends only when told; one frame can be taken once.
    ASSERT_TRUE(WaitUntil([&] { return cameras[0]->EmitFrame(false); }, 2000ms));
    EXPECT_EQ(QMGE_GetFrame(0, copy.data()), kOk);
    EXPECT_GE(PatternFrameOf(std::vector<unsigned char>(copy.begin(), copy.end()), kWidth, kHeight),
              0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QMGE_GetFrame(0, copy.data()), kFailed);
    // The failure must come after a wait for a new frame and not at once; 450 ms is the least that
    // counts as having waited.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 450ms);
    // GetFrameNow doesn't wait for a new frame, so it still delivers the one that GetFrame has
    // already taken.
    EXPECT_EQ(QMGE_GetFrameNow(0, copy.data()), kOk);
}

TEST_F(CameraLiveTest, FrozenFramesKeepComingAsTheLastOne)
{
    StartCameras(1, Profile(10));
    OpenCamera(0);
    ASSERT_EQ(QMGE_SetFrameCallBack(0, &FrameCollector::Receive, &frames), kOk);
    EXPECT_EQ(QMGE_SetFreezeMode(0, 1), kOk); // not streaming: ignored
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    ASSERT_TRUE(frames.WaitFor(2));
    ASSERT_EQ(QMGE_SetFreezeMode(0, 1), kOk);
    // One more frame is let through before the number is read, since a frame already being
    // processed may have passed the freeze.
    ASSERT_TRUE(frames.WaitFor(frames.Count() + 1));
    const int frozen = PatternFrameOf(frames.Last(), kWidth, kHeight);
    // Callbacks go on at the camera's pace while frozen; what stands still is the image. Three
    // further calls must show the same frame number.
    ASSERT_TRUE(frames.WaitFor(frames.Count() + 3));
    EXPECT_EQ(PatternFrameOf(frames.Last(), kWidth, kHeight), frozen);
    ASSERT_EQ(QMGE_SetFreezeMode(0, 0), kOk);
    ASSERT_TRUE(frames.WaitFor(frames.Count() + 3));
    EXPECT_NE(PatternFrameOf(frames.Last(), kWidth, kHeight), frozen);
}

// Follows a frame to the screen: the callback changes the image in place, and the window must show
// both the camera's pattern and that change. It polls the window's image, because display happens
// some time after the callback.
TEST_F(CameraLiveTest, TheWindowsBackingImageShowsTheLiveFrame)
{
    HWND window = MakeLiveWindow(kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    StartCameras(1, Profile(10));
    OpenCamera(0, window);
    ASSERT_EQ(QMGE_SetVideoWindowPos(0, 0, 0, kWidth, kHeight), kOk);
    ASSERT_EQ(QMGE_SetFrameCallBack(0, &FrameCollector::Receive, &frames), kOk);
    // The callback draws into the frame before it is displayed: a white bottom row.
    frames.OnFrame([](unsigned char* image, const GigEFrameInfo& info) {
        // The image is stored bottom-up with 8 bits per pixel, so its first 320 bytes are the
        // bottom row of the picture.
        std::memset(image, 255, static_cast<size_t>(info.width));
    });
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    ASSERT_TRUE(frames.WaitFor(3));
    // The window shows raw row 0 at the top: (x, y) holds x + 3y + 7 x frame in all three
    // channels; the bottom row is what the callback drew.
    const auto showsTheFrame = [](const QImage& image) {
        // The frame on display isn't known, so its share of the value is read from the corner
        // pixel. From there (17, 3) must be 26 higher and (319, 100) higher by 619, which is 107
        // modulo 256.
        const int base = qRed(image.pixel(0, 0));
        for (const auto& [x, y] :
             {std::pair{0, 0}, {17, 3}, {kWidth - 1, 100}, {40, kHeight - 2}}) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != (base + x + 3 * y) % 256 || qGreen(pixel) != qRed(pixel) ||
                qBlue(pixel) != qRed(pixel)) {
                return false;
            }
        }
        const QRgb drawn = image.pixel(5, kHeight - 1);
        return qRed(drawn) == 255 && qGreen(drawn) == 255 && qBlue(drawn) == 255;
    };
    const bool shown = WaitUntil(
        [&] {
            // Before the first paint the image can be null or too small; the size is checked first
            // so that the pixel reads stay inside it.
            const QImage image = platform::user::CaptureWindowImage(window);
            return !image.isNull() && image.width() >= kWidth && image.height() >= kHeight &&
                   showsTheFrame(image);
        },
        5000ms);
    EXPECT_TRUE(shown);
    // The camera draws into the window, so it is stopped and closed before the window is
    // destroyed. TearDown repeats both calls without harm.
    QMGE_LiveStop(0);
    QMGE_UnInitCamera(0);
    DestroyWindow(window);
}

TEST_F(CameraLiveTest, AMovieRecordsTheLiveFramesAndGoesOnInNumberedParts)
{
    if (!testsupport::HaveProgram("ffprobe")) {
        GTEST_SKIP() << "ffprobe is missing (Debian package ffmpeg)";
    }
    testsupport::TempDir folder;
    StartCameras(1, Profile(10));
    OpenCamera(0);
    // The camera isn't streaming yet either, but the pixel depth is judged first. With colour
    // switched on, the same call gets as far as the check for streaming.
    EXPECT_EQ(QMGE_CaptureStart(0, folder.WidePath("live.avi").c_str()), kNotSupported)
        << "8-bit frames are not recorded";
    ASSERT_EQ(QMGE_SetColorMode(0, 0), kOk);
    EXPECT_EQ(QMGE_CaptureStart(0, folder.WidePath("live.avi").c_str()), kNotStreaming);
    ASSERT_EQ(QMGE_SetFrameCallBack(0, &FrameCollector::Receive, &frames), kOk);
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    // A part holds a few frames before the movie goes on in the next file.
    Camera(0)->SetSplitBytesForTesting(4 * kWidth * kHeight * 3);
    ASSERT_EQ(QMGE_CaptureStart(0, folder.WidePath("live.avi").c_str()), kOk);
    const std::filesystem::path second = folder.Path() / "live(2).avi";
    // When live(2).avi appears, live.avi and live(1).avi have been filled and left behind. It is
    // the third file, as the first one carries no number.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(second); }, 10000ms));
    // Recording is stopped before the files are probed, so that the last part is closed as well.
    ASSERT_EQ(QMGE_CaptureStop(0), kOk);
    for (const char* name : {"live.avi", "live(1).avi", "live(2).avi"}) {
        const std::string path = (folder.Path() / name).string();
        const auto stream = testsupport::ProbeVideoStream(path);
        // The later lookups throw on a missing key, so an empty result has to end the test here.
        ASSERT_FALSE(stream.empty()) << name;
        EXPECT_EQ(stream.at("width"), std::to_string(kWidth)) << name;
        EXPECT_EQ(stream.at("height"), std::to_string(kHeight)) << name;
        EXPECT_FALSE(testsupport::PacketTimes(path).empty()) << name;
    }
    // Stopping twice is accepted while the stream runs; once it has stopped, the same call reports
    // that instead.
    EXPECT_EQ(QMGE_CaptureStop(0), kOk);
    QMGE_LiveStop(0);
    EXPECT_EQ(QMGE_CaptureStop(0), kNotStreaming);
}

// A trigger callback that holds every worker until the test lets them go.
struct Gate {
    // Counts the worker in, keeps the highest number seen at one time, and then waits until Open
    // is called. The depth is stored before the wait, while the frame's description is certainly
    // valid.
    static void CALLBACK Hold(const unsigned char*, const GigEFrameInfo* info, void* user)
    {
        auto* gate = static_cast<Gate*>(user);
        const int now = ++gate->inside;
        int seen = gate->most.load();
        // Raises the maximum without a lock. A failed exchange reloads seen: with now = 5 and seen
        // = 3, if another worker stores 6 first, seen becomes 6 and the loop ends without lowering
        // it.
        while (now > seen && !gate->most.compare_exchange_weak(seen, now)) {
        }
        gate->bits = info->bitsPerPixel;
        std::unique_lock lock(gate->lock);
        gate->opened.wait(lock, [&] { return gate->open; });
        --gate->inside;
        ++gate->done;
    }

    // The flag changes under the lock, so a worker that has just found it false can't miss the
    // notification before it sleeps. It stays set, and workers arriving later pass straight
    // through.
    void Open()
    {
        {
            std::lock_guard guard(lock);
            open = true;
        }
        opened.notify_all();
    }

    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::atomic<int> done{0};
    std::atomic<int> bits{0};
};

// The gate holds the workers, so they pile up until the limit takes effect. Of 80 triggered frames
// 51 get a worker; the other 29 aren't kept for later, as the final count of 51 shows, although
// the live callback receives them all.
TEST_F(CameraLiveTest, ATriggerBurstNeverRunsMoreThan51Workers)
{
    StartCameras(1, Profile(0));
    OpenCamera(0);
    Gate gate;
    ASSERT_EQ(QMGE_SetTriggerState(0, 1, &Gate::Hold, &gate), kOk);
    ASSERT_EQ(QMGE_SetFrameCallBack(0, &FrameCollector::Receive, &frames), kOk);
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    ASSERT_TRUE(WaitUntil([&] { return cameras[0]->EmitFrame(true); }, 2000ms));
    for (int i = 1; i < 80; ++i) {
        cameras[0]->EmitFrame(true);
        // Waiting until the live callback has seen a frame before sending the next keeps the burst
        // from outrunning the receiver, so the count of 80 is exact.
        frames.WaitFor(i + 1, 2000ms);
    }
    ASSERT_TRUE(frames.WaitFor(80)) << "every triggered frame also takes the live path";
    ASSERT_TRUE(WaitUntil([&] { return gate.inside == 51; }, 5000ms)) << gate.inside;
    int inFlight = 0;
    // In spite of its name, the call writes the number of trigger workers now running to its last
    // argument.
    ASSERT_EQ(QMGE_SetLostFrameCount(0, 0, &inFlight), kOk);
    EXPECT_EQ(inFlight, 51);
    // Unmarked frames never reach the trigger path.
    cameras[0]->EmitFrame(false);
    ASSERT_TRUE(frames.WaitFor(81));
    EXPECT_EQ(gate.most, 51);
    gate.Open();
    // The gate is a local of this test, so the workers must have left its callback before the body
    // ends.
    ASSERT_TRUE(WaitUntil([&] { return Camera(0)->TriggerWorkers() == 0; }, 5000ms));
    EXPECT_EQ(gate.done, 51);
    EXPECT_EQ(gate.bits, 8);
    EXPECT_EQ(QMGE_SetLostFrameCount(0, 0, nullptr), kNullPointer);
}

TEST_F(CameraLiveTest, ATriggerWorkerWithoutScratchDropsItsFrame)
{
    StartCameras(1, Profile(0));
    OpenCamera(0);
    ASSERT_EQ(QMGE_SetTriggerState(0, 1, &FrameCollector::Receive, &triggered), kOk);
    ASSERT_EQ(QMGE_SetFrameCallBack(0, &FrameCollector::Receive, &frames), kOk);
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    // The worker's scratch is the only frame buffer allocated while the camera streams.
    FailFrameAllocation(0);
    ASSERT_TRUE(WaitUntil([&] { return cameras[0]->EmitFrame(true); }, 2000ms));
    ASSERT_TRUE(frames.WaitFor(1));
    // The worker has to be finished before the zero count below means that its frame was dropped
    // and not merely late.
    ASSERT_TRUE(WaitUntil([&] { return Camera(0)->TriggerWorkers() == 0; }, 2000ms));
    EXPECT_EQ(triggered.Count(), 0);
    // The failure applies to one allocation, so the second trigger succeeds without a reset. Its
    // pattern number is 1 because the camera counts frames from 0, and the dropped one was frame
    // 0.
    cameras[0]->EmitFrame(true);
    EXPECT_TRUE(triggered.WaitFor(1));
    EXPECT_EQ(PatternFrameOf(triggered.Last(), kWidth, kHeight), 1);
}

// The control channel privilege taken by another host: a GVCP socket of the test's own.
void TakeControlElsewhere(uint32_t camera)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port.
    bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local));
    const uint8_t take[16] = {0x42, 0x01, 0x00, 0x82, 0x00, 0x08, 0x00, 0x01,
                              0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x02};
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = camera;
    remote.sin_port = htons(3956);
    sendto(fd, take, sizeof(take), 0, reinterpret_cast<const sockaddr*>(&remote), sizeof(remote));
    uint8_t answer[64];
    // Waiting for the answer means the camera has handled the request when the function returns.
    // Closing a UDP socket sends nothing, so the camera isn't told that this host has gone.
    recv(fd, answer, sizeof(answer), 0);
    close(fd);
}

TEST_F(CameraLiveTest, InitCameraStopsAtTheFirstFailureAndTakesNoFrames)
{
    StartCameras(1, Profile(10));
    ASSERT_EQ(QMGE_Initialize(), kOk);
    camsim::CamSimModel& model = cameras[0]->Model();
    // Each of the seven buffers of the frame path failing in turn.
    for (int failing = 0; failing < 7; ++failing) {
        // The log is cleared in each round, so a write found below belongs to this attempt.
        model.ClearAccessLog();
        FailFrameAllocation(failing);
        EXPECT_EQ(QMGE_InitCamera(0, nullptr), kNoMemory) << failing;
        EXPECT_FALSE(Camera(0)->DispatchReady());
        EXPECT_TRUE(Writes(model).empty()) << "control is not taken after a failed allocation";
        EXPECT_EQ(QMGE_LiveStart(0), kNoControl);
        // Closing must work after a failed start too, and it leaves the camera ready for the next
        // round's attempt.
        EXPECT_EQ(QMGE_UnInitCamera(0), kOk);
    }
    FailFrameAllocation(-1);

    // A camera that another host controls is left alone.
    TakeControlElsewhere(model.Ip());
    // Makes sure that the takeover worked; otherwise the failure expected below would prove
    // nothing.
    ASSERT_NE(model.Peek(0x0A00), 0u);
    // Removes the other host's own write from the log, so that what is left to count comes from
    // the library.
    model.ClearAccessLog();
    EXPECT_EQ(QMGE_InitCamera(0, nullptr), kFailed);
    EXPECT_FALSE(Camera(0)->DispatchReady());
    EXPECT_TRUE(Writes(model).empty());
    EXPECT_EQ(QMGE_LiveStart(0), kNoControl);
    QMGE_UnInitCamera(0);
}

} // namespace
} // namespace netlynx::testing
