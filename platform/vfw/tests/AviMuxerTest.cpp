// The RIFF bookkeeping of long movies, checked through a sink that keeps only the structure:
// files of several gigabytes are laid out without writing them.
#include "AviMuxer.h"

#include "win32/vfw.h"

#include <testsupport/MovieWalker.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <map>

namespace {

using platform::vfw::AviMuxer;
using platform::vfw::AviSink;
using platform::vfw::MuxerStreamSettings;

// Keeps the bytes of every write up to kKeptBytes (headers and indexes) and only the extent
// of larger ones (frame data), in pages. Can be told to fail from a given write on, or, as a
// full disk does, to write nothing past a capacity (a write that crosses it stops there).
class StructureSink final : public AviSink {
public:
    // One MiB lies between the two kinds of write: the 16 MiB frames of the long movies fall above
    // it, and their contents are dropped to save memory.
    static constexpr size_t kKeptBytes = 1 << 20;
    static constexpr uint64_t kPageBytes = 4096;

    // The bit set tells a written zero from a byte that was never kept, so a read of frame data or
    // of a hole fails instead of giving zeros.
    struct Page {
        std::array<uint8_t, kPageBytes> bytes{};
        std::bitset<kPageBytes> have;
    };
    // The muxer owns its sink, so what the test reads and steers lives outside it. A negative
    // writesUntilFailure means no failure, 0 fails each write, and a positive count lets that many
    // more through first.
    struct Shared {
        std::map<uint64_t, Page> pages;
        uint64_t size = 0;
        int writesUntilFailure = -1;
        uint64_t capacity = UINT64_MAX;
    };

    explicit StructureSink(Shared* shared) : m_shared(shared) {}

    bool WriteAt(uint64_t offset, const void* data, size_t bytes) override
    {
        if (m_shared->writesUntilFailure == 0)
            return false;
        if (m_shared->writesUntilFailure > 0)
            --m_shared->writesUntilFailure;
        // A write that crosses the capacity keeps its first part and still reports failure: with
        // capacity 100, 20 bytes at offset 90 store 10 and return false.
        const bool bFits = offset + bytes <= m_shared->capacity;
        if (!bFits)
            bytes = offset < m_shared->capacity ? m_shared->capacity - offset : 0;
        if (bytes <= kKeptBytes) {
            const auto* source = static_cast<const uint8_t*>(data);
            for (size_t i = 0; i < bytes; ++i) {
                Page& page = m_shared->pages[(offset + i) / kPageBytes];
                page.bytes[(offset + i) % kPageBytes] = source[i];
                page.have.set((offset + i) % kPageBytes);
            }
        }
        // The extent grows for dropped data too, so the layout sees the full file size. Rewriting
        // a header near the start does not lower it.
        m_shared->size = std::max(m_shared->size, offset + bytes);
        return bFits;
    }

    // Only lowers the extent and leaves the pages in place; the walk learns the file's end from
    // the size.
    bool Truncate(uint64_t size) override
    {
        m_shared->size = std::min(m_shared->size, size);
        return true;
    }

private:
    Shared* m_shared;
};

// The reader holds a reference, so the shared state must outlive it. It fails at the first byte
// that was not kept, and by then may have filled part of the output.
vfwtest::ByteReader ReaderOf(const StructureSink::Shared& shared)
{
    return [&shared](uint64_t offset, size_t bytes, uint8_t* out) {
        for (size_t i = 0; i < bytes; ++i) {
            const auto page = shared.pages.find((offset + i) / StructureSink::kPageBytes);
            const size_t at = (offset + i) % StructureSink::kPageBytes;
            if (page == shared.pages.end() || !page->second.have.test(at))
                return false;
            out[i] = page->second.bytes[at];
        }
        return true;
    };
}

// The size uses rows padded to 4 bytes. The fixture's 2048 x 2048 at 32 bits gives 16,777,216
// bytes, the size of one frame in the long movies.
BITMAPINFOHEADER RawFormat(int width, int height, int bits)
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

// A muxer that is ready for frames: the stream settings come first, then the format. The limit
// bounds each RIFF part, and the capacity bounds the super index and with it the number of parts.
struct MuxerFixture {
    explicit MuxerFixture(uint64_t riffLimit, size_t capacity = 256)
        : muxer(std::make_unique<StructureSink>(&shared), riffLimit, capacity)
    {
        MuxerStreamSettings settings;
        settings.rate = 40;
        settings.scale = 1;
        settings.suggestedBufferSize = 1000;
        settings.frame = RECT{0, 0, 2048, 2048};
        settings.name = "Video Stream";
        muxer.SetStream(settings);
        const BITMAPINFOHEADER format = RawFormat(2048, 2048, 32);
        EXPECT_EQ(muxer.SetFormat(&format, sizeof(format)), AVIERR_OK);
    }
    vfwtest::MovieLayout Walk() { return vfwtest::MovieWalk(ReaderOf(shared), shared.size).Run(); }

