// The movie reader on files of our writer and of ffmpeg, judged against ffprobe's counts and
// ffmpeg's own decoding, and on files that are damaged or are no movie.
#include "AviMuxer.h"
#include "VideoCompressor.h"

#include "AviReaderFixtures.h"

#include "core/StringConv.h"
#include "vfw/AviReader.h"
#include "win32/vfw.h"

#include <testsupport/OutsideTools.h>
#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

namespace {

using platform::vfw::AviPicture;
using platform::vfw::AviReader;
using namespace avitest;

// The picture's samples as packed blue, green, red rows from the top, as ffmpeg gives them.
std::string Packed(const AviPicture& picture)
{
    std::string packed;
    packed.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        // Rows may be padded up to the stride. Taking width * 3 bytes of each leaves the padding
        // out, so two pictures compare equal by their samples alone.
        const auto* row = reinterpret_cast<const char*>(picture.bgr.data() + y * picture.stride);
        packed.append(row, static_cast<size_t>(picture.width) * 3);
    }
    return packed;
}

// Peak signal-to-noise ratio in decibels, higher being closer. A mean squared error of 1 gives
// about 48.1, and one of about 20.6 gives 35. Different sizes or no samples give 0, which fails
// any limit used here.
double Psnr(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // char may be signed, so both samples go through uint8_t first; otherwise 200 against 100
        // could count as -56 against 100.
        const double d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
        sum += d * d;
    }
    const double mse = sum / static_cast<double>(a.size());
    // Equal samples would divide by zero, so they get 99, the figure that MovieCase uses for
    // identical bytes.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::wstring Wide(const std::string& path)
{
    return platform::core::Utf8ToWide(path);
}

// Reads every stored frame (empty positions left out, as ffmpeg decodes them).
std::vector<std::string> StoredFrames(AviReader& reader)
{
    std::vector<std::string> frames;
    // No chunk starts at this offset, so the first stored frame can't be taken for a repeat.
    uint64_t previous = UINT64_MAX;
    for (DWORD position = 0; position < reader.Info().frames; ++position) {
        uint64_t offset = 0;
        DWORD size = 0;
        // A position counts as empty when it has no chunk or reports the same chunk offset as the
        // last frame kept. Without the second test, the frame shown again at an empty position
        // would be counted twice, and the list would no longer line up with ffmpeg's.
        if (!reader.FrameChunk(position, &offset, &size) || offset == previous)
            continue;
        previous = offset;
        AviPicture picture;
        // EXPECT and not ASSERT: the function returns a value, and a failed read still adds an
        // entry, so later frames keep their index.
        EXPECT_EQ(reader.ReadFrame(position, &picture), AVIERR_OK) << "position " << position;
        frames.push_back(Packed(picture));
    }
    return frames;
}

struct MovieCase {
    const char* name;
    // Makes the movie at the path; false when its maker is missing.
    bool (*make)(const std::string& path);
    double minPsnr; // of our frames against ffmpeg's; 99 for the same bytes
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const MovieCase& c, std::ostream* os)
{
    *os << c.name;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // False when the file could not be opened or the stream reported a failed write, which then
    // fails the case at its ASSERT_TRUE.
    return static_cast<bool>(file);
}

bool FfmpegMovie(const std::string& path, const char* codec)
{
    if (!testsupport::HaveFfmpeg())
        return false;
    // Seven frames of 66 by 50 pixels: a 24-bit row is 198 bytes and needs two of padding, and
    // neither side is a multiple of 16, so JPEG blocks run over the edges. The codec text goes in
    // unquoted because it holds several arguments.
    const std::string command = std::string(testsupport::kFfmpeg) +
                                " -v error -y -f lavfi -i testsrc=size=66x50:rate=15 -frames:v 7 " +
                                codec + " " + testsupport::Quoted(path);
    return testsupport::RunTool(command).status == 0;
}

