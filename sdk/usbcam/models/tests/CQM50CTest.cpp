// The camera that halves a double-size window (type 21) over a simulated camera of its type: the
// doubled window and the halved geometry, blanking and band limits, the refused EEPROM, the
// conversion paths by height, the band calibration and its file, the grab worker's frame
// lengths and its end while the camera is lost, live frames fetched from the host's thread, and
// the crop window over the halved picture in every flip mode.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"
#include "PythonCheck.h"
#include "testsupport/TempDir.h"

#include "models/CQM50C.h"
#include "models/ModelFactory.h"
#include "pipeline/BayerInterpolation.h"
#include "protocol/DeviceTypes.h"
#include "protocol/SettingsImage.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <thread>

namespace pixlynx::device::test {
namespace {

using models::test::Frame;

class Test50C : public CQM50C {
public:
    using CQM50C::m_CaptureWorker;
    using CQM50C::m_nColorMode;
    using CQM50C::m_nFlipMode;
    using CQM50C::m_nHBlank;
    using CQM50C::m_nMaxHeight;
    using CQM50C::m_nMaxWidth;
};

usbsim::CameraConfig Config50C()
{
    usbsim::CameraConfig config;
    config.deviceType = protocol::kTypeQM50C;
    return config;
}

// Counts the frames at the frame callback and lets a test wait for them.
struct FrameWaiter {
    static int OnFrame(BYTE* /*frame*/, int /*zero*/, void* context)
    {
        auto* self = static_cast<FrameWaiter*>(context);
        std::lock_guard lock(self->lock);
        ++self->frames;
        self->changed.notify_all();
        return 0;
    }
    bool WaitFor(int count)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(5), [&] { return frames >= count; });
    }
    std::mutex lock;
    std::condition_variable changed;
    int frames = 0;
};

class CQM50CTest : public DeviceFixture {
protected:
    void OpenModel(CapInfo info = Record(640, 480))
    {
        camera = Plug(Config50C());
        int result = -100;
        device = Open<Test50C>(protocol::kTypeQM50C, 1, info, &result);
        ASSERT_EQ(result, kOk);
    }
    void TearDown() override
    {
        device.reset();
        DeviceFixture::TearDown();
    }
    protocol::SettingsImage LastSettings()
    {
        auto blocks = NewBlocks(camera);
        EXPECT_FALSE(blocks.empty());
        return blocks.empty() ? protocol::SettingsImage{}
                              : protocol::GetSettingsImage(blocks.back());
    }
    int Apply(CapInfo info) { return device->SetCapInfo(device->GetDriverHandle(), &info); }

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<Test50C> device;
};

TEST_F(CQM50CTest, FactoryBuildsItAndItProgramsTwiceThePicture)
{
    camera = Plug(Config50C());
    std::unique_ptr<CBaseDevice> model = models::CreateDevice(protocol::kTypeQM50C, 0);
    ASSERT_NE(dynamic_cast<CQM50C*>(model.get()), nullptr);
    model->SetDeviceType(protocol::kTypeQM50C);
    CapInfo open = Record(640, 480);
    open.Control = CAPINFO_FLAG_DOUBLE_WINDOW | 0xC0;
    HANDLE handle = nullptr;
    int index = 1;
    ASSERT_EQ(model->Initialize(L"test", &index, &open, &handle), kOk);
    const protocol::SettingsImage sent = LastSettings();
    EXPECT_EQ(sent.width, 1280u);
    EXPECT_EQ(sent.height, 960u);
    // The sensor's own doubled read-out stays off; the caller's upper bits go through.
    EXPECT_EQ(sent.flags & CAPINFO_FLAG_DOUBLE_WINDOW, 0);
    EXPECT_EQ(sent.flags & 0xC0, 0xC0);
    EXPECT_EQ(usbsim::StateOf(*camera).width, 1280u);
    int width = 0;
    int height = 0;
    ASSERT_EQ(model->GetImageSize(&width, &height), kOk);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(model->GetOutputWidth(), 1280);
    model.reset();
}

