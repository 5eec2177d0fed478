// The movie writer under a test clock: consecutive positions at the rate the frames came,
// dropped frames, the byte total, failures, and the movies as our structure walker, ffprobe
// and ffmpeg see them.
#include "writers/CAviWriter.h"

#include "core/Clock.h"
#include "core/StringConv.h"
#include "gdi/Surface.h"

#include <testsupport/MovieWalker.h>
#include <testsupport/OutsideTools.h>
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr DWORD kMjpg = mmioFOURCC('M', 'J', 'P', 'G');

// The sample of picture pixel (x, y), counted from the top, of frame id: a smooth picture
// (JPEG keeps it well) that differs per frame.
BYTE Sample(int bits, int x, int y, int width, int height, int id, int channel)
{
    if (bits == 8)
        return static_cast<BYTE>(x * 80 / width + y * 80 / height + id * 10);
    switch (channel) {
    case 0:
        return static_cast<BYTE>(x * 255 / width);
    case 1:
        return static_cast<BYTE>(y * 255 / height);
    default:
        return static_cast<BYTE>(id * 25);
    }
}

// A camera frame: rows back to back, bottom-up.
std::vector<BYTE> CameraFrame(int width, int height, int bits, int id)
{
    const int step = bits / 8;
    std::vector<BYTE> frame(static_cast<size_t>(width) * height * step, 0);
    for (int y = 0; y < height; ++y) {
        BYTE* row = &frame[static_cast<size_t>(height - 1 - y) * width * step];
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < std::min(step, 3); ++k)
                row[x * step + k] = Sample(bits, x, y, width, height, id, k);
        }
    }
    return frame;
}

// The frame as ffmpeg decodes it: BGR rows, top row first.
std::string DecodedFrame(int width, int height, int bits, int id)
{
    std::string frame;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k)
                frame.push_back(static_cast<char>(Sample(bits, x, y, width, height, id, k)));
        }
    }
    return frame;
}

double MeanDifference(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]));
    return sum / static_cast<double>(a.size());
}

class CAviWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_clock = std::make_shared<platform::core::ManualClock>(std::chrono::hours(30));
        platform::core::SetClockSourceForTesting(m_clock);
        platform::gdi::SetScreenMetrics(1920, 1080);
    }
    void TearDown() override
    {
        platform::core::SetClockSourceForTesting(nullptr);
        platform::gdi::SetScreenMetrics(1920, 1080);
    }

    // Moves the test clock to ms milliseconds after the start.
    void At(int ms)
    {
        m_clock->SetMonotonic(std::chrono::hours(30) + std::chrono::milliseconds(ms));
    }

    std::string PathOf(const std::string& name) const { return (m_folder.Path() / name).string(); }
    std::wstring WidePathOf(const std::string& name) const { return m_folder.WidePath(name); }

    HRESULT Append(CAviWriter& writer, int width, int height, int bits, int id)
    {
        std::vector<BYTE> frame = CameraFrame(width, height, bits, id);
        return writer.AppendNewFrame(width, height, frame.data(), bits, frame.size());
    }

    std::shared_ptr<platform::core::ManualClock> m_clock;
    testsupport::TempDir m_folder;
};

struct MovieCase {
    const char* name;
    DWORD codec;
    int bits;
    int width;
    int height;
    const char* codecName;
    double tolerance; // mean difference per decoded sample
};

void PrintTo(const MovieCase& c, std::ostream* os)
{
    *os << c.name;
}

class CAviWriterMovieTest : public CAviWriterTest, public testing::WithParamInterface<MovieCase> {};