const MovieCase kMovies[] = {
    {"OurFullFrames", [](const std::string& p) { return WriteBytes(p, RawMovie(33, 17, 24)); }, 99},
    {"OurTopDownFrames",
     [](const std::string& p) { return WriteBytes(p, RawMovie(32, 16, 24, {.topDown = true})); },
     99},
    {"OurPaletteFrames", [](const std::string& p) { return WriteBytes(p, RawMovie(30, 20, 8)); },
     99},
    {"OurMotionJpeg", [](const std::string& p) { return WriteBytes(p, MjpegMovie(48, 32)); }, 35},
    {"OurRiffParts",
     [](const std::string& p) {
         // 24 frames of 64 * 48 * 3 = 9216 bytes make 221184 bytes against a limit of 32768, so
         // the writer has to go on in further RIFF parts.
         return WriteBytes(p, RawMovie(64, 48, 24, {.riffLimit = 32 * 1024, .frames = 24}));
     },
     99},
    {"FfmpegRawBgr24",
     [](const std::string& p) { return FfmpegMovie(p, "-c:v rawvideo -pix_fmt bgr24"); }, 99},
    {"FfmpegMjpeg", [](const std::string& p) { return FfmpegMovie(p, "-c:v mjpeg -q:v 3"); }, 30},
};

class ReaderMovieTest : public testing::TestWithParam<MovieCase> {};

TEST_P(ReaderMovieTest, CountRateAndFramesAgreeWithFfmpeg)
{
    // Skips the cases of our own writer as well, because the expected counts and samples all come
    // from ffprobe and ffmpeg.
    SKIP_WITHOUT_FFMPEG();
    // Declared before the reader, so the reader is destroyed, and lets go of the movie, before the
    // folder is.
    testsupport::TempDir folder;
    const std::string path = (folder.Path() / "movie.avi").string();
    ASSERT_TRUE(GetParam().make(path));
    AviReader reader;
    ASSERT_EQ(reader.Open(Wide(path).c_str()), AVIERR_OK);

    auto probe = testsupport::ProbeVideoStream(path);
    EXPECT_EQ(std::to_string(reader.Info().frames), probe["nb_frames"]);
    EXPECT_EQ(std::to_string(reader.Info().width), probe["width"]);
    EXPECT_EQ(std::to_string(reader.Info().height), probe["height"]);
    // Compared as a quotient, since the same rate can be stored as different pairs: 30/1 and 60/2
    // are equal.
    const double rate = static_cast<double>(reader.Info().rate) / reader.Info().scale;
    const std::string fraction = probe["r_frame_rate"];
    const size_t slash = fraction.find('/');
    // Has to stop the test: with npos, slash + 1 would wrap to 0 and the numerator would be read
    // as the denominator too.
    ASSERT_NE(slash, std::string::npos);
    EXPECT_DOUBLE_EQ(rate,
                     std::stod(fraction.substr(0, slash)) / std::stod(fraction.substr(slash + 1)));

    const std::vector<std::string> ours = StoredFrames(reader);
    const std::vector<std::string> theirs =
        testsupport::DecodeFrames(path, reader.Info().width, reader.Info().height);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        // For lossless movies the bytes must match. EXPECT_TRUE on the comparison reports just the
        // frame's index on failure, where EXPECT_EQ would print thousands of raw samples.
        if (GetParam().minPsnr >= 99)
            EXPECT_TRUE(ours[i] == theirs[i]) << "stored frame " << i;
        else
            EXPECT_GE(Psnr(ours[i], theirs[i]), GetParam().minPsnr) << "stored frame " << i;
    }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Movies, ReaderMovieTest, testing::ValuesIn(kMovies),
                         [](const auto& param) { return std::string(param.param.name); });

// The frame at each position, empty ones showing the frame before them: the writer's frames
// carry their position in their samples.
TEST(AviReaderTest, EmptyPositionsShowTheFrameBefore)
{
    AviReader reader;
    // Positions 2 and 5 are empty. The second is the movie's last, which RawMovie writes as an
    // empty frame so that the length is still 6.
    const std::vector<uint8_t> movie = RawMovie(16, 8, 24, {.frames = 6, .skipEvery = 3});
    ASSERT_EQ(reader.OpenMemory(movie.data(), movie.size()), AVIERR_OK);
    ASSERT_EQ(reader.Info().frames, 6u);
    for (DWORD position = 0; position < 6; ++position) {
        AviPicture picture;
        ASSERT_EQ(reader.ReadFrame(position, &picture), AVIERR_OK);
        // Position 2 must show frame 1 and position 5 frame 4. One step back is enough, as no two
        // empty positions are adjacent.
        const DWORD shown = position % 3 == 2 ? position - 1 : position;
        // Byte 2 is the red sample of the top-left pixel, since rows start at the top and samples
        // run blue, green, red.
        EXPECT_EQ(picture.bgr[2], FrameMark(shown)) << "position " << position;
    }
    AviPicture picture;
    // Positions count from 0, so 6 is the first one past the end.
    EXPECT_EQ(reader.ReadFrame(6, &picture), AVIERR_BADPARAM);
}

