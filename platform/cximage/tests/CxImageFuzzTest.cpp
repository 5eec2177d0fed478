// Fuzz-style check of every decoder through Load: truncations and mutated headers of sound
// files, with fixed seeds and a time bound. Every load either fails or yields a sound
// picture; nothing crashes (the sanitizer build checks every read), nothing is printed.
#include "TestFiles.h"
#include "TestPictures.h"
#include "testsupport/TempDir.h"

#include <chrono>
#include <random>

namespace {

struct Seed {
    const char* name;
    DWORD format;
    int bpp;
    uint32_t rngSeed;
};

// Values that provoke overflows and boundary mistakes when written over a header field.
constexpr uint32_t kNastyValues[] = {0,       1,          2,          0x7F,       0x80,
                                     0xFF,    0x100,      0x7FFF,     0x8000,     0xFFFF,
                                     0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE};

constexpr auto kTimeBound = std::chrono::seconds(20);

std::string Mutate(const std::string& base, std::mt19937& rng)
{
    std::string s = base;
    const size_t header = std::min<size_t>(s.size(), 512);
    std::uniform_int_distribution<size_t> inHeader(0, header - 1);
    std::uniform_int_distribution<size_t> anywhere(0, s.size() - 1);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byteValue(0, 255);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits; ++i) {
        const int k = kind(rng);
        if (k < 5) { // a random byte in the header
            s[inHeader(rng)] = static_cast<char>(byteValue(rng));
        } else if (k < 8 && header >= 4) { // a nasty 16- or 32-bit field in the header
            const size_t at = inHeader(rng) % (header - 3);
            const uint32_t v = kNastyValues[rng() % std::size(kNastyValues)];
            if (rng() % 2)
                cxtest::Put32(&s, at, v);
            else
                cxtest::PutBe32(&s, at, v);
        } else { // a random byte anywhere
            s[anywhere(rng)] = static_cast<char>(byteValue(rng));
        }
    }
    if (rng() % 4 == 0) // and sometimes cut as well
        s.resize(std::uniform_int_distribution<size_t>(1, s.size())(rng));
    return s;
}

// Recomputes the checksum of every whole chunk, so that mutations of a PNG reach the decoder
// instead of stopping at the first checksum.
void RepairPngChecksums(std::string* png)
{
    size_t at = 8;
    while (at + 12 <= png->size()) {
        const auto byte = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<uint8_t>((*png)[i]));
        };
        const uint32_t length =
            byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (length > png->size() - at - 12)
            return;
        cxtest::PutBe32(png, at + 8 + length, cxtest::Crc32(*png, at + 4, 4 + length));
        at += 12 + length;
    }
}

// A loaded picture must be whole: every byte of its rows readable.
void CheckLoaded(const CxImage& img)
{
    ASSERT_TRUE(img.IsValid());
    ASSERT_TRUE(img.GetBpp() == 8 || img.GetBpp() == 24);
    ASSERT_LE(img.GetWidth(), static_cast<DWORD>(platform::cximage::kMaxPictureSide));
    ASSERT_LE(static_cast<size_t>(img.GetEffWidth()) * img.GetHeight(),
              platform::cximage::kMaxPictureBytes);
    unsigned sum = 0;
    for (DWORD y = 0; y < img.GetHeight(); ++y) {
        const BYTE* row = img.GetBits(y);
        for (DWORD i = 0; i < img.GetEffWidth(); ++i)
            sum += row[i];
    }
    volatile unsigned sink = sum; // the reads are the check, under the sanitizers
    (void)sink;
}

// The sound file a run starts from: a saved picture, or for bpp 4 a 4-bit palette BMP with
// odd width, as other programs write them.
std::string SeedFile(const testsupport::TempDir& dir, const Seed& seed)
{
    if (seed.bpp == 4) {
        cxtest::BmpLayout layout;
        layout.width = 21;
        layout.height = 9;
        layout.bitCount = 4;
        for (int i = 0; i < 16; ++i)
            layout.palette.push_back(RGBQUAD{static_cast<BYTE>(i * 16), static_cast<BYTE>(255 - i),
                                             static_cast<BYTE>(i * 5), 0});
        layout.row = [](int y) { return std::string(11, static_cast<char>(0x12 * (y + 1))); };
        return cxtest::BuildBmp(layout);
    }
    CxImage picture = cxtest::MakePicture(23, 11, seed.bpp, cxtest::BusySample);
    if (!picture.Save(dir.WidePath("original").c_str(), seed.format))
        return {};
    return dir.ReadFile("original");
}

class CxImageFuzzTest : public testing::TestWithParam<Seed> {};

TEST_P(CxImageFuzzTest, MutatedAndTruncatedFilesNeverCrashOrPrint)
{
    const Seed seed = GetParam();
    testsupport::TempDir dir;
    const std::string base = SeedFile(dir, seed);
    ASSERT_FALSE(base.empty());
    const std::wstring path = dir.WidePath("mutant");

    const auto start = std::chrono::steady_clock::now();
    std::mt19937 rng(seed.rngSeed);
    int loaded = 0, tried = 0;
    testing::internal::CaptureStderr();
    auto attempt = [&](const std::string& bytes) {
        dir.WriteFile("mutant", bytes);
        CxImage img;
        ++tried;
        if (img.Load(path.c_str())) {
            ++loaded;
            CheckLoaded(img);
        } else {
            EXPECT_FALSE(img.IsValid());
        }
    };
    for (size_t cut = 0; cut < std::min<size_t>(base.size(), 400); ++cut)
        attempt(base.substr(0, cut));
    for (int i = 0; i < 600 && std::chrono::steady_clock::now() - start < kTimeBound; ++i) {
        std::string mutant = Mutate(base, rng);
        if (seed.format == CXIMAGE_FORMAT_PNG && i % 4 != 0)
            RepairPngChecksums(&mutant);
        attempt(mutant);
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    EXPECT_GT(tried, 400) << "the time bound cut the run short";
    RecordProperty("loaded", loaded);
}

INSTANTIATE_TEST_SUITE_P(Decoders, CxImageFuzzTest,
                         testing::Values(Seed{"bmp8", CXIMAGE_FORMAT_BMP, 8, 101},
                                         Seed{"bmp24", CXIMAGE_FORMAT_BMP, 24, 102},
                                         Seed{"bmp4palette", CXIMAGE_FORMAT_BMP, 4, 103},
                                         Seed{"jpg8", CXIMAGE_FORMAT_JPG, 8, 201},
                                         Seed{"jpg24", CXIMAGE_FORMAT_JPG, 24, 202},
                                         Seed{"png8", CXIMAGE_FORMAT_PNG, 8, 301},
                                         Seed{"png24", CXIMAGE_FORMAT_PNG, 24, 302},
                                         Seed{"tif8", CXIMAGE_FORMAT_TIF, 8, 401},
                                         Seed{"tif24", CXIMAGE_FORMAT_TIF, 24, 402}),
                         [](const testing::TestParamInfo<Seed>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