// A camera at 30 frames per second: every frame takes the next stream position, a frame in
// the 25 ms slot of the one before it is dropped (at most 40 a second), and the movie's rate
// is the rate at which the frames came. Both headers' frame counts, the index and the frames
// ffmpeg decodes agree.
TEST_P(CAviWriterMovieTest, FramesTakeConsecutivePositionsAtTheRateTheyCame)
{
    const MovieCase& c = GetParam();
    auto writer = std::make_unique<CAviWriter>(WidePathOf("clip.avi").c_str(), c.codec, 40);
    const struct {
        int ms;
        int id;
    } arrivals[] = {{0, 0}, {33, 1}, {67, 2}, {100, 3}, {110, 9}, {133, 5}, {167, 6}, {200, 7}};
    for (const auto& arrival : arrivals) {
        At(arrival.ms);
        ASSERT_EQ(Append(*writer, c.width, c.height, c.bits, arrival.id), S_OK)
            << writer->GetLastErrorMessage();
    }
    EXPECT_EQ(writer->GetState(), 2);
    writer.reset();

    const std::string path = PathOf("clip.avi");
    const vfwtest::MovieLayout layout = vfwtest::WalkMovieFile(path);
    ASSERT_EQ(layout.error, "");
    EXPECT_EQ(layout.strhRate, 30000u);
    EXPECT_EQ(layout.strhScale, 1000u);
    EXPECT_EQ(layout.avihMicroSecPerFrame, 33333u);
    EXPECT_EQ(layout.avihTotalFrames, 7u);
    EXPECT_EQ(layout.strhLength, 7u);
    EXPECT_EQ(layout.dmlhTotalFrames, 7u);
    EXPECT_EQ(layout.legacyIndex.size(), 7u);
    EXPECT_EQ(layout.fullIndex.size(), 7u);

    SKIP_WITHOUT_FFMPEG();
    auto stream = testsupport::ProbeVideoStream(path);
    EXPECT_EQ(stream["codec_name"], c.codecName);
    EXPECT_EQ(stream["width"], std::to_string(c.width));
    EXPECT_EQ(stream["height"], std::to_string(c.height));
    EXPECT_EQ(stream["r_frame_rate"], "30/1");
    EXPECT_EQ(stream["nb_frames"], "7");
    EXPECT_EQ(stream["nb_read_packets"], "7");
    EXPECT_EQ(testsupport::PacketTimes(path), (std::vector<long>{0, 1, 2, 3, 4, 5, 6}));
    const std::vector<std::string> frames = testsupport::DecodeFrames(path, c.width, c.height);
    const int ids[] = {0, 1, 2, 3, 5, 6, 7};
    ASSERT_EQ(frames.size(), std::size(ids));
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_LE(MeanDifference(frames[i], DecodedFrame(c.width, c.height, c.bits, ids[i])),
                  c.tolerance)
            << "frame " << ids[i];
    }
}