// A movie without its legacy index, with one whose offsets count from the start of the file,
// and without any index reads the same frames.
TEST(AviReaderTest, EveryIndexFormGivesTheSameFrames)
{
    const std::vector<uint8_t> movie = RawMovie(16, 8, 24, {.frames = 5, .skipEvery = 4});
    AviReader reference;
    ASSERT_EQ(reference.OpenMemory(movie.data(), movie.size()), AVIERR_OK);
    const std::vector<std::string> expected = StoredFrames(reference);
    // Of five positions just number 3 is empty, which leaves four stored frames. This keeps the
    // comparisons below from passing on empty lists.
    ASSERT_EQ(expected.size(), 4u);

    // In order: the legacy index alone, the same with absolute offsets, no index at all, and the
    // extended index alone. The extended index is removed before the legacy one is altered, so
    // that the reader can't get the frames from it instead.
    const std::vector<std::vector<uint8_t>> variants = {
        WithoutExtendedIndex(movie), WithAbsoluteLegacyIndex(WithoutExtendedIndex(movie)),
        WithoutLegacyIndex(WithoutExtendedIndex(movie)), WithoutLegacyIndex(movie)};
    for (size_t i = 0; i < variants.size(); ++i) {
        AviReader reader;
        ASSERT_EQ(reader.OpenMemory(variants[i].data(), variants[i].size()), AVIERR_OK)
            << "variant " << i;
        // Without an index the empty position is still a position.
        EXPECT_EQ(reader.Info().frames, 5u) << "variant " << i;
        EXPECT_EQ(StoredFrames(reader), expected) << "variant " << i;
    }
}

// Motion JPEG frames that leave out their Huffman tables decode with the standard ones.
TEST(AviReaderTest, MotionJpegWithoutHuffmanTablesDecodes)
{
    const std::vector<uint8_t> movie = MjpegMovie(40, 24);
    const std::vector<uint8_t> stripped = MjpegMovie(40, 24, {.stripHuffmanTables = true});
    // Shows that tables were really taken out; otherwise the test would compare two equal movies.
    ASSERT_LT(stripped.size(), movie.size());
    AviReader whole, bare;
    ASSERT_EQ(whole.OpenMemory(movie.data(), movie.size()), AVIERR_OK);
    ASSERT_EQ(bare.OpenMemory(stripped.data(), stripped.size()), AVIERR_OK);
    // The coded picture data is the same in both movies, so the samples must be equal and not
    // merely close.
    EXPECT_EQ(StoredFrames(bare), StoredFrames(whole));
}

TEST(AviReaderTest, BadFramesFailAloneAndTheRestStillRead)
{
    std::vector<uint8_t> movie = MjpegMovie(32, 16, {.frames = 4});
    // This reader serves to find the frames' chunks. The offsets it gives are used directly as
    // indexes into the file's bytes.
    AviReader probe;
    ASSERT_EQ(probe.OpenMemory(movie.data(), movie.size()), AVIERR_OK);
    uint64_t offset = 0;
    DWORD size = 0;
    ASSERT_TRUE(probe.FrameChunk(1, &offset, &size));
    // Frame 1's picture data is cut short by an end-of-image marker in its middle.
    movie[offset + size / 2] = 0xFF;
    movie[offset + size / 2 + 1] = 0xD9;
    // Clears the rest of the chunk, the original end marker included, so that no coded data is
    // left after the early end. The chunk keeps its length, so the offsets of later frames stay
    // valid.
    for (size_t i = offset + size / 2 + 2; i < offset + size; ++i)
        movie[i] = 0;
    AviReader reader;
    ASSERT_EQ(reader.OpenMemory(movie.data(), movie.size()), AVIERR_OK);
    AviPicture picture;
    EXPECT_EQ(reader.ReadFrame(0, &picture), AVIERR_OK);
    // A copy, because the same picture is passed to the failing read and must come out of it
    // unchanged.
    const std::vector<uint8_t> first = picture.bgr;
    EXPECT_NE(reader.ReadFrame(1, &picture), AVIERR_OK);
    EXPECT_EQ(picture.bgr, first) << "a failed read leaves the picture";
    EXPECT_EQ(reader.ReadFrame(2, &picture), AVIERR_OK);

    // A file that ends inside frame 3's chunk.
    ASSERT_TRUE(probe.FrameChunk(3, &offset, &size));
    // Cuts the file halfway through frame 3. The earlier damage changed no lengths, so the offset
    // from the probe still fits.
    const std::vector<uint8_t> truncated(movie.begin(),
                                         movie.begin() + static_cast<long>(offset + size / 2));
    // Both indexes are gone with the end: the frames are found in the 'movi' list.
    ASSERT_EQ(reader.OpenMemory(truncated.data(), truncated.size()), AVIERR_OK);
    // The cut frame still counts as a position; it is reading it that fails, while frame 2 before
    // it still decodes.
    EXPECT_EQ(reader.Info().frames, 4u);
    EXPECT_EQ(reader.ReadFrame(2, &picture), AVIERR_OK);
    EXPECT_EQ(reader.ReadFrame(3, &picture), AVIERR_BADFORMAT);
}

