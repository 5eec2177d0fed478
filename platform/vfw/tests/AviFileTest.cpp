// Movies written through the AVIFile functions, judged by our structure walker and by ffprobe
// and ffmpeg.
#include "AviFileObject.h"

#include "core/StringConv.h"
#include "win32/vfw.h"

#include <testsupport/MovieWalker.h>
#include <testsupport/OutsideTools.h>
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <cwchar>

namespace {

constexpr DWORD kMjpg = mmioFOURCC('M', 'J', 'P', 'G');

// The image size counts rows padded to 4 bytes: 33 pixels at 24 bits are 792 bits, (792 + 31) / 32
// = 25 words or 100 bytes, and 17 such rows give 1700. A width or height of 0 gives 0, which the
// refusal tests use.
BITMAPINFOHEADER FrameHeader(int width, int height, int bits)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biSizeImage = static_cast<DWORD>(((width * bits + 31) / 32) * 4 * height);
    return header;
}

// A smooth picture that differs per position: blue across, green down, red by position. As a
// bottom-up 24-bit DIB with padded rows.
std::string DibFrame(int width, int height, int position)
{
    const size_t stride = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    std::string dib(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        // Memory starts with the bottom row, so picture row 0 of a 48-row frame goes to memory row
        // 47. The padding at the end of a row keeps the zeros from the string's construction.
        const size_t row = stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            dib[row + 3 * x] = static_cast<char>(x * 255 / width);
            dib[row + 3 * x + 1] = static_cast<char>(y * 255 / height);
            // Red wraps at 256: position 8 gives 240 and position 9 gives 270 - 256 = 14. Two
            // positions share a red value only when they are a multiple of 128 apart, so a frame
            // found at a wrong position still shows in the comparison.
            dib[row + 3 * x + 2] = static_cast<char>(position * 30);
        }
    }
    return dib;
}

// The same picture as ffmpeg gives it: packed BGR rows, top row first.
std::string DecodedFrame(int width, int height, int position)
{
    // The sample formulas must match those of DibFrame, as the comparison with a tolerance of 0
    // needs equal bytes. Only the row order and the missing padding differ.
    std::string frame(static_cast<size_t>(width) * height * 3, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            frame[at] = static_cast<char>(x * 255 / width);
            frame[at + 1] = static_cast<char>(y * 255 / height);
            frame[at + 2] = static_cast<char>(position * 30);
        }
    }
    return frame;
}

// The mean absolute difference per byte, so a tolerance of 2.0 allows each sample to be off by 2
// levels on average.
double MeanDifference(const std::string& a, const std::string& b)
{
    // A frame of the wrong size, or no data, must not count as a match; this value exceeds every
    // tolerance in use.
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    // The cast to uint8_t matters where char is signed: samples 200 and 100 would otherwise be
    // read as -56 and 100 and differ by 156 instead of 100.
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(static_cast<int>(static_cast<uint8_t>(a[i])) -
                        static_cast<int>(static_cast<uint8_t>(b[i])));
    return sum / static_cast<double>(a.size());
}

AVISTREAMINFOW VideoStreamInfo(DWORD handler, int width, int height)
{
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = handler;
    info.dwScale = 1;
    // With a scale of 1 this is 40 frames per second, or 25 ms each; the tests' expected durations
    // and header values of 25000 microseconds come from it.
    info.dwRate = 40;
    // Kept small so that a test can see the value being raised by larger chunks.
    info.dwSuggestedBufferSize = 1000;
    info.dwQuality = 10000;
    info.rcFrame = RECT{0, 0, width, height};
    std::wcscpy(info.szName, L"Video Stream");
    return info;
}

