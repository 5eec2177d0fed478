// The camera's frame path without a network: the crop region through the flip and rotation
// modes, colour modes by sensor kind, the exposure conversion, frames that do not fit, the
// buffers' life cycle, and defective pixels (detection, the list file, correction).
#include "CameraDouble.h"
#include "FrameCollector.h"

#include "CropRegion.h"
#include "FrameBuffer.h"

#include "core/Paths.h"
#include "core/StringConv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace netlynx::testing {
namespace {

// Feeds hand-made frames straight into a CameraDouble and compares the frame callback's image, the
// host's copy and the bad-pixel file with values worked out by hand; the crop mapping and the
// exposure conversion are checked as plain calculations. A frame test sets up the double, opens it
// so that the buffers exist, registers a FrameCollector, pushes raw bytes and reads the result
// straight after the push, without waiting. BadPixelTest gives the defect tests a common 64 x 48
// camera and a list file that is removed before and after a test.
struct CropCase {
    int flip;
    MappedCrop expected;
};

TEST(CropRegion, TheRegionMapsThroughEveryFlipAndRotation)
{
    const CropRect crop{10, 20, 100, 50};
    // Mirroring measures the region from the opposite edge: flip 1 gives x = 640 - 10 - 100 = 530,
    // flip 2 gives y = 480 - 20 - 50 = 410. Flips 4 and 5 also swap the axes, so the region
    // becomes 50 x 100 in a 480 x 640 image; flip 4 has x = 480 - 20 - 50 = 410 and y = 10, flip 5
    // has x = 20 and y = 640 - 10 - 100 = 530.
    const CropCase cases[] = {
        {0, {10, 20, 100, 50, 640, 480}},  {1, {530, 20, 100, 50, 640, 480}},
        {2, {10, 410, 100, 50, 640, 480}}, {3, {530, 410, 100, 50, 640, 480}},
        {4, {410, 10, 50, 100, 480, 640}}, {5, {20, 530, 50, 100, 480, 640}},
    };
    for (const CropCase& c : cases) {
        const MappedCrop rect = MapCrop(crop, 640, 480, c.flip);
        EXPECT_EQ(std::vector<int>(
                      {rect.x, rect.y, rect.width, rect.height, rect.imageWidth, rect.imageHeight}),
                  std::vector<int>({c.expected.x, c.expected.y, c.expected.width, c.expected.height,
                                    c.expected.imageWidth, c.expected.imageHeight}))
            << "flip " << c.flip;
    }
    const MappedCrop turned = WholeImage(640, 480, 5);
    EXPECT_EQ(turned.width, 480);
    EXPECT_EQ(turned.height, 640);
}

// Builds a raw image in which a shifted or wrongly turned copy shows up. The value wraps at 256,
// and the row number added to it changes the start of the rows: at width 640, row 1 starts with
// 640 * 7 + 1 = 4481, which is 129 as a byte, while row 0 starts with 0.
std::vector<BYTE> Ramp(int width, int height)
{
    std::vector<BYTE> raw(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<BYTE>(i * 7 + i / width);
    }
    return raw;
}

// The first push is taken with no region set and serves as the reference. The second push has the
// same raw bytes, so the cropped result must be found byte for byte inside the first one.
TEST(CameraFrames, ARotatedCropReachesTheCallbackAsTheRectangleOfTheTurnedImage)
{
    CameraDouble camera(640, 480);
    camera.Open();
    camera.SetFlip(4);
    FrameCollector frames;
    camera.SetFrameCallBack(&FrameCollector::Receive, &frames);
    camera.Push(Ramp(640, 480));
    ASSERT_EQ(frames.Count(), 1);
    GigEFrameInfo info{};
    const std::vector<unsigned char> whole = frames.Last(&info);
    EXPECT_EQ(std::vector<int>({info.width, info.height, info.bitsPerPixel}),
              std::vector<int>({480, 640, 8}));

    // The region is given in sensor coordinates, before the turn. The callback therefore reports
    // 50 x 100 and not 100 x 50.
    ASSERT_EQ(camera.SetMCResolution(10, 20, 100, 50), kOk);
    ASSERT_EQ(camera.MCResolutionShow(1), kOk);
    camera.Push(Ramp(640, 480));
    const std::vector<unsigned char> part = frames.Last(&info);
    ASSERT_EQ(std::vector<int>({info.width, info.height}), std::vector<int>({50, 100}));
    // Row r of the part is row 10 + r of the turned image, from column 410.
    for (int r : {0, 37, 99}) {
        // The part is packed in rows of 50 bytes, the whole in rows of 480. For r = 37 the
        // comparison starts at part byte 1850 and whole byte 47 * 480 + 410 = 22970.
        EXPECT_EQ(std::memcmp(part.data() + r * 50, whole.data() + (10 + r) * 480 + 410, 50), 0)
            << r;
    }
    // The host's copy is the same rectangle.
    std::vector<BYTE> copy(50 * 100);
    ASSERT_EQ(camera.GetFrameNow(copy.data()), kOk);
    EXPECT_EQ(std::vector<unsigned char>(copy.begin(), copy.end()), part);
}

TEST(CameraFrames, AFrameShorterThanTheImageIsDropped)
{
    CameraDouble camera(64, 32);
    camera.Open();
    FrameCollector frames;
    camera.SetFrameCallBack(&FrameCollector::Receive, &frames);
    std::vector<BYTE> frame = camera.Frame(Ramp(64, 32));
    // One byte short is enough for the frame to be dropped; a partial image must not reach the
    // host.
    frame.pop_back();
    camera.PushLiveFrame(frame.data(), static_cast<DWORD>(frame.size()));
    // The trigger path gets the same buffer with a length of 10, so it has to judge by the length
    // passed in and not by what the buffer holds.
    camera.PushTriggerFrame(frame.data(), 10);
    EXPECT_EQ(frames.Count(), 0);
    // The byte put back is 0 and not the one removed. The frame is accepted all the same, since
    // its length decides and not its content.
    frame.push_back(0);
    camera.PushLiveFrame(frame.data(), static_cast<DWORD>(frame.size()));
    EXPECT_EQ(frames.Count(), 1);
}

struct ColourCase {
    int kind;
    int mode;
    int result;
};

// The same mode can be right for one sensor kind and refused for another: mode 0 works on kinds 0
// and 3 but not on kind 1, and mode 5 works on kind 0 but not on kind 3. Mode 4 and the negative
// mode are refused on kind 0. A new camera for each case keeps an earlier mode from affecting the
// next.
TEST(CameraFrames, ColourModesFollowTheSensorKind)
{
    const ColourCase cases[] = {{0, 0, kOk},           {0, 5, kOk},           {3, 0, kOk},
                                {3, 5, kNotSupported}, {1, 0, kNotSupported}, {1, 5, kNotSupported},
                                {1, 1, kOk},           {2, 2, kOk},           {2, 3, kOk},
                                {0, 4, kNotSupported}, {0, -1, kNotSupported}};
    for (const ColourCase& c : cases) {
        CameraDouble camera(64, 32);
        camera.SetKind(c.kind);
        EXPECT_EQ(camera.SetColorMode(c.mode), c.result) << c.kind << " " << c.mode;
        if (c.result == kOk) {
            // The conditional binds last, so this reads as (mode <= 1 or mode == 5) ? 24 : 8.
            // Accepted modes 2 and 3 therefore keep 8 bits per pixel.
            EXPECT_EQ(camera.OutputBits(), c.mode <= 1 || c.mode == 5 ? 24 : 8);
        }
    }
}

TEST(CameraFrames, ExposureConvertsWithTheRegionWidthAndThePixelClock)
{
    CameraDouble camera(1392, 1040);
    camera.SetClock(27.0);
    // t = (1392 - 161) / 27 = 45, so 40 microseconds leave 1: the register's floor.
    EXPECT_EQ(camera.ExposureToRegister(40), 2);
    // 10000 us: (10000 - 45) x 27 / 1486 = 180; and back: 1486 x 180 / 27 + 45 = 9951.
    EXPECT_EQ(camera.ExposureToRegister(10000), 180);
    // Converting there and back isn't exact: one register step is 1486 / 27, about 55
    // microseconds, so 10000 returns as 9951. The offset is cut to 45 before it is added: 9906.67
    // + 45.59 would have given 9952.
    EXPECT_EQ(camera.RegisterToExposure(180), 9951);
    // With the register at 0 just the fixed offset of 45 microseconds remains.
    EXPECT_EQ(camera.RegisterToExposure(0), 45);
    // The request is far beyond the register's range and is held at 32767. Its product with the
    // clock, 2.7e9, is also larger than a signed 32-bit integer can hold, so the limit must work
    // for such input too.
    EXPECT_EQ(camera.ExposureToRegister(100000000), 32767);
}

TEST(CameraFrames, BuffersComeAndGoAndAFailedAllocationLeavesNone)
{
    CameraDouble camera(64, 32);
    // The argument is how many frame allocations still succeed: 3 lets three through and fails the
    // fourth, 0 fails the next one, and -1 switches the failure off.
    FailFrameAllocation(3);
    EXPECT_EQ(camera.AllocBuffers(), kNoMemory);
    FailFrameAllocation(-1);
    BYTE frame[64 * 32];
    EXPECT_EQ(camera.GetFrameNow(frame), kOk) << "what was allocated stays";
    EXPECT_EQ(camera.FreeBuffers(), kOk);
    EXPECT_EQ(camera.FreeBuffers(), kOk) << "a second time frees nothing twice";
    // After FreeBuffers the call is refused with an error and the caller's array isn't filled;
    // Open allocates again, and the same call then succeeds.
    EXPECT_EQ(camera.GetFrameNow(frame), kNoControl) << "no output image";
    camera.Open();
    EXPECT_EQ(camera.GetFrameNow(frame), kOk);
    FailFrameAllocation(0);
    // SetSharpness needs a buffer of its own here. When that allocation fails the call reports it,
    // and the same call can be repeated once memory is available.
    EXPECT_EQ(camera.SetSharpness(3), kNoMemory);
    FailFrameAllocation(-1);
    EXPECT_EQ(camera.SetSharpness(3), kOk);
}

// Defective pixels. The list file lies next to the program, named after the camera type.
class BadPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the type id gives test processes running at the same time different
        // list files. The id must be set before Path() is called, because the file name is derived
        // from it.
        typeId = 0x7E000000u + static_cast<DWORD>(getpid());
        camera.SetTypeId(typeId);
        camera.SetOffsets(16, 54);
        std::filesystem::remove(Path());
    }
    void TearDown() override { std::filesystem::remove(Path()); }

    std::string Path() const { return platform::core::WideToUtf8(camera.BadPixelFileName()); }

    static std::vector<BYTE> Flat(int width, int height, BYTE level)
    {
        return std::vector<BYTE>(static_cast<size_t>(width) * height, level);
    }

    // A missing file gives an empty vector, so a comparison with expected entries fails cleanly
    // instead of needing a check for existence.
    std::vector<BYTE> FileBytes() const
    {
        std::ifstream file(Path(), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(file), {});
    }

    // Opening for output truncates, so the new bytes replace an older list completely, and an
    // empty vector leaves a file of length zero.
    void WriteFile(const std::vector<BYTE>& bytes) const
    {
        std::ofstream file(Path(), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }

    CameraDouble camera{64, 48};
    DWORD typeId = 0;
};