TEST_F(CQM50CTest, WindowRoundingTurnedSizesAndWindowsPastTheSensor)
{
    OpenModel();
    struct Case {
        DWORD width, height;
        int code;
        int windowWidth, windowHeight;
    };
    // 2 x 645 = 1290 down to 1288; 2 x 301 = 602 stays even; 800 x 600 is the whole
    // 1600 x 1200 sensor (801 rounds down to it); 808 x 600 and 0 x 480 are refused and leave
    // the window.
    for (const Case& c :
         {Case{645, 301, kOk, 1288, 602}, Case{801, 600, kOk, 1600, 1200},
          Case{808, 600, kBadArgument, 1600, 1200}, Case{0, 480, kBadArgument, 1600, 1200}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(Apply(Record(c.width, c.height)), c.code);
        EXPECT_EQ(device->GetOutputWidth(), c.windowWidth);
        EXPECT_EQ(device->GetOutputHeight(), c.windowHeight);
    }
    ASSERT_EQ(Apply(Record(640, 480)), kOk);
    device->m_nFlipMode = 4;
    int width = 0;
    int height = 0;
    ASSERT_EQ(device->GetImageSize(&width, &height), kOk);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 640);
}

TEST_F(CQM50CTest, BlankingBandAndEepromLimits)
{
    OpenModel();
    for (auto [value, stored] : {std::pair{5000, 1200}, {-5, 100}, {300, 400}}) {
        ASSERT_EQ(device->SetHBlank(value), kOk);
        EXPECT_EQ(device->m_nHBlank, stored) << value;
    }
    struct Band {
        int top, bottom, code, first, end;
    };
    // Half the 1200-row sensor is 600.
    for (const Band& b : {Band{10, 10, kBadArgument, 0, 1200}, Band{0, 1, kOk, 0, 2},
                          Band{-1, 5, kBadArgument, 0, 2}, Band{5, 4, kBadArgument, 0, 2},
                          Band{100, 600, kOk, 200, 1200}, Band{0, 601, kBadArgument, 200, 1200}}) {
        SCOPED_TRACE(testing::Message() << b.top << ", " << b.bottom);
        EXPECT_EQ(device->SetLightAVGTopButton(b.top, b.bottom), b.code);
        EXPECT_EQ(device->BandTop(), b.first);
        EXPECT_EQ(device->BandBottom(), b.end);
    }
    BYTE data[64] = {};
    EXPECT_EQ(device->EEProm_Set_Test(data), kNotSupported);
    EXPECT_EQ(device->EEProm_Get_Test(data), kNotSupported);
    EXPECT_EQ(device->EEProm_Set(data), kNotSupported);
    EXPECT_EQ(device->EEProm_Get(data), kNotSupported);
    EXPECT_EQ(device->EEProm_SetByte(0, 1, data), kNotSupported);
    EXPECT_EQ(device->EEProm_GetByte(0, 1, data), kNotSupported);
}

TEST_F(CQM50CTest, HeightsNotMultipleOf8TakeTheFastDemosaic)
{
    const int w = 32;
    for (int h : {7, 10, 960}) {
        for (int mode : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "height " << h << " mode " << mode);
            Test50C fifty;
            models::test::Exposed<CQM500cfDevice> root;
            fifty.m_nColorMode = root.m_nColorMode = mode;
            const Frame raw = models::test::RandomBytes(static_cast<size_t>(w) * h, 5);
            Frame rawFifty = raw;
            Frame rawExpected = raw;
            Frame rgb(static_cast<size_t>(w) * (h + 2) * 3, 1);
            Frame expected(rgb.size(), 1);
            ASSERT_EQ(fifty.RawToRgb(w, h, rgb.data(), rawFifty.data(), 16, 0), kOk);
            if (h % 8 == 0) {
                ASSERT_EQ(root.RawToRgb(w, h, expected.data(), rawExpected.data(), 16, 0), kOk);
            } else if (mode == 3) {
                std::copy(raw.begin(), raw.end(), expected.begin());
            } else {
                pipeline::FastDemosaic(w, h, expected.data(), raw.data(),
                                       root.BayerStepTable().fastDemosaicRow);
            }
            EXPECT_EQ(rgb, expected);
        }
    }
}