// Writes frames at the given positions into an open file through a compressed stream.
void WriteFrames(PAVIFILE file, DWORD handler, int width, int height,
                 const std::vector<LONG>& positions)
{
    // The function returns void because the ASSERT macros need that. A failed one leaves only this
    // function, and the calling test goes on to its own checks.
    AVISTREAMINFOW info = VideoStreamInfo(handler, width, height);
    PAVISTREAM stream = nullptr, compressed = nullptr;
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    options.fccHandler = handler;
    options.dwKeyFrameEvery = 1;
    options.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_OK);
    // The uncompressed input format goes to the compressed stream, not to the file's stream, and
    // must be set before the first write.
    BITMAPINFOHEADER format = FrameHeader(width, height, 24);
    ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &format, sizeof(format)), AVIERR_OK);
    // Positions must rise from one to the next. Gaps are allowed: after 0, 1, 3 the movie holds an
    // empty frame at position 2.
    for (LONG position : positions) {
        std::string frame = DibFrame(width, height, position);
        ASSERT_EQ(AVIStreamWrite(compressed, position, 1, frame.data(),
                                 static_cast<LONG>(frame.size()), 0, nullptr, nullptr),
                  AVIERR_OK);
    }
    // Both stream references end here, so the caller's file reference is the last one and its
    // release finishes the movie.
    AVIStreamRelease(compressed);
    AVIStreamRelease(stream);
}

// ffmpeg finds each frame at its position, with the picture written there.
void ExpectDecodedFrames(const std::string& path, int width, int height,
                         const std::vector<LONG>& positions, double tolerance)
{
    // Skipped positions must give no packet, and the others must keep their number: for 0, 1, 3,
    // 4, 7 the times are those same five values, not 0 to 4.
    const std::vector<long> times = testsupport::PacketTimes(path);
    EXPECT_EQ(std::vector<long>(positions.begin(), positions.end()), times);
    const std::vector<std::string> frames = testsupport::DecodeFrames(path, width, height);
    // Must stop the function on a mismatch, since the loop reads positions with the index of a
    // decoded frame.
    ASSERT_EQ(frames.size(), positions.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_LE(MeanDifference(frames[i], DecodedFrame(width, height, positions[i])), tolerance)
            << "frame at position " << positions[i];
    }
}

// One codec with the picture size and the error it is allowed. Uncompressed cases use a tolerance
// of 0, which demands equal bytes; JPEG is lossy and needs some slack.
struct CodecCase {
    const char* name;
    DWORD handler;
    const char* codecName;
    int width;
    int height;
    double tolerance; // mean difference per sample of the decoded frames
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const CodecCase& c, std::ostream* os)
{
    *os << c.name;
}

class CodecMovieTest : public testing::TestWithParam<CodecCase> {};

TEST_P(CodecMovieTest, SkippedPositionsKeepTheTimingPlayersShow)
{
    const CodecCase& c = GetParam();
    testsupport::TempDir folder;
    const std::string path = (folder.Path() / "clip.avi").string();
    // Five pictures with positions 2, 5 and 6 left out. The last position is 7, so the movie is 8
    // frames long.
    const std::vector<LONG> positions{0, 1, 3, 4, 7};
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenW(&file, platform::core::Utf8ToWide(path).c_str(), OF_WRITE | OF_CREATE,
                           nullptr),
              AVIERR_OK);
    WriteFrames(file, c.handler, c.width, c.height, positions);
    // A count of 0 shows that no stream still holds the file, so the movie is complete before it
    // is read back.
    EXPECT_EQ(AVIFileRelease(file), 0u);

    const vfwtest::MovieLayout layout = vfwtest::WalkMovieFile(path);
    ASSERT_EQ(layout.error, "");
    // Headers and index count the empty frames too: 5 pictures and 3 gaps make 8.
    EXPECT_EQ(layout.strhLength, 8u);
    EXPECT_EQ(layout.avihTotalFrames, 8u);
    EXPECT_EQ(layout.fullIndex.size(), 8u);
    EXPECT_EQ(layout.avihWidth, static_cast<uint32_t>(c.width));
    EXPECT_EQ(layout.avihHeight, static_cast<uint32_t>(c.height));

    // Comes after the structure checks so that those still count on a machine without the outside
    // tools.
    SKIP_WITHOUT_FFMPEG();
    auto stream = testsupport::ProbeVideoStream(path);
    EXPECT_EQ(stream["codec_name"], c.codecName);
    EXPECT_EQ(stream["width"], std::to_string(c.width));
    EXPECT_EQ(stream["height"], std::to_string(c.height));
    EXPECT_EQ(stream["r_frame_rate"], "40/1");
    // The stream's length of 8 includes the gaps, while only the 5 pictures arrive as packets. The
    // duration follows from the length: 8 / 40 = 0.2 seconds.
    EXPECT_EQ(stream["nb_frames"], "8");
    EXPECT_EQ(stream["duration"], "0.200000");
    EXPECT_EQ(stream["nb_read_packets"], "5");
    ExpectDecodedFrames(path, c.width, c.height, positions, c.tolerance);
}

