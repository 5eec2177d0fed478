// The movie reader on thousands of truncated and mutated copies of small movies (run under the
// sanitizers in CI): it never reads outside its buffers, and what it opens and decodes stays
// within the movie's stated format.
#include "AviReaderFixtures.h"

#include "vfw/AviReader.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::vfw::AviPicture;
using platform::vfw::AviReader;
using namespace avitest;

// Positions read from one damaged movie; a forged index may claim millions.
constexpr DWORD kPositionsRead = 64;

// Opens and reads a damaged movie; false when a decoded frame breaks the stated format.
bool ReadsWithinItsFormat(const std::vector<uint8_t>& bytes)
{
    AviReader reader;
    if (reader.OpenMemory(bytes.data(), bytes.size()) != AVIERR_OK)
        return !reader.IsOpen();
    const platform::vfw::AviMovieInfo& info = reader.Info();
    if (info.width < 1 || info.height < 1 ||
        static_cast<uint64_t>(info.width) * info.height > platform::vfw::kMaxMoviePixels ||
        info.frames == 0 || info.rate == 0 || info.scale == 0)
        return false;
    AviPicture picture;
    for (DWORD position = 0; position < std::min(info.frames, kPositionsRead); ++position) {
        if (reader.ReadFrame(position, &picture) != AVIERR_OK)
            continue;
        if (picture.width != info.width || picture.height != info.height ||
            picture.stride < static_cast<size_t>(picture.width) * 3 ||
            picture.bgr.size() != picture.stride * static_cast<size_t>(picture.height))
            return false;
    }
    return true;
}

std::vector<std::vector<uint8_t>> Fixtures()
{
    return {RawMovie(12, 8, 24, {.frames = 4, .skipEvery = 3}),
            RawMovie(10, 6, 8, {.topDown = false, .frames = 2}),
            RawMovie(16, 8, 24, {.riffLimit = 2048, .frames = 8}),
            WithoutLegacyIndex(WithoutExtendedIndex(RawMovie(8, 4, 24, {.topDown = true}))),
            MjpegMovie(16, 16, {.frames = 2}),
            MjpegMovie(16, 8, {.frames = 2, .stripHuffmanTables = true})};
}

TEST(AviReaderDamageTest, EveryTruncationReadsSafely)
{
    for (const std::vector<uint8_t>& movie : Fixtures()) {
        for (size_t length = 0; length < movie.size(); length += 3) {
            const std::vector<uint8_t> cut(movie.begin(),
                                           movie.begin() + static_cast<long>(length));
            ASSERT_TRUE(ReadsWithinItsFormat(cut)) << "cut at " << length << " of " << movie.size();
        }
    }
}

// Byte changes biased towards the headers and the indexes, where the sizes and offsets are.
TEST(AviReaderDamageTest, MutatedMoviesReadSafely)
{
    std::mt19937 random(4811);
    const uint8_t kTelling[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    for (const std::vector<uint8_t>& movie : Fixtures()) {
        for (int round = 0; round < 800; ++round) {
            std::vector<uint8_t> damaged = movie;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i) {
                const bool header = random() % 2 == 0;
                const size_t span = header ? std::min<size_t>(400, damaged.size()) : damaged.size();
                const size_t at = random() % span;
                damaged[at] = random() % 2 ? kTelling[random() % sizeof(kTelling)]
                                           : static_cast<uint8_t>(random());
            }
            if (round % 5 == 0)
                damaged.resize(random() % damaged.size());
            ASSERT_TRUE(ReadsWithinItsFormat(damaged)) << "round " << round;
        }
    }
}

} // namespace
