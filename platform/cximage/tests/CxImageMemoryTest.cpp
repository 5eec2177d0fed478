// Pictures that declare far more pixels than their files can hold are refused for that, before
// any memory is taken for them, and a large picture loads without a second copy of itself: both
// in a child process whose address space is held to little more than it uses.
#include "TestFiles.h"
#include "TestPictures.h"
#include "jpegsupport/JpegLib.h"
#include "testsupport/TempDir.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr size_t kMiB = size_t{1} << 20;

// The process's address-space size now.
size_t AddressSpaceBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs fn in a child whose address space may grow by at most extraBytes and gives back what fn
// returned; nothing when the child did not end normally.
std::optional<std::string> RunWithMemoryLimit(size_t extraBytes,
                                              const std::function<std::string()>& fn)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const rlimit limit{AddressSpaceBytes() + extraBytes, RLIM_INFINITY};
        std::string result = ::setrlimit(RLIMIT_AS, &limit) == 0 ? fn() : "no limit";
        (void)!::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof(buffer))) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::nullopt;
    return result;
}

// "loaded" or the reason the load failed.
std::string LoadResult(const std::wstring& path)
{
    CxImage img;
    return img.Load(path.c_str()) ? "loaded" : img.GetLastError();
}

// A 16 x 16 arithmetic-coded grey JPEG of one level, whose frame header then claims 16384 x
// 16384: even colour costs arithmetic coding almost nothing, so nothing in the data contradicts
// the size until the decoder runs.
std::string ArithmeticJpegBomb()
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    c.arith_code = TRUE;
    jpeg_start_compress(&c, TRUE);
    unsigned char row[16];
    std::memset(row, 128, sizeof(row));
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    EXPECT_TRUE(cxtest::PatchJpegSize(&jpeg, 16384, 16384));
    return jpeg;
}

// A TIFF of one 15000 x 15000 page in one strip or tile of a few bytes.
std::string TiffBomb(uint16_t compression, uint16_t photometric, uint16_t bits, bool tiled)
{
    const uint32_t side = 15000;
    std::vector<cxtest::TiffEntry> entries = {{256, 4, 1, side},
                                              {257, 4, 1, side},
                                              {258, 3, 1, bits},
                                              {259, 3, 1, compression},
                                              {262, 3, 1, photometric}};
    if (tiled) {
        entries.push_back({277, 3, 1, 1});
        entries.push_back({322, 4, 1, 15008});
        entries.push_back({323, 4, 1, 15008});
        entries.push_back({324, 4, 1, cxtest::kTiffDataOffset});
        entries.push_back({325, 4, 1, 8});
    } else {
        entries.insert(entries.end(), {{273, 4, 1, cxtest::kTiffDataOffset},
                                       {277, 3, 1, 1},
                                       {278, 4, 1, side},
                                       {279, 4, 1, 8}});
    }
    return cxtest::BuildTiff(entries, std::string("\x80\x00\x78\x9c\x03\x00\x00\x01", 8));
}

// A 65525 x 2815 page whose strip offsets libtiff ignores (their count is wrong), so all but
// the first strip start at 0, with huge byte counts, in the given coding (bytes 90 and 91).
std::string TiffWithoutStripOffsets(uint16_t compression)
{
    std::string tiff("\x49\x49\x2a\x00\x2c\x00\x00\x00\x05\x00\x17\x2e\x45\x5c\x73\x05"
                     "\x29\x40\x57\x6e\x85\x9c\x05\x52\x69\x80\x97\xae\xc5\x05\x7b\x92"
                     "\xa9\xc0\xd7\xee\x05\xbb\xd2\xe9\xa4\x00\x17\x00\x09\x00\x00\x01"
                     "\x03\x00\x01\x00\x00\x00\xf5\xff\xff\xff\x01\x01\x03\x00\x01\x00"
                     "\x00\x00\xff\x0a\x08\x00\x00\x02\x03\x00\x01\x00\x00\x00\x08\x00"
                     "\x00\x00\x03\x01\x03\x00\x01\x00\x00\x00\x05\x88\xff\x00\x06\x01"
                     "\x03\x20\x01\x00\x00\x00\x01\x00\x00\x00\x11\x01\x04\x00\x01\x00"
                     "\x00\x00\x08\x00\x00\x00\x16\x01\x03\x00\x01\x00\x00\x00\xa7\x00"
                     "\x00\x00\x17\x01\x04\x00\x01\x49\xe2\x00\x23\x00\x00\x00\x1c\x01"
                     "\x03\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00",
                     158);
    tiff[90] = static_cast<char>(compression & 0xFF);
    tiff[91] = static_cast<char>(compression >> 8);
    return tiff;
}

TEST(CxImageMemoryTest, PicturesLargerThanTheirFilesAreRefusedForTheirData)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers' shadow memory leaves no room for an address-space limit";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"bomb.jpg", ArithmeticJpegBomb()},
        {"lzw.tif", TiffBomb(5, 1, 8, false)},
        {"deflate.tif", TiffBomb(8, 1, 8, false)},
        {"packbits.tif", TiffBomb(32773, 1, 8, false)},
        {"tiled.tif", TiffBomb(5, 1, 8, true)},
        {"fax.tif", TiffBomb(4, 0, 1, false)},
        {"lzma-no-offsets.tif", TiffWithoutStripOffsets(34925)},
        {"unknown-coding.tif", TiffWithoutStripOffsets(34821)},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        const std::wstring path = dir.WriteFile(c.name, c.bytes);
        const std::optional<std::string> result =
            RunWithMemoryLimit(64 * kMiB, [&] { return LoadResult(path); });
        ASSERT_TRUE(result.has_value()) << c.name << ": the child did not end normally";
        EXPECT_NE(*result, "loaded") << c.name;
        EXPECT_EQ(result->find("memory"), std::string::npos) << c.name << ": " << *result;
    }
}

TEST(CxImageMemoryTest, ALargeTiffLoadsWithoutASecondCopyOfItself)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers' shadow memory leaves no room for an address-space limit";
    // 32 MiB of grey pixels; a whole RGBA raster beside them would take 128 MiB more.
    const long width = 8192;
    const long height = 4096;
    testsupport::TempDir dir;
    const std::wstring path = dir.WidePath("large.tif");
    {
        CxImage img = cxtest::MakePicture(width, height, 8, cxtest::BusySample);
        ASSERT_TRUE(img.Save(path.c_str(), CXIMAGE_FORMAT_TIF)) << img.GetLastError();
    }
    const std::optional<std::string> result = RunWithMemoryLimit(96 * kMiB, [&] {
        CxImage img;
        if (!img.Load(path.c_str()))
            return std::string(img.GetLastError());
        return std::string(*cxtest::TopDownPixel(img, width - 1, height - 1) ==
                                   cxtest::BusySample(width - 1, height - 1, 0)
                               ? "loaded"
                               : "wrong pixels");
    });
    ASSERT_TRUE(result.has_value()) << "the child did not end normally";
    EXPECT_EQ(*result, "loaded");
}

} // namespace