TEST(AviReaderTest, FilesThatAreNoReadableMovieAreRefused)
{
    // A movie of the same kind opens in the tests above, so each altered copy below is refused for
    // its one change.
    const std::vector<uint8_t> movie = RawMovie(16, 8, 24);
    struct Refusal {
        const char* name;
        std::vector<uint8_t> bytes;
        HRESULT expected;
    };
    // AVIERR_BADFORMAT stands for bytes that form no usable movie, AVIERR_UNSUPPORTED for a sound
    // movie whose frames the reader can't decode. The size cases differ: 40000 by 8 is just 320000
    // pixels, while 30000 by 30000 is 900 million, its negative height being a top-down one.
    const Refusal refusals[] = {
        {"empty", {}, AVIERR_BADFORMAT},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, AVIERR_BADFORMAT},
        {"wave", WithFourcc(movie, "AVI ", "WAVE"), AVIERR_BADFORMAT},
        {"audio only", WithFourcc(movie, "vids", "auds"), AVIERR_BADFORMAT},
        {"no frames", RawMovie(16, 8, 24, {.frames = 0}), AVIERR_BADFORMAT},
        {"other codec", WithCompression(movie, mmioFOURCC('X', 'V', 'I', 'D')), AVIERR_UNSUPPORTED},
        {"16-bit frames", WithBitCount(movie, 16), AVIERR_UNSUPPORTED},
        {"no width", WithSize(movie, 0, 8), AVIERR_BADFORMAT},
        {"too wide", WithSize(movie, 40000, 8), AVIERR_BADFORMAT},
        {"too many pixels", WithSize(movie, 30000, -30000), AVIERR_BADFORMAT},
    };
    for (const Refusal& r : refusals) {
        AviReader reader;
        EXPECT_EQ(reader.OpenMemory(r.bytes.data(), r.bytes.size()), r.expected) << r.name;
        // A failed open must leave the reader closed, not half set up.
        EXPECT_FALSE(reader.IsOpen()) << r.name;
    }
    testsupport::TempDir folder;
    AviReader reader;
    EXPECT_EQ(reader.Open(folder.WidePath("missing.avi").c_str()), AVIERR_FILEOPEN);
    // A folder exists but is no file, and must give the same error as a missing path.
    EXPECT_EQ(reader.Open(folder.WideFolder().c_str()), AVIERR_FILEOPEN);
    AviPicture picture;
    // Both opens failed, so there is no movie and even position 0 is out of range.
    EXPECT_EQ(reader.ReadFrame(0, &picture), AVIERR_BADPARAM);
}

