// Capture settings: CapInfo in and out, the settings image the camera receives, refused
// geometries, exposure, gains, crop window and the limits of each device type.
#include "DeviceFixture.h"

#include <climits>
#include <cstring>
#include <string>

namespace pixlynx::device::test {
namespace {

// Applies settings to a device opened on a simulated camera and compares two views: the settings
// block the camera received, and the record the caller reads back. The two may differ, since the
// camera gets limited or rounded values while the caller mostly sees what was asked for. Apply
// sends a record, Sent takes the one new block and Read fetches the record; U32 and U16 pick
// fields out of a block, low byte first. The limit tests at the end need no camera.
uint32_t U32(const Block& block, size_t offset)
{
    // The top byte is cast first, because a byte of 0x80 or more shifted by 24 would reach the
    // sign bit of an int.
    return block[offset] | (block[offset + 1] << 8) | (block[offset + 2] << 16) |
           (static_cast<uint32_t>(block[offset + 3]) << 24);
}

uint16_t U16(const Block& block, size_t offset)
{
    return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

class CaptureSettingsTest : public OneCameraFixture {
protected:
    void OpenCamera(int deviceType = 0, CapInfo info = Record(640, 480), int mono = 0)
    {
        OneCameraFixture::OpenCamera({}, deviceType, info, mono);
    }
    // The one settings block a setter sent.
    Block Sent()
    {
        // NewBlocks hands out the blocks that came since its last call. A test must therefore take
        // the block of each sending setter before the next one, or the count here is no longer 1.
        auto blocks = NewBlocks(camera);
        EXPECT_EQ(blocks.size(), 1u);
        // Calling back() on an empty vector is undefined, so a missing block yields an empty one
        // and the failed count above reports it.
        return blocks.empty() ? Block{} : blocks.back();
    }
    int Apply(CapInfo info) { return device->SetCapInfo(device->GetDriverHandle(), &info); }
    CapInfo Read()
    {
        CapInfo info;
        EXPECT_EQ(device->GetCapInfo(device->GetDriverHandle(), &info), kOk);
        return info;
    }
};

TEST_F(CaptureSettingsTest, CapInfoRoundTripsAndBecomesTheSettingsImage)
{
    OpenCamera();
    BYTE frame[16];
    CapInfo info = Record(800, 600, 500, 40);
    info.Buffer = frame;
    info.HOff = 16;
    info.VOff = 8;
    info.Control = 0x41;
    for (int i = 0; i < 8; ++i) {
        info.Reserved[i] = static_cast<BYTE>(i + 1);
    }
    ASSERT_EQ(Apply(info), kOk);
    Block image = Sent();
    EXPECT_EQ(image[0], 0x3C);
    EXPECT_EQ(image[2], 14);
    EXPECT_EQ(U32(image, 4), 1u);
    // Height comes before width in the image, as it does in CapInfo.
    EXPECT_EQ(U32(image, 16), 600u);
    EXPECT_EQ(U32(image, 20), 800u);
    EXPECT_EQ(U32(image, 24), 16u);
    EXPECT_EQ(U32(image, 28), 8u);
    EXPECT_EQ(U16(image, 32), 500);
    EXPECT_EQ(image[36], 40);
    EXPECT_EQ(image[39], 0x41);
    EXPECT_EQ(image[40], 0) << "the run state stays as the template had it";
    EXPECT_EQ(image[41], 40);
    EXPECT_EQ(usbsim::StateOf(*camera).width, 800u);

    CapInfo back = Read();
    EXPECT_EQ(back.Buffer, frame) << "word 0 keeps the caller's pointer whole";
    EXPECT_EQ(back.Width, 800u);
    EXPECT_EQ(back.Height, 600u);
    EXPECT_EQ(back.HOff, 16u);
    EXPECT_EQ(back.VOff, 8u);
    EXPECT_EQ(back.Exposure, 500u);
    EXPECT_EQ(back.Gain[0], 40);
    EXPECT_EQ(back.Control, 0x41);
    // The encoded form compares Reserved and the other gain bytes too, but it holds only 32 bits
    // of the pointer; that is why Buffer is checked by itself above.
    EXPECT_EQ(EncodeCapInfo(back), EncodeCapInfo(info));
    EXPECT_EQ(device->GetCapInfo(nullptr, &back), kBadHandle);
}

struct GeometryCase {
    const char* name;
    int zoom;
    DWORD width;
    DWORD height;
    int outWidth;
    int outHeight;
    bool doubled;
};

class GeometryTest : public CaptureSettingsTest,
                     public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTest, OutputSizeFollowsTheZoomMode)
{
    const GeometryCase& c = GetParam();
    OpenCamera();
    if (c.zoom == 1) {
        ASSERT_EQ(device->SetZoomMode(1), kOk);
        // SetZoomMode sends a block of its own. It is taken here so that Sent finds only the one
        // from Apply.
        NewBlocks(camera);
    }
    ASSERT_EQ(Apply(Record(c.width, c.height)), kOk);
    Block image = Sent();
    EXPECT_EQ(U32(image, 20), static_cast<uint32_t>(c.outWidth));
    EXPECT_EQ(U32(image, 16), static_cast<uint32_t>(c.outHeight));
    EXPECT_EQ((image[39] & 1) != 0, c.doubled);
    EXPECT_EQ(device->GetOutputWidth(), c.outWidth);
    CapInfo back = Read();
    EXPECT_EQ(back.Width, c.width) << "the requested size is reported";
    EXPECT_EQ(back.Height, c.height);
    EXPECT_EQ(back.Control & 1, 0) << "and the caller's own bit 0";
}

// Without zoom the size is rounded down, 1283 x 1025 to 1280 x 1024. In zoom mode 1 it is halved
// and then rounded up: 1282 / 2 is 641 and becomes 648, 1002 / 2 is 501 and becomes 504.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GeometryTest,
    ::testing::Values(GeometryCase{"RoundedDown", 0, 1283, 1025, 1280, 1024, false},
                      GeometryCase{"HalfZoom", 1, 1280, 1024, 640, 512, true},
                      GeometryCase{"HalfZoomOfFullSensor", 1, 2592, 1944, 1296, 972, true},
                      GeometryCase{"HalfZoomRoundsUp", 1, 1282, 1002, 648, 504, true},
                      GeometryCase{"FullSensor", 0, 2592, 1944, 2592, 1944, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

struct RefusedCase {
    const char* name;
    DWORD width;
    DWORD height;
};

class RefusedGeometryTest : public CaptureSettingsTest,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedGeometryTest, LeavesEverythingAsItWas)
{
    OpenCamera();
    CapInfo good = Record(800, 600, 300, 20);
    ASSERT_EQ(Apply(good), kOk);
    NewBlocks(camera);
    // Taken after the good record is in force, so the comparisons below show that a refusal comes
    // before anything is stored, resized or sent.
    const Block before = device->Template();
    const size_t buffer = device->OutputRgbSize();

    // Exposure and gain differ from the good record as well, so a record that was applied in part
    // would show in the read-back.
    CapInfo bad = Record(GetParam().width, GetParam().height, 999, 50);
    EXPECT_EQ(Apply(bad), kBadArgument);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(device->Template(), before);
    EXPECT_EQ(device->OutputRgbSize(), buffer);
    EXPECT_EQ(device->GetOutputWidth(), 800);
    EXPECT_EQ(device->GetOutputHeight(), 600);
    CapInfo back = Read();
    EXPECT_EQ(EncodeCapInfo(back), EncodeCapInfo(good));
}

// The two large values are negative when read as int. A width of 7 would round down to 0, and 2600
// is the first multiple of 8 above the sensor's 2592.
INSTANTIATE_TEST_SUITE_P(Geometries, RefusedGeometryTest,
                         ::testing::Values(RefusedCase{"ZeroWidth", 0, 480},
                                           RefusedCase{"ZeroHeight", 640, 0},
                                           RefusedCase{"NegativeWidth", 0x80000000u, 480},
                                           RefusedCase{"NegativeHeight", 640, 0xFFFFFFF0u},
                                           RefusedCase{"WiderThanSensor", 2600, 480},
                                           RefusedCase{"TallerThanSensor", 640, 1946},
                                           RefusedCase{"NarrowerThanOneStep", 7, 480},
                                           RefusedCase{"OneLine", 640, 1}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(CaptureSettingsTest, SmallBuffersFollowTheZoomBackToFullSize)
{
    // Regression: leaving zoom mode 1 grew the frame past the buffers sized for the half frame.
    Plug();
    // With the additional cameras plugged in, the device opens with small buffers, which fit the
    // current frame and not the whole sensor.
    Plug();
    OpenCamera(0, Record(1280, 960));
    ASSERT_TRUE(device->IsSmallBuffer());
    // The buffer has two rows more than the picture: 1280 x 962 x 3 is 3694080 bytes, and the half
    // frame below needs 640 x 482 x 3, which is 925440.
    EXPECT_EQ(device->OutputRgbSize(), 1280u * 962 * 3);
    ASSERT_EQ(device->SetZoomMode(1), kOk);
    EXPECT_EQ(device->GetOutputWidth(), 640);
    EXPECT_EQ(device->OutputRgbSize(), 640u * 482 * 3);
    ASSERT_EQ(device->SetZoomMode(0), kOk);
    EXPECT_EQ(device->GetOutputWidth(), 1280);
    EXPECT_EQ(device->GetOutputHeight(), 960);
    EXPECT_EQ(device->OutputRgbSize(), 1280u * 962 * 3);
}

TEST_F(CaptureSettingsTest, FailedResizeLeavesTheGeometry)
{
    Plug();
    Plug();
    OpenCamera(0, Record(640, 480));
    NewBlocks(camera);
    // Fails only the allocation of exactly the larger frame's size, so the resize is what breaks.
    // The old buffers and the old geometry must both survive it.
    SetAllocationFailureForTesting([](size_t bytes) { return bytes == 1280u * 962 * 3; });
    EXPECT_EQ(Apply(Record(1280, 960)), kNoMemory);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(device->GetOutputWidth(), 640);
    EXPECT_EQ(device->OutputRgbSize(), 640u * 482 * 3);
    EXPECT_TRUE(device->HasBuffers());
}

TEST_F(CaptureSettingsTest, ZoomModeTwoIsRefused)
{
    OpenCamera();
    // The template is compared afterwards to show that a refused mode changes nothing in the image
    // kept for the next send.
    const Block before = device->Template();
    EXPECT_EQ(device->SetZoomMode(2), kNotSupported);
    EXPECT_EQ(device->SetZoomMode(-1), kNotSupported);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(device->Template(), before);
    EXPECT_EQ(device->m_nZoomMode, 0);
}

struct GainCase {
    const char* name;
    BYTE gain;
    DWORD exposure;
    std::array<uint8_t, 3> sentGains;
    uint8_t gainCode;
    uint16_t sentExposure;
};

class GainImageTest : public CaptureSettingsTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(GainImageTest, GainBytesCodeAndExposure)
{
    const GainCase& c = GetParam();
    OpenCamera();
    ASSERT_EQ(Apply(Record(640, 480, c.exposure, c.gain)), kOk);
    Block image = Sent();
    EXPECT_EQ(image[36], c.sentGains[0]);
    EXPECT_EQ(image[37], c.sentGains[1]);
    EXPECT_EQ(image[38], c.sentGains[2]);
    EXPECT_EQ(image[41], c.gainCode);
    EXPECT_EQ(U16(image, 32), c.sentExposure);
    // Limits apply to what is sent and not to the stored record: a gain of 100 still reads back as
    // 100.
    EXPECT_EQ(Read().Gain[0], c.gain) << "the caller's gain is reported";
}

// Up to 63 the gain bytes and the code are equal. Above that the bytes stay at 63 and the code in
// these cases is the gain plus 32: 70 gives 102, and 100, limited to 95, gives 127.
INSTANTIATE_TEST_SUITE_P(
    Gains, GainImageTest,
    ::testing::Values(GainCase{"Low", 10, 100, {10, 10, 10}, 10, 100},
                      GainCase{"BelowMinimum", 2, 100, {8, 8, 8}, 8, 100},
                      GainCase{"High", 70, 100, {63, 63, 63}, 102, 100},
                      GainCase{"LimitedTo95", 100, 100, {63, 63, 63}, 127, 100},
                      GainCase{"ExposureZeroSentAsTwo", 32, 0, {32, 32, 32}, 32, 2},
                      GainCase{"ExposureAtLimit", 32, 4000, {32, 32, 32}, 32, 4000},
                      GainCase{"ExposureLimited", 32, 9000, {32, 32, 32}, 32, 4000}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(CaptureSettingsTest, LimitedExposureIsSentButTheCallersValueIsKept)
{
    OpenCamera(4); // exposure limit 255
    ASSERT_EQ(Apply(Record(640, 480, 1000)), kOk);
    EXPECT_EQ(U16(Sent(), 32), 255);
    EXPECT_EQ(Read().Exposure, 1000u);
}

TEST_F(CaptureSettingsTest, ExposureInTimeForDeviceType3)
{
    OpenCamera(3, Record(1280, 1024));
    ASSERT_EQ(device->m_nPixelClock, 1); // 24 MHz
    ASSERT_EQ(device->SetExpouseUnit(1), kOk);
    ASSERT_EQ(Apply(Record(1280, 1024, 10000)), kOk);
    Block image = Sent();
    EXPECT_EQ(U16(image, 48), 25) << "type 3 blanking default";
    // At 24 MHz a time of 10000 microseconds is 240000 clocks; 240180 / 1531 is 156.9, sent as
    // 157.
    EXPECT_EQ(U16(image, 32), 157) << "(240000 + 180) / 1531 rounded";
    // The way back from the rounded value: 157 x 1531 - 180 is 240187 clocks, which at 24 per
    // microsecond is 10007.8 and reads as 10008.
    EXPECT_EQ(Read().Exposure, 10008u) << "the time the sensor realises";
    ASSERT_EQ(device->SetExpouseUnit(0), kOk);
    EXPECT_EQ(Read().Exposure, 157u);
}

TEST_F(CaptureSettingsTest, BlankingDelayAndSpeedAreLimitedAndSent)
{
    OpenCamera(3, Record(1280, 1024));
    EXPECT_EQ(device->SetHBlank(5), kOk);
    // 25 is the lowest horizontal blanking for this type, which is also its default.
    EXPECT_EQ(U16(Sent(), 48), 25);
    EXPECT_EQ(device->SetVBlank(5000), kOk);
    EXPECT_EQ(U16(Sent(), 50), 2047);
    EXPECT_EQ(device->SetExpouseDelayTime(-3), kOk);
    EXPECT_EQ(U16(Sent(), 34), 0);
    EXPECT_EQ(device->SetExpouseDelayTime(5000), kOk);
    EXPECT_EQ(U16(Sent(), 34), 2047);
    EXPECT_EQ(device->SetSpeedMode(0), kOk);
    EXPECT_EQ(Sent()[39] & 0x30, 0x10);
    EXPECT_EQ(device->SetSpeedMode(2), kOk);
    EXPECT_EQ(Sent()[39] & 0x30, 0x30);
    // Sent right after mode 2, so the 0x30 expected below is the value mode 2 left.
    EXPECT_EQ(device->SetSpeedMode(7), kOk);
    EXPECT_EQ(Sent()[39] & 0x30, 0x30) << "other modes leave the bits";
    EXPECT_EQ(device->SetSensorRdMode(0x1234), kOk);
    EXPECT_EQ(U16(Sent(), 42), 0x1234);
}

TEST_F(CaptureSettingsTest, DeviceOwnedFlagsSurviveTheCallersRecord)
{
    OpenCamera();
    ASSERT_EQ(device->SetTriggerMode(1), kOk);
    EXPECT_EQ(Sent()[39] & 0x02, 0x02);
    CapInfo info = Record(640, 480);
    info.Control = 0x30; // speed bits are the device's
    ASSERT_EQ(Apply(info), kOk);
    // The caller's record asked for the speed bits and left out the trigger bit, yet the camera
    // gets the trigger bit alone: both belong to the device.
    EXPECT_EQ(Sent()[39], 0x02);
    ASSERT_EQ(device->SetTriggerMode(0), kOk);
    EXPECT_EQ(Sent()[39], 0x00);
}

TEST_F(CaptureSettingsTest, OffCentreWindowIsCentredOnTheSensor)
{
    OpenCamera();
    ASSERT_EQ(device->SetZoomMode(1), kOk);
    NewBlocks(camera);
    ASSERT_EQ(device->SetOffCenter(1), kOk);
    Block image = Sent();
    EXPECT_EQ(U32(image, 20), 320u) << "re-applying keeps the requested size, halved once";
    // In zoom mode 1 each output pixel spans two sensor columns, so the window is 640 wide on the
    // sensor and starts at (2592 - 640) / 2 = 976. For the rows it is (1944 - 480) / 2 = 732.
    EXPECT_EQ(U32(image, 24), (2592u - 2 * 320) / 2);
    EXPECT_EQ(U32(image, 28), (1944u - 2 * 240) / 2);
    int flag = 0;
    EXPECT_EQ(device->GetOffCenter(&flag), kOk);
    EXPECT_EQ(flag, 1);
}

TEST_F(CaptureSettingsTest, SoftTriggerAndFastCapture)
{
    OpenCamera();
    EXPECT_EQ(device->SoftTrigger(), kOk);
    auto blocks = NewBlocks(camera);
    // This camera takes the IO way of SoftTrigger, one block for each level of the pulse 1, 0, 1,
    // with the level in byte 3.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0][3], 1);
    EXPECT_EQ(blocks[1][3], 0);
    EXPECT_EQ(blocks[2][3], 1);

    EXPECT_EQ(device->CapFastMode(1), kOk);
    // The only wait is the one StartFastStream makes between sending the trigger flag and starting
    // the stream.
    EXPECT_EQ(TakeWaits(), std::vector<DWORD>{100});
    EXPECT_TRUE(device->IsFastCaptureMode());
    EXPECT_EQ(usbsim::StateOf(*camera).runState, 14);
    EXPECT_EQ(device->CapFastMode(0), kOk);
    EXPECT_EQ(usbsim::StateOf(*camera).runState, 254);
    EXPECT_FALSE(device->IsFastCaptureMode());
    // Set by hand, with no capture started, to reach the refusal; cleared again before the device
    // is torn down.
    device->m_bCapturing = TRUE;
    EXPECT_EQ(device->CapFastMode(1), kNotSupported);
    device->m_bCapturing = FALSE;
}

struct CropCase {
    const char* name;
    int x, y, width, height;
    int expected;
};

class CropWindowTest : public CaptureSettingsTest,
                       public ::testing::WithParamInterface<CropCase> {};

TEST_P(CropWindowTest, WindowMustFitTheOutput)
{
    const CropCase& c = GetParam();
    OpenCamera();
    // A valid window goes in first, so that a refused case can show that the earlier window is
    // kept.
    ASSERT_EQ(device->SetMCResolution(8, 8, 64, 64), kOk);
    EXPECT_EQ(device->SetMCResolution(c.x, c.y, c.width, c.height), c.expected);
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(device->GetMCResolution(&x, &y, &w, &h), kOk);
    if (c.expected == kOk) {
        EXPECT_EQ(std::make_tuple(x, y, w, h), std::make_tuple(c.x, c.y, c.width, c.height));
    } else {
        EXPECT_EQ(std::make_tuple(x, y, w, h), std::make_tuple(8, 8, 64, 64));
    }
}

// Both edges are tested at the exact limit: 640 x 480 at the origin fits, while one column more,
// or the same height from row 1, does not. The last case has a sum that only a type wider than int
// can hold.
INSTANTIATE_TEST_SUITE_P(Windows, CropWindowTest,
                         ::testing::Values(CropCase{"Fits", 0, 0, 640, 480, kOk},
                                           CropCase{"Inside", 100, 50, 200, 100, kOk},
                                           CropCase{"OneTooWide", 0, 0, 641, 480, kCropRefused},
                                           CropCase{"OneTooTall", 0, 1, 640, 480, kCropRefused},
                                           CropCase{"NegativeX", -1, 0, 10, 10, kCropRefused},
                                           CropCase{"NegativeY", 0, -8, 10, 10, kCropRefused},
                                           CropCase{"ZeroWidth", 0, 0, 0, 10, kCropRefused},
                                           CropCase{"NegativeHeight", 0, 0, 10, -10, kCropRefused},
                                           CropCase{"OverflowingSum", 10, 0, INT_MAX, 10,
                                                    kCropRefused}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(CaptureSettingsTest, CropWindowIsRefusedWhileRecording)
{
    OpenCamera();
    // Raised by hand in place of a real recording. While it is set, both moving the window and
    // showing it are refused.
    device->m_bRecording = TRUE;
    EXPECT_EQ(device->SetMCResolution(0, 0, 10, 10), kCropRefused);
    EXPECT_EQ(device->MCResolutionShow(1), kCropRefused);
    device->m_bRecording = FALSE;
    EXPECT_EQ(device->MCResolutionShow(1), kOk);
    int on = 0;
    EXPECT_EQ(device->IsMCResolutionShow(&on), kOk);
    EXPECT_EQ(on, 1);
}

TEST_F(CaptureSettingsTest, ColourGainTablesRoundTrip)
{
    OpenCamera();
    for (int gain : {500, 1000, 250, 777}) {
        ASSERT_EQ(device->SetGainR(gain), kOk);
        int back = 0;
        ASSERT_EQ(device->GetGainR(&back), kOk);
        // Table entries are whole bytes, so a gain comes back only to within about one percent.
        // For 777 entry 128 holds 199, and 199 / 128 x 500 is 777.3, read as 777.
        EXPECT_NEAR(back, gain, gain / 100) << gain;
    }
    ASSERT_EQ(device->SetGainB(500), kOk);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(device->GainTable(2)[i], i) << "500 is the identity";
    }
    EXPECT_TRUE(NewBlocks(camera).empty()) << "the tables are the pipeline's, not the camera's";
}

TEST_F(CaptureSettingsTest, MonochromeCameraHasNoColourGains)
{
    OpenCamera(0, Record(640, 480), 1);
    int gain = 0;
    // Refused on the mono flag before any table or stored gain changes.
    EXPECT_EQ(device->SetGainG(600), kNotSupported);
    EXPECT_EQ(device->GetGainG(&gain), kNotSupported);
    EXPECT_EQ(device->GetColorMode(), 2);
}

struct LimitCase {
    int deviceType;
    int width, height, exposureLimit, frameTimeout;
};

class SensorLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SensorLimitTest, PerDeviceType)
{
    const LimitCase& c = GetParam();
    TestDevice device;
    device.SetDeviceType(c.deviceType);
    // Works from the device type alone, so neither a camera nor opened buffers are needed.
    device.InitSensorLimits();
    EXPECT_EQ(device.GetMaxWidth(), c.width);
    EXPECT_EQ(device.GetMaxHeight(), c.height);
    EXPECT_EQ(device.GetExposureLimit(), c.exposureLimit);
    EXPECT_EQ(device.GetFrameTimeout(), c.frameTimeout);
}

// Types 0, 4, 14 and 25 show a time-out of 1000 because their table rows keep the constructor's
// value, whereas 19 and 32 set 1000 themselves. Type 99 has no row, so all four of its values are
// the constructor's.
INSTANTIATE_TEST_SUITE_P(
    Types, SensorLimitTest,
    ::testing::Values(LimitCase{0, 2592, 1944, 4000, 1000}, LimitCase{3, 1280, 1024, 4000, 80},
                      LimitCase{5, 2048, 1536, 4000, 200}, LimitCase{4, 1600, 1200, 255, 1000},
                      LimitCase{10, 752, 480, 5000, 30}, LimitCase{14, 1024, 816, 4000, 1000},
                      LimitCase{19, 4608, 3288, 10000, 1000}, LimitCase{25, 100, 100, 100, 1000},
                      LimitCase{32, 640, 480, 10000, 1000}, LimitCase{46, 2592, 1944, 10000, 170},
                      LimitCase{99, 2592, 1944, 4000, 1000}),
    [](const auto& tp) { return "Type" + std::to_string(tp.param.deviceType); });

} // namespace
} // namespace pixlynx::device::test