// Handler 0 and the DIB handler both give uncompressed frames. A width of 33 makes rows of 99
// bytes padded to 100, so a stride error shows, and 17 rows cover an odd height. The lower-case
// handler checks that compressors are found without regard to case.
INSTANTIATE_TEST_SUITE_P(Codecs, CodecMovieTest,
                         testing::Values(CodecCase{"FullFrames", 0, "rawvideo", 64, 48, 0.0},
                                         CodecCase{"DibHandlerOddWidth", comptypeDIB, "rawvideo",
                                                   33, 17, 0.0},
                                         CodecCase{"Mjpeg", kMjpg, "mjpeg", 64, 48, 2.0},
                                         CodecCase{"MjpegOddSize", mmioFOURCC('m', 'j', 'p', 'g'),
                                                   "mjpeg", 33, 17, 5.0}),
                         [](const auto& param) { return std::string(param.param.name); });

// A rate set while the movie is written goes into both headers: 30000 / 1000 samples per
// second is what players show.
TEST(AviFileTest, RateSetBeforeTheEndIsTheRateOfTheMovie)
{
    testsupport::TempDir folder;
    const std::string path = (folder.Path() / "rate.avi").string();
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenW(&file, platform::core::Utf8ToWide(path).c_str(), OF_WRITE | OF_CREATE,
                           nullptr),
              AVIERR_OK);
    // Starts at a rate of 40 / 1, so finding 30000 / 1000 later proves that the change took
    // effect.
    AVISTREAMINFOW info = VideoStreamInfo(0, 32, 16);
    PAVISTREAM stream = nullptr, compressed = nullptr;
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_OK);
    BITMAPINFOHEADER format = FrameHeader(32, 16, 24);
    ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &format, sizeof(format)), AVIERR_OK);
    // The frames are written under the old rate, so the change has to reach headers of a movie
    // that is already under way.
    for (LONG position = 0; position < 3; ++position) {
        std::string frame = DibFrame(32, 16, position);
        ASSERT_EQ(AVIStreamWrite(compressed, position, 1, frame.data(),
                                 static_cast<LONG>(frame.size()), 0, nullptr, nullptr),
                  AVIERR_OK);
    }
    AVISTREAMINFOW changed = info;
    // Refused first for its rate of 0, then also when given with a structure size of only 8 bytes.
    changed.dwRate = 0;
    EXPECT_EQ(EditStreamSetInfoW(compressed, &changed, sizeof(changed)), AVIERR_BADPARAM);
    EXPECT_EQ(EditStreamSetInfoW(compressed, &changed, 8), AVIERR_BADPARAM);
    changed.dwRate = 30000;
    changed.dwScale = 1000;
    ASSERT_EQ(EditStreamSetInfoW(compressed, &changed, sizeof(changed)), AVIERR_OK);
    // The rate was set through the compressed stream but is read from the file's stream, which
    // shows that the edit is passed down.
    AVISTREAMINFOW now{};
    ASSERT_EQ(AVIStreamInfoW(stream, &now, sizeof(now)), AVIERR_OK);
    EXPECT_EQ(now.dwRate, 30000u);
    EXPECT_EQ(now.dwScale, 1000u);
    AVIStreamRelease(compressed);
    AVIStreamRelease(stream);
    AVIFileRelease(file);

    const vfwtest::MovieLayout layout = vfwtest::WalkMovieFile(path);
    ASSERT_EQ(layout.error, "");
    EXPECT_EQ(layout.strhRate, 30000u);
    EXPECT_EQ(layout.strhScale, 1000u);
    // 1,000,000 x 1000 / 30000 = 33333.3, cut to whole microseconds.
    EXPECT_EQ(layout.avihMicroSecPerFrame, 33333u);
    EXPECT_EQ(layout.strhLength, 3u);
    SKIP_WITHOUT_FFMPEG();
    // The tool reports the reduced fraction: 30000 / 1000 is 30 / 1.
    EXPECT_EQ(testsupport::ProbeVideoStream(path)["r_frame_rate"], "30/1");
}