    // Declared before the muxer because the muxer's sink is built with its address. It is also
    // destroyed after the muxer, so the sink's pointer holds to the end.
    StructureSink::Shared shared;
    AviMuxer muxer;
};

struct LongMovieCase {
    const char* name;
    uint64_t riffLimit;
};

void PrintTo(const LongMovieCase& c, std::ostream* os)
{
    *os << c.name;
}

class LongMovieTest : public testing::TestWithParam<LongMovieCase> {};

// About 4.3 GB of 16 MB frames with gaps: every RIFF part stays within its limit and the
// 32-bit size fields, the parts tile the file, and both indexes list every chunk.
TEST_P(LongMovieTest, PartsStayWithinTheirLimitAndIndexEveryFrame)
{
    const uint64_t limit = GetParam().riffLimit;
    MuxerFixture movie(limit);
    // One buffer serves all frames; the sink drops the contents, so only the size matters.
    const std::vector<uint8_t> frame(2048 * 2048 * 4, 0x5A);
    DWORD position = 0, last = 0;
    size_t written = 0;
    // 4400 MiB is 4,613,734,400 bytes, more than a 32-bit size can express, so even the largest
    // part limit needs a second part.
    while (movie.shared.size < 4400ull * 1024 * 1024) {
        ASSERT_EQ(movie.muxer.WriteFrame(position, frame.data(), frame.size(), true), AVIERR_OK)
            << "at position " << position;
        last = position;
        // Once in every 7 frames two positions are skipped, which puts empty frames among the full
        // ones.
        position += (written % 7 == 3) ? 3 : 1;
        ++written;
    }
    ASSERT_EQ(movie.muxer.Finish(), AVIERR_OK);

    const vfwtest::MovieLayout layout = movie.Walk();
    ASSERT_EQ(layout.error, "");
    ASSERT_GE(layout.parts.size(), 2u);
    uint64_t end = 0;
    for (size_t i = 0; i < layout.parts.size(); ++i) {
        const vfwtest::RiffPart& part = layout.parts[i];
        // Each part must begin exactly where the one before ended, with no hole or overlap.
        EXPECT_EQ(part.offset, end);
        EXPECT_EQ(part.form, i == 0 ? "AVI " : "AVIX");
        // The size field leaves out the 8 bytes of the part's own header, while the limit covers
        // them.
        EXPECT_LE(uint64_t{part.sizeField} + 8, limit);
        end = part.offset + 8 + part.sizeField;
    }
    EXPECT_EQ(end, movie.shared.size);

    // Counts the gaps as well, because the first position is 0 and each one up to the last has an
    // index entry.
    const DWORD positions = last + 1;
    EXPECT_EQ(layout.strhLength, positions);
    EXPECT_EQ(layout.dmlhTotalFrames, positions);
    ASSERT_EQ(layout.fullIndex.size(), positions);
    // The main header and the old index cover the first part alone, so both stay below the movie's
    // full length.
    EXPECT_EQ(layout.avihTotalFrames, layout.legacyIndex.size());
    EXPECT_LT(layout.legacyIndex.size(), positions);
    size_t frames = 0;
    for (const vfwtest::IndexedChunk& chunk : layout.fullIndex) {
        // Empty frames stand for skipped positions and must not be marked as key frames.
        EXPECT_EQ(chunk.keyFrame, chunk.size != 0);
        frames += chunk.size == frame.size() ? 1 : 0;
        EXPECT_TRUE(chunk.size == frame.size() || chunk.size == 0);
    }
    // Full-size chunks must match the successful writes exactly; none is lost or listed twice
    // where a part ends.
    EXPECT_EQ(frames, written);
    EXPECT_EQ(layout.strhSuggested, frame.size());
    EXPECT_EQ(layout.avihSuggested, frame.size());
    EXPECT_EQ(layout.avihMicroSecPerFrame, 25000u);
}

// The second limit is the largest 32-bit value, where a part's size comes closest to overflowing
// its field.
INSTANTIATE_TEST_SUITE_P(Limits, LongMovieTest,
                         testing::Values(LongMovieCase{"OneGigabyteParts", uint64_t{1} << 30},
                                         LongMovieCase{"LargestRiffSize", 0xFFFFFFFFull}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AviMuxerTest, SkippedPositionsBecomeEmptyFramesAndOnlyLaterOnesAreTaken)
{
    MuxerFixture movie(uint64_t{1} << 30);
    const uint8_t byte = 1;
    // Starting at 5 fills positions 0 to 4 with empty frames.
    ASSERT_EQ(movie.muxer.WriteFrame(5, &byte, 1, true), AVIERR_OK);
    EXPECT_EQ(movie.muxer.WriteFrame(5, &byte, 1, true), AVIERR_BADPARAM);
    EXPECT_EQ(movie.muxer.WriteFrame(4, &byte, 1, true), AVIERR_BADPARAM);
    // The next free position is 6, and this one lies one past the widest gap allowed from there.
    EXPECT_EQ(movie.muxer.WriteFrame(6 + AVI_MAX_POSITION_GAP + 1, &byte, 1, true),
              AVIERR_BADPARAM);
    // Fills 1000 positions, 6 to 1005, with empty frames. The length of 1007 then shows that the
    // three refused writes added nothing.
    EXPECT_EQ(movie.muxer.WriteFrame(1006, &byte, 1, true), AVIERR_OK);
    EXPECT_EQ(movie.muxer.Length(), 1007u);
    ASSERT_EQ(movie.muxer.Finish(), AVIERR_OK);
    const vfwtest::MovieLayout layout = movie.Walk();
    ASSERT_EQ(layout.error, "");
    ASSERT_EQ(layout.fullIndex.size(), 1007u);
    ASSERT_EQ(layout.legacyIndex.size(), 1007u);
    for (size_t i = 0; i < layout.fullIndex.size(); ++i) {
        const bool frame = i == 5 || i == 1006;
        EXPECT_EQ(layout.fullIndex[i].size, frame ? 1u : 0u) << i;
        EXPECT_EQ(layout.fullIndex[i].keyFrame, frame) << i;
        EXPECT_EQ(layout.legacyIndex[i].keyFrame, frame) << i;
    }
}

TEST(AviMuxerTest, FrameLargerThanAPartIsRefusedAndTheMovieStaysValid)
{
    MuxerFixture movie(64 * 1024);
    // The large frame alone is as big as a whole part, so no room is left for headers and even a
    // new part could not take it.
    const std::vector<uint8_t> small(1000, 1), huge(64 * 1024, 2);
    ASSERT_EQ(movie.muxer.WriteFrame(0, small.data(), small.size(), true), AVIERR_OK);
    EXPECT_EQ(movie.muxer.WriteFrame(1, huge.data(), huge.size(), true), AVIERR_BADSIZE);
    // Position 1 is still free: a frame refused for its size takes no position and leaves the
    // muxer usable.
    ASSERT_EQ(movie.muxer.WriteFrame(1, small.data(), small.size(), true), AVIERR_OK);
    ASSERT_EQ(movie.muxer.Finish(), AVIERR_OK);
    const vfwtest::MovieLayout layout = movie.Walk();
    EXPECT_EQ(layout.error, "");
    EXPECT_EQ(layout.fullIndex.size(), 2u);
}

TEST(AviMuxerTest, FullSuperIndexEndsTheMovieCleanly)
{
    // With room for two super index entries, the movie can have two parts. At most three frames of
    // 5000 bytes fit in 16 KiB, so the end comes long before 100 frames.
    MuxerFixture movie(16 * 1024, 2);
    const std::vector<uint8_t> frame(5000, 3);
    HRESULT hr = AVIERR_OK;
    DWORD position = 0;
    // The position also advances after the failing write. If the write at position k fails, the
    // loop ends with k + 1, so the frames written are one fewer than position.
    for (; position < 100 && hr == AVIERR_OK; ++position)
        hr = movie.muxer.WriteFrame(position, frame.data(), frame.size(), true);
    EXPECT_EQ(hr, AVIERR_FILEWRITE);
    // Succeeds although the last write failed: the sink itself is intact, and the frames taken so
    // far get their indexes.
    ASSERT_EQ(movie.muxer.Finish(), AVIERR_OK);
    const vfwtest::MovieLayout layout = movie.Walk();
    EXPECT_EQ(layout.error, "");
    EXPECT_EQ(layout.parts.size(), 2u);
    EXPECT_EQ(layout.fullIndex.size(), position - 1);
}

TEST(AviMuxerTest, SinkFailureFailsThisAndEveryLaterWrite)
{
    MuxerFixture movie(uint64_t{1} << 30);
    const std::vector<uint8_t> frame(100, 4);
    ASSERT_EQ(movie.muxer.WriteFrame(0, frame.data(), frame.size(), true), AVIERR_OK);
    // One more sink write succeeds and the next fails, so the failure falls inside the writing of
    // a frame.
    movie.shared.writesUntilFailure = 1;
    EXPECT_EQ(movie.muxer.WriteFrame(1, frame.data(), frame.size(), true), AVIERR_FILEWRITE);
    // The sink works again, yet the muxer must go on refusing, because the failed frame may have
    // left a torn chunk in the file.
    movie.shared.writesUntilFailure = -1;
    EXPECT_EQ(movie.muxer.WriteFrame(2, frame.data(), frame.size(), true), AVIERR_FILEWRITE);
    EXPECT_EQ(movie.muxer.Finish(), AVIERR_FILEWRITE);
}

// A full disk stops the movie in the middle of a frame: the movie ends after the last whole
// frame, indexed when cutting off the torn frame left room for the indexes, else without them,
// and in both cases every part's size fits the file.
TEST(AviMuxerTest, AMovieOnAFullDiskEndsReadableAfterItsLastWholeFrame)
{
    // In both cases the room is less than the 5000 bytes of the third frame, so its write is torn.
    // Cutting that frame off leaves 3000 or 10 bytes for the indexes.
    struct Case {
        const char* what;
        uint64_t roomAfterFrames; // capacity past the end of the second frame
        bool indexed;
    };
    const Case cases[] = {
        {"room for the indexes", 3000, true},
        {"no room for them", 10, false},
    };
    for (const Case& c : cases) {
        MuxerFixture movie(uint64_t{1} << 30);
        const std::vector<uint8_t> frame(5000, 6);
        ASSERT_EQ(movie.muxer.WriteFrame(0, frame.data(), frame.size(), true), AVIERR_OK);
        ASSERT_EQ(movie.muxer.WriteFrame(1, frame.data(), frame.size(), true), AVIERR_OK);
        // Measured after two whole frames, so the capacity does not depend on how large the
        // headers are.
        movie.shared.capacity = movie.shared.size + c.roomAfterFrames;
        EXPECT_EQ(movie.muxer.WriteFrame(2, frame.data(), frame.size(), true), AVIERR_FILEWRITE)
            << c.what;
        // Finish repairs what it can but still reports the failure, so the caller learns that the
        // movie is cut short.
        EXPECT_EQ(movie.muxer.Finish(), AVIERR_FILEWRITE) << c.what;
        const vfwtest::MovieLayout layout = movie.Walk();
        // Checks the parts and not the error text, because the case without indexes is expected to
        // end with an error.
        ASSERT_EQ(layout.parts.size(), 1u) << c.what << ": " << layout.error;
        // The part's size field must agree with the file after the torn frame is cut off, with or
        // without indexes.
        EXPECT_EQ(8 + layout.parts[0].sizeField, movie.shared.size) << c.what;
        EXPECT_EQ(layout.avihTotalFrames, 2u) << c.what;
        if (c.indexed) {
            EXPECT_EQ(layout.error, "") << c.what;
            EXPECT_EQ(layout.legacyIndex.size(), 2u) << c.what;
            EXPECT_EQ(layout.fullIndex.size(), 2u) << c.what;
        } else {
            EXPECT_EQ(layout.error, "no idx1") << c.what;
        }
    }
}

TEST(AviMuxerTest, FormatIsFixedByTheFirstFrame)
{
    MuxerFixture movie(uint64_t{1} << 30);
    // The fixture has already set a 2048 x 2048 format; until the first frame it can still be
    // replaced.
    const BITMAPINFOHEADER other = RawFormat(16, 16, 24);
    EXPECT_EQ(movie.muxer.SetFormat(&other, sizeof(other)), AVIERR_OK);
    const uint8_t byte = 0;
    ASSERT_EQ(movie.muxer.WriteFrame(0, &byte, 1, true), AVIERR_OK);
    EXPECT_EQ(movie.muxer.SetFormat(&other, sizeof(other)), AVIERR_UNSUPPORTED);
    // The width comes from the replacement, not from the fixture's first format.
    EXPECT_EQ(movie.muxer.FrameWidth(), 16u);
}

} // namespace