// A 32 x 16 sensor: the table holds 18 x 32 x 3 entries, the file 1728 bytes. Cells of the band
// hold 100 (top left), 90, 50 (below) and 80 (below right): the target is
// ((6 x 50 + 3 x 100 + 80) / 10) x 64 = 4352.
class CQM50CCalibration : public ::testing::Test {
protected:
    static constexpr int kW = 32;
    static constexpr int kH = 16;
    static constexpr size_t kFileBytes = (kH + 2) * kW * 3;

    void SetUp() override
    {
        device.m_nMaxWidth = kW;
        device.m_nMaxHeight = kH;
        device.LightAvg().SetMaximumSize(kW, kH);
        device.LightAvg().SetDefaultFile(dir.WidePath("21_qm.lvf"));
        ASSERT_EQ(device.ResetLightAvgTable(), 0);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const bool even = y % 2 == 0;
                raw[y * kW + x] =
                    static_cast<BYTE>(even ? (x % 2 == 0 ? 100 : 90) : (x % 2 == 0 ? 50 : 80));
            }
        }
    }

    testsupport::TempDir dir;
    Test50C device;
    Frame raw = Frame(kW * kH);
};

TEST_F(CQM50CCalibration, TheBandGetsItsGainsAndTheFileIsReplacedWhole)
{
    ASSERT_EQ(device.SetLightAVGTopButton(2, 4), kOk); // frame rows 4 to 7
    raw[4 * kW + 3] = 0; // counts as 1; a top-right sample, outside the means
    device.CalibrateLightAvg(kW, kH, raw.data());
    EXPECT_FALSE(device.LightAvg().CalibrationRequested());
    const std::vector<SHORT> table = device.LightAvg().Snapshot();
    ASSERT_EQ(table.size(), kFileBytes);
    std::vector<SHORT> expected(table.size(), 64);
    for (int y = 4; y < 8; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int v = raw[y * kW + x];
            expected[y * kW + x] = static_cast<SHORT>(4352 / std::max(v, 1));
        }
    }
    EXPECT_EQ(table, expected);
    EXPECT_EQ(table[4 * kW + 3], 4352);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "21_qm.lvf.tmp"));

    // The file holds the table's first (16 + 2) x 32 x 3 bytes: its 864 little-endian entries.
    const auto file = pipelinetest::ReadShortsWithPython(dir.Path().string() + "/21_qm.lvf");
    if (!file) {
        GTEST_SKIP() << "no " << pipelinetest::kPython << ": the file is not read back";
    }
    EXPECT_EQ(file->bytes, kFileBytes);
    ASSERT_EQ(file->values.size(), kFileBytes / 2);
    for (size_t i = 0; i < kFileBytes / 2; ++i) {
        ASSERT_EQ(file->values[i], expected[i]) << "entry " << i;
    }
}

TEST_F(CQM50CCalibration, AnEmptyBandChangesNothingAndWritesNoFile)
{
    // The band of rows 14 and 15 lies below a frame of 12 rows.
    ASSERT_EQ(device.SetLightAVGTopButton(7, 8), kOk);
    device.CalibrateLightAvg(kW, 12, raw.data());
    EXPECT_FALSE(device.LightAvg().CalibrationRequested());
    EXPECT_EQ(device.LightAvg().Snapshot(), std::vector<SHORT>(kFileBytes, 64));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "21_qm.lvf"));
}