// A movie in several RIFF parts (a small part limit stands in for the 1 GB one): ffprobe
// reads every frame of every part.
TEST(AviFileTest, MovieInSeveralRiffPartsPlaysWhole)
{
    testsupport::TempDir folder;
    const std::string path = (folder.Path() / "long.avi").string();
    // The file object is built directly, not through AVIFileOpenW, because only its constructor
    // takes the part limit.
    auto sink = platform::vfw::AviFileSink::Create(platform::core::Utf8ToWide(path).c_str());
    ASSERT_TRUE(sink);
    // The object starts with one reference, which the AVIFileRelease below gives back.
    PAVIFILE file = new platform::vfw::AviFileObject(std::move(sink), 32 * 1024);
    std::vector<LONG> positions;
    // Steps over each position that leaves 2 when divided by 4: 0, 1, 3, 4, 5, 7 and so on to 29.
    // That makes 23 pictures over 30 positions.
    for (LONG p = 0; p < 30; p += (p % 4 == 1) ? 2 : 1)
        positions.push_back(p);
    WriteFrames(file, 0, 64, 48, positions);
    AVIFileRelease(file);

    const vfwtest::MovieLayout layout = vfwtest::WalkMovieFile(path);
    ASSERT_EQ(layout.error, "");
    // A frame is 64 x 48 x 3 = 9216 bytes, so at most three fit in 32 KiB and the 23 pictures need
    // at least 8 parts. The check asks for fewer and leaves the exact packing open.
    EXPECT_GE(layout.parts.size(), 4u);
    // This total covers all parts and the gaps: last position 29 plus 1 is 30.
    EXPECT_EQ(layout.dmlhTotalFrames, static_cast<uint32_t>(positions.back() + 1));
    EXPECT_EQ(layout.fullIndex.size(), static_cast<size_t>(positions.back() + 1));

    SKIP_WITHOUT_FFMPEG();
    auto stream = testsupport::ProbeVideoStream(path);
    EXPECT_EQ(stream["nb_read_packets"], std::to_string(positions.size()));
    ExpectDecodedFrames(path, 64, 48, positions, 0.0);
}

// Checks the reference counts between a file and its stream, and that the file is complete once
// the last of them is gone, here a stream's and not the file's own.
TEST(AviFileTest, StreamsKeepTheirFileAndTheLastReleaseFinishesIt)
{
    testsupport::TempDir folder;
    const std::wstring path = folder.WidePath("refs.avi");
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenW(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOW info = VideoStreamInfo(0, 8, 8);
    // Below the 192 bytes of one frame, so that the first write has to raise it.
    info.dwSuggestedBufferSize = 100;
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    EXPECT_EQ(AVIFileRelease(file), 1u); // the stream still holds the file
    // Set on the file's stream itself, with no compressed stream between, so the frames are stored
    // as they are given.
    BITMAPINFOHEADER format = FrameHeader(8, 8, 24);
    ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof(format)), AVIERR_OK);
    std::string frame(format.biSizeImage, '\x40');
    // Position 1 is left out, so two writes make a length of 3.
    for (LONG position : {0, 2}) {
        ASSERT_EQ(AVIStreamWrite(stream, position, 1, frame.data(), static_cast<LONG>(frame.size()),
                                 AVIIF_KEYFRAME, nullptr, nullptr),
                  AVIERR_OK);
    }
    AVISTREAMINFOW current{};
    ASSERT_EQ(AVIStreamInfoW(stream, &current, sizeof(current)), AVIERR_OK);
    EXPECT_EQ(current.dwLength, 3u);
    EXPECT_EQ(current.dwSuggestedBufferSize, 192u); // raised to the largest chunk
    // Add and release return the count after the change: 2, then 1, then 0. The last one also lets
    // go of the file, so the movie can be read back right after it.
    EXPECT_EQ(AVIStreamAddRef(stream), 2u);
    EXPECT_EQ(AVIStreamRelease(stream), 1u);
    EXPECT_EQ(AVIStreamRelease(stream), 0u);

    const vfwtest::MovieLayout layout = vfwtest::WalkMovieFile(platform::core::WideToUtf8(path));
    ASSERT_EQ(layout.error, "");
    EXPECT_EQ(layout.strhLength, 3u);
    EXPECT_EQ(layout.strhSuggested, 192u);
    EXPECT_EQ(layout.avihSuggested, 192u);
    // One frame at 40 per second: 1,000,000 / 40 = 25000.
    EXPECT_EQ(layout.avihMicroSecPerFrame, 25000u);
}