// A sink that leaves zero pages unwritten, so that a movie past 1 GB of mostly black frames
// takes little room on the disk.
class SparseFileSink final : public platform::vfw::AviSink {
public:
    explicit SparseFileSink(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600))
    {}
    ~SparseFileSink() override
    {
        if (m_fd >= 0) {
            // Zeros at the end may never have been written, which would leave the file too short.
            // Setting the length adds them as a hole, and has to happen before the descriptor is
            // closed.
            [[maybe_unused]] const int ignored = ::ftruncate(m_fd, static_cast<off_t>(m_size));
            ::close(m_fd);
        }
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    SparseFileSink(const SparseFileSink&) = delete;
    SparseFileSink& operator=(const SparseFileSink&) = delete;

    bool WriteAt(uint64_t offset, const void* data, size_t bytes) override
    {
        // A 1024 by 1024 frame is 3145728 bytes, or 48 such pieces. Its one coloured row is stored
        // last, so if the frame comes in one write, at most one piece reaches the disk.
        constexpr size_t kPage = 65536;
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t at = 0; at < bytes; at += kPage) {
            const size_t piece = std::min(kPage, bytes - at);
            bool zero = true;
            // Stops at the first byte that isn't zero. A piece of zeros is left as a hole, which
            // reads back as zeros as long as nothing was written there before.
            for (size_t i = 0; i < piece && zero; ++i)
                zero = p[at + i] == 0;
            if (!zero && ::pwrite(m_fd, p + at, piece, static_cast<off_t>(offset + at)) !=
                             static_cast<ssize_t>(piece))
                return false;
        }
        // Counts skipped pieces too, as the destructor needs the full length. The maximum keeps a
        // write to an earlier offset from shrinking it.
        m_size = std::max<uint64_t>(m_size, offset + bytes);
        // A write of nothing but zeros makes no system call, so a file that failed to open has to
        // be reported here.
        return m_fd >= 0;
    }
    bool Truncate(uint64_t size) override
    {
        // Without this the destructor would set the file back to its old length.
        m_size = size;
        return ::ftruncate(m_fd, static_cast<off_t>(size)) == 0;
    }

private:
    int m_fd;
    uint64_t m_size = 0;
};

// A movie of our writer past 1 GB goes on in a second RIFF part; every position reads, and the
// frames there are those written.
TEST(AviReaderTest, MoviePastOneGigabyteReadsIntoItsSecondPart)
{
    testsupport::TempDir folder;
    const std::string path = (folder.Path() / "long.avi").string();
    constexpr int kWidth = 1024, kHeight = 1024;
    // 360 frames of 3145728 bytes make 1132462080 bytes, past the 1073741824 of one gigabyte; 341
    // frames would still fit below it.
    constexpr DWORD kFrames = 360; // 3 MB each
    {
        // The inner scope destroys the muxer and with it the sink, so the file has its final
        // length and is closed before the reader opens it.
        platform::vfw::AviMuxer muxer(std::make_unique<SparseFileSink>(path));
        WriteRawFrames(muxer, kWidth, kHeight, kFrames);
        ASSERT_EQ(muxer.Finish(), AVIERR_OK);
        ASSERT_EQ(muxer.RiffCount(), 2u);
    }
    AviReader reader;
    ASSERT_EQ(reader.Open(Wide(path).c_str()), AVIERR_OK);
    EXPECT_EQ(reader.Info().frames, kFrames);
    EXPECT_EQ(reader.Info().riffParts, 2);
    // The first frame, one about 600 MB in and the last one, which must come from the second part.
    // Their marks are 11, 243 and 238, so a mix-up between them would show.
    for (DWORD position : {DWORD{0}, DWORD{200}, kFrames - 1}) {
        AviPicture picture;
        ASSERT_EQ(reader.ReadFrame(position, &picture), AVIERR_OK);
        EXPECT_EQ(picture.bgr[2], FrameMark(position));
        uint64_t offset = 0;
        DWORD size = 0;
        ASSERT_TRUE(reader.FrameChunk(position, &offset, &size));
        if (position == kFrames - 1) {
            EXPECT_GT(offset, uint64_t{1} << 30);
        }
    }
    // Placed after the reader's own checks, so that those run on machines without ffmpeg too.
    SKIP_WITHOUT_FFMPEG();
    auto probe = testsupport::ProbeVideoStream(path);
    EXPECT_EQ(probe["nb_frames"], std::to_string(kFrames));
    // nb_frames is the count the file states, while nb_read_packets is the number ffprobe came
    // across in reading it, so the two together check the headers against the data.
    EXPECT_EQ(probe["nb_read_packets"], std::to_string(kFrames));
    // The rate the fixture writes, as the reader and ffprobe both report it.
    EXPECT_EQ(reader.Info().rate / reader.Info().scale, 25u);
    EXPECT_EQ(probe["r_frame_rate"], "25/1");
}

} // namespace