TEST_F(CQM50CTest, GrabWorkerTakesFramesOfTheSensorSizeAtTwoBytesOnly)
{
    Test50C fifty;
    fifty.m_nMaxWidth = 1600;
    fifty.m_nMaxHeight = 1200;
    const long long limit = 2LL * 1600 * 1200;
    for (auto [bytes, taken] :
         {std::pair{0LL, false}, {1LL, true}, {limit, true}, {limit + 1, false}}) {
        EXPECT_EQ(fifty.TakesFrameLength(bytes), taken) << bytes;
    }
}

TEST_F(CQM50CTest, GrabWorkerEndsOnTheStopRequestWhileTheCameraIsLost)
{
    OpenModel();
    FrameWaiter waiter;
    ASSERT_EQ(
        device->StartViewWithCallback(device->GetDriverHandle(), FrameWaiter::OnFrame, &waiter),
        kOk);
    camera->AllowFrames(1);
    ASSERT_TRUE(waiter.WaitFor(1));
    device->SetLost(TRUE);
    ASSERT_EQ(device->StopView(device->GetDriverHandle()), kOk);
    EXPECT_FALSE(device->m_CaptureWorker.HasThread());
    EXPECT_FALSE(device->IsCapturing());
    device->SetLost(FALSE);
}

// The grab worker converts and halves frames while the host's thread fetches them: the fetch
// copies the halved picture under the frame lock.
TEST_F(CQM50CTest, LiveFramesFetchedFromTheHostThreadAreHalved)
{
    OpenModel();
    FrameWaiter waiter;
    ASSERT_EQ(
        device->StartViewWithCallback(device->GetDriverHandle(), FrameWaiter::OnFrame, &waiter),
        kOk);
    std::atomic<bool> done{false};
    std::thread frames([&] {
        for (int n = 1; !done.load(); ++n) {
            camera->AllowFrames(1);
            if (!waiter.WaitFor(n)) {
                break;
            }
        }
    });
    Frame raw(640 * 480);
    BYTE* rawPointer = raw.data();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(device->GetFrame(device->GetDriverHandle(), &rawPointer, 1), kOk) << i;
    }
    done = true;
    frames.join();
    ASSERT_EQ(device->StopView(device->GetDriverHandle()), kOk);
    // The output holds the halved 640 x 480 picture of a lit chart.
    const BYTE* rgb = device->OutputRgb();
    long long sum = 0;
    for (size_t i = 0; i < 640 * 480 * 3; ++i) {
        sum += rgb[i];
    }
    EXPECT_GT(sum, 0);
    // Without the view the frame comes from the driver: the raw frame halved for the caller.
    // The request polls the driver every 5 ms while the stream it started brings the frame.
    SetSleepForTesting(
        [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    std::fill(raw.begin(), raw.end(), 0);
    camera->AllowFrames(1);
    ASSERT_EQ(device->GetFrame(device->GetDriverHandle(), &rawPointer, 0), kOk);
    EXPECT_NE(std::count(raw.begin(), raw.end(), 0), static_cast<long>(raw.size()));
}

// Copies each picture the frame callback gets (bytes long, set before the frame is allowed).
struct FrameCopier {
    static int OnFrame(BYTE* frame, int /*zero*/, void* context)
    {
        auto* self = static_cast<FrameCopier*>(context);
        std::lock_guard lock(self->lock);
        self->picture.assign(frame, frame + self->bytes);
        ++self->frames;
        self->changed.notify_all();
        return 0;
    }
    // The picture of the next frame of camera.
    Frame Next(platform::usb::SimCamera& camera, size_t pictureBytes)
    {
        std::unique_lock guard(lock);
        bytes = pictureBytes;
        const int wanted = frames + 1;
        guard.unlock();
        camera.AllowFrames(1);
        guard.lock();
        const bool came =
            changed.wait_for(guard, std::chrono::seconds(5), [&] { return frames >= wanted; });
        EXPECT_TRUE(came);
        return came ? picture : Frame{};
    }
    std::mutex lock;
    std::condition_variable changed;
    size_t bytes = 0;
    int frames = 0;
    Frame picture;
};

// The width x height pixels at column, row of a 24-bit picture pictureWidth wide.
Frame Window(const Frame& picture, int pictureWidth, int column, int row, int width, int height)
{
    Frame window;
    for (int y = row; y < row + height; ++y) {
        const auto from = picture.begin() + (static_cast<size_t>(y) * pictureWidth + column) * 3;
        window.insert(window.end(), from, from + static_cast<size_t>(width) * 3);
    }
    return window;
}

// The display step crops the halved picture it holds: a crop window of 10, 6, 40 x 24 frame
// pixels shows the 20 x 12 pixels at 5, 3 of the halved 64 x 48 picture, placed by the flip mode
// (column and memory row of the turned picture), and the callback gets exactly those pixels.
// The frame header bytes fall in a corner of the picture that no crop of the table reaches.
TEST_F(CQM50CTest, TheCropWindowCutsTheHalvedPictureInEveryFlipMode)
{
    // The window lies in the chart's grey steps, below the band of the moving sequence mark.
    CapInfo info = Record(64, 48);
    info.VOff = 500;
    OpenModel(info);
    FrameCopier copier;
    ASSERT_EQ(
        device->StartViewWithCallback(device->GetDriverHandle(), FrameCopier::OnFrame, &copier),
        kOk);
    ASSERT_EQ(device->SetMCResolution(10, 6, 40, 24), kOk);
    struct Case {
        int flip;
        int column;
        int row;
    };
    for (const Case c : {Case{0, 5, 3}, Case{1, 39, 3}, Case{2, 5, 33}, Case{3, 39, 33},
                         Case{4, 3, 39}, Case{5, 33, 5}}) {
        SCOPED_TRACE(testing::Message() << "flip mode " << c.flip);
        const bool turned = c.flip >= 4;
        const int pictureWidth = turned ? 48 : 64;
        const int cropWidth = turned ? 12 : 20;
        const int cropHeight = turned ? 20 : 12;
        ASSERT_EQ(device->SetParamFlip(c.flip), kOk);
        ASSERT_EQ(device->MCResolutionShow(0), kOk);
        const Frame whole = copier.Next(*camera, 64 * 48 * 3);
        ASSERT_EQ(whole.size(), 64u * 48 * 3);
        ASSERT_EQ(device->MCResolutionShow(1), kOk);
        int width = 0;
        int height = 0;
        ASSERT_EQ(device->GetImageSize(&width, &height), kOk);
        EXPECT_EQ(width, cropWidth);
        EXPECT_EQ(height, cropHeight);
        const Frame cropped = copier.Next(*camera, static_cast<size_t>(cropWidth) * cropHeight * 3);
        ASSERT_EQ(cropped.size(), static_cast<size_t>(cropWidth) * cropHeight * 3);
        EXPECT_EQ(cropped, Window(whole, pictureWidth, c.column, c.row, cropWidth, cropHeight));
    }
    ASSERT_EQ(device->StopView(device->GetDriverHandle()), kOk);

    // Without the view the fetched frame gets the same crop (flip mode 5 still set).
    SetSleepForTesting(
        [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    Frame raw(64 * 48);
    BYTE* rawPointer = raw.data();
    auto fetch = [&](size_t bytes) {
        camera->AllowFrames(1);
        EXPECT_EQ(device->GetFrame(device->GetDriverHandle(), &rawPointer, 1), kOk);
        return Frame(device->OutputRgb(), device->OutputRgb() + bytes);
    };
    ASSERT_EQ(device->MCResolutionShow(0), kOk);
    const Frame whole = fetch(64 * 48 * 3);
    ASSERT_EQ(device->MCResolutionShow(1), kOk);
    EXPECT_EQ(fetch(12 * 20 * 3), Window(whole, 48, 33, 5, 12, 20));
}

} // namespace
} // namespace pixlynx::device::test