TEST(AviFileTest, FileInformationReportsTheStreamAndTheLargestChunk)
{
    testsupport::TempDir folder;
    PAVIFILE file = nullptr;
    ASSERT_EQ(
        AVIFileOpenW(&file, folder.WidePath("info.avi").c_str(), OF_WRITE | OF_CREATE, nullptr),
        AVIERR_OK);
    AVISTREAMINFOW info = VideoStreamInfo(0, 8, 8);
    // Far above the 192 bytes of a frame, to tell the stream's own setting from the largest chunk
    // written. Together with the test before, it shows that the stream reports the larger of the
    // two.
    info.dwSuggestedBufferSize = 8294400;
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    BITMAPINFOHEADER format = FrameHeader(8, 8, 24);
    ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof(format)), AVIERR_OK);
    std::string frame(format.biSizeImage, '\0');
    // Position -1 appends after the last frame. In an empty stream that is position 0, so the
    // length below is 1.
    ASSERT_EQ(AVIStreamWrite(stream, -1, 1, frame.data(), static_cast<LONG>(frame.size()), 0,
                             nullptr, nullptr),
              AVIERR_OK);
    AVIFILEINFOW fileInfo{};
    ASSERT_EQ(AVIFileInfoW(file, &fileInfo, sizeof(fileInfo)), AVIERR_OK);
    EXPECT_EQ(fileInfo.dwStreams, 1u);
    EXPECT_EQ(fileInfo.dwSuggestedBufferSize, 192u); // the largest chunk
    AVISTREAMINFOW streamInfo{};
    ASSERT_EQ(AVIStreamInfoW(stream, &streamInfo, sizeof(streamInfo)), AVIERR_OK);
    EXPECT_EQ(streamInfo.dwSuggestedBufferSize, 8294400u); // as the stream was created
    EXPECT_EQ(fileInfo.dwWidth, 8u);
    EXPECT_EQ(fileInfo.dwHeight, 8u);
    EXPECT_EQ(fileInfo.dwRate, 40u);
    EXPECT_EQ(fileInfo.dwLength, 1u);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

TEST(AviFileTest, OpeningAndStreamCreationRefusals)
{
    testsupport::TempDir folder;
    // A non-null start value makes the null check below meaningful: the failed call itself must
    // clear the pointer.
    PAVIFILE file = reinterpret_cast<PAVIFILE>(1);
    EXPECT_EQ(AVIFileOpenW(&file, folder.WidePath("missing/clip.avi").c_str(), OF_WRITE | OF_CREATE,
                           nullptr),
              AVIERR_FILEOPEN);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(AVIFileOpenW(&file, folder.WidePath("read.avi").c_str(), OF_READ, nullptr),
              AVIERR_UNSUPPORTED);

    ASSERT_EQ(
        AVIFileOpenW(&file, folder.WidePath("clip.avi").c_str(), OF_WRITE | OF_CREATE, nullptr),
        AVIERR_OK);
    // Each refusal changes one thing in a description that is otherwise valid: the stream type,
    // then the rate. Neither refused call uses up the file's stream, since the valid one after
    // them succeeds.
    PAVISTREAM stream = nullptr;
    AVISTREAMINFOW audio = VideoStreamInfo(0, 8, 8);
    audio.fccType = mmioFOURCC('a', 'u', 'd', 's');
    EXPECT_EQ(AVIFileCreateStreamW(file, &stream, &audio), AVIERR_UNSUPPORTED);
    AVISTREAMINFOW noRate = VideoStreamInfo(0, 8, 8);
    noRate.dwRate = 0;
    EXPECT_EQ(AVIFileCreateStreamW(file, &stream, &noRate), AVIERR_BADPARAM);
    AVISTREAMINFOW info = VideoStreamInfo(0, 8, 8);
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    // A file takes one stream; a second is refused even with a valid description.
    PAVISTREAM second = nullptr;
    EXPECT_EQ(AVIFileCreateStreamW(file, &second, &info), AVIERR_UNSUPPORTED);
    EXPECT_EQ(second, nullptr);

    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    // No installed compressor has this handler. As with the file above, the output pointer starts
    // non-null to show that the failure clears it.
    options.fccHandler = mmioFOURCC('X', 'V', 'I', 'D');
    PAVISTREAM compressed = reinterpret_cast<PAVISTREAM>(1);
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_NOCOMPRESSOR);
    EXPECT_EQ(compressed, nullptr);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