// A movie of one frame has no rate of its own: it keeps the rate given.
TEST_F(CAviWriterTest, OneFrameKeepsTheRateGiven)
{
    {
        CAviWriter writer(WidePathOf("one.avi").c_str(), 0, 40);
        ASSERT_EQ(Append(writer, 16, 8, 24, 0), S_OK);
    }
    const vfwtest::MovieLayout layout = vfwtest::WalkMovieFile(PathOf("one.avi"));
    ASSERT_EQ(layout.error, "");
    EXPECT_EQ(layout.strhRate, 40u);
    EXPECT_EQ(layout.strhScale, 1u);
    EXPECT_EQ(layout.strhLength, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Movies, CAviWriterMovieTest,
    testing::Values(MovieCase{"Uncompressed", 0, 24, 64, 48, "rawvideo", 0.0},
                    MovieCase{"UncompressedOddWidth", 0, 24, 33, 17, "rawvideo", 0.0},
                    MovieCase{"UncompressedGrey", comptypeDIB, 8, 33, 17, "rawvideo", 0.0},
                    MovieCase{"Mjpeg", kMjpg, 24, 64, 48, "mjpeg", 3.0},
                    MovieCase{"MjpegGrey", kMjpg, 8, 64, 48, "mjpeg", 2.0}),
    [](const auto& param) { return std::string(param.param.name); });

// From the second frame on, every append (a dropped one too) adds the file's suggested buffer
// size, its largest chunk: the total follows the size of the movie, by which the camera
// libraries split long recordings.
TEST_F(CAviWriterTest, ByteTotalAddsTheLargestChunkAtEveryAppend)
{
    CAviWriter writer(WidePathOf("small.avi").c_str(), 0, 40);
    ASSERT_EQ(Append(writer, 64, 48, 24, 0), S_OK);
    EXPECT_EQ(writer.GetTotalBytes(), 0u);
    ASSERT_EQ(Append(writer, 64, 48, 24, 1), S_OK); // dropped: the same slot
    EXPECT_EQ(writer.GetTotalBytes(), 64u * 48 * 3);
    At(25);
    ASSERT_EQ(Append(writer, 64, 48, 24, 2), S_OK);
    EXPECT_EQ(writer.GetTotalBytes(), 2u * 64 * 48 * 3);
}

TEST_F(CAviWriterTest, ByteTotalStaysCloseToTheMovieSize)
{
    for (DWORD codec : {DWORD{0}, kMjpg}) {
        const std::string name = codec ? "mjpeg.avi" : "raw.avi";
        DWORD total = 0;
        {
            CAviWriter writer(WidePathOf(name).c_str(), codec, 40);
            for (int i = 0; i < 40; ++i) {
                At(25 * i);
                ASSERT_EQ(Append(writer, 64, 48, 24, i % 10), S_OK);
            }
            total = writer.GetTotalBytes();
        }
        const auto fileSize = static_cast<double>(std::filesystem::file_size(PathOf(name)));
        EXPECT_GT(total, 0.8 * fileSize) << name;
        EXPECT_LT(total, 1.1 * fileSize) << name;
    }
}

TEST_F(CAviWriterTest, ByteTotalStopsAtTheTopInsteadOfWrapping)
{
    constexpr int kSide = 4096; // 48 MB frames: about 90 appends reach 4 GB
    std::vector<BYTE> frame(static_cast<size_t>(kSide) * kSide * 3, 0x10);
    CAviWriter writer(WidePathOf("big.avi").c_str(), 0, 40);
    DWORD last = 0;
    for (int i = 0; i < 100; ++i) {
        // The same slot: every frame after the first is dropped, and still counted.
        ASSERT_EQ(writer.AppendNewFrame(kSide, kSide, frame.data(), 24, frame.size()), S_OK);
        ASSERT_GE(writer.GetTotalBytes(), last) << "after " << i << " frames";
        last = writer.GetTotalBytes();
    }
    EXPECT_EQ(last, 0xFFFFFFFFu);
}

struct FailureCase {
    const char* name;
    const char* file; // inside the test folder
    DWORD codec;
    int frameRate;
    const wchar_t* error;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class CAviWriterFailureTest : public CAviWriterTest,
                              public testing::WithParamInterface<FailureCase> {};

TEST_P(CAviWriterFailureTest, FailedCreationKeepsItsReasonAndRefusesEveryLaterFrame)
{
    const FailureCase& c = GetParam();
    CAviWriter writer(WidePathOf(c.file).c_str(), c.codec, c.frameRate);
    EXPECT_EQ(std::wstring(writer.GetLastErrorMessage()), L"Method Succeeded");
    EXPECT_EQ(Append(writer, 16, 16, 24, 0), E_FAIL);
    EXPECT_EQ(writer.GetState(), 0);
    EXPECT_EQ(std::wstring(writer.GetLastErrorMessage()), c.error);
    At(100);
    EXPECT_EQ(Append(writer, 16, 16, 24, 1), E_FAIL);
    EXPECT_EQ(writer.GetTotalBytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CAviWriterFailureTest,
    testing::Values(FailureCase{"MissingFolder", "no/such/folder/clip.avi", 0, 40,
                                L"Unable to Create the Movie File"},
                    FailureCase{"UnknownCodec", "clip.avi", mmioFOURCC('X', 'V', 'I', 'D'), 40,
                                L"Unable to Create Compressed Stream: Check your CODEC options"},
                    FailureCase{"NoFrameRate", "clip.avi", 0, 0,
                                L"Unable to Create the Movie File: the frame rate is out of range"},
                    FailureCase{
                        "FrameRateAboveMilliseconds", "clip.avi", 0, 1001,
                        L"Unable to Create the Movie File: the frame rate is out of range"}),
    [](const auto& param) { return std::string(param.param.name); });

// Frames that do not match their buffer are refused before anything is created; a frame
// that differs from the movie's first one is left out while the movie goes on.
TEST_F(CAviWriterTest, FramesAreCheckedAgainstTheirSizeAndTheMovie)
{
    CAviWriter writer(WidePathOf("checked.avi").c_str(), 0, 40);
    std::vector<BYTE> buffer(64 * 48 * 4, 0x20);
    const struct {
        int width, height, bits;
        size_t bytes;
    } bad[] = {{0, 48, 24, buffer.size()},
               {64, -48, 24, buffer.size()},
               {CAviWriter::kMaxFrameDimension + 1, 1, 8, buffer.size()},
               {64, 48, 16, buffer.size()},
               {64, 48, 24, 64 * 48 * 3 - 1}};
    for (const auto& frame : bad) {
        EXPECT_EQ(writer.AppendNewFrame(frame.width, frame.height, buffer.data(), frame.bits,
                                        frame.bytes),
                  E_FAIL);
    }
    EXPECT_EQ(writer.AppendNewFrame(64, 48, nullptr, 24, buffer.size()), E_FAIL);
    EXPECT_EQ(writer.GetState(), 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("checked.avi")));

    ASSERT_EQ(Append(writer, 64, 48, 24, 0), S_OK);
    At(25);
    EXPECT_EQ(Append(writer, 32, 48, 24, 1), E_FAIL);
    EXPECT_EQ(Append(writer, 64, 48, 32, 1), E_FAIL);
    EXPECT_EQ(writer.GetState(), 2);
    At(50);
    ASSERT_EQ(Append(writer, 64, 48, 24, 2), S_OK);
    writer.ReleaseMemory();
    EXPECT_EQ(writer.GetState(), 0);
    At(75);
    EXPECT_EQ(Append(writer, 64, 48, 24, 3), E_FAIL);

    SKIP_WITHOUT_FFMPEG();
    // Complete once released, before the writer goes; the frame left out takes no position.
    EXPECT_EQ(testsupport::PacketTimes(PathOf("checked.avi")), (std::vector<long>{0, 1}));
}

// Bitmap frames go in the bitmap's own format (here a 32-bit DIB section) and leave the byte
// total alone.
TEST_F(CAviWriterTest, BitmapFramesAreRecordedInTheirOwnFormat)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = 8;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    auto paint = [&](int id) {
        const std::vector<BYTE> frame = CameraFrame(16, 8, 32, id);
        std::memcpy(bits, frame.data(), frame.size());
    };
    {
        CAviWriter writer(WidePathOf("bitmap.avi").c_str(), 0, 40);
        paint(1);
        ASSERT_EQ(writer.AppendNewFrame(bitmap), S_OK) << writer.GetLastErrorMessage();
        At(60);
        paint(3);
        ASSERT_EQ(writer.AppendNewFrame(bitmap), S_OK) << writer.GetLastErrorMessage();
        EXPECT_EQ(writer.GetTotalBytes(), 0u);
    }
    DeleteObject(bitmap);

    SKIP_WITHOUT_FFMPEG();
    const std::string path = PathOf("bitmap.avi");
    EXPECT_EQ(testsupport::ProbeVideoStream(path)["codec_name"], "rawvideo");
    EXPECT_EQ(testsupport::PacketTimes(path), (std::vector<long>{0, 1}));
    const std::vector<std::string> frames = testsupport::DecodeFrames(path, 16, 8);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], DecodedFrame(16, 8, 32, 1));
    EXPECT_EQ(frames[1], DecodedFrame(16, 8, 32, 3));
}

} // namespace