TEST_F(BadPixelTest, TheFileIsNamedAfterTheTypeIdNextToTheProgram)
{
    camera.SetTypeId(0x10030000);
    EXPECT_EQ(camera.BadPixelFileName(),
              platform::core::ProgramFolder() + L"268632064_BadPntFile.bpt");
}

TEST_F(BadPixelTest, TheSixthFrameAfterArmingFindsTheBrightPixelAndWritesTheList)
{
    camera.Open();
    // The threshold of 20 lies well below the 50 by which the test pixel stands out, while the
    // flat background has no difference at all.
    EXPECT_EQ(camera.SetBadFrameABS(20), kOk);
    ASSERT_EQ(camera.PixelCalibration(), kOk);
    EXPECT_EQ(camera.PixelCalibration(), kNotSupported) << "while one runs";
    std::vector<BYTE> frame = Flat(64, 48, 100);
    frame[30 * 64 + 21] = 150; // 50 brighter than its neighbours at distance 2
    for (int n = 1; n <= 5; ++n) {
        camera.Push(frame);
        EXPECT_FALSE(std::filesystem::exists(Path())) << n;
    }
    camera.Push(frame);
    // An entry is x and then y, two bytes each with the low byte first, with the sensor offsets
    // added: x = 21 + 16 = 37, y = 30 + 54 = 84. The exact match also shows that no other pixel
    // was listed.
    EXPECT_EQ(FileBytes(), (std::vector<BYTE>{21 + 16, 0, 30 + 54, 0}));
    camera.Push(frame);
    camera.Push(frame);
    EXPECT_EQ(camera.PixelCalibration(), kOk) << "idle again after the eighth frame";
}