TEST(AviFileTest, FormatAndWriteRefusals)
{
    testsupport::TempDir folder;
    PAVIFILE file = nullptr;
    ASSERT_EQ(
        AVIFileOpenW(&file, folder.WidePath("clip.avi").c_str(), OF_WRITE | OF_CREATE, nullptr),
        AVIERR_OK);
    AVISTREAMINFOW info = VideoStreamInfo(kMjpg, 16, 16);
    PAVISTREAM stream = nullptr, compressed = nullptr;
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS options{};
    // The stream type is left at 0 here, and the call still succeeds.
    options.fccHandler = kMjpg;
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_OK);

    // One 16 x 16 frame at 24 bits: rows of 48 bytes need no padding, so the exact size is 768.
    std::string frame(16 * 16 * 3, '\x10');
    // The frame is complete, so the refusal comes from the missing format alone.
    EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, frame.data(), static_cast<LONG>(frame.size()), 0,
                             nullptr, nullptr),
              AVIERR_BADFORMAT);
    // In turn: no width, a width above the limit, no height, and a bit count that is not taken.
    // The valid format set afterwards shows that refused ones do not block the stream.
    const BITMAPINFOHEADER badFormats[] = {FrameHeader(0, 16, 24), FrameHeader(40000, 16, 24),
                                           FrameHeader(16, 0, 24), FrameHeader(16, 16, 16)};
    for (BITMAPINFOHEADER bad : badFormats)
        EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &bad, sizeof(bad)), AVIERR_BADFORMAT);
    BITMAPINFOHEADER format = FrameHeader(16, 16, 24);
    // The header is valid but the given length of 20 bytes is less than its 40.
    EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &format, 20), AVIERR_BADFORMAT);
    ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &format, sizeof(format)), AVIERR_OK);

    // One byte short of the 768 that the format asks for.
    EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, frame.data(), static_cast<LONG>(frame.size()) - 1, 0,
                             nullptr, nullptr),
              AVIERR_BUFFERTOOSMALL);
    // A call writes one frame; a count of 2 is refused although the buffer holds a whole frame.
    EXPECT_EQ(AVIStreamWrite(compressed, 0, 2, frame.data(), static_cast<LONG>(frame.size()), 0,
                             nullptr, nullptr),
              AVIERR_BADPARAM);
    // The size of the JPEG data depends on the encoder, so only its being above 0 is checked. The
    // earlier refused writes took no position, and the first frame lands at 3.
    LONG samples = 0, bytes = 0;
    ASSERT_EQ(AVIStreamWrite(compressed, 3, 1, frame.data(), static_cast<LONG>(frame.size()), 0,
                             &samples, &bytes),
              AVIERR_OK);
    EXPECT_EQ(samples, 1);
    EXPECT_GT(bytes, 0);
    // Position 3 is taken, so an earlier one can no longer be filled in.
    EXPECT_EQ(AVIStreamWrite(compressed, 2, 1, frame.data(), static_cast<LONG>(frame.size()), 0,
                             nullptr, nullptr),
              AVIERR_BADPARAM);
    // Even the same format is refused once a frame has been written.
    EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &format, sizeof(format)), AVIERR_UNSUPPORTED);
    AVIStreamRelease(compressed);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

} // namespace