// The defect is still found and counted, but its position belongs to a 32 x 24 readout and not to
// the full 64 x 48 sensor, so no list is saved from it. Eight pushes cover the whole detection
// run.
TEST_F(BadPixelTest, DetectionOnAHalfSizeFrameWritesNoFile)
{
    camera.Open();
    camera.SetOutput(32, 24);
    ASSERT_EQ(camera.PixelCalibration(), kOk);
    std::vector<BYTE> frame = Flat(32, 24, 100);
    frame[10 * 32 + 10] = 200;
    for (int n = 0; n < 8; ++n) {
        camera.Push(frame);
    }
    EXPECT_EQ(camera.BadPixelCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(BadPixelTest, CorrectionReplacesListedPixelsAndStaysInsideTheFrame)
{
    // Sensor coordinates with the offsets (16, 54) added; entries at the border, past the
    // frame and at 0 are left out; a file whose length is no whole number of entries is read
    // in whole entries.
    auto entry = [](int x, int y) {
        return std::vector<BYTE>{static_cast<BYTE>(x), static_cast<BYTE>(x >> 8),
                                 static_cast<BYTE>(y), static_cast<BYTE>(y >> 8)};
    };
    std::vector<BYTE> bytes;
    // Without the offsets these are (20, 10), (1, 10), a point far outside, (-16, -54), the last
    // pixel (63, 47) and (20, 46). Pixels need two neighbours on either side, so rows 2 to 45 and
    // columns 2 to 61 can be corrected, which leaves just the first entry.
    for (const auto& [x, y] : {std::pair{16 + 20, 54 + 10},
                               {16 + 1, 54 + 10},
                               {65535, 65535},
                               {0, 0},
                               {16 + 63, 54 + 47},
                               {16 + 20, 54 + 46}}) {
        const std::vector<BYTE> one = entry(x, y);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    bytes.push_back(0x7F);
    WriteFile(bytes);
    camera.Open();
    ASSERT_EQ(camera.LoadBadPixelFile(), kOk);
    // The file has 6 * 4 + 1 = 25 bytes, so the odd last byte is ignored. Entries that can't be
    // corrected still count, because they are skipped when a frame is processed and not when the
    // file is loaded.
    EXPECT_EQ(camera.BadPixelCount(), 6);
    FrameCollector frames;
    camera.SetFrameCallBack(&FrameCollector::Receive, &frames);
    std::vector<BYTE> frame = Flat(64, 48, 90);
    frame[10 * 64 + 20] = 250;
    frame[10 * 64 + 1] = 250;
    frame[46 * 64 + 20] = 250;
    camera.Push(frame);
    const std::vector<unsigned char> out = frames.Last();
    // Output rows are bottom-up: raw row y is memory row 47 - y.
    EXPECT_EQ(out[(47 - 10) * 64 + 20], 90) << "corrected";
    EXPECT_EQ(out[(47 - 10) * 64 + 1], 250) << "within 2 of the border";
    EXPECT_EQ(out[(47 - 46) * 64 + 20], 250) << "within 2 of the border";

    // In the quarter-size readout the list's last entries map far past the 16 x 12 frame.
    camera.SetZoom(2);
    camera.SetOutput(16, 12);
    camera.Push(Flat(16, 12, 90));
    // A flat image must stay flat whichever entries apply, so one different byte would mean a
    // value was taken from outside the frame.
    EXPECT_EQ(frames.Last(), std::vector<unsigned char>(16 * 12, 90));
}

TEST_F(BadPixelTest, AListFileLargerThanTheListIsReadToTheListsSize)
{
    // The extra 8 bytes are two entries too many. Bytes of 0x11 make both coordinates 0x1111 =
    // 4369, which is 4353 and 4315 without the offsets, far outside 64 x 48.
    WriteFile(std::vector<BYTE>(4 * IGigECamera::kMaxBadPixels + 8, 0x11));
    camera.Open();
    ASSERT_EQ(camera.LoadBadPixelFile(), kOk);
    EXPECT_EQ(camera.BadPixelCount(), IGigECamera::kMaxBadPixels);
    camera.Push(Flat(64, 48, 1)); // every entry maps outside the frame
    // Loading an empty file succeeds and replaces the full list, so no entries of the earlier one
    // stay in force.
    WriteFile({});
    ASSERT_EQ(camera.LoadBadPixelFile(), kOk);
    EXPECT_EQ(camera.BadPixelCount(), 0);
}

} // namespace
} // namespace netlynx::testing
